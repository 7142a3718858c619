// In-place editing: the edition walk from cell to cell by the final key, the creation walk over the
// creation columns, and their ends.

#include "GrilleTest.h"
#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "inputs/SaisieEnPlace.h"
#include "list/EditionListe.h"
#include "platform/ui/Menus.h"
#include "VerificationsTest.h"

namespace {

// A column whose edit procedure ends each entry with the next key of a script.
class TColonneEditee : public TColonneChamp {
 public:
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override {
    Editees->push_back({ACol, ARow});
    if (Grille) {
      // What an in-place field asks its host while it opens over the cell.
      RectsChamp.push_back(ConvertirViaInterface(Grille, ::Rect(0, 0, 10, 10)));
      TaillesChamp.push_back(ConvertirEntierViaInterface(Grille, -1));
      RectsCellule.push_back(Grille->RectCellule(ACol, ARow));
    }
    AToucheFinale = Script->empty() ? tvAucune : Script->front();
    if (!Script->empty()) Script->erase(Script->begin());
    AContinuerEdition = AToucheFinale != tvAucune;
  }
  std::vector<TListCoord>* Editees = nullptr;
  std::vector<TypeToucheDeValidation>* Script = nullptr;
  TTremalinListe* Grille = nullptr;
  std::vector<TRect> RectsChamp, RectsCellule;
  std::vector<int> TaillesChamp;
};

class EditionTest : public GrilleTest {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    Remplir(5);
    for (const char* nom : {"A", "B", "C"}) {
      auto c = TInfoColonne::CreerNom<TColonneEditee>(nom, 80, "");
      c->Texte = [](uint32_t n) { return std::to_string(n); };
      c->Editees = &Editees;
      c->Script = &Script;
      Colonnes.push_back(c.get());
      Grille->AjouterInfoColonne(c.release());
    }
    Grille->SetFixedCols(0);
    Grille->SetInterfaceurListe(Table.Fournisseur());
    Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
    Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecModification));
    E.Pilote.JusquAuRepos();
  }
  std::vector<TListCoord> Editees;
  std::vector<TypeToucheDeValidation> Script;
};

TEST_F(EditionTest, TabulationParcourtLaLigneJusquAuBout) {
  Script = {tvTabulationAvant, tvTabulationAvant, tvTabulationAvant};
  EXPECT_TRUE(Grille->EditerCellule({0, 2}));
  EXPECT_EQ(Editees, (std::vector<TListCoord>{{0, 2}, {1, 2}, {2, 2}}));
  EXPECT_FALSE(Grille->EnEditionCellule());
  EXPECT_EQ(Grille->CelluleEdition(), TListCoord::Aucune());
}

TEST_F(EditionTest, EntreeDescendJusquALaDerniereLigne) {
  Script = {tvRetour, tvRetour, tvRetour, tvRetour, tvRetour};
  EXPECT_TRUE(Grille->EditerCellule({1, 3}));
  EXPECT_EQ(Editees, (std::vector<TListCoord>{{1, 3}, {1, 4}, {1, 5}}));
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a5"}));
}

// The grid may hold more columns than shown ones (ColCount raised by its owner): the walk treats
// the columns with nothing behind them as not editable (it read a missing column before).
TEST_F(EditionTest, LesColonnesDeLaGrilleSansColonneAfficheeArretentLaMarche) {
  Grille->SetColCount(6);
  ASSERT_EQ(Grille->ColCount(), 6);
  struct TCas {
    const char* Nom;
    TListCoord Depart;
    std::vector<TypeToucheDeValidation> Touches;
    std::vector<TListCoord> Attendues;
  };
  const TCas cas[] = {
      {"tabulation au bout", {1, 2}, {tvTabulationAvant, tvTabulationAvant}, {{1, 2}, {2, 2}}},
      {"fleche droite au bout", {2, 3}, {tvFlecheDroite}, {{2, 3}}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Editees.clear();
    Script = c.Touches;
    EXPECT_TRUE(Grille->EditerCellule(c.Depart));
    EXPECT_EQ(Editees, c.Attendues);
    EXPECT_FALSE(Grille->EnEditionCellule());
  }
}

TEST_F(EditionTest, SansModificationRienNEstEdite) {
  Grille->SetOruOptions(Sans(Grille->OruOptions(), AvecModification));
  EXPECT_FALSE(Grille->EditerCellule({0, 2}));
  EXPECT_TRUE(Editees.empty());
}

// A column that does not edit with a procedure.
class TColonneBloquee : public TColonneEditee {
 public:
  bool EditableAvecProcedureEdition() override { return false; }
};

TEST_F(EditionTest, LaColonneNonEditableEstSauteeParTabulation) {
  auto b = TInfoColonne::CreerNom<TColonneBloquee>("B2", 80, "");
  b->Texte = [](uint32_t n) { return std::to_string(n); };
  Grille->AjouterInfoColonne(b.release());
  Grille->DeplacerColonne("B2", 2);   // A, B2, B, C
  Grille->AfficherColonne(2, false);  // A, B2, C
  Script = {tvTabulationAvant, tvTabulationAvant};
  EXPECT_TRUE(Grille->EditerCellule({0, 1}));
  EXPECT_EQ(Editees, (std::vector<TListCoord>{{0, 1}, {2, 1}}));
}

TEST_F(EditionTest, UnEditeurFermeSansToucheTermineLaCreation) {
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecCreation));
  Grille->SetFixedRows(2);
  Script = {tvRetour, tvRetour};
  Grille->CreerLigne(0);
  // Row 1 is the creation row; the walk goes over the creation columns A, B, C (C ends without a
  // key), then, the owner asking for another row, starts again at A, whose editor closes without a
  // key: no third row is started.
  EXPECT_EQ(Editees, (std::vector<TListCoord>{{0, 1}, {1, 1}, {2, 1}, {0, 1}}));
  EXPECT_FALSE(Grille->EnEditionCellule());
}

// A screen that clears its list's columns and adds others (as a selection list does at each set-up)
// creates a row over its new columns only, each once, in the order they were added.
class CreationApresColonnesVideesTest : public FormesTest {};

TEST_F(CreationApresColonnesVideesTest, TheCreationWalkGoesOverTheNewColumnsOnce) {
  Principale->SetBounds(100, 100, 420, 300);
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(Principale, 390, table, {Client("Durand", 1200, "Lyon")});
  std::vector<TListCoord> editees;
  std::vector<TypeToucheDeValidation> script{tvTabulationAvant, tvTabulationAvant, tvTabulationAvant, tvTabulationAvant};
  l->ViderInfoColonnes();
  for (const char* nom : {"A", "B"}) {
    auto c = TInfoColonne::CreerNom<TColonneEditee>(nom, 80, "");
    c->Texte = [](uint32_t n) { return std::to_string(n); };
    c->Editees = &editees;
    c->Script = &script;
    (void)l->AjouterInfoColonne(c.release());
  }
  l->SetOruOptions(Avec(Avec(l->GetOruOptions(), AvecModification), AvecCreation));
  l->SurTerminerCreation = [](TVrCustomSkinListe*) { return false; };
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = l->Liste();
  const int32_t creation = g.FixedRows() - 1;
  const TRect a = g.CellRect(0, creation);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, a.Left + 5, (a.Top + a.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(editees, (std::vector<TListCoord>{{0, creation}, {1, creation}}));
  EXPECT_FALSE(g.EnEditionCellule());
}

// A click on the creation row creates a row only from the column of its label on.
TEST_F(EditionTest, UnClicSurLaLigneDeCreationAvantSonLibelleNeCreeRien) {
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecCreation));
  Grille->SetFixedRows(2);
  Grille->ColonneLibelleCreation = 1;
  Grille->Invalidate();
  E.Pilote.JusquAuRepos();
  const TRect avant = Grille->CellRect(0, 1);
  E.Pilote.Cliquer(Ecran(avant.Left + 5, (avant.Top + avant.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(Editees.empty());
  const TRect libelle = Grille->CellRect(1, 1);
  E.Pilote.Cliquer(Ecran(libelle.Left + 5, (libelle.Top + libelle.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_FALSE(Editees.empty());
  EXPECT_EQ(Editees.front().Y, 1);
}

// The check-box column toggles the mark of a group row that cannot be selected, as of any row.
TEST_F(EditionTest, LaColonneDesCochesBasculeAussiSurUnGroupeNonSelectionnable) {
  Table.Arborescente();
  Table.AjusterCumul = [](xi::TypeInfoCumul& AInfo, const TypeArticle&) {
    AInfo.OptionsCumul &= ~(1u << xi::ocSelectionnable);
  };
  const uint32_t g = Table.Ajouter(Article("G", 0, 0, true));
  Table.Reinitialiser();
  Table.Rafraichir();
  Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  Grille->SetColonneCoches(true);
  Grille->NombreNiveaux = 2;
  Grille->Invalidate();
  E.Pilote.JusquAuRepos();
  int32_t ligne = -1;
  for (int32_t r = Grille->FixedRows(); r < Grille->RowCount(); ++r)
    if (Grille->NumeroArticle(r) == g) ligne = r;
  ASSERT_GE(ligne, 0);
  xi::TypeInfoCumul cumul;
  ASSERT_TRUE(Grille->InfosCumulLigne(ligne, cumul));
  ASSERT_FALSE(cumul.AOption(xi::ocSelectionnable));
  const TRect r = Grille->CellRect(0, ligne);
  E.Pilote.Cliquer(Ecran(r.Left + 3, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Editees, (std::vector<TListCoord>{{0, ligne}}));
}

TEST_F(EditionTest, LeRectangleDeSaisieSuitLaCellule) {
  Grille->CalculerInfosDessin();
  const TRect cellule = Grille->RectCellule(1, 2);
  const TRect r = Grille->RectSaisie(cellule);
  EXPECT_GE(r.Left, cellule.Left);
  EXPECT_LE(r.Right, cellule.Right);
  // One text line inside the cell, below its top margin (or centred when the cell is too low).
  const int32_t m = Grille->Peintre()->Metriques().MargeStd(), h = Grille->TailleCaractere().cy;
  EXPECT_EQ(r.Top, cellule.Top + (cellule.Height() >= h + 2 * m ? m : (cellule.Height() - h) / 2));
  EXPECT_EQ(r.Height(), h);
  EXPECT_LE(r.Bottom, cellule.Bottom);
  EXPECT_EQ(Grille->TaillePoliceSaisie(), 8);
}

TEST_F(EditionTest, LeChampEnPlaceSePoseSurLaCelluleEditeeALaTailleDuZoom) {
  TColonneEditee& b = *static_cast<TColonneEditee*>(Colonnes[1]);
  b.Grille = Grille;
  IPtr<ISaisieCustomEdition> hote;
  ASSERT_TRUE(Supports<ISaisieCustomEdition>(static_cast<ISaisieCustomEdition*>(Grille), hote));
  Script = {tvRetour, tvAucune};
  EXPECT_TRUE(Grille->EditerCellule({1, 2}));
  Grille->ZoomerDe(1);
  Script = {tvAucune};
  EXPECT_TRUE(Grille->EditerCellule({1, 4}));
  ASSERT_EQ(b.RectsChamp.size(), 3u);
  EXPECT_EQ(Editees, (std::vector<TListCoord>{{1, 2}, {1, 3}, {1, 4}}));
  // The field takes the edited cell's text rectangle, whatever rectangle it asked for.
  for (size_t i = 0; i < 3; ++i) {
    const TRect& cellule = b.RectsCellule[i];
    const TRect& r = b.RectsChamp[i];
    EXPECT_GE(r.Left, cellule.Left) << i;
    EXPECT_LE(r.Right, cellule.Right) << i;
    EXPECT_GE(r.Top, cellule.Top) << i;
    EXPECT_LE(r.Bottom, cellule.Bottom) << i;
    EXPECT_GT(r.Width(), 10) << i;
  }
  // Its font follows the list's zoom step.
  EXPECT_EQ(b.TaillesChamp[0], b.TaillesChamp[1]);
  EXPECT_EQ(b.TaillesChamp[2], b.TaillesChamp[0] + 1);
}

// A column that edits from the cell's description (the article and what the cell shows); the
// split form shows two parts, the right one editable.
class TColonneDescription : public TColonneChamp {
 public:
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AEtat, TypeInfosCell& AInfosCell) override {
    if (!Scindee) return TColonneChamp::GetInfosCell(ANumero, AEtat, AInfosCell);
    TypeInfosCell gauche, droite;
    gauche.CreateStd("g" + std::to_string(ANumero), taLeftJustify, "");
    droite.CreateStd("d" + std::to_string(ANumero), taLeftJustify, "");
    droite.CustomIdEditionSplitted = 1;
    AInfosCell.CreateSplit({gauche, droite}, {}, sHorizontal);
    return true;
  }
  bool AppliquerProcedureEditionInfosCell(uint32_t ANumero, const TypeInfosCell& AInfosCell, TypeToucheDeValidation&,
                                          bool& AContinuer) override {
    AContinuer = false;
    Vues.push_back(std::to_string(ANumero) + ":" + AInfosCell.ToString(iceCsv));
    MenuPendant = Panneau ? Panneau->PopupMenu : nullptr;
    return Repond;
  }
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation&, bool& AContinuer) override {
    AContinuer = false;
    Vues.push_back("position " + std::to_string(ACol) + "," + std::to_string(ARow));
  }
  bool Scindee = false, Repond = true;
  TControl* Panneau = nullptr;
  TPopupMenu* MenuPendant = nullptr;
  std::vector<std::string> Vues;
};

TEST_F(EditionTest, LaColonneEditeDAbordDepuisLaDescriptionDeLaCellule) {
  struct TCas {
    const char* Nom;
    bool Scindee, Repond, ParSouris;
    int32_t Partie;  // the part clicked (0 left, 1 right) by mouse
    std::vector<std::string> Attendu;
  };
  const TCas cas[] = {
      {"LaDescriptionDonneLArticle", false, true, false, 0, {"3:3"}},
      {"UnRefusRevientALaPosition", false, false, false, 0, {"3:3", "position"}},
      {"CelluleScindeeAuClavierLaPartieEditable", true, true, false, 0, {"3:d3"}},
      {"CelluleScindeeClicSurLaPartieEditable", true, true, true, 1, {"3:d3"}},
      {"CelluleScindeeClicAilleursRevientALaPosition", true, true, true, 0, {"position"}},
  };
  TPopupMenu menu(nullptr);
  auto col = TInfoColonne::CreerNom<TColonneDescription>("D", 160, "");
  col->Texte = [](uint32_t n) { return std::to_string(n); };
  col->Panneau = Grille->Parent();
  col->SetEditable(true);
  TColonneDescription* d = col.get();
  Grille->AjouterInfoColonne(col.release());
  int32_t k = 0;
  while (Grille->InfoColonneVisible(k) && Grille->InfoColonneVisible(k) != d) ++k;
  ASSERT_EQ(Grille->InfoColonneVisible(k), d);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    d->Scindee = c.Scindee;
    d->Repond = c.Repond;
    d->Vues.clear();
    if (Grille->Parent()) Grille->Parent()->PopupMenu = &menu;
    Grille->CalculerInfosDessin();
    const TRect r = Grille->RectCellule(k, 3);
    const int32_t x = c.Partie ? r.Right - 5 : r.Left + 5;
    EXPECT_TRUE(Grille->EditerCellule({k, 3}, c.ParSouris, x, (r.Top + r.Bottom) / 2));
    std::vector<std::string> attendu = c.Attendu;
    for (std::string& a : attendu)
      if (a == "position") a = "position " + std::to_string(k) + ",3";
    EXPECT_EQ(d->Vues, attendu);
    if (Grille->Parent()) {
      // The panel's pop-up menu is set aside while the cell is edited, and comes back.
      if (!d->Vues.empty() && d->Vues[0][0] != 'p') {
        EXPECT_EQ(d->MenuPendant, nullptr);
      }
      EXPECT_EQ(Grille->Parent()->PopupMenu, &menu);
      Grille->Parent()->PopupMenu = nullptr;
    }
  }
}

// A split cell of three parts, the middle and right ones editable (identifiers 1 and 2); each
// edit goes on to the row below.
class TColonneTroisParties : public TColonneChamp {
 public:
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    std::vector<TypeInfosCell> parties(3);
    for (int i = 0; i < 3; ++i) {
      parties[static_cast<size_t>(i)].CreateStd(std::string(1, static_cast<char>('a' + i)) + std::to_string(ANumero),
                                                taLeftJustify, "");
      if (i > 0) parties[static_cast<size_t>(i)].CustomIdEditionSplitted = i;
    }
    AInfosCell.CreateSplit(parties, {}, sHorizontal);
    return true;
  }
  bool AppliquerProcedureEditionInfosCell(uint32_t ANumero, const TypeInfosCell& AInfosCell,
                                          TypeToucheDeValidation& ATouche, bool& AContinuer) override {
    Vues.push_back(AInfosCell.ToString(iceCsv));
    ATouche = tvFlecheBas;
    AContinuer = Vues.size() < Limite;
    return true;
  }
  std::vector<std::string> Vues;
  size_t Limite = 3;
};

TEST_F(EditionTest, AWalkBegunOnAPartOfASplitCellStaysOnThatPart) {
  struct TCas {
    const char* Nom;
    bool ParSouris;
    int32_t Tiers;  // the third of the cell clicked
    std::vector<std::string> Attendu;
  };
  const TCas cas[] = {
      {"ClickOnTheRightPart", true, 2, {"c2", "c3", "c4"}},
      {"ClickOnTheMiddlePart", true, 1, {"b2", "b3", "b4"}},
      {"ByTheKeyboardEveryPart", false, 0, {"b2", "c2"}},
  };
  auto col = TInfoColonne::CreerNom<TColonneTroisParties>("T", 240, "");
  col->Texte = [](uint32_t n) { return std::to_string(n); };
  col->SetEditable(true);
  TColonneTroisParties* t = col.get();
  Grille->AjouterInfoColonne(col.release());
  int32_t k = 0;
  while (Grille->InfoColonneVisible(k) && Grille->InfoColonneVisible(k) != t) ++k;
  ASSERT_EQ(Grille->InfoColonneVisible(k), t);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    t->Vues.clear();
    t->Limite = c.Attendu.size();
    Grille->RendreVisible({k, 2});
    Grille->CalculerInfosDessin();
    const TRect r = Grille->RectCellule(k, 2);
    const int32_t x = r.Left + r.Width() * (2 * c.Tiers + 1) / 6;
    EXPECT_TRUE(Grille->EditerCellule({k, 2}, c.ParSouris, x, (r.Top + r.Bottom) / 2));
    EXPECT_EQ(t->Vues, c.Attendu);
  }
}

TEST(EditionListe, PasParDefautDesTouchesFinales) {
  EXPECT_EQ(TEditionListe::PasParDefaut(tvRetour, false), (TListCoord{0, 1}));
  EXPECT_EQ(TEditionListe::PasParDefaut(tvTabulationArriere, false), (TListCoord{-1, 0}));
  EXPECT_EQ(TEditionListe::PasParDefaut(tvFlecheHaut, false), (TListCoord{0, -1}));
  EXPECT_EQ(TEditionListe::PasParDefaut(tvAucune, false), (TListCoord{0, 0}));
  EXPECT_EQ(TEditionListe::PasParDefaut(tvRetour, true), (TListCoord{1, 0}));
  EXPECT_EQ(TEditionListe::PasParDefaut(tvFlecheBas, true), (TListCoord{0, 0}));
}

}  // namespace
