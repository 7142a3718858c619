// The statistics window of the lists and its three tabs: the figures of random columns (negatives
// and empties included) against Python's statistics module, the pie's groups and the table of a
// clicked slice, the point cloud, the window's title and tab, the factory behind every list's
// statistics command, and one picture per tab in both themes.

#include "charts/FicheCP_SkinListeStats.h"

#include <gtest/gtest.h>

#include "graphics/VrDPI.h"
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "ReferencesGraphiques.h"
#include "TextesListeTest.h"
#include "forms/EnvironnementFormes.h"
#include "forms/Theme.h"
#include "VerificationsTest.h"
#include "core/ParametresRegionaux.h"
#include "list/EcranClientsTest.h"
#include "list/ModeStatistiquesListe.h"
#include "list/VrSkinListe.h"
#include "DossierSources.h"

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();


TypeInfosCell Nombre(double AValeur, int32_t AColonne, int32_t ARang, int32_t ANiveau) {
  TypeInfosCell c;
  c.CreateNombre(AValeur, 2, azDefaut, false);
  c.FCellPos = {AColonne, ARang};
  c.Level = ANiveau;
  return c;
}

TypeInfosCell Texte(const std::string& ATexte, int32_t AColonne, int32_t ARang) {
  TypeInfosCell c;
  c.CreateStd(ATexte, taLeftJustify, "");
  c.FCellPos = {AColonne, ARang};
  return c;
}

// A statistics source over given cells, without a list.
class TSourceCellules : public TGenStatsObject {
 public:
  bool ChargerCellulesColonne(TAbstractInfoColonne*) override { return false; }
  std::vector<TAbstractInfoColonne*> GetColonnes(std::string&, std::string&) override { return {}; }
  std::string ReferenceCellule(const TListCoord& P) override {
    return std::string(1, static_cast<char>('A' + P.X - 1)) + std::to_string(P.Y);
  }
  TAbstractInfoColonne* Colonne(int32_t) override { return nullptr; }
  std::vector<std::string> NomsNiveaux() override {
    std::vector<std::string> r;
    for (int i = 1; i <= 9; ++i) r.push_back("Niveau " + std::to_string(i));
    return r;
  }
  void SurlignerColonne(TAbstractInfoColonne*, TAbstractInfoColonne*) override {}
  void MontrerCellules(const std::vector<TListCoord>& ACellules) override { Montrees = ACellules; }
  std::vector<TListCoord> Montrees;
};

nlohmann::json Python(const std::string& AScript, const nlohmann::json& AEntree) {
  const auto fichier = std::filesystem::temp_directory_path() /
                       ("stats-fenetres-" + std::to_string(getpid()) + "-" + std::to_string(std::rand()) + ".json");
  std::ofstream(fichier) << AEntree.dump();
  const std::string commande = "/usr/bin/python3 '" + DossierSources() + "/tests/charts/" + AScript + "' '" + fichier.string() + "'";
  std::string sortie;
  if (FILE* p = popen(commande.c_str(), "r")) {
    char tampon[4096];
    size_t n;
    while ((n = fread(tampon, 1, sizeof tampon, p)) > 0) sortie.append(tampon, n);
    pclose(p);
  }
  std::filesystem::remove(fichier);
  return sortie.empty() ? nlohmann::json() : nlohmann::json::parse(sortie);
}

class FenetreStatsTest : public FormesTest {
 protected:
  void TearDown() override {
    if (Fenetre) {
      Fenetre->Hide();
      IPtr<IFenetreStatistiquesListe> f = std::move(Fenetre);
      f->Rafraichir();
      dynamic_cast<IWindowForm*>(f.get())->Release();
    }
    E.Pilote.JusquAuRepos();
    InstanciateursServicesListe() = nullptr;
    FormesTest::TearDown();
  }
  TFormSkinListeStats& Ouvrir(const std::vector<TypeInfosCell>& ACellules) {
    Source = Creer<TSourceCellules>();
    Source->DefinirCellules(-1, &ACellules);
    auto* f = Creer<TFormSkinListeStats>(Principale, static_cast<IInterface*>(static_cast<IDataAccess*>(Source.get())));
    Fenetre = IPtr<TFormSkinListeStats>(f);
    f->Show();
    E.Pilote.JusquAuRepos();
    f->Rafraichir();
    return *f;
  }
  // Five clients on a list of the main form, in statistics mode.
  TVrSkinListe* PoserCinqClientsEnStatistiques(TTableClients& ATable) {
    Principale->SetBounds(100, 100, 420, 320);
    TVrSkinListe* L = PoserEcranClients(Principale, 390, ATable,
                                        {Client("Durand", 1200, "Lyon"), Client("Bernard", -300, "Nantes"),
                                         Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lyon"),
                                         Client("Leroy", 2600, "Brest")});
    E.Pilote.JusquAuRepos();
    RecenserInstanciateurStatistiquesListe();
    L->Statistiques().Basculer();
    E.Pilote.JusquAuRepos();
    return L;
  }
  // A click on a column's letter, in the title band above the grid.
  void CliquerLettreColonne(TVrSkinListe& AListe, int32_t ACol) {
    TTremalinListe& g = AListe.Liste();
    g.CalculerInfosDessin();
    const TRect b = g.CellRect(ACol, 0);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(AListe, g.Left() + (b.Left + b.Right) / 2, g.Top() / 2));
    E.Pilote.JusquAuRepos();
  }
  IPtr<TSourceCellules> Source;
  IPtr<TFormSkinListeStats> Fenetre;
};

void VerifierResultats(const TFuncResult& R, const nlohmann::json& A) {
  EXPECT_EQ(R[ftCnt].FValue, A["n"].get<double>());
  EXPECT_EQ(R[ftMin].FValue, A["min"].get<double>());
  EXPECT_EQ(R[ftMax].FValue, A["max"].get<double>());
  EXPECT_NEAR(R[ftSum].FValue, A["somme"].get<double>(), 1e-9 * (1 + std::fabs(A["somme"].get<double>())));
  EXPECT_NEAR(R[ftAvg].FValue, A["moyenne"].get<double>(), 1e-9 * (1 + std::fabs(A["moyenne"].get<double>())));
}

}  // namespace

// Random cells of three columns and three levels, negatives and empties included: the numeric tab
// (all levels, then by level), the pie's total and the point cloud give Python's figures.
TEST_F(FenetreStatsTest, ColonnesAleatoiresCommePythonStatistics) {
  for (uint32_t graine : {3u, 77u}) {
    SCOPED_TRACE("graine " + std::to_string(graine));
    std::mt19937 gen(graine);
    std::uniform_real_distribution<double> valeur(-500.0, 500.0);
    std::uniform_int_distribution<int> colonne(1, 3), niveau(0, 2), de(0, 7);
    std::vector<TypeInfosCell> cellules;
    nlohmann::json lignes = nlohmann::json::array();
    for (int i = 0; i < 120; ++i) {
      const int c = colonne(gen), l = niveau(gen), d = de(gen);
      const double v = d == 0 ? KNaN : (d == 1 ? std::round(valeur(gen)) : valeur(gen));
      cellules.push_back(Nombre(v, c, i + 1, l));
      lignes.push_back({c, l, std::isnan(v) ? nlohmann::json(nullptr) : nlohmann::json(v)});
    }
    const nlohmann::json attendu = Python("stats_fenetres.py", {{"cellules", lignes}});
    ASSERT_TRUE(attendu.is_object());
    TFormSkinListeStats& f = Ouvrir(cellules);
    EXPECT_EQ(f.Titre(), "Plage de sélection de " + Source->ReferenceCellule({cellules.front().FCellPos.X, cellules.front().FCellPos.Y}) + " à " +
                             Source->ReferenceCellule({cellules.back().FCellPos.X, cellules.back().FCellPos.Y}));

    // Numbers in three columns: the three columns and the grouped calculations.
    TFormFonctionsStats& n = *f.Numeriques();
    ASSERT_EQ(n.Colonnes().size(), 5u);
    EXPECT_EQ(n.Colonnes()[4].FTitre, "Calculs groupés");
    EXPECT_EQ(n.Colonnes()[4].FGroupe, "Nombre");
    ASSERT_EQ(n.Niveaux().size(), 1u);
    for (int32_t c : {1, 2, 3, -1}) {
      SCOPED_TRACE("colonne " + std::to_string(c));
      VerifierResultats(n.Niveaux()[0].FFuncResults.at(c), attendu["stats"][std::to_string(c) + "/-1"]);
    }
    // One level row, hidden, and the five functions.
    TVrSkinListe& liste = *n.ListeFunc();
    const auto textes = TextesListe(liste);
    ASSERT_EQ(textes.size(), 6u);
    EXPECT_EQ(liste.Liste().GetRowHeights(liste.FixedRows()), 0);
    EXPECT_EQ(textes[5][0], "Occurence");
    EXPECT_EQ(textes[1][4], n.Niveaux()[0].FFuncResults.at(-1)[ftMin].ToString(iceStat)) << "a grouped calculation as a total";
    EXPECT_TRUE(n.CBSepLvl()->Enabled());
    // By level: levels 1, 2, then 0, named after the list's levels.
    n.CBSepLvl()->SetChecked(true);
    ASSERT_EQ(n.Niveaux().size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{n.Niveaux()[0].FNiveau, n.Niveaux()[1].FNiveau, n.Niveaux()[2].FNiveau}),
              (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(n.Niveaux()[2].FLevelString, "Niveau 3");
    for (const TNiveauStat& niv : n.Niveaux())
      for (int32_t c : {1, 2, 3, -1}) {
        SCOPED_TRACE("colonne " + std::to_string(c) + ", niveau " + std::to_string(niv.FNiveau));
        VerifierResultats(niv.FFuncResults.at(c), attendu["stats"][std::to_string(c) + "/" + std::to_string(niv.FNiveau)]);
      }
    EXPECT_EQ(TextesListe(liste).size(), 18u);
    EXPECT_GT(liste.Liste().GetRowHeights(liste.FixedRows()), 0) << "the level rows show";
    // Clicking the minimum of the grouped calculations shows the cell that holds it; the sum shows none.
    n.CBSepLvl()->SetChecked(false);
    f.PageCtrlStats()->SetActivePage(f.TSFunc());
    E.Pilote.JusquAuRepos();
    const auto cliquer = [&](int32_t ACol, int32_t ALigne, TShiftState AShift = 0) {
      TTremalinListe& g = liste.Liste();
      g.CalculerInfosDessin();
      const TRect r = g.CellRect(ACol, liste.FixedRows() + ALigne);
      Source->Montrees.clear();
      E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TBoutonSouris::mbLeft, AShift);
      E.Pilote.JusquAuRepos();
    };
    const double minimum = attendu["stats"]["-1/-1"]["min"].get<double>();
    cliquer(4, 1 + ftMin);
    ASSERT_EQ(Source->Montrees.size(), 1u);
    EXPECT_EQ(cellules[static_cast<size_t>(Source->Montrees[0].Y - 1)].FValue, minimum);
    // With Ctrl, the maximum of the first column joins: both cells are shown.
    cliquer(1, 1 + ftMax, ssCtrl);
    ASSERT_EQ(Source->Montrees.size(), 2u);
    EXPECT_EQ(cellules[static_cast<size_t>(Source->Montrees[1].Y - 1)].FValue,
              attendu["stats"]["1/-1"]["max"].get<double>());
    cliquer(4, 1 + ftSum);
    EXPECT_TRUE(Source->Montrees.empty());

    // The pie: the source's groups, whose values add up to the sum of the cells.
    TVrPieGraph& pie = *f.Camembert()->PieGraph();
    ASSERT_EQ(pie.Serie().Count(), static_cast<int>(Source->GetValeursGroupees().size()));
    double total = 0;
    for (TGraphValue* v : pie.Serie()) total += v->ValDouble;
    EXPECT_NEAR(total, attendu["total"].get<double>(), 1e-6);
    EXPECT_EQ(pie.Caption(), "Sélection personnalisée");

    // The point cloud of the first cell's column: its values sorted and dealt in turn.
    TVrGraphique& g = *f.PointHisto()->Graphique();
    const nlohmann::json& series = attendu["series"];
    ASSERT_EQ(g.Series.Count(), static_cast<int>(series.size()));
    for (int s = 0; s < g.Series.Count(); ++s) {
      std::vector<double> obtenues;
      for (TGraphValue* v : *g.Series[s]) obtenues.push_back(v->ValDouble);
      EXPECT_EQ(obtenues, series[static_cast<size_t>(s)].get<std::vector<double>>()) << "série " << s;
    }
    ASSERT_FALSE(g.Abscisses().empty());
    EXPECT_EQ(g.Abscisses()[0].AbsText, std::to_string(series.size()));
    EXPECT_TRUE(f.ADesDonnees());
    TearDown();
    SetUp();
  }
}

// Texts: one slice per text; a click on a slice lists the texts of its rows, the most frequent
// first, ties without regard to case.
TEST_F(FenetreStatsTest, UnClicSurUneTrancheListeSesTextes) {
  EXPECT_EQ(TrierOccurences({{"B", 2}, {"c", 1}, {"A", 1}}),
            (std::vector<std::pair<std::string, int32_t>>{{"B", 2}, {"A", 1}, {"c", 1}}));
  TFormSkinListeStats& f = Ouvrir({Texte("x", 1, 1), Texte("y", 1, 2), Texte("x", 1, 3)});
  TFormGenerationStatistiquesListe& c = *f.Camembert();
  ASSERT_EQ(c.PieGraph()->Serie().Count(), 2);
  TGraphValue* x = nullptr;
  for (TGraphValue* v : c.PieGraph()->Serie())
    if (v->ValName == "x") x = v;
  ASSERT_TRUE(x);
  EXPECT_EQ(x->ValDouble, 2);
  c.PieGraphValueClick(x);
  ASSERT_EQ(c.ValueList()->Lignes.size(), 1u);
  EXPECT_EQ(c.ValueList()->Lignes[0].Cellules, (std::vector<std::string>{"x", "2"}));
  EXPECT_EQ(c.PieGraph()->Selectionnee(), x);
  EXPECT_EQ(c.LblValues()->Caption(), "Valeurs de x");
  // Texts only: nothing numeric, the counting chart of the texts.
  TVrGraphique& g = *f.PointHisto()->Graphique();
  ASSERT_EQ(g.Series.Count(), 1);
  EXPECT_EQ(g.Series[0]->Count(), 2);
  EXPECT_EQ(g.GraphStrings.Title(), "Répartition de \"Sélection personnalisée\"");
}

// With no selection: the title asks for cells and the window opens on the pie tab.
TEST_F(FenetreStatsTest, SansSelectionLeTitreDemandeDesCellules) {
  TFormSkinListeStats& f = Ouvrir({});
  EXPECT_EQ(f.Titre(), "Sélectionner des cellules");
  EXPECT_FALSE(f.ADesDonnees());
  f.Positionner();
  EXPECT_EQ(f.PageCtrlStats()->ActivePage(), f.TSPie());
}

TEST_F(FenetreStatsTest, LesTitresGardentLeursMargesAuDessusDeCeQuIlsTitrent) {
  std::vector<TypeInfosCell> cellules;
  for (int i = 1; i <= 6; ++i) cellules.push_back(Nombre(i, 1, i, i % 3));
  TFormSkinListeStats& f = Ouvrir(cellules);
  const int largeur = f.ClientRect().Width();
  EXPECT_EQ(f.PanelTitre()->BoundsRect(), Rect(3, 3, largeur - 3, 29));
  EXPECT_EQ(f.PageCtrlStats()->Top(), 32) << "the tabs start under the title's bottom margin";
  // The numeric tab's own title, shown with several levels to detail.
  f.PageCtrlStats()->SetActivePage(f.TSFunc());
  E.Pilote.JusquAuRepos();
  TFormFonctionsStats& n = *f.Numeriques();
  ASSERT_TRUE(n.PanelTitre()->Visible());
  EXPECT_EQ(n.PanelTitre()->BoundsRect(), Rect(3, 3, n.ClientRect().Width() - 3, 29));
  EXPECT_EQ(n.ListeFunc()->Top(), 32);
  f.Close();
  E.Pilote.JusquAuRepos();
}

// The factory registered at start: a list's statistics command opens the window, a click on a
// column letter fills it, closing it leaves the mode.
TEST_F(FenetreStatsTest, LaCommandeDUneListeOuvreLaFenetre) {
  TTableClients table;
  TVrSkinListe* L = PoserCinqClientsEnStatistiques(table);
  ASSERT_TRUE(L->ModeStatistiques());
  auto* f = dynamic_cast<TFormSkinListeStats*>(L->Statistiques().Fenetre());
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Titre(), "Sélectionner des cellules");
  // A click on the column letter B: every amount.
  CliquerLettreColonne(*L, 1);
  ASSERT_EQ(L->Statistiques().Source()->GetCellules().size(), 5u);
  EXPECT_EQ(f->Titre(), "Plage de sélection de B1 à B5");
  const TFormFonctionsStats& n = *f->Numeriques();
  ASSERT_EQ(n.Niveaux().size(), 1u);
  const TFuncResult& r = n.Niveaux()[0].FFuncResults.begin()->second;
  EXPECT_EQ(r[ftMin].FValue, -300);
  EXPECT_EQ(r[ftMax].FValue, 4500);
  EXPECT_EQ(r[ftSum].FValue, 8080);
  EXPECT_EQ(r[ftCnt].FValue, 5);
  // The amounts column is wholly selected: the pie and the chart take it.
  EXPECT_EQ(f->Camembert()->CBColonnes()->ItemIndex(), 1);
  EXPECT_EQ(f->PointHisto()->CBColonneOrd()->ItemIndex(), 1);
  EXPECT_EQ(f->PointHisto()->Graphique()->Series.Count(), 2);  // isqrt(5)
  f->Close();
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->ModeStatistiques());
  EXPECT_EQ(L->Statistiques().Fenetre(), nullptr);
}

// The numeric tab writes the sum and the average as the list writes the amounts they summarise,
// thousands grouped, beside the minimum and the maximum, which are the list's own cells.
TEST_F(FenetreStatsTest, LaSommeEtLaMoyenneSEcriventCommeLesMontants) {
  TTableClients table;
  TVrSkinListe* L = PoserCinqClientsEnStatistiques(table);
  auto* f = dynamic_cast<TFormSkinListeStats*>(L->Statistiques().Fenetre());
  ASSERT_TRUE(f);
  CliquerLettreColonne(*L, 1);
  f->PageCtrlStats()->SetActivePage(f->TSFunc());
  E.Pilote.JusquAuRepos();
  const char d = ParametresRegionaux().DecimalSeparator;
  std::vector<std::vector<std::string>> lignes;
  for (const auto& t : TextesListe(*f->Numeriques()->ListeFunc()))
    if (t.size() >= 2 && !t[0].empty()) lignes.push_back({t[0], t[1]});
  EXPECT_EQ(lignes, (std::vector<std::vector<std::string>>{{"Min", "-300"},
                                                           {"Max", "4 500"},
                                                           {"Somme", std::string("8 080") + d + "00"},
                                                           {"Moyenne", std::string("1 616") + d + "00"},
                                                           {"Occurence", "5"}}));
  f->Close();
  E.Pilote.JusquAuRepos();
}

// One picture per tab, light and dark.
class ImagesFenetreStats : public FenetreStatsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TestBody() override {}
};

TEST_P(ImagesFenetreStats, TroisOnglets) {
  const TThemeDuTest theme(GetParam());
  TTableClients table;
  Principale->SetBounds(20, 20, 420, 320);
  TVrSkinListe* L = PoserEcranClients(Principale, 390, table,
                                      {Client("Durand", 1200, "Lyon"), Client("Bernard", -300, "Nantes"),
                                       Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lyon"),
                                       Client("Leroy", 2600, "Brest"), Client("Moreau", 950, "Lyon"),
                                       Client("Simon", 1700, "Paris"), Client("Laurent", 400, "Nantes"),
                                       Client("Michel", 3100, "Lyon")});
  E.Pilote.JusquAuRepos();
  RecenserInstanciateurStatistiquesListe();
  L->Statistiques().Basculer();
  auto* f = dynamic_cast<TFormSkinListeStats*>(L->Statistiques().Fenetre());
  ASSERT_TRUE(f);
  f->SetBounds(460, 20, 760, 460);
  L->Liste().SelectionnerUneColonne(1);
  L->Statistiques().RafraichirSelection();
  E.Pilote.Avancer(500);
  E.Pilote.JusquAuRepos();
  const char* noms[] = {"numeriques", "camembert", "points"};
  TVrTabSheet* onglets[] = {f->TSFunc(), f->TSPie(), f->TSHistoBase()};
  for (int i = 0; i < 3; ++i) {
    f->PageCtrlStats()->SetActivePage(onglets[i]);
    E.Pilote.Avancer(500);
    E.Pilote.JusquAuRepos();
    const TImage image = E.Pilote.Image(f->Fenetre().Id());
    if (i == 0) {
      // Right of the result list's columns, its panel shows the panel colour of the theme in use,
      // whichever window style is installed.
      const TTheme style = TTheme::DepuisRessource(GetParam() ? "THEME_VRSOMBRE" : "THEME_VR");
      EXPECT_EQ(image.Couleur(image.Width() - 20, image.Height() / 2), style.Couleur("panneau.fond"));
    }
    ComparerAvecReferenceGraphique(image, std::string("fenetre_stats_") + noms[i] + (GetParam() ? "_sombre" : "_clair"));
  }
  f->Close();
  E.Pilote.JusquAuRepos();
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFenetreStats, ::testing::Values(false, true),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

// Two wholly selected text columns: one bar series per abscissa text counting the ordinate texts,
// coloured in turn; the pie takes no column (two are selected) and groups the selected cells.
TEST_F(FenetreStatsTest, DeuxColonnesDeTextesSeComptentParPaire) {
  TTableClients table;
  Principale->SetBounds(100, 100, 420, 320);
  TVrSkinListe* L = PoserEcranClients(Principale, 390, table,
                                      {Client("Durand", 1200, "Lyon"), Client("Bernard", -300, "Nantes"),
                                       Client("Durand", 4500, "Paris"), Client("Petit", 80, "Lyon")});
  E.Pilote.JusquAuRepos();
  RecenserInstanciateurStatistiquesListe();
  L->Statistiques().Basculer();
  auto* f = dynamic_cast<TFormSkinListeStats*>(L->Statistiques().Fenetre());
  ASSERT_TRUE(f);
  TTremalinListe& g = L->Liste();
  g.SelectionnerColonne(0, true);
  g.SelectionnerColonne(2, true);
  L->Statistiques().RafraichirSelection();
  E.Pilote.JusquAuRepos();
  TFormGenerationGraphiquePointHisto& ph = *f->PointHisto();
  EXPECT_EQ(ph.CBColonneOrd()->ItemIndex(), 0);
  EXPECT_EQ(ph.CBColonneAbs()->ItemIndex(), 2);
  TVrGraphique& gr = *ph.Graphique();
  std::vector<std::string> series;
  for (TSerie* s : gr.Series) {
    std::string t = s->SerieName + ":";
    for (TGraphValue* v : *s) t += " " + v->ValName + "=" + std::to_string(static_cast<int>(v->ValDouble));
    series.push_back(t);
  }
  EXPECT_EQ(series, (std::vector<std::string>{"Lyon: Lyon - Durand=1 Lyon - Petit=1", "Nantes: Nantes - Bernard=1",
                                              "Paris: Paris - Durand=1"}));
  EXPECT_EQ(gr.Series[0]->SerieColor, CouleurGroupe(0));
  EXPECT_EQ(gr.Series[1]->SerieColor, CouleurGroupe(1));
  EXPECT_EQ(gr.GraphStrings.Title(), "Répartition de \"Nom\" par \"Ville\"");
  EXPECT_EQ(f->Camembert()->CBColonnes()->ItemIndex(), -1);
  EXPECT_EQ(f->Camembert()->PieGraph()->Caption(), "Sélection personnalisée");
  // The amounts against the names: the names are no numbers, so the pairs are counted, one
  // series per name.
  ph.CBColonneOrd()->SetItemIndex(1);
  ph.CBColonneOrdChange();
  ph.CBColonneAbs()->SetItemIndex(0);
  ph.CBColonneAbsChange();
  ASSERT_EQ(gr.Series.Count(), 3);
  EXPECT_EQ(gr.Series[1]->SerieName, "Durand");
  EXPECT_EQ(gr.Series[1]->Count(), 2);
  EXPECT_EQ(gr.GraphStrings.Title(), "Répartition de \"Montant\" par \"Nom\"");
  // Numbers against numbers: the ordinate summed per abscissa value, ordered by the sums.
  ph.CBColonneAbs()->SetItemIndex(1);
  ph.CBColonneAbsChange();
  ASSERT_EQ(gr.Series.Count(), 1);
  EXPECT_TRUE(gr.Series[0]->SerieShowMean);
  std::vector<double> sommes;
  for (TGraphValue* v : *gr.Series[0]) sommes.push_back(v->ValDouble);
  EXPECT_EQ(sommes, (std::vector<double>{-300, 80, 1200, 4500}));
  EXPECT_EQ(gr.GraphStrings.Title(), "Répartition des valeurs de \"Montant\" par \"Montant\"");
  f->Close();
  E.Pilote.JusquAuRepos();
}

// A list of pupils' results: a mark on 20, a mark on its own scale, the scale, a bonus and a
// duration, each column drawing its cells as a marks screen does.
namespace ecranresultats {
VR_ENREGISTREMENT(TypeResultat, (double, Note), (double, NoteSurBareme), (double, Bareme), (double, Bonus),
                  (double, Duree), (int32_t, FValeurTri));
}  // namespace ecranresultats
using ecranresultats::TypeResultat;

class TTableResultats : public xi::TXiTableAffListe<TypeResultat> {
 public:
  TTableResultats() { DefinirTris("", "", "", "", "FValeurTri", ""); }
  const TypeResultat& Lire(uint32_t ANumero) const {
    return *static_cast<const TypeResultat*>(EnregistrementParNumero(ANumero));
  }
};

// Marks on 20 typed with one decimal, congratulated above the scale.
class TParametresNotesTest : public TObjetInterfacable, public IParametresNotes {
 public:
  TParametresNotesTest() : TObjetInterfacable(true) {}
  TypeNote BaremeGeneral() override { return 20; }
  bool AvecFelicitations() override { return true; }
  int32_t NbDecimalesASaisir() override { return 1; }
};

class TColonneResultat : public TInfoColonne {
 public:
  TColonneResultat(TTableResultats& ATable, TypeDrawCell AGenre) : FTable(ATable), FGenre(AGenre) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    const TypeResultat& r = FTable.Lire(ANumero);
    switch (FGenre) {
      case dwNote: ACell.CreateNote(FParametres, r.Note, false, false, false, false); break;
      case dwNoteBareme: ACell.CreateNoteBareme(FParametres, r.NoteSurBareme, r.Bareme); break;
      case dwBareme: ACell.CreateBareme(FParametres, r.Bareme, false); break;
      case dwBonus: ACell.CreateBonus(FParametres, r.Bonus); break;
      default: ACell.CreateDuree(r.Duree, nullptr, azVide); break;
    }
    return true;
  }

 private:
  TTableResultats& FTable;
  TypeDrawCell FGenre;
  IPtr<IParametresNotes> FParametres = CreerInterface<IParametresNotes, TParametresNotesTest>();
};

// The ordinate labels of the point cloud of a whole column, as the chart wrote them in its last
// picture: each kind of the list writes its values as its cells show them.
TEST_F(FenetreStatsTest, LesOrdonneesSEcriventCommeLesCellulesDeLaColonne) {
  // The labels of the table are written with the English regional settings, whatever the test's LANG.
  DefinirLocaleRegionale("en-US");
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  TTableResultats table;
  const TypeResultat resultats[] = {{4, 0.25, 20, 1, 1.5 / 24, 0}, {8, 0.5, 20, 2, 3.0 / 24, 0},
                                    {12, 0.75, 40, 4, 7.0 / 24, 0}, {15, 0.5, 10, 1, 2.0 / 24, 0},
                                    {19.5, 1, 20, 3, 5.0 / 24, 0}};
  for (const TypeResultat& r : resultats) (void)table.Ajouter(r);
  table.Reinitialiser();
  Principale->SetBounds(20, 20, 420, 320);
  auto* L = new TVrSkinListe(Principale);
  L->SetParent(Principale);
  L->SetBounds(10, 10, 390, 260);
  const std::pair<const char*, TypeDrawCell> colonnes[] = {
      {"Note", dwNote}, {"Sur", dwNoteBareme}, {"Barème", dwBareme}, {"Bonus", dwBonus}, {"Durée", dwDuree}};
  for (const auto& [nom, genre] : colonnes) {
    auto c = std::make_unique<TColonneResultat>(table, genre);
    c->Create(nom, nom, nom, 70, "", false, nullptr);
    (void)L->AjouterInfoColonne(c.release());
  }
  L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(table.Interfaceur()));
  E.Pilote.JusquAuRepos();
  RecenserInstanciateurStatistiquesListe();
  L->Statistiques().Basculer();
  auto* f = dynamic_cast<TFormSkinListeStats*>(L->Statistiques().Fenetre());
  ASSERT_TRUE(f);
  f->SetBounds(460, 20, 760, 460);
  f->PageCtrlStats()->SetActivePage(f->TSHistoBase());
  E.Pilote.JusquAuRepos();
  struct TCas {
    const char* Nom;
    int Colonne;
    std::vector<std::string> Libelles;  // from the bottom of the axis up
  };
  const TCas cas[] = {
      // Typed with one decimal; never congratulated (a mark on 1 above 1 is no "1.0+").
      {"notes sur 20, écrites sur 1", 0, {"2.5", "5.0", "7.5", "10.0", "12.5", "15.0", "17.5", "20.0"}},
      {"notes sur leur barème, écrites sur 1", 1, {"5.0", "10.0", "15.0", "20.0", "25.0", "30.0"}},
      {"barèmes, sans décimale", 2, {"10", "15", "20", "25", "30", "35", "40"}},
      {"bonus, signés", 3, {"+1.0", "+2.0", "+3.0", "+4.0"}},
      {"durées", 4, {"01h12", "02h24", "03h36", "04h48", "06h00", "07h12"}},
  };
  TTremalinListe& g = L->Liste();
  TVrGraphique& gr = *f->PointHisto()->Graphique();
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    g.CalculerInfosDessin();
    const TRect r = g.CellRect(c.Colonne, 0);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*L, g.Left() + (r.Left + r.Right) / 2, g.Top() / 2));
    E.Pilote.Avancer(500);
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(f->PointHisto()->CBColonneOrd()->ItemIndex(), c.Colonne);
    ASSERT_GT(gr.NombreDessins(), 0);
    std::vector<std::string> libelles;
    for (double v : gr.OrdValues()) libelles.push_back(gr.TexteOrdonnee(v));
    EXPECT_EQ(libelles, c.Libelles);
  }
  f->Close();
  E.Pilote.JusquAuRepos();
}

// Points drawn at the same place are grouped by walking their rectangles sorted by left then top
// sides; a lone point is no group.
TEST(GrouperPointsConfondus, ParRectanglesQuiSeRencontrent) {
  struct TCas {
    const char* Nom;
    std::vector<TRect> Rects;
    std::vector<std::pair<TRect, int>> Attendus;
  };
  const TCas cas[] = {
      {"aucun", {}, {}},
      {"un seul", {Rect(0, 0, 4, 4)}, {}},
      {"trois au meme endroit", {Rect(10, 10, 14, 14), Rect(10, 10, 14, 14), Rect(10, 10, 14, 14)}, {{Rect(10, 10, 14, 14), 3}}},
      {"qui se chevauchent en chaine", {Rect(0, 0, 4, 4), Rect(6, 0, 10, 4), Rect(3, 2, 7, 6)}, {{Rect(0, 0, 10, 6), 3}}},
      {"qui se touchent sans se rencontrer", {Rect(0, 0, 4, 4), Rect(4, 0, 8, 4)}, {}},
      {"deux groupes", {Rect(50, 5, 54, 9), Rect(0, 0, 4, 4), Rect(51, 6, 55, 10), Rect(1, 1, 5, 5)},
       {{Rect(0, 0, 5, 5), 2}, {Rect(50, 5, 55, 10), 2}}},
      {"un point sans rectangle est ignore", {Rect(0, 0, 0, 0), Rect(0, 0, 0, 0)}, {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const std::vector<TPointsConfondus> g = GrouperPointsConfondus(c.Rects);
    ASSERT_EQ(g.size(), c.Attendus.size());
    for (size_t i = 0; i < g.size(); ++i) {
      EXPECT_EQ(g[i].Rect, c.Attendus[i].first);
      EXPECT_EQ(g[i].Nombre, c.Attendus[i].second);
    }
  }
}

// Nine equal values make three series of three abscissas whose points fall at the same places: each
// abscissa gets a disc of the last series' colour with "3" in it.
TEST_F(FenetreStatsTest, TroisPointsAuMemeEndroitFontUnDisque) {
  TTableClients table;
  Principale->SetBounds(20, 20, 420, 320);
  std::vector<TypeClient> clients;
  for (int i = 0; i < 9; ++i) clients.push_back(Client("C" + std::to_string(i), 500, "Lyon"));
  TVrSkinListe* L = PoserEcranClients(Principale, 390, table, clients);
  E.Pilote.JusquAuRepos();
  RecenserInstanciateurStatistiquesListe();
  L->Statistiques().Basculer();
  auto* fenetre = dynamic_cast<TFormSkinListeStats*>(L->Statistiques().Fenetre());
  ASSERT_TRUE(fenetre);
  TFormSkinListeStats& f = *fenetre;
  f.SetBounds(460, 20, 760, 460);
  L->Liste().SelectionnerUneColonne(1);
  L->Statistiques().RafraichirSelection();
  f.PageCtrlStats()->SetActivePage(f.TSHistoBase());
  E.Pilote.Avancer(500);
  E.Pilote.JusquAuRepos();
  const TImage image = E.Pilote.Image(f.Fenetre().Id());
  TFormGenerationGraphiquePointHisto& p = *f.PointHisto();
  ASSERT_EQ(p.Graphique()->Series.Count(), 3);
  const std::vector<TPointsConfondus>& groupes = p.PointsConfondus();
  ASSERT_EQ(groupes.size(), 3u);
  for (const TPointsConfondus& g : groupes) EXPECT_EQ(g.Nombre, 3);
  // The disc is drawn in the last series' colour around the group's centre, text aside.
  const TRect& r = groupes[0].Rect;
  const TPoint dans = p.Graphique()->PositionDansForme();
  const TColor couleur = p.Graphique()->Series[2]->SerieColor;
  const int x = dans.X + r.Left - 1, y = dans.Y + (r.Top + r.Bottom) / 2 + 6;
  EXPECT_EQ(image.Couleur(x, y) & 0xFFFFFF, couleur & 0xFFFFFF) << x << "," << y;
  f.Close();
  E.Pilote.JusquAuRepos();
}

// Two number columns: the kind's title spans them and their "Calculs groupés" column on a title row
// of its own; with three levels detailed the eighteen rows do not fit in the window, so the list
// scrolls under its titles.
TEST_F(FenetreStatsTest, LesColonnesDUnGenreSousUnTitreEtLaListeDefile) {
  std::vector<TypeInfosCell> cellules;
  for (int i = 1; i <= 6; ++i) {
    cellules.push_back(Nombre(i, 1, i, i % 3));
    cellules.push_back(Nombre(-i, 2, i, i % 3));
  }
  TFormSkinListeStats& f = Ouvrir(cellules);
  f.PageCtrlStats()->SetActivePage(f.TSFunc());
  TFormFonctionsStats& n = *f.Numeriques();
  n.CBSepLvl()->SetChecked(true);
  E.Pilote.JusquAuRepos();
  TVrSkinListe& l = *n.ListeFunc();
  TTremalinListe& g = l.Liste();
  ASSERT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.InfoColonneVisible(3)->TitreCourt, "Calculs groupés");
  const auto& groupes = g.Colonnes().Groupes();
  ASSERT_EQ(groupes.size(), 1u);
  EXPECT_EQ(groupes[0].Titre, "Nombre");
  EXPECT_EQ(groupes[0].NomsColonnes.Nombre(), 3);
  EXPECT_EQ(l.FixedRows(), 2);
  EXPECT_EQ(l.FixedCols(), 1);
  const auto textes = TextesListe(l);
  ASSERT_EQ(textes.size(), 18u);
  EXPECT_EQ(textes[0][1], "1") << "the first level row, its rank";
  EXPECT_EQ(textes[1][0], "Min");
  // The tab is docked in its sheet: the window keeps its size and the rows scroll.
  f.SetBounds(20, 20, 760, 300);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(l.AscenseurVVisible());
}

// The legend's box follows the tab's height: shorter than the legend, it takes what the table of
// texts leaves it; as tall as the legend, it gives way only when the table cannot show all its rows.
TEST_F(FenetreStatsTest, LaLegendeSuitLaHauteurDeLaFenetre) {
  std::vector<TypeInfosCell> cellules;
  for (int i = 1; i <= 12; ++i) cellules.push_back(Texte("t" + std::to_string(i), 1, i));
  TFormSkinListeStats& f = Ouvrir(cellules);
  f.PageCtrlStats()->SetActivePage(f.TSPie());
  E.Pilote.JusquAuRepos();
  TFormGenerationStatistiquesListe& c = *f.Camembert();
  TVrGrilleTextes& textes = *c.ValueList();
  const int legende = c.PieLegend()->Height();
  ASSERT_GT(legende, 150);
  // What the table of texts leaves the legend's box.
  const auto place = [&] {
    const int a = c.PanelRight()->Height() - textes.Top() - 8;
    return a - std::min(a / 2, textes.HauteurLigne() * static_cast<int>(textes.Lignes.size()));
  };
  struct TCas {
    const char* Nom;
    int HauteurFenetre;
    int LignesTextes;
  };
  for (const TCas& cas : {TCas{"grande", 900, 0}, TCas{"basse", 300, 0}, TCas{"basse avec des textes", 290, 3},
                          TCas{"plus basse, trop de textes", 260, 30}, TCas{"de nouveau grande", 900, 0}}) {
    SCOPED_TRACE(cas.Nom);
    textes.Lignes.assign(static_cast<size_t>(cas.LignesTextes), TVrGrilleTextes::TLigne{{"x", "1"}, false});
    textes.Changer();
    const int avant = c.SBLegend()->Height();
    f.SetBounds(20, 20, 760, cas.HauteurFenetre);
    E.Pilote.JusquAuRepos();
    const bool toutesVisibles = textes.ClientRect().Height() >= textes.HauteurTotale();
    const int attendue = avant < legende || !toutesVisibles ? std::max(0, std::min(place(), legende)) : avant;
    EXPECT_EQ(c.SBLegend()->Height(), attendue);
  }
  EXPECT_EQ(c.SBLegend()->Height(), legende);
}

// A list of five clients beside its statistics window, on the tab AOnglet; a click on the column
// letter C then selects every town.
struct TListeEtStatistiques {
  TVrSkinListe* L = nullptr;
  TFormSkinListeStats* F = nullptr;
};
static TListeEtStatistiques OuvrirVillesCliquees(TEcranVirtuel& E, TForm* APrincipale, TTableClients& ATable,
                                                 const std::vector<std::string>& AVilles, int AOnglet) {
  TListeEtStatistiques r;
  APrincipale->SetBounds(20, 20, 420, 320);
  std::vector<TypeClient> clients;
  const char* noms[] = {"Durand", "Bernard", "Martin", "Petit", "Leroy"};
  for (size_t i = 0; i < AVilles.size(); ++i) clients.push_back(Client(noms[i % 5], 100 * static_cast<int>(i + 1), AVilles[i]));
  r.L = PoserEcranClients(APrincipale, 390, ATable, clients);
  E.Pilote.JusquAuRepos();
  RecenserInstanciateurStatistiquesListe();
  r.L->Statistiques().Basculer();
  r.F = dynamic_cast<TFormSkinListeStats*>(r.L->Statistiques().Fenetre());
  if (!r.F) return r;
  r.F->SetBounds(460, 20, 760, 460);
  TVrTabSheet* onglets[] = {r.F->TSFunc(), r.F->TSPie(), r.F->TSHistoBase()};
  r.F->PageCtrlStats()->SetActivePage(onglets[AOnglet]);
  E.Pilote.Avancer(500);
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = r.L->Liste();
  g.CalculerInfosDessin();
  const TRect c = g.CellRect(2, 0);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*r.L, g.Left() + (c.Left + c.Right) / 2, g.Top() / 2));
  E.Pilote.Avancer(500);
  E.Pilote.JusquAuRepos();
  return r;
}

// The pointer rests on a slice of the pie while the user changes the list's selection from the
// keyboard: the pie is refilled under the pointer, and the slice it showed as hovered goes with the
// values it belonged to (it is never drawn from freed values).
TEST_F(FenetreStatsTest, LaSelectionChangeeAuClavierSousLePointeurOublieLaTrancheSurvolee) {
  TTableClients table;
  const auto [L, f] = OuvrirVillesCliquees(E, Principale, table, {"Lyon", "Nantes", "Paris", "Lyon", "Brest"}, 1);
  ASSERT_TRUE(f);
  TTremalinListe& g = L->Liste();
  TVrPieGraph& pie = *f->Camembert()->PieGraph();
  ASSERT_GT(pie.Serie().Count(), 1);
  const std::vector<TGraphValue*> avant(pie.Serie().begin(), pie.Serie().end());
  // The pointer on the first slice.
  E.Pilote.Deplacer(pie.ClientToScreen(pie.PointPour(avant[0]->ValPieInfo.ValMedianAngle, 0.6)));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(pie.Survolee(), avant[0]);
  // The keyboard in the list: one cell goes down, which selects that cell alone.
  Principale->SetFocus();
  g.SetFocus();
  E.Pilote.Touche(VK_DOWN);
  E.Pilote.Avancer(500);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(L->Statistiques().Source()->GetCellules().size(), 1u) << "the keyboard changed the selection";
  const std::vector<TGraphValue*> apres(pie.Serie().begin(), pie.Serie().end());
  EXPECT_TRUE(pie.Survolee() == nullptr || std::find(apres.begin(), apres.end(), pie.Survolee()) != apres.end())
      << "the hovered slice went with its values";
  // The pointer moves again over the new pie: it hovers what is there now.
  E.Pilote.Deplacer(pie.ClientToScreen(pie.PointPour(apres[0]->ValPieInfo.ValMedianAngle, 0.6)));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(pie.Survolee(), apres[0]);
  f->Close();
  E.Pilote.JusquAuRepos();
}

// A single text column counts its texts in bars whose ordinates reach the largest count, from 0;
// in both themes.
class ComptageFenetreStats : public FenetreStatsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TestBody() override {}
};

TEST_P(ComptageFenetreStats, LeComptageDUneColonneDeTextesMonteJusquAuPlusGrandNombre) {
  const TThemeDuTest theme(GetParam());
  TTableClients table;
  const auto [L, f] = OuvrirVillesCliquees(E, Principale, table, {"Lyon", "Nantes", "Lyon", "Lyon", "Brest"}, 2);
  ASSERT_TRUE(f);
  TVrGraphique& gr = *f->PointHisto()->Graphique();
  ASSERT_EQ(gr.Series.Count(), 1);
  std::map<std::string, double> comptes;
  for (TGraphValue* v : *gr.Series[0]) comptes[v->ValName] = v->ValDouble;
  EXPECT_EQ(comptes, (std::map<std::string, double>{{"Brest", 1}, {"Lyon", 3}, {"Nantes", 1}}));
  EXPECT_FALSE(gr.GraphAxisOptions.AutoOrds());
  EXPECT_EQ(gr.GraphAxisOptions.MinOrd(), 0);
  EXPECT_GE(gr.GraphAxisOptions.MaxOrd(), 3);
  // Drawn: the bar of 3 is three times as tall as a bar of 1, and none is flat.
  std::map<std::string, int> hauteurs;
  for (TGraphValue* v : *gr.Series[0]) hauteurs[v->ValName] = v->ValRect.Height();
  EXPECT_GT(hauteurs["Brest"], 4);
  EXPECT_NEAR(hauteurs["Lyon"], 3 * hauteurs["Brest"], 3);
  ComparerAvecReferenceGraphique(E.Pilote.Image(f->Fenetre().Id()),
                                 std::string("fenetre_stats_histogramme_") + (GetParam() ? "sombre" : "clair"));
  f->Close();
  E.Pilote.JusquAuRepos();
}

// The bars of a count keep their size on the screen: 20 to 100 pixels at 96 dpi, twice as many at 192.
TEST_F(FenetreStatsTest, LesBarresDuComptageSuiventLaResolutionDeLEcran) {
  struct TCas {
    int Dpi, Min, Max;
  };
  const int ancien = DPIEcranCourant();
  for (const TCas c : {TCas{96, 20, 100}, TCas{192, 40, 200}}) {
    SCOPED_TRACE(c.Dpi);
    DefinirDPIEcranCourant(c.Dpi);
    TTableClients table;
    const auto [L, f] = OuvrirVillesCliquees(E, Principale, table, {"Lyon", "Nantes", "Lyon"}, 2);
    ASSERT_TRUE(f);
    const TBarSizes& barres = f->PointHisto()->Graphique()->GraphBarSizes;
    EXPECT_EQ(barres.MinSize(), c.Min);
    EXPECT_EQ(barres.MaxSize(), c.Max);
    f->Close();
    E.Pilote.JusquAuRepos();
  }
  DefinirDPIEcranCourant(ancien);
}

INSTANTIATE_TEST_SUITE_P(Themes, ComptageFenetreStats, ::testing::Values(false, true),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });
