// The fixed bottom rows and fixed right columns of the list panel: their cells follow the grid's
// counts, their sizes follow the default row height, the zoom and the resolution, the panel makes
// room for them, the hit tests and the hover find their cells, and the copied text carries them,
// quoted like every field and read back equal by Python's csv module.

#include "list/ZonesFixesListe.h"

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/EcranClientsTest.h"
#include "list/ExportListe.h"
#include "list/HintsHtmlListe.h"
#include "platform/ui/Application.h"
#include "list/ScriptPythonTest.h"
#include "core/OptionsLibrairies.h"
#include "core/Texte.h"
#include "VerificationsTest.h"

namespace {

// A column that also describes its fixed cells: the total of the amounts in the bottom rows, a
// note per client in a right column, footers under it.
class TColonneNote : public TInfoColonne {
 public:
  explicit TColonneNote(TTableClients& ATable) : FTable(ATable) {}
  bool GetFixedInfosCell(uint32_t ANumero, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState&,
                         TypeInfosCell& ACell) override {
    switch (AGenre) {
      case fckFixedRightCol: ACell.CreateStd(ANumero ? "note \"" + FTable.Lire(ANumero).Nom + "\"\t!" : "", taLeftJustify, ""); return true;
      case fckFooter: ACell.CreateStd("pied " + std::to_string(AIndex) + " ; fin", taLeftJustify, ""); return true;
      default: return false;
    }
  }

 private:
  TTableClients& FTable;
};

constexpr int64_t KTotal = 1200 + 300 + 4500 + 80 + 2600;

class TColonneTotal : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  bool GetFixedInfosCell(uint32_t, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState&,
                         TypeInfosCell& ACell) override {
    if (AGenre != fckFixedBottomRow) return false;
    const int64_t total = KTotal;
    ACell.CreateStd(AIndex == 0 ? "Total " + std::to_string(total) : "Moyenne \"" + std::to_string(total / 5) + "\"",
                    taRightJustify, "");
    return true;
  }
  bool GetFixedBottomTitleInfosCell(int32_t AIndex, TListOruDrawState&, TypeInfosCell& ACell) override {
    ACell.CreateStd(AIndex == 0 ? "Totaux" : "Moyennes", taLeftJustify, "");
    return true;
  }
};

class ZonesFixesListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 520, 340);
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 480, 300);
    for (const TypeClient& c : {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                                Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lille"),
                                Client("Leroy", 2600, "Brest")})
      (void)Table.Ajouter(c);
    Table.Reinitialiser();
    const char* noms[] = {"Nom", "Montant", "Ville"};
    for (int i = 0; i < 3; ++i) {
      auto c = i == 1 ? std::make_unique<TColonneTotal>(Table, 2) : std::make_unique<TColonneClient>(Table, i + 1);
      c->Create(noms[i], noms[i], noms[i], i == 0 ? 120 : 90, "", false, nullptr);
      (void)L->AjouterInfoColonne(c.release());
    }
    L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
    Note.Create("Note", "Note", "Note client", 110, "", false, nullptr);
    E.Pilote.JusquAuRepos();
  }
  TZonesFixesListe& Z() { return *L->ZonesFixes(); }
  // Two bottom rows under a title over the first column, and a right column with two footers.
  void MonterZones() {
    L->SetNombreFixedBottomRows(2);
    L->SetColonnesTitreBas(1);
    (void)Z().AjouterColonneDroite(&Note, 2);
    E.Pilote.JusquAuRepos();
  }

  TTableClients Table;
  TColonneNote Note{Table};
  TVrSkinListe* L = nullptr;
};

TEST_F(ZonesFixesListeTest, BottomRowsKeepOneCellPerColumn) {
  const int colonnes = L->ColCount();
  L->SetNombreFixedBottomRows(2);
  ASSERT_EQ(Z().NombreLignesBas(), 2);
  EXPECT_EQ(Z().LigneBas(0).Cellules.size(), static_cast<size_t>(colonnes));
  L->SetColCount(colonnes + 2);
  EXPECT_EQ(Z().LigneBas(1).Cellules.size(), static_cast<size_t>(colonnes + 2));
  L->SetNombreFixedBottomRows(0);
  EXPECT_EQ(Z().NombreLignesBas(), 0);
  EXPECT_EQ(L->HauteurLignesFixesBas(), 0);
}

TEST_F(ZonesFixesListeTest, RightColumnsKeepOneCellPerRowAndTheirFooters) {
  (void)Z().AjouterColonneDroite(&Note, 2);
  EXPECT_EQ(Z().ColonneDroite(0).Cellules.size(), static_cast<size_t>(L->RowCount() + 2));
  (void)Table.Ajouter(Client("Moreau", 10, "Metz"));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Z().ColonneDroite(0).Cellules.size(), static_cast<size_t>(L->RowCount() + 2));
  EXPECT_TRUE(L->EstColonneFixeDroite(Note.Numero));
  EXPECT_EQ(L->LargeurColonnesFixesDroite(), L->Liste().DefaultColWidth());
  Z().ColonneDroite(0).SetLargeur(70);
  EXPECT_EQ(L->LargeurColonnesFixesDroite(), 70);
}

// A town column whose bottom row the column draws itself, with a text longer than every town.
class TColonneVilleBas : public TColonneClient {
 public:
  TColonneVilleBas(TTableClients& ATable, TVrSkinListe*& AListe) : TColonneClient(ATable, 3), FListe(AListe) {}
  void DessinerFixedBottomRow(int32_t, int32_t, const TRect& ACellRect, TListOruDrawState AState) override {
    TypeInfosCell infos;
    infos.CreateStd(TexteBas, taLeftJustify, "");
    infos.FCellRect = ACellRect;
    FListe->Liste().Peintre()->DessinerInfosCell(infos, AState, false);
  }
  std::string TexteBas;

 private:
  TVrSkinListe*& FListe;
};

struct TCasLargeurBas {
  const char* Nom;
  int Repetitions;  // copies of the bottom text
};

class LargeurLigneBasTest : public ZonesFixesListeTest, public ::testing::WithParamInterface<TCasLargeurBas> {};

// A double click on a title's border fits the column to its cells, its bottom cells included, and
// never beyond what the panel leaves to the cells.
TEST_P(LargeurLigneBasTest, ADoubleClickOnTheBorderFitsTheBottomCellsWithinThePanel) {
  auto c = std::make_unique<TColonneVilleBas>(Table, L);
  c->Create("Lieu", "Lieu", "Lieu", 60, "", false, nullptr);
  TColonneVilleBas* lieu = c.get();
  for (int i = 0; i < GetParam().Repetitions; ++i) lieu->TexteBas += "bas de colonne plus long ";
  (void)L->AjouterInfoColonne(c.release());
  // The last title holds the settings button: the measured column is not the last one.
  auto fin = std::make_unique<TColonneClient>(Table, 1);
  fin->Create("Fin", "Fin", "Fin", 40, "", false, nullptr);
  (void)L->AjouterInfoColonne(fin.release());
  L->SetNombreFixedBottomRows(1);
  TTremalinListe& g = L->Liste();
  g.SetOptions(Avec(g.Options(), goColSizing));
  E.Pilote.JusquAuRepos();
  const int32_t col = g.Colonnes().IndiceVisible(lieu);
  g.CalculerInfosDessin();
  const TRect r = g.CellRect(col, 0);
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(g, r.Right, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  TCanvas& canvas = g.CanvasPeinture();
  g.PreparerPoliceCellule(canvas, false);
  const int32_t marges = 2 * g.Peintre()->Metriques().MargeStd();
  const int32_t texte = canvas.TextExtent(Trim(lieu->TexteBas)).cx + marges;
  const int32_t plafond = L->Width() - L->Tailles().LargeurHorsCellules() - g.DefaultRowHeight();
  if (texte < plafond) {
    EXPECT_GE(g.GetColWidths(col), texte);
    EXPECT_LE(g.GetColWidths(col), texte + marges);
  } else {
    EXPECT_EQ(g.GetColWidths(col), plafond);
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, LargeurLigneBasTest,
                         ::testing::Values(TCasLargeurBas{"WiderThanTheTowns", 1}, TCasLargeurBas{"WiderThanThePanel", 12}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A bonus column edited in place: its procedure changes the bonus of the bottom row's total behind
// the table's back, as an owner's entry may.
class TColonnePrimeEditee : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  void AppliquerProcedureEdition(int32_t, int32_t, TypeToucheDeValidation& AToucheFinale, bool& AContinuer) override {
    Prime += 10;
    AToucheFinale = tvAucune;
    AContinuer = false;
  }
  bool GetFixedInfosCell(uint32_t, TypeFixedCellKind AGenre, int32_t, TListOruDrawState&, TypeInfosCell& ACell) override {
    if (AGenre != fckFixedBottomRow) return false;
    Lues.push_back(Prime);
    ACell.CreateStd("Prime " + std::to_string(Prime), taRightJustify, "");
    return true;
  }
  int Prime = 0;
  std::vector<int> Lues;  // the bonus each drawing of the bottom cell read
};

TEST_F(ZonesFixesListeTest, AnEditInPlaceDrawsTheFixedRowsAgain) {
  auto c = std::make_unique<TColonnePrimeEditee>(Table, 2);
  c->Create("Prime", "Prime", "Prime", 80, "", false, nullptr);
  TColonnePrimeEditee* prime = c.get();
  (void)L->AjouterInfoColonne(c.release());
  L->SetOruOptions(Avec(L->GetOruOptions(), AvecModification));
  MonterZones();
  ASSERT_FALSE(prime->Lues.empty());
  ASSERT_EQ(prime->Lues.back(), 0);
  const int32_t col = L->Liste().Colonnes().IndiceVisible(prime);
  const TRect r = L->Liste().CellRect(col, L->FixedRows() + 1);
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(prime->Prime, 10);
  EXPECT_EQ(prime->Lues.back(), 10);
}

// Column groups reach the right columns' titles: a group's title spans the right columns it holds,
// and a column in no group spans the title rows.
TEST_F(ZonesFixesListeTest, TheRightColumnsTitlesFollowTheColumnGroups) {
  TColonneNote rappel{Table}, autre{Table};
  rappel.Create("Rappel", "Rappel", "Rappel", 60, "", false, nullptr);
  autre.Create("Autre", "Autre", "Autre", 50, "", false, nullptr);
  L->SetFixedRows(2);
  (void)L->Liste().AjouterColonneAuGroupe("Note", 4, 0, "Suivi");
  (void)L->Liste().AjouterColonneAuGroupe("Rappel", 4, 0, "Suivi");
  (void)Z().AjouterColonneDroite(&Note);
  (void)Z().AjouterColonneDroite(&rappel);
  (void)Z().AjouterColonneDroite(&autre);
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  TGroupeColonne suivi;
  ASSERT_TRUE(L->Liste().Colonnes().ChercherGroupe(4, suivi, 0));
  EXPECT_TRUE(suivi.PeintureOk);
  const TRect note = Z().ColonneDroite(0).Cellules[0].RectTitre;
  EXPECT_EQ(suivi.Rect.Width(), note.Width());
  EXPECT_EQ(note.Width(), Z().ColonneDroite(0).GetLargeur() + Z().ColonneDroite(1).GetLargeur() -
                              L->Liste().DrawInfo().EffectiveVertLineWidth);
  // Under the group each column keeps its own title row; the last one spans both title rows.
  EXPECT_EQ(Z().ColonneDroite(1).Cellules[1].RectTitre.Height(), L->Liste().GetRowHeights(1));
  const TRect seul = Z().ColonneDroite(2).Cellules[0].RectTitre;
  EXPECT_EQ(seul.Bottom, Z().ColonneDroite(2).Cellules[1].RectTitre.Bottom);
  Z().ViderColonnesDroite();
}

// The export menu is made again when the bottom rows change: it then follows the library's options.
TEST_F(ZonesFixesListeTest, NewBottomRowsMakeTheExportMenuAgain) {
  L->SetAvecBouton(bExport, true);
  E.Pilote.JusquAuRepos();
  TVrSkinListeBoutonImage& bouton = L->AscenseurV().BoutonInterne(bExport);
  ASSERT_EQ(bouton.Hint, "Copier dans le presse-papiers (texte séparé par des tabulations)");
  testsolvard::TGardeReglage garde([] { OptionsLibrairiesGlobales().EspionStructureTremalin = false; });
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  L->SetNombreFixedBottomRows(1);
  EXPECT_EQ(bouton.Hint, KHintExportEspion);
  ASSERT_NE(L->AscenseurV().ItemModeStatistiques(), nullptr);
  EXPECT_EQ(L->AscenseurV().MenuExport()->Items()->Count(), 3);
}

// Paints that come before the cells follow the counts: the owner repaints as soon as the row count
// changes, or a screen gives a right column footers after adding it. Every row and footer painted
// gets its cell, which the hit tests then find.
struct CasPeintureAvance {
  const char* Nom;
  void (*Changer)(TVrSkinListe& AListe, TTableClients& ATable, TypeFixedRightCol& AColonne);
  int32_t Pieds;
};

class PeintureAvanceTest : public ZonesFixesListeTest, public ::testing::WithParamInterface<CasPeintureAvance> {};

TEST_P(PeintureAvanceTest, EveryPaintedRightCellHasItsRectangle) {
  L->SetNombreFixedBottomRows(2);
  TypeFixedRightCol& colonne = Z().AjouterColonneDroite(&Note, 0);
  E.Pilote.JusquAuRepos();
  GetParam().Changer(*L, Table, colonne);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(colonne.Cellules.size(), static_cast<size_t>(L->RowCount() + GetParam().Pieds));
  for (int32_t k = 0; k < GetParam().Pieds; ++k) {
    const TRect r = colonne.Cellules[static_cast<size_t>(L->RowCount() + k)].Rect;
    ASSERT_FALSE(r.IsEmpty()) << "footer " << k;
    TListCoord c;
    EXPECT_EQ(Z().ColonneDroiteAuPoint({r.Left + 2, r.Top + 2}, c), &Note);
    EXPECT_EQ(c.Y, L->RowCount() + k);
  }
  const TRect derniere = colonne.Cellules[static_cast<size_t>(L->RowCount() - 1)].Rect;
  EXPECT_FALSE(derniere.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PeintureAvanceTest,
    ::testing::Values(
        CasPeintureAvance{"TheOwnerRepaintsOnANewRowCount",
                          [](TVrSkinListe& AListe, TTableClients& ATable, TypeFixedRightCol&) {
                            AListe.OnRowCountChanged = [](TVrCustomSkinListe* S) { S->Repaint(); };
                            for (const char* nom : {"Moreau", "Simon", "Laurent"}) (void)ATable.Ajouter(Client(nom, 10, "Metz"));
                          },
                          0},
        CasPeintureAvance{"AScreenGivesTheColumnFootersAfterAddingIt",
                          [](TVrSkinListe& AListe, TTableClients&, TypeFixedRightCol& AColonne) {
                            AColonne.NombreCellulesBas = 2;
                            AListe.CalculerDisposition();
                            AListe.Repaint();
                          },
                          2}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(ZonesFixesListeTest, BottomRowHeightFollowsTheDefaultUntilSetThenTheResolution) {
  L->SetNombreFixedBottomRows(1);
  TypeFixedBottomRow& r = Z().LigneBas(0);
  EXPECT_EQ(r.GetHauteur(), L->Liste().DefaultRowHeight());
  r.SetHauteur(30);
  EXPECT_FALSE(r.HauteurParDefaut);
  EXPECT_EQ(r.GetHauteur(), 30);
  L->ScaleBy(3, 2);
  EXPECT_EQ(r.Hauteur, 45);
}

TEST_F(ZonesFixesListeTest, ThePanelMakesRoomUnderTheRowsAndRightOfTheColumns) {
  MonterZones();
  const TRect grille = L->Liste().BoundsRect();
  const int HB = L->HauteurLignesFixesBas();
  // The grid shrinks to its rows: the bottom rows sit right under the last row, the bar under them.
  EXPECT_EQ(L->AscenseurH().Top(), grille.Bottom + HB);
  EXPECT_EQ(Z().LigneBas(0).Cellules[1].Rect.Top, grille.Bottom);
  // The right column starts right of the grid, the vertical bar right of it.
  EXPECT_EQ(L->AscenseurV().Left(), grille.Right + L->LargeurColonnesFixesDroite());
  EXPECT_EQ(Z().ColonneDroite(0).Cellules[static_cast<size_t>(L->FixedRows())].Rect.Left, grille.Right + 1);
}

TEST_F(ZonesFixesListeTest, HitTestsAnswerTheColumnAndTheCell) {
  L->SetNombreFixedBottomRows(1);
  L->SetColonnesTitreBas(1);
  E.Pilote.JusquAuRepos();
  // The title over the first column is kept by the first cell after it.
  const TypeFixedCell& titre = Z().LigneBas(0).Cellules[1];
  ASSERT_FALSE(titre.RectTitre.IsEmpty());
  TListCoord c;
  EXPECT_EQ(Z().LigneBasAuPoint({titre.RectTitre.Left + 2, titre.RectTitre.Top + 2}, c), L->Liste().InfoColonneVisible(0));
  EXPECT_EQ(c, (TListCoord{0, 0}));
  const TRect r2 = Z().LigneBas(0).Cellules[2].Rect;
  ASSERT_FALSE(r2.IsEmpty());
  EXPECT_EQ(Z().LigneBasAuPoint({r2.Left + 2, r2.Top + 2}, c), L->Liste().InfoColonneVisible(2));
  EXPECT_EQ(c, (TListCoord{1, 0}));
  EXPECT_EQ(Z().LigneBasAuPoint({1, 1}, c), nullptr);
  EXPECT_EQ(c, TListCoord::Aucune());
}

TEST_F(ZonesFixesListeTest, HoveringAFixedCellVeilsIt) {
  MonterZones();
  const TRect r = Z().LigneBas(0).Cellules[2].Rect;
  const TPoint p{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  const TImage avant = E.Pilote.Image(Principale->Fenetre().Id());
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, p.X, p.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Z().ZoneSurvolee(), fckFixedBottomRow);
  EXPECT_EQ(Z().CelluleSurvolee(), (TListCoord{1, 0}));
  const TImage apres = E.Pilote.Image(Principale->Fenetre().Id());
  const TPoint e = L->ClientToScreen(p);
  const TPoint f = Principale->ScreenToClient(e);
  EXPECT_NE(avant.Couleur(f.X, f.Y), apres.Couleur(f.X, f.Y));
  // Leaving it for the grid forgets it.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, 2, 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Z().CelluleSurvolee(), TListCoord::Aucune());
}

TEST_F(ZonesFixesListeTest, TheCopiedTextCarriesTheFixedZonesQuotedLikeEveryField) {
  MonterZones();
  const std::string texte = TexteLignesExport(TExportListe(L->Liste()).ExporterLignes('\t', -1, false, false));
  const auto lignes = LireAvecPython(texte, "zones-fixes-");
  ASSERT_EQ(lignes.size(), 1u + 5u + 2u);
  // The title row ends with the right column's long title.
  EXPECT_EQ(lignes[0].back(), "Note client");
  // Every data row ends with its note, whose tab and quotes come back as they were.
  for (size_t i = 1; i <= 5; ++i) {
    ASSERT_EQ(lignes[i].size(), lignes[0].size()) << i;
    EXPECT_EQ(lignes[i].back(), "note \"" + lignes[i][0] + "\"\t!") << i;
  }
  // The bottom rows: their title over the names, the total under the amounts, then the footer.
  const int64_t total = KTotal;
  EXPECT_EQ(lignes[6][0], "Totaux");
  EXPECT_EQ(lignes[6][1], "Total " + std::to_string(total));
  EXPECT_EQ(lignes[6].back(), "pied 0 ; fin");
  EXPECT_EQ(lignes[7][1], "Moyenne \"" + std::to_string(total / 5) + "\"");
  EXPECT_EQ(lignes[7].back(), "pied 1 ; fin");
  // A selection leaves the bottom rows out but keeps the right column.
  L->AjouterLigneSelection(2);
  const auto selection =
      LireAvecPython(TexteLignesExport(TExportListe(L->Liste()).ExporterLignes('\t', -1, true, false)), "zones-fixes-");
  ASSERT_EQ(selection.size(), 1u);
  EXPECT_EQ(selection[0].back(), "note \"Durand\"\t!");
}

// Drawn controls in the fixed areas: a button under the towns in the first bottom row, one in the
// right column on Bernard's row. The user sees them hot under the pointer and clicks them; the
// owner hears of each click with the area, the column and the row's article.
class TColonneVilleBouton : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  bool GetFixedInfosCell(uint32_t, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState&,
                         TypeInfosCell& ACell) override {
    if (AGenre != fckFixedBottomRow || AIndex != 0 || !Bouton) return false;
    ACell.CreateDrawControl(Bouton, taCenter, taVerticalCenter);
    return true;
  }
  std::string HintFixedBottomRow(int32_t ARow) override { return ARow == 0 ? HintBas : std::string(); }
  void DoubleClickFixedBottomRow(int32_t ACol, int32_t ARow) override { DoublesClics.push_back({ACol, ARow}); }
  TDrawControl* Bouton = nullptr;
  std::string HintBas;
  std::vector<TListCoord> DoublesClics;
};

class TColonneNoteBouton : public TColonneNote {
 public:
  TColonneNoteBouton(TTableClients& ATable) : TColonneNote(ATable), FTable(ATable) {}
  bool GetFixedInfosCell(uint32_t ANumero, TypeFixedCellKind AGenre, int32_t AIndex, TListOruDrawState& AEtat,
                         TypeInfosCell& ACell) override {
    if (AGenre == fckFixedRightCol && ANumero && FTable.Lire(ANumero).Nom == "Bernard" && Bouton) {
      ACell.CreateDrawControl(Bouton, taCenter, taVerticalCenter);
      return true;
    }
    return TColonneNote::GetFixedInfosCell(ANumero, AGenre, AIndex, AEtat, ACell);
  }
  TDrawControl* Bouton = nullptr;

 private:
  TTableClients& FTable;
};

class ControlesZonesFixesTest : public ZonesFixesListeTest {
 protected:
  void SetUp() override {
    ZonesFixesListeTest::SetUp();
    Principale->SetBounds(100, 100, 720, 340);
    L->SetBounds(10, 10, 680, 300);
    auto v = std::make_unique<TColonneVilleBouton>(Table, 3);
    v->Create("Agence", "Agence", "Agence", 90, "", false, nullptr);
    Ville = v.get();
    (void)L->AjouterInfoColonne(v.release());
    TControlesCellules& c = L->Liste().Controles();
    Ville->Bouton = BoutonBas = c.CreerBoutonGlyphe("detail", 0xF013, "Détail des agences",
                                                    [this](TDrawControl*) { ++ClicsBas; }, 0, 18, dckFixedBottomCells);
    NoteBouton.Create("Note", "Note", "Note client", 110, "", false, nullptr);
    NoteBouton.Bouton = BoutonDroite = c.CreerBoutonGlyphe("appel", 0xF095, "Appeler",
                                                           [this](TDrawControl*) { ++ClicsDroite; }, 0, 18, dckFixedRightCells);
    L->SetNombreFixedBottomRows(1);
    (void)Z().AjouterColonneDroite(&NoteBouton, 0);
    L->OnDrawControlClick = [this](TDrawControl* C, uint32_t N, TAbstractInfoColonne* I, TypeDrawCtrlKind K) {
      Clics.push_back({C, N, I, K});
    };
    L->OnMouseMove = [this](TVrCustomSkinListe*, TShiftState, int, int) { ++Mouvements; };
    E.Pilote.JusquAuRepos();
  }
  // The centre of a control, in the panel's coordinates.
  TPoint Centre(TDrawControl* C) {
    const TRect b = C->Bornes();
    const TPoint o = Z().OrigineZone(L->Liste().Controles().GenreDrawControl(C));
    return {o.X + (b.Left + b.Right) / 2, o.Y + (b.Top + b.Bottom) / 2};
  }
  struct TClic {
    TDrawControl* Ctrl;
    uint32_t Numero;
    TAbstractInfoColonne* Colonne;
    TypeDrawCtrlKind Zone;
  };
  TColonneVilleBouton* Ville = nullptr;
  TColonneNoteBouton NoteBouton{Table};
  TCellButton* BoutonBas = nullptr;
  TCellButton* BoutonDroite = nullptr;
  int ClicsBas = 0, ClicsDroite = 0, Mouvements = 0;
  std::vector<TClic> Clics;
};

TEST_F(ControlesZonesFixesTest, TheButtonsOfTheFixedAreasAreDrawnInTheirCells) {
  ASSERT_NE(BoutonBas, nullptr);
  ASSERT_NE(BoutonDroite, nullptr);
  EXPECT_TRUE(BoutonBas->Visible());
  EXPECT_TRUE(BoutonDroite->Visible());
  const int32_t colVille = L->Liste().Colonnes().IndiceVisible(Ville);
  const TRect bas = Z().LigneBas(0).Cellules[static_cast<size_t>(colVille)].Rect;
  EXPECT_TRUE(bas.Contains(Centre(BoutonBas))) << "bottom cell";
  int32_t ligne = -1;
  for (int32_t y = L->FixedRows(); y < L->RowCount(); ++y)
    if (Table.Lire(L->Liste().NumeroArticle(y)).Nom == "Bernard") ligne = y;
  ASSERT_GE(ligne, 0);
  EXPECT_TRUE(Z().ColonneDroite(0).Cellules[static_cast<size_t>(ligne)].Rect.Contains(Centre(BoutonDroite)));
}

TEST_F(ControlesZonesFixesTest, AButtonIsHotUnderThePointerAndTakesTheMove) {
  const TPoint p = Centre(BoutonBas);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, p.X, p.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->ControleZoneFixeSurvole(), BoutonBas);
  EXPECT_TRUE(BoutonBas->Etat() & EtatSurvol);
  EXPECT_EQ(Mouvements, 0);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, 2, L->Height() - 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->ControleZoneFixeSurvole(), nullptr);
  EXPECT_FALSE(BoutonBas->Etat() & EtatSurvol);
  EXPECT_GT(Mouvements, 0);
}

// The hints of the fixed areas, shown after the pointer rests: a button's own, a bottom cell's from
// its column, a right cell's text when it is cut.
TEST_F(ControlesZonesFixesTest, TheFixedAreasGiveTheirHints) {
  Ville->HintBas = "Agences du total";
  auto hint = [&](TPoint APanneau) {
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(*L, APanneau.X, APanneau.Y));
    E.Pilote.Avancer(Application().HintPause + 50);
    E.Pilote.JusquAuRepos();
    const std::string h = Application().HintVisible() ? Application().HintCourant() : std::string();
    E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Principale, 2, 2));
    E.Pilote.Avancer(Application().HintPause + 50);
    return h;
  };
  const int taille = L->Liste().TaillePoliceCellules();
  EXPECT_EQ(hint(Centre(BoutonBas)), HintHtmlControle("Détail des agences", {clNone, clNone, clNone}, 0, taille));
  const int32_t colNom = L->Liste().Colonnes().IndiceVisible(L->Liste().Colonnes().InfoColonneParNom("Nom"));
  const TRect nom = Z().LigneBas(0).Cellules[static_cast<size_t>(colNom)].Rect;
  EXPECT_EQ(hint({nom.Left + 3, nom.Top + 3}), "");
  // Under the town column (not on its button): the column's hint of that row.
  const int32_t colVille = L->Liste().Colonnes().IndiceVisible(Ville);
  const TRect ville = Z().LigneBas(0).Cellules[static_cast<size_t>(colVille)].Rect;
  TPoint horsBouton{-1, -1};
  TPoint local;
  for (int y = ville.Top; y < ville.Bottom && horsBouton.X < 0; ++y)
    for (int x = ville.Left; x < ville.Right && horsBouton.X < 0; ++x)
      if (!Z().DrawControlAuPoint({x, y}, true, local)) horsBouton = {x, y};
  ASSERT_GE(horsBouton.X, 0);
  EXPECT_EQ(hint(horsBouton), HintHtmlControle("Agences du total", {clNone, clNone, clNone}, 0, taille));
  // The notes are cut in the narrow right column.
  Z().ColonneDroite(0).SetLargeur(40);
  E.Pilote.JusquAuRepos();
  const int32_t ligne = L->FixedRows() + 1;  // Durand's (Bernard's holds the button)
  const TRect note = Z().ColonneDroite(0).Cellules[static_cast<size_t>(ligne)].Rect;
  const std::string attendu = "note \"" + Table.Lire(L->Liste().NumeroArticle(ligne)).Nom + "\"\t!";
  EXPECT_EQ(hint({note.Left + 2, note.Top + 2}), HintHtmlControle(attendu, {clNone, clNone, clNone}, 0, taille));
}

// A combo box of a bottom cell opens its list right under itself on the screen.
TEST_F(ControlesZonesFixesTest, AComboBoxOfABottomCellOpensItsListUnderItself) {
  TCellComboBox* combo = L->Liste().Controles().CreerComboBox("agence", "", nullptr, dckFixedBottomCells);
  ASSERT_NE(combo, nullptr);
  combo->Items() = {"Lyon", "Nantes", "Paris"};
  Ville->Bouton = combo;
  L->Liste().Invalidate();
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(combo->Visible());
  const TPoint p = Centre(combo);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, p.X, p.Y));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->Liste().ListeDeroulanteOuverte());
  auto* lien = dynamic_cast<TAutoCloseListBoxAbstractLinker*>(L->Liste().ListeDeroulante());
  ASSERT_NE(lien, nullptr);
  const TRect b = combo->Bornes();
  const TPoint o = Z().OrigineZone(dckFixedBottomCells);
  const TPoint coin = TEcranVirtuel::Ecran(*L, o.X + b.Left, o.Y + b.Bottom);
  EXPECT_EQ(lien->Liste().BornesListe().Left, coin.X);
  EXPECT_EQ(lien->Liste().BornesListe().Top, coin.Y + 1);
  lien->Hide();
  Ville->Bouton = BoutonBas;
}

// A double click in a bottom cell goes to its column, with the cell.
TEST_F(ControlesZonesFixesTest, ADoubleClickInABottomCellReachesItsColumn) {
  const int32_t colVille = L->Liste().Colonnes().IndiceVisible(Ville);
  const TRect ville = Z().LigneBas(0).Cellules[static_cast<size_t>(colVille)].Rect;
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(*L, ville.Left + 2, ville.Top + 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Ville->DoublesClics.size(), 1u);
  EXPECT_EQ(Ville->DoublesClics[0], (TListCoord{colVille, 0}));
}

// Each area's button, clicked: its own click, then the owner's event with the area, the column and
// the row's article (none under the rows).
struct CasClicZone {
  const char* Nom;
  bool Droite;
};

class ClicZoneFixeTest : public ControlesZonesFixesTest, public ::testing::WithParamInterface<CasClicZone> {};

TEST_P(ClicZoneFixeTest, AClickRunsTheButtonThenTellsTheOwner) {
  TCellButton* b = GetParam().Droite ? BoutonDroite : BoutonBas;
  const TPoint p = Centre(b);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, p.X, p.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(GetParam().Droite ? ClicsDroite : ClicsBas, 1);
  EXPECT_EQ(GetParam().Droite ? ClicsBas : ClicsDroite, 0);
  ASSERT_EQ(Clics.size(), 1u);
  EXPECT_EQ(Clics[0].Ctrl, b);
  if (GetParam().Droite) {
    EXPECT_EQ(Clics[0].Zone, dckFixedRightCells);
    EXPECT_EQ(Clics[0].Colonne, &NoteBouton);
    EXPECT_EQ(Table.Lire(Clics[0].Numero).Nom, "Bernard");
  } else {
    EXPECT_EQ(Clics[0].Zone, dckFixedBottomCells);
    EXPECT_EQ(Clics[0].Colonne, Ville);
    EXPECT_EQ(Clics[0].Numero, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, ClicZoneFixeTest,
                         ::testing::Values(CasClicZone{"BottomRow", false}, CasClicZone{"RightColumn", true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

class ImagesZonesFixesTest : public ZonesFixesListeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesZonesFixesTest, MatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  MonterZones();
  L->GetZoneLibre().SetCaption("Cinq clients, total 8 680 ; montants en euros");
  L->GetZoneLibre().SetVisible(true);
  L->Invalidate();
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()),
                        std::string("liste_zones_fixes_zone_libre_") + (sombre ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesZonesFixesTest, ::testing::Bool());

}  // namespace
