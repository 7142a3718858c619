// The list panel's events for its owner, raised through a real panel on the headless screen: an
// owner records what reaches it when the user clicks a drawn control, a grouping button, a link or
// another part of an HTML cell, moves over an HTML cell, scrolls, and when the list paints, measures
// its columns or counts its rows again.

#include <map>
#include <string>
#include <vector>

#include "list/ElementsCelluleTest.h"

namespace {

// Bernard's "Fiche" cell: a text, then a link.
constexpr const char* KHtmlFiche = "Voir <a href=\"https://exemple.fr/fiche?id=12\">la fiche</a>";

class EvenementsListeTest : public ElementsCelluleTest {
 protected:
  EvenementsListeTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, KHtmlFiche, {"Durand", "Bernard", "Martin", "Petit"}, 170);
    L->Liste().OuvrirAdresse = [this](const std::string& A) { Ouvertes.push_back(A); };
    E.Pilote.JusquAuRepos();
  }
  void Cliquer(TPoint AClient) {
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), AClient.X, AClient.Y));
    E.Pilote.JusquAuRepos();
  }
  // A point of Bernard's cell (grid row 3) over the link (ALien) or over the plain text.
  TPoint PointHtml(bool ALien) {
    for (THtmlContent* n : Doc.FlatChildNodes()) {
      if (n->EstBlock() || n->ZoneRect().IsEmpty()) continue;
      const bool lien = !n->URL().empty() || Doc.GetAHrefParent(n);
      if (lien == ALien) return Centre(n->ZoneRect());
    }
    ADD_FAILURE() << "no such part in the painted document";
    return {};
  }
  int32_t LigneDe(const char* ANom) {
    for (int32_t y = L->Liste().FixedRows(); y < L->RowCount(); ++y)
      if (Table.Lire(L->Liste().NumeroArticle(y)).Nom == ANom) return y;
    ADD_FAILURE() << ANom;
    return -1;
  }
  uint32_t NumeroDe(const char* ANom) { return L->Liste().NumeroArticle(LigneDe(ANom)); }
  std::vector<std::string> Journal;
  std::vector<std::string> Ouvertes;
};

TEST_F(EvenementsListeTest, AClickOnADrawnControlReachesOnDrawControlClick) {
  struct {
    TDrawControl* Ctrl = nullptr;
    uint32_t Numero = 0;
    TAbstractInfoColonne* Colonne = nullptr;
    TypeDrawCtrlKind Zone = dckFixedRightCells;
    int Appels = 0;
  } recu;
  L->OnDrawControlClick = [&](TDrawControl* C, uint32_t N, TAbstractInfoColonne* I, TypeDrawCtrlKind Z) {
    recu = {C, N, I, Z, recu.Appels + 1};
  };
  Cliquer(PointBouton());
  EXPECT_EQ(recu.Appels, 1);
  EXPECT_EQ(recu.Ctrl, Bouton);
  EXPECT_EQ(recu.Numero, NumeroDe("Durand"));
  EXPECT_EQ(recu.Colonne, Fiche);
  EXPECT_EQ(recu.Zone, dckInnerCells);
}

TEST_F(EvenementsListeTest, AClickOnAGroupingButtonReachesOnBoutonCumulClick) {
  std::vector<uint32_t> numeros;
  TRect carre;
  L->OnBoutonCumulClick = [&](TComponent* S, uint32_t N, TypeBoutonCumul B, const TRect& R) {
    EXPECT_EQ(S, L);
    EXPECT_EQ(B, xi::bcPlus);
    numeros.push_back(N);
    carre = R;
  };
  const TPoint p = PointBoutonCumul(LigneDe("Martin"), 2);
  Cliquer(p);
  EXPECT_EQ(numeros, (std::vector<uint32_t>{NumeroDe("Martin")}));
  EXPECT_TRUE(carre.Contains(p));
}

// The link of an HTML cell: the owner hears of it first and may keep it shut.
struct CasLien {
  const char* Nom;
  bool Executer;
};

class LienHtmlTest : public EvenementsListeTest, public ::testing::WithParamInterface<CasLien> {};

TEST_P(LienHtmlTest, TheOwnerIsAskedBeforeTheLinkOpens) {
  std::vector<std::string> liens;
  L->OnHtmlBeforeBrowse = [&](TVrCustomSkinListe* S, int ACol, int ARow, THtmlInLine* AHRef, bool& AExecute) {
    EXPECT_EQ(S, L);
    EXPECT_TRUE(AExecute);
    liens.push_back(std::to_string(ACol) + ":" + std::to_string(ARow) + " " + AHRef->URL());
    AExecute = GetParam().Executer;
  };
  int relaches = 0;
  L->OnHtmlNodeMouseUp = [&](auto...) { ++relaches; };
  Cliquer(PointHtml(true));
  EXPECT_EQ(liens, (std::vector<std::string>{"3:" + std::to_string(LigneDe("Bernard")) + " https://exemple.fr/fiche?id=12"}));
  EXPECT_EQ(Ouvertes, GetParam().Executer ? std::vector<std::string>{"https://exemple.fr/fiche?id=12"}
                                          : std::vector<std::string>{});
  EXPECT_EQ(relaches, 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, LienHtmlTest,
                         ::testing::Values(CasLien{"Opens", true}, CasLien{"KeptShutByTheOwner", false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(EvenementsListeTest, TheOtherPartsOfAnHtmlCellReachTheOwnerOnReleaseAndMove) {
  struct TRecu {
    int Col, Row;
    TAbstractInfoColonne* Colonne;
    size_t Inlines;
  };
  std::vector<TRecu> relaches, mouvements;
  L->OnHtmlNodeMouseUp = [&](TVrCustomSkinListe*, int C, int R, TAbstractInfoColonne* I,
                             const std::vector<THtmlBlock*>&, const std::vector<THtmlInLine*>& N) {
    relaches.push_back({C, R, I, N.size()});
  };
  L->OnHtmlNodeMouseMove = [&](TVrCustomSkinListe*, int C, int R, TAbstractInfoColonne* I,
                               const std::vector<THtmlBlock*>&, const std::vector<THtmlInLine*>& N) {
    mouvements.push_back({C, R, I, N.size()});
  };
  const TPoint p = PointHtml(false);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), p.X, p.Y));
  ASSERT_FALSE(mouvements.empty());
  EXPECT_EQ(mouvements.back().Col, 3);
  EXPECT_EQ(mouvements.back().Row, LigneDe("Bernard"));
  EXPECT_EQ(mouvements.back().Colonne, Fiche);
  EXPECT_GT(mouvements.back().Inlines, 0u);
  Cliquer(p);
  ASSERT_EQ(relaches.size(), 1u);
  EXPECT_EQ(relaches[0].Row, LigneDe("Bernard"));
  EXPECT_EQ(relaches[0].Colonne, Fiche);
  EXPECT_TRUE(Ouvertes.empty());
  // Elsewhere nothing reaches them.
  Cliquer(Centre(L->Liste().CellRect(1, LigneDe("Petit"))));
  EXPECT_EQ(relaches.size(), 1u);
}

// The owner's selection kind of the pressed cell is in force when the press selects.
TEST_F(EvenementsListeTest, APressAppliesTheOwnersSelectionKind) {
  std::vector<std::string> demandes;
  L->OnSelectKind = [&](TVrCustomSkinListe*, int ACol, int ARow, TypeCellSelectKind& AKind) {
    demandes.push_back(std::to_string(ACol) + ":" + std::to_string(ARow));
    AKind = ACol == 2 ? ctkCell : ctkRow;
  };
  const int32_t petit = LigneDe("Petit");
  Cliquer(Centre(L->Liste().CellRect(2, petit)));
  ASSERT_FALSE(demandes.empty());
  EXPECT_EQ(demandes.front(), "2:" + std::to_string(petit));
  EXPECT_TRUE(L->Liste().AOption(goCellSelect));
  EXPECT_TRUE(L->Liste().CellsSelection().Contient({2, petit}));
  Cliquer(Centre(L->Liste().CellRect(1, petit)));
  EXPECT_FALSE(L->Liste().AOption(goCellSelect));
  EXPECT_EQ(L->GetNombreSelectionnees(), 1);
}

// The kind starts from the grid's mode: a cell list whose owner says nothing stays a cell list, and
// one the owner answers ctkRow for turns to rows (the row is then what a press selects).
TEST_F(EvenementsListeTest, TheSelectionKindStartsFromTheGridsModeAndOnlyAnAnswerSwitchesIt) {
  L->Liste().SetOptions(Avec(L->Liste().Options(), goCellSelect));
  const int32_t petit = LigneDe("Petit");
  Cliquer(Centre(L->Liste().CellRect(1, petit)));
  EXPECT_TRUE(L->Liste().AOption(goCellSelect));
  EXPECT_TRUE(L->Liste().CellsSelection().Contient({1, petit}));
  L->OnSelectKind = [](TVrCustomSkinListe*, int, int, TypeCellSelectKind& AKind) { AKind = ctkRow; };
  Cliquer(Centre(L->Liste().CellRect(2, petit)));
  EXPECT_FALSE(L->Liste().AOption(goCellSelect));
  EXPECT_EQ(L->GetNombreSelectionnees(), 1);
}

TEST_F(EvenementsListeTest, APaintWalksTheOwnersRowCursor) {
  L->SurSauverPointeurs = [&](TVrCustomSkinListe*) { Journal.push_back("sauver"); };
  L->SurRestaurerPointeurs = [&](TVrCustomSkinListe*) { Journal.push_back("restaurer"); };
  L->SurAccederAuPremier = [&](TVrCustomSkinListe*, const TListCoord& C) {
    Journal.push_back("premier " + std::to_string(C.Y));
    return true;
  };
  L->SurAvancer = [&](TVrCustomSkinListe*, const TListCoord& C) {
    Journal.push_back("avancer " + std::to_string(C.Y));
    return true;
  };
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  ASSERT_GE(Journal.size(), 3u);
  const int32_t f = L->Liste().FixedRows();
  EXPECT_EQ(Journal.front(), "sauver");
  EXPECT_EQ(Journal[1], "premier " + std::to_string(f));
  EXPECT_EQ(Journal[2], "avancer " + std::to_string(f + 1));
  EXPECT_EQ(Journal.back(), "restaurer");
}

// Every cell a paint draws reaches the owner afterwards, titles and data cells alike.
TEST_F(EvenementsListeTest, EveryPaintedCellReachesOnDrawCell) {
  std::map<std::pair<int, int>, TRect> cellules;
  L->OnDrawCell = [&](TVrCustomSkinListe* S, int ACol, int ARow, TRect& ARect, TListOruDrawState) {
    EXPECT_EQ(S, L);
    cellules[{ACol, ARow}] = ARect;
  };
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  const int32_t petit = LigneDe("Petit");
  for (const auto& [col, ligne] : std::vector<std::pair<int, int>>{{1, 0}, {1, petit}, {3, LigneDe("Bernard")}}) {
    const auto it = cellules.find({col, ligne});
    ASSERT_NE(it, cellules.end()) << col << ":" << ligne;
    EXPECT_EQ(it->second, L->Liste().CellRect(col, ligne)) << col << ":" << ligne;
  }
}

// The row provider frees the document it painted in a cell and gives another in its place before
// the next paint: the pointer over the old link finds nothing and the click opens nothing.
TEST_F(EvenementsListeTest, ADocumentFreedByItsProviderIsNeverTouchedAgain) {
  auto ancien = std::make_unique<THtmlDocument>();
  ancien->SetHTMLString(KHtmlFiche);
  THtmlDocument* peint = ancien.get();
  auto decrire = Fiche->Decrire;
  Fiche->Decrire = [&, decrire](uint32_t ANumero, TypeInfosCell& ACell) {
    decrire(ANumero, ACell);
    if (ACell.FHtmlDoc) ACell.CreateHtmlCache(peint);
  };
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  TPoint lien{-1, -1};
  for (THtmlContent* n : ancien->FlatChildNodes())
    if (!n->EstBlock() && !n->ZoneRect().IsEmpty() && (!n->URL().empty() || ancien->GetAHrefParent(n)))
      lien = Centre(n->ZoneRect());
  ASSERT_GE(lien.X, 0);
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), lien.X, lien.Y));
  ASSERT_EQ(L->Liste().Cursor, crHandPoint);
  // Another document, never painted, takes the cell's place; the painted one is freed.
  auto nouveau = std::make_unique<THtmlDocument>();
  nouveau->SetHTMLString("Rien");
  peint = nouveau.get();
  ancien.reset();
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(L->Liste(), lien.X + 1, lien.Y));
  EXPECT_NE(L->Liste().Cursor, crHandPoint);
  int relaches = 0;
  L->OnHtmlNodeMouseUp = [&](auto...) { ++relaches; };
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), lien.X + 1, lien.Y));
  EXPECT_TRUE(Ouvertes.empty());
  EXPECT_EQ(relaches, 0);
  // Painted, the new document is the one the pointer meets.
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(L->Liste().Peintre()->DocumentCacheDessine(nouveau.get()));
  Fiche->Decrire = decrire;
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
}

// While a cell is edited the owner may rebuild its documents: the ones painted before are not
// looked at again until the list is painted anew.
TEST_F(EvenementsListeTest, WhileACellIsEditedThePaintedDocumentsAreLeftAlone) {
  const TPoint texte = PointHtml(false);
  ASSERT_FALSE(L->Liste().DocumentsHtmlAuPoint(texte.X, texte.Y).empty());
  std::vector<size_t> pendant;
  Fiche->Editer = [&] { pendant.push_back(L->Liste().DocumentsHtmlAuPoint(texte.X, texte.Y).size()); };
  L->SetOruOptions(Avec(L->GetOruOptions(), AvecModification));
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(L->Liste(), texte.X, texte.Y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(pendant, (std::vector<size_t>{0}));
  EXPECT_EQ(L->Liste().DocumentsHtmlAuPoint(texte.X, texte.Y), (std::vector<THtmlDocument*>{&Doc}));
}

TEST_F(EvenementsListeTest, MeasuringTheColumnsAsksTheOwnerFirst) {
  std::vector<int> colonnes;
  L->OnCalcColWidth = [&](TComponent* S, int32_t ACol, int32_t& AWidth, bool& AAccept) {
    EXPECT_EQ(S, L);
    colonnes.push_back(ACol);
    if (ACol == 3) {
      AWidth = 77;
      AAccept = false;
    }
  };
  L->OublierLargeursReference();
  L->AjusterLargeursColonnes();
  EXPECT_EQ(colonnes.size(), static_cast<size_t>(L->ColCount()));
  EXPECT_EQ(L->Liste().CalculerLargeurColonne(3, false), 77);
}

TEST_F(EvenementsListeTest, ScrollingTellsTheOwnerBeforeAndAfter) {
  L->SetBounds(10, 10, 530, 70);  // two rows shown
  E.Pilote.JusquAuRepos();
  L->OnPreTopLeftChanged = [&](TVrCustomSkinListe*, const TListCoord& A, const TListCoord& N) {
    Journal.push_back("avant " + std::to_string(A.Y) + ">" + std::to_string(N.Y));
  };
  L->OnTopLeftChanged = [&](TVrCustomSkinListe*) { Journal.push_back("apres top " + std::to_string(L->TopRow())); };
  const int32_t avant = L->TopRow();
  L->SetTopRow(avant + 1);
  const std::string a = std::to_string(avant), n = std::to_string(avant + 1);
  EXPECT_EQ(Journal, (std::vector<std::string>{"avant " + a + ">" + n, "apres top " + n}));
}

TEST_F(EvenementsListeTest, ANewRowCountIsAnnouncedBeforeTheRowsAreCounted) {
  L->SurChangementNombreLignes = [&](TVrCustomSkinListe*) { Journal.push_back("changement"); };
  L->OnRowCountChanged = [&](TVrCustomSkinListe*) { Journal.push_back("compte"); };
  TypeClient c = Client("Moreau", 10, "Metz");
  c.FVisible = true;
  (void)Table.Ajouter(c);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Journal, (std::vector<std::string>{"changement", "compte"}));
}

}  // namespace

namespace {

// A town column edited in place: each entry ends with the next key of a script.
class TColonneVilleEditee : public TColonneClient {
 public:
  using TColonneClient::TColonneClient;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override {
    Editees.push_back({ACol, ARow});
    if (Pendant) Pendant();
    AToucheFinale = Script.empty() ? tvAucune : Script.front();
    if (!Script.empty()) Script.erase(Script.begin());
    AContinuerEdition = AToucheFinale != tvAucune;
  }
  std::vector<TListCoord> Editees;
  std::vector<TypeToucheDeValidation> Script;
  std::function<void()> Pendant;  // run while each cell is edited
};

// Durand, Bernard and Martin on the clients screen.
class TroisClientsTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    L = PoserEcranClients(Principale, 390, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
    E.Pilote.JusquAuRepos();
  }
  int32_t LigneDe(const char* ANom) {
    for (int32_t y = L->Liste().FixedRows(); y < L->RowCount(); ++y)
      if (Table.Lire(L->Liste().NumeroArticle(y)).Nom == ANom) return y;
    return -1;
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

class ContinuerEditionTest : public TroisClientsTest {
 protected:
  void SetUp() override {
    TroisClientsTest::SetUp();
    auto c = std::make_unique<TColonneVilleEditee>(Table, 3);
    c->Create("Agence", "Agence", "Agence", 80, "", false, nullptr);
    Agence = c.get();
    (void)L->AjouterInfoColonne(c.release());
    L->SetOruOptions(Avec(L->GetOruOptions(), AvecModification));
    E.Pilote.JusquAuRepos();
  }
  TColonneVilleEditee* Agence = nullptr;
};

// The owner decides where editing goes on after Enter: one row up instead of down.
TEST_F(ContinuerEditionTest, TheOwnerChoosesWhereEditingGoesOn) {
  std::vector<std::string> demandes;
  L->SurContinuerEdition = [&](TTremalinListe* S, const TListCoord& C, uint8_t T, TListCoord& AOffset) {
    EXPECT_EQ(S, &L->Liste());
    demandes.push_back(std::to_string(C.X) + ":" + std::to_string(C.Y) + " " + std::to_string(T));
    AOffset = {0, -1};
  };
  Agence->Script = {tvRetour, tvAucune};
  const int32_t col = L->Liste().Colonnes().IndiceVisible(Agence);
  const int32_t ligne = L->FixedRows() + 2;
  ASSERT_TRUE(L->Liste().EditerCellule({col, ligne}));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Agence->Editees, (std::vector<TListCoord>{{col, ligne}, {col, ligne - 1}}));
  EXPECT_EQ(demandes, (std::vector<std::string>{std::to_string(col) + ":" + std::to_string(ligne) + " " +
                                                std::to_string(static_cast<int>(tvRetour))}));
}

// A double click edits the cell in the rectangle the owner chose, and the editor is placed there.
TEST_F(ContinuerEditionTest, TheOwnerPlacesTheEditedRectangle) {
  const int32_t col = L->Liste().Colonnes().IndiceVisible(Agence);
  const int32_t ligne = L->FixedRows() + 1;
  std::vector<std::string> demandes;
  TRect voulu{};
  L->OnEditCustomRect = [&](TVrCustomSkinListe* S, int ACol, int ARow, TRect& ARect) {
    EXPECT_EQ(S, L);
    demandes.push_back(std::to_string(ACol) + ":" + std::to_string(ARow));
    ARect.Left += 12;
    ARect.Bottom += 6;
    voulu = ARect;
  };
  TRect vu{}, ecran{};
  Agence->Pendant = [&] {
    vu = L->Liste().RectEdition();
    ecran = L->Liste().RectEditionEcran();
  };
  Agence->Script = {tvAucune};
  const TRect r = L->Liste().CellRect(col, ligne);
  E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Agence->Editees, (std::vector<TListCoord>{{col, ligne}}));
  EXPECT_EQ(demandes, (std::vector<std::string>{std::to_string(col) + ":" + std::to_string(ligne)}));
  EXPECT_EQ(vu, voulu);
  const TPoint o = L->Liste().ClientOrigin();
  EXPECT_EQ(ecran, Rect(voulu.Left + o.X, voulu.Top + o.Y, voulu.Right + o.X, voulu.Bottom + o.Y));
}

}  // namespace

namespace {

// A sort keeps the user's context on the articles: the selected cells and the custom row heights
// move with their rows.
class TriContexteTest : public TroisClientsTest {};

TEST_F(TriContexteTest, SelectedCellsFollowTheirArticles) {
  L->SetOptions(Avec(L->GetOptions(), goCellSelect));
  L->Liste().SelectionnerCellule({2, LigneDe("Bernard")});
  ASSERT_EQ(L->Liste().CellsSelection().Cellules(), (std::vector<TListCoord>{{2, LigneDe("Bernard")}}));
  L->AppliquerTri(L->GetCurseurTri(1), L->NumeroColonne("Montant"), -1);  // Martin, Durand, Bernard
  E.Pilote.JusquAuRepos();
  ASSERT_NE(LigneDe("Bernard"), L->Liste().FixedRows());
  EXPECT_EQ(L->Liste().CellsSelection().Cellules(), (std::vector<TListCoord>{{2, LigneDe("Bernard")}}));
}

TEST_F(TriContexteTest, CustomRowHeightsFollowTheirArticles) {
  const int32_t standard = L->Liste().GetRowHeights(LigneDe("Bernard"));
  L->Liste().SetRowHeights(LigneDe("Bernard"), standard + 17);  // first by name
  L->AppliquerTri(L->GetCurseurTri(1), L->NumeroColonne("Montant"), -1);  // Martin, Durand, Bernard
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(LigneDe("Bernard"), L->Liste().FixedRows() + 2);
  EXPECT_EQ(L->Liste().GetRowHeights(LigneDe("Bernard")), standard + 17);
  EXPECT_EQ(L->Liste().GetRowHeights(LigneDe("Durand")), standard);
  EXPECT_EQ(L->Liste().GetRowHeights(LigneDe("Martin")), standard);
}

}  // namespace
