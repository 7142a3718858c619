// The mouse on the grid, on the headless screen: clicks and their selection rules, column sizing and
// moving by dragging titles, rectangle and column selection, right click, double click, title sort.

#include "GrilleTest.h"
#include "html/VrHTMLUtils.h"
#include "list/ElementsCelluleTest.h"
#include "VerificationsTest.h"

namespace {

class SourisTest : public GrilleTest {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    Remplir(30);
    LierTable();
    E.Pilote.JusquAuRepos();
  }
  std::vector<uint32_t> Rangs() { return Grille->LignesSelectionnees().EnTableauCopie(); }
  // The right edge of a title cell, on the screen.
  TPoint BordTitre(int32_t ACol, int32_t ADecalage = 0) {
    Grille->CalculerInfosDessin();
    const TRect r = Grille->RectCellule(ACol, 0);
    return Ecran(r.Right + ADecalage, (r.Top + r.Bottom) / 2);
  }
  void Glisser(TPoint ADe, TPoint AVers, TShiftState AShift = 0) {
    E.Pilote.Appuyer(ADe, TBoutonSouris::mbLeft, AShift);
    E.Pilote.Deplacer({(ADe.X + AVers.X) / 2, (ADe.Y + AVers.Y) / 2}, AShift | ssLeft);
    E.Pilote.Deplacer(AVers, AShift | ssLeft);
    E.Pilote.Relacher(AVers, TBoutonSouris::mbLeft, AShift);
  }
};

struct TCasClic {
  const char* Nom;
  TOruOptions Options;
  std::vector<std::pair<int32_t, TShiftState>> Clics;  // rows clicked, with the keys held
  std::vector<uint32_t> Rangs;
};

class Clics : public SourisTest, public ::testing::WithParamInterface<TCasClic> {};

TEST_P(Clics, SuiventLesReglesDeSelection) {
  Grille->SetOruOptions(GetParam().Options);
  for (const auto& [ligne, shift] : GetParam().Clics) E.Pilote.Cliquer(CentreCellule(1, ligne), TBoutonSouris::mbLeft, shift);
  EXPECT_EQ(Rangs(), GetParam().Rangs);
}

constexpr TOruOptions KMulti = 1 << AvecMultiSelec;

INSTANTIATE_TEST_SUITE_P(
    SourisListe, Clics,
    ::testing::Values(TCasClic{"Clic", KMulti, {{3, 0}}, {3}},
                      TCasClic{"ShiftClicEtend", KMulti, {{3, 0}, {6, ssShift}}, {3, 4, 5, 6}},
                      TCasClic{"ShiftClicSansSelection", KMulti, {{6, ssShift}}, {}},
                      TCasClic{"CtrlClicAjouteEtRetire", KMulti, {{3, 0}, {6, ssCtrl}, {8, ssCtrl}, {3, ssCtrl}}, {6, 8}},
                      TCasClic{"CtrlClicSeuleEnSimpleSelection", 0, {{3, 0}, {3, ssCtrl}}, {}},
                      TCasClic{"CtrlClicAutreEnSimpleSelection", 0, {{3, 0}, {5, ssCtrl}}, {5}},
                      TCasClic{"ShiftEnSimpleSelection", 0, {{3, 0}, {5, ssShift}}, {5}},
                      TCasClic{"ClicSurTitreNeSelectionneRien", KMulti, {{0, 0}}, {}},
                      TCasClic{"SansSelection", 1 << SansSelection, {{3, 0}}, {}}),
    testsolvard::NomDuCas());

TEST_F(SourisTest, UnClicSimpleReduitUneSelectionMultipleGardeePourLeGlisser) {
  Grille->SetOruOptions(KMulti | (1 << AvecDragMulti));
  E.Pilote.Cliquer(CentreCellule(1, 3));
  E.Pilote.Cliquer(CentreCellule(1, 5), TBoutonSouris::mbLeft, ssShift);
  ASSERT_EQ(Rangs(), (std::vector<uint32_t>{3, 4, 5}));
  E.Pilote.Appuyer(CentreCellule(1, 4));
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{3, 4, 5}));  // pressing keeps it, ready to be dragged
  E.Pilote.Relacher(CentreCellule(1, 4));
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{4}));  // the plain click narrows it
}

TEST_F(SourisTest, LeClicDroitSelectionneHorsDeLaSelection) {
  E.Pilote.Cliquer(CentreCellule(1, 3));
  E.Pilote.Cliquer(CentreCellule(1, 5), TBoutonSouris::mbLeft, ssShift);
  E.Pilote.Cliquer(CentreCellule(1, 4), TBoutonSouris::mbRight);
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{3, 4, 5}));
  E.Pilote.Cliquer(CentreCellule(1, 8), TBoutonSouris::mbRight);
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{8}));
}

TEST_F(SourisTest, GlisserLeBordDUnTitreDimensionneLaColonne) {
  Grille->SetOptions(Avec(Grille->Options(), goColSizing));
  const int32_t avant = Grille->GetColWidths(1);
  // Less than the double-click width: nothing.
  Glisser(BordTitre(1), BordTitre(1, 2));
  EXPECT_EQ(Grille->GetColWidths(1), avant);
  EXPECT_EQ(Grille->EtatGrille(), egNormal);
  Glisser(BordTitre(1), BordTitre(1, 30));
  EXPECT_EQ(Grille->GetColWidths(1), avant + 30);
  EXPECT_EQ(Colonnes[1]->Largeur, avant + 30);
  // Down to 1 pixel or less: the width stays.
  const TPoint bord = BordTitre(1);
  Glisser(bord, {bord.X - avant - 40, bord.Y});
  EXPECT_EQ(Grille->GetColWidths(1), avant + 30);
}

TEST_F(SourisTest, UnDoubleClicSurUnBordNeRelaiePasLeRelachement) {
  Grille->SetOptions(Avec(Grille->Options(), goColSizing));
  const int relachements = Hote.Relachements;
  E.Pilote.DoubleCliquer(BordTitre(0));
  EXPECT_EQ(Hote.DoubleClics, 1);
  EXPECT_EQ(Hote.Relachements, relachements + 1);  // the first click's release only
  EXPECT_EQ(Grille->EtatGrille(), egNormal);
}

TEST_F(SourisTest, GlisserUnTitreDeplaceLaColonne) {
  Grille->SetOptions(Avec(Grille->Options(), goColMoving));
  Grille->SetFixedCols(1);
  const TPoint de = CentreCellule(1, 0), vers = CentreCellule(2, 0);
  Glisser(de, {de.X + 2, de.Y});  // within the threshold: nothing moves
  EXPECT_EQ(Grille->Colonnes().NomColonneAffichee(2), "Valeur");
  Glisser(de, vers);
  EXPECT_EQ(Grille->Colonnes().NomColonneAffichee(2), "Numero");
  EXPECT_EQ(Grille->Colonnes().NomColonneAffichee(3), "Valeur");
}

// In cell mode, a click on a movable column's title (a press and a release without moving) leaves
// the selected cells as they were; the move itself, once under way, empties them and tells the panel.
TEST_F(SourisTest, UnClicSurUnTitreDeplacableGardeLesCellulesSelectionnees) {
  Grille->SetOptions(Avec(Avec(Grille->Options(), goCellSelect), goColMoving));
  Grille->SetFixedCols(1);
  Grille->SelectionnerCellule({2, 3});
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Grille->CellsSelection().Nombre(), 1);
  const int selections = Hote.Selections;
  E.Pilote.Cliquer(CentreCellule(1, 0));
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 1);
  EXPECT_EQ(Hote.Selections, selections);
  Glisser(CentreCellule(1, 0), CentreCellule(2, 0));
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 0);
  EXPECT_EQ(Hote.Selections, selections + 1);
}

TEST_F(SourisTest, UnClicSurUnTitreTrieParLePanneau) {
  E.Pilote.Cliquer(CentreCellule(1, 0));
  EXPECT_TRUE(Hote.Tris.empty());  // no sort key: no title sort
  Hote.ColonnesTri = {"Nom"};
  E.Pilote.Cliquer(CentreCellule(1, 0));
  E.Pilote.Cliquer(CentreCellule(1, 0));
  EXPECT_EQ(Hote.Tris, (std::vector<std::string>{"Valeur", "Valeur"}));
  Grille->SetOptions(Avec(Grille->Options(), goColSizing));
  Glisser(BordTitre(1), BordTitre(1, 20));  // sizing is no title click
  EXPECT_EQ(Hote.Tris.size(), 2u);
}

TEST_F(SourisTest, RectangleEtColonneEnModeCellules) {
  Grille->SetOptions(Avec(Avec(Grille->Options(), goCellSelect), goRangeSelect));
  Glisser(CentreCellule(0, 2), CentreCellule(1, 4));
  const auto& c = Grille->CellsSelection();
  EXPECT_EQ(c.Nombre(), 6);
  EXPECT_EQ(c[0], (TListCoord{0, 2}));
  EXPECT_TRUE(c.Contient({1, 4}));
  // Up-left from the anchor: the anchor stays first and a Shift click extends from it.
  Glisser(CentreCellule(1, 4), CentreCellule(0, 3));
  EXPECT_EQ(Grille->CellsSelection()[0], (TListCoord{1, 4}));
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 4);
  E.Pilote.Cliquer(CentreCellule(2, 6), TBoutonSouris::mbLeft, ssShift);
  EXPECT_EQ(Grille->CellsSelection()[0], (TListCoord{1, 4}));
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 6);
}

TEST_F(SourisTest, CtrlClicSurUnTitreSelectionneLaColonneEnModeCellules) {
  Grille->SetOptions(Avec(Grille->Options(), goCellSelect));
  Hote.ColonnesTri = {"Nom"};
  E.Pilote.Cliquer(CentreCellule(1, 0), TBoutonSouris::mbLeft, ssCtrl);
  EXPECT_TRUE(Colonnes[1]->Selected);
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 30);
  E.Pilote.Cliquer(CentreCellule(2, 0), TBoutonSouris::mbLeft, ssCtrl | ssShift);
  EXPECT_TRUE(Colonnes[1]->Selected && Colonnes[2]->Selected && !Colonnes[0]->Selected);
  EXPECT_EQ(Grille->CellsSelection().Nombre(), 60);
  EXPECT_TRUE(Hote.Tris.empty());  // selecting columns does not sort
}

TEST_F(SourisTest, GlisserSurLesLignesSelectionneUnePlage) {
  Grille->SetOptions(Avec(Grille->Options(), goRangeSelect));
  Glisser(CentreCellule(1, 2), CentreCellule(1, 6));
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{2, 3, 4, 5, 6}));
}

// A column of mail cells: the name with "@exemple.fr", empty for the first article.
class TColonneMail : public TInfoColonne {
 public:
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    AInfosCell.CreateMail(ANumero == 1 ? "" : "n" + std::to_string(ANumero) + "@exemple.fr");
    return true;
  }
};

TEST_F(SourisTest, UnClicSurUneCelluleMailOuvreSonAdresse) {
  std::vector<std::string> ouvertes;
  Grille->OuvrirAdresse = [&](const std::string& A) { ouvertes.push_back(A); };
  Grille->AjouterInfoColonne(TInfoColonne::CreerNom<TColonneMail>("Mail", 120, "").release());
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(CentreCellule(3, 2));
  E.Pilote.Cliquer(CentreCellule(3, 1));  // an empty mail cell does nothing
  EXPECT_EQ(ouvertes, (std::vector<std::string>{"mailto:n2@exemple.fr"}));
}

// A column of link cells whose procedure records the article and the address it is run with.
class TColonneLien : public TInfoColonne {
 public:
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    AInfosCell.CreateLink("https://exemple.fr/a" + std::to_string(ANumero),
                          [this](uint32_t N, const std::string& A) { Recus.push_back(std::to_string(N) + " " + A); });
    return true;
  }
  std::vector<std::string> Recus;
};

TEST_F(SourisTest, ALinkCellRunsItsProcedureWithTheRowsArticle) {
  auto colonne = TInfoColonne::CreerNom<TColonneLien>("Lien", 140, "");
  TColonneLien* c = colonne.get();
  Grille->AjouterInfoColonne(colonne.release());
  std::vector<std::string> ouvertes;
  Grille->OuvrirAdresse = [&](const std::string& A) { ouvertes.push_back(A); };
  E.Pilote.JusquAuRepos();
  E.Pilote.Cliquer(CentreCellule(3, 4));
  const std::string n = std::to_string(Grille->NumeroArticle(4));
  EXPECT_EQ(c->Recus, (std::vector<std::string>{n + " https://exemple.fr/a" + n}));
  EXPECT_TRUE(ouvertes.empty());  // the procedure opens it, not the grid
}

// A column whose cells of one row hold a drawn button.
class TColonneBouton : public TInfoColonne {
 public:
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    if (ANumero != Numero2 || !Bouton) return false;
    AInfosCell.CreateDrawControl(Bouton, taCenter, taVerticalCenter);
    return true;
  }
  TDrawControl* Bouton = nullptr;
  uint32_t Numero2 = 0;
};

TEST_F(SourisTest, UnBoutonDansUneCelluleRecoitLeClicEtLePanneauLApprend) {
  int clics = 0;
  auto colonne = TInfoColonne::CreerNom<TColonneBouton>("Bouton", 60, "");
  TColonneBouton* c = colonne.get();
  Grille->AjouterInfoColonne(colonne.release());
  c->Numero2 = Grille->NumeroArticle(2);
  c->Bouton = Grille->Controles().CreerBoutonGlyphe("ok", 0xF00C, "", [&](TDrawControl*) { ++clics; }, 0, 0,
                                                    dckInnerCells);
  Grille->Invalidate();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(c->Bouton->Visible());
  const TRect b = c->Bouton->Bornes();
  const TPoint centre = Ecran((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  E.Pilote.Cliquer(centre);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(Hote.Controles, 1);
  EXPECT_TRUE(Rangs().empty());  // the press went to the button, not to the selection
  // Pressed, then released away from it: no click.
  E.Pilote.Appuyer(centre);
  E.Pilote.Deplacer(CentreCellule(0, 6), ssLeft);
  E.Pilote.Relacher(CentreCellule(0, 6));
  EXPECT_EQ(clics, 1);
}

// A drawn button in a fixed column of a row made low reaches the row's bottom edge: with the rows sizable, a press on
// that edge, where the cursor shows the sizing, sizes the row; the button does not take it.
TEST_F(SourisTest, UnBordDeLigneSousUnBoutonDessineRedimensionneLaLigne) {
  int clics = 0;
  auto colonne = TInfoColonne::CreerNom<TColonneBouton>("Bouton", 60, "");
  TColonneBouton* c = colonne.get();
  Grille->AjouterInfoColonne(colonne.release());
  Grille->DeplacerColonne("Bouton", 1);
  Grille->SetFixedCols(1);
  Grille->SetOptions(Avec(Grille->Options(), goRowSizing));
  c->Numero2 = Grille->NumeroArticle(2);
  c->Bouton = Grille->Controles().CreerBoutonGlyphe("ok", 0xF00C, "", [&](TDrawControl*) { ++clics; }, 0, 0,
                                                    dckInnerCells);
  Grille->SetRowHeights(2, 15);
  Grille->Invalidate();
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(c->Bouton->Visible());
  ASSERT_EQ(Grille->CoordDepuisPoint(c->Bouton->Bornes().Left + 1, c->Bouton->Bornes().Top + 1).X, 0);
  // The lowest point of the button, on its row's bottom edge.
  const TRect b = c->Bouton->Bornes();
  const TPoint bord{(b.Left + b.Right) / 2, b.Bottom - 1};
  ASSERT_TRUE(c->Bouton->ContientPoint(bord));
  ASSERT_EQ(Grille->CoordDepuisPoint(bord.X, bord.Y).Y, 2);
  E.Pilote.Deplacer(Ecran(bord.X, bord.Y));
  ASSERT_EQ(Grille->EtatSurvol(), 1) << "the button does not reach its row's edge";
  const int32_t hauteur = Grille->GetRowHeights(2);
  E.Pilote.Appuyer(Ecran(bord.X, bord.Y));
  EXPECT_EQ(Grille->EtatGrille(), egRedimLigne);
  EXPECT_FALSE(c->Bouton->Appuye());
  E.Pilote.Deplacer(Ecran(bord.X, bord.Y + 10), ssLeft);
  E.Pilote.Relacher(Ecran(bord.X, bord.Y + 10));
  EXPECT_EQ(clics, 0);
  EXPECT_GT(Grille->GetRowHeights(2), hauteur);
}

// A press while the smart search is shown with nothing typed closes it and does nothing else.
TEST_F(SourisTest, UnClicAvecUneRechercheVideLaFermeSansRienSelectionner) {
  Grille->SelectionnerLigne({1, 2});
  Hote.RechercheAffichee = true;
  E.Pilote.Cliquer(CentreCellule(1, 6));
  EXPECT_EQ(Hote.FermeturesRecherche, 1);
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{2}));
  // With a typed text the press selects as usual.
  Hote.Recherche = "a1";
  E.Pilote.Cliquer(CentreCellule(1, 6));
  EXPECT_EQ(Hote.FermeturesRecherche, 1);
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{6}));
  Hote.Recherche.clear();
}

// A column that edits on a single click and records the cells it edits.
class TColonneEditeeAuClic : public TColonneChamp {
 public:
  TypeActionEdition GetActionEdition(uint32_t, int32_t) override { return aeClick; }
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override {
    Editees.push_back({ACol, ARow});
    if (Grille) RectsEdition.push_back(Grille->RectEdition());
    AToucheFinale = tvAucune;
    AContinuerEdition = false;
  }
  std::vector<TListCoord> Editees;
  std::vector<TRect> RectsEdition;
  TTremalinListe* Grille = nullptr;
};

// A click that fires a cell's edit action on a group row edits it only when the group is editable;
// otherwise the press ends there, the row not selected (it was selected and edited as a plain cell).
struct TCasGroupeEdite {
  const char* Nom;
  xi::TypeOptionsCumul Options;
  bool Editee;
};

class ClicsGroupes : public GrilleTest, public ::testing::WithParamInterface<TCasGroupeEdite> {};

TEST_P(ClicsGroupes, UnClicDEditionSurUnGroupeNEditeQueLesGroupesEditables) {
  Table.Arborescente();
  Table.OptionsCumulEnPlus = GetParam().Options;
  const uint32_t g1 = Table.Ajouter(Article("G1", 1, 0, true));
  (void)Table.Ajouter(Article("a", 2, g1));
  Table.Reinitialiser();
  Table.Rafraichir();
  auto colonne = TInfoColonne::CreerNom<TColonneEditeeAuClic>("Edite", 100, "");
  colonne->Texte = [](uint32_t n) { return std::to_string(n); };
  TColonneEditeeAuClic& col = *colonne;
  col.Grille = Grille;
  Grille->AjouterInfoColonne(colonne.release());
  Grille->SetFixedCols(0);
  Grille->SetInterfaceurListe(Table.Fournisseur());
  Grille->DefinirNombreLignes(Table.RelaisListe20(), 0, 0);
  Grille->NombreNiveaux = 2;
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecModification));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Grille->NumeroArticle(1), g1);
  // Right of the grouping prefix.
  Grille->CalculerInfosDessin();
  const TRect r = Grille->RectCellule(0, 1);
  E.Pilote.Cliquer(Ecran(r.Right - 5, (r.Top + r.Bottom) / 2));
  const std::vector<TListCoord> attendues = GetParam().Editee ? std::vector<TListCoord>{{0, 1}} : std::vector<TListCoord>{};
  EXPECT_EQ(col.Editees, attendues);
  EXPECT_EQ(Grille->LignesSelectionnees().Nombre(), 0);
  if (GetParam().Editee) {
    // The group row's text is edited after its prefix, across the list.
    ASSERT_EQ(col.RectsEdition.size(), 1u);
    xi::TypeInfoCumul cumul;
    ASSERT_TRUE(Grille->InfosCumulLigne(1, cumul));
    EXPECT_EQ(col.RectsEdition[0].Left, Grille->Peintre()->FinBoutonsCumul(cumul));
    EXPECT_EQ(col.RectsEdition[0].Right, Grille->DrawInfo().ListWidth);
    EXPECT_EQ(col.RectsEdition[0].Top, r.Top);
  }
}

INSTANTIATE_TEST_SUITE_P(Souris, ClicsGroupes,
                         ::testing::Values(TCasGroupeEdite{"GroupeEditable", 1u << xi::ocEditable, true},
                                           TCasGroupeEdite{"GroupeNonEditable", 0, false}),
                         testsolvard::NomDuCas());

TEST_F(SourisTest, UnClicEnEditionRendSeulementLeFocus) {
  Grille->SelectionnerLigne({1, 2});
  TTremalinListeTestApi::EnEditionCellule(*Grille) = true;
  E.Pilote.Cliquer(CentreCellule(1, 6));
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{2}));
  TTremalinListeTestApi::EnEditionCellule(*Grille) = false;
}

}  // namespace

namespace {

// Bernard's "Fiche" cell holds an HTML input element: a press on it is left to the element (the
// row is not selected); a press elsewhere on the row selects it.
class SourisSaisieHtmlTest : public ElementsCelluleTest {
 protected:
  SourisSaisieHtmlTest() : ElementsCelluleTest(true) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "Code <input type=\"text\" value=\"12\" size=\"4\"/>",
           {"Durand", "Bernard", "Petit"}, 150);
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
  }
  // A combo box of 40 choices drawn in Durand's cells, painted; the provider's description it
  // replaces is kept in DecrireAvant.
  TCellComboBox* ComboDansLesCellulesDeDurand() {
    TCellComboBox* combo = L->Liste().Controles().CreerComboBox("choix", "", nullptr, dckInnerCells);
    for (int i = 0; i < 40; ++i) combo->Items().push_back("Choix " + std::to_string(i));
    DecrireAvant = Fiche->Decrire;
    Fiche->Decrire = [this, combo, decrire = DecrireAvant](uint32_t ANumero, TypeInfosCell& ACell) {
      if (Table.Lire(ANumero).Nom == "Durand")
        ACell.CreateDrawControl(combo, taCenter, taVerticalCenter);
      else
        decrire(ANumero, ACell);
    };
    L->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
    return combo;
  }
  std::function<void(uint32_t, TypeInfosCell&)> DecrireAvant;
};

TEST_F(SourisSaisieHtmlTest, APressOnAnInputElementOfAnHtmlCellIsLeftToIt) {
  TPoint saisie{-1, -1};
  for (THtmlContent* n : Doc.FlatChildNodes())
    if (!n->EstBlock() && static_cast<THtmlInLine*>(n)->FInLineType == hiInput) saisie = Centre(n->ZoneRect());
  ASSERT_GE(saisie.X, 0);
  const TListCoord cellule = L->Liste().CoordDepuisPoint(saisie.X, saisie.Y);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), saisie.X, saisie.Y));
  EXPECT_EQ(L->Liste().NombreLignesSelectionnees(), 0);
  const TRect autre = L->Liste().CellRect(0, cellule.Y);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), autre.Left + 4, (autre.Top + autre.Bottom) / 2));
  EXPECT_EQ(L->Liste().NombreLignesSelectionnees(), 1);
}

// A combo box of a cell drops its list down over the grid; the wheel then scrolls that list and
// leaves the rows where they are, and a new layout of the list closes it.
TEST_F(SourisSaisieHtmlTest, TheWheelGoesToTheOpenDropDownListOfACellsComboBox) {
  TCellComboBox* combo = ComboDansLesCellulesDeDurand();
  ASSERT_TRUE(combo->Visible());
  const TRect b = combo->Bornes();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->Liste().ListeDeroulanteOuverte());
  auto* lien = dynamic_cast<TAutoCloseListBoxAbstractLinker*>(L->Liste().ListeDeroulante());
  ASSERT_NE(lien, nullptr);
  const int haut = lien->Liste().TopIndex();
  const int32_t ligne = L->TopRow();
  const TRect autre = L->Liste().CellRect(1, L->FixedRows());
  E.Pilote.Molette(TEcranVirtuel::Ecran(L->Liste(), autre.Left + 4, autre.Top + 4), -120);
  E.Pilote.JusquAuRepos();
  EXPECT_GT(lien->Liste().TopIndex(), haut);
  EXPECT_EQ(L->TopRow(), ligne);
  // The list's layout changes: the drop-down list closes.
  L->SetBounds(L->Left(), L->Top(), L->Width() - 20, L->Height());
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->Liste().ListeDeroulanteOuverte());
  Fiche->Decrire = DecrireAvant;
}

// A zoom asked while a cell's drop-down list is open closes it, also when the step stays (the
// smallest step asked once more).
TEST_F(SourisSaisieHtmlTest, AZoomClosesTheOpenDropDownListEvenWhenTheStepStays) {
  TCellComboBox* combo = ComboDansLesCellulesDeDurand();
  ASSERT_TRUE(L->Liste().ZoomPossible());
  ASSERT_EQ(L->Liste().TaillePolice(), 1);
  const TRect b = combo->Bornes();
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_TRUE(L->Liste().ListeDeroulanteOuverte());
  L->Liste().ZoomerDe(-1);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->Liste().TaillePolice(), 1);
  EXPECT_FALSE(L->Liste().ListeDeroulanteOuverte());
  Fiche->Decrire = DecrireAvant;
}

}  // namespace
