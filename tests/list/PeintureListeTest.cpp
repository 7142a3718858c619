// The paint pass of the grid: only the visible cells are described (the same number for a thousand
// rows as for a million), a modified article repaints its row only, hidden rows are never painted,
// the owner may stop a paint, and the picture shows the cells of the provider.

#include <filesystem>
#include <limits>

#include "GrilleTest.h"
#include "platform/ui/StdCtrls.h"
#include "VerificationsTest.h"

namespace {

class PeintureTest : public GrilleTest {
 protected:
  void LierSynthetique(int32_t ANombre) {
    Fournisseur = CreerInterface<xi::IInterfaceurListe, TFournisseurSynthetique>(ANombre);
    if (Colonnes.empty())
      AjouterColonnes([](uint32_t n) { return "ligne " + std::to_string(n); },
                      [](uint32_t n) { return std::to_string(n * 3); });
    Grille->SetInterfaceurListe(Fournisseur);
    Grille->DefinirNombreLignes(ANombre, 0, 0);
  }
  void Peindre() {
    Grille->Invalidate();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    GrilleTest::TearDown();
    Fournisseur = nullptr;
  }
  IPtr<xi::IInterfaceurListe> Fournisseur;
};

TEST_F(PeintureTest, LeCoutDUnePeintureNeDependPasDuNombreDeLignes) {
  LierSynthetique(1'000);
  Peindre();
  const int64_t mille = Grille->CellulesDecrites();
  EXPECT_GT(mille, 0);
  LierSynthetique(1'000'000);
  Peindre();
  EXPECT_EQ(Grille->CellulesDecrites(), mille);
  // Scrolled to the end: the same again.
  Grille->DeplacerTopLeft(Grille->LeftCol(), Grille->TopLeftMax({2, Grille->RowCount() - 1}).Y);
  Peindre();
  EXPECT_EQ(Grille->CellulesDecrites(), mille);
  EXPECT_EQ(Grille->MetaInfosCells().back().front().FNumeroArticle, 1'000'000u);
}

TEST_F(PeintureTest, UnArticleModifieRepeintSaLigneSeulement) {
  Remplir(30);
  LierTable();
  Peindre();
  const int64_t tout = Grille->CellulesDecrites();
  ASSERT_GT(tout, 3);
  EXPECT_EQ(Grille->CellulesDessinees(), tout);
  // Any visible cell may show other articles than its own: the visible cells are described again,
  // only the row that changed is drawn again.
  TypeArticle a = Table.Lire(Grille->NumeroArticle(4));
  a.Nom = "modifié";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(4), a));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), tout);
  EXPECT_EQ(Grille->CellulesDessinees(), 3);  // the three cells of that row
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 4}).FInfosCell.ToString(), "modifié");
  // An article out of sight is described nowhere, but a visible row could show it: the visible
  // cells are described again, and nothing is drawn when none of them changed.
  a = Table.Lire(Grille->NumeroArticle(29));
  a.Nom = "loin";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(29), a));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), tout);
  EXPECT_EQ(Grille->CellulesDessinees(), 0);
  // An article inserted after the visible rows changes none of them.
  (void)Table.Ajouter(Article("dernier", 10'000));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDessinees(), 0);
  // A deletion moves the rows below it only.
  Grille->CalculerInfosDessin();
  const int32_t derniere = Grille->DrawInfo().LastRowVisible;
  const uint32_t n8 = Grille->NumeroArticle(8);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&n8, 1)));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDessinees(), 3 * (derniere - 8 + 1));
  // An insertion at the top moves every visible row.
  (void)Table.Ajouter(Article("premier", 1));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDessinees(), 3 * derniere);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 1}).FInfosCell.ToString(), "premier");
  // A rollback may have changed any article: everything visible is described again.
  Table.DebuterTransaction();
  TypeArticle e = Table.Lire(Grille->NumeroArticle(2));
  e.Nom = "provisoire";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(2), e));
  E.Pilote.JusquAuRepos();
  Table.AnnulerTransaction();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->CellulesDecrites(), tout);
  EXPECT_NE(Grille->MetaInfosCelluleAffichee({0, 2}).FInfosCell.ToString(), "provisoire");
  // What the partial paints left is what a whole paint draws.
  Grille->SelectionnerLigne({0, 5});
  const uint32_t n3 = Grille->NumeroArticle(3);
  ASSERT_TRUE(Table.Supprimer(std::span<const uint32_t>(&n3, 1)));
  E.Pilote.JusquAuRepos();
  const TImage partielle = Grille->BitmapPeinture();
  Peindre();
  EXPECT_EQ(Grille->CellulesDecrites(), tout);
  const TImage& complete = Grille->BitmapPeinture();
  ASSERT_EQ(partielle.Width(), complete.Width());
  EXPECT_TRUE(std::equal(partielle.Pixels(), partielle.Pixels() + partielle.Width() * partielle.Height(),
                         complete.Pixels()));
}

// A group row shows its children (here their names); a column drawn by itself may show any row. One
// child changed in place: the group row and the drawn cells are painted again with its row (they
// stayed stale before), and the picture is the one a whole paint gives.
TEST_F(PeintureTest, UnArticleModifieRepeintAussiLesLignesQuiEnDependent) {
  Table.Arborescente();
  const uint32_t g1 = Table.Ajouter(Article("G1", 1, 0, true));
  const uint32_t a = Table.Ajouter(Article("a", 2, g1));
  (void)Table.Ajouter(Article("b", 3, g1));
  const uint32_t g2 = Table.Ajouter(Article("G2", 4, 0, true));
  (void)Table.Ajouter(Article("c", 5, g2));
  for (int i = 0; i < 12; ++i) (void)Table.Ajouter(Article("d" + std::to_string(i), 6 + i, g2));
  Table.Reinitialiser();
  Table.Rafraichir();
  auto enfants = [this](uint32_t APere) {
    std::string r;
    for (uint32_t n = 1; n <= 20; ++n) {
      TypeArticle e;
      if (Table.Lire(n, e) && e.FNumeroPere == APere && !e.FEstUnCumul) r += (r.empty() ? "" : "+") + e.Nom;
    }
    return r;
  };
  Table.TexteCumul = [enfants](uint32_t n, const TypeArticle& AGroupe) { return AGroupe.Nom + ": " + enfants(n); };
  AjouterColonnes([this](uint32_t n) { return Table.Lire(n).Nom; },
                  [this](uint32_t n) { return std::to_string(Table.Lire(n).Valeur); });
  Grille->SetInterfaceurListe(Table.Fournisseur());
  Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  Grille->NombreNiveaux = 2;
  Peindre();
  const int32_t ligneG1 = 1, ligneA = 2;
  ASSERT_EQ(Grille->NumeroArticle(ligneG1), g1);
  ASSERT_EQ(Grille->NumeroArticle(ligneA), a);
  const int64_t tout = Grille->CellulesDecrites();
  const TImage avant = E.Pilote.Image(Forme->Fenetre().Id());
  TypeArticle e = Table.Lire(a);
  e.Nom = "z";
  ASSERT_TRUE(Table.Modifier(a, e));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, ligneA}).FInfosCell.ToString(), "z");
  EXPECT_LT(Grille->CellulesDessinees(), tout);  // still not the whole view
  const TImage partielle = E.Pilote.Image(Forme->Fenetre().Id());
  // The group row shows the new name of its child.
  const TRect groupe = Grille->RectCellule(0, ligneG1);
  bool changee = false;
  for (int y = groupe.Top; y < groupe.Bottom && !changee; ++y)
    for (int x = groupe.Left; x < groupe.Right && !changee; ++x)
      changee = avant.Couleur(x + Grille->Left(), y + Grille->Top()) != partielle.Couleur(x + Grille->Left(), y + Grille->Top());
  EXPECT_TRUE(changee);
  Peindre();
  const TImage complete = E.Pilote.Image(Forme->Fenetre().Id());
  ASSERT_EQ(partielle.Width(), complete.Width());
  EXPECT_TRUE(std::equal(partielle.Pixels(), partielle.Pixels() + partielle.Width() * partielle.Height(),
                         complete.Pixels()));
}

// A detail row's cell that reads other articles (here the total of every value) follows a change of
// any article, also of one out of sight; a group row counting its children follows a child changed
// out of sight. The picture is the one a whole paint gives.
TEST_F(PeintureTest, LesCellulesQuiLisentDAutresArticlesSuiventUnArticleHorsDeVue) {
  Table.Arborescente();
  const uint32_t g1 = Table.Ajouter(Article("G1", 1, 0, true));
  (void)Table.Ajouter(Article("a", 2, g1));
  const uint32_t g2 = Table.Ajouter(Article("G2", 3, 0, true));
  uint32_t dernier = 0;
  for (int i = 0; i < 40; ++i) dernier = Table.Ajouter(Article("d" + std::to_string(i), 10 + i, g2));
  Table.Reinitialiser();
  Table.Rafraichir();
  auto enfants = [this](uint32_t APere) {
    int n = 0, somme = 0;
    for (uint32_t k = 1; k <= 50; ++k) {
      TypeArticle e;
      if (Table.Lire(k, e) && e.FNumeroPere == APere && !e.FEstUnCumul) {
        ++n;
        somme += e.Valeur;
      }
    }
    return std::to_string(n) + " / " + std::to_string(somme);
  };
  Table.TexteCumul = [enfants](uint32_t n, const TypeArticle& AGroupe) { return AGroupe.Nom + ": " + enfants(n); };
  auto total = [this] {
    int64_t t = 0;
    for (uint32_t k = 1; k <= 50; ++k) {
      TypeArticle e;
      if (Table.Lire(k, e) && !e.FEstUnCumul) t += e.Valeur;
    }
    return t;
  };
  AjouterColonnes([this](uint32_t n) { return Table.Lire(n).Nom; },
                  [total](uint32_t) { return "total " + std::to_string(total()); });
  Grille->SetInterfaceurListe(Table.Fournisseur());
  Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  Grille->NombreNiveaux = 2;
  Peindre();
  const int64_t tout = Grille->CellulesDessinees();
  Grille->CalculerInfosDessin();
  ASSERT_EQ(Grille->NumeroArticle(3), g2);
  ASSERT_GT(Grille->RowCount() - 1, Grille->DrawInfo().LastRowVisible);
  ASSERT_NE(Grille->NumeroArticle(Grille->RowCount() - 1), 0u);
  const std::string avant = Grille->MetaInfosCelluleAffichee({1, 2}).FInfosCell.ToString();
  // The last child, out of sight, changes value.
  TypeArticle e = Table.Lire(dernier);
  e.Valeur += 1000;
  ASSERT_TRUE(Table.Modifier(dernier, e));
  E.Pilote.JusquAuRepos();
  EXPECT_NE(Grille->MetaInfosCelluleAffichee({1, 2}).FInfosCell.ToString(), avant);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({1, 2}).FInfosCell.ToString(), "total " + std::to_string(total()));
  EXPECT_GT(Grille->CellulesDessinees(), 0);
  EXPECT_LT(Grille->CellulesDessinees(), tout);  // the titles are not drawn again
  const TImage partielle = Grille->BitmapPeinture();
  Peindre();
  const TImage& complete = Grille->BitmapPeinture();
  ASSERT_EQ(partielle.Width(), complete.Width());
  EXPECT_TRUE(std::equal(partielle.Pixels(), partielle.Pixels() + partielle.Width() * partielle.Height(),
                         complete.Pixels()));
  // Only the group row shows its children: the other cells stay as they are.
  Colonnes[1]->Texte = [this](uint32_t n) { return std::to_string(Table.Lire(n).Valeur); };
  Peindre();
  xi::TypeInfoCumul cumul;
  ASSERT_TRUE(Grille->InfosCumulLigne(3, cumul));
  const std::string groupe = cumul.Texte;
  e.Nom = "loin";
  e.Valeur += 1;
  ASSERT_TRUE(Table.Modifier(dernier, e));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(Grille->InfosCumulLigne(3, cumul));
  EXPECT_NE(cumul.Texte, groupe);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 3}).FInfosCumul.Texte, cumul.Texte);
  EXPECT_GT(Grille->CellulesDessinees(), 0);
  EXPECT_LT(Grille->CellulesDessinees(), tout / 2);  // the rows that changed
  const TImage partielle2 = Grille->BitmapPeinture();
  Peindre();
  EXPECT_TRUE(std::equal(partielle2.Pixels(), partielle2.Pixels() + partielle2.Width() * partielle2.Height(),
                         Grille->BitmapPeinture().Pixels()));
}

// A provider's ColSpan is outside input: a span near INT_MAX covers the columns up to the last one,
// for the paint, the cell queries and the export alike.
TEST_F(PeintureTest, UnColSpanImmenseEstBorneALaGrille) {
  Remplir(10);
  LierTable();
  for (const int32_t span : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1}) {
    Colonnes[1]->Span = [span](uint32_t n) { return n % 2 ? span : 0; };
    Peindre();
    for (int32_t row = 1; row <= 2; ++row) {
      const bool fusion = Grille->NumeroArticle(row) % 2;
      const TypeMetaInfosCell& m = Grille->MetaInfosCelluleAffichee({1, row});
      EXPECT_EQ(m.FRightCol, fusion ? Grille->ColCount() - 1 : 1);
      TypeFusion f;
      ASSERT_EQ(Grille->TrouverFusion({2, row}, f), fusion);
      if (fusion) {
        EXPECT_EQ(f.Premiere, 1);
        EXPECT_EQ(f.Derniere, Grille->ColCount() - 1);
        EXPECT_EQ(Grille->OrigineFusion({2, row}), (TListCoord{1, row}));
      }
    }
    const std::string texte = Grille->TexteExportLignes('\t', -1, false);
    EXPECT_NE(texte.find("a1"), std::string::npos);
  }
}

TEST_F(PeintureTest, UnControlePoseSurLaGrilleNeFaitQueRecopierSonImage) {
  Remplir(30);
  LierTable();
  Peindre();
  ASSERT_GT(Grille->CellulesDecrites(), 0);
  const TImage avant = Grille->BitmapPeinture();
  int peintures = 0;
  Grille->SurEtapePeinture = [&peintures](TTremalinListe*, int32_t APhase) {
    peintures += APhase == 0;
    return true;
  };
  auto* dessus = new TButton(Forme);
  dessus->SetParent(Forme);
  dessus->SetBounds(20, 30, 80, 24);
  E.Pilote.JusquAuRepos();
  peintures = 0;
  dessus->Invalidate();
  E.Pilote.JusquAuRepos();
  // The window system asked the grid again for what lies under the button: its bitmap is copied.
  EXPECT_GE(peintures, 1);
  EXPECT_EQ(Grille->CellulesDecrites(), 0);
  EXPECT_TRUE(std::equal(avant.Pixels(), avant.Pixels() + avant.Width() * avant.Height(),
                         Grille->BitmapPeinture().Pixels()));
  // A change of the grid's own paints its cells again.
  Grille->SelectionnerLigne({0, 2});
  E.Pilote.JusquAuRepos();
  EXPECT_GT(Grille->CellulesDecrites(), 0);
}

TEST_F(PeintureTest, UneLigneDeHauteurNulleNEstJamaisPeinte) {
  Remplir(10);
  LierTable();
  Grille->SetRowHeights(3, 0);
  Peindre();
  const TRect r2 = Grille->MetaInfosCelluleAffichee({0, 2}).FCellRect;
  const TRect r4 = Grille->MetaInfosCelluleAffichee({0, 4}).FCellRect;
  EXPECT_EQ(r4.Top, r2.Bottom + 1);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 3}).FPositionCell.X, -1);
  EXPECT_EQ(Colonnes[0]->Descriptions, Colonnes[1]->Descriptions);
}

TEST_F(PeintureTest, LeProprietairePeutArreterUnePeinture) {
  Remplir(10);
  LierTable();
  Peindre();
  const TImage avant = Grille->BitmapPeinture();
  Grille->SurEtapePeinture = [](TTremalinListe*, int32_t APhase) { return APhase != 0; };
  Grille->SelectionnerLigne({0, 2});
  Peindre();
  EXPECT_EQ(Grille->BitmapPeinture().Pixels()[0], avant.Pixels()[0]);
  EXPECT_TRUE(std::equal(avant.Pixels(), avant.Pixels() + avant.Width() * avant.Height(),
                         Grille->BitmapPeinture().Pixels()));
}

TEST_F(PeintureTest, LaSelectionEtLesCellulesSontPeintes) {
  Remplir(10);
  LierTable();
  Grille->SelectionnerLigne({0, 2});
  Peindre();
  TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({1, 2});
  EXPECT_TRUE(Dans(m.FState, gdSelected));
  EXPECT_EQ(m.FInfosCell.ToString(), "20");
  EXPECT_EQ(m.FNumeroArticle, Grille->NumeroArticle(2));
  const TImage image = E.Pilote.Image(Forme->Fenetre().Id());
  const TPoint p{(m.FCellRect.Left + m.FCellRect.Right) / 2, m.FCellRect.Top + 2};
  const TColor fond = Grille->Peintre()->Palette().FCouleurSelection;
  EXPECT_EQ(image.Couleur(p.X + Grille->Left(), p.Y + Grille->Top()) & 0xFFFFFF, CouleurSysteme(fond) & 0xFFFFFF);
  const auto chemin = std::filesystem::current_path() / "grille_liste.png";
  E.Pilote.EnregistrerPng(Forme->Fenetre().Id(), chemin.string());
  EXPECT_TRUE(std::filesystem::exists(chemin));
}

TEST_F(PeintureTest, UneCelluleFusionneeCouvreSesVoisines) {
  Remplir(10);
  LierTable();
  const uint32_t n2 = Grille->NumeroArticle(2);
  Colonnes[0]->Span = [n2](uint32_t n) { return n == n2 ? 2 : 0; };
  Peindre();
  const TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({1, 2});
  EXPECT_EQ(m.FPositionCell, (TListCoord{0, 2}));
  EXPECT_EQ(m.FRightCol, 1);
  EXPECT_EQ(m.FCellRect.Right, Grille->RectCellule(1, 2).Right);
  EXPECT_EQ(Grille->MetaInfosCelluleAffichee({2, 2}).FPositionCell, (TListCoord{2, 2}));
  EXPECT_EQ(Grille->OrigineFusion({1, 2}), (TListCoord{0, 2}));
  Grille->SetOptions(Avec(Grille->Options(), goCellSelect));
  Grille->SelectionnerCellule({1, 2});
  EXPECT_EQ(Grille->CellsSelection()[0], (TListCoord{0, 2}));
  const int selections = Hote.Selections;
  Grille->SelectionnerCellule({0, 2});  // the same merged cell: nothing changes
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 1);
  EXPECT_EQ(Hote.Selections, selections + 1);
}

// A column that repaints the grid once, while it describes or draws one of its cells.
class TColonneQuiRepeint : public TColonneChamp {
 public:
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& AInfosCell) override {
    if (!EnDessinant) {
      Repeindre(ANumero);
      return TColonneChamp::GetInfosCell(ANumero, AState, AInfosCell);
    }
    ++Descriptions;
    return false;  // drawn by DessinerCellule
  }
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState) override {
    Repeindre(Grille->NumeroArticle(ARow));
    TCanvas& c = Grille->CanvasPeinture();
    c.Brush.Color = 0x3060C0;
    c.FillRect(ARect);
  }
  void Repeindre(uint32_t ANumero) {
    if (!Armee || ANumero != Declencheur) return;
    Armee = false;
    const int avant = Peintures;
    Grille->Repaint();
    Imbriquee = Peintures > avant && Grille->PeintureEnCours();  // ran inside, the outer one still running
  }
  int Peintures = 0;
  bool Imbriquee = false;
  TTremalinListe* Grille = nullptr;
  bool EnDessinant = false;
  bool Armee = false;
  uint32_t Declencheur = 0;
};

// A column or the owner may repaint the grid while it describes or draws a cell: the running paint
// keeps its rows and its canvas (read freed memory before), and both paints end with the picture a
// paint alone gives.
TEST_F(PeintureTest, UnePeintureDemandeePendantUneAutreLaisseSesLignesALaPremiere) {
  struct TCas {
    const char* Nom;
    bool EnDessinant;
  };
  Remplir(12);
  LierTable();
  auto c = TInfoColonne::CreerNom<TColonneQuiRepeint>("Repeint", 60, "");
  c->Texte = [](uint32_t n) { return "r" + std::to_string(n); };
  c->Grille = Grille;
  TColonneQuiRepeint& colonne = *c;
  Grille->AjouterInfoColonne(c.release());
  Grille->SurEtapePeinture = [&colonne](TTremalinListe*, int32_t APhase) {
    if (APhase == 0) ++colonne.Peintures;
    return true;
  };
  for (const TCas& cas : {TCas{"description", false}, TCas{"dessin", true}}) {
    SCOPED_TRACE(cas.Nom);
    colonne.EnDessinant = cas.EnDessinant;
    Peindre();
    const TImage seule = Grille->BitmapPeinture();
    colonne.Declencheur = Grille->NumeroArticle(3);
    colonne.Armee = true;
    Peindre();
    EXPECT_FALSE(colonne.Armee);
    EXPECT_TRUE(colonne.Imbriquee);
    EXPECT_FALSE(Grille->PeintureEnCours());
    EXPECT_EQ(Grille->MetaInfosCelluleAffichee({0, 5}).FInfosCell.ToString(), NomLigne(5));
    const TImage& apres = Grille->BitmapPeinture();
    ASSERT_EQ(apres.Width(), seule.Width());
    ASSERT_EQ(apres.Height(), seule.Height());
    EXPECT_TRUE(std::equal(seule.Pixels(), seule.Pixels() + seule.Width() * seule.Height(), apres.Pixels()));
  }
}

// Rows grouped by cells on three levels: on a second-level group row, the cell left of the level's
// button column repeats the first-level group. The paint keeps the repetition's role (the button's
// serves only while the column completes the cell) and draws the repetition shaded (it was painted
// as an ordinary group cell before).
TEST_F(PeintureTest, LesCellulesDeRepetitionSontReconnuesEnPeignant) {
  Table.Arborescente();
  Table.AjusterCumul = [](xi::TypeInfoCumul& C, const TypeArticle& E) {
    C.DessinCumul = xi::dcCellule;
    C.FLevel = E.FNumeroPere == 0 ? 1 : 2;
    C.FLevelMax = 3;
  };
  const uint32_t g1 = Table.Ajouter(Article("G1", 1, 0, true));
  const uint32_t s1 = Table.Ajouter(Article("S1", 2, g1, true));
  (void)Table.Ajouter(Article("x", 3, s1));
  Table.Reinitialiser();
  Table.Rafraichir();
  LierTable();
  Grille->NombreNiveaux = 3;
  Peindre();
  ASSERT_EQ(Grille->NumeroArticle(2), s1);
  struct TCas {
    int32_t Col, Row;
    xi::TypeCelluleCumul Role;
  };
  for (const TCas& c : {TCas{0, 2, xi::ccRepetition}, TCas{1, 2, xi::ccNonDefinie}, TCas{0, 1, xi::ccNonDefinie},
                        TCas{2, 2, xi::ccNonDefinie}}) {
    SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row);
    EXPECT_EQ(Grille->MetaInfosCelluleAffichee({c.Col, c.Row}).FInfosCumul.FCelluleCumul, c.Role);
  }
  const TRect r = Grille->MetaInfosCelluleAffichee({0, 2}).FCellRect;
  EXPECT_EQ(Grille->BitmapPeinture().Couleur(r.Right - 3, r.Top + 2) & 0xFFFFFF,
            Grille->Peintre()->Palette().FCouleurFondGrise & 0xFFFFFF);
}

// Rows grouped by cells on four levels: on a third-level group row the first two cells repeat the
// groups above; each repetition's text starts after the level indentation of its own column (the
// second one's started at its cell's left edge).
TEST_F(PeintureTest, ARepetitionsTextStartsAfterItsOwnColumnsIndentation) {
  Table.Arborescente();
  Table.AjusterCumul = [this](xi::TypeInfoCumul& C, const TypeArticle& E) {
    C.DessinCumul = xi::dcCellule;
    C.FLevel = 1;
    for (uint32_t pere = E.FNumeroPere; pere != 0; pere = Table.Lire(pere).FNumeroPere) ++C.FLevel;
    C.FLevelMax = 4;
  };
  const uint32_t g1 = Table.Ajouter(Article("G1", 1, 0, true));
  const uint32_t s1 = Table.Ajouter(Article("S1", 2, g1, true));
  const uint32_t t1 = Table.Ajouter(Article("T1", 3, s1, true));
  (void)Table.Ajouter(Article("x", 4, t1));
  Table.Reinitialiser();
  Table.Rafraichir();
  LierTable();
  Grille->NombreNiveaux = 4;
  Peindre();
  ASSERT_EQ(Grille->NumeroArticle(3), t1);
  const TPeintreCellules& p = *Grille->Peintre();
  const int retrait = 2 * p.Metriques().MargeStd() + p.TailleBoutonCumul(false);
  const TColor fond = p.Palette().FCouleurFondGrise & 0xFFFFFF;
  for (int32_t col : {0, 1}) {
    SCOPED_TRACE(col);
    const TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({col, 3});
    ASSERT_EQ(m.FInfosCumul.FCelluleCumul, xi::ccRepetition);
    const TRect r = m.FCellRect;
    int encre = r.Right;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left; x < r.Right - 2; ++x)
        if ((Grille->BitmapPeinture().Couleur(x, y) & 0xFFFFFF) != fond) encre = std::min(encre, x);
    EXPECT_LT(encre, r.Right) << "no text drawn";
    EXPECT_GE(encre, r.Left + retrait);
  }
}

// Between two columns whose borders are not all set, the line shows only when the left one has its
// right border and the right one its left border; otherwise the left cell covers the line (the line
// stayed when only the left column wanted it).
TEST_F(PeintureTest, LesBorduresEntreVoisinesSeNegocient) {
  Remplir(3);
  LierTable();
  struct TCas {
    const char* Nom;
    TypeCellBorders Gauche, Droite;
    bool Ligne;
  };
  const TypeCellBorders sansGauche = Sans(KToutesBordures, cbLeft), sansDroite = Sans(KToutesBordures, cbRight);
  const TCas cas[] = {
      {"toutes", KToutesBordures, KToutesBordures, true},
      {"seule la gauche veut la ligne", KToutesBordures, sansGauche, false},
      {"seule la droite veut la ligne", sansDroite, KToutesBordures, false},
      {"les deux la veulent", Sans(KToutesBordures, cbTop), Sans(KToutesBordures, cbTop), true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Colonnes[0]->Borders = c.Gauche;
    Colonnes[1]->Borders = c.Droite;
    Peindre();
    const TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({0, 2});
    EXPECT_EQ(m.FWidthVert > 0, c.Ligne);
    const TRect r = Grille->RectCellule(0, 2);
    EXPECT_EQ(m.FCellRect.Right, c.Ligne ? r.Right : r.Right + Grille->DrawInfo().EffectiveHorzLineWidth);
  }
}

// A column whose cells are split in two coloured parts.
class TColonneScindee : public TColonneChamp {
 public:
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    TypeInfosCell a, b;
    a.CreateStd("", taLeftJustify, "");
    a.SetCustomBkgColor(0x0000C0);
    b.CreateStd("", taLeftJustify, "");
    b.SetCustomBkgColor(0x00C000);
    AInfosCell.CreateSplit({a, b}, Ratios, sHorizontal);
    return true;
  }
  std::vector<TypeInfoSplit> Ratios;
};

// A split cell shares its width by the ratios of its parts; when the ratios make less than 100 %
// the rest of the cell stays empty; without one description per part the parts are equal.
TEST_F(PeintureTest, UneCelluleScindeePartageSaLargeurSelonSesRatios) {
  Remplir(3);
  auto c = TInfoColonne::CreerNom<TColonneScindee>("Scindee", 200, "");
  TColonneScindee& colonne = *c;
  Grille->AjouterInfoColonne(c.release());
  Grille->SetFixedCols(0);
  Grille->SetInterfaceurListe(Table.Fournisseur());
  Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  Grille->SetColWidths(0, 200);
  struct TCas {
    const char* Nom;
    std::vector<TypeInfoSplit> Ratios;
    int FinPremiere, FinSeconde;  // where each part ends, from the cell's left edge
  };
  const TCas cas[] = {
      {"30 et 70", {TypeInfoSplit::CreateRatioPerCent(30), TypeInfoSplit::CreateRatioPerCent(70)}, 60, 200},
      {"30 et 30", {TypeInfoSplit::CreateRatioPerCent(30), TypeInfoSplit::CreateRatioPerCent(30)}, 60, 120},
      {"une seule description", {TypeInfoSplit::CreateRatioPerCent(30)}, 100, 200},
  };
  for (const TCas& k : cas) {
    SCOPED_TRACE(k.Nom);
    colonne.Ratios = k.Ratios;
    Peindre();
    const TRect r = Grille->MetaInfosCelluleAffichee({0, 1}).FCellRect;
    ASSERT_EQ(r.Width(), 200);
    const TImage& image = Grille->BitmapPeinture();
    auto couleur = [&](int AX) { return image.Couleur(r.Left + AX, (r.Top + r.Bottom) / 2) & 0xFFFFFF; };
    EXPECT_EQ(couleur(k.FinPremiere - 2), 0x0000C0u);
    EXPECT_EQ(couleur(k.FinPremiere + 1), 0x00C000u);
    EXPECT_EQ(couleur(k.FinSeconde - 2), 0x00C000u);
    if (k.FinSeconde < 200) {
      EXPECT_NE(couleur(k.FinSeconde + 2), 0x00C000u);
    }
  }
}

TEST_F(PeintureTest, LaFlecheDeTriEstDansLeTitreDeSaColonne) {
  Remplir(5);
  LierTable();
  Peindre();
  const TRect titre = Grille->RectCellule(1, 0);
  const TImage sans = Grille->BitmapPeinture();
  Hote.ColonnesTri = {"Valeur"};
  Peindre();
  const TImage& avec = Grille->BitmapPeinture();
  int differents = 0, dehors = 0;
  for (int y = 0; y < titre.Bottom; ++y)
    for (int x = 0; x < avec.Width(); ++x)
      if (avec.Couleur(x, y) != sans.Couleur(x, y)) (x >= titre.Left && x < titre.Right ? differents : dehors)++;
  EXPECT_GT(differents, 10);
  EXPECT_EQ(dehors, 0);
  E.Pilote.EnregistrerPng(Forme->Fenetre().Id(), (std::filesystem::current_path() / "grille_tri.png").string());
}

TEST_F(PeintureTest, LesMotsDeLaRechercheIntelligenteSontDonnesAuxPeintres) {
  Remplir(3);
  LierTable();
  Hote.Recherche = "  Élan  a2 ";
  Peindre();
  EXPECT_EQ(Grille->MotsRecherche(), (std::vector<std::string>{"ELAN", "A2"}));
  Hote.Recherche.clear();
  Peindre();
  EXPECT_TRUE(Grille->MotsRecherche().empty());
}

TEST_F(PeintureTest, LaLigneDeCreationPorteSonLibelle) {
  Remplir(3);
  LierTable();
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecCreation));
  Grille->SetFixedRows(2);
  Grille->LibelleCreationCourt = "Créer";
  Grille->LibelleCreationLong = "Créer un nouvel article";
  Grille->CouleurLigneCreation = 0x00FFFFFF;
  Peindre();
  const TRect creation = Grille->RectCellule(0, 1);
  // The label's background covers the creation row, the long label is drawn on it (dark pixels).
  const TImage& b = Grille->BitmapPeinture();
  int fonces = 0;
  for (int x = creation.Left; x < Grille->DrawInfo().ListBoundaryX - 1; ++x)
    for (int y = creation.Top; y < creation.Bottom; ++y)
      if ((b.Couleur(x, y) & 0xFF) < 0x80) ++fonces;
  EXPECT_GT(fonces, 20);
  EXPECT_EQ(b.Couleur(Grille->DrawInfo().ListBoundaryX - 3, creation.Top + 1) & 0xFFFFFF, 0xFFFFFFu);
  E.Pilote.EnregistrerPng(Forme->Fenetre().Id(), (std::filesystem::current_path() / "grille_creation.png").string());
}

// The creation row's cells left of its label keep the form's background; from the label on, the
// creation row's colour.
TEST_F(PeintureTest, LesCellulesAvantLeLibelleDeCreationGardentLeFondDeLaForme) {
  Remplir(3);
  LierTable();
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecCreation));
  Grille->SetFixedRows(2);
  Grille->LibelleCreationCourt = "+";
  Grille->CouleurLigneCreation = 0x00FFFFFF;
  Grille->CouleurFondFixe = 0x00C0A080;
  for (const int32_t colonneLibelle : {0, 1, 2}) {
    SCOPED_TRACE(colonneLibelle);
    Grille->ColonneLibelleCreation = colonneLibelle;
    Peindre();
    const TImage& b = Grille->BitmapPeinture();
    for (int32_t col = 0; col < 3; ++col) {
      const TypeMetaInfosCell m = Grille->MetaInfosCelluleAffichee({col, 1});
      const TColor attendue = col < colonneLibelle ? TColor(0x00C0A080) : TColor(0x00FFFFFF);
      EXPECT_EQ(m.FBrushColor, attendue) << col;
      // The right part of the cell: away from the label's text.
      EXPECT_EQ(b.Couleur(m.FCellRect.Right - 4, m.FCellRect.Top + 2) & 0xFFFFFF, attendue & 0xFFFFFF) << col;
    }
  }
}

TEST_F(PeintureTest, LesCadresAnimesAvancentAvecLHorloge) {
  Remplir(5);
  LierTable();
  Peindre();
  const TRect r = Grille->RectCellule(1, 2);
  Grille->DefinirRectsAnimes({r});
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->PhaseAnimation(), 0);
  E.Pilote.Avancer(40);
  EXPECT_EQ(Grille->PhaseAnimation(), 1);
  E.Pilote.Avancer(80);
  EXPECT_EQ(Grille->PhaseAnimation(), 3);
  const TImage image = E.Pilote.Image(Forme->Fenetre().Id());
  int verts = 0;
  for (int x = r.Left; x < r.Right; ++x)
    if ((image.Couleur(x + Grille->Left(), r.Top + Grille->Top()) & 0xFFFFFF) == 0x008000) ++verts;
  EXPECT_GT(verts, 0);
  Grille->DefinirRectsAnimes({});
  E.Pilote.Avancer(200);
  EXPECT_EQ(Grille->PhaseAnimation(), 3);
}

// A column whose edit procedure runs the owner's code while the cell is open.
class TColonneEditee : public TColonneChamp {
 public:
  void AppliquerProcedureEdition(int32_t, int32_t, TypeToucheDeValidation& AToucheFinale, bool& AContinuer) override {
    if (PendantEdition) PendantEdition();
    AToucheFinale = tvAucune;
    AContinuer = false;
  }
  std::function<void()> PendantEdition;
};

// While a cell is edited every paint frames it with two pixels of the accent colour; the frame goes
// with the edit.
TEST_F(PeintureTest, LaCelluleEditeeEstEncadreeParLaPeinture) {
  Remplir(10);
  auto c = TInfoColonne::CreerNom<TColonneEditee>("Nom", 100, "");
  TColonneEditee* colonne = c.get();
  colonne->Texte = [this](uint32_t n) { return Table.Lire(n).Nom; };
  Grille->AjouterInfoColonne(c.release());
  AjouterColonnes([](uint32_t n) { return std::to_string(n); }, [](uint32_t n) { return std::to_string(n); });
  Grille->SetInterfaceurListe(Table.Fournisseur());
  Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecModification));
  Grille->CouleurAccent = 0x00C0FF;
  Peindre();
  auto accent = [](const TImage& I, int AX, int AY) { return (I.Couleur(AX, AY) & 0xFFFFFF) == 0x00C0FF; };
  TRect rect;
  TImage pendant;
  colonne->PendantEdition = [&] {
    rect = Grille->RectEdition();
    Peindre();
    pendant = Grille->BitmapPeinture();
  };
  E.Pilote.DoubleCliquer(CentreCellule(0, 3));
  E.Pilote.JusquAuRepos();
  ASSERT_FALSE(rect.IsEmpty());
  ASSERT_FALSE(pendant.Empty());
  const int y = (rect.Top + rect.Bottom) / 2, x = (rect.Left + rect.Right) / 2;
  EXPECT_TRUE(accent(pendant, rect.Right, y));
  EXPECT_TRUE(accent(pendant, rect.Right + 1, y));
  EXPECT_FALSE(accent(pendant, rect.Right + 2, y));
  EXPECT_TRUE(accent(pendant, x, rect.Bottom + 1));
  EXPECT_TRUE(accent(pendant, x, rect.Top - 2));
  EXPECT_FALSE(accent(pendant, x, y));
  // Once the edit is over the cell is drawn without its frame.
  Peindre();
  EXPECT_FALSE(accent(Grille->BitmapPeinture(), rect.Right, y));
}

}  // namespace
