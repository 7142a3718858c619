// The grid's passes without a screen: the text of a list, a level and a selection (read back by
// Python's csv module), the information of a whole column, and widths fitted to the content.

#include "list/ExportListe.h"

#include "GrilleTest.h"
#include "ScriptPythonTest.h"
#include "VerificationsTest.h"
#include "platform/ws/SystemeFenetres.h"

namespace {

// Ten articles whose value is ten times their rank, so grid row 4 holds "dit \"oui\"" and 40. Row
// 0 is the title row, which makes a data row's number equal to the article's rank. The tests below
// depend on this order and on these values.
class ExportTest : public GrilleTest {
 protected:
  // The articles are in the table before it is tied to the grid, and the event loop then runs
  // until idle, so each test starts from a settled grid.
  void SetUp() override {
    GrilleTest::SetUp();
    Table.Plate();
    for (size_t i = 0; i < Noms.size(); ++i) (void)Table.Ajouter(Article(Noms[i], 10 * static_cast<int32_t>(i + 1)));
    LierTable();
    E.Pilote.JusquAuRepos();
  }
  // Names that need quoting, and some that do not.
  std::vector<std::string> Noms = {"simple",       "deux mots",     "tab\there", "dit \"oui\"", "",
                                   "ligne\r\nsuite", "point;virgule", "été à Noël", " bords ",  "\"\""};
};

// The reference is the text each cell gives for a CSV export, not the raw name, so the whole path
// from cell through quoting to an independent reader is compared.
TEST_F(ExportTest, ChaqueChampRevientEgalParLeLecteurCsv) {
  const std::string texte = Grille->TexteExportLignes('\t', -1, false);
  ASSERT_FALSE(texte.empty());
  // The last line is terminated like the others; the text does not stop after its last field.
  EXPECT_EQ(texte.substr(texte.size() - 2), "\r\n");
  const auto lignes = LireAvecPython(texte, "export-liste-");
  ASSERT_EQ(lignes.size(), Noms.size() + 1);  // the title row, then one line per article
  for (size_t i = 0; i < Noms.size(); ++i) {
    // The same article has two indices: i + 1 in the lines read back, after the title line, and i
    // plus the fixed rows in the grid.
    const int32_t y = static_cast<int32_t>(i) + Grille->FixedRows();
    const uint32_t n = Grille->NumeroArticle(y);
    // The cell's own text for a CSV export (blanks at its ends are not part of it).
    TypeInfosCell cellule;
    TRect r;
    ASSERT_TRUE(Grille->GetInfosCellule(0, y, cellule, r));
    const std::string nom = cellule.ToString(iceCsv);
    // " bords " is the one name left out, because its cell text loses the outer blanks and would
    // differ from the stored name. Its exported field is still compared below, against the cell's
    // text.
    if (Table.Lire(n).Nom != " bords ") {
      EXPECT_EQ(nom, Table.Lire(n).Nom);
    }
    EXPECT_EQ(lignes[i + 1], (std::vector<std::string>{nom, std::to_string(Table.Lire(n).Valeur), std::to_string(n)}))
        << "row " << i;
  }
}

// Ligne is the expected line without its line ending, which LigneExport does not add.
struct TCasChamp {
  const char* Nom;
  std::vector<std::string> Champs;
  const char* Ligne;
};

class LigneExportCas : public ::testing::TestWithParam<TCasChamp> {};

TEST_P(LigneExportCas, GuillemetsSeulementOuIlLeFaut) {
  EXPECT_EQ(LigneExport(GetParam().Champs, '\t'), GetParam().Ligne);
}

// A blank, the separator, a double quote or a line break makes a field quoted, and inner quotes
// are doubled. A lone empty field is written as two quotes so that its line is not blank, whereas
// two empty fields need only their separator.
INSTANTIATE_TEST_SUITE_P(
    ExportListe, LigneExportCas,
    ::testing::Values(TCasChamp{"Simples", {"a", "b"}, "a\tb"},
                      TCasChamp{"UnBlanc", {"a b", "c"}, "\"a b\"\tc"},
                      TCasChamp{"UneTabulation", {"a\tb"}, "\"a\tb\""},
                      TCasChamp{"UnGuillemetDouble", {"dit \"x\""}, "\"dit \"\"x\"\"\""},
                      TCasChamp{"UnRetourALaLigne", {"a\r\nb"}, "\"a\r\nb\""},
                      TCasChamp{"UnSeulChampVide", {""}, "\"\""},
                      TCasChamp{"DesChampsVides", {"", ""}, "\t"},
                      TCasChamp{"DesLettresAccentuees", {"été"}, "été"}),
    testsolvard::NomDuCas());

TEST(ExportListeSeparateur, LeSeparateurChoisiEstGuillemete) {
  // The first field is quoted for its blank, the second because it contains the chosen separator.
  EXPECT_EQ(LigneExport({"a b", "c;d"}, ';'), "\"a b\";\"c;d\"");
  EXPECT_EQ(LigneExport({"a;b", "c"}, ' '), "a;b c");  // a blank is quoted, not ';'
}

TEST_F(ExportTest, LaSelectionDeLignesSansTitres) {
  Grille->SelectionnerLigne({0, 2});
  // Toggling adds row 4 to the selection and keeps row 2, so two lines come out, in grid order.
  Grille->BasculerLigne({0, 4});
  const auto lignes = Grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, true, false);
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[0], "\"deux mots\"\t20\t2");
  EXPECT_EQ(lignes[1], "\"dit \"\"oui\"\"\"\t40\t4");
}

TEST_F(ExportTest, LaSelectionDeCellulesCouvreSonRectangle) {
  // Cell selection has to be switched on first; the export then follows the selected cells instead
  // of whole rows.
  Grille->SetOptions(Grille->Options() | (1u << goCellSelect));
  Grille->SelectionnerCellule({0, 1});
  Grille->SelectionnerPlageCellules({0, 1}, {1, 2});
  // Columns 0 to 1 by rows 1 to 2 make four cells. The third column, the article number, lies
  // outside the rectangle, so the lines below have two fields instead of three.
  ASSERT_EQ(Grille->CellsSelection().Nombre(), 4);
  const auto lignes = Grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, true, false);
  EXPECT_EQ(lignes, (std::vector<std::string>{"simple\t10", "\"deux mots\"\t20"}));
}

TEST_F(ExportTest, LePressePapiersRecoitLeTexteEtLeMessage) {
  Hote.Messages.clear();
  // With the last argument true the text goes to the clipboard and the returned list is empty.
  EXPECT_TRUE(Grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, false, true).empty());
  EXPECT_EQ(TSystemeFenetres::Courant()->LirePressePapiers(), Grille->TexteExportLignes('\t', -1, false));
  ASSERT_EQ(Hote.Messages.size(), 1u);
  EXPECT_EQ(Hote.Messages[0], "La liste a été copiée dans le presse-papiers");
  Grille->SelectionnerLigne({0, 1});
  (void)Grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, true, true);
  EXPECT_EQ(TSystemeFenetres::Courant()->LirePressePapiers(), "simple\t10\t1\r\n");
  EXPECT_EQ(Hote.Messages.back(), "La sélection a été copiée dans le presse-papiers");
  (void)Grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, 0, false, true);
  // The message depends on what was asked for: 0 in place of -1 as the sixth argument gives this
  // third wording, even though the selection argument is false.
  EXPECT_EQ(Hote.Messages.back(), "Les lignes ont été copiées dans le presse-papiers");
}

TEST_F(ExportTest, HorsPasseLeCanvasNeRendRien) {
  EXPECT_EQ(Grille->CanvasExport(), nullptr);
  EXPECT_EQ(Grille->LargeurExport(), 0);
  EXPECT_EQ(Grille->GraphiqueExport(), nullptr);
  EXPECT_EQ(Grille->TexteExport(), "");
  EXPECT_FALSE(Grille->EstPeintureSansHandle());
}

TEST_F(ExportTest, LesInfosDUneColonneUneParLigne) {
  // The result is indexed by grid row, title included, so entry r of the value column reads 10 *
  // r.
  Grille->CollecterInfosColonne(1, 0);
  const auto& infos = Grille->InfosCellulesColonne();
  ASSERT_EQ(infos.size(), static_cast<size_t>(Grille->RowCount()));
  EXPECT_EQ(infos[0].FDrawCell, dwDefault);  // the title row
  for (int32_t r = 1; r < Grille->RowCount(); ++r)
    EXPECT_EQ(infos[static_cast<size_t>(r)].ToString(iceCsv), std::to_string(10 * r));
  EXPECT_EQ(Grille->CanvasExport(), nullptr);  // closed after the pass
  // The grid has three columns, so 7 is out of range. The pass then empties the result and does
  // not leave the previous column's entries behind.
  Grille->CollecterInfosColonne(7, 0);
  EXPECT_TRUE(Grille->InfosCellulesColonne().empty());
}


TEST_F(ExportTest, UnePasseImbriqueeGardeLeCanvasOuvertParSonAppelant) {
  // Whoever opens the canvas must release it: the nested pass below borrows it, and only the
  // explicit release at the end closes it.
  Grille->CreerCanvasExport(meCalcInfoCell);
  TCanvasExportCSV* ouvert = Grille->CanvasExport();
  Grille->CollecterInfosColonne(0, 1);
  EXPECT_EQ(Grille->CanvasExport(), ouvert);  // used as it was, left open
  EXPECT_TRUE(Grille->EstPeintureSansHandle());
  EXPECT_EQ(&Grille->CanvasPeinture(), static_cast<TCanvas*>(ouvert));  // the painters draw on it
  ASSERT_EQ(Grille->InfosCellulesColonne().size(), Noms.size() + 1);
  EXPECT_EQ(Grille->InfosCellulesColonne()[2].ToString(iceCsv), "deux mots");
  Grille->LibererCanvasExport();
  EXPECT_EQ(Grille->CanvasExport(), nullptr);
}

// A column whose painter throws: the pass lets the error through and closes its canvas.
class TColonneQuiLeve : public TInfoColonne {
 public:
  // Thrown while a cell's information is being read, so the error arises in the middle of a pass,
  // with the canvas already open.
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell&) override { throw std::runtime_error("lecture"); }
};

TEST_F(ExportTest, UneErreurDuneColonneFermeLeCanvas) {
  Grille->AjouterInfoColonne(TInfoColonne::CreerNom<TColonneQuiLeve>("Leve", 50, "").release());
  // Makes sure the grid counts the new column; if it were not displayed, the export might never
  // reach it and nothing would be thrown.
  ASSERT_EQ(Grille->Colonnes().NombreVisibles(), Grille->ColCount());
  EXPECT_THROW((void)Grille->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, false, false), std::runtime_error);
  EXPECT_EQ(Grille->CanvasExport(), nullptr);
}

// ---- widths fitted to the content ----

class LargeurTest : public GrilleTest {
 protected:
  void SetUp() override {
    GrilleTest::SetUp();
    Remplir(20);
    LierTable();
    E.Pilote.JusquAuRepos();
  }
  // Changes only the name: the whole article is read, altered and written back under the number
  // the grid gives for that row.
  void Renommer(int32_t ARow, const std::string& ANom) {
    TypeArticle e = Table.Lire(Grille->NumeroArticle(ARow));
    e.Nom = ANom;
    ASSERT_TRUE(Table.Modifier(Grille->NumeroArticle(ARow), e));
  }
  // The standard margin, counted once for each side of the text.
  int32_t Marges() { return 2 * Grille->Peintre()->Metriques().MargeStd(); }
};

TEST_F(LargeurTest, LaLargeurSuitLeTexteLePlusLongMesureParLesPeintres) {
  const int32_t courte = Grille->CalculerLargeurColonne(0, false);
  EXPECT_GT(courte, Marges());
  Renommer(7, "un nom nettement plus long que les autres");
  const int32_t longue = Grille->CalculerLargeurColonne(0, false);
  // The measuring canvas measures with the grid's cell font.
  TCanvas& c = Grille->CanvasPeinture();
  Grille->PreparerPoliceCellule(c, false);
  // Measured with the cell font just prepared on the same canvas. The fitted width must lie
  // between this text plus two margins and this text plus four.
  const int32_t texte = c.TextExtent("un nom nettement plus long que les autres").cx;
  EXPECT_GE(longue, texte + Marges());
  EXPECT_LE(longue, texte + Marges() + 2 * Grille->Peintre()->Metriques().MargeStd());
  EXPECT_GT(longue, courte);
  EXPECT_EQ(Grille->GetColWidths(0), 100);  // not applied
  EXPECT_EQ(Grille->CanvasExport(), nullptr);
  // The second argument decides whether the width is applied: false only returns it and leaves the
  // column at 100, true also sets it.
  EXPECT_EQ(Grille->CalculerLargeurColonne(0, true), longue);
  EXPECT_EQ(Grille->GetColWidths(0), longue);
  // A column before the first or after the last gives 0 and raises no error.
  EXPECT_EQ(Grille->CalculerLargeurColonne(-1, true), 0);
  EXPECT_EQ(Grille->CalculerLargeurColonne(Grille->ColCount(), true), 0);
}

TEST_F(LargeurTest, LeProprietaireImposeOuRefuse) {
  Hote.LargeurImposee = 77;
  Hote.LargeurAcceptee = false;
  // On refusal the owner's 77 comes back as it is, without margins, and the column keeps its 100
  // although applying was requested.
  EXPECT_EQ(Grille->CalculerLargeurColonne(0, true), 77);
  EXPECT_EQ(Grille->GetColWidths(0), 100);  // refused: nothing changes
  Hote.LargeurAcceptee = true;
  Hote.LargeurImposee = 50;
  // Taken instead of measuring, still bounded and padded.
  EXPECT_EQ(Grille->CalculerLargeurColonne(0, false), Grille->BornerLargeurColonne(0, 50) + Marges());
}

TEST_F(LargeurTest, UnDoubleClicSurLeBordAjusteLaColonne) {
  Grille->SetOptions(Avec(Grille->Options(), goColSizing));
  Renommer(3, "un nom nettement plus long que les autres");
  // Taken before the click and without applying it, so that the column is still at its old width
  // when its edge is located.
  const int32_t attendue = Grille->CalculerLargeurColonne(0, false);
  Grille->CalculerInfosDessin();
  const TRect r = Grille->RectCellule(0, 0);
  // The point is on the right edge of the title cell, halfway down its height, where a double
  // click fits the column.
  E.Pilote.DoubleCliquer(Ecran(r.Right, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Grille->GetColWidths(0), attendue);
  // The owner is still told of the double click, once, although the grid has used it to resize.
  EXPECT_EQ(Hote.DoubleClics, 1);
}

}  // namespace
