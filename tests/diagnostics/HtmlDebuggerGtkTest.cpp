// The HTML layout debugger on a real X server (Xvfb started by the test), used as a developer
// would with xdotool: a right click on the viewer, "Voir debugger" chosen in its menu with the
// keys, a click on a box's node in the tree, the box then highlighted in the viewer. The
// screenshots are kept beside the test program ("debugger_html_gtk.png", "debugger_html_gtk_viewer.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "diagnostics/InstanciateurHtmlDebug.h"
#include "diagnostics/VrHTMLTVDebugger.h"
#include "forms/ServicesFormes.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrPopupMenu.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "shell/InstanciateursServicesComposants.h"
#include "BoucleGtkTest.h"
#include "VerificationsTest.h"

using namespace testsolvard;

TEST(HtmlDebuggerGtk, ADeveloperOpensTheDebuggerFromTheMenuAndPicksABox) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  TGardeReglage debug([] { OptionsLibrairiesGlobales().debug = false; });
  OptionsLibrairiesGlobales().debug = true;
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  InstanciateursServicesComposants() = CreerInterface<IInstanciateursServicesComposants, TInstanciateursServicesComposants>();
  RecenserInstanciateursHtmlDebug();
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard visionneuse debug");
  f->SetBounds(20, 20, 420, 300);
  auto* v = new TVrHTMLViewer(f);
  v->SetParent(f);
  v->SetBounds(10, 10, 400, 280);
  std::string html = "<h2>Titre</h2><p>Premier <b>paragraphe</b></p><table border=\"1\"><tr><td>Code</td><td>42</td></tr></table>";
  for (int i = 1; i <= 20; ++i) html += "<p>Paragraphe " + std::to_string(i) + "</p>";
  v->SetHTML(html);
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard visionneuse debug", "windowactivate", "--sync", "%1"});

  // The context menu runs its own loop: once it shows, the keys pick "Voir debugger", its fourth
  // entry, while that loop goes on.
  pid_t touches = -1;
  v->Popup()->OnNiveauOuvert = [&](TMenuItem*) {
    if (touches < 0) touches = LancerProgramme({"xdotool", "sleep", "0.3", "key", "--delay", "80", "Down", "Down", "Down", "Down", "Return"});
  };
  const TPoint centre = v->ClientToScreen({200, 140});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(centre.X), std::to_string(centre.Y), "click", "3"}, 400);
  PomperJusqua(*s, [&] { return v->Debugger() != nullptr; });
  EXPECT_TRUE(AttendreProgramme(*s, touches));
  v->Popup()->OnNiveauOuvert = nullptr;
  ASSERT_NE(v->Debugger(), nullptr);
  auto* d = dynamic_cast<TVrHtmlDebugger*>(v->Debugger()->Fenetre());
  ASSERT_NE(d, nullptr);
  d->SetBounds(460, 20, 624, 441);
  Pomper(*s, 400);

  // A click on the paragraph's node.
  const THtmlContent* p = v->Document().ChildNodes().at(1).get();
  const uint32_t noeud = d->NoeudDe(p);
  d->TVDebug->DeployerNoeud(d->TVDebug->PremierNoeud(), false);  // the document's node opened
  Pomper(*s, 200);
  const int32_t ligne = d->TVDebug->LigneDeNoeud(noeud);
  ASSERT_GE(ligne, 0) << noeud << " of " << d->TVDebug->NombreNoeuds();
  const TRect cellule = d->TVDebug->Liste().CellRect(0, ligne);
  CliquerEcran(*s, d->TVDebug->Liste().ClientToScreen({cellule.Left + 60, (cellule.Top + cellule.Bottom) / 2}));
  PomperJusqua(*s, [&] { return v->NoeudDebug() == p; });
  Pomper(*s, 300);
  d->TForm::Fenetre().Tampon().EnregistrerPng("debugger_html_gtk.png");
  f->Fenetre().Tampon().EnregistrerPng("debugger_html_gtk_viewer.png");
  const THtmlContent* surligne = v->NoeudDebug();
  const std::string memo = d->Memo->Text();

  RecenserInstanciateursHtmlDebug(false);
  InstanciateursServicesComposants() = nullptr;
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();

  EXPECT_EQ(surligne, p);
  EXPECT_NE(memo.find("DrawRect"), std::string::npos) << memo;
}
