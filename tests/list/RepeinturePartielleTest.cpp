// A paint after a change of the data draws again only the rows that changed; what it leaves must be
// what a whole paint leaves: the drawn controls of the cells (shown, hidden, where they take clicks),
// the hint zones, and the picture. Over the clients screen, changed through the owner's Modifier
// and deletions as the program does.

#include <algorithm>

#include "list/ElementsCelluleTest.h"

namespace {

class RepeinturePartielleTest : public ElementsCelluleTest {
 protected:
  RepeinturePartielleTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "Fiche", {"Durand", "Bernard", "Martin", "Petit"}, 170);
    // Durand's "Fiche" is a button while he lives in Lyon; the others show "-", with the town as
    // hint when they have one.
    Fiche->Decrire = [this](uint32_t ANumero, TypeInfosCell& ACell) {
      const TypeClient& c = Table.Lire(ANumero);
      if (c.Nom == "Durand" && c.Ville == "Lyon")
        ACell.CreateDrawControl(Bouton, taCenter, taVerticalCenter);
      else
        ACell.CreateStd("-", taLeftJustify, c.Ville.empty() ? "" : "ville " + c.Ville);
    };
    // The owner's modification: the current client moves to the town the test names.
    L->SurModification = [this](TVrCustomSkinListe*) {
      const uint32_t n = L->Liste().NumeroArticle(LigneModifiee);
      TypeClient c = Table.Lire(n);
      c.Ville = NouvelleVille;
      ASSERT_TRUE(Table.Modifier(n, c));
    };
    E.Pilote.JusquAuRepos();
  }
  int32_t LigneDe(const std::string& ANom) {
    for (int32_t r = L->Liste().FixedRows(); r < L->Liste().RowCount(); ++r)
      if (Table.Lire(L->Liste().NumeroArticle(r)).Nom == ANom) return r;
    return -1;
  }
  // The client of ARow moves to AVille through the owner's modification (the grid's Modifier), or
  // through the table alone (another part of the program changing it).
  void ModifierLigne(int32_t ARow, const std::string& AVille, bool AParModifier = false) {
    NouvelleVille = AVille;
    LigneModifiee = ARow;
    if (AParModifier) {
      L->Liste().SelectionnerLigne({0, ARow});
      E.Pilote.JusquAuRepos();
      L->Liste().Modifier();
    } else {
      const uint32_t n = L->Liste().NumeroArticle(ARow);
      TypeClient c = Table.Lire(n);
      c.Ville = AVille;
      ASSERT_TRUE(Table.Modifier(n, c));
    }
    E.Pilote.JusquAuRepos();
  }
  std::vector<std::string> TextesHints() {
    std::vector<std::string> r;
    for (const TypeDrawHint& h : L->Liste().Peintre()->Hints()) r.push_back(h.FTexte);
    std::sort(r.begin(), r.end());
    return r;
  }
  void PeindreTout() {
    L->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
  }
  std::string NouvelleVille;
  int32_t LigneModifiee = -1;
};

TEST_F(RepeinturePartielleTest, UnControleDessineQueLaCelluleNeMontrePlusDisparaitEtNePrendPlusLesClics) {
  const int32_t durand = LigneDe("Durand");
  ASSERT_GE(durand, 0);
  ASSERT_TRUE(Bouton->Visible());
  const TRect b = Bouton->Bornes();
  const TPoint centre = Centre(b);
  int clics = 0;
  Bouton->OnClick = [&clics](TDrawControl*) { ++clics; };
  // Through the owner's modification, then through the table alone (a partial paint).
  for (const bool parModifier : {true, false}) {
    ModifierLigne(durand, "Lyon");
    ASSERT_TRUE(Bouton->Visible());
    ModifierLigne(durand, "Paris", parModifier);
    if (!parModifier) {
      EXPECT_LT(L->Liste().CellulesDessinees(), L->Liste().CellulesDecrites());
    }
    EXPECT_EQ(L->Liste().MetaInfosCelluleAffichee({3, durand}).FInfosCell.ToString(), "-");
    EXPECT_FALSE(Bouton->Visible());
    EXPECT_EQ(L->Liste().ControleCelluleAuPoint(centre.X, centre.Y), nullptr);
  }
  // A click there selects the row instead of running the control.
  L->Liste().SelectionnerLigne({0, LigneDe("Petit")});
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), centre.X, centre.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(clics, 0);
  EXPECT_EQ(L->Liste().CelluleCourante().Y, durand);
  // Back in Lyon, the button shows again where the whole paint puts it.
  ModifierLigne(durand, "Lyon");
  EXPECT_TRUE(Bouton->Visible());
  EXPECT_EQ(Bouton->Bornes(), b);
}

TEST_F(RepeinturePartielleTest, UneSuppressionNeLaissePasLeControleASonAnciennePlace) {
  const int32_t durand = LigneDe("Durand");
  ASSERT_TRUE(Bouton->Visible());
  const TPoint centre = Centre(Bouton->Bornes());
  const uint32_t n = L->Liste().NumeroArticle(durand);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&n, 1)));
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Bouton->Visible());
  EXPECT_EQ(L->Liste().ControleCelluleAuPoint(centre.X, centre.Y), nullptr);
}

TEST_F(RepeinturePartielleTest, LesZonesDeBullesSontCellesDUnePeintureComplete) {
  PeindreTout();
  const std::vector<std::string> avant = TextesHints();
  ASSERT_FALSE(avant.empty());
  const int32_t petit = LigneDe("Petit");
  for (int i = 0; i < 200; ++i) ModifierLigne(petit, i % 2 ? "Lyon" : "Nice");
  EXPECT_LT(L->Liste().CellulesDessinees(), L->Liste().CellulesDecrites());
  std::vector<std::string> attendus = TextesHints();
  EXPECT_EQ(attendus.size(), avant.size());
  PeindreTout();
  EXPECT_EQ(TextesHints(), attendus);
  // A hint taken away by a change is gone from the zones.
  ModifierLigne(petit, "");
  const std::vector<std::string> apres = TextesHints();
  EXPECT_EQ(apres.size(), avant.size() - 1);
  EXPECT_EQ(std::count(apres.begin(), apres.end(), "ville Lyon"), std::count(avant.begin(), avant.end(), "ville Lyon") - 1);
  PeindreTout();
  EXPECT_EQ(TextesHints(), apres);
}

// While rows are selected by dragging the mouse, the hint over a cell is composed as at rest (only
// the panel's own cell hint waits for the end of a sizing or moving gesture).
TEST_F(RepeinturePartielleTest, UnHintSeComposePendantUneSelectionALaSouris) {
  TTremalinListe& g = L->Liste();
  g.SetOptions(Avec(g.Options(), goRangeSelect));
  const int32_t petit = LigneDe("Petit"), bernard = LigneDe("Bernard");
  ASSERT_GE(petit, 0);
  ASSERT_GE(bernard, 0);
  const TRect depart = g.CellRect(1, bernard);
  const TRect arrivee = g.CellRect(1, petit);
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(g, depart.Left + 5, depart.Top + 4));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(g, arrivee.Left + 5, arrivee.Top + 4), ssLeft);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(g.EtatGrille(), egSelection);
  const TRect fiche = g.CellRect(3, petit);
  std::string texte;
  THintInfo info;
  info.HintControl = &g;
  info.CursorPos = {fiche.Left + 3, fiche.Top + 3};
  info.HintStr = &texte;
  (void)g.Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_EQ(texte, "ville Lyon");
  E.Pilote.Relacher(TEcranVirtuel::Ecran(g, arrivee.Left + 5, arrivee.Top + 4));
  E.Pilote.JusquAuRepos();
}

// The search edit inside the panel holds the focus: the selected rows keep the focus colour.
TEST_F(RepeinturePartielleTest, LaSelectionGardeLaCouleurDuFocusQuandLaRechercheLeTient) {
  TTremalinListe& g = L->Liste();
  g.SelectionnerLigne({0, LigneDe("Petit")});
  g.SetFocus();
  E.Pilote.JusquAuRepos();
  const TColor focus = g.CouleurSelection;
  L->AfficherRecherche();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->RechercheVisible());
  ASSERT_FALSE(g.Focused());
  g.Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(g.CouleurSelection, focus);
}

}  // namespace
