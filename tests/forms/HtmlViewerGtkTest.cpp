// The HTML viewer in a real GTK window on an X server started by the test, used with xdotool: a
// line selected with the mouse is copied through the real clipboard, a field is filled in place,
// a link is clicked and the wheel scrolls. The screenshot is kept beside the test program
// ("visionneuse_gtk.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "forms/ServicesFormes.h"
#include "core/ProcessusExterne.h"
#include "forms/VrHTMLViewer.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "BoucleGtkTest.h"

namespace {

using namespace testsolvard;

TPoint EcranDe(TVrCustomHTMLViewer& V, const TRect& R, double AFraction) {
  return V.ClientToScreen({R.Left + static_cast<int>(R.Width() * AFraction), (R.Top + R.Bottom) / 2 - V.Position()});
}
const THtmlInLine* Trouver(TVrCustomHTMLViewer& V, const std::string& ATexte, TypeHtmlInLine AType) {
  for (THtmlContent* n : V.Document().FlatChildNodes())
    if (V.Document().TestInLineType(n, EnsembleInLines({AType}))) {
      auto* hi = static_cast<THtmlInLine*>(n);
      if ((hi->ClearText() + hi->Name()).find(ATexte) != std::string::npos) return hi;
    }
  return nullptr;
}
std::vector<std::string> Position(TPoint P) { return {"mousemove", "--sync", std::to_string(P.X), std::to_string(P.Y)}; }

}  // namespace

TEST(HtmlViewerGtk, AUserSelectsAndCopiesFillsAFieldFollowsALinkAndScrolls) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  std::vector<std::string> ouverts;
  TVrCustomHTMLViewer::OuvreurLiens() = [&](const std::string& AUrl) { ouverts.push_back(AUrl); };
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard visionneuse");
  f->SetBounds(20, 20, 420, 300);
  auto* v = new TVrHTMLViewer(f);
  v->SetParent(f);
  v->SetBounds(10, 10, 400, 280);
  std::string html = "<p>Ligne a copier</p><p>Nom : <input type=\"text\" name=\"nom\" value=\"\"/></p>"
                     "<p>Voir <a href=\"https://aide.example/page\">l'aide</a>.</p>";
  for (int i = 1; i <= 40; ++i) html += "<p>Paragraphe " + std::to_string(i) + "</p>";
  v->SetHTML(html);
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard visionneuse", "windowactivate", "--sync", "%1"});

  // Select the first line from its first to its last word and copy it.
  const THtmlInLine* debut = Trouver(*v, "Ligne", hiText);
  ASSERT_NE(debut, nullptr);
  const TPoint a = EcranDe(*v, debut->Rects().front(), 0.05), b = EcranDe(*v, debut->Rects().back(), 0.95);
  auto glisser = Position(a);
  for (const char* m : {"mousedown", "1"}) glisser.push_back(m);
  Xdotool(*s, glisser);
  Xdotool(*s, Position({(a.X + b.X) / 2, a.Y}));
  Xdotool(*s, Position(b));
  Xdotool(*s, {"mouseup", "1"}, 200);
  PomperJusqua(*s, [&] { return !v->TexteSelection().empty(); });
  Xdotool(*s, {"key", "ctrl+c"}, 200);
  const std::string presse = s->LirePressePapiers();

  // Fill the field in place.
  const THtmlInLine* champ = Trouver(*v, "nom", hiInput);
  ASSERT_NE(champ, nullptr);
  Xdotool(*s, Position(EcranDe(*v, champ->Rects().front(), 0.5)));
  Xdotool(*s, {"click", "1"}, 300);
  Xdotool(*s, {"type", "--delay", "20", "Dupont"});
  Xdotool(*s, {"key", "Return"}, 200);
  PomperJusqua(*s, [&] { return champ->Value() == "Dupont"; });

  // Follow the link.
  const THtmlInLine* lien = Trouver(*v, "l'aide", hiText);
  ASSERT_NE(lien, nullptr);
  Xdotool(*s, Position(EcranDe(*v, lien->Rects().front(), 0.5)), 200);
  Xdotool(*s, {"click", "1"}, 300);
  PomperJusqua(*s, [&] { return !ouverts.empty(); });

  // Scroll with the wheel.
  Xdotool(*s, {"click", "5", "click", "5"}, 300);
  PomperJusqua(*s, [&] { return v->Position() > 0; });
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("visionneuse_gtk.png");

  const std::string valeur = champ->Value();
  const int position = v->Position();
  TVrCustomHTMLViewer::OuvreurLiens() = [](const std::string& AUrl) { OuvrirUrl(AUrl); };
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_EQ(presse, "Ligne a copier");
  EXPECT_EQ(valeur, "Dupont");
  EXPECT_EQ(ouverts, std::vector<std::string>{"https://aide.example/page"});
  EXPECT_GT(position, 0);
}
