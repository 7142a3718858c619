// Fitting a grid panel to the controls it holds: rows and columns become absolute-sized to their
// controls' needs, spans grow their last row or column only by what the others leave, a panel
// whose width comes from its alignment keeps its width and its last column; controls keep their
// own size in their cells.

#include "listext/AjusterGridPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "forms/VrPanneauxDisposition.h"

namespace {

// Builds a panel of two rows and two columns, places controls in it, fits it and compares the
// sizes its rows, columns and controls end up with. Rows and columns start as percentages, so a
// fitted one is known by its cleared Pourcentage and its pixel Valeur. The helpers are public
// because the lambdas of the case table, which are not members, call them through a reference to
// the fixture.
class AjusterGridPanelTest : public FormesTest {
 public:
  // A panel of two columns and two rows on the main form, at 200 x 100.
  TVrGridPanel* Panneau() {
    auto* p = new TVrGridPanel(Principale);
    p->SetParent(Principale);
    p->SetBounds(10, 10, 200, 100);
    return p;
  }
  // A control of that size kept as it is in its cells.
  TControl* Controle(TVrGridPanel* P, int L, int H, int C, int R, int EC = 1, int ER = 1) {
    auto* c = new TVrSkinPanel(P);
    c->SetBounds(0, 0, L, H);
    // The final true keeps the control at L by H; without it Placer stretches the control over its
    // cell, as the last test shows.
    P->Placer(c, C, R, EC, ER, true);
    return c;
  }
  static std::vector<double> Valeurs(const std::vector<TVrGridPanel::TTaille>& T) {
    std::vector<double> v;
    for (const auto& t : T) v.push_back(t.Valeur);
    return v;
  }
};

struct CasAjustement {
  const char* Nom;
  std::function<void(AjusterGridPanelTest&, TVrGridPanel*)> Remplir;
  TAlign Alignement;
  // Pixels for what was fitted, but a percentage for the last column of an aligned panel.
  std::vector<double> Lignes, Colonnes;
  // A negative Largeur means that the width must stay what it was just before the fitting.
  int Largeur, Hauteur;  // client size after fitting
};

class AjustementsGridPanel : public AjusterGridPanelTest, public ::testing::WithParamInterface<CasAjustement> {};

TEST_P(AjustementsGridPanel, LesLignesEtColonnesPrennentLeBesoinDeLeursControles) {
  const CasAjustement& c = GetParam();
  TVrGridPanel* p = Panneau();
  c.Remplir(*this, p);
  if (c.Alignement != TAlign::alNone) p->SetAlign(c.Alignement);
  // Read after SetAlign, which may change the width by itself: only the fitting has to leave it
  // alone.
  const int largeurAvant = p->Width();
  AjusterGridPanel(p);
  EXPECT_EQ(Valeurs(p->Lignes), c.Lignes);
  EXPECT_EQ(Valeurs(p->Colonnes), c.Colonnes);
  EXPECT_EQ(p->ClientRect().Height(), c.Hauteur);
  EXPECT_EQ(p->ClientRect().Width(), c.Largeur < 0 ? largeurAvant : c.Largeur);
  // Colonnes gets no such check, since an alTop panel keeps its last column as a percentage.
  for (const auto& l : p->Lignes) EXPECT_FALSE(l.Pourcentage);
}

// In the first case row 0 takes max(20, 30) = 30 and column 0 max(50, 60) = 60. A height of 20
// across rows of 30 and 25 adds nothing; 80 leaves 80 - 30 = 50 to the last row, more than its own
// 25. Likewise a width of 100 leaves 100 - 40 = 60 to the last column. Under alTop the controls 80
// and 150 wide do not count, and the last column keeps its 50.
const CasAjustement KCasAjustement[] = {
    {"ChaqueLigneEtColonneAuPlusGrand",
     [](AjusterGridPanelTest& T, TVrGridPanel* P) {
       (void)T.Controle(P, 50, 20, 0, 0);
       (void)T.Controle(P, 80, 30, 1, 0);
       (void)T.Controle(P, 60, 25, 0, 1);
     },
     TAlign::alNone, {30, 25}, {60, 80}, 140, 55},
    {"UneEtenduePlusPetiteQueLaPremiereLigneNeChangeRien",
     [](AjusterGridPanelTest& T, TVrGridPanel* P) {
       (void)T.Controle(P, 40, 30, 0, 0);
       (void)T.Controle(P, 40, 25, 0, 1);
       (void)T.Controle(P, 40, 20, 1, 0, 1, 2);
     },
     TAlign::alNone, {30, 25}, {40, 40}, 80, 55},
    {"UneEtenduePlusGrandeAgranditSaDerniereLigne",
     [](AjusterGridPanelTest& T, TVrGridPanel* P) {
       (void)T.Controle(P, 40, 30, 0, 0);
       (void)T.Controle(P, 40, 25, 0, 1);
       (void)T.Controle(P, 40, 80, 1, 0, 1, 2);
     },
     TAlign::alNone, {30, 50}, {40, 40}, 80, 80},
    {"UneEtendueDeColonnesAgranditLaDerniere",
     [](AjusterGridPanelTest& T, TVrGridPanel* P) {
       (void)T.Controle(P, 40, 20, 0, 0);
       (void)T.Controle(P, 30, 20, 1, 0);
       (void)T.Controle(P, 100, 20, 0, 1, 2, 1);
     },
     TAlign::alNone, {20, 20}, {40, 60}, 100, 40},
    {"AligneEnHautGardeSaLargeurEtSaDerniereColonne",
     [](AjusterGridPanelTest& T, TVrGridPanel* P) {
       (void)T.Controle(P, 50, 20, 0, 0);
       (void)T.Controle(P, 80, 30, 1, 0);
       (void)T.Controle(P, 60, 25, 0, 1);
       (void)T.Controle(P, 150, 10, 0, 1, 2, 1);  // ends on the last column: dropped
     },
     TAlign::alTop, {30, 25}, {60, 50}, -1, 55},
};

// Nom becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cas, AjustementsGridPanel, ::testing::ValuesIn(KCasAjustement),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(AjusterGridPanelTest, AligneEnHautLaDerniereColonneGardeSonGenre) {
  TVrGridPanel* p = Panneau();
  (void)Controle(p, 50, 20, 0, 0);
  (void)Controle(p, 300, 20, 1, 0);
  p->SetAlign(TAlign::alTop);
  AjusterGridPanel(p);
  EXPECT_FALSE(p->Colonnes[0].Pourcentage);
  EXPECT_TRUE(p->Colonnes[1].Pourcentage);
}

// Margins add to the control's need: 4 + 50 + 6 = 60 wide and 3 + 20 + 5 = 28 high. The second
// control therefore starts at (60, 28), where the first row and column end.
TEST_F(AjusterGridPanelTest, LesMargesComptentEtLesControlesGardentLeurTaille) {
  TVrGridPanel* p = Panneau();
  TControl* a = Controle(p, 50, 20, 0, 0);
  TControl* b = Controle(p, 30, 10, 1, 1);
  p->DefinirMarges(a, 4, 3, 6, 5);
  AjusterGridPanel(p);
  EXPECT_EQ(Valeurs(p->Lignes), (std::vector<double>{28, 10}));
  EXPECT_EQ(Valeurs(p->Colonnes), (std::vector<double>{60, 30}));
  EXPECT_EQ(a->BoundsRect(), RectTaille(4, 3, 50, 20));
  EXPECT_EQ(b->BoundsRect(), RectTaille(60, 28, 30, 10));
}

// Null is accepted and does nothing; a hidden panel keeps its percentages and its height of 100.
TEST_F(AjusterGridPanelTest, UnPanneauCacheOuAbsentNeBougePas) {
  AjusterGridPanel(nullptr);
  TVrGridPanel* p = Panneau();
  (void)Controle(p, 50, 20, 0, 0);
  p->SetVisible(false);
  AjusterGridPanel(p);
  EXPECT_TRUE(p->Lignes[0].Pourcentage);
  EXPECT_EQ(p->Height(), 100);
}

// No fitting here: Placer alone gives the 10 x 10 control the whole cell, half of 200 x 100 each
// way.
TEST_F(AjusterGridPanelTest, UnEnfantSansTailleLibreRemplitToujoursSaCellule) {
  TVrGridPanel* p = Panneau();
  auto* c = new TVrSkinPanel(p);
  c->SetBounds(0, 0, 10, 10);
  p->Placer(c, 1, 1);
  EXPECT_EQ(c->BoundsRect(), RectTaille(100, 50, 100, 50));
}

}  // namespace
