// The selection list's choice: check boxes (linked and incompatible rows, Shift ranges, pseudo
// states), loading and validation with the hosting window, deletion, moves, creation from the
// new-row line, editing, the incremental search, column widths, and each option by what it changes.

#include "listext/VrListeSelec.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "listext/ContenuSelecTest.h"
#include "listext/InfoColonneListeSelec.h"

using namespace testlistext;

namespace {

constexpr TShiftState KShift = 1;
// These are the Windows virtual-key codes for Delete and F2, the form in which the tests hand keys
// to ToucheEnfoncee.
constexpr uint16_t KSuppr = 0x2E, KF2 = 0x71;

// A list of five rows "a".."e" attached with the options, hosted by a window.
struct TBanc {
  // Builds the window before the list, because the list is given a pointer to it, and stops short
  // of attaching. A test can therefore still set provider states, column widths or extra options
  // before it calls Attacher.
  explicit TBanc(TypeOptionsListeSelec AOptions, std::vector<std::string> ATextes = {"a", "b", "c", "d", "e"})
      : Contenu(std::move(ATextes)) {
    Conteneur = std::make_unique<TConteneurTest>();
    Liste = std::make_unique<TListeSelec>(IPtr<IContainerListeSelec>(Conteneur.get()));
    Options = AOptions;
  }
  // Passes the Options member as it stands at this call, so an option included earlier in the test
  // counts. The result says whether the content was loaded, and tests that depend on it assert it.
  bool Attacher() { return Liste->DefinirContenu(&Contenu, Options); }
  TContenuTest Contenu;
  std::unique_ptr<TConteneurTest> Conteneur;
  std::unique_ptr<TListeSelec> Liste;
  TypeOptionsListeSelec Options;
  // The list goes first, while the provider and the window it points to still exist. The explicit
  // reset keeps that order even if the members above are declared in another order.
  ~TBanc() { Liste.reset(); }
};

}  // namespace

// ---- Check boxes ----

TEST(VrListeSelec, UneLigneCocheeParLeFournisseurSeDecochePuisRevientASonEtat) {
  TBanc b({cSelecAvecCheck});
  // The state is set before Attacher so that the row is already checked when the content is
  // loaded. The check then belongs to the provider and not to the user's selection.
  b.Contenu.Etats[2] = cEtatCoche;
  ASSERT_TRUE(b.Attacher());
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{2}));
  // The arguments are the row, the column, the shift state and a time in milliseconds. Column -1
  // lies outside the data columns and is where a press toggles the check.
  b.Liste->ClicSouris(2, -1, 0, 100);
  EXPECT_TRUE(b.Liste->GetDecoches().Contient(2));
  EXPECT_EQ(b.Liste->GetEtatCoche(2), cEtatDecoche);
  b.Liste->ClicSouris(2, -1, 0, 5000);
  // Checking the row again takes it out of the unchecked set without putting it in the selection.
  // The check at the end comes from the provider's own state, which the two sets only correct.
  EXPECT_FALSE(b.Liste->GetDecoches().Contient(2));
  EXPECT_FALSE(b.Liste->GetSelection().Contient(2));
  EXPECT_EQ(b.Liste->GetEtatCoche(2), cEtatCoche);
}

TEST(VrListeSelec, UneLigneMixteCliqueeEntreAvecSesLignesLieesDansLesChoisies) {
  TBanc b({cSelecAvecCheck});
  b.Contenu.Etats[0] = cEtatMixte;
  // The linked rows include the row itself. One press on row 0 must therefore bring in 0, 1 and 2,
  // and the mixed state must turn into a check rather than an uncheck.
  b.Contenu.Liees[0] = {0, 1, 2};
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicSouris(0, -1, 0, 100);
  EXPECT_EQ(b.Liste->GetSelection().EnTableauCopie(), (TypeRangs{0, 1, 2}));
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{0, 1, 2}));
}

TEST(VrListeSelec, UneLignePseudoCocheeNeChangePasAuClic) {
  TBanc b({cSelecAvecCheck});
  b.Contenu.Etats[1] = cEtatPseudoCoche;
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicSouris(1, -1, 0, 100);
  EXPECT_EQ(b.Liste->GetEtatCoche(1), cEtatPseudoCoche);
  // Both sets have to stay empty: an entry in either would be a user's correction to a state that
  // a press cannot change.
  EXPECT_EQ(b.Liste->GetSelection().Nombre(), 0);
  EXPECT_EQ(b.Liste->GetDecoches().Nombre(), 0);
}

TEST(VrListeSelec, CocherUneLigneDecocheLesLignesIncompatiblesApresAvoirPrevenu) {
  TBanc b({cSelecAvecCheck});
  b.Contenu.Etats[3] = cEtatCoche;
  // Row 0 excludes 3 and 4, but 3 and 4 do not exclude each other. That is why checking 4 first
  // leaves the provider's check on 3 in place and gives {3, 4}.
  b.Contenu.Incompatibles = {{0, 3}, {0, 4}};
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicSouris(4, -1, 0, 100);
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{3, 4}));
  // Checking row 0 removes both others by different routes: 4 was the user's own check, while 3
  // was checked by the provider and has to be recorded as unchecked. The provider is told about
  // each of them.
  b.Liste->ClicSouris(0, -1, 0, 5000);
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{0}));
  EXPECT_TRUE(b.Contenu.AEntendu("AvantDecocherIncompatible 3"));
  EXPECT_TRUE(b.Contenu.AEntendu("AvantDecocherIncompatible 4"));
  EXPECT_TRUE(b.Liste->GetDecoches().Contient(3));
}

TEST(VrListeSelec, UnClicMajusculeCocheLesLignesApresLAncreSansLAncre) {
  TBanc b({cSelecAvecCheck}, {"0", "1", "2", "3", "4", "5", "6"});
  ASSERT_TRUE(b.Attacher());
  // The press on row 1 sets the anchor (and checks it); an unchecked anchor gives unchecked rows.
  b.Liste->ClicSouris(1, -1, 0, 100);
  // Takes off the check that the press just put on row 1, while row 1 stays the anchor for the
  // next Shift press.
  b.Liste->ClicCoche(1, 1);
  ASSERT_EQ(b.Liste->GetEtatCoche(1), cEtatDecoche);
  // Gives the range something to remove: rows 2 and 4 are checked directly, without moving the
  // anchor from row 1.
  b.Liste->SetChoix({2, 4}, {});
  // The range runs from 2 to 6 and takes the anchor's unchecked state, so the checks on 2 and 4 go
  // and nothing is left chosen.
  b.Liste->ClicSouris(6, -1, KShift, 5000);
  EXPECT_TRUE(b.Liste->GetRangsSelectionnes().empty());
  // From a checked anchor the five rows after it are checked, the anchor left as it is.
  b.Liste->ClicSouris(0, -1, 0, 9000);
  ASSERT_EQ(b.Liste->GetEtatCoche(0), cEtatCoche);
  // Rows 1 to 5 take the check of anchor 0. With the anchor's own check that makes six chosen
  // rows.
  b.Liste->ClicSouris(5, -1, KShift, 12000);
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{0, 1, 2, 3, 4, 5}));
}

TEST(VrListeSelec, UneCocheVerrouilleeNeChangePasEtNeComptePasDansLesChoix) {
  TBanc b({cSelecAvecCheck});
  b.Contenu.Verrouillees = {0, 1, 2, 3, 4};
  ASSERT_TRUE(b.Attacher());
  // With all five rows locked there is nothing the user could choose, so the count is 0 although
  // the list has rows.
  EXPECT_EQ(b.Liste->GetNbChoix(), 0);
  b.Liste->ClicSouris(2, -1, 0, 100);
  EXPECT_TRUE(b.Liste->GetRangsSelectionnes().empty());
}

TEST(VrListeSelec, SetRangsSelectionnesPasseParLesReglesDesCoches) {
  TBanc b({cSelecAvecCheck});
  b.Contenu.Etats[0] = cEtatCoche;
  b.Contenu.Liees[2] = {2, 3};
  ASSERT_TRUE(b.Attacher());
  // Row 2 already brings row 3 through its link, and asking for 3 as well must not toggle it off
  // again. Row 0 is not in the requested list, so its provider check has to be overridden by an
  // entry in the unchecked set.
  b.Liste->SetRangsSelectionnes({2, 3});
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{2, 3}));
  EXPECT_TRUE(b.Liste->GetDecoches().Contient(0));
}

// ---- Loading and validation ----

TEST(VrListeSelec, UneValidationRefuseeRechargeEtGardeLeChoixRecharge) {
  TBanc b({cSelecAvecCheck});
  ASSERT_TRUE(b.Attacher());
  // Set after the first load, so the list starts with nothing chosen and {4} can only come from a
  // later reload.
  b.Contenu.SelectionInitiale = {4};
  b.Liste->ClicSouris(1, -1, 0, 100);
  b.Contenu.Accepter = false;
  // The refusal reloads the content: the user's check on row 1 is lost and the provider's initial
  // selection {4} replaces it.
  EXPECT_EQ(b.Liste->Valider(), rvRecharge);
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{4}));
  // The provider still refuses, but now has nothing to load. The sets are then left alone, so the
  // new check on row 0 joins the reloaded 4 and survives the refusal.
  b.Contenu.RienACharger = true;
  b.Liste->ClicSouris(0, -1, 0, 5000);
  EXPECT_EQ(b.Liste->Valider(), rvRienACharger);
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{0, 4}));
  b.Contenu.Accepter = true;
  EXPECT_EQ(b.Liste->Valider(), rvValide);
  EXPECT_EQ(b.Contenu.ValideS, (TypeRangs{0, 4}));
  // The window has received three codes after the three validations, refusals included.
  EXPECT_EQ(b.Conteneur->Resultats, (std::vector<uint8_t>{0, 2, 3}));
}

TEST(VrListeSelec, UnRechargementQuiNeChargeRienLaisseLesEnsembles) {
  TBanc b({cSelecAvecCheck});
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicSouris(3, -1, 0, 100);
  b.Contenu.RienACharger = true;
  // A false result means that nothing was loaded, and the check on row 3 must still be there: the
  // sets may not be cleared before the provider has answered.
  EXPECT_FALSE(b.Liste->Recharger(false));
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{3}));
}

TEST(VrListeSelec, DesLignesChoisiesHorsDuContenuSontEcartees) {
  TBanc b({cSelecAvecCheck});
  ASSERT_TRUE(b.Attacher());
  // The valid rows are 0 to 4. From the selection, 7 and -3 are dropped and 1 is kept; the
  // unchecked set goes through the same filter and loses 9.
  b.Liste->SetChoix({1, 7, -3}, {9});
  EXPECT_EQ(b.Liste->GetSelection().EnTableauCopie(), (TypeRangs{1}));
  EXPECT_EQ(b.Liste->GetDecoches().Nombre(), 0);
}

TEST(VrListeSelec, UnDoubleClicJusteApresUneCocheValide) {
  TBanc b({cSelecAvecCheck});
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicSouris(1, -1, 0, 1000);
  // The first press of a double click has already toggled the check at 1000. At 1200 the second
  // comes soon enough to count as one gesture, so it validates.
  EXPECT_TRUE(b.Liste->DoubleClic(1, -1, 0, 1200));
  // Too late after the toggle: no validation.
  TBanc t({cSelecAvecCheck});
  ASSERT_TRUE(t.Attacher());
  t.Liste->ClicSouris(1, -1, 0, 1000);
  // One millisecond past the delay, counted from the toggle at 1000. A separate bench is used so
  // that the first validation leaves no state behind.
  EXPECT_FALSE(t.Liste->DoubleClic(1, -1, 0, 1000 + t.Liste->DelaiDoubleClicMs + 1));
}

TEST(VrListeSelec, SansCochesLeChoixEstLaSelectionEtLeDoubleClicValide) {
  TBanc b({});
  ASSERT_TRUE(b.Attacher());
  // Row 9 does not exist and is filtered out of the grid's selection, as it would be out of a
  // checked choice.
  b.Liste->SelectionGrilleChangee({1, 3, 9});
  EXPECT_EQ(b.Liste->GetRangsSelectionnes(), (TypeRangs{1, 3}));
  EXPECT_EQ(b.Liste->SelectionGrille(), (TypeRangs{1, 3}));
  EXPECT_GT(b.Conteneur->Actualisations, 0);
  EXPECT_TRUE(b.Liste->DoubleClic(3, 0, 0, 100));
  // Row 2 is not among the selected rows 1 and 3, so a double click on it does not validate.
  EXPECT_FALSE(b.Liste->DoubleClic(2, 0, 0, 100));
}

TEST(VrListeSelec, DefinirContenuSimpleNeChargePasEtAlluneLaMultiSelection) {
  TContenuSelecSimple c(false);
  TListeSelec l;
  // The row count and the selection are given by the caller instead of being loaded. There is no
  // hosting window here either, and Valider must still succeed without one.
  l.DefinirContenuSimple(&c, 4, {2}, {}, 120);
  EXPECT_TRUE(l.Option(cSelecAvecMultiSelection));
  EXPECT_EQ(l.NombreLignes(), 4);
  EXPECT_EQ(l.GetRangsSelectionnes(), (TypeRangs{2}));
  EXPECT_EQ(l.LargeurDeclaree(0), 120);
  EXPECT_FALSE(l.EstCelluleEditable(0, 0));
  EXPECT_EQ(l.Valider(), rvValide);
}

// ---- Deleting, moving, creating, editing ----

TEST(VrListeSelec, LaSuppressionPasseParLeFournisseurEtPrevientLaFenetre) {
  TBanc b({cSelecSupprSansInfoFantome});
  ASSERT_TRUE(b.Attacher());
  b.Liste->SelectionGrilleChangee({1});
  uint16_t k = KSuppr;
  // The key acts on the selected row 1: the provider removes "b", the list counts four rows again,
  // and the window is then told of the deletion.
  b.Liste->ToucheEnfoncee(k, 0);
  EXPECT_EQ(b.Contenu.Textes, (std::vector<std::string>{"a", "c", "d", "e"}));
  EXPECT_EQ(b.Liste->NombreLignes(), 4);
  ASSERT_EQ(b.Conteneur->Requetes.size(), 1u);
  EXPECT_EQ(b.Conteneur->Requetes[0], std::make_pair(uint8_t{rtSuppression}, KRangRequeteSansLigne));
  // The window sees the deletion as an edition that is opened and then closed, so both notices
  // must come, in this order.
  EXPECT_EQ(b.Conteneur->Editions, (std::vector<bool>{true, false}));
}

TEST(VrListeSelec, UneLigneDeplaceeParLesFlechesGardeSaCoche) {
  TBanc b({cSelecAvecCheck, cSelecAvecBoutonsFleches});
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicCoche(2, 1);
  // The grid's selection, which the arrows act on, is separate from the checks. Row 2 is both
  // checked and selected here so that the move can carry its check along.
  b.Liste->SelectionnerRangs({2});
  ASSERT_TRUE(b.Liste->DeplacerParFleche(true));
  EXPECT_EQ(b.Contenu.Textes[1], "c");
  // "c" has gone from row 2 to row 1 and its check with it. Nothing may remain at 2, where another
  // row now stands.
  EXPECT_EQ(b.Liste->GetSelection().EnTableauCopie(), (TypeRangs{1}));
  // The arrow up is disabled on the first row.
  b.Liste->SelectionnerRangs({0});
  bool haut, bas;
  b.Liste->EtatBoutonsFleches(haut, bas);
  EXPECT_FALSE(haut);
  EXPECT_TRUE(bas);
}

TEST(VrListeSelec, UneLigneGlisseeDansLaListeGardeSaCocheEtPrevientLaFenetre) {
  TBanc b({cSelecAvecCheck, cSelecDropAvecInfoFantome});
  b.Contenu.Etats[3] = cEtatCoche;
  ASSERT_TRUE(b.Attacher());
  b.Liste->ClicCoche(0, 1);  // row 0 chosen by the user
  b.Liste->ClicCoche(3, 1);  // row 3, checked by the provider, unchecked by the user
  // The two rows change places in the sets: the choice on 0 goes to 3 and the uncheck on 3 goes to
  // 0. If the rows between were shifted instead, the uncheck would end at 2 and the test below
  // would fail.
  ASSERT_TRUE(b.Liste->DeplacerParGlisser(0, 3));
  EXPECT_EQ(b.Contenu.Textes[3], "a");
  EXPECT_TRUE(b.Liste->GetSelection().Contient(3));
  EXPECT_FALSE(b.Liste->GetSelection().Contient(0));
  EXPECT_TRUE(b.Liste->GetDecoches().Contient(0));
  ASSERT_FALSE(b.Conteneur->Requetes.empty());
  EXPECT_EQ(b.Conteneur->Requetes.back(), std::make_pair(uint8_t{rtDeplacement}, KRangRequeteSansLigne));
  // Without the option, or onto itself, nothing moves.
  EXPECT_FALSE(b.Liste->DeplacerParGlisser(2, 2));
  TBanc sans({cSelecAvecCheck});
  ASSERT_TRUE(sans.Attacher());
  EXPECT_FALSE(sans.Liste->DeplacerParGlisser(0, 3));
}

TEST(VrListeSelec, UneLigneSeCreeDepuisLaLigneNouveauColonneApresColonne) {
  TBanc b({cSelecAvecLigneNouveau});
  b.Liste->Initialiser({0, 1}, {100, 100});
  // The first list holds the columns that can be edited in an existing row, the second those
  // filled in when a row is created.
  b.Liste->DefinirColonnesEditables({0, 1}, {0, 1});
  ASSERT_TRUE(b.Attacher());
  // Row -1 is the new-row line. Cell queries such as this one take the column first, unlike
  // ClicSouris and DoubleClic, which take the row first.
  EXPECT_EQ(b.Liste->TexteCellule(0, -1), "Nouveau");
  ASSERT_TRUE(b.Liste->RequeteCreation());
  b.Contenu.NouveauTexte = "f";
  bool continuer = false;
  // The return value says whether the step was accepted, and continuer whether another column is
  // to be filled. After column 0 of {0, 1} column 1 remains, so the creation stays open with state
  // 1.
  ASSERT_TRUE(b.Liste->CreerCellule(0, false, continuer));
  EXPECT_TRUE(continuer);
  EXPECT_EQ(b.Liste->EtatCreation(), 1);
  // Column 1 is the last one, so this step completes the row: the state returns to 0, the list
  // goes from five rows to six, and the provider hears phase 3.
  ASSERT_TRUE(b.Liste->CreerCellule(1, true, continuer));
  EXPECT_FALSE(continuer);
  EXPECT_EQ(b.Liste->EtatCreation(), 0);
  EXPECT_EQ(b.Liste->NombreLignes(), 6);
  EXPECT_TRUE(b.Contenu.AEntendu("SurEtatCreation 3"));
  ASSERT_FALSE(b.Conteneur->Requetes.empty());
  EXPECT_EQ(b.Conteneur->Requetes.back(), std::make_pair(uint8_t{rtCreation}, -1));
  // A cancelled step ends the creation.
  b.Contenu.NouveauTexte.clear();
  // An empty text makes the provider refuse the step. The provider then hears phase 2, where a
  // completed creation gives phase 3.
  EXPECT_FALSE(b.Liste->CreerCellule(0, true, continuer));
  EXPECT_TRUE(b.Contenu.AEntendu("SurEtatCreation 2"));
}

TEST(VrListeSelec, LeCrayonEtF2EditentLesLignesCourantes) {
  TBanc b({cSelecEditableCrayon});
  b.Liste->Initialiser({0, 1}, {100, 100});
  b.Liste->DefinirColonnesEditables({1}, {});
  ASSERT_TRUE(b.Attacher());
  b.Liste->SelectionGrilleChangee({2});
  uint16_t k = KF2;
  b.Liste->ToucheEnfoncee(k, 0);
  // The edit is announced around the cell: phase 0 for row 2, then the cell in column 1, the only
  // editable one, then phase 3 when the row is done.
  EXPECT_TRUE(b.Contenu.AEntendu("ModifierLigne 0 2"));
  EXPECT_TRUE(b.Contenu.AEntendu("ModifierCellule 1 1 2"));
  EXPECT_TRUE(b.Contenu.AEntendu("ModifierLigne 3 2"));
}

TEST(VrListeSelec, UneEditionAnnuleeAnnonceLaPhaseDeux) {
  TBanc b({cSelecEditableCrayon});
  b.Liste->Initialiser({0, 1}, {100, 100});
  b.Liste->DefinirColonnesEditables({0, 1}, {});
  ASSERT_TRUE(b.Attacher());
  b.Contenu.EditionAccepte = false;
  // Needs a named variable because ModifierLigne is called with a row it can refer to; the refused
  // edit of row 1 must end with phase 2 in place of phase 3.
  int32_t r = 1;
  (void)b.Liste->ModifierLigne(r);
  EXPECT_TRUE(b.Contenu.AEntendu("ModifierLigne 2 1"));
}

// ---- Search ----

TEST(VrListeSelec, LaRechercheTrieeTrouveLaPremiereLigneNonInferieure) {
  TBanc b({}, {"a", "c", "d"});
  ASSERT_TRUE(b.Attacher());
  EXPECT_EQ(b.Liste->SurParseur("b"), 2);  // row 1, in the inner list's numbering
  // No row reaches "z", so the search settles on the last one: row 2, given as 3 in the inner
  // list's numbering.
  EXPECT_EQ(b.Liste->SurParseur("z"), 3);
  // Without the sorted search a row has to match the text. "b" then gives -1 instead of the next
  // row, while "d" is still found at row 2, given as 3.
  b.Liste->RechercheTriee = false;
  EXPECT_EQ(b.Liste->SurParseur("b"), -1);
  EXPECT_EQ(b.Liste->SurParseur("d"), 3);
}

TEST(VrListeSelec, EnModeCocheLaLigneTrouveeEstAnnonceeSansDecalage) {
  TBanc b({cSelecAvecCheck}, {"a", "c", "d"});
  ASSERT_TRUE(b.Attacher());
  // In check mode the result is the content row itself: "c" gives 1 here and would give 2 without
  // check boxes. The provider is told the same number.
  EXPECT_EQ(b.Liste->SurParseur("c"), 1);
  EXPECT_TRUE(b.Contenu.AEntendu("Trouvee 1"));
}

// ---- Columns ----

TEST(VrListeSelec, LesLargeursDeclareesRespectentLaLargeurMinimale) {
  TListeSelec l;
  // The minimum applies to the size and keeps the sign: 5 becomes 10 and -5 becomes -10, a
  // negative width marking a fixed column. A width of 0 is left as it is.
  l.Initialiser({0, 1, 2}, {5, -5, 0});
  EXPECT_EQ(l.LargeurDeclaree(0), 10);
  EXPECT_EQ(l.LargeurDeclaree(1), -10);
  EXPECT_EQ(l.LargeurDeclaree(2), 0);
  EXPECT_EQ(l.NomColonne(1), "TListeSelec_1");
}

TEST(VrListeSelec, LaPlaceSePartageSelonLesPoids) {
  // Largeurs holds the declared widths, which serve as weights when positive; Place is the room to
  // share, and Attendu the current widths afterwards.
  struct TCas {
    const char* Nom;
    std::vector<int32_t> Largeurs;
    int32_t Place;
    std::vector<int32_t> Attendu;
  };
  // Traced: 400 shared 10 to 30 gives 100 and 300. For 10 and 1000 in 300, the first share would
  // be about 3, under the minimum of 10, so neither column changes. A fixed 40 leaves 160 of 200
  // for the other. Three equal shares of 100 round to 33, and the last column takes the remaining
  // 34.
  const TCas cas[] = {
      {"UnEtTroisSur400", {10, 30}, 400, {100, 300}},
      {"PartTropPetiteNeRedimensionneRien", {10, 1000}, 300, {10, 1000}},
      {"UneColonneFixeNEstJamaisEtiree", {-40, 10}, 200, {-40, 160}},
      {"LesDemiesVontAuPairEtLeResteALaDerniere", {10, 10, 10}, 100, {33, 33, 34}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TListeSelec l;
    // Clears the options so that cSansAjusterLargeurAuto cannot keep the columns from being
    // resized.
    l.SetOptions({});
    std::vector<int32_t> colonnes;
    for (size_t i = 0; i < c.Largeurs.size(); ++i) colonnes.push_back(static_cast<int32_t>(i));
    l.Initialiser(colonnes, c.Largeurs);
    l.AjusterLargeursColonnes(c.Place, true);
    for (size_t i = 0; i < colonnes.size(); ++i) EXPECT_EQ(l.LargeurCourante(colonnes[i]), c.Attendu[i]);
  }
}

// ---- Each option by what it changes ----

namespace {

// One option and the text its effect produces. The observer receives a bench that is not attached
// yet, so it can still add companion options, states or widths; it must attach the list itself.
struct TCasOption {
  const char* Nom;
  TypeOptionListeSelec Option;
  // Runs with the option and without it; answers what differs.
  std::function<std::string(TBanc&)> Observer;
  // What the observation gives without the option, and with it.
  const char* Sans;
  const char* Avec;
};

// Puts a comma after each row, the last one included, so {1} gives "1," and an empty choice gives
// an empty text.
std::string Rangs(const TypeRangs& R) {
  std::string s;
  for (int32_t r : R) s += std::to_string(r) + ",";
  return s;
}

// Declares two columns, with column 1 open to editing and creation, and attaches before calling f.
// A failed load gives a text of its own, so it shows up in the comparison and f never runs on an
// unloaded list.
std::string AvecCrayonEtEditables(TBanc& b, const std::function<std::string(TBanc&)>& f) {
  b.Liste->Initialiser({0, 1}, {100, 100});
  b.Liste->DefinirColonnesEditables({1}, {1});
  if (!b.Attacher()) return "non chargée";
  return f(b);
}

// The expected texts are compared whole, spaces included, so a change in what an observer builds
// must be carried into both of its results.
const TCasOption KCasOptions[] = {
    {"MultiSelectionChoisitPlusieursLignes", cSelecAvecMultiSelection,
     [](TBanc& b) {
       (void)b.Attacher();
       // Forced off in plain check mode, forced on by the simple attachment without checks.
       TBanc coche(b.Options);
       // Check mode has the last word: this bench reports single selection even in the run where
       // multi-selection was asked for.
       coche.Options.Inclure(cSelecAvecCheck);
       (void)coche.Attacher();
       TContenuSelecSimple simple(false);
       TListeSelec l;
       l.DefinirContenuSimple(&simple, 3, {}, {}, 100);
       return std::string(b.Liste->Option(cSelecAvecMultiSelection) ? "multi" : "simple") +
              (coche.Liste->Option(cSelecAvecMultiSelection) ? " coche multi" : " coche simple") +
              (l.Option(cSelecAvecMultiSelection) ? " simple multi" : "");
     }, "simple coche simple simple multi", "multi coche simple simple multi"},
    {"CheckChoisitParLesCoches", cSelecAvecCheck,
     [](TBanc& b) {
       b.Contenu.Etats[1] = cEtatCoche;
       (void)b.Attacher();
       return Rangs(b.Liste->GetRangsSelectionnes());
     }, "", "1,"},
    {"LigneNouveauAjouteUneLigneFixe", cSelecAvecLigneNouveau,
     [](TBanc& b) {
       (void)b.Attacher();
       // The new-row line is counted among the grid's fixed rows, and the same option is what lets
       // RequeteCreation succeed.
       return std::to_string(b.Liste->LignesFixesGrille()) + (b.Liste->RequeteCreation() ? " création" : "");
     }, "0", "1 création"},
    {"CentrerCentreLesCellules", cSelecCentrer,
     [](TBanc& b) {
       (void)b.Attacher();
       bool afficher;
       return std::to_string(b.Liste->OptionsAffichageCellule(0, 1, false, afficher).HAlign);
     }, "0", "2"},
    {"SansSeparateurRetireLesLignesEtUnPixel", cSelecSansSeparateurColonne,
     [](TBanc& b) {
       (void)b.Attacher();
       // The separator takes one pixel of the preferred width, hence 153 with it and 152 without.
       return std::to_string(b.Liste->LargeurPreferee()) + (b.Liste->AvecLignesVerticales() ? " lignes" : "");
     }, "153 lignes", "152"},
    {"SansParseurNeTrouveRien", cSelecSansParseur,
     [](TBanc& b) {
       (void)b.Attacher();
       return std::to_string(b.Liste->SurParseur("c"));
     }, "3", "-1"},
    {"EditableDoubleClicEditeSansValider", cSelecEditableDoubleClic,
     [](TBanc& b) {
       return AvecCrayonEtEditables(b, [](TBanc& x) {
         x.Liste->SelectionGrilleChangee({1});
         // The same double click on a selected row validates without the option. With it,
         // validation is declined so that ModifierCelluleClic can open the edit.
         bool valide = x.Liste->DoubleClic(1, 1, 0, 100);
         int32_t r = 1;
         bool edite = x.Liste->ModifierCelluleClic(r, 1, true);
         return std::string(valide ? "validé" : "") + (edite ? "édité" : "");
       });
     }, "validé", "édité"},
    {"EditableCrayonMontreLeCrayonEtF2Edite", cSelecEditableCrayon,
     [](TBanc& b) {
       return AvecCrayonEtEditables(b, [](TBanc& x) {
         x.Liste->SelectionGrilleChangee({0});
         uint16_t k = KF2;
         x.Liste->ToucheEnfoncee(k, 0);
         return std::string(x.Liste->AvecBoutonCrayon() ? "crayon " : "") +
                (x.Contenu.AEntendu("ModifierCellule 1 1 0") ? "F2" : "");
       });
     }, "", "crayon F2"},
    {"EditionPureNePrevientPasLaFenetreEtNeValidePas", cSelecEditionPure,
     [](TBanc& b) {
       (void)b.Attacher();
       // Outside pure edition this change of selection refreshes the window once, which is the 1
       // in the first result; in pure edition the count stays at 0.
       b.Liste->SelectionGrilleChangee({2});
       bool valide = b.Liste->DoubleClic(2, 0, 0, 100);
       return std::to_string(b.Conteneur->Actualisations) + (valide ? " validé" : "");
     }, "1 validé", "0"},
    {"PoubelleActiveAvecDesLignes", cSelecSupprPoubelle,
     [](TBanc& b) {
       (void)b.Attacher();
       // Read before anything is selected: the bin must be inactive even though the list has five
       // rows, and becomes active only once row 0 is selected.
       std::string avant = b.Liste->PoubelleActive() ? "active " : "";
       b.Liste->SelectionGrilleChangee({0});
       std::string apres = b.Liste->PoubelleActive() ? "active " : "";
       b.Liste->ClicPoubelle();
       return avant + "| " + apres + std::to_string(b.Liste->NombreLignes());
     }, "| 5", "| active 4"},
    {"GlisserHorsDeLaListeSupprime", cSelecSupprAvecInfoFantome,
     [](TBanc& b) {
       (void)b.Attacher();
       b.Liste->SelectionGrilleChangee({4});
       bool glisse = b.Contenu.PeutGlisser(b.Liste.get(), nullptr, {0, 4});
       // The deletion needs the provider's consent to the drag first, then the list's own
       // acceptance. Without the option the chain stops and the five rows remain.
       if (glisse && b.Liste->RequeteSuppression()) b.Liste->SuppressionParGlisser();
       return std::to_string(b.Liste->NombreLignes());
     }, "5", "4"},
    {"ToucheSupprSupprime", cSelecSupprSansInfoFantome,
     [](TBanc& b) {
       (void)b.Attacher();
       b.Liste->SelectionGrilleChangee({0});
       uint16_t k = KSuppr;
       b.Liste->ToucheEnfoncee(k, 0);
       return std::to_string(b.Liste->NombreLignes());
     }, "5", "4"},
    {"DeposerDansLaListeEstUneActionDeLigne", cSelecDropAvecInfoFantome,
     [](TBanc& b) {
       // In check mode a press on a data cell no longer toggles the check: the row may be dragged.
       b.Options.Inclure(cSelecAvecCheck);
       (void)b.Attacher();
       // Column 0 is a data column. Without the drop option a press there checks row 2, just as a
       // press on the box would.
       b.Liste->ClicSouris(2, 0, 0, 100);
       return Rangs(b.Liste->GetRangsSelectionnes());
     }, "2,", ""},
    {"SansColorierSelectionVideLaSelection", cSelecSansColorierSelection,
     [](TBanc& b) {
       (void)b.Attacher();
       b.Liste->SelectionGrilleChangee({1, 2});
       bool afficher;
       return Rangs(b.Liste->SelectionGrille()) +
              (b.Liste->OptionsAffichageCellule(0, 1, true, afficher).FEstSelectionne ? "peinte" : "");
     }, "1,2,peinte", ""},
    {"SelectionCelluleGardeLesCellules", cSelecSelectionCellule,
     [](TBanc& b) {
       (void)b.Attacher();
       b.Liste->SelectionnerCellules({{0, 1}, {0, 3}});
       std::string n = std::to_string(b.Liste->GetCellulesSelectionnees().size());
       // This call empties the kept cells: with the option two are held before it and none after.
       b.Liste->Deploiement(false);
       return n + " " + std::to_string(b.Liste->GetCellulesSelectionnees().size());
     }, "0 0", "2 0"},
    {"ToujoursValidableSansDemanderAuFournisseur", cSelecToujoursValidable,
     [](TBanc& b) {
       (void)b.Attacher();
       return std::string(b.Liste->EstValidable() ? "validable" : "");
     }, "", "validable"},
    {"SelectionVideNonValidableMemeToujoursValidable", cSelecSelectionVideNonValidable,
     [](TBanc& b) {
       // Added in both runs to show which option wins: with nothing chosen, the list would be
       // validable, and the tested option overrides that.
       b.Options.Inclure(cSelecToujoursValidable);
       (void)b.Attacher();
       return std::string(b.Liste->EstValidable() ? "validable" : "");
     }, "validable", ""},
    {"ItererCreationContinueApresLaDerniereColonne", cSelecItererCreation,
     [](TBanc& b) {
       b.Options.Inclure(cSelecAvecLigneNouveau);
       return AvecCrayonEtEditables(b, [](TBanc& x) {
         x.Contenu.NouveauTexte = "f";
         // Column 1 is the only one filled at creation, so this step ends the row. With the
         // option, continuer comes back true all the same, so that another row can follow.
         bool continuer = false;
         (void)x.Liste->CreerCellule(1, true, continuer);
         return std::string(continuer ? "continue" : "");
       });
     }, "", "continue"},
    {"SansAjusterLargeurAutoGardeLesLargeursEtDeuxAscenseurs", cSansAjusterLargeurAuto,
     [](TBanc& b) {
       b.Liste->Initialiser({0, 1}, {10, 30});
       (void)b.Attacher();
       // With no room to share, column 1 stays at 30 in both runs; the difference between the two
       // texts is in the value of Ascenseurs.
       b.Liste->MettreAJourAffichage(0);
       return std::to_string(b.Liste->LargeurCourante(1)) + " " + std::to_string(b.Liste->Ascenseurs());
     }, "30 1", "30 2"},
    {"LectureSeuleNiEditionNiSuppressionNiValidation", cSelecLectureSeule,
     [](TBanc& b) {
       // These three options each permit something, so the run without read-only shows all three
       // effects: a row deleted, an editable cell and a validable list. Read-only must cancel them
       // together.
       b.Options.Inclure(cSelecSupprSansInfoFantome);
       b.Options.Inclure(cSelecToujoursValidable);
       b.Options.Inclure(cSelecEditableCrayon);
       return AvecCrayonEtEditables(b, [](TBanc& x) {
         x.Liste->SelectionGrilleChangee({0});
         uint16_t k = KSuppr;
         x.Liste->ToucheEnfoncee(k, 0);
         return std::to_string(x.Liste->NombreLignes()) + (x.Liste->EstCelluleEditable(1, 0) ? " éditable" : "") +
                (x.Liste->EstValidable() ? " validable" : "");
       });
     }, "4 éditable validable", "5"},
    {"SansScrollBarsNAucunAscenseur", cSelecSansScrollBars,
     [](TBanc& b) {
       // Starts from the case where Ascenseurs gives 2, so that the fall to 0 is due to the tested
       // option.
       b.Options.Inclure(cSansAjusterLargeurAuto);
       (void)b.Attacher();
       return std::to_string(b.Liste->Ascenseurs());
     }, "2", "0"},
    {"BoutonsFlechesDeplacentLaLigne", cSelecAvecBoutonsFleches,
     [](TBanc& b) {
       (void)b.Attacher();
       b.Liste->SelectionGrilleChangee({3});
       (void)b.Liste->DeplacerParFleche(false);
       return b.Contenu.Textes[4];
     }, "e", "d"},
    {"SansBoutonRechercheLeCache", cSelecSansBoutonRecherche,
     [](TBanc& b) {
       (void)b.Attacher();
       return std::string(b.Liste->AvecBoutonRecherche() ? "recherche" : "");
     }, "recherche", ""},
    {"ColonnesManuellesDimensionnablesEtDeplacables", cSelecAvecColonnesManuelles,
     [](TBanc& b) {
       // The negative width makes column 1 fixed: with manual columns it still cannot be resized,
       // so "fixe" never appears in the result, but it can be moved.
       b.Liste->Initialiser({0, 1}, {100, -50});
       (void)b.Attacher();
       return std::string(b.Liste->PeutDimensionnerColonne(0) ? "taille " : "") +
              (b.Liste->PeutDimensionnerColonne(1) ? "fixe " : "") + (b.Liste->PeutDeplacerColonne(1, 0) ? "déplace" : "");
     }, "", "taille déplace"},
    {"DocumentHtmlMontreLesCellulesHtml", cSelecAvecDocumentHtml,
     [](TBanc& b) {
       b.Contenu.Html = {1};
       (void)b.Attacher();
       TInfoColonneListeSelec colonne(b.Liste.get(), 0);
       TListOruDrawState etat = 0;
       TypeInfosCell cellule;
       (void)colonne.GetInfosCell(2, etat, cellule);  // article 2: content row 1
       return std::string(cellule.FDrawCell == dwHtml ? "html" : "texte");
     }, "texte", "html"},
    {"CocheGeneraleRetireeNeCocheRien", cSelecSansCocheGenerale,
     [](TBanc& b) {
       b.Options.Inclure(cSelecAvecCheck);
       (void)b.Attacher();
       // Row -1 with column -1 is the general check box in the heading. It checks all five rows at
       // once, and without it the same press does nothing.
       b.Liste->ClicSouris(-1, -1, 0, 100);
       return Rangs(b.Liste->GetRangsSelectionnes());
     }, "0,1,2,3,4,", ""},
    {"ParseurSurColonneDeTriRetireSansCleDeTri", cSelecParseurSurColonneDeTri,
     [](TBanc& b) {
       (void)b.Attacher();
       std::string sans = b.Liste->Option(cSelecParseurSurColonneDeTri) ? "gardée" : "retirée";
       TBanc t(b.Options);
       // The sort column must be set before attaching, because that is when the option is dropped
       // for want of a sort key. The bench gets b.Options, which still holds the option even after
       // the first list has dropped it.
       t.Liste->ColonneTri1 = 0;
       (void)t.Attacher();
       return sans + " " + (t.Liste->Option(cSelecParseurSurColonneDeTri) ? "gardée" : "retirée");
     }, "retirée retirée", "retirée gardée"},
};

class OptionsListeSelec : public ::testing::TestWithParam<TCasOption> {};

}  // namespace

TEST_P(OptionsListeSelec, LOptionChangeCeQuElleAnnonce) {
  const TCasOption& c = GetParam();
  // Two fresh benches, because an observer attaches its list and changes its content; sharing one
  // would let the first run alter the second.
  TBanc sans({});
  TBanc avec({c.Option});
  std::string s = c.Observer(sans), a = c.Observer(avec);
  EXPECT_EQ(s, c.Sans);
  EXPECT_EQ(a, c.Avec);
}

// The case name becomes part of the test's name, so GoogleTest requires it to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Options, OptionsListeSelec, ::testing::ValuesIn(KCasOptions),
                         [](const ::testing::TestParamInfo<TCasOption>& I) { return std::string(I.param.Nom); });
