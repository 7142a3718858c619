// The keys of the grid on the headless screen: movement and selection keys, groups, deletion and
// the type-ahead search with its timer on the virtual clock.

#include "GrilleTest.h"
#include "VerificationsTest.h"
#include "core/DateHeure.h"
#include "core/OptionsLibrairies.h"
#include "core/ParametresRegionaux.h"
#include "list/ParseurListe.h"

namespace {

class ClavierTest : public GrilleTest {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    Remplir(50);
    LierTable();
    E.Pilote.JusquAuRepos();
    Grille->SetFocus();
    Grille->SelectionnerLigne({0, 1});
    E.Pilote.JusquAuRepos();
  }
  std::vector<uint32_t> Rangs() { return Grille->LignesSelectionnees().EnTableauCopie(); }
};

struct TCasTouche {
  const char* Nom;
  std::vector<std::pair<uint16_t, TShiftState>> Touches;
  int32_t LigneCourante;
  std::vector<uint32_t> Rangs;
  int32_t LigneHaut;  // -1: not checked
};

class Touches : public ClavierTest, public ::testing::WithParamInterface<TCasTouche> {};

TEST_P(Touches, DeplacentEtSelectionnent) {
  for (const auto& [touche, shift] : GetParam().Touches) E.Pilote.Touche(touche, shift);
  EXPECT_EQ(Grille->CelluleCourante().Y, GetParam().LigneCourante);
  EXPECT_EQ(Rangs(), GetParam().Rangs);
  if (GetParam().LigneHaut >= 0) {
    EXPECT_EQ(Grille->TopRow(), GetParam().LigneHaut);
  }
}

// The grid shows 10 full rows of 21 pixels under its 31-pixel title (240 pixels high).
INSTANTIATE_TEST_SUITE_P(
    ClavierListe, Touches,
    ::testing::Values(
        TCasTouche{"Bas", {{VK_DOWN, 0}}, 2, {2}, 1},
        TCasTouche{"HautSurLaPremiereLigne", {{VK_UP, 0}}, 1, {1}, 1},
        TCasTouche{"FinPuisBasSurLaDerniere", {{VK_END, 0}, {VK_DOWN, 0}}, 50, {50}, -1},
        TCasTouche{"FinPuisDebut", {{VK_END, 0}, {VK_HOME, 0}}, 1, {1}, 1},
        TCasTouche{"PageBas", {{VK_NEXT, 0}}, 11, {11}, 11},
        TCasTouche{"DeuxPagesBas", {{VK_NEXT, 0}, {VK_NEXT, 0}}, 21, {21}, 21},
        TCasTouche{"PageHautEnHaut", {{VK_DOWN, 0}, {VK_PRIOR, 0}}, 1, {1}, 1},
        TCasTouche{"ShiftBasEtend", {{VK_DOWN, ssShift}, {VK_DOWN, ssShift}}, 3, {1, 2, 3}, 1},
        TCasTouche{"ShiftPuisRetour", {{VK_DOWN, ssShift}, {VK_DOWN, ssShift}, {VK_UP, ssShift}}, 2, {1, 2}, 1},
        TCasTouche{"CtrlBasDefileSansBouger", {{VK_DOWN, ssCtrl}, {VK_DOWN, ssCtrl}}, 1, {1}, 3},
        TCasTouche{"CtrlFin", {{VK_END, ssCtrl}}, 50, {50}, -1},
        TCasTouche{"CtrlFinPuisCtrlDebut", {{VK_END, ssCtrl}, {VK_HOME, ssCtrl}}, 1, {1}, 1},
        TCasTouche{"BasSousLaZoneVisibleDevientLaPremiere",
                   std::vector<std::pair<uint16_t, TShiftState>>(10, {VK_DOWN, 0}),
                   11,
                   {11},
                   11},
        TCasTouche{"EspaceAvecCtrlBascule", {{VK_DOWN, ssCtrl}, {VK_SPACE, ssCtrl}}, 1, {}, -1}),
    testsolvard::NomDuCas());

TEST_F(ClavierTest, BasSurDesLignesNonSelectionnablesNeBougePas) {
  for (int32_t r = 2; r <= 50; ++r) Hote.Refusees[r] = true;
  E.Pilote.Touche(VK_DOWN);
  EXPECT_EQ(Grille->CelluleCourante().Y, 1);
}

TEST_F(ClavierTest, SupprimerPasseParLeProprietaire) {
  E.Pilote.Touche(VK_DELETE);
  EXPECT_EQ(Hote.Suppressions, 0);  // AvecSuppression is off
  Grille->SetOruOptions(Avec(Grille->OruOptions(), AvecSuppression));
  E.Pilote.Touche(VK_DELETE);
  EXPECT_EQ(Hote.Suppressions, 1);
}

TEST_F(ClavierTest, LaRechercheAuClavierTrouveSaLigneEtOublieLeTexte) {
  Hote.ColonnesTri = {"Nom"};
  E.Pilote.Taper("a3");
  // "a3" and then "a30".."a39": the first row whose name starts with the text.
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{3}));
  EXPECT_EQ(Grille->TexteRecherche(), "a3");
  EXPECT_EQ(Grille->EtatRecherche(), 1);
  E.Pilote.Taper("7");
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{37}));
  EXPECT_EQ(Grille->TopRow(), 37 - 9);  // scrolled into view
  // Three characters: forgotten after 1000 + 300 x 3 ms.
  E.Pilote.Avancer(1899);
  EXPECT_EQ(Grille->TexteRecherche(), "a37");
  E.Pilote.Avancer(1);
  EXPECT_EQ(Grille->TexteRecherche(), "");
  EXPECT_EQ(Grille->EtatRecherche(), 0);
  E.Pilote.Taper("a4");
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{4}));
  E.Pilote.Taper("\b");
  EXPECT_EQ(Grille->TexteRecherche(), "a");
  E.Pilote.Taper("\x1b");
  EXPECT_EQ(Grille->TexteRecherche(), "");
}

// A column that does not declare its kind is searched without the cells a merged cell at their
// left covers (a span of 2 over some rows, and a span far past the grid's edge over others), as
// the grid reads each cell for the parser.
TEST_F(ClavierTest, LesCellulesCouvertesParUneFusionNeSontPasCherchees) {
  Colonnes[0]->Span = [](uint32_t n) { return n % 3 == 0 ? 2 : n % 5 == 0 ? INT32_MAX : 0; };
  Hote.ColonnesTri = {"Valeur"};
  E.Pilote.JusquAuRepos();
  std::vector<TypeInfosCell> cellules(static_cast<size_t>(Grille->RowCount() - Grille->FixedRows()));
  for (size_t k = 0; k < cellules.size(); ++k)
    Grille->InfosCelluleUsage({1, static_cast<int32_t>(k) + Grille->FixedRows()}, cellules[k], iceParseur, true);
  // "120" (a12) and "250" (a25) are covered: neither is found.
  for (const char* tape : {"120", "250", "12", "2", "130", "99"}) {
    SCOPED_TRACE(tape);
    const TMatchParse attendu = ParserListe(tape, cellules, dwTexte);
    E.Pilote.Taper(tape);
    ASSERT_EQ(Rangs().size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(Rangs()[0]) + Grille->FixedRows() - 1, attendu.Index);
    EXPECT_EQ(Grille->DernierResultatRecherche().Methode, attendu.Methode);
    if (std::string(tape) == "120" || std::string(tape) == "250") {
      EXPECT_NE(attendu.Methode, apStartsWith);
    }
    E.Pilote.Avancer(3000);
  }
}

TEST_F(ClavierTest, LaRechercheIgnoreLesAccentsDesDeuxCotes) {
  Hote.ColonnesTri = {"Nom"};
  TypeArticle e = Table.Lire(Grille->NumeroArticle(5));
  e.Nom = "Éléphant";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(5), e));
  E.Pilote.Taper("ÉLE");
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{5}));
}

TEST_F(ClavierTest, UnTriDescendantChercheDepuisLaFin) {
  Hote.ColonnesTri = {"Nom"};
  Table.Interfaceur()->SetSensTris({-1, 1});
  E.Pilote.Taper("a1");  // a1 and a10..a19 contain it: the last one in the order
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{19}));
}

TEST_F(ClavierTest, SansTriLaFrappeNeChercheRien) {
  E.Pilote.Taper("a3");
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{1}));
}

TEST_F(ClavierTest, CinqCaracteresOuPlusAttendentDeuxSecondesEtDemie) {
  Hote.ColonnesTri = {"Nom"};
  E.Pilote.Taper("abcdefg");
  E.Pilote.Avancer(2499);
  EXPECT_EQ(Grille->TexteRecherche(), "abcdefg");
  E.Pilote.Avancer(1);
  EXPECT_EQ(Grille->TexteRecherche(), "");
}

// The wait is counted in characters: an accented letter takes two UTF-8 bytes and counts once.
TEST_F(ClavierTest, LAttenteSeCompteEnCaracteres) {
  Hote.ColonnesTri = {"Nom"};
  struct TCas {
    const char* Texte;
    int64_t Attente;
  };
  for (const TCas& c : {TCas{"ee", 1600}, TCas{"éé", 1600}, TCas{"é", 1300}, TCas{"éèêëà", 2500}}) {
    SCOPED_TRACE(c.Texte);
    E.Pilote.Taper(c.Texte);
    E.Pilote.Avancer(c.Attente - 1);
    EXPECT_EQ(Grille->TexteRecherche(), c.Texte);
    E.Pilote.Avancer(1);
    EXPECT_EQ(Grille->TexteRecherche(), "");
  }
}

// Backspace over the last typed character: the timer still ends the search (its state and result
// stayed for good before).
TEST_F(ClavierTest, RetourArriereJusquAuVideTermineLaRechercheAuTop) {
  Hote.ColonnesTri = {"Nom"};
  E.Pilote.Taper("a");
  EXPECT_EQ(Grille->EtatRecherche(), 1);
  E.Pilote.Taper("\b");
  EXPECT_EQ(Grille->TexteRecherche(), "");
  E.Pilote.Avancer(1000);
  EXPECT_EQ(Grille->EtatRecherche(), 0);
}

// The libraries' options: ForcerParseurListeAutomatique skips the owner's search,
// AutoriserParseurListeAutomatique off forbids the grid's own one.
TEST_F(ClavierTest, LesOptionsDesLibrairiesChoisissentLaRecherche) {
  Hote.ColonnesTri = {"Nom"};
  TypeOptionsLibrairies& o = OptionsLibrairiesGlobales();
  const TypeOptionsLibrairies avant = o;
  testsolvard::TGardeReglage garde([avant] { OptionsLibrairiesGlobales() = avant; });
  struct TCas {
    const char* Nom;
    bool Forcer, Autoriser;
    int32_t RangProprietaire;
    int ParseursAttendus;
    uint32_t RangAttendu;
  };
  const TCas cas[] = {
      {"le proprietaire trouve", false, true, 7, 1, 7},
      {"le proprietaire ne trouve pas, la grille cherche", false, true, -1, 1, 3},
      {"forcer la recherche de la grille", true, true, 7, 0, 3},
      {"grille interdite", false, false, -1, 1, 1},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Grille->SelectionnerLigne({0, 1});
    Grille->ArreterRecherche();
    o.ForcerParseurListeAutomatique = c.Forcer;
    o.AutoriserParseurListeAutomatique = c.Autoriser;
    Hote.Parseurs = 0;
    Hote.Parseur = [&](const std::string&) { return c.RangProprietaire; };
    E.Pilote.Taper("a3");
    EXPECT_EQ(Hote.Parseurs, c.ParseursAttendus * 2);  // once per typed character
    EXPECT_EQ(Rangs(), (std::vector<uint32_t>{c.RangAttendu}));
  }
  Hote.Parseur = nullptr;
}

// A column whose cells are typed values: the article's value as a number, or as a date counted in
// days from 1 January 2025.
class TColonneTypee : public TInfoColonne {
 public:
  std::function<int32_t(uint32_t)> Valeur;
  bool EnDate = false;
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& AInfosCell) override {
    if (EnDate)
      AInfosCell.CreateDate(EncodeDate(2025, 1, 1) + Valeur(ANumero), 0, 0);
    else
      AInfosCell.CreateNombre(Valeur(ANumero), 0, azDefaut, false);
    return true;
  }
};

struct TCasFrappe {
  const char* Nom;
  bool EnDate;
  const char* Tape;
  uint32_t Rang;  // the row selected afterwards
};

class FrappeTypee : public GrilleTest, public ::testing::WithParamInterface<TCasFrappe> {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    DefinirLocaleRegionale("fr-FR");
    Remplir(50);  // values 10, 20 .. 500
    LierTable();
    auto c = TInfoColonne::CreerNom<TColonneTypee>("Type", 100, "");
    c->EnDate = GetParam().EnDate;
    c->Valeur = [this](uint32_t n) { return Table.Lire(n).Valeur; };
    Grille->AjouterInfoColonne(c.release());
    Hote.ColonnesTri = {"Type"};
    E.Pilote.JusquAuRepos();
    Grille->SetFocus();
    Grille->SelectionnerLigne({0, 1});
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    GrilleTest::TearDown();
    DefinirLocaleRegionale("");
  }
};

TEST_P(FrappeTypee, LeParseurChoisitLaLigne) {
  E.Pilote.Taper(GetParam().Tape);
  EXPECT_EQ(Grille->LignesSelectionnees().EnTableauCopie(), (std::vector<uint32_t>{GetParam().Rang}));
}

// No cell's text begins with "355", "44,5" or a date typed in the regional format: the values
// compare as numbers and dates.
INSTANTIATE_TEST_SUITE_P(ClavierListe, FrappeTypee,
                         ::testing::Values(TCasFrappe{"UnNombreEgal", false, "120", 12},
                                           TCasFrappe{"LePremierNombreAuDessus", false, "355", 36},
                                           TCasFrappe{"UnDecimalRegional", false, "44,5", 5},
                                           // 1 January 2025 + 30 days = 31 January, row 3.
                                           TCasFrappe{"UneDateExacte", true, "31/01/2025", 3},
                                           TCasFrappe{"LaDateSuivante", true, "01/02/2025", 4}),
                         testsolvard::NomDuCas());

TEST_F(GrilleTest, EnTriDescendantLeParseurRecoitLesCellulesDansLOrdreCroissant) {
  DefinirLocaleRegionale("fr-FR");
  Table.Plate();
  Table.Fournisseur()->SetSensTris({-1, 1});
  for (int32_t i = 1; i <= 50; ++i) (void)Table.Ajouter(Article("a" + std::to_string(i), 10 * i));
  Table.Reinitialiser();
  LierTable();
  auto c = TInfoColonne::CreerNom<TColonneTypee>("Type", 100, "");
  c->Valeur = [this](uint32_t n) { return Table.Lire(n).Valeur; };
  Grille->AjouterInfoColonne(c.release());
  Hote.ColonnesTri = {"Type"};
  E.Pilote.JusquAuRepos();
  Grille->SetFocus();
  ASSERT_EQ(NomLigne(1), "a50");  // 500 on top
  Grille->SelectionnerLigne({0, 1});
  E.Pilote.Taper("355");
  // The first value above 355 in increasing order is 360, the 15th row from the top.
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a36"}));
  DefinirLocaleRegionale("");
}

TEST_F(ClavierTest, UnTexteSansPrefixeCommunVaAuPlusProche) {
  Hote.ColonnesTri = {"Nom"};
  TypeArticle e = Table.Lire(Grille->NumeroArticle(7));
  e.Nom = "mouette";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(7), e));
  // No name begins with "moz": the closest by its first differing character is "mouette".
  E.Pilote.Taper("moz");
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{7}));
  EXPECT_EQ(Grille->EtatRecherche(), 1);
}

// Space alone selects the current row and starts no search; inside a typed text it is searched
// like any character, and the result tells how it matched.
TEST_F(ClavierTest, UnEspaceSeulNeCherchePasMaisCompteDansUnTexte) {
  Hote.ColonnesTri = {"Nom"};
  TypeArticle e = Table.Lire(Grille->NumeroArticle(6));
  e.Nom = "a b";
  ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(6), e));
  E.Pilote.JusquAuRepos();
  E.Pilote.Taper(" ");
  EXPECT_EQ(Grille->TexteRecherche(), "");
  EXPECT_EQ(Grille->EtatRecherche(), 0);
  EXPECT_FALSE(Grille->TimerRechercheActif());
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{1}));
  E.Pilote.Taper("a b");
  EXPECT_EQ(Grille->TexteRecherche(), "a b");
  EXPECT_EQ(Rangs(), (std::vector<uint32_t>{6}));
  EXPECT_EQ(Grille->DernierResultatRecherche().Methode, apStartsWith);
}

class ClavierGroupesTest : public GrilleTest {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    Table.Arborescente();
    G1 = Table.Ajouter(Article("G1", 1, 0, true));
    (void)Table.Ajouter(Article("a", 2, G1));
    (void)Table.Ajouter(Article("b", 3, G1));
    (void)Table.Ajouter(Article("G2", 4, 0, true));
    (void)Table.Ajouter(Article("c", 5, 4));
    Table.Reinitialiser();
    Table.Rafraichir();
    LierTable();
    E.Pilote.JusquAuRepos();
    Grille->SetFocus();
  }
  uint32_t G1 = 0;
};

TEST_F(ClavierGroupesTest, GaucheReplieDroiteDeplieEtMontentAuParent) {
  Grille->SelectionnerLigne({0, 2});  // a
  E.Pilote.Touche(VK_LEFT);           // a is not a group: to its parent
  EXPECT_EQ(Grille->CelluleCourante().Y, 1);
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"G1"}));
  E.Pilote.Touche(VK_LEFT);  // collapses G1
  EXPECT_EQ(Grille->RowCount(), 4);
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"G1"}));
  E.Pilote.Touche(VK_RIGHT);  // expands it again
  EXPECT_EQ(Grille->RowCount(), 6);
  E.Pilote.Touche(VK_RIGHT);  // to its first child
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"a"}));
}

TEST_F(ClavierGroupesTest, LaRechercheResteParmiLesFreres) {
  Hote.ColonnesTri = {"Nom"};
  Grille->SelectionnerLigne({0, 2});  // a, child of G1
  E.Pilote.Taper("b");
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"b"}));
  E.Pilote.Avancer(5000);
  E.Pilote.Taper("c");  // c is a child of G2: not a sibling of b
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"b"}));
  E.Pilote.Avancer(5000);
  Grille->SelectionnerLigne({0, 1});  // G1
  E.Pilote.Taper("g2");
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"G2"}));
}

TEST_F(ClavierGroupesTest, PlusEtMoinsDeplientEtReplient) {
  Grille->SelectionnerLigne({0, 4});  // G2
  E.Pilote.Touche(109);               // numeric-keypad minus
  EXPECT_EQ(Grille->RowCount(), 5);
  E.Pilote.Touche(107);  // numeric-keypad plus
  EXPECT_EQ(Grille->RowCount(), 6);
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"G2"}));
}

TEST_F(ClavierGroupesTest, LaFrappeResteParmiLesFreresDeLAncre) {
  Hote.ColonnesTri = {"Nom"};
  Grille->SelectionnerLigne({0, 2});  // a, child of G1
  E.Pilote.Taper("b");
  EXPECT_EQ(NomsSelectionnes(), (std::vector<std::string>{"b"}));
  E.Pilote.Taper("\x1b");
  // "c" is a child of G2: not among the siblings of b.
  E.Pilote.Taper("c");
  EXPECT_NE(NomsSelectionnes(), (std::vector<std::string>{"c"}));
}

}  // namespace

namespace {

// A column that declares its cells' kind finds, for every typed text, the row and the way of
// matching the whole description finds, in both orders; and a match among the first rows reads
// only the rows up to it.
struct TCasGenreDeclare {
  const char* Nom;
  bool Nombres;
  bool Descendant;
};

class GenreDeclare : public GrilleTest, public ::testing::WithParamInterface<TCasGenreDeclare> {};

TEST_P(GenreDeclare, TrouveLaMemeLigneQueLaDescriptionEntiere) {
  const TCasGenreDeclare& cas = GetParam();
  DefinirLocaleRegionale("fr-FR");
  Table.Plate();
  if (cas.Descendant) Table.Fournisseur()->SetSensTris({-1, 1});
  // Values with repeats and gaps; names that share prefixes.
  for (int32_t i = 1; i <= 60; ++i) (void)Table.Ajouter(Article("a" + std::to_string(i % 7 == 0 ? i - 1 : i), 10 * (i / 2)));
  Table.Reinitialiser();
  LierTable();
  auto colonne = TInfoColonne::CreerNom<TColonneTypee>("Type", 100, "");
  colonne->Valeur = [this](uint32_t n) { return Table.Lire(n).Valeur; };
  TColonneTypee* type = colonne.get();
  Grille->AjouterInfoColonne(colonne.release());
  Hote.ColonnesTri = {cas.Nombres ? "Type" : "Nom"};
  TAbstractInfoColonne* cherchee = cas.Nombres ? static_cast<TAbstractInfoColonne*>(type) : Colonnes[0];
  E.Pilote.JusquAuRepos();
  Grille->SetFocus();
  const std::vector<const char*> textes =
      cas.Nombres ? std::vector<const char*>{"0", "5", "120", "125", "290", "300", "355", "44,5", "9999", "-3", "a", "1 000"}
                  : std::vector<const char*>{"a", "a1", "a13", "a2", "a6", "a7", "a99", "b", "moz", "0", "a5z", "A3"};
  auto chercher = [&](const char* ATexte, TypeDrawCell AGenre) {
    E.Pilote.Avancer(3000);  // the last typed text forgotten
    // The kind (or the rows) changes just before the key: the focused grid has not read the column
    // ahead, the key describes what it needs itself (a column without its kind: every cell).
    cherchee->GenreCellules = AGenre;
    Grille->DonneesChangees();
    Grille->SelectionnerLigne({0, 1});
    const int64_t avant = Grille->CellulesRecherchees();
    E.Pilote.Taper(ATexte);
    return std::tuple(Grille->LignesSelectionnees().EnTableauCopie(), Grille->DernierResultatRecherche().Methode,
                      Grille->CellulesRecherchees() - avant);
  };
  const TypeDrawCell genre = cas.Nombres ? dwNombre : dwTexte;
  for (const char* t : textes) {
    const auto [rangs, methode, decrites] = chercher(t, dwDefault);
    const auto [rangsDeclare, methodeDeclaree, decritesDeclare] = chercher(t, genre);
    EXPECT_EQ(rangsDeclare, rangs) << t;
    EXPECT_EQ(methodeDeclaree, methode) << t;
    EXPECT_EQ(decrites, 60) << t;
    EXPECT_LE(decritesDeclare, 60) << t;
  }
  // A match in the first rows: those rows only.
  if (!cas.Descendant) {
    const auto [rangs, methode, decrites] = chercher(cas.Nombres ? "10" : "a1", genre);
    EXPECT_EQ(rangs.size(), 1u);
    EXPECT_LE(decrites, 3);
  }
  DefinirLocaleRegionale("");
}

INSTANTIATE_TEST_SUITE_P(ClavierListe, GenreDeclare,
                         ::testing::Values(TCasGenreDeclare{"NombresCroissants", true, false},
                                           TCasGenreDeclare{"NombresDecroissants", true, true},
                                           TCasGenreDeclare{"TextesCroissants", false, false},
                                           TCasGenreDeclare{"TextesDecroissants", false, true}),
                         testsolvard::NomDuCas());

}  // namespace
