// The spell-checking entry in a real GTK window on an X server started by the test: a misspelt
// French word typed with xdotool is underlined after the pause, then corrected from the context
// menu with a real right click and a click on the proposal. The screenshot is kept beside the test
// program ("saisie_orthographe_gtk.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "BoucleGtkTest.h"
#include "forms/ServicesFormes.h"
#include "forms/VrPopupMenu.h"
#include "graphics/VrJeuxCouleurs.h"
#include "inputs/SystemeTremalinSpellChecker.h"
#include "inputs/VrSpellRichEdit.h"
#include "platform/ws/SystemeFenetresGtk.h"

using namespace testsolvard;

TEST(SaisieOrthographeGtk, AMisspeltWordTypedIsUnderlinedAndCorrectedFromTheContextMenu) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  setenv("DISPLAY", x.Affichage().c_str(), 1);
  char modele[] = "/tmp/solvard-saisie-gtk-XXXXXX";
  const std::string dossier = ::mkdtemp(modele);
  TOptionsCorrecteurSysteme o;
  o.DossierOrthographe = dossier;
  o.LanguePreferee = "fr-FR";
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  InstallerCouleursSystemeTheme();
  // The real pop-up menu; once it is open, the proposal is clicked as a user would.
  bool clique = false;
  DefinirAfficheurMenuSaisie([&](TVrSpellRichEdit&, TItemsMenuSaisie& AItems, TPoint AEcran) {
    AfficherMenuSaisie(AItems, AEcran, [&](TVrPopupMenu& AMenu) {
      AMenu.OnNiveauOuvert = [&, menu = &AMenu](TMenuItem*) {
        for (int i = 0; i < menu->Items()->Count() && !clique; ++i) {
          TMenuItem* item = menu->Items()->Items(i);
          if (item->Caption() != "jardin") continue;
          const TRect r = RectItemMenuOuvert(item);
          if (r.IsEmpty()) continue;
          clique = true;
          (void)LancerProgramme({"xdotool", "mousemove", "--sync", std::to_string((r.Left + r.Right) / 2),
                                 std::to_string((r.Top + r.Bottom) / 2), "click", "1"});
        }
      };
    });
  });
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard orthographe");
  f->SetBounds(20, 20, 340, 160);
  auto* ed = new TVrSpellRichEdit(f);
  ed->SetParent(f);
  ed->SetBounds(20, 20, 300, 120);
  f->Show();
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", "Solvard orthographe", "windowactivate", "--sync", "%1"});
  const TPoint dedans = ed->ClientToScreen({30, 10});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(dedans.X), std::to_string(dedans.Y), "click", "1"}, 200);
  Xdotool(*s, {"type", "--delay", "20", "Un très beau jardinn"});
  PomperJusqua(*s, [&] { return ed->Text() == "Un très beau jardinn"; });
  // A slow machine may check between two keys: the check after the last one is awaited.
  PomperJusqua(*s, [&] { return !ed->Soulignements().empty() && !ed->VerificationPlanifiee(); });
  const std::vector<TSoulignement> avant = ed->Soulignements();
  Pomper(*s, 100);
  f->Fenetre().Tampon().EnregistrerPng("saisie_orthographe_gtk.png");

  const TPoint mot = ed->PointDePosition(15);
  const TPoint ecran = ed->ClientToScreen({mot.X + 2, mot.Y + ed->HauteurLigne() / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(ecran.X), std::to_string(ecran.Y), "click", "3"}, 200);
  PomperJusqua(*s, [&] { return ed->Text() == "Un très beau jardin"; });
  PomperJusqua(*s, [&] { return ed->Soulignements().empty() && !ed->VerificationPlanifiee(); });
  const std::string texte = ed->Text();
  const std::vector<TSoulignement> apres = ed->Soulignements();

  DefinirAfficheurMenuSaisie(nullptr);
  DesinstallerServicesFormes();
  LibererApplication();
  s.reset();
  DefinirResolveurCouleurSysteme(nullptr);
  TSpellTremalin::SetNil();
  std::error_code ec;
  std::filesystem::remove_all(dossier, ec);

  ASSERT_EQ(avant.size(), 1u);
  EXPECT_EQ(avant[0].Debut, 13);
  EXPECT_EQ(avant[0].Longueur, 7);
  EXPECT_TRUE(clique);
  EXPECT_EQ(texte, "Un très beau jardin");
  EXPECT_TRUE(apres.empty());
}
