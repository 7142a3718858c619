// In-place text and duration inputs on the headless screen: the nested loop ends on validation,
// cancellation, a click elsewhere, the application terminating or the host being destroyed.
#include <cmath>

#include "VerificationsTest.h"
#include "forms/EnvironnementFormes.h"
#include "inputs/SaisieEnPlace.h"
#include "inputs/SaisieHoraire.h"
#include "forms/VrStdCtrls.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {

// Runs the in-place text, time and duration inputs on a simulated screen, after table tests of the
// rules that decide which keys end an input. An input call blocks in a nested loop, so each test
// queues a script first; the script types, clicks or destroys things while the call waits. The
// result comes back through the return value, the text or value passed by reference, the ending
// key and a shared singleton that tells whether an input is open and how it ended. Duration
// parsing is also tested by itself, without a field.
struct CasTouche {
  const char* Nom;
  TypeProcToucheValidation Proc;
  uint16_t Touche;
  TShiftState Shift;
  bool Debut, Fin;
  bool Valide;
  TypeToucheDeValidation Resultat;
};

class ToucheValidation : public ::testing::TestWithParam<CasTouche> {};

TEST_P(ToucheValidation, TraduitLaTouche) {
  const CasTouche& c = GetParam();
  // Starts at tvAucune so that the last check also shows that a refused key leaves the output
  // untouched.
  TypeToucheDeValidation t = tvAucune;
  EXPECT_EQ(c.Proc(c.Touche, c.Shift, c.Debut, c.Fin, t), c.Valide);
  EXPECT_EQ(t, c.Valide ? c.Resultat : tvAucune);
}

// The three flags after the shift state are caret at start, caret at end and expected acceptance.
// The creation rule differs from the others: Shift+Tab counts as Return instead of going
// backwards, and Right also counts as Return, but only when the caret is at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Saisies, ToucheValidation,
    ::testing::Values(CasTouche{"Retour", ToucheValidationRetour, VK_RETURN, 0, false, false, true, tvRetour},
                      CasTouche{"ShiftRetourEdite", ToucheValidationRetour, VK_RETURN, ssShift, false, false, false, tvAucune},
                      CasTouche{"TabParDefautEdite", ToucheValidationRetour, VK_TAB, 0, false, false, false, tvAucune},
                      CasTouche{"ShiftTab", ToucheValidationRetourTabulation, VK_TAB, ssShift, false, false, true,
                                tvTabulationArriere},
                      CasTouche{"CreationTab", ToucheValidationCreation, VK_TAB, ssShift, false, true, true, tvRetour},
                      CasTouche{"CreationDroiteAuBout", ToucheValidationCreation, VK_RIGHT, 0, false, true, true, tvRetour},
                      CasTouche{"CreationDroiteDedans", ToucheValidationCreation, VK_RIGHT, 0, false, false, false, tvAucune}),
    testsolvard::NomDuCas());

// Debut and Fin tell whether the caret is at the start or the end of the text; both are true when
// the text is empty.
struct CasFleche {
  const char* Nom;
  uint16_t Touche;
  TShiftState Shift;
  bool Debut, Fin, Valide;
  TypeToucheDeValidation Resultat;
};

class Fleches : public ::testing::TestWithParam<CasFleche> {};

TEST_P(Fleches, ValidentSelonLeCurseur) {
  const CasFleche& c = GetParam();
  // All the navigation keys are enabled here, so a refusal comes from the caret position or the
  // shift state and not from the list.
  const std::vector<uint16_t> toutes{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
  TypeToucheDeValidation t = tvAucune;
  EXPECT_EQ(TraduireToucheDeValidation(toutes, c.Touche, c.Shift, c.Debut, c.Fin, t), c.Valide);
  if (c.Valide) {
    EXPECT_EQ(t, c.Resultat);
  }
}

// A plain Left or Right leaves the field only from the matching end of the text, as inside it the
// key must move the caret. Ctrl lifts that condition. Home needs Ctrl even when the caret is
// already at the start. Shift blocks Up, where it does not block Page Down.
INSTANTIATE_TEST_SUITE_P(Saisies, Fleches,
                         ::testing::Values(CasFleche{"GaucheAuDebut", VK_LEFT, 0, true, false, true, tvFlecheGauche},
                                           CasFleche{"GaucheDedans", VK_LEFT, 0, false, false, false, tvAucune},
                                           CasFleche{"CtrlGauche", VK_LEFT, ssCtrl, false, false, true, tvFlecheGauche},
                                           CasFleche{"DroiteAuBout", VK_RIGHT, 0, false, true, true, tvFlecheDroite},
                                           CasFleche{"DebutSansCtrl", VK_HOME, 0, true, true, false, tvAucune},
                                           CasFleche{"CtrlFin", VK_END, ssCtrl, false, false, true, tvFin},
                                           CasFleche{"PageBasShift", VK_NEXT, ssShift, false, false, true, tvPageBas},
                                           CasFleche{"ShiftHaut", VK_UP, ssShift, false, false, false, tvAucune}),
                         testsolvard::NomDuCas());

// Supplies a host panel to edit in and a separate edit to click on. The host ends at y = 210 and
// the other edit starts at y = 240, so a click on the latter falls outside both the field and its
// host.
class EnPlaceTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Hote = new TVrSkinPanelHote(Principale);
    Hote->SetParent(Principale);
    Hote->SetBounds(10, 10, 300, 200);
    Autre = new TVrEdit(Principale);
    Autre->SetParent(Principale);
    Autre->SetBounds(10, 240, 100, 20);
    // Lets the pending window work finish, so that scripts start from a settled screen.
    E.Pilote.JusquAuRepos();
  }
  // Runs AScript once the input's loop runs, then the text input.
  bool Saisir(std::function<void()> AScript, std::string& ATexte, bool AAnnulerSiVide = false,
              TypeProcToucheValidation AProc = nullptr, bool AInchange = true, TypeProcKeyOverride AOverride = {}) {
    // Must be queued before the input call, which returns only once the input is over. The scripts
    // may capture the test's local variables by reference because they run inside that call.
    Ensuite(std::move(AScript));
    return SaisirTexteDansRectangle(Hote, Rect(10, 10, 150, 30), 0, true, AAnnulerSiVide, AProc, Touche, ATexte,
                                    AOverride, AInchange);
  }
  // Usable in SetUp above, although declared later, because member function bodies see the
  // complete class.
  struct TVrSkinPanelHote : TCustomControl {
    explicit TVrSkinPanelHote(TComponent* AOwner) : TCustomControl(AOwner) { TabStop = false; }
  };
  TWinControl* Hote = nullptr;
  TVrEdit* Autre = nullptr;
  // Receives the key that ended the last input; tests read it after the call returns.
  TypeToucheDeValidation Touche = tvAucune;
};

TEST_F(EnPlaceTest, RetourValideEtRendLeTexte) {
  std::string texte = "avant";
  // The initial text is selected when the field opens, so typing replaces "avant" instead of
  // adding to it.
  EXPECT_TRUE(Saisir([&] { E.Pilote.Taper("après"); E.Pilote.Touche(VK_RETURN); }, texte));
  EXPECT_EQ(texte, "après");
  EXPECT_EQ(Touche, tvRetour);
  EXPECT_TRUE(TSingletonGestionSaisies::SaisieTermineeAvecClavier());
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_EQ(Hote->ControlCount(), 0);  // the field is freed
}

// Over a cell 20 pixels high, the field takes the cell's height, the default font without bold
// and no frame (its edge is the background, not the input border).
TEST_F(EnPlaceTest, TheFieldTakesTheCellsHeightTheDefaultFontAndNoFrame) {
  std::string texte = "cellule";
  int hauteur = 0;
  // Starts bold, so the check fails if the script never reads the field's font.
  TFontStyles style = fsBold;
  TColor bord = clNone, fond = clNone;
  EXPECT_TRUE(Saisir(
      [&] {
        // The field is freed when the input ends, so everything to check is copied into the outer
        // variables while it is open.
        auto* champ = dynamic_cast<TChampsSaisieSimple*>(Hote->Controls(0));
        ASSERT_NE(champ, nullptr);
        hauteur = champ->Height();
        style = champ->Font().Style;
        E.Pilote.JusquAuRepos();
        const TImage i = E.Pilote.Image(Principale->Fenetre().Id());
        // The image has the form's origin, so the field's corner is converted through screen
        // coordinates into form coordinates. The pixel taken is halfway along the top edge, away
        // from the corners.
        const TPoint p = champ->ClientToScreen({0, 0});
        const TPoint o = Principale->ClientToScreen({0, 0});
        bord = i.Couleur(p.X - o.X + champ->Width() / 2, p.Y - o.Y);
        fond = champ->Color();
        E.Pilote.Touche(VK_RETURN);
      },
      texte));
  EXPECT_EQ(hauteur, 20) << "the cell's height, not the edits' standard one";
  EXPECT_EQ(style & fsBold, 0);
  EXPECT_EQ(bord, fond) << "no frame at the top edge";
}

TEST_F(EnPlaceTest, TheFieldOfATallCellIsAsTallAsTheCell) {
  std::string texte;
  int hauteur = 0;
  Ensuite([&] {
    hauteur = Hote->Controls(0)->Height();
    E.Pilote.Touche(VK_ESCAPE);
  });
  (void)SaisirTexteDansRectangle(Hote, Rect(10, 10, 150, 42), 0, true, false, nullptr, Touche, texte, {}, true);
  // The rectangle runs from 10 to 42, hence 32.
  EXPECT_EQ(hauteur, 32);
}

TEST_F(EnPlaceTest, EchapAnnuleMemeVide) {
  std::string texte = "garde";
  // One Backspace empties the field because its whole text is selected. The caller's string is
  // written on validation only, so it keeps its old value.
  EXPECT_FALSE(Saisir([&] { E.Pilote.Touche(VK_BACK); E.Pilote.Touche(VK_ESCAPE); }, texte, true));
  EXPECT_EQ(texte, "garde");
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
}

// With the cancel-if-empty option, Return on an empty field is ignored and the loop goes on, while
// a click elsewhere does end the input, as a cancellation.
TEST_F(EnPlaceTest, AnnulerSiVideRefuseRetourPuisUnClicAilleursAnnule) {
  std::string texte = "x";
  EXPECT_FALSE(Saisir(
      [&] {
        E.Pilote.Touche(VK_BACK);
        E.Pilote.Touche(VK_RETURN);
        EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());  // still open
        E.Pilote.Cliquer(TEcranVirtuel::Centre(*Autre));
      },
      texte, true));
  EXPECT_EQ(texte, "x");
}

TEST_F(EnPlaceTest, UnClicAilleursValideEtNAtteintPasLaCible) {
  std::string texte = "a";
  int clics = 0;
  // Counts the clicks that reach the other edit: the click that closes the input is consumed, so
  // the count stays at zero.
  Autre->OnClick = [&](TControl*) { ++clics; };
  EXPECT_TRUE(Saisir([&] { E.Pilote.Taper("bc"); E.Pilote.Cliquer(TEcranVirtuel::Centre(*Autre)); }, texte));
  EXPECT_EQ(texte, "bc");
  EXPECT_EQ(clics, 0);
}

TEST_F(EnPlaceTest, UnDoubleClicDroitOuMilieuAilleursValide) {
  for (const TBoutonSouris bouton : {TBoutonSouris::mbRight, TBoutonSouris::mbMiddle}) {
    std::string texte = "a";
    EXPECT_TRUE(Saisir(
        [&] {
          E.Pilote.Taper("d");
          // Only the second press of a double click, as the desktop sends it after a first click
          // that went elsewhere.
          E.Pilote.Appuyer(TEcranVirtuel::Centre(*Autre), bouton, ssDouble);
          E.Pilote.Relacher(TEcranVirtuel::Centre(*Autre), bouton);
        },
        texte));
    EXPECT_EQ(texte, "d");
  }
}

// With nothing typed, a click elsewhere counts as a cancellation. In the second call, with the
// creation rule and the unchanged flag off, the same click validates and returns the text as it
// was.
TEST_F(EnPlaceTest, UnClicSansChangementAnnuleSaufEnCreation) {
  std::string texte = "même";
  EXPECT_FALSE(Saisir([&] { E.Pilote.Cliquer(TEcranVirtuel::Centre(*Autre)); }, texte));
  EXPECT_TRUE(Saisir([&] { E.Pilote.Cliquer(TEcranVirtuel::Centre(*Autre)); }, texte, false, ToucheValidationCreation, false));
  EXPECT_EQ(texte, "même");
}

// Other code can end an open input: false validates what was typed, true discards it. The second
// run starts from "z" and must still hold it.
TEST_F(EnPlaceTest, SortirSiEnSaisieDeLExterieur) {
  std::string texte = "a";
  EXPECT_TRUE(Saisir([&] { E.Pilote.Taper("z"); TSingletonGestionSaisies::SortirSiEnSaisie(false); }, texte));
  EXPECT_EQ(texte, "z");
  EXPECT_FALSE(Saisir([&] { E.Pilote.Taper("y"); TSingletonGestionSaisies::SortirSiEnSaisie(true); }, texte));
  EXPECT_EQ(texte, "z");
}

// Terminating the application has to end the nested loop too, otherwise the call would not return
// to its caller.
TEST_F(EnPlaceTest, LaFinDeLApplicationAnnuleLaSaisie) {
  std::string texte = "a";
  EXPECT_FALSE(Saisir([&] { E.Pilote.Taper("b"); Application().Terminate(); }, texte));
  EXPECT_EQ(texte, "a");
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
}

TEST_F(EnPlaceTest, LaDestructionDeLHoteAnnuleLaSaisie) {
  std::string texte = "a";
  // The host is deleted from inside its own input loop, and the field, being its child, goes with
  // it. The call must return without touching either of them.
  EXPECT_FALSE(Saisir([&] { E.Pilote.Taper("b"); delete Hote; }, texte));
  // Cleared because the script has already freed the object and the fixture would otherwise keep a
  // dangling pointer.
  Hote = nullptr;
  EXPECT_EQ(texte, "a");
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
}

TEST_F(EnPlaceTest, LeFiltreRetireLesCaracteresRefusesMemeCollés) {
  std::string texte;
  // A filter drops a character by setting it to zero. Typed "x4" leaves 4 and pasted "1a2b3"
  // leaves 123, which together give 4123.
  TypeProcKeyOverride chiffres = [](char32_t& c) {
    if (c < '0' || c > '9') c = 0;
  };
  E.Systeme.EcrirePressePapiers("1a2b3");
  EXPECT_TRUE(Saisir([&] { E.Pilote.Taper("x4"); E.Pilote.Touche('V', ssCtrl); E.Pilote.Touche(VK_RETURN); }, texte,
                     false, nullptr, true, chiffres));
  EXPECT_EQ(texte, "4123");
}

TEST_F(EnPlaceTest, UneExceptionPendantLaSaisieLaTermineEnErreur) {
  std::string texte = "a";
  std::string vue;
  Application().OnException = [&](const Exception& X) { vue = X.Message(); };
  // Thrown from a posted job, so that it surfaces in the nested message loop and not in the script
  // itself.
  EXPECT_FALSE(Saisir([&] { E.Systeme.Poster([] { throw Exception("panne"); }); }, texte));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esError);
  // The input watches for exceptions while it runs, yet the application's own handler still
  // receives them.
  EXPECT_EQ(vue, "panne");
  EXPECT_TRUE(static_cast<bool>(Application().OnException));  // the caller's handler is back
  // The handler captures a local variable, so it has to be removed before the test returns.
  Application().OnException = nullptr;
}

TEST_F(EnPlaceTest, UneListeEnCreationValideParTabulationEtGardeLeTexteInchange) {
  // A host with this interface supplies the editing rectangle and the creation state itself, so
  // the call below passes neither a rectangle nor a key rule.
  struct TListeHote : TCustomControl, IHoteSaisieEnPlace {
    explicit TListeHote(TComponent* AOwner) : TCustomControl(AOwner) {}
    TRect RectangleEdition() const override { return Rect(0, 20, 120, 40); }
    bool EnCreation() const override { return Creation; }
    bool Creation = true;
  };
  auto* liste = new TListeHote(Principale);
  liste->SetParent(Principale);
  liste->SetBounds(10, 10, 200, 100);
  std::string texte = "ligne";
  Ensuite([&] {
    auto* champ = dynamic_cast<TEdit*>(liste->Controls(0));
    EXPECT_EQ(champ->Top(), 20);
    // End drops the selection and puts the caret after the text, the position in which the
    // creation rule takes Shift+Tab as Return.
    E.Pilote.Touche(VK_END);
    E.Pilote.Touche(VK_TAB, ssShift);
  });
  EXPECT_TRUE(SaisirTexteEnPlace(liste, 0, false, false, nullptr, Touche, texte));
  EXPECT_EQ(Touche, tvRetour);
  // In creation an unchanged text is still a valid answer, so the call returned true with the
  // initial value.
  EXPECT_EQ(texte, "ligne");
}

TEST_F(EnPlaceTest, UneHeureSurUnPanneauDeSaisie) {
  auto* panneau = new TVrPanelEdit(Principale);
  panneau->SetParent(Principale);
  panneau->SetBounds(10, 150, 120, 20);
  double v = 0;
  std::string texte = "x";
  Ensuite([&] {
    E.Pilote.Taper("1745");
    E.Pilote.Touche(VK_RETURN);
  });
  EXPECT_TRUE(SaisirHoraire(panneau, Touche, v, texte));
  // The value is a fraction of a day: 17h45 is 1065 minutes out of 1440. Rounding to whole minutes
  // avoids comparing inexact doubles.
  EXPECT_EQ(std::lround(v * 1440), 17 * 60 + 45);
  EXPECT_EQ(texte, "17h45");
}

// Nom serves twice: as the test's name and as the ending of the reference image's name.
struct CasImage {
  const char* Nom;
  bool Sombre;
};

// The fixture already brings in the test base class, so the parameter comes from the interface
// class; TestWithParam would add a second base.
class ImagesEnPlace : public EnPlaceTest, public ::testing::WithParamInterface<CasImage> {};

TEST_P(ImagesEnPlace, CorrespondALaReference) {
  // The colour source and the theme come first, because the form's background is read from them
  // just below.
  InstallerCouleursSystemeTheme();
  Skin()->SetThemeSombre(GetParam().Sombre);
  Principale->SetColor(CouleurFondForme());
  Principale->SetBounds(100, 100, 330, 200);
  std::string texte = "Cellule";
  TImage image;
  Ensuite([&] {
    // Moves the caret to the end so that the typed words are added; without it they would replace
    // the selected text.
    E.Pilote.Touche(VK_END);
    E.Pilote.Taper(" modifiée");
    E.Pilote.JusquAuRepos();
    // Taken while the field is still open, since after Escape there would be nothing left to
    // compare.
    image = E.Pilote.Image(Principale->Fenetre().Id());
    E.Pilote.Touche(VK_ESCAPE);
  });
  SaisirTexteDansRectangle(Hote, Rect(10, 10, 200, 30), 0, false, false, nullptr, Touche, texte, {}, true);
  // The resolver is global, so it is removed before later tests run.
  DefinirResolveurCouleurSysteme(nullptr);
  ComparerAvecReference(image, std::string("saisies_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Saisies, ImagesEnPlace,
                         ::testing::Values(CasImage{"clair", false}, CasImage{"sombre", true}),
                         testsolvard::NomDuCas());

// Durations ---------------------------------------------------------------------------------------

struct CasDuree {
  const char* Nom;
  const char* Texte;
  TypeOptionsSaisieDuree Options;
  // Min and Max are in days, so 1 is 24 hours. Unite is the length of one unit in days and is left
  // at 0 where the case does not use it.
  double Min, Max, Unite;
  TSaisieHoraire::TypeErreurSaisieHoraire Erreur;
  int Minutes;  // expected value in minutes
};

class Durees : public ::testing::TestWithParam<CasDuree> {};

TEST_P(Durees, SontLuesEnJours) {
  const CasDuree& c = GetParam();
  double v = -1;
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(c.Texte, c.Options, c.Min, c.Max, c.Unite, v), c.Erreur);
  // On an error only the code is compared; the value is not checked.
  if (c.Erreur == TSaisieHoraire::esAucune) {
    EXPECT_EQ(std::lround(v * 1440), c.Minutes);
  }
}

// For a time of day, digits without a separator are split into hours and minutes: 830 is 8h30, or
// 510 minutes, and 100 is 1h00. With no option, 130 means 130 hours, or 7800 minutes, unless a
// leading zero shows that minutes follow: 0130 is 1h30.
constexpr TypeOptionsSaisieDuree KHeure = OptionSD(SD_TraitementHeure);
// Reads decimal hours with a dot or a comma: 1.5 is 90 minutes.
constexpr TypeOptionsSaisieDuree KCentieme = OptionSD(SD_EnCentieme);

// A lone 8 is eight hours but 09 is nine minutes. A time of day stops before its maximum: 2359
// passes, while 24 and 2400 are out of limits. Minutes above 59 or a third group are format
// errors, whereas a negative value is well formed and is refused by the minimum. A huge group such
// as 99999999 is reported as out of limits. In sequence mode the number is multiplied by the unit:
// 2.5 x 1/24 day is 150 minutes.
INSTANTIATE_TEST_SUITE_P(
    Saisies, Durees,
    ::testing::Values(CasDuree{"Huit", "8", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 480},
                      CasDuree{"HuitH30", "8h30", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 510},
                      CasDuree{"DeuxPoints", "8:30", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 510},
                      CasDuree{"Espace", " 8 30 ", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 510},
                      CasDuree{"AvecMn", "8h30mn", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 510},
                      CasDuree{"Colle", "830", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 510},
                      CasDuree{"ZeroColle", "0830", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 510},
                      CasDuree{"ZeroNeuf", "09", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 9},
                      CasDuree{"Cent", "100", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 60},
                      CasDuree{"Zero", "0", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 0},
                      CasDuree{"DerniereMinute", "2359", KHeure, 0, 1, 0, TSaisieHoraire::esAucune, 1439},
                      CasDuree{"VingtQuatre", "24", KHeure, 0, 1, 0, TSaisieHoraire::esDureeHorsLimite, 0},
                      CasDuree{"DeuxMilleQuatreCents", "2400", KHeure, 0, 1, 0, TSaisieHoraire::esDureeHorsLimite, 0},
                      CasDuree{"MinutesTropGrandes", "8h75", KHeure, 0, 1, 0, TSaisieHoraire::esFormatInvalide, 0},
                      CasDuree{"TroisGroupes", "8h30h10", KHeure, 0, 1, 0, TSaisieHoraire::esFormatInvalide, 0},
                      CasDuree{"Vide", "", KHeure, 0, 1, 0, TSaisieHoraire::esFormatInvalide, 0},
                      CasDuree{"Lettre", "abc", KHeure, 0, 1, 0, TSaisieHoraire::esFormatInvalide, 0},
                      CasDuree{"GroupeEnorme", "99999999", 0, 0, 20000, 0, TSaisieHoraire::esDureeHorsLimite, 0},
                      CasDuree{"CentTrenteHeures", "130", 0, 0, 20000, 0, TSaisieHoraire::esAucune, 7800},
                      CasDuree{"ZeroCentTrente", "0130", 0, 0, 20000, 0, TSaisieHoraire::esAucune, 90},
                      CasDuree{"NegatifRefuse", "-1h30", 0, 0, 20000, 0, TSaisieHoraire::esDureeHorsLimite, 0},
                      CasDuree{"NegatifPermis", "- 1h30", 0, -1, 20000, 0, TSaisieHoraire::esAucune, -90},
                      CasDuree{"CentiemePoint", "1.5", KCentieme, 0, 20000, 0, TSaisieHoraire::esAucune, 90},
                      CasDuree{"CentiemeVirgule", "1,5", KCentieme, 0, 20000, 0, TSaisieHoraire::esAucune, 90},
                      CasDuree{"CentiemeLettre", "1,5a", KCentieme, 0, 20000, 0, TSaisieHoraire::esFormatInvalide, 0},
                      CasDuree{"Sequence", "2,5", OptionSD(SD_EnSequence), 0, 20000, 1.0 / 24, TSaisieHoraire::esAucune, 150}),
    testsolvard::NomDuCas());

TEST(MessagesDuree, BornesEcritesCommeLesValeurs) {
  // The bounds 0 and 1, in days, are written as hours, 0h00 and 24h00.
  EXPECT_EQ(TSaisieHoraire::MessageErreur(TSaisieHoraire::esDureeHorsLimite, KHeure, 0, 1, 0),
            "L'heure doit être comprise entre 0h00 et 24h00");
  EXPECT_EQ(TSaisieHoraire::MessageErreur(TSaisieHoraire::esFormatInvalide, 0, 0, 1, 0),
            "La valeur saisie n'a pas le format attendu");
}

// Collects the error messages in a list instead of showing them, so a refused text does not stop
// the script on a message box.
class DureeEnPlaceTest : public EnPlaceTest {
 protected:
  void SetUp() override {
    EnPlaceTest::SetUp();
    DefinirAfficheurErreurSaisie([this](const std::string& M) { Messages.push_back(M); });
  }
  void TearDown() override {
    // The display function captures the fixture, so it is withdrawn before the fixture is
    // dismantled.
    DefinirAfficheurErreurSaisie(nullptr);
    EnPlaceTest::TearDown();
  }
  // Opens a duration field limited to 0 to 1 day; the script is queued first for the same reason
  // as for text.
  bool Duree(std::function<void()> AScript, double& AValeur, TypeOptionsSaisieDuree AOptions = KHeure) {
    Ensuite(std::move(AScript));
    return SaisirDuree(Hote, Rect(10, 10, 100, 30), 0, 1, 0, Touche, AValeur, AOptions);
  }
  std::vector<std::string> Messages;
};

TEST_F(DureeEnPlaceTest, UnTexteRefuseMontreLeMessagePuisLaSaisieContinue) {
  double v = 8.0 / 24;
  EXPECT_TRUE(Duree(
      [&] {
        E.Pilote.Taper("8h75");
        E.Pilote.Touche(VK_RETURN);
        // Posted so that it runs after the Return has been handled, when the message has been
        // issued and the field has its initial text back.
        E.Systeme.Poster([&] {
          auto* champ = dynamic_cast<TEdit*>(Hote->Controls(0));
          EXPECT_EQ(champ->Text(), "08h00");  // the initial text, all selected
          EXPECT_EQ(champ->SelLength(), 5);
          // The restored text is fully selected, so 9h15 replaces it: 9 x 60 + 15 = 555 minutes.
          E.Pilote.Taper("9h15");
          E.Pilote.Touche(VK_TAB);
        });
      },
      v));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "La valeur saisie n'a pas le format attendu");
  EXPECT_EQ(std::lround(v * 1440), 555);
  EXPECT_EQ(Touche, tvTabulationAvant);
}

// NaN stands for an undefined value. With the option, an empty field validates as NaN and Escape
// also gives NaN; without it, Escape gives 0. Either way a cancelled duration overwrites the
// caller's value, unlike a cancelled text, so callers must look at the return value first.
TEST_F(DureeEnPlaceTest, VideIndefiniEtEchap) {
  double v = 0.5;
  const TypeOptionsSaisieDuree o = KHeure | OptionSD(SD_AutoriserValeurIndefinie);
  EXPECT_TRUE(Duree([&] { E.Pilote.Touche(VK_BACK); E.Pilote.Touche(VK_RETURN); }, v, o));
  EXPECT_TRUE(std::isnan(v));
  v = 0.5;
  EXPECT_FALSE(Duree([&] { E.Pilote.Touche(VK_ESCAPE); }, v, o));
  EXPECT_TRUE(std::isnan(v));
  v = 0.5;
  EXPECT_FALSE(Duree([&] { E.Pilote.Touche(VK_ESCAPE); }, v));
  EXPECT_EQ(v, 0);
}

TEST_F(DureeEnPlaceTest, UneAutreSaisieEnCoursEstTermineeSansOuvrir) {
  std::string texte = "a";
  double v = 0.25;
  EXPECT_TRUE(Saisir(
      [&] {
        E.Pilote.Taper("b");
        // Asking for a second input while one is open ends the first, which validates "b". The
        // second returns false without opening and leaves its value at 0.25, where a cancelled one
        // would have set 0.
        EXPECT_FALSE(SaisirDuree(Hote, Rect(0, 0, 50, 20), 0, 1, 0, Touche, v, KHeure));
      },
      texte));
  EXPECT_EQ(texte, "b");
  EXPECT_EQ(v, 0.25);
}

TEST_F(DureeEnPlaceTest, LaFinDeLApplicationAnnule) {
  double v = 0.25;
  EXPECT_FALSE(Duree([&] { Application().Terminate(); }, v));
  // Same outcome as Escape: the initial 0.25 is replaced by 0.
  EXPECT_EQ(v, 0);
}

TEST_F(DureeEnPlaceTest, EnCentiemesParSequenceSeulsLesChiffresEtSeparateursPassent) {
  double v = 0;
  EXPECT_TRUE(Duree(
      [&] {
        E.Pilote.Taper("1a,5x");
        // Posted so that the typed characters have gone through the filter before the text is
        // read; the letters are dropped and "1,5" remains.
        E.Systeme.Poster([&] {
          EXPECT_EQ(dynamic_cast<TEdit*>(Hote->Controls(0))->Text(), "1,5");
          E.Pilote.Touche(VK_RETURN);
        });
      },
      v, KCentieme | OptionSD(SD_EnSequence)));
  EXPECT_EQ(std::lround(v * 1440), 90);
}

// A time of day reads from the left; a duration lines up on its last digit.
struct CasAlignementDuree {
  const char* Nom;
  TypeOptionsSaisieDuree Options;
  TAlignment Attendu;
};

class AlignementDuree : public DureeEnPlaceTest, public ::testing::WithParamInterface<CasAlignementDuree> {};

TEST_P(AlignementDuree, SuitLeGenreDeValeur) {
  double v = 0.25;
  // Centred is not expected in any case, so a script that failed to read the field would be
  // noticed.
  TAlignment vu = taCenter;
  Duree(
      [&] {
        vu = dynamic_cast<TEdit*>(Hote->Controls(0))->Alignment();
        // The script must close the field, or the call would not return; its result does not
        // matter here.
        E.Pilote.Touche(VK_ESCAPE);
      },
      v, GetParam().Options);
  EXPECT_EQ(vu, GetParam().Attendu);
}

// Options of 0 mean a plain duration. Hundredths are durations too, so they also align right.
INSTANTIATE_TEST_SUITE_P(Saisies, AlignementDuree,
                         ::testing::Values(CasAlignementDuree{"HeureAGauche", KHeure, taLeftJustify},
                                           CasAlignementDuree{"DureeADroite", 0, taRightJustify},
                                           CasAlignementDuree{"CentiemesADroite", KCentieme, taRightJustify}),
                         testsolvard::NomDuCas());

}  // namespace
