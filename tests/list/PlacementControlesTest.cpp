// Where a list panel places the drawn control of a cell, read from the control after a real paint
// on the headless screen: padding by its margin flag, its default width, the whole width, the
// horizontal and vertical alignment, a cell narrower than the padding, the cell's share that caps a
// control at its default width; and that the control's own
// redraws wait while a paint runs, the painter still drawing it in its cell.

#include "list/ElementsCelluleTest.h"

namespace {

class PlacementControlesTest : public ElementsCelluleTest {
 protected:
  PlacementControlesTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "Fiche", {"Durand", "Bernard", "Martin", "Petit"}, 170);
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(Table.Lire(L->Liste().NumeroArticle(2)).Nom, "Durand");
  }
  // Durand's cell shows AControle with these alignments; the list is painted again.
  void Placer(TDrawControl* AControle, TAlignment AH, TVerticalAlignment AV) {
    Fiche->Decrire = [this, AControle, AH, AV](uint32_t ANumero, TypeInfosCell& ACell) {
      if (Table.Lire(ANumero).Nom == "Durand") ACell.CreateDrawControl(AControle, AH, AV);
      else ACell.CreateStd("-", taLeftJustify, "");
    };
    L->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
  }
  TRect CelluleDurand() { return L->Liste().CellRect(3, 2); }
  TColor Pixel(TPoint AClient) {
    const TPoint p = L->Liste().PositionDansForme();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + AClient.X, p.Y + AClient.Y);
  }
};

TEST_F(PlacementControlesTest, TheControlIsPlacedByItsFlagsAndAlignments) {
  TTremalinListe& g = L->Liste();
  g.SetDefaultMinColWidth(1);
  TCellCheckbox* k = g.Controles().CreerCheckbox("case", "Case", "", nullptr, dckInnerCells);
  ASSERT_NE(k, nullptr);
  const int demiMarge = g.MargeStd() / 2;
  ASSERT_GE(demiMarge, 2);
  const int hauteur = std::min(g.TailleControlePicto(rGrand), k->Hauteur());
  const int largeurDefaut = k->LargeurParDefaut();
  ASSERT_LT(largeurDefaut, 90);
  const int gap = g.Peintre()->Metriques().PetiteMarge();
  ASSERT_GE(gap, 1);
  constexpr int KDefaut = -1;  // a width equal to the control's default width
  struct TCas {
    const char* Nom;
    TAlignment H;
    TVerticalAlignment V;
    bool Marge, PleineLargeur, LargeurDefaut;
    int LargeurFixee;  // the owner's width, 0: none, KDefaut
    int LargeurColonne;  // 0: the column's own, KDefaut
  };
  const TCas cas[] = {
      {"left_top", taLeftJustify, taAlignTop, false, false, true, 0, 0},
      {"left_top_with_margin", taLeftJustify, taAlignTop, true, false, true, 0, 0},
      {"right_bottom_with_margin", taRightJustify, taAlignBottom, true, false, true, 0, 0},
      {"centre_centre", taCenter, taVerticalCenter, false, false, true, 0, 0},
      {"default_width_over_the_owners", taLeftJustify, taVerticalCenter, false, false, true, 90, 0},
      {"owners_width_without_default", taRightJustify, taVerticalCenter, false, false, false, 90, 0},
      {"full_width_is_centred", taLeftJustify, taVerticalCenter, false, true, true, 0, 0},
      {"full_width_within_the_margin", taRightJustify, taVerticalCenter, true, true, true, 0, 0},
      {"narrower_than_twice_the_margin", taRightJustify, taAlignBottom, true, false, true, 0, 2 * demiMarge - 1},
      {"default_width_capped_by_the_cells_share", taLeftJustify, taVerticalCenter, false, false, true, 0, KDefaut},
      {"default_width_capped_with_margin", taRightJustify, taVerticalCenter, true, false, true, 0, KDefaut},
      {"owners_width_not_capped", taLeftJustify, taVerticalCenter, false, false, false, KDefaut, KDefaut},
      {"full_width_not_capped", taLeftJustify, taVerticalCenter, false, true, true, 0, KDefaut},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    k->FixerAvecMarge(c.Marge);
    k->FixerPleineLargeur(c.PleineLargeur);
    k->FixerAvecLargeurParDefaut(c.LargeurDefaut);
    k->FixerLargeur(c.LargeurFixee == KDefaut ? largeurDefaut : c.LargeurFixee);
    const int colonne = c.LargeurColonne == KDefaut ? largeurDefaut : c.LargeurColonne > 0 ? c.LargeurColonne : 170;
    g.SetColWidths(3, colonne);
    Placer(k, c.H, c.V);
    const TRect cellule = CelluleDurand();
    ASSERT_EQ(cellule.Width(), colonne);
    const int m = c.Marge ? demiMarge : 0;
    const int disponible = cellule.Width() < 2 * m ? cellule.Width() : cellule.Width() - 2 * m;
    // The cell's only element may take the cell less a gap on each side.
    const int part = cellule.Width() - 2 * gap;
    const int defaut = part > 0 ? std::min(largeurDefaut, part) : largeurDefaut;
    const int largeur = c.PleineLargeur   ? disponible
                        : c.LargeurDefaut ? std::min(disponible, defaut)
                                          : std::min(disponible, c.LargeurFixee == KDefaut ? largeurDefaut : c.LargeurFixee);
    const TAlignment h = c.PleineLargeur ? taCenter : c.H;
    const int x = h == taRightJustify ? cellule.Right - largeur - m
                  : h == taCenter     ? cellule.Left + (cellule.Width() - largeur) / 2
                                      : cellule.Left + m;
    const int y = c.V == taAlignBottom      ? cellule.Bottom - hauteur - m
                  : c.V == taVerticalCenter ? cellule.Top + (cellule.Height() - hauteur) / 2
                                            : cellule.Top + m;
    EXPECT_TRUE(k->Visible());
    EXPECT_EQ(k->Bornes(), RectTaille(x, y, largeur, hauteur));
  }
}

TEST_F(PlacementControlesTest, TheControlWaitsDuringAPaintWhileThePainterDrawsIt) {
  Placer(Bouton, taCenter, taVerticalCenter);
  const TRect b = Bouton->Bornes();
  const TPoint centre = Centre(b);
  // The painter drew it: its face differs from the cell's background beside it.
  const TColor fond = Pixel({CelluleDurand().Left + 1, CelluleDurand().Top + 1});
  int differents = 0;
  for (int y = b.Top; y < b.Bottom; ++y)
    for (int x = b.Left; x < b.Right; ++x) differents += Pixel({x, y}) != fond;
  EXPECT_GT(differents, 0);
  // Asked to redraw itself while the paint runs (the owner drawing its cell), it leaves what the
  // owner drew.
  const TColor marque = 0x00C000;
  L->OnDrawCell = [&](TVrCustomSkinListe*, int ACol, int ARow, TRect&, TListOruDrawState) {
    if (ACol != 3 || ARow != 2) return;
    TCanvas& c = L->Liste().GetCanvasPeinture();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = marque;
    c.FillRect(Bouton->Bornes());
    Bouton->Dessiner();
  };
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Pixel(centre), marque);
}

// A column whose first fixed bottom row, or whose right-column cell on the first data row, shows a
// control, right and bottom aligned.
class TColonneZoneFixe : public TColonneDecrite {
 public:
  bool GetFixedInfosCell(uint32_t ANumero, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState&,
                         TypeInfosCell& ACell) override {
    const bool bas = AGenre == fckFixedBottomRow && AIndex == 0;
    const bool droite = AGenre == fckFixedRightCol && ANumero != 0 && ANumero == NumeroDroite;
    if (!Controle || !(bas || droite)) return false;
    ACell.CreateDrawControl(Controle, taRightJustify, taAlignBottom);
    return true;
  }
  TDrawControl* Controle = nullptr;
  uint32_t NumeroDroite = 0;
};

class PlacementZonesFixesTest : public PlacementControlesTest {
 protected:
  TColonneZoneFixe Droite;  // the right column's, which the list does not own
};

TEST_F(PlacementZonesFixesTest, AControlOfAFixedAreaIsPlacedByTheSameRulesAndDrawn) {
  TTremalinListe& g = L->Liste();
  Principale->SetBounds(100, 100, 900, 240);
  L->SetBounds(10, 10, 870, 180);
  auto colonne = std::make_unique<TColonneZoneFixe>();
  colonne->Create("Bas", "Bas", "Bas", 120, "", false, nullptr);
  colonne->Decrire = [](uint32_t, TypeInfosCell& ACell) { ACell.CreateStd("-", taLeftJustify, ""); };
  TColonneZoneFixe* bas = colonne.get();
  (void)L->AjouterInfoColonne(colonne.release());
  Droite.Create("Droite", "Droite", "Droite", 90, "", false, nullptr);
  Droite.Decrire = bas->Decrire;
  const int32_t ligne = L->FixedRows();
  Droite.NumeroDroite = g.NumeroArticle(ligne);
  bas->Controle = g.Controles().CreerCheckbox("total", "Tout", "", nullptr, dckFixedBottomCells);
  Droite.Controle = g.Controles().CreerCheckbox("ligne", "Ligne", "", nullptr, dckFixedRightCells);
  ASSERT_NE(bas->Controle, nullptr);
  ASSERT_NE(Droite.Controle, nullptr);
  bas->Controle->FixerAvecMarge(true);
  L->SetNombreFixedBottomRows(1);
  (void)L->ZonesFixes()->AjouterColonneDroite(&Droite, 0);
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  TZonesFixesListe& z = *L->ZonesFixes();
  struct TCas {
    const char* Nom;
    TypeDrawCtrlKind Zone;
    TDrawControl* Controle;
    TRect Cellule;  // in the area's image
  };
  const int32_t col = g.Colonnes().IndiceVisible(bas);
  ASSERT_GE(col, 0);
  const TCas cas[] = {
      {"bottom_row_with_margin", dckFixedBottomCells, bas->Controle, z.LigneBas(0).Cellules[static_cast<size_t>(col)].Rect},
      {"right_column", dckFixedRightCells, Droite.Controle, z.ColonneDroite(0).Cellules[static_cast<size_t>(ligne)].Rect},
  };
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDrawControl* k = c.Controle;
    // The cells are known in the panel, the controls in their area's image.
    const TPoint origine = z.OrigineZone(c.Zone);
    TRect cellule = c.Cellule;
    cellule.Offset(-origine.X, -origine.Y);
    const int m = k->AvecMarge() ? g.MargeStd() / 2 : 0;
    const int largeur = k->LargeurParDefaut();
    const int hauteur = std::min(g.TailleControlePicto(rGrand), k->Hauteur());
    EXPECT_TRUE(k->Visible());
    EXPECT_EQ(k->Bornes(),
              RectTaille(cellule.Right - largeur - m, cellule.Bottom - hauteur - m, largeur, hauteur));
    // Painted with its area's image, the area waiting to be painted again.
    TRect b = k->Bornes();
    b.Offset(origine.X + L->Left(), origine.Y + L->Top());
    const TColor fond = image.Couleur(b.Left - 1, b.Top);
    int differents = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x) differents += image.Couleur(x, y) != fond;
    EXPECT_GT(differents, 0);
  }
}

// The title's settings and options buttons show on the title painted (the settings button, placed
// before it was shown, stayed blank).
TEST_F(PlacementControlesTest, TheTitleButtonsAreDrawnWithTheTitle) {
  Fiche->DeclarerBtnTitreParametre("Réglages", nullptr);
  Fiche->DeclarerBtnTitrePopup(nullptr, "Options", nullptr);
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  for (const char* hint : {"Réglages", "Options"}) {
    SCOPED_TRACE(hint);
    TDrawControl* bouton = nullptr;
    for (TDrawControl* c : L->Liste().Controles().Controles())
      if (c->Hint() == hint) bouton = c;
    ASSERT_NE(bouton, nullptr);
    ASSERT_TRUE(bouton->Visible());
    const TRect b = bouton->Bornes();
    const TColor fond = Pixel({b.Left - 1, b.Top});
    int differents = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x) differents += Pixel({x, y}) != fond;
    EXPECT_GT(differents, 0);
  }
}

}  // namespace
