// What a list panel paints of a cell's elements, on the headless screen: a drawn-control cell with
// elements shows its control beside them; shape boxes are one pictogram high, square for a
// one-character text, moved off the cell's edge by the standard margin; a shape around a glyph
// declares its hints over the box drawn.

#include "list/ElementsCelluleTest.h"

namespace {

class ElementsPeintsTest : public ElementsCelluleTest {
 protected:
  ElementsPeintsTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "Fiche", {"Durand", "Bernard", "Martin", "Petit"}, 170);
    E.Pilote.JusquAuRepos();
  }
  // Durand's cell, described by ADecrire on top of its drawn control.
  void DecrireDurand(std::function<void(TypeInfosCell&)> ADecrire) {
    auto decrire = Fiche->Decrire;
    Fiche->Decrire = [this, decrire, ADecrire](uint32_t ANumero, TypeInfosCell& ACell) {
      decrire(ANumero, ACell);
      if (Table.Lire(ANumero).Nom == "Durand") ADecrire(ACell);
    };
    L->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
  }
  TRect CelluleDurand() { return L->Liste().CellRect(3, 2); }
  // The rectangle of the hint declared with that text during the last paint.
  TRect RectHint(const std::string& ATexte) {
    for (const TypeDrawHint& h : L->Liste().Peintre()->Hints())
      if (h.FTexte == ATexte) return h.FRect;
    ADD_FAILURE() << "no hint " << ATexte;
    return {};
  }
  static TShapeInfos Forme(TypeCharShape AForme, const char* ATexte, const char* AHint) {
    return TShapeInfos::CreateFull(AForme, ATexte, TCtrlColors::CreateMulti(0xFFFFFF, 0x3050C0, 0x203080, 0), AHint,
                                   pFin);
  }
};

TEST_F(ElementsPeintsTest, ADrawnControlCellWithElementsShowsItsControlBesideThem) {
  ASSERT_EQ(Table.Lire(L->Liste().NumeroArticle(2)).Nom, "Durand");
  DecrireDurand([](TypeInfosCell& C) {
    TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0x3050C0, efsNormal, rNormal);
    glyphe.HintSarpFont = "engrenage";
    C.AddElementsToCell({TElementInfo::CreateSarpFont(glyphe, taVerticalCenter)}, taLeftJustify);
  });
  ASSERT_EQ(L->Liste().MetaInfosCelluleAffichee({3, 2}).FInfosCell.FDrawCell, dwDrawCtrl);
  EXPECT_TRUE(Bouton->Visible());
  const TRect cellule = CelluleDurand();
  const TRect b = Bouton->Bornes();
  EXPECT_GE(b.Left, RectHint("engrenage").Right);  // right of the glyph
  EXPECT_LE(b.Right, cellule.Right);
  EXPECT_GE(b.Top, cellule.Top);
  EXPECT_LE(b.Bottom, cellule.Bottom);
  // A click on it reaches its owner as on a cell without elements.
  int clics = 0;
  L->OnDrawControlClick = [&](auto...) { ++clics; };
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(clics, 1);
}

TEST_F(ElementsPeintsTest, ShapeBoxesArePictogramHighAndKeepOffTheEdge) {
  DecrireDurand([](TypeInfosCell& C) {
    C.CreateStd("texte", taLeftJustify, "");
    C.AddElementsToCell({TElementInfo::CreateShapeText(Forme(csRect, "A", "une lettre"), taVerticalCenter)},
                        taRightJustify);
    C.AddElementsToCell({TElementInfo::CreateShapeText(Forme(csRoundRect, "AB12", "un code"), taVerticalCenter)},
                        taLeftJustify);
  });
  TTremalinListe& g = L->Liste();
  const TRect cellule = CelluleDurand();
  const int e = g.Peintre()->Metriques().Echelle(1);
  const int hauteur = g.TaillePicto() - 2 * e;
  const int decalage = g.Peintre()->Metriques().MargeStd() - e;
  const int gap = g.Peintre()->Metriques().PetiteMarge();
  struct TCas {
    const char* Hint;
    bool Carre;
    bool ADroite;
  };
  for (const TCas& c : {TCas{"une lettre", true, true}, TCas{"un code", false, false}}) {
    SCOPED_TRACE(c.Hint);
    const TRect r = RectHint(c.Hint);
    EXPECT_EQ(r.Height(), hauteur);
    if (c.Carre) {
      EXPECT_EQ(r.Width(), hauteur);
    } else {
      EXPECT_GT(r.Width(), hauteur);
    }
    if (c.ADroite) {
      EXPECT_EQ(r.Right, cellule.Right - gap - decalage);
    } else {
      EXPECT_EQ(r.Left, cellule.Left + gap + decalage);
    }
  }
}

TEST_F(ElementsPeintsTest, AShapeAroundAGlyphDeclaresItsHintsOverItsBox) {
  DecrireDurand([](TypeInfosCell& C) {
    C.CreateStd("texte", taLeftJustify, "");
    TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0xFFFFFF, efsNormal, rNormal);
    glyphe.HintSarpFont = "réglages";
    C.AddElementsToCell({TElementInfo::CreateShapeSarpFont(Forme(csRoundRect, "", "pastille"), glyphe, taVerticalCenter)},
                        taLeftJustify);
  });
  TTremalinListe& g = L->Liste();
  const int e = g.Peintre()->Metriques().Echelle(1);
  const int hauteur = g.TaillePicto() - 2 * e;
  const TRect forme = RectHint("pastille");
  EXPECT_EQ(forme, RectHint("réglages"));
  EXPECT_EQ(forme.Height(), hauteur);
  EXPECT_EQ(forme.Left, CelluleDurand().Left + g.Peintre()->Metriques().PetiteMarge() +
                            g.Peintre()->Metriques().MargeStd() - e);
}

}  // namespace
