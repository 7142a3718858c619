/*
 * Exercises the launcher's about box and its language chooser on a headless screen. The fixture
 * sends the registry to files in a temporary folder of its own and registers a message recorder
 * and the application's information in the process-wide dictionary, so a test can read back what a
 * dialog stored or said. Tests then drive a dialog either through its handlers or through the
 * screen's keyboard and pointer, and let the event queue run dry before reading a result. The
 * theme fixtures add the form services and the skin, and put the default look back before the next
 * test.
 */
#include "shell/FichesLanceur.h"

#include <gtest/gtest.h>

#include "MessagesEnregistres.h"

#include <cstdlib>
#include <filesystem>

#include "core/I_MessageSimple.h"
#include "core/ImplInformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/Version.h"
#include "platform/registry/Registre.h"
#include "platform/ui/EcranVirtuel.h"
#include "core/OptionsLibrairies.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "forms/Theme.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {


class FichesLanceur : public ::testing::Test {
 protected:
  FichesLanceur() {
    // One folder per test: CTest runs the tests of this fixture in parallel processes.
    std::string modele = (std::filesystem::temp_directory_path() / "fiches-lanceur-XXXXXX").string();
    // mkdtemp writes the folder's final name over the six X's in the buffer it receives, hence a
    // local string that can be modified rather than a literal.
    Dossier = mkdtemp(modele.data());
    // Done before a dialog exists, so what the tests write to the registry lands in this folder
    // and disappears with it.
    TRegistre::DefinirFichiersRuches((Dossier / "m.json").string(), (Dossier / "u.json").string());
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    // The pile is built around the same recorder that Messages holds: a message raised by a dialog
    // shows up in Messages->Textes, where a test can count and compare it.
    D().AjouterExtension(IPileGestionMessageSimple::IID, IPtr<IInterface>(static_cast<IInterface*>(
                                                             Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Messages)))));
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 0, 3, 1}, 1, FRANCE, SEN_Aucune);
    D().AjouterExtension(IInformationApplication::IID, IPtr<IInterface>(Info));
  }
  ~FichesLanceur() override {
    D().SupprimerExtension(IInformationApplication::IID);
    D().SupprimerExtension(IPileGestionMessageSimple::IID);
    // The registry lets go of the two files before their folder is deleted.
    TRegistre::DefinirFichiersRuches("", "");
    std::filesystem::remove_all(Dossier);
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }
  // First member, so the screen exists before the constructor's body runs and is destroyed after
  // the other members.
  TEcranVirtuel E;
  std::filesystem::path Dossier;
  IPtr<TMessagesEnregistres> Messages;
  IPtr<IInformationApplication> Info;
};

TEST_F(FichesLanceur, TheAboutBoxNamesTheProductItsVersionAndTheMaker) {
  TFicheAPropos f(nullptr, Info);
  // The four numbers of the TypeVersion given to Info, {2026, 0, 3, 1}, joined with dots.
  EXPECT_NE(f.LabelNomProduit->Caption().find("2026.0.3.1"), std::string::npos) << f.LabelNomProduit->Caption();
  EXPECT_NE(f.LabelNomProduit->Caption().find("(64bit)"), std::string::npos) << f.LabelNomProduit->Caption();
  EXPECT_EQ(f.LabelAdresseEMail->Caption(), CoordonneesEditeur(Info).Email);
  EXPECT_GE(f.Width(), f.LabelNomProduit->Width());
  // The product's picture over the name, the name centred, the contact names right-justified.
  EXPECT_EQ(f.ImageProduit->Height(), 120);
  EXPECT_LT(f.ImageProduit->Top() + f.ImageProduit->Height(), f.LabelNomProduit->Top());
  // Alignement is a set of DT_ flags: masking checks this flag alone, whatever others are set.
  EXPECT_EQ(f.LabelNomProduit->Alignement & DT_CENTER, static_cast<uint32_t>(DT_CENTER));
  ASSERT_EQ(f.LabelsNoms.size(), 3u);
  for (const TVrLabel* l : f.LabelsNoms) EXPECT_EQ(l->Alignement & DT_RIGHT, static_cast<uint32_t>(DT_RIGHT)) << l->Caption();
}

TEST_F(FichesLanceur, NoActiveLanguageKeepsValidateDisabledUntilOneIsChosen) {
  // The last value of each entry marks the active language. None is active here, so Choix() starts
  // at -1; the first value is what validation stores, 2057 for index 1.
  TypeDefinitionsLangues langues{{1036, 12, true, "Français", false}, {2057, 9, true, "English", false}};
  TFicheChoixLangue f(nullptr, langues, "/opt/solvard/bin/solvard");
  EXPECT_EQ(f.Choix(), -1);
  EXPECT_FALSE(f.BtnValider->Enabled());
  f.Choisir(1);
  EXPECT_TRUE(f.BtnValider->Enabled());
  f.BtnValiderClick();
  EXPECT_EQ(f.ModalResult(), mrOk);
  uint16_t langue = 0;
  EXPECT_TRUE(LireLangue(false, "/opt/solvard/bin/solvard", langue));
  EXPECT_EQ(langue, 2057);
  EXPECT_FALSE(LireLangue(true, "/opt/solvard/bin/solvard", langue));  // never at machine level
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], "La langue \"English\" sera prise en compte au prochain démarrage de l'application.");
}

TEST_F(FichesLanceur, TheLanguagesAreChosenInTheDropDownListWithTheKeyboard) {
  TypeDefinitionsLangues langues{{1036, 12, true, "Français", false}, {2057, 9, true, "English", false}};
  // Created without an owner, so the test deletes it itself, after the queue has been emptied.
  auto* f = new TFicheChoixLangue(nullptr, langues, "/opt/solvard/bin/solvard");
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->CBLangues->Items(), (std::vector<std::string>{"Français", "English"}));
  EXPECT_EQ(f->CBLangues->Style(), TComboBoxStyle::csDropDownList);
  f->CBLangues->SetFocus();
  // From no selection (-1), the first Down goes to index 0 and the second to index 1.
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->Choix(), 1);
  EXPECT_TRUE(f->BtnValider->Enabled());
  EXPECT_GT(f->BtnValider->Top(), f->CBLangues->Top() + f->CBLangues->Height());
  delete f;
}

TEST_F(FichesLanceur, EscapeInTheOpenListClosesTheListAndNotTheDialog) {
  TypeDefinitionsLangues langues{{1036, 12, true, "Français", true}, {2057, 9, true, "English", false}};
  auto* f = new TFicheChoixLangue(nullptr, langues, "/opt/solvard/bin/solvard");
  f->Show();
  E.Pilote.JusquAuRepos();
  f->CBLangues->SetFocus();
  f->CBLangues->SetDroppedDown(true);
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(f->CBLangues->DroppedDown());
  // The open list takes this first Escape; the dialog must not see it, or ModalResult would
  // already be mrCancel.
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(f->CBLangues->DroppedDown());
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->ModalResult(), mrNone);
  // The list closed, Escape closes the dialog.
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->ModalResult(), mrCancel);
  delete f;
}

TEST_F(FichesLanceur, TheActiveLanguageIsSelected) {
  TypeDefinitionsLangues langues{{1036, 12, true, "Français", true}};
  TFicheChoixLangue f(nullptr, langues, "/opt/solvard/bin/solvard");
  EXPECT_EQ(f.Choix(), 0);
  EXPECT_TRUE(f.BtnValider->Enabled());
}

// "A propos ..." and the language choice on a screen at 192 pixels per inch, in both themes: twice
// their size at 96, whole.
class ThemesFichesLanceur : public FichesLanceur {
 protected:
  // Runs before the fixture's destructor, while the screen still exists. These settings belong to
  // the process and would otherwise colour or scale the next test's windows.
  void TearDown() override {
    DefinirDPIEcranCourant(0);
    DefinirResolveurCouleurSysteme(nullptr);
    DesinstallerServicesFormes();
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
    InstallerTheme(TTheme::DepuisRessource("THEME_VR"));
  }
};
// The parameter is the window (0 for the about box, 1 for the language choice) and whether the
// theme is dark.
class ImagesFichesLanceur : public ThemesFichesLanceur, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ImagesFichesLanceur, TheWindowAt192MatchesItsReference) {
  const auto [fenetre, sombre] = GetParam();
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(192);
  DefinirDPIEcranCourant(192);
  // The services go in before the skin is looked up in the dictionary; the assertion below stops
  // the test if it is not there.
  InstallerServicesFormes();
  InstallerCouleursSystemeTheme();
  IPtr<IGestionSkin> skin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
  skin->SetThemeSombre(sombre);
  std::unique_ptr<TForm> f;
  if (fenetre == 0)
    f = std::make_unique<TFicheAPropos>(nullptr, Info);
  else
    f = std::make_unique<TFicheChoixLangue>(nullptr, TypeDefinitionsLangues{{1036, 12, true, "Français", true}, {2057, 9, true, "English", false}},
                                            "/opt/solvard/bin/solvard");
  // Read before Show(): the size is still the one at 96, and showing the window on the 192 screen
  // doubles it. A width of 300 must become 600.
  const int largeur96 = f->Width(), hauteur96 = f->Height();
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->Width(), 2 * largeur96);
  EXPECT_EQ(f->Height(), 2 * hauteur96);
  ComparerAvecReference(E.Pilote.Image(f->Fenetre().Id()),
                        std::string(fenetre == 0 ? "lanceur_a_propos_192_" : "lanceur_choix_langue_192_") + (sombre ? "sombre" : "clair"));
  f->Hide();
}

// The about box's links are drawn in the theme's blue: pure blue on the light theme, light blue on
// the dark one (pure blue was unreadable there), following a change of theme while it is open.
TEST_F(ThemesFichesLanceur, TheLinksTakeTheThemesBlue) {
  InstallerServicesFormes();
  InstallerCouleursSystemeTheme();
  IPtr<IGestionSkin> skin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(skin));
  TFicheAPropos f(nullptr, Info);
  f.Show();
  E.Pilote.JusquAuRepos();
  // How many pixels of the link's label are of AColour, or near it (the text is smoothed).
  const auto pixels = [&](TLabel* ALien, TColor ACouleur) {
    const TImage image = E.Pilote.Image(f.Fenetre().Id());
    // The picture starts at the form's client origin, so the label's corner goes through screen
    // coordinates to the form's.
    const TPoint o = f.ScreenToClient(ALien->ClientToScreen({0, 0}));
    int n = 0;
    for (int y = o.Y; y < o.Y + ALien->Height(); ++y)
      for (int x = o.X; x < o.X + ALien->Width(); ++x) {
        const TColor c = image.Couleur(x, y);
        // The comparison adds 1 when the widest gap among the three channels is at most 48.
        // Against pure blue (0, 0, 255), a pixel (48, 48, 255) counts and (49, 0, 255) does not.
        n += std::max({std::abs(RougeDe(c) - RougeDe(ACouleur)), std::abs(VertDe(c) - VertDe(ACouleur)),
                       std::abs(BleuDe(c) - BleuDe(ACouleur))}) <= 48;
      }
    return n;
  };
  // The same open window goes through both themes, so the second pass also proves that the links
  // leave the dark theme's blue.
  for (bool sombre : {true, false}) {
    SCOPED_TRACE(sombre ? "dark" : "light");
    skin->SetThemeSombre(sombre);
    E.Pilote.JusquAuRepos();
    for (TLabel* lien : {f.LabelAdresseEMail, f.LabelWeb}) {
      EXPECT_GT(pixels(lien, sombre ? CouleurBleue(true) : clBlue), 20) << lien->Caption();
      if (sombre) {
        EXPECT_EQ(pixels(lien, clBlue), 0) << lien->Caption();
      }
    }
  }
  f.Hide();
}

INSTANTIATE_TEST_SUITE_P(FenetresThemes, ImagesFichesLanceur, ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& I) {
                           // Gives names such as AboutDark or LanguageLight; GoogleTest wants them
                           // unique and without spaces.
                           return std::string(std::get<0>(I.param) == 0 ? "About" : "Language") + (std::get<1>(I.param) ? "Dark" : "Light");
                         });

}  // namespace
