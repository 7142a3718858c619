// Themes and skins: the data files, the skin of forms, frames and panels, switching the theme at
// run time, and one reference picture per window kind in each theme.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <tuple>

#include "EnvironnementFormes.h"
#include "VerificationsTest.h"
#include "forms/VrFichePatience.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/VrLabel.h"
#include "forms/VrPanneauxDisposition.h"
#include "core/I_MessageSimple.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"

TEST(Theme, BothThemesAreReadFromTheirResources) {
  const TTheme clair = TTheme::DepuisRessource("THEME_VR");
  const TTheme sombre = TTheme::DepuisRessource("THEME_VRSOMBRE");
  EXPECT_FALSE(clair.Sombre());
  EXPECT_TRUE(sombre.Sombre());
  EXPECT_NE(clair.Couleur("forme.fond"), sombre.Couleur("forme.fond"));
  // A state the theme does not know falls back to the "normal" entry of the same control.
  EXPECT_EQ(clair.Couleur("bouton", "inconnu", "fond"), clair.Couleur("bouton.normal.fond"));
  EXPECT_EQ(clair.Image("message.information"), 0xF05Au);
  EXPECT_GT(clair.Metrique("bouton.hauteur"), 0);
}

TEST(Theme, ABrokenThemeFileGivesAClearError) {
  // Three different failures end in the same exception type: text that is not complete JSON, a
  // colour given as a word, and a resource name that does not exist.
  EXPECT_THROW(TTheme::DepuisTexte("{"), Exception);
  EXPECT_THROW(TTheme::DepuisTexte(R"({"nom":"x","sombre":false,"couleurs":{"a":"rouge"},"metriques":{}})"), Exception);
  EXPECT_THROW(TTheme::DepuisRessource("INCONNU"), Exception);
}

struct TCasMetriqueTheme {
  const char* Nom;
  const char* Valeur;
};

// Pastes the value into the JSON as it stands, without quoting. A case can thus supply a number,
// true, or a string that brings its own quotes, such as "24".
std::string ThemeAvecMetrique(const char* AValeur) {
  return std::string(R"({"nom":"x","sombre":false,"couleurs":{},"metriques":{"bouton.hauteur":)") + AValeur + "}}";
}

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const TCasMetriqueTheme& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class MetriqueThemeRefusee : public testing::TestWithParam<TCasMetriqueTheme> {};

// The message is matched by its beginning only, up to the key of the metric, so what follows may
// differ from one bad value to the next.
TEST_P(MetriqueThemeRefusee, IsABadValueOfTheFile) {
  EXPECT_TRUE(testsolvard::LeveAvecMessage<Exception>([] { (void)TTheme::DepuisTexte(ThemeAvecMetrique(GetParam().Valeur)); },
                                                      testing::StartsWith("Métrique de thème invalide : \"bouton.hauteur\"")));
}

// The large values guard against narrowing before the range check: 4294967320 is 2^32 + 24 and
// would become an acceptable 24 in 32 bits, while 18446744073709551615 is 2^64 - 1 and would
// become -1 as a signed number. 1001 is the first value above the upper bound.
const TCasMetriqueTheme CasMetriquesRefusees[] = {
    {"Exposant", "1e10"},         {"Fraction", "24.5"},          {"Negative", "-1"},
    {"AuDelaDUnInt", "4294967320"}, {"TropGrande", "1001"},       {"Texte", "\"24\""},
    {"Booleen", "true"},          {"PlusGrandEntier", "18446744073709551615"},
};
INSTANTIATE_TEST_SUITE_P(Cas, MetriqueThemeRefusee, testing::ValuesIn(CasMetriquesRefusees), testsolvard::NomDuCas());

// Both bounds belong to the range: 0 and 1000 are read unchanged, where -1 and 1001 are refused
// above.
TEST(Theme, MetricsWithinTheRangeAreTaken) {
  EXPECT_EQ(TTheme::DepuisTexte(ThemeAvecMetrique("0")).Metrique("bouton.hauteur"), TTheme::MetriqueMin);
  EXPECT_EQ(TTheme::DepuisTexte(ThemeAvecMetrique("1000")).Metrique("bouton.hauteur"), TTheme::MetriqueMax);
}

// Follows a skin down the parent chain: first from a form that has one at construction, then
// through a container that gets it late. Comparing with SkinData(n) by pointer shows that the
// children share the manager's object and hold no copy.
TEST_F(FormesTest, AFormTakesTheSkinOfItsKindAndPanelsBorrowIt) {
  TVrSkinForm f(nullptr, 1);
  EXPECT_EQ(f.GetVrSkinData(), Skin()->SkinData(1));
  auto* panneau = new TVrSkinPanel(&f);
  panneau->SetParent(&f);
  EXPECT_EQ(panneau->GetVrSkinData(), Skin()->SkinData(1));
  // A frame in an unskinned container stays unskinned until an ancestor gets a skin.
  TForm hote(nullptr);
  auto* conteneur = new TVrSkinPanel(&hote);
  conteneur->SetParent(&hote);
  auto* cadre = new TVrSkinFrame(&hote);
  cadre->SetParent(conteneur);
  EXPECT_FALSE(cadre->IsInitialized());
  Skin()->AppliquerSkin(conteneur, 0);
  EXPECT_EQ(cadre->GetVrSkinData(), Skin()->SkinData(0));
  // With true the reset travels down to the children, so the frame loses the skin it had borrowed.
  conteneur->ResetSkinData(true);
  EXPECT_FALSE(cadre->IsInitialized());
  // Only kinds 0 and 1 exist; the next index throws instead of returning null.
  EXPECT_THROW(Skin()->SkinData(2), EListError);
}

namespace {
// A panel caught while it is being destroyed (its own destructor marks it so).
class TPanneauEnDestruction : public TVrSkinPanel {
 public:
  using TVrSkinPanel::TVrSkinPanel;
  // Sets the destruction mark while the object is still whole, so the test can go on asking it for
  // its state, which a real destructor would not allow.
  void CommencerDestruction() { MarquerDestruction(); }
};
}  // namespace

// Three nested panels: racine holds mourant, which holds dedans. The marked panel in the middle
// must take no skin, yet the walk must continue through it to reach dedans.
TEST_F(FormesTest, ASkinGoesPastAPanelBeingDestroyedToTheControlsItHolds) {
  TForm hote(nullptr);
  auto* racine = new TVrSkinPanel(&hote);
  racine->SetParent(&hote);
  auto* mourant = new TPanneauEnDestruction(&hote);
  mourant->SetParent(racine);
  auto* dedans = new TVrSkinPanel(&hote);
  dedans->SetParent(mourant);
  int evenements = 0;
  // Counts the skins received by the root alone; the count is later used to tell a real
  // application from one that stopped early.
  racine->SetOnInitialiseSkinData([&](TVrSkinData*) { ++evenements; });
  mourant->CommencerDestruction();
  Skin()->AppliquerSkin(racine, 0);
  EXPECT_FALSE(mourant->IsInitialized());
  EXPECT_EQ(dedans->GetVrSkinData(), Skin()->SkinData(0));
  // The skin already held: no event, no child visited.
  dedans->SetVrSkinData(nullptr);
  Skin()->AppliquerSkin(racine, 0);
  // Still 1 after two calls with the same skin: the second stopped at the root, which is why
  // dedans, cleared by hand in between, was not given its skin back.
  EXPECT_EQ(evenements, 1);
  EXPECT_FALSE(dedans->IsInitialized());
  // Forgotten without propagating: what it holds keeps its skin.
  Skin()->AppliquerSkin(dedans, 1);
  racine->ResetSkinData(false);
  EXPECT_FALSE(racine->IsInitialized());
  EXPECT_EQ(dedans->GetVrSkinData(), Skin()->SkinData(1));
}

// A panel or frame is told each time it receives a skin, with that skin: when it joins a skinned
// window, and when an ancestor gets one later; not while it has none.
TEST_F(FormesTest, APanelIsToldOfEachSkinItReceivesWithThatSkin) {
  TVrSkinForm f(nullptr, 1);
  std::vector<TVrSkinData*> recus;
  auto* cadre = new TVrSkinFrame(&f);
  cadre->OnPostInitSkinData = [&](TVrSkinData* ASkin) { recus.push_back(ASkin); };
  // Being owned by the form is not enough: the skin comes through the parent, so nothing is
  // received until SetParent.
  EXPECT_TRUE(recus.empty());
  cadre->SetParent(&f);
  EXPECT_EQ(recus, std::vector<TVrSkinData*>{Skin()->SkinData(1)});
  TForm hote(nullptr);
  auto* conteneur = new TVrSkinPanel(&hote);
  conteneur->SetParent(&hote);
  auto* panneau = new TVrSkinPanel(&hote);
  recus.clear();
  panneau->OnPostInitSkinData = [&](TVrSkinData* ASkin) { recus.push_back(ASkin); };
  panneau->SetParent(conteneur);
  EXPECT_TRUE(recus.empty());
  Skin()->AppliquerSkin(conteneur, 0);
  EXPECT_EQ(recus, std::vector<TVrSkinData*>{Skin()->SkinData(0)});
  conteneur->ResetSkinData(true);
  // Losing the skin raises no event, so the handler sees no null skin and the count stays at the
  // one received before.
  EXPECT_EQ(recus.size(), 1u);
}

// A value set on the manager must be visible through its other accessors. The colour set written
// for skin 0 is read back both by skin and by kind, and the single gauge option must appear in the
// data of both skins.
TEST_F(FormesTest, ColourSetsAndGaugeOptionsReachEverySkin) {
  TJeuxCouleurs j;
  ASSERT_GT(Skin()->NombreJeuxCouleurs(), 0);
  const TJeuxCouleurs premier = Skin()->JeuCouleurNumero(0);
  Skin()->SetJeuCouleurSkin(0, premier);
  EXPECT_EQ(Skin()->JeuCouleurSkin(0).CouleurFoncee, premier.CouleurFoncee);
  EXPECT_EQ(Skin()->JeuCouleurGenre(0).CouleurFoncee, premier.CouleurFoncee);
  Skin()->SetOptionAffichageJauge(2);
  EXPECT_EQ(Skin()->SkinData(0)->OptionAffichageJauge, 2);
  EXPECT_EQ(Skin()->SkinData(1)->OptionAffichageJauge, 2);
}

// Checks the windows' actual pixels, not just the manager's state: the point (60, 40) is the
// middle of a 120 x 80 window, away from its edges. The queue is drained before each picture so
// that pending painting is done.
TEST_F(FormesTest, SwitchingTheThemeRepaintsEveryOpenWindow) {
  std::vector<TVrSkinForm*> fenetres;
  for (int i = 0; i < 3; ++i) {
    auto* f = Application().CreateForm<TVrSkinForm>(0);
    f->SetBounds(10 + 30 * i, 10, 120, 80);
    f->Show();
    fenetres.push_back(f);
  }
  E.Pilote.JusquAuRepos();
  const TColor clair = ThemeCourant().Couleur("forme.fond");
  for (auto* f : fenetres) EXPECT_EQ(E.Pilote.Image(f->Fenetre().Id()).Couleur(60, 40), clair);
  Skin()->SetThemeSombre(true);
  EXPECT_TRUE(Skin()->ThemeSombre());
  E.Pilote.JusquAuRepos();
  const TColor sombre = ThemeCourant().Couleur("forme.fond");
  // Without this difference the last loop would also pass if no window had been repainted.
  ASSERT_NE(clair, sombre);
  for (auto* f : fenetres) EXPECT_EQ(E.Pilote.Image(f->Fenetre().Id()).Couleur(60, 40), sombre);
}

// One picture per window kind in each theme, at 96 pixels per inch and on a screen at 192.
struct CasImageFenetre {
  const char* Nom;
  bool Sombre;
  int Genre;  // 0 information, 1 confirmation, 2 general dialog, 3 wait window, 5 error
  int PPI = 96;
};

// The parameter comes through WithParamInterface because FormesTest already brings the
// testing::Test base; TestWithParam would bring a second one.
class ImagesFenetresTest : public FormesTest, public ::testing::WithParamInterface<CasImageFenetre> {};

// Each case sets the screen density and theme before any window is created, takes one picture,
// checks the frame pixel by pixel where the kind has one, and only then compares the whole picture
// with the stored one. The explicit checks say which side is wrong, which a picture comparison
// alone does not.
TEST_P(ImagesFenetresTest, MatchesItsReference) {
  const CasImageFenetre c = GetParam();
  E.Systeme.SetPPIEcran(c.PPI);
  DefinirDPIEcranCourant(c.PPI);  // the main form of the test stays at 96
  Skin()->SetThemeSombre(c.Sombre);
  // A placeholder, since both branches below assign the real picture.
  TImage image(1, 1);
  // The wait window does not hold up its caller, so it is photographed in a straight line, without
  // a queued step.
  if (c.Genre == 3) {
    TVrMerePatience w(nullptr, nullptr, nullptr, TGUID{}, "Création du certificat", VrPOAvecInterruption | VrPOPourcentageProgression);
    w.Afficher();
    w.SetValeur(42);
    // The gauge is stopped before the picture so that its animation cannot make two runs differ.
    w.Jauge()->Arreter();
    E.Pilote.JusquAuRepos();
    image = E.Pilote.Image(w.Fenetre().Id());
    w.Masquer();
  } else {
    // Queued before the message is opened, because the call that shows it returns only once it is
    // closed. The closure runs while the message is on top, takes the picture, then sends Escape
    // to let the call return.
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      image = E.Pilote.Image(Dessus()->Fenetre().Id());
      E.Pilote.Touche(VK_ESCAPE);
    });
    const uint16_t boutons = c.Genre == 1 ? 3 : 12;
    if (c.Genre == GenreMessageErreur)
      AfficherErreurSimple("Impossible d'établir une connexion avec le serveur.", "Connexion impossible");
    else
      AfficherMessageSimple(true, "Le certificat a été installé.\nVous pouvez ouvrir la console <maintenant>.", "Installation",
                            static_cast<uint8_t>(c.Genre), boutons, nullptr, false, true, false, false);
  }
  // A message wears a frame of its kind's colour all round, beside and below its button row too.
  if (c.Genre == 0 || c.Genre == 1) {
    // The mask keeps the three colour bytes and drops the top one, so only the colour itself is
    // compared.
    const TColor cadre = image.Couleur(1, image.Height() / 2) & 0xFFFFFF;
    EXPECT_EQ(cadre, (c.Genre == 0 ? 0x65941Bu : 0x5555E5u)) << "the frame beside the content";
    const int w = image.Width(), h = image.Height();
    // The points lie one pixel in from an edge, well within a frame three pixels thick at 96 or
    // six at 192. The height h - 10 is above the bottom frame, so it tests the sides next to the
    // buttons.
    for (const TPoint p : {TPoint{1, h - 10}, TPoint{w - 2, h - 10}, TPoint{w / 2, h - 2}, TPoint{1, h - 2}})
      EXPECT_EQ(image.Couleur(p.X, p.Y) & 0xFFFFFF, cadre) << "the frame beside or below the buttons at " << p.X << "," << p.Y;
  }
  // The frame scales with the box: three pixels at 96, six at 192, on every side.
  if (c.Genre == 0 || c.Genre == 1 || c.Genre == GenreMessageErreur) {
    // The thickness follows the density: MulDiv96(3, 96) is 3 and MulDiv96(3, 192) is 6.
    const int w = image.Width(), h = image.Height(), epaisseur = MulDiv96(3, c.PPI);
    // The outermost left pixel serves as the expected colour, so this check needs no fixed value
    // and also covers the error kind.
    const TColor cadre = image.Couleur(0, h / 2) & 0xFFFFFF;
    for (int i = 0; i < epaisseur; ++i) {
      EXPECT_EQ(image.Couleur(i, h / 2) & 0xFFFFFF, cadre) << "left, pixel " << i;
      EXPECT_EQ(image.Couleur(w - 1 - i, h / 2) & 0xFFFFFF, cadre) << "right, pixel " << i;
      EXPECT_EQ(image.Couleur(w / 2, h - 1 - i) & 0xFFFFFF, cadre) << "bottom, pixel " << i;
    }
    // The first pixel past the frame must differ, otherwise a frame that is too thick would pass.
    // At 192 these are x = 6 on the left and x = w - 7 on the right.
    EXPECT_NE(image.Couleur(epaisseur, h / 2) & 0xFFFFFF, cadre) << "left, inside";
    EXPECT_NE(image.Couleur(w - 1 - epaisseur, h / 2) & 0xFFFFFF, cadre) << "right, inside";
    EXPECT_NE(image.Couleur(w / 2, h - 1 - epaisseur) & 0xFFFFFF, cadre) << "bottom, inside";
  }
  // The density set at the start is shared beyond this test, so it is put back to 0 before the
  // comparison. The EXPECT checks above do not leave the function on failure, so this line is
  // still reached after one.
  DefinirDPIEcranCourant(0);
  // The case name is part of the reference name, for example formes_information_clair_192;
  // renaming a case therefore needs its reference renamed too.
  ComparerAvecReference(image, std::string("formes_") + c.Nom);
}

INSTANTIATE_TEST_SUITE_P(Fenetres, ImagesFenetresTest,
                         ::testing::Values(CasImageFenetre{"information_clair", false, 0}, CasImageFenetre{"information_sombre", true, 0},
                                           CasImageFenetre{"confirmation_clair", false, 1},
                                           CasImageFenetre{"confirmation_sombre", true, 1},
                                           CasImageFenetre{"dialogue_clair", false, 2}, CasImageFenetre{"dialogue_sombre", true, 2},
                                           CasImageFenetre{"attente_clair", false, 3}, CasImageFenetre{"attente_sombre", true, 3},
                                           CasImageFenetre{"information_clair_192", false, 0, 192},
                                           CasImageFenetre{"information_sombre_192", true, 0, 192},
                                           CasImageFenetre{"confirmation_clair_192", false, 1, 192},
                                           CasImageFenetre{"confirmation_sombre_192", true, 1, 192},
                                           CasImageFenetre{"dialogue_clair_192", false, 2, 192},
                                           CasImageFenetre{"dialogue_sombre_192", true, 2, 192},
                                           CasImageFenetre{"erreur_clair_192", false, 5, 192},
                                           CasImageFenetre{"erreur_sombre_192", true, 5, 192},
                                           CasImageFenetre{"attente_clair_192", false, 3, 192},
                                           CasImageFenetre{"attente_sombre_192", true, 3, 192}),
                         testsolvard::NomDuCas());

TEST_F(FormesTest, AThemeFileNamedByTheOptionsIsCompletedFromTheProgramsTheme) {
  // The process number in the name keeps two test runs on one machine from writing the same file.
  const auto chemin = std::filesystem::temp_directory_path() / ("solvard-theme-" + std::to_string(getpid()) + ".json");
  {
    // The inner block closes the stream, so the text is completely written before a manager reads
    // it.
    std::ofstream f(chemin);
    f << R"({"nom":"Maison","sombre":false,"couleurs":{"forme.fond":"#102030"},"metriques":{}})";
  }
  auto& o = OptionsLibrairiesGlobales().GestionThemesVCL;
  // A copy, while o is a reference to the global options: later tests would otherwise inherit the
  // file name set here.
  const auto sauve = o;
  o.chargementdepuisfichier = true;
  o.fichier = chemin.string();
  {
    // Creating a manager is what makes it read the options and set the current theme, so each part
    // of the test creates its own after changing them.
    IPtr<IGestionSkin> g = CreerInterface<IGestionSkin, TGestionSkin>();
    EXPECT_EQ(ThemeCourant().Nom(), "Maison");
    EXPECT_EQ(ThemeCourant().Couleur("forme.fond"), RGBCouleur(0x10, 0x20, 0x30));
    // The file gives only forme.fond; a colour it leaves out has the value of THEME_VR.
    EXPECT_EQ(ThemeCourant().Couleur("bouton.normal.fond"), TTheme::DepuisRessource("THEME_VR").Couleur("bouton.normal.fond"));
  }
  // An unreadable file leaves the program's own theme.
  o.fichier = (std::filesystem::temp_directory_path() / "solvard-theme-absent.json").string();
  {
    IPtr<IGestionSkin> g = CreerInterface<IGestionSkin, TGestionSkin>();
    EXPECT_EQ(ThemeCourant().Nom(), "Clair");
  }
  o = sauve;
  std::filesystem::remove(chemin);
}

// The desktop's wish for a dark look: GTK_THEME when set, else GNOME's colour scheme.
struct CasPreferenceBureau {
  // Also goes into the name of the key file, so it must stay usable as a file name as well as a
  // test name.
  const char* Nom;
  const char* GtkTheme;
  const char* SchemaCouleurs;  // color-scheme in the key file, nullptr: no key
  bool Sombre;
};
class PreferenceBureauTest : public testing::TestWithParam<CasPreferenceBureau> {};

// Writes a small settings file for the case and passes it with the GTK theme name, so the result
// does not depend on the desktop of the machine. The skip comes before the file is written and
// leaves nothing to remove.
TEST_P(PreferenceBureauTest, ChoosesTheDarkThemeExactlyWhenTheDesktopPrefersIt) {
  if (!std::filesystem::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml"))
    GTEST_SKIP() << "GNOME's interface settings schema is not installed (gsettings-desktop-schemas)";
  const CasPreferenceBureau& c = GetParam();
  const auto chemin = std::filesystem::temp_directory_path() /
                      ("solvard-bureau-" + std::to_string(getpid()) + "-" + c.Nom + ".keyfile");
  {
    std::ofstream f(chemin);
    f << "[org/gnome/desktop/interface]\n";
    // A null scheme leaves the group without the key, which is a different case from a key holding
    // "default".
    if (c.SchemaCouleurs) f << "color-scheme='" << c.SchemaCouleurs << "'\n";
  }
  EXPECT_EQ(BureauPrefereThemeSombre(c.GtkTheme, chemin.string()), c.Sombre);
  std::filesystem::remove(chemin);
}

// The two cases with "Over" in their name set the sources against each other: Adwaita with
// prefer-dark gives false, and Adwaita:dark with prefer-light gives true, so the GTK theme wins
// both ways.
INSTANTIATE_TEST_SUITE_P(
    Cas, PreferenceBureauTest,
    testing::Values(CasPreferenceBureau{"GtkDark", "Adwaita:dark", nullptr, true},
                    CasPreferenceBureau{"GtkLightOverGnomeDark", "Adwaita", "prefer-dark", false},
                    CasPreferenceBureau{"GtkDarkOverGnomeLight", "Adwaita:dark", "prefer-light", true},
                    CasPreferenceBureau{"GnomePrefersDark", "", "prefer-dark", true},
                    CasPreferenceBureau{"GnomePrefersLight", "", "prefer-light", false},
                    CasPreferenceBureau{"GnomeDefault", "", "default", false},
                    CasPreferenceBureau{"Nothing", "", nullptr, false}),
    [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(FormesTest, FlowAndGridPanelsPlaceTheirChildren) {
  auto* flux = new TVrFlowPanel(Principale);
  flux->SetBounds(0, 0, 100, 100);
  flux->SetParent(Principale);
  std::vector<TVrButton*> b;
  // Three buttons of 40 in a width of 100: the second starts at 40, but the third would end at
  // 120, so it goes to the start of the next row, 20 lower.
  for (int i = 0; i < 3; ++i) {
    b.push_back(new TVrButton(flux));
    b.back()->SetBounds(0, 0, 40, 20);
    b.back()->SetParent(flux);
  }
  flux->Realign();
  EXPECT_EQ(b[1]->Left(), 40);
  EXPECT_EQ(b[2]->Left(), 0) << "the third wraps";
  EXPECT_EQ(b[2]->Top(), 20);

  auto* grille = new TVrGridPanel(Principale);
  grille->SetBounds(0, 0, 200, 100);
  grille->SetParent(Principale);
  // The flag tells a share from a fixed size. The fixed column takes 50 of the 200, and the two
  // equal shares divide the other 150, so a control spanning both runs from 50 to 200. No rows are
  // set here, and the expected height of 50 is half the panel.
  grille->Colonnes = {{50, false}, {50, true}, {50, true}};
  auto* large = new TVrLabel(grille);
  grille->Placer(large, 1, 0, 2);
  EXPECT_EQ(large->BoundsRect(), Rect(50, 0, 200, 50)) << "spans both share columns";
  grille->Colonnes = {{0, false}, {100, true}};
  EXPECT_EQ(grille->RectCellule({nullptr, 0, 1}), TRect{}) << "a column of no size frames nothing";
}

// Framed cells: each occupied cell in the theme's link colour, a control spanning two columns framed
// across both, neighbours sharing one line, a column of no size framed nowhere; nothing unasked.
TEST_F(FormesTest, AGridPanelFramesItsOccupiedCellsWhenAsked) {
  // The same points are read with borders on and off, so the second round proves that the colour
  // found in the first came from the frames.
  for (const bool cadres : {true, false}) {
    auto* grille = new TVrGridPanel(Principale);
    grille->SetBounds(0, 0, 300, 100);
    grille->SetParent(Principale);
    // Widths 100, 0, 100 and 100 fill the panel exactly, so the columns start at 0, 100, 100 and
    // 200. With two rows of 50, the lower one covers y from 50 to 99.
    grille->Colonnes = {{100, false}, {0, false}, {100, false}, {100, false}};
    grille->Lignes = {{50, false}, {50, false}};
    grille->DrawBorders = cadres;
    // Each tuple is column, row and columns spanned. The second control covers x from 100 to 300;
    // the last one sits in the column of no size and must draw no frame.
    for (const auto& [colonne, ligne, etendue] : {std::tuple{0, 0, 1}, std::tuple{2, 0, 2}, std::tuple{0, 1, 1}, std::tuple{1, 1, 1}}) {
      auto* l = new TVrLabel(grille);
      l->SetBounds(0, 0, 10, 10);
      grille->Placer(l, colonne, ligne, etendue, 1, true);
      // The margins keep the small label away from the cell edges, where the lines are sampled.
      grille->DefinirMarges(l, 20, 20, 0, 0);
    }
    E.Pilote.JusquAuRepos();
    const TImage photo = E.Pilote.Image(Principale->Fenetre().Id());
    // The picture is of the whole form, so the panel's origin in it is needed to turn panel
    // coordinates into picture coordinates.
    const TPoint o = Principale->ScreenToClient(grille->ClientToScreen({0, 0}));
    const TColor lien = ThemeCourant().Couleur("lien.texte");
    // Takes panel coordinates. Since the last pixel of a range is one less than its end, x = 99 is
    // the right line of the first cell and x = 299 that of the spanning one.
    auto trait = [&](int x, int y) { return photo.Couleur(o.X + x, o.Y + y) == lien; };
    // The first cell, and the spanning one from the line it shares to the panel's right edge.
    for (const TPoint p : {TPoint{50, 0}, TPoint{0, 25}, TPoint{99, 25}, TPoint{50, 49}, TPoint{150, 0}, TPoint{250, 0},
                           TPoint{299, 25}, TPoint{250, 49}, TPoint{50, 99}})
      EXPECT_EQ(trait(p.X, p.Y), cadres) << p.X << "," << p.Y << (cadres ? " framed" : " unasked");
    // Inside the spanning cell no line at the column boundary; below it (no control) no frame.
    for (const TPoint p : {TPoint{199, 25}, TPoint{200, 25}, TPoint{250, 99}, TPoint{150, 75}})
      EXPECT_FALSE(trait(p.X, p.Y)) << p.X << "," << p.Y;
    // Removed before the next round, so the framed panel cannot remain on the form beneath the
    // unframed one.
    delete grille;
  }
}

// The form is handled as outside code would handle it: shown, forced to close and released through
// two interfaces, while the form pointer is used to observe the effect.
TEST_F(FormesTest, OtherCodeDrivesAFormThroughItsInterfaces) {
  auto* f = Application().CreateForm<TVrSkinForm>();
  EXPECT_EQ(f->GetVrSkinData(), Skin()->SkinData(1)) << "an ordinary window takes skin kind 1";
  IWindowForm* w = f;
  IVrForm* v = f;
  int demandes = 0;
  // Refuses each close and counts the questions. The count ends at 1 although Close is called
  // twice, which proves that the forced close skips the handler instead of overruling it.
  f->OnCloseQuery = [&](TForm*, bool& AOk) {
    ++demandes;
    AOk = false;
  };
  w->Montrer();
  f->Close();
  EXPECT_TRUE(f->Visible()) << "the close query refused";
  v->SetFermetureForcee(true);
  f->Close();
  EXPECT_FALSE(f->Visible()) << "a forced close asks nobody";
  EXPECT_EQ(demandes, 1);
  EXPECT_FALSE(v->EstModale());
  // The form is released through the interface, so f, w and v must not be used after this.
  w->Liberer();
}

// A form and a frame each fire OnPostResize once after a burst of size changes, once the queue is
// idle; one that shows while it is pending fires at once.
TEST_F(FormesTest, PostResizeFiresOnceWhenTheQueueIsIdleAfterABurstOfSizeChanges) {
  auto* f = Application().CreateForm<TVrSkinForm>();
  auto* cadre = new TVrSkinFrame(f);
  cadre->SetParent(f);
  // Aligned to the client area, the frame changes size with the form, so one burst on the form
  // tests both.
  cadre->SetAlign(TAlign::alClient);
  int formes = 0, cadres = 0;
  f->OnPostResize = [&](TControl* ASender) {
    EXPECT_EQ(ASender, f);
    ++formes;
  };
  cadre->OnPostResize = [&](TControl* ASender) {
    EXPECT_EQ(ASender, cadre);
    ++cadres;
  };
  f->Show();
  E.Pilote.JusquAuRepos();
  // Showing the form may already have raised events; the counts start again from zero so that only
  // the burst is measured.
  formes = cadres = 0;
  // Ten different widths, 200 to 209, so each call is a real change. Nothing may fire until the
  // queue runs.
  for (int i = 0; i < 10; ++i) f->SetBounds(0, 0, 200 + i, 100);
  EXPECT_EQ(formes, 0);
  EXPECT_EQ(cadres, 0);
  E.Pilote.Avancer(5);
  EXPECT_EQ(formes, 1);
  EXPECT_EQ(cadres, 1);
  // A long further wait shows that the nine other changes left no event behind.
  E.Pilote.Avancer(1000);
  EXPECT_EQ(formes, 1);
  EXPECT_EQ(cadres, 1);
  // Hidden, resized, shown before the queue was idle: at once.
  f->Hide();
  f->SetBounds(0, 0, 260, 120);
  EXPECT_TRUE(f->PostResizeEnAttente());
  EXPECT_TRUE(cadre->PostResizeEnAttente());
  f->Show();
  // Show raised the event itself, before the queue ran. The pending mark is cleared with it, so
  // the same resize is not told a second time later.
  EXPECT_EQ(formes, 2);
  EXPECT_FALSE(f->PostResizeEnAttente());
  E.Pilote.Avancer(5);
  EXPECT_EQ(cadres, 2);
  cadre->Hide();
  // With alClient the form would decide the frame's size; alNone lets SetBounds change it while
  // the frame alone is hidden.
  cadre->SetAlign(TAlign::alNone);
  cadre->SetBounds(0, 0, 50, 40);
  EXPECT_TRUE(cadre->PostResizeEnAttente());
  cadre->Show();
  EXPECT_EQ(cadres, 3);
  E.Pilote.Avancer(1000);
  // The form was not resized in this last part, so its count stays at 2 while the frame's reaches
  // 3.
  EXPECT_EQ(formes, 2);
  EXPECT_EQ(cadres, 3);
}

TEST_F(FormesTest, TheWindowColourSetsComeInTheirChoiceOrder) {
  IPtr<IGestionSkin> g = Skin();
  // Seven sets, numbered 0 to 6. An index outside that range, 7 or -1, does not throw but gives
  // the last set.
  ASSERT_EQ(g->NombreJeuxCouleursFenetre(), 7);
  EXPECT_EQ(g->JeuCouleurFenetreNumero(0).CouleurMoyen, 0x645CFFu) << "the red set first";
  EXPECT_EQ(g->JeuCouleurFenetreNumero(1).CouleurMoyen, 0x888408u);
  EXPECT_EQ(g->JeuCouleurFenetreNumero(6).CouleurMoyen, 0xD5780Eu);
  EXPECT_EQ(g->JeuCouleurFenetreNumero(7).CouleurMoyen, 0xD5780Eu) << "beyond the end: the blue set";
  EXPECT_EQ(g->JeuCouleurFenetreNumero(-1).CouleurMoyen, 0xD5780Eu);
  EXPECT_EQ(g->NomJeuCouleurFenetre(0), "");
  EXPECT_EQ(g->NomJeuCouleurFenetre(9), "");
  TJeuxCouleurs j;
  // A value put in beforehand, to show that a failed search clears the output instead of leaving
  // it as it was.
  j.CouleurClaire = 1;
  EXPECT_FALSE(g->ChercherJeuCouleurFenetre("BLEU", j));
  EXPECT_EQ(j.CouleurClaire, 0u) << "an empty set when none is found";
  EXPECT_TRUE(g->ChercherJeuCouleurFenetre("", j)) << "every set of the program is unnamed";
  // When several names match, the first set in the order wins, here number 0.
  EXPECT_EQ(j.CouleurMoyen, 0x645CFFu);
}

TEST(GestionSkin, BothKindsHaveTheirColourSetAndThePaletteIsInItsSortedOrder) {
  // Built without an event source: the manager must have its default colours even when nothing can
  // announce a change.
  IPtr<IGestionSkin> g = CreerInterface<IGestionSkin, TGestionSkin>(nullptr);
  // This colour stands at position 7 of the sorted list below, so the default of kind 0 is not
  // simply the first entry.
  EXPECT_EQ(g->JeuCouleurGenre(0).CouleurFoncee, 0x2257D0u) << "kind 0 starts with the third palette set";
  EXPECT_EQ(g->JeuCouleurSkin(0).CouleurFoncee, 0x2257D0u);
  EXPECT_EQ(g->JeuCouleurGenre(1).CouleurFoncee, 0x776E6Bu) << "kind 1 starts neutral";
  EXPECT_THROW((void)g->JeuCouleurGenre(2), EListError);
  // The values do not rise as numbers, so the order is fixed here entry by entry. Moving a set
  // would change what a stored or passed index selects.
  const TColor ordre[] = {0x868715, 0xA68102, 0xB57332, 0x6A9B0A, 0x337A93, 0x797387, 0x009A69,
                          0x2257D0, 0x443BC2, 0x5F33B9, 0x0084E1, 0xB15C70, 0xA35588, 0x7F449D};
  ASSERT_EQ(g->NombreJeuxCouleurs(), 14);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(g->JeuCouleurNumero(i).CouleurFoncee, ordre[i]) << "position " << i;
    EXPECT_EQ(g->NomJeuCouleur(i), "");
  }
  // An index past the palette gives the neutral set, whereas an unknown kind, as with
  // JeuCouleurGenre(2) above, throws.
  EXPECT_EQ(g->JeuCouleurNumero(14).CouleurFoncee, 0x776E6Bu) << "neutral beyond the end";
  TJeuxCouleurs j;
  EXPECT_TRUE(g->ChercherJeuCouleur("", j));
  EXPECT_EQ(j.CouleurFoncee, 0x868715u);
  EXPECT_FALSE(g->ChercherJeuCouleur("Bleu", j));
  EXPECT_EQ(g->GetOptionAffichageJauge(), 4);
}

TEST(GestionSkin, ANewWindowColourSetAnnouncedGoesToTheSkinOfKindOne) {
  TGestionnaireInvocateursMultiples source(geiAbandonner);
  auto invocateur = source.ObtenirInvocateur<IJeuCouleursFenetreChangeEvent>();
  {
    IPtr<IGestionSkin> g = CreerInterface<IGestionSkin, TGestionSkin>(&source);
    EXPECT_EQ(invocateur->NombreAbonnes(), 1);
    // Copied before the event, so that skin 0 can be compared with its earlier state.
    const TJeuxCouleurs avant0 = g->JeuCouleurSkin(0);
    const TJeuxCouleurs w5 = g->JeuCouleurFenetreNumero(2);
    invocateur->GetDiffuseur()->SurChangementJeuCouleurFenetre(w5);
    EXPECT_EQ(g->JeuCouleurSkin(1).CouleurFoncee, w5.CouleurFoncee);
    EXPECT_EQ(g->JeuCouleurSkin(0).CouleurFoncee, avant0.CouleurFoncee);
    EXPECT_THROW((void)g->JeuCouleurGenre(7), EListError);
  }
  EXPECT_EQ(invocateur->NombreAbonnes(), 0) << "the manager leaves the event when it goes";
  // Raised once more with no subscriber left: a subscription that outlived the manager would call
  // into a destroyed object here.
  invocateur->GetDiffuseur()->SurChangementJeuCouleurFenetre(TJeuxCouleurs{});
}

struct CasAjustement {
  const char* Nom;
  TRect Bornes;
  TPosition Position;
  // The expected return value, a set of bits: 1 and 2 stand for the horizontal and vertical
  // position, 4 and 8 for the width and height.
  uint8_t Drapeaux;
  TRect Attendu;  // on the 1280 x 1024 screen (a scroll bar added takes 16 pixels more)
};

class AjustementMoniteurTest : public FormesTest, public ::testing::WithParamInterface<CasAjustement> {};

TEST_P(AjustementMoniteurTest, FitsTheFormIntoTheWorkArea) {
  const CasAjustement c = GetParam();
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  // The position mode matters to the result: with poScreenCenter the same off-screen bounds are
  // left alone and the method returns 0.
  f->Position = c.Position;
  f->SetBounds(c.Bornes.Left, c.Bornes.Top, c.Bornes.Width(), c.Bornes.Height());
  EXPECT_EQ(f->AjusterPositionEtTaille(), c.Drapeaux);
  EXPECT_EQ(f->BoundsRect(), c.Attendu);
  // A second call must find nothing to do. The scroll bar allowance in particular must not be
  // added again each time.
  EXPECT_EQ(f->AjusterPositionEtTaille(), 0) << "fitted once, nothing moves again";
}

// past_the_corner runs over by 1500 - 1280 = 220 and 1100 - 1024 = 76, so it moves to 980, 824 and
// returns 1 + 2. too_wide is cut to 1280 and returns 1 + 4; its height grows from 300 to 316 for
// the scroll bar, which sets no bit. too_high is cut to 1024 and returns 2 + 8, although its top
// was already 0; its width becomes 316 in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cas, AjustementMoniteurTest,
    ::testing::Values(CasAjustement{"inside", Rect(100, 100, 500, 400), TPosition::poDesigned, 0, Rect(100, 100, 500, 400)},
                      CasAjustement{"past_the_corner", Rect(1200, 900, 1500, 1100), TPosition::poDesigned, 3,
                                    Rect(980, 824, 1280, 1024)},
                      CasAjustement{"too_wide", Rect(50, 100, 2050, 400), TPosition::poDesigned, 5, Rect(0, 100, 1280, 416)},
                      CasAjustement{"too_high", Rect(50, 0, 350, 1500), TPosition::poDesigned, 10, Rect(50, 0, 366, 1024)},
                      CasAjustement{"centred_is_not_moved", Rect(1200, 900, 1500, 1100), TPosition::poScreenCenter, 0,
                                    Rect(1200, 900, 1500, 1100)}),
    testsolvard::NomDuCas());

TEST_F(FormesTest, AShownFormIsKeptInsideItsMonitor) {
  auto* f = Application().CreateForm<TVrSkinForm>(1);
  f->SetBounds(100, 100, 300, 200);
  f->Show();
  E.Pilote.JusquAuRepos();
  f->SetBounds(-40, 980, 300, 200);  // the desktop put it half off the screen
  // The form is fitted when it is shown, so it has to be hidden and shown again. Left goes from
  // -40 to 0, and top from 980 to 1024 - 200 = 824.
  f->Hide();
  f->Show();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->BoundsRect(), Rect(0, 824, 300, 1024));
  f->SetBounds(1100, 100, 300, 200);
  // Asks for the same fit through the queue. The right edge at 1400 is 120 too far, so left
  // becomes 980, but only once the queue has run.
  f->PosterMessageDiffere();
  EXPECT_EQ(f->Left(), 1100) << "handled later";
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(f->Left(), 980);
}

TEST_F(FormesTest, AFrameTellsItsCreationItsShowingAndItsEnd) {
  std::vector<std::string> journal;
  auto* panneau = new TVrSkinPanel(Principale);
  panneau->SetBounds(0, 0, 200, 100);
  panneau->SetParent(Principale);
  auto* cadre = new TVrSkinFrame(Principale);
  // The handler is attached after the constructor and is still called, so the creation is told
  // later than construction, before the first showing.
  cadre->OnCreate = [&] { journal.push_back("cree"); };
  // Reads Showing() inside the event, so the journal also proves that the state has already
  // changed when the event is raised.
  cadre->OnShowingChanged = [&] { journal.push_back(cadre->Showing() ? "montre" : "cache"); };
  cadre->OnDestroy = [&] { journal.push_back("detruit"); };
  cadre->SetParent(panneau);
  cadre->Hide();
  cadre->Show();
  panneau->Hide();  // an ancestor hidden hides the frame too
  panneau->Show();
  cadre->SetParent(Principale);  // shown still: nothing new
  delete cadre;
  // Showing counts the ancestors, so hiding the panel gives the same entry as hiding the frame.
  // Deleting the visible frame gives only its end, with no "cache" before it.
  EXPECT_EQ(journal, (std::vector<std::string>{"cree", "montre", "cache", "montre", "cache", "montre", "detruit"}));
}
