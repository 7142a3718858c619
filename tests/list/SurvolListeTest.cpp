// The hover feedback of the list's grid on the headless screen, over the clients screen: the veil
// of what a click would select (row, cell, none), grey without selection, none while a button is
// held, the title feedback of sorting, and the Ctrl frame.

#include <cstdlib>
#include <functional>
#include <tuple>

#include "forms/VrFlatBoutonImage.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ElementsCelluleTest.h"
#include "list/MoniteurTest.h"
#include "platform/ui/StdCtrls.h"

namespace {

class SurvolListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    L = PoserEcranClients(Principale, 390, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
    E.Pilote.JusquAuRepos();
  }
  // Moves over the cell (column, grid row), AShift held.
  void Survoler(int ACol, int ARow, TShiftState AShift = 0) {
    const TRect r = L->Liste().CellRect(ACol, ARow);
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 6, r.Top + 4), AShift);
  }
  // A pixel of the grid as the window shows it.
  TColor Pixel(int AX, int AY) {
    const TPoint p = L->Liste().PositionDansForme();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + AX, p.Y + AY);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_F(SurvolListeTest, ARowIsVeiledAcrossEveryColumnAndItsFixedCell) {
  Survoler(2, 2);
  const TRect v = L->Survol().DernierVoile();
  EXPECT_EQ(v.Left, 0);
  EXPECT_GE(v.Right, L->Liste().CellRect(2, 2).Right);
  EXPECT_EQ(L->Survol().SurvolCourant(), ksVoile);
  // The veil tints the painted cells, the fixed one too.
  for (int col : {0, 2}) {
    const TRect r = L->Liste().CellRect(col, 2);
    EXPECT_NE(Pixel(r.Left + 2, r.Top + 2), L->Liste().BitmapPeinture().Couleur(r.Left + 2, r.Top + 2)) << col;
  }
}

// A press starts the hover over, even when it changes nothing on the screen: the cell under the
// pointer is hovered again from the next move, veil included.
TEST_F(SurvolListeTest, APressForgetsTheHoveredCell) {
  L->SetOruOptions(Avec(L->GetOruOptions(), SansSelection));
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  Survoler(2, 2);
  ASSERT_EQ(L->Survol().CelluleSurvolee(), (TListCoord{2, 2}));
  const TRect r = L->Liste().CellRect(2, 2);
  const TPoint p = TEcranVirtuel::Ecran(L->Liste(), r.Left + 6, r.Top + 4);
  E.Pilote.Appuyer(p);
  EXPECT_EQ(L->Survol().CelluleSurvolee(), TListCoord::Aucune());
  E.Pilote.Relacher(p);
  E.Pilote.Deplacer({p.X + 1, p.Y});
  EXPECT_EQ(L->Survol().CelluleSurvolee(), (TListCoord{2, 2}));
  // With selection the click repaints; the next move in the same cell veils the row again.
  L->SetOruOptions(Sans(L->GetOruOptions(), SansSelection));
  E.Pilote.Cliquer(p);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(L->GetNombreSelectionnees(), 1);
  E.Pilote.Deplacer({p.X + 2, p.Y});
  EXPECT_FALSE(L->Survol().DernierVoile().IsEmpty());
}

TEST_F(SurvolListeTest, InCellSelectionOnlyTheCellIsVeiled) {
  L->SetOptions(Avec(L->GetOptions(), goCellSelect));
  E.Pilote.JusquAuRepos();  // the list repainted (a paint erases the hover)
  Survoler(2, 3);
  const TRect cellule = L->Liste().CellRect(2, 3);
  EXPECT_LE(L->Survol().DernierVoile().Left, cellule.Left);
  EXPECT_GT(L->Survol().DernierVoile().Left, 0);
  EXPECT_LE(L->Survol().DernierVoile().Width(), cellule.Width() + 2);
}

TEST_F(SurvolListeTest, WithoutSelectionTheVeilIsGreyAndWithNoSelectionKindThereIsNone) {
  L->SetOruOptions(Avec(L->GetOruOptions(), SansSelection));
  Survoler(2, 2);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());  // SansSelection rows cannot be selected
  L->SetOruOptions(Sans(L->GetOruOptions(), SansSelection));
  L->OnSelectKind = [](TVrCustomSkinListe*, int, int, TypeCellSelectKind& K) { K = ctkNoSelection; };
  Survoler(1, 3);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  EXPECT_EQ(L->Survol().SurvolCourant(), 0);
}

TEST_F(SurvolListeTest, TheOwnerShapesTheVeilAndCanRemoveIt) {
  std::vector<TypeSelectRectDrawing> demandes;
  L->OnSelectCustomRect = [&](TVrCustomSkinListe*, int, int ARow, TypeCellSelectKind, TypeSelectRectDrawing ADessin,
                              TRect& ARect) {
    demandes.push_back(ADessin);
    if (ARow == 3) ARect = TRect{};  // no veil on that row
    else ARect.Right = ARect.Left + 50;
  };
  Survoler(2, 2);
  EXPECT_EQ(L->Survol().DernierVoile().Width(), 50);
  EXPECT_EQ(demandes.front(), srdCellOverlay);
  Survoler(2, 3);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  EXPECT_EQ(L->Survol().SurvolCourant() & ksVoile, 0);
}

// The clients' names, one of them spanning its amount.
class TColonneFusion : public TColonneClient {
 public:
  TColonneFusion(TTableClients& ATable, std::string ANom)
      : TColonneClient(ATable, 1), FTable(ATable), FNom(std::move(ANom)) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AEtat, TypeInfosCell& ACell) override {
    const bool r = TColonneClient::GetInfosCell(ANumero, AEtat, ACell);
    if (FTable.Lire(ANumero).Nom == FNom) ACell.ColSpan = 2;
    return r;
  }

 private:
  TTableClients& FTable;
  std::string FNom;
};

TEST_F(SurvolListeTest, TheVeilAtTheRowsLeftCoversTheMergedCellOfTheFirstColumn) {
  // The clients' screen again, Durand's name spanning his amount.
  delete L;
  L = new TVrSkinListe(Principale);
  L->SetParent(Principale);
  L->SetBounds(10, 10, 390, 260);
  auto nom = std::make_unique<TColonneFusion>(Table, "Durand");
  nom->Create("Nom", "Nom", "Nom", 120, "", false, nullptr);
  (void)L->AjouterInfoColonne(nom.release());
  const char* noms[] = {"Montant", "Ville"};
  for (int i = 0; i < 2; ++i) {
    auto c = std::make_unique<TColonneClient>(Table, i + 2);
    c->Create(noms[i], noms[i], noms[i], 80, "", false, nullptr);
    (void)L->AjouterInfoColonne(c.release());
  }
  L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
  L->SetOptions(Avec(L->GetOptions(), goCellSelect));
  std::vector<TRect> gauches;
  L->OnSelectCustomRect = [&](TVrCustomSkinListe*, int, int, TypeCellSelectKind, TypeSelectRectDrawing ADessin,
                              TRect& ARect) {
    if (ADessin == srdLeftColOverlay) gauches.push_back(ARect);
  };
  E.Pilote.JusquAuRepos();
  int durand = -1;
  for (int r = L->FixedRows(); r < L->RowCount(); ++r)
    if (Table.Lire(L->Liste().NumeroArticle(r)).Nom == "Durand") durand = r;
  ASSERT_GE(durand, 0);
  // Without fixed columns the merged cell counts whole; a fixed one cuts it at its edge.
  const struct {
    const char* Nom;
    int Fixes, Derniere;
  } cas[] = {{"NoFixedColumn", 0, 1}, {"OneFixedColumn", 1, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    L->SetFixedCols(c.Fixes);
    E.Pilote.JusquAuRepos();
    Survoler(2, L->FixedRows());
    gauches.clear();
    Survoler(2, durand);
    ASSERT_EQ(gauches.size(), 1u);
    EXPECT_EQ(gauches[0].Left, 0);
    EXPECT_EQ(gauches[0].Right, L->Liste().CellRect(c.Derniere, durand).Right);
  }
}

TEST_F(SurvolListeTest, TheHoverTimerRunsWhileOverlaysShowAndStopsOnceTheyAreErased) {
  Survoler(2, 2);
  ASSERT_TRUE(L->Survol().TimerSurvolActif());
  E.Pilote.Avancer(3 * KIntervalleSurvol);  // the pointer stays: the veil too
  EXPECT_FALSE(L->Survol().DernierVoile().IsEmpty());
  EXPECT_TRUE(L->Survol().TimerSurvolActif());
  // Out of the grid (into the panel's margin below it).
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Principale, 5, 5));
  E.Pilote.Avancer(KIntervalleSurvol);
  EXPECT_FALSE(L->Survol().TimerSurvolActif());
  EXPECT_FALSE(L->Survol().SurvolActif());
}

TEST_F(SurvolListeTest, NoVeilWhileAButtonIsHeld) {
  Survoler(1, 2, ssLeft);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  Survoler(1, 3);
  EXPECT_FALSE(L->Survol().DernierVoile().IsEmpty());
}

TEST_F(SurvolListeTest, ASortableTitleShowsItsFeedback) {
  Survoler(1, 0);
  EXPECT_EQ(L->Survol().SurvolCourant(), ksTitre);
  const TRect v = L->Survol().DernierVoile();
  EXPECT_EQ(v.Top, 0);
  EXPECT_EQ(v.Bottom, L->Liste().HauteurTitres());
  // The owner refusing that column: no arrow nor veil.
  L->SurAutoriserTri = [](TVrCustomSkinListe*, int, int, const std::string&, bool& A) { A = false; };
  Survoler(2, 0);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
}

// Over a column's edge the sizing cursor shows and the title's feedback goes; it comes back off
// the edge, in the same title.
TEST_F(SurvolListeTest, OnAColumnsEdgeOnlyTheSizingCursorShows) {
  L->SetOptions(Avec(L->GetOptions(), goColSizing));
  E.Pilote.JusquAuRepos();
  Survoler(1, 0);
  ASSERT_EQ(L->Survol().SurvolCourant(), ksTitre);
  const TRect r = L->Liste().CellRect(1, 0);
  const int y = (r.Top + r.Bottom) / 2;
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Right, y));
  EXPECT_EQ(L->Liste().EtatSurvol(), egRedimColonne);
  EXPECT_EQ(L->Liste().Cursor, -14);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), r.Right - 12, y));
  EXPECT_EQ(L->Liste().EtatSurvol(), 0);
  EXPECT_FALSE(L->Survol().DernierVoile().IsEmpty());
}

// While the grid hosts an editor window of its own, the cells show no hover feedback.
TEST_F(SurvolListeTest, NoFeedbackWhileTheGridHostsAWindow) {
  auto* editeur = new TEdit(&L->Liste());
  editeur->SetParent(&L->Liste());
  editeur->SetBounds(0, 0, 40, 16);
  E.Pilote.JusquAuRepos();
  Survoler(2, 3);
  EXPECT_TRUE(L->Survol().DernierVoile().IsEmpty());
  EXPECT_EQ(L->Survol().SurvolCourant(), 0);
  delete editeur;
  E.Pilote.JusquAuRepos();
  Survoler(2, 2);
  EXPECT_FALSE(L->Survol().DernierVoile().IsEmpty());
}

// The Ctrl frame: white, accent, accent and white around the cell, and accent bands outlined in
// white that lead up to the column's title and left to the row's start.
TEST_F(SurvolListeTest, CtrlFramesTheCellAndReleasingItErasesTheFrame) {
  Survoler(2, 2, ssCtrl);
  EXPECT_EQ(L->Survol().SurvolCourant(), ksCadreCtrl);
  if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
    E.Pilote.EnregistrerPng(Principale->Fenetre().Id(), std::string(dossier) + "/cadre_ctrl_96.png");
  const TRect r = L->Liste().CellRect(2, 2);
  const TColor accent = L->Liste().CouleurAccent;
  const int y = r.Top + 5;
  EXPECT_EQ(Pixel(r.Left - 1, y), clWhite);
  EXPECT_EQ(Pixel(r.Left - 2, y), accent);
  EXPECT_EQ(Pixel(r.Left - 3, y), accent);
  EXPECT_EQ(Pixel(r.Left - 4, y), clWhite);
  EXPECT_NE(Pixel(r.Left + 1, y), accent);
  // The column's band above the cell, the row's band left of it.
  EXPECT_EQ(Pixel(r.Left - 1, 2), accent);
  EXPECT_EQ(Pixel(r.Left - 2, 2), clWhite);
  EXPECT_EQ(Pixel(2, r.Top - 1), accent);
  EXPECT_EQ(Pixel(2, r.Top - 2), clWhite);
  Survoler(2, 2);
  EXPECT_NE(L->Survol().SurvolCourant(), ksCadreCtrl);
  EXPECT_NE(Pixel(r.Left - 2, y), accent);
}

// At 192 pixels per inch the frame keeps its one-pixel lines around the larger cell.
TEST_F(SurvolListeTest, AtTwiceTheResolutionTheCtrlFrameKeepsItsOnePixelLines) {
  DeplacerSurMoniteur(E, *Principale, 192);
  Survoler(2, 2, ssCtrl);
  ASSERT_EQ(L->Survol().SurvolCourant(), ksCadreCtrl);
  if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
    E.Pilote.EnregistrerPng(Principale->Fenetre().Id(), std::string(dossier) + "/cadre_ctrl_192.png");
  const TRect r = L->Liste().CellRect(2, 2);
  const TColor accent = L->Liste().CouleurAccent;
  const int y = (r.Top + r.Bottom) / 2;
  EXPECT_EQ(Pixel(r.Left - 1, y), clWhite);
  EXPECT_EQ(Pixel(r.Left - 2, y), accent);
  EXPECT_EQ(Pixel(r.Left - 3, y), accent);
  EXPECT_EQ(Pixel(r.Left - 4, y), clWhite);
  EXPECT_EQ(Pixel(r.Left - 1, 2), accent);  // the column's band
}

TEST_F(SurvolListeTest, ReleasingCtrlErasesTheFrameWithoutAMove) {
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  Survoler(2, 2, ssCtrl);
  ASSERT_EQ(L->Survol().SurvolCourant(), ksCadreCtrl);
  const TRect r = L->Liste().CellRect(2, 2);
  ASSERT_EQ(Pixel(r.Left - 2, r.Top + 5), L->Liste().CouleurAccent);
  E.Pilote.Touche(VK_CONTROL);  // pressed (the frame is there already), then released
  EXPECT_EQ(L->Survol().SurvolCourant() & ksCadreCtrl, 0);
  EXPECT_NE(Pixel(r.Left - 2, r.Top + 5), L->Liste().CouleurAccent);
}

// A screen rebuilds its columns while the pointer rests on a title button of one of them: the hover
// forgets the freed button, on the next move as on the timer's next tick.
TEST_F(SurvolListeTest, AColumnRebuiltUnderThePointerTakesItsHoveredTitleButtonWithIt) {
  TAbstractInfoColonne* ville = L->Liste().Colonnes().InfoColonneParNom("Ville");
  ASSERT_NE(ville, nullptr);
  ville->DeclarerBtnTitreParametre("Réglages", nullptr);
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  TDrawButton* bouton = ville->BtnTitleParametre();
  ASSERT_NE(bouton, nullptr);
  ASSERT_TRUE(bouton->Visible());
  const TRect b = bouton->Bornes();
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_EQ(L->Survol().ControleSurvole(), bouton);
  // The screen's columns made again, the pointer still there.
  L->ViderInfoColonnes();
  MonterEcranClients(*L, Table);
  EXPECT_EQ(L->Survol().ControleSurvole(), nullptr);
  E.Pilote.Avancer(2 * KIntervalleSurvol);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), (b.Left + b.Right) / 2 + 1, (b.Top + b.Bottom) / 2));
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Principale, 5, 5));
  E.Pilote.Avancer(2 * KIntervalleSurvol);
  EXPECT_FALSE(L->Survol().SurvolActif());
}

}  // namespace

namespace {

TEST_F(SurvolListeTest, TheTypeAheadBubbleShowsNextToTheFoundRowUntilTheSearchEnds) {
  const TRect r = L->Liste().CellRect(1, 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3));
  for (char c : std::string("mar")) E.Pilote.ToucheEtTexte(static_cast<uint16_t>(c - 'a' + 'A'), std::string(1, c));
  ASSERT_NE(L->Liste().EtatRecherche(), 0);
  L->Survol().RedessinerSurvol();
  const TRect bulle = L->Survol().RectBulle();
  ASSERT_FALSE(bulle.IsEmpty());
  // Next to the name column (the sort column), level with Martin's row.
  const TRect nom = L->Liste().CellRect(0, L->Liste().DernierResultatRecherche().Index);
  EXPECT_NEAR(bulle.Left, nom.Right, 2);
  E.Pilote.Image(Principale->Fenetre().Id()).EnregistrerPng("liste_bulle_recherche.png");
  EXPECT_TRUE(bulle.Top < nom.Bottom && bulle.Bottom > nom.Top);
  E.Pilote.Avancer(3000);  // the search ends
  L->Survol().RedessinerSurvol();
  EXPECT_TRUE(L->Survol().RectBulle().IsEmpty());
}

// The bubble is green only when the typed text designates its row exactly; the nearest row found
// for a text that matches nothing gives a red bubble with a red bar.
struct CasBulle {
  const char* Nom;
  const char* Texte;
  bool Exact;
};

class BulleRechercheTest : public SurvolListeTest, public ::testing::WithParamInterface<CasBulle> {};

TEST_P(BulleRechercheTest, TheBubblesColourTellsAnExactMatch) {
  const TRect r = L->Liste().CellRect(1, 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3));
  for (char c : std::string(GetParam().Texte)) E.Pilote.ToucheEtTexte(static_cast<uint16_t>(c - 'a' + 'A'), std::string(1, c));
  ASSERT_NE(L->Liste().EtatRecherche(), 0);
  ASSERT_GE(L->Liste().DernierResultatRecherche().Index, 0);
  L->Survol().RedessinerSurvol();
  const TRect bulle = L->Survol().RectBulle();
  ASSERT_FALSE(bulle.IsEmpty());
  const bool sombre = ThemeSombreActif();
  int verts = 0, rouges = 0;
  for (int y = bulle.Top; y < bulle.Bottom; ++y)
    for (int x = bulle.Left; x < bulle.Right; ++x) {
      const TColor c = Pixel(x, y);
      verts += c == CouleurVerte(sombre);
      rouges += c == CouleurRouge(sombre);
    }
  if (GetParam().Exact) {
    EXPECT_GT(verts, 0);
    EXPECT_EQ(rouges, 0);
  } else {
    EXPECT_GT(rouges, 0);
    EXPECT_EQ(verts, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, BulleRechercheTest,
                         ::testing::Values(CasBulle{"AnExactNameIsGreen", "mar", true},
                                           CasBulle{"TheNearestNameIsRed", "cz", false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace

namespace {

// Bernard's "Fiche" cell holds an HTML input, Durand's a drawn control; Martin is a group row
// with a button; the list has the focus.
class SurvolElementsTest : public ElementsCelluleTest {
 protected:
  SurvolElementsTest() : ElementsCelluleTest(true) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "Code <input type=\"text\" value=\"12\" size=\"4\"/>",
           {"Durand", "Bernard", "Martin", "Petit"}, 150);
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
  }
  void Survoler(TPoint AClient, TShiftState AShift = 0) {
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), AClient.X, AClient.Y), AShift);
  }
  TPoint PointBoutonCumul() { return ElementsCelluleTest::PointBoutonCumul(3, 2); }
  TPoint PointTriangle() {
    xi::TypeInfoCumul cumul;
    EXPECT_TRUE(L->Liste().InfosCumulLigne(3, cumul));
    const TRect r = L->Liste().CellRect(0, 3);
    return {L->Liste().Peintre()->IndentationCumul(cumul, true) + 2, (r.Top + r.Bottom) / 2};
  }
  TPoint PointSaisie() {
    for (THtmlContent* n : Doc.FlatChildNodes())
      if (!n->EstBlock() && static_cast<THtmlInLine*>(n)->FInLineType == hiInput) return Centre(n->ZoneRect());
    ADD_FAILURE() << "no input element";
    return {};
  }
  TColor Pixel(TPoint AClient) {
    const TPoint p = L->Liste().PositionDansForme();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + AClient.X, p.Y + AClient.Y);
  }
  TColor PixelPeint(TPoint AClient) { return L->Liste().BitmapPeinture().Couleur(AClient.X, AClient.Y); }
};

TEST_F(SurvolElementsTest, ADrawnControlOfACellIsDrawnHotAndGivesItsCursor) {
  const TPoint p = PointBouton();
  Survoler(p);
  EXPECT_EQ(L->Survol().ControleSurvole(), Bouton);
  EXPECT_TRUE(Bouton->Etat() & EtatSurvol);
  EXPECT_EQ(L->Liste().Cursor, Bouton->CurseurAuPoint(p.X, p.Y, static_cast<TCurseur>(L->Liste().NormalCursor)));
  EXPECT_TRUE(L->Survol().SurvolActif());
  // Leaving it for a plain cell: the hover goes to the row.
  Survoler(Centre(L->Liste().CellRect(1, 4)));
  EXPECT_EQ(L->Survol().ControleSurvole(), nullptr);
  EXPECT_EQ(L->Liste().Cursor, L->Liste().NormalCursor);
  EXPECT_EQ(L->Survol().SurvolCourant() & ksVoile, ksVoile);
}

TEST_F(SurvolElementsTest, AnHtmlInputIsFramedWithTheClickCursor) {
  const TPoint p = PointSaisie();
  Survoler(p);
  ASSERT_NE(L->Survol().SaisieHtmlSurvolee(), nullptr);
  EXPECT_EQ(L->Liste().Cursor, KCurseurClic);
  const TRect zone = L->Survol().SaisieHtmlSurvolee()->ZoneRect();
  EXPECT_EQ(L->Survol().DernierVoile(), zone);
  EXPECT_EQ(Pixel(zone.TopLeft()), L->Liste().CouleurSelection);  // the frame
  Survoler(Centre(L->Liste().CellRect(1, 4)));
  EXPECT_EQ(L->Survol().SaisieHtmlSurvolee(), nullptr);
  EXPECT_EQ(L->Liste().Cursor, L->Liste().NormalCursor);
}

TEST_F(SurvolElementsTest, AGroupsButtonAndTriangleAreDrawnHotUntilThePointerLeavesThem) {
  const TPoint b = PointBoutonCumul();
  Survoler(b);
  EXPECT_EQ(L->Survol().SurvolCourant() & ksCumul, ksCumul);
  EXPECT_EQ(L->Liste().Cursor, KCurseurClic);
  const TRect zone = L->Survol().RectSurvolCumul();
  EXPECT_TRUE(zone.Contains(b)) << zone.Left << "," << zone.Right;
  const TPoint t = PointTriangle();
  Survoler(t);
  EXPECT_NE(L->Survol().RectSurvolCumul(), zone);
  EXPECT_TRUE(L->Survol().RectSurvolCumul().Contains(t));
  // Off the zones: the hot look is erased and the cursor comes back.
  Survoler(Centre(L->Liste().CellRect(2, 3)));
  EXPECT_TRUE(L->Survol().RectSurvolCumul().IsEmpty());
  EXPECT_EQ(L->Survol().SurvolCourant() & ksCumul, 0);
  EXPECT_EQ(L->Liste().Cursor, L->Liste().NormalCursor);
}

TEST_F(SurvolElementsTest, AColumnDrawsItsOwnOverlayOverTheErasedCanvas) {
  Fiche->AvecOverlay = true;
  const TRect r = L->Liste().CellRect(3, 4);
  Survoler({r.Left + 4, r.Top + 4});
  EXPECT_EQ(L->Survol().SurvolCourant() & ksColonne, ksColonne);
  EXPECT_EQ(Fiche->Overlays, 2);  // offered, then drawn again after the erase
  // The column's red mark, under the row's veil.
  const TColor marque = Pixel({r.Right - 4, r.Top + 4});
  EXPECT_GT(marque & 0xFF, 0x80u);
  EXPECT_LT((marque >> 16) & 0xFF, 0x60u);
  Fiche->AvecOverlay = false;
  Survoler(Centre(L->Liste().CellRect(1, 4)));
  EXPECT_EQ(L->Survol().SurvolCourant() & ksColonne, 0);
}

TEST_F(SurvolElementsTest, ATrackedControlIsHotOnlyUnderThePointer) {
  L->Liste().Controles().SuivreSurvol(Bouton, true);
  Survoler(Centre(L->Liste().CellRect(1, 2)));
  EXPECT_EQ(L->Survol().SurvolCourant() & ksControles, ksControles);
  EXPECT_FALSE(Bouton->Etat() & EtatSurvol);
  L->Survol().MettreAJourControlesSurvoles(PointBouton());
  EXPECT_TRUE(Bouton->Etat() & EtatSurvol);
}

TEST_F(SurvolElementsTest, TheRowsOfSelectedCellsAreMarkedAtTheirLeft) {
  L->SetOptions(Avec(L->GetOptions(), goCellSelect));
  E.Pilote.JusquAuRepos();
  const TPoint avant = {3, L->Liste().CellRect(0, 4).Top + 3};
  const TColor fond = PixelPeint(avant);
  L->Liste().SelectionnerCellule({2, 4});
  E.Pilote.JusquAuRepos();
  EXPECT_NE(PixelPeint(avant), fond);
  const TRect v = L->Liste().CellRect(0, 4);
  EXPECT_EQ(PixelPeint({v.Right - 1, v.Top + 3}), L->Liste().CouleurSelection);
  EXPECT_EQ(PixelPeint({v.Right, v.Top + 3}), L->Liste().CouleurSelection);
  // Without selection nothing is marked.
  L->SetOruOptions(Avec(L->GetOruOptions(), SansSelection));
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_NE(PixelPeint({v.Right - 1, v.Top + 3}), L->Liste().CouleurSelection);
}

TEST_F(SurvolElementsTest, TheTypeAheadBubbleFollowsEachKey) {
  for (char c : std::string("pe")) E.Pilote.ToucheEtTexte(static_cast<uint16_t>(c - 'a' + 'A'), std::string(1, c));
  E.Pilote.JusquAuRepos();
  ASSERT_NE(L->Liste().EtatRecherche(), 0);
  const TRect bulle = L->Survol().RectBulle();
  ASSERT_FALSE(bulle.IsEmpty());
  // Drawn on the window over the painted bitmap, without anyone asking for it.
  const TPoint dedans = Centre(bulle);
  EXPECT_NE(Pixel(dedans), PixelPeint(dedans));
  E.Pilote.Avancer(3000);  // the search ends: the next paint has no bubble
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(L->Survol().RectBulle().IsEmpty());
  EXPECT_EQ(Pixel(dedans), PixelPeint(dedans));
}

}  // namespace

namespace {

// The hover states on the window, in both themes.
struct TEtatSurvol {
  std::string Nom;
  std::function<void(SurvolElementsTest&)> Preparer;
};

class ImagesSurvolTest : public SurvolElementsTest,
                         public ::testing::WithParamInterface<std::tuple<TEtatSurvol, bool>> {
 public:
  void TestBody() override {}
  using SurvolElementsTest::E;
  using SurvolElementsTest::L;
  using SurvolElementsTest::PointBoutonCumul;
  using SurvolElementsTest::PointSaisie;
  using SurvolElementsTest::Survoler;
};

TEST_P(ImagesSurvolTest, MatchesItsReference) {
  const auto& [etat, sombre] = GetParam();
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  L->Liste().SetFocus();
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  etat.Preparer(*this);
  TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  Skin()->SetThemeSombre(false);
  ComparerAvecReference(image, "liste_survol_" + etat.Nom + (sombre ? "_sombre" : "_clair"));
}

INSTANTIATE_TEST_SUITE_P(
    Etats, ImagesSurvolTest,
    ::testing::Combine(
        ::testing::Values(
            TEtatSurvol{"bouton_cumul", [](SurvolElementsTest& T) {
                          auto& t = static_cast<ImagesSurvolTest&>(T);
                          // A last move once the window has settled, as a pointer resting there.
                          t.Survoler(t.PointBoutonCumul());
                          t.E.Pilote.JusquAuRepos();
                          t.Survoler({t.PointBoutonCumul().X + 1, t.PointBoutonCumul().Y});
                        }},
            TEtatSurvol{"saisie_html", [](SurvolElementsTest& T) {
                          auto& t = static_cast<ImagesSurvolTest&>(T);
                          t.Survoler(t.PointSaisie());
                          t.E.Pilote.JusquAuRepos();
                          t.Survoler({t.PointSaisie().X + 1, t.PointSaisie().Y});
                        }},
            TEtatSurvol{"marques_selection", [](SurvolElementsTest& T) {
                          auto& t = static_cast<ImagesSurvolTest&>(T);
                          t.L->SetOptions(Avec(t.L->GetOptions(), goCellSelect));
                          t.L->Liste().SelectionnerCellule({2, 4});
                          t.L->Liste().Invalidate();
                          t.E.Pilote.JusquAuRepos();
                        }},
            TEtatSurvol{"bulle_recherche", [](SurvolElementsTest& T) {
                          auto& t = static_cast<ImagesSurvolTest&>(T);
                          for (char c : std::string("pe"))
                            t.E.Pilote.ToucheEtTexte(static_cast<uint16_t>(c - 'a' + 'A'), std::string(1, c));
                          t.E.Pilote.JusquAuRepos();
                        }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TEtatSurvol, bool>>& AInfo) {
      return std::get<0>(AInfo.param).Nom + (std::get<1>(AInfo.param) ? "_sombre" : "_clair");
    });

}  // namespace
