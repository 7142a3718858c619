// The provider's defaults: what a provider that overrides only Valider and Charger shows and
// allows, the general check box's state and clicks, hints and the abstract operations.

#include "listext/ContenuSelec.h"

#include <gtest/gtest.h>

#include "listext/ContenuSelecTest.h"
#include "listext/VrListeSelec.h"

using namespace testlistext;

namespace {

// Overrides just the two operations whose defaults raise, so that every other answer seen in the
// test is a default of TContenuSelec. Charger announces three rows and leaves the chosen ranks
// untouched.
class TContenuMinimal : public TContenuSelec {
 public:
  TContenuMinimal() : TContenuSelec(false) {}
  bool Valider(TListeSelec*, const TypeRangs&, const TypeRangs&) override { return true; }
  bool Charger(TListeSelec*, TypeRangs&, TypeRangs&, int32_t& N, bool) override {
    N = 3;
    return false;
  }
};

// Can be created although it overrides nothing: the two abstract operations raise EAbstractError
// when called instead of being pure virtual.
class TContenuSansRien : public TContenuSelec {
 public:
  TContenuSansRien() : TContenuSelec(false) {}
};

}  // namespace

TEST(ContenuSelec, UnFournisseurMinimalMontreDesCellulesVidesEtNeSupprimeRien) {
  TContenuMinimal c;
  TListeSelec l;
  ASSERT_TRUE(l.DefinirContenu(&c, {cSelecAvecCheck, cSelecSupprPoubelle}));
  EXPECT_EQ(l.NombreLignes(), 3);
  EXPECT_EQ(l.TexteCellule(0, 1), "");
  EXPECT_EQ(l.GetEtatCoche(0), cEtatDecoche);
  EXPECT_EQ(l.GetRangsSelectionnables(), (TypeRangs{0, 1, 2}));
  TypeCoordListeSelec o{0, 0}, d{0, 1};
  EXPECT_EQ(c.Deplacer(&l, o, d), -1);
  EXPECT_TRUE(c.Creer(&l));
  // Starts non-empty to show that PeutSupprimer clears the message when it allows the deletion.
  std::string message = "x";
  EXPECT_TRUE(c.PeutSupprimer(&l, {0}, message));
  EXPECT_EQ(message, "");
  l.ClicCoche(0, 1);
  l.SelectionnerRangs({0});
  l.ClicPoubelle();
  EXPECT_EQ(l.NombreLignes(), 3);  // ConfirmerSuppression answers False
}

// The error is not swallowed on the way: it comes out of DefinirContenu as well as out of a direct
// call.
TEST(ContenuSelec, ValiderEtChargerNonDefinisLevent) {
  TContenuSansRien c;
  TListeSelec l;
  EXPECT_THROW((void)l.DefinirContenu(&c, {}), EAbstractError);
  TypeRangs s, d;
  EXPECT_THROW((void)c.Valider(&l, s, d), EAbstractError);
}

// With no row that can be checked, "every row is checked" would hold trivially; the answer must
// still be unchecked.
TEST(ContenuSelec, CocheGeneraleSansRienDeChoisiEstDecocheeMemeSansCoches) {
  TContenuTest c({"a", "b"});
  c.SansCoche = {0, 1};
  TListeSelec l;
  ASSERT_TRUE(l.DefinirContenu(&c, {cSelecAvecCheck}));
  EXPECT_EQ(c.GetEtatCocheGenerale(&l), cEtatDecoche);
}

// Row 3 is checked and locked, so the second click leaves {3} instead of an empty choice.
TEST(ContenuSelec, DeuxClicsSurLaCocheGeneraleCochentPuisDecochentSaufLesLignesFixes) {
  TContenuTest c({"a", "b", "c", "d"});
  c.Etats[3] = cEtatCoche;
  c.Verrouillees = {3};
  TListeSelec l;
  ASSERT_TRUE(l.DefinirContenu(&c, {cSelecAvecCheck}));
  // Nothing but the locked row checked at set-up: the state is mixed, a click checks every row.
  EXPECT_EQ(l.GetEtatCoche(-1), cEtatMixte);
  l.ClicSouris(-1, -1, 0, 1000);
  EXPECT_EQ(l.GetRangsSelectionnes(), (TypeRangs{0, 1, 2, 3}));
  EXPECT_EQ(l.GetEtatCoche(-1), cEtatCoche);
  l.ClicSouris(-1, -1, 0, 2000);
  EXPECT_EQ(l.GetRangsSelectionnes(), (TypeRangs{3}));
}

// Rows checked at set-up are what an unchecked general box brings back, here {1}; with none
// checked at set-up it takes every row, {0, 1, 2}.
TEST(ContenuSelec, CocheGeneraleDecocheeRevientAuxLignesCocheesALaMiseEnPlace) {
  TContenuTest c({"a", "b", "c"});
  c.Etats[1] = cEtatCoche;
  TListeSelec l;
  ASSERT_TRUE(l.DefinirContenu(&c, {cSelecAvecCheck}));
  TypeRangs r;
  ASSERT_TRUE(c.ClicCocheGenerale(&l, cEtatDecoche, r));
  EXPECT_EQ(r, (TypeRangs{1}));
  c.Etats[1] = cEtatDecoche;
  // A second list is needed because the rows to bring back are those of its own set-up, done after
  // row 1 was unchecked.
  TListeSelec l2;
  ASSERT_TRUE(l2.DefinirContenu(&c, {cSelecAvecCheck}));
  ASSERT_TRUE(c.ClicCocheGenerale(&l2, cEtatDecoche, r));
  EXPECT_EQ(r, (TypeRangs{0, 1, 2}));
}

TEST(ContenuSelec, LIndiceDeLaColonneDesCochesEstToujoursVide) {
  TContenuTest c({"texte"});
  TListeSelec l;
  ASSERT_TRUE(l.DefinirContenu(&c, {cSelecAvecCheck}));
  // Starts true to show that the check box column (-1) resets it. Column 0 of the same row gives
  // the cell's text as its hint.
  bool forcer = true;
  EXPECT_EQ(c.GetHintCellule(&l, -1, 0, forcer), "");
  EXPECT_FALSE(forcer);
  EXPECT_EQ(c.GetHintCellule(&l, 0, 0, forcer), "texte");
}

// The pseudo-checked row is missing from the chosen ranks, yet it makes the selection non-empty
// and counts for 1 in the label, so empty ranks alone do not prove that nothing is selected.
TEST(ContenuSelec, UneLignePseudoCocheeNEstPasChoisieMaisLaSelectionNEstPasVide) {
  TContenuTest c({"a", "b"});
  c.Etats[1] = cEtatPseudoCoche;
  TListeSelec l;
  ASSERT_TRUE(l.DefinirContenu(&c, {cSelecAvecCheck}));
  EXPECT_TRUE(l.GetRangsSelectionnes().empty());
  EXPECT_TRUE(l.EstSelectionNonVide());
  EXPECT_EQ(l.GetLibelleSelectionAvecCheck(), "1");
}

// Create(4, true) sets both ends of the merged rows to 4, which means the row by itself. The same
// record then goes through InitTotal and AfficherHtml, each checked by the fields it changes.
TEST(ContenuSelec, LesEnregistrementsDAffichagePartentDeLeurEtatStandard) {
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(4, true);
  EXPECT_EQ(o.FRang, 4);
  EXPECT_EQ(o.RowsViewAFusionner[0], 4);
  EXPECT_EQ(o.RowsViewAFusionner[1], 4);
  EXPECT_TRUE(o.FFixedCell);
  EXPECT_EQ(o.FontColor, clNone);
  EXPECT_EQ(o.DecalageDroiteTexte, -1);
  o.InitTotal(tsLightTotal);
  EXPECT_EQ(o.FTypeCellule, caa_Total);
  EXPECT_EQ(o.HAlign, taRightJustify);
  EXPECT_EQ(o.FontStyles, fsBold);
  o.AfficherHtml(true);
  EXPECT_EQ(o.BrushStyle, TBrushStyle::bsClear);
  TypeOptionsAffichageImageCellule i = TypeOptionsAffichageImageCellule::Create();
  EXPECT_EQ(i.HAlign, taCenter);
  EXPECT_EQ(i.VAlign, taVerticalCenter);
}
