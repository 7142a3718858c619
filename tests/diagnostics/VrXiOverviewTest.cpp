// The table viewer on the headless screen: the content of a real list's table with typed columns
// that sort, group and filter by their type, and the selected article found back in the list.

#include "diagnostics/VrXiOverview.h"

#include <cmath>
#include <limits>

#include "VerificationsTest.h"
#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "list/CurseurTri.h"
#include "core/I_MessageSimple.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "list/EcranClientsTest.h"
#include "list/PeintreCellules.h"
#include "list/TaillesListe.h"
#include "list/TremalinListe.h"
#include "shell/MessagesEnregistres.h"
#include "platform/rtl/Format.h"
#include "xi/BTree.h"

namespace visutabletest {
// The declaration order matters: the viewer numbers these fields from 1, after its own field 0,
// and the K constants below repeat that order. Moving a field here means renumbering them.
VR_ENREGISTREMENT(TypeArticle, (std::string, Libelle), (int32_t, Quantite), (double, Prix), (uint32_t, Code),
                  (int64_t, Grand), (std::string, Ville));
// Dates, times, durations and colours as C++ holds them: reals and an integer.
VR_ENREGISTREMENT(TypeRendezVous, (std::string, Sujet), (double, Jour), (double, Heure), (double, Longueur),
                  (int32_t, Teinte), (double, Note), (uint32_t, FNumeroPere), (bool, FEstGroupe), (int32_t, FTri),
                  (bool, FVisible));
}  // namespace visutabletest
using visutabletest::TypeRendezVous;
using visutabletest::TypeArticle;

namespace {

// Code and Grand derive from the quantity, so one number exercises three integer types: 1200 gives
// Code 12000 and Grand 12,000,000,000,000. The int64_t conversion comes before the multiplication,
// which would otherwise depend on the type of the literal alone.
TypeArticle Article(std::string ALibelle, int32_t AQuantite, double APrix, std::string AVille) {
  TypeArticle a{};
  a.Libelle = std::move(ALibelle);
  a.Quantite = AQuantite;
  a.Prix = APrix;
  a.Code = static_cast<uint32_t>(AQuantite) * 10u;
  a.Grand = int64_t(AQuantite) * 10000000000LL;
  a.Ville = std::move(AVille);
  return a;
}

// The fields of the table: 0 Numero, 1 Libelle, 2 Quantite, 3 Prix, 4 Code, 5 Grand, 6 Ville.
constexpr int32_t KLibelle = 1, KQuantite = 2, KPrix = 3, KCode = 4, KGrand = 5, KVille = 6;

// Common ground of the viewer tests: a source table of five articles, a recorder for the messages
// shown, and one viewer that TearDown destroys. Tests name articles by their insertion index and
// translate it through N.
class VrXiOverviewTest : public FormesTest {
 protected:
  void SetUp() override {
    // The recorder is installed before the forms start, so a message raised by the code under test
    // lands in Messages->Textes, where a test can read it.
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    D().AjouterExtension(IPileGestionMessageSimple::IID, IPtr<IInterface>(static_cast<IInterface*>(
                                                             Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Messages)))));
    FormesTest::SetUp();
    // The offset of the last closed viewer outlives a window, so it is reset here; otherwise a
    // test would open its viewer where an earlier test left one.
    TXiOverview::DernierDecalage() = {-65535, -65535};
    // The values are chosen for their edge cases: 300 appears twice (indices 0 and 4), one price
    // is NaN, one is negative, and the labels mix capitals and small letters. Index 0 is vis, 1
    // Ecrou, 2 clou, 3 Boulon, 4 rivet.
    for (const TypeArticle& a : {Article("vis", 300, 2.5, "Lyon"), Article("Ecrou", 1200, 0.75, "Paris"),
                                 Article("clou", 80, std::numeric_limits<double>::quiet_NaN(), "Lyon"),
                                 Article("Boulon", 4500, -1.25, "Paris"), Article("rivet", 300, 10.0, "Nantes")})
      Numeros.push_back(Source.Ajouter(a));
  }
  // Undoes SetUp in reverse. The viewer goes first, while the forms environment and the Source
  // table it reads still exist; deleting is harmless when a test opened none, since Fenetre is
  // then null. The message extension goes last.
  void TearDown() override {
    delete Fenetre;
    Fenetre = nullptr;
    RetirerInstanciateurVisualisateurTableAffXi();
    FormesTest::TearDown();
    D().SupprimerExtension(IPileGestionMessageSimple::IID);
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }

  // Builds the viewer directly on Source, without a calling list (the null handler) and without
  // the registered factory. The content is loaded at this point, so articles must be added to
  // Source beforehand.
  void Ouvrir() {
    Fenetre = new TXiOverview(Principale, {300, 200}, Source, IPtr<xi::IInterfaceurListe>(Source.Interfaceur()), nullptr, true);
  }
  // The source articles of the viewer's rows, in display order (group rows as 0).
  std::vector<uint32_t> Ordre() {
    // Ranks start at 1 and are turned into row numbers before reading. The result holds source
    // article numbers rather than the viewer's own row numbers, so it compares directly with N.
    std::vector<uint32_t> r;
    TAffichageTableXi& t = Fenetre->Table();
    for (int32_t rang = 1; rang <= t.Liste()->Nombre(); ++rang) {
      TypeLigneTable l{};
      EXPECT_TRUE(t.Lire(t.Liste()->NumeroParRang(rang), l));
      r.push_back(l.FEstUnPere ? 0 : l.FNumeroDistant);
    }
    return r;
  }
  // Turns insertion indices into article numbers, a negative index standing for a group row:
  // N({-1, 2, 0}) gives {0, Numeros[2], Numeros[0]}, the form that Ordre returns.
  std::vector<uint32_t> N(std::initializer_list<int> AIndices) {
    std::vector<uint32_t> r;
    for (int i : AIndices) r.push_back(i < 0 ? 0 : Numeros[static_cast<size_t>(i)]);
    return r;
  }

  xi::TXiTableAffListe<TypeArticle> Source;
  std::vector<uint32_t> Numeros;
  // Owned by the fixture: a test that creates a viewer itself stores it here so that TearDown
  // deletes it. It stays null when a list opened the viewer.
  TXiOverview* Fenetre = nullptr;
  IPtr<TMessagesEnregistres> Messages;
};

// Checks that each C++ type reaches the viewer as its own display type, then follows one article,
// Ecrou, through its typed values. Field 0 is the article number, added in front of the six
// declared fields.
TEST_F(VrXiOverviewTest, ChargeChaqueChampAvecSonType) {
  Ouvrir();
  TAffichageTableXi& t = Fenetre->Table();
  ASSERT_EQ(t.NombreChamps(), 7);
  EXPECT_EQ(t.NomChamp(0), "Numero");
  EXPECT_EQ(t.TypeChamp(0), TypeAffichable::sUInt);
  EXPECT_EQ(t.TypeChamp(KLibelle), TypeAffichable::sString);
  EXPECT_EQ(t.TypeChamp(KQuantite), TypeAffichable::sInt);
  EXPECT_EQ(t.TypeChamp(KPrix), TypeAffichable::sFloat);
  EXPECT_EQ(t.TypeChamp(KCode), TypeAffichable::sUInt);
  EXPECT_EQ(t.TypeChamp(KGrand), TypeAffichable::sInt64);
  EXPECT_EQ(TInfoColXi::Titre(t, 0), "Numero");
  // Ten characters are the eight of the name plus the line break; the text of the kind that
  // follows is left out of the comparison.
  EXPECT_EQ(TInfoColXi::Titre(t, KQuantite).substr(0, 10), "Quantite\r\n");
  // The title row holds the name and the kind, one line each, above the sort arrow.
  TTremalinListe& g = Fenetre->Liste().Liste();
  EXPECT_EQ(g.HauteurTitres(), 2 * g.DefaultRowHeight());
  EXPECT_GE(g.HauteurTitres(), 2 * Fenetre->Liste().Canvas().TextHeight("Ag") + 8);
  EXPECT_EQ(t.Liste()->Nombre(), 5);
  // The viewer has row numbers of its own, so the source article number is translated before a
  // value is read.
  const uint32_t n = t.NumeroDeDistant(Numeros[1]);
  EXPECT_EQ(t.Valeur(n, KLibelle).Champ, "Ecrou");
  EXPECT_EQ(t.Valeur(n, KQuantite).IntValue, 1200);
  EXPECT_DOUBLE_EQ(t.Valeur(n, KPrix).Value, 0.75);
  EXPECT_EQ(t.Valeur(n, KCode).UIntValue, 12000u);
  EXPECT_EQ(t.Valeur(n, KGrand).Int64Value, 12000000000000LL);
  EXPECT_EQ(t.Valeur(n, 0).UIntValue, Numeros[1]);
  // A field index outside the table yields a value carrying an error text, not an exception.
  EXPECT_EQ(t.Valeur(n, 99).Champ, "#ErrField");
  std::string texte;
  // Reals are written with two decimals. The expected text is built with Format, so no decimal
  // separator is fixed here.
  ASSERT_TRUE(FormaterChampInfo(t.Valeur(n, KPrix), texte));
  EXPECT_EQ(texte, Format("%.2f", {0.75}));
  // The list shows every row, and its extraction caption the article count.
  EXPECT_EQ(Fenetre->Liste().Liste().RowCount() - Fenetre->Liste().FixedRows(), 5);
  // The viewer's list is itself a list with a table-viewer button; it is hidden there, so a viewer
  // does not offer to open another on itself.
  EXPECT_FALSE(Fenetre->Liste().GetBouton(bVisuTableAff).Visible());
}

TEST_F(VrXiOverviewTest, UneTableVideDonneUneVueVideSansProgression) {
  // The same view is loaded twice, first from an empty table and then from Source, which also
  // shows that a second load fills a view that was left empty.
  xi::TXiTableAffListe<TypeArticle> vide;
  int rapports = 0;
  TAffichageTableXi t([&](const std::string&, int32_t, int32_t) { ++rapports; });
  t.Charger(vide);
  EXPECT_EQ(rapports, 0);
  EXPECT_EQ(t.Liste()->Nombre(), 0);
  t.Charger(Source);
  // Five rows must give at least six reports, so progress is told more than once per row on
  // average.
  EXPECT_GT(rapports, 5);
  EXPECT_EQ(t.Liste()->Nombre(), 5);
}

// TrierSurColonne takes list columns counted from 1, where column 1 is the field 0, hence the + 1
// on every field constant.
TEST_F(VrXiOverviewTest, ChaqueColonneTrieSelonSonType) {
  Ouvrir();
  // Integers by value (80 < 300 < 1200, where their texts would put "1200" first); ties keep no order.
  Fenetre->TrierSurColonne(KQuantite + 1);
  // Expected: 80, then the two articles of 300 in either order, then 1200 and 4500. Positions 1
  // and 2 are therefore not compared.
  std::vector<uint32_t> o = Ordre();
  EXPECT_EQ(o.front(), Numeros[2]);
  EXPECT_EQ(o[3], Numeros[1]);
  EXPECT_EQ(o.back(), Numeros[3]);
  // Reals by value, the NaN counting as 0: -1.25, NaN, 0.75, 2.5, 10.
  Fenetre->TrierSurColonne(KPrix + 1);
  EXPECT_EQ(Ordre(), N({3, 2, 1, 0, 4}));
  // Texts by the locale's order.
  Fenetre->TrierSurColonne(KLibelle + 1);
  // Boulon, clou, Ecrou, rivet, vis. A comparison of bytes would put Ecrou before clou, since
  // capitals come first there.
  EXPECT_EQ(Ordre(), N({3, 2, 1, 4, 0}));
  // 64-bit integers by value.
  Fenetre->TrierSurColonne(KGrand + 1);
  // The smallest value is 80 times ten thousand million, which no 32-bit integer holds, so the
  // comparison has to use the full width.
  EXPECT_EQ(Ordre().front(), Numeros[2]);
  // Reals closer than a small tolerance count as equal: a gap of 1e-13 disappears, while a gap of
  // 1e-9 still orders the two values.
  EXPECT_EQ(ComparerReels(1.0, 1.0 + 1e-13), 0);
  EXPECT_LT(ComparerReels(1.0, 1.0 + 1e-9), 0);
}

// The sort cursor and the table's sort field must agree whichever of them moves first: the test
// drives the viewer, then the cursor, and checks the other side each time.
TEST_F(VrXiOverviewTest, LaFlecheDuTitreSuitLaColonneTriee) {
  Ouvrir();
  TCurseurTri& curseur = Fenetre->Liste().GetCurseurTri(1);
  EXPECT_EQ(curseur.NumeroColonne(), 1) << "Numero";
  Fenetre->TrierSurColonne(KPrix + 1);
  EXPECT_EQ(curseur.NumeroColonne(), KPrix + 1);
  EXPECT_EQ(Fenetre->Table().ChampTri(), KPrix);
  EXPECT_EQ(Ordre(), N({3, 2, 1, 0, 4}));
  // A click on another title (the list's cursor moved) sorts the table the same way.
  curseur.SetNumeroColonne(KLibelle + 1);
  EXPECT_EQ(Fenetre->Table().ChampTri(), KLibelle);
  EXPECT_EQ(Ordre(), N({3, 2, 1, 4, 0}));
  // An unknown column changes nothing.
  Fenetre->TrierSurColonne(999);
  // The cursor is still on the label column, so the out-of-range request was dropped before
  // reaching either side.
  EXPECT_EQ(curseur.NumeroColonne(), KLibelle + 1);
}

// A title clicked twice, as a user does: its column sorts one way, then the other.
TEST_F(VrXiOverviewTest, UnTitreCliqueDeuxFoisTrieSaColonneDansUnSensPuisDansLAutre) {
  Ouvrir();
  Fenetre->Show();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = Fenetre->ListeValeurs->Liste();
  // Grid cells count their columns from 0, so the field constant serves as it is, unlike the
  // column numbers given to TrierSurColonne.
  const TRect titre = g.CellRect(KPrix, 0);
  std::vector<std::vector<uint32_t>> ordres;
  for (int i = 0; i < 2; ++i) {
    E.Pilote.Avancer(700);  // not a double click
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, titre.Left + 6, (titre.Top + titre.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    // Both orders are kept for one comparison at the end. The second must be the exact reverse of
    // the first, which is possible because the five prices, NaN taken as 0, are all different.
    ordres.push_back(Ordre());
  }
  EXPECT_EQ(Fenetre->Table().ChampTri(), KPrix);
  EXPECT_EQ(ordres, (std::vector<std::vector<uint32_t>>{N({3, 2, 1, 0, 4}), N({4, 0, 1, 2, 3})}));
}

// Dates and times as the list's cells write them, in the user's regional order.
struct CasDateRegionale {
  // One case: the short date format to install, the typed value to write, and the exact text
  // expected from FormaterChampInfo.
  const char* Nom;
  const char* FormatCourt;
  TypeAffichable Type;
  TDateTime Valeur;
  const char* Attendu;
};

// Needs no window: formatting depends on the value and the regional settings alone, so the forms
// fixture is not used.
class DatesRegionalesXiTest : public ::testing::TestWithParam<CasDateRegionale> {};

TEST_P(DatesRegionalesXiTest, SuiventLeFormatDesCellules) {
  // The lambda copies the current format before the next line changes it, so the setting comes
  // back even when the ASSERT below leaves the test early.
  testsolvard::TGardeReglage restaurer([f = ParametresRegionaux().ShortDateFormat] { DefinirFormatDateCourt(f); });
  DefinirFormatDateCourt(GetParam().FormatCourt);
  TChampInfo v;
  v.TypeAff = GetParam().Type;
  v.Value = GetParam().Valeur;
  std::string texte;
  ASSERT_TRUE(FormaterChampInfo(v, texte));
  EXPECT_EQ(texte, GetParam().Attendu);
}

// The short format decides the order of day, month and year, not the padding or the separator:
// "M/d/yyyy" still gives 03/05/2024 and "yyyy-MM-dd" gives slashes. A date whose value has a time
// part gets the time after it; one at midnight shows the date alone.
INSTANTIATE_TEST_SUITE_P(
    Cas, DatesRegionalesXiTest,
    ::testing::Values(
        CasDateRegionale{"DateJourMois", "dd/MM/yyyy", TypeAffichable::sDate, EncodeDate(2024, 3, 5), "05/03/2024"},
        CasDateRegionale{"DateMoisJour", "M/d/yyyy", TypeAffichable::sDate, EncodeDate(2024, 3, 5), "03/05/2024"},
        CasDateRegionale{"DateAnneeDabord", "yyyy-MM-dd", TypeAffichable::sDate, EncodeDate(2024, 3, 5), "2024/03/05"},
        CasDateRegionale{"DateEtHeure", "M/d/yyyy", TypeAffichable::sDate, EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 5),
                         "03/05/2024 à 14:30:05"},
        CasDateRegionale{"Heure", "M/d/yyyy", TypeAffichable::sTime, EncodeTime(9, 5, 7), "09:05:07"}),
    testsolvard::NomDuCas{});

// Grouping is a toggle per field, and the level count includes the data rows: 1 when nothing is
// grouped, 2 with the towns, 3 with the quantities under them.
TEST_F(VrXiOverviewTest, DeuxNiveauxDeGroupementPuisRetraitDuPremier) {
  Ouvrir();
  TAffichageTableXi& t = Fenetre->Table();
  Fenetre->TrierSurColonne(KLibelle + 1);
  Fenetre->BasculerGroupement(KVille);
  EXPECT_TRUE(t.EstGroupe(KVille));
  EXPECT_EQ(t.NbNiveaux(), 2);
  // Lyon (clou, vis), Nantes (rivet), Paris (Boulon, Ecrou).
  EXPECT_EQ(Ordre(), N({-1, 2, 0, -1, 4, -1, 3, 1}));
  // A second grouping nests inside the first. Groups sort by their own value, so under Paris the
  // group 1200 (Ecrou) precedes 4500 (Boulon), although the labels had them the other way round.
  Fenetre->BasculerGroupement(KQuantite);
  EXPECT_EQ(t.NbNiveaux(), 3);
  // Under each town, a group per quantity.
  EXPECT_EQ(Ordre(), N({-1, -1, 2, -1, 0, -1, -1, 4, -1, -1, 1, -1, 3}));
  xi::TypeInfoCumul info;
  // Rank 1 is Lyon, so rank 2 is its first quantity group, 80, at level 2 of 3.
  const uint32_t premier = t.Liste()->NumeroParRang(2);
  ASSERT_TRUE(t.InfoCumul(premier, info));
  EXPECT_EQ(info.FLevel, 2);
  EXPECT_EQ(info.FLevelMax, 3);
  EXPECT_EQ(info.Texte, "80");
  TypeLigneTable ville{};
  ASSERT_TRUE(t.Lire(t.Liste()->NumeroParRang(1), ville));
  EXPECT_EQ(ville.FCntFils, 2);
  // The towns go: the quantity groups come directly under the root.
  Fenetre->BasculerGroupement(KVille);
  EXPECT_FALSE(t.EstGroupe(KVille));
  EXPECT_EQ(t.NbNiveaux(), 2);
  // Each quantity group keeps its rows: the two groups of 300 stay apart.
  EXPECT_EQ(Ordre(), N({-1, 2, -1, 0, -1, 4, -1, 1, -1, 3}));
  ASSERT_TRUE(t.InfoCumul(t.Liste()->NumeroParRang(1), info));
  // The group that was at level 2 has moved up to level 1 now that no town stands above it.
  EXPECT_EQ(info.FLevel, 1);
}

// Equality and difference suit both kinds, ordering is offered for numbers alone, and the
// "contains" family for texts alone. The two flags of a case are the expected answers for numeric
// and text columns.
TEST_F(VrXiOverviewTest, LesOperateursSuiventLeTypeDeLaColonne) {
  using O = TypeOperateurFiltre;
  struct Cas { O Operateur; bool Nombre, Texte; };
  for (const Cas& c : {Cas{O::ofEgal, true, true}, Cas{O::ofDifferent, true, true}, Cas{O::ofSuperieur, true, false},
                       Cas{O::ofInferieurOuEgal, true, false}, Cas{O::ofContient, false, true},
                       Cas{O::ofNeContientPasStrict, false, true}}) {
    SCOPED_TRACE(LibelleOperateurFiltre(c.Operateur));
    EXPECT_EQ(OperateurPropose(c.Operateur, TypeAffichable::sFloat), c.Nombre);
    EXPECT_EQ(OperateurPropose(c.Operateur, TypeAffichable::sInt), c.Nombre);
    EXPECT_EQ(OperateurPropose(c.Operateur, TypeAffichable::sString), c.Texte);
  }
}

TEST_F(VrXiOverviewTest, FiltrerRestreintPuisAnnulerMontreTout) {
  // The separator is a global setting, so it is saved before the change and the guard puts it back
  // when the test ends.
  const char avant = FormatSettings().DecimalSeparator;
  testsolvard::TGardeReglage garde([avant] { FormatSettings().DecimalSeparator = avant; });
  FormatSettings().DecimalSeparator = ',';
  Ouvrir();
  Fenetre->TrierSurColonne(KLibelle + 1);
  // An integer column: "<" keeps the smaller values.
  Fenetre->AppliquerFiltre(KQuantite, TypeOperateurFiltre::ofInferieur, "1000");
  // Quantities below 1000 are 80, 300 and 300; the rows stay in label order: clou, rivet, vis.
  EXPECT_EQ(Ordre(), N({2, 4, 0}));
  EXPECT_TRUE(Fenetre->PanelSearch->Visible());
  // Again on a text column, without regard to case: the rows narrow.
  Fenetre->AppliquerFiltre(KLibelle, TypeOperateurFiltre::ofContient, "I");
  // The second filter applies to what the first left: clou has no i and goes, rivet and vis
  // remain.
  EXPECT_EQ(Ordre(), N({4, 0}));
  Fenetre->AnnulerFiltrage();
  // Cancelling drops both filters together, not just the last one.
  EXPECT_EQ(Ordre().size(), 5u);
  EXPECT_FALSE(Fenetre->PanelSearch->Visible());
  // A real written with "." under a locale whose separator is ",".
  Fenetre->AppliquerFiltre(KPrix, TypeOperateurFiltre::ofEgal, "0.75");
  EXPECT_EQ(Ordre(), N({1}));
  Fenetre->AnnulerFiltrage();
  // The case-sensitive form and the candidates.
  Fenetre->AppliquerFiltre(KLibelle, TypeOperateurFiltre::ofNeContientPasStrict, "E");
  // Only Ecrou holds a capital E; rivet, with its small e, stays because the comparison respects
  // case.
  EXPECT_EQ(Ordre(), N({3, 2, 4, 0}));
  Fenetre->AnnulerFiltrage();
  // Candidates are the distinct texts in sorted order: five articles give three towns.
  EXPECT_EQ(Fenetre->Candidats(KVille), (std::vector<std::string>{"Lyon", "Nantes", "Paris"}));
}

// On a numeric column the text is converted before any row is removed, so a failed conversion
// leaves the rows as they were. An empty text is an error there, whereas a blank text on a text
// column is simply ignored.
TEST_F(VrXiOverviewTest, UnNombreIlliblePourUneColonneNumeriqueNeFiltreRien) {
  Ouvrir();
  EXPECT_LEVE(EConvertError, "'douze' n'est pas une valeur à virgule flottante correcte",
              Fenetre->AppliquerFiltre(KPrix, TypeOperateurFiltre::ofEgal, "douze"));
  EXPECT_LEVE(EConvertError, "'' n'est pas une valeur entière correcte",
              Fenetre->AppliquerFiltre(KQuantite, TypeOperateurFiltre::ofEgal, ""));
  EXPECT_EQ(Ordre().size(), 5u);
  // A blank text on a text column changes nothing.
  Fenetre->AppliquerFiltre(KLibelle, TypeOperateurFiltre::ofEgal, "  ");
  EXPECT_EQ(Ordre().size(), 5u);
  EXPECT_FALSE(Fenetre->PanelSearch->Visible());
}

// The real path: a list's table-viewer button opens the viewer through the registered factory.
class VisualisateurListeTest : public VrXiOverviewTest {
 protected:
  void SetUp() override {
    // The base runs first because it prepares the main form on which the list is placed.
    VrXiOverviewTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    // NumerosClients receives the article numbers in this order: 0 Durand, 1 Bernard, 2 Martin, 3
    // Petit. The list itself sorts by name, so display ranks differ from these indices.
    L = PoserEcranClients(Principale, 390, Clients,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                           Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lille")},
                          &NumerosClients);
    E.Pilote.JusquAuRepos();
    // Without this registration the list's button has no factory through which to create the
    // viewer. The base TearDown withdraws it.
    RecenserInstanciateurVisualisateurTableAffXi();
  }
  // Presses the list's button, lets the pending events run, then asks the list for the form it now
  // follows. Returns null if there is none or if it is of another class. The viewer is not stored
  // in Fenetre, so TearDown does not delete it.
  TXiOverview* Ouverte() {
    L->ClicBoutonInterne(bVisuTableAff, &L->GetBouton(bVisuTableAff));
    E.Pilote.JusquAuRepos();
    IFicheVisuTableAff* f = L->VisuTableAff().Fiche();
    return f ? dynamic_cast<TXiOverview*>(f->Fenetre()) : nullptr;
  }
  // A failed ASSERT leaves this helper alone, not the calling test, which goes on with the failure
  // recorded.
  void SelectionnerDansViewer(TXiOverview& AViewer, uint32_t ANumero) {
    AViewer.SelectionnerArticle(ANumero);
    ASSERT_EQ(AViewer.ArticleDeLaSelection(), ANumero);
  }
  // Gives 0 unless exactly one row is selected. The selection holds display ranks, which are
  // translated into article numbers through the table.
  uint32_t ArticleSelectionneListe() {
    if (L->GetNombreSelectionnees() != 1) return 0;
    return Clients.Liste()->NumeroParRang(static_cast<int>(L->GetLignesSelectionnees().Lire(0)));
  }

  TTableClients Clients;
  std::vector<uint32_t> NumerosClients;
  TVrSkinListe* L = nullptr;
};

TEST_F(VisualisateurListeTest, LeBoutonDeLaListeOuvreLeContenuDeSaTable) {
  TXiOverview* v = Ouverte();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->Visible());
  EXPECT_EQ(v->Caption(), "Contenu de la table xi");
  EXPECT_EQ(v->Table().Liste()->Nombre(), 4);
  EXPECT_EQ(v->Table().NomChamp(1), "Nom");
  // The list has its display index: no explanation.
  EXPECT_FALSE(v->LBlPasDIndex->Visible());
  // A click in the list: the viewer follows.
  L->Liste().CalculerInfosDessin();
  // Sorted by name the rows are Bernard, Durand, Martin, Petit, so the third row under the titles
  // is Martin, inserted at index 2.
  const TRect r = L->Liste().CellRect(1, L->FixedRows() + 2);  // Martin (sorted by name)
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(v->ArticleDeLaSelection(), NumerosClients[2]);
}

// At opening the client area takes the content's size (at most 900 x 700); a wider window spreads
// its width over the columns.
TEST_F(VisualisateurListeTest, LaFenetrePrendLaTailleDeSonContenuPuisRepartitSaLargeur) {
  TXiOverview* v = Ouverte();
  ASSERT_NE(v, nullptr);
  const TTaillesListe& t = v->Liste().Tailles();
  const TRect client = v->ClientRect();
  // Either side follows the content up to its own limit, so a small table gives a small window and
  // a large one is cut at the limit.
  EXPECT_EQ(client.Width(), std::min(900, t.LargeurTotale()));
  EXPECT_EQ(client.Height(), std::min(700, t.HauteurTotale()));
  // Copied before the resize because t is a reference whose total width changes with the window.
  const int avant = t.LargeurTotale();
  v->SetBounds(v->Left(), v->Top(), v->Width() + 200, v->Height());
  E.Pilote.JusquAuRepos();
  // The window gains 200 pixels; the columns must take at least 150 of them, which leaves some
  // slack in the distribution.
  EXPECT_GE(t.LargeurTotale(), avant + 150) << "the columns take the new width";
}

// A list that asks for a modal viewer waits until it is closed, without the search command.
TEST_F(VisualisateurListeTest, SansLeDrapeauNonModalLeViewerEstModal) {
  // Clearing this flag on the list is what makes its viewer modal.
  L->VisuTableAff().Modifiable = false;
  bool modale = false, sansRecherche = false;
  // Must be queued before the click: a modal viewer keeps the click from returning until it is
  // closed, so the checks and the closing have to run from inside its loop. The results are copied
  // to locals because the viewer is closed at the end.
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    auto* v = dynamic_cast<TXiOverview*>(Application().ActiveForm());
    ASSERT_NE(v, nullptr);
    modale = v->Modal();
    sansRecherche = v->MnuRechercherDansListe == nullptr;
    E.Pilote.Fermer(v->Fenetre().Id());
  });
  L->ClicBoutonInterne(bVisuTableAff, &L->GetBouton(bVisuTableAff));
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(modale);
  EXPECT_TRUE(sansRecherche);
  // The list forgets a modal viewer once closed, so it does not pass its later selections to it.
  EXPECT_EQ(L->VisuTableAff().Fiche(), nullptr) << "nothing is left to follow";
}

// Over a grouped list, the rows of its grouping articles keep the background the list gives their
// level; the articles of the deepest level keep the viewer's own.
TEST_F(VrXiOverviewTest, LesArticlesDeGroupementGardentLaCouleurDeLeurNiveau) {
  // A table of its own with two articles: Lyon, a grouping article, and Durand beneath it.
  TTableClients groupes(true);
  TypeClient g = Client("Lyon", 0, "Lyon");
  g.FEstUnCumul = g.FEstDeploye = g.FVisible = true;
  const uint32_t groupe = groupes.Ajouter(g);
  TypeClient c = Client("Durand", 1200, "Lyon");
  // The link is the parent's article number, so the group has to be added before its child.
  c.FNumeroPere = groupe;
  c.FVisible = true;
  const uint32_t client = groupes.Ajouter(c);
  // The table is already filled, hence the empty list of clients to add.
  TVrSkinListe* l = PoserEcranClients(Principale, 390, groupes, {});
  E.Pilote.JusquAuRepos();
  RecenserInstanciateurVisualisateurTableAffXi();
  l->ClicBoutonInterne(bVisuTableAff, &l->GetBouton(bVisuTableAff));
  E.Pilote.JusquAuRepos();
  IFicheVisuTableAff* f = l->VisuTableAff().Fiche();
  auto* v = f ? dynamic_cast<TXiOverview*>(f->Fenetre()) : nullptr;
  ASSERT_NE(v, nullptr);
  v->Liste().Liste().CalculerInfosDessin();
  TAbstractInfoColonne* colonne = v->Liste().Liste().ColonneEnX(v->Liste().Liste().CellRect(1, 0).Left + 2);
  ASSERT_NE(colonne, nullptr);
  // Asks the viewer's first column how it would draw the row of a given source article and returns
  // its custom background; TColor(0) stands for none set.
  auto fond = [&](uint32_t ADistant) {
    TListOruDrawState etat = 0;
    TypeInfosCell cellule;
    EXPECT_TRUE(colonne->GetInfosCell(v->Table().NumeroDeDistant(ADistant), etat, cellule));
    return cellule.FCustomBkgColor;
  };
  // Guards the next check: if the palette gave 0 for this level, the equality would hold even with
  // no colour applied.
  ASSERT_NE(l->Liste().Peintre()->Palette().CouleurFondCumul(0, 1, 2), TColor(0));
  EXPECT_EQ(fond(groupe), l->Liste().Peintre()->Palette().CouleurFondCumul(0, 1, 2));
  EXPECT_EQ(fond(client), TColor(0)) << "the deepest level keeps the viewer's background";
  // The table is local to this test, so the viewer is closed and the list deleted before it goes
  // out of scope; the form would otherwise keep a list over a destroyed table.
  l->VisuTableAff().Fermer();
  delete l;
  E.Pilote.JusquAuRepos();
}

// The command depends on the selection: it is hidden while no article is chosen. PreparerMenuListe
// works that state out, so it is called again after selecting, as opening the menu would do.
TEST_F(VisualisateurListeTest, RetrouveLArticleChoisiDansLaListeAppelante) {
  TXiOverview* v = Ouverte();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->MnuRechercherDansListe, nullptr);
  EXPECT_EQ(v->Liste().PopupMenu, v->MenuListe);
  v->PreparerMenuListe();
  EXPECT_FALSE(v->MnuRechercherDansListe->Visible());
  SelectionnerDansViewer(*v, NumerosClients[3]);
  v->PreparerMenuListe();
  EXPECT_TRUE(v->MnuRechercherDansListe->Visible());
  v->MnuRechercherDansListe->Click();
  // The article is selected in the calling list and no message appears, which is what separates
  // success from the refusals tested further down.
  EXPECT_EQ(ArticleSelectionneListe(), NumerosClients[3]);
  EXPECT_TRUE(Messages->Textes.empty());
}

// A right click on the chosen row opens the viewer list's own context menu, whose entry finds the
// article in the calling list; the entry is one of the list's context-menu commands.
TEST_F(VisualisateurListeTest, LeMenuContextuelDeLaListeRetrouveLArticleDansLaListeAppelante) {
  TXiOverview* v = Ouverte();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->Liste().GetMenuContextuel()->Liste().Count(), 1);
  // The context-menu command is the same menu entry, not a copy, so its visibility and its click
  // handler are shared.
  EXPECT_EQ(v->Liste().GetMenuContextuel()->Liste().GetElements(0)->Source, v->MnuRechercherDansListe);
  SelectionnerDansViewer(*v, NumerosClients[2]);
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = v->Liste().Liste();
  const int32_t rang = static_cast<int32_t>(v->Liste().GetLignesSelectionnees().Lire(0));
  // The selection holds a rank counted from 1, while grid rows count from 0 and begin with the
  // title rows: rank 1 is row FixedRows.
  const TRect cellule = g.CellRect(1, g.FixedRows() + rang - 1);
  const TPoint p = g.ClientToScreen({cellule.Left + 5, (cellule.Top + cellule.Bottom) / 2});
  std::vector<std::string> items;
  TVrPopupMenu* menu = v->Liste().GetPopupMenuListe();
  // Called when the menu opens: it notes the visible captions, then posts the keys instead of
  // sending them at once, so that they arrive after this callback has returned and the open menu
  // can receive them.
  menu->OnNiveauOuvert = [&](TMenuItem* AItem) {
    for (int i = 0; i < AItem->Count(); ++i)
      if (AItem->Items(i)->Visible()) items.push_back(AItem->Items(i)->Caption());
    E.Systeme.Poster([&] {
      E.Pilote.Touche(VK_DOWN);
      E.Pilote.Touche(VK_RETURN);
    });
  };
  E.Pilote.Cliquer(p, TBoutonSouris::mbRight);
  E.Pilote.JusquAuRepos();
  // The callback refers to locals of this test, so it is detached before they disappear.
  menu->OnNiveauOuvert = nullptr;
  EXPECT_EQ(items, std::vector<std::string>{"Rechercher et trouver dans liste appelante"});
  EXPECT_EQ(ArticleSelectionneListe(), NumerosClients[2]);
  EXPECT_TRUE(Messages->Textes.empty());
}

// A calling list that cannot show the article.
class TListeRefusante : public TObjetInterfacable, public virtual IHandlerEventFicheVisuTableAff {
 public:
  TListeRefusante() : TObjetInterfacable(true) {}
  // Records the request before refusing it, so a test can tell "not asked" from "asked and
  // refused".
  bool SelectionnerArticle(uint32_t ANumero) override {
    Demandes.push_back(ANumero);
    return false;
  }
  std::vector<uint32_t> Demandes;
};

TEST_F(VisualisateurListeTest, UnArticleQueLaListeNeMontrePasEstSignale) {
  // The test keeps its own reference to the list, so Demandes remains readable whatever the viewer
  // does with the one it receives.
  IPtr<TListeRefusante> liste(Creer<TListeRefusante>());
  auto* v = new TXiOverview(Principale, {0, 0}, Clients, IPtr<xi::IInterfaceurListe>(Clients.Interfaceur()),
                            IPtr<IHandlerEventFicheVisuTableAff>(liste.get()), true);
  // Handed to the fixture, whose TearDown deletes it.
  Fenetre = v;
  // Nothing selected: nothing asked.
  EXPECT_FALSE(v->TrouverDansListeAppelante());
  EXPECT_TRUE(liste->Demandes.empty());
  SelectionnerDansViewer(*v, NumerosClients[0]);
  EXPECT_FALSE(v->TrouverDansListeAppelante());
  EXPECT_EQ(liste->Demandes, std::vector<uint32_t>{NumerosClients[0]});
  // The refusal becomes exactly one message, which also proves that the earlier attempt without a
  // selection said nothing.
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], "L'article n'est pas visible dans la liste");
}

TEST_F(VisualisateurListeTest, SansIndexAffichageLExplicationEtLeRefus) {
  // The display index is removed before the viewer is built, since the explanatory label is
  // checked right after construction.
  Clients.Provider()->SetIndexTri(nullptr);
  auto* v = new TXiOverview(Principale, {0, 0}, Clients, IPtr<xi::IInterfaceurListe>(Clients.Interfaceur()), nullptr, true);
  Fenetre = v;
  EXPECT_TRUE(v->LBlPasDIndex->Visible());
  SelectionnerDansViewer(*v, NumerosClients[1]);
  EXPECT_FALSE(v->TrouverDansListeAppelante());
  ASSERT_EQ(Messages->Textes.size(), 1u);
  // rfind with position 0 is a prefix test: the message must begin with this text, and the rest is
  // free.
  EXPECT_EQ(Messages->Textes[0].rfind("Il faut déclarer un index affichage (SetChamps", 0), 0u);
}

// The position is remembered relative to the main form's client area, not to the screen: the
// viewer is moved to (40, 30) from that origin, closed, and the next one must open there.
TEST_F(VisualisateurListeTest, UnNouveauViewerSOuvreAuDecalageDuPrecedent) {
  TXiOverview* v = Ouverte();
  ASSERT_NE(v, nullptr);
  const TPoint origine = Principale->ClientToScreen({0, 0});
  v->SetBounds(origine.X + 40, origine.Y + 30, v->Width(), v->Height());
  L->VisuTableAff().Fermer();
  // The closing has to be finished before the button is pressed again, so that a new viewer opens
  // instead of the old one being reused.
  E.Pilote.JusquAuRepos();
  TXiOverview* w = Ouverte();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Left(), origine.X + 40);
  EXPECT_EQ(w->Top(), origine.Y + 30);
}

}  // namespace

namespace {

TEST_F(VrXiOverviewTest, LeMenuDeColonneProposeLesOperateursDeSonTypeEtFiltre) {
  Ouvrir();
  Fenetre->TrierSurColonne(KLibelle + 1);
  using O = TypeOperateurFiltre;
  // Captions of the visible entries in menu order, separators left out. The menu is one object
  // whose entries are shown or hidden per column, so this is read after each PreparerMenuColonne.
  auto visibles = [&] {
    std::vector<std::string> r;
    for (int i = 0; i < Fenetre->PopupMenuCols->Items()->Count(); ++i)
      if (TMenuItem* m = Fenetre->PopupMenuCols->Items()->Items(i); m->Visible() && m->Caption() != "-") r.push_back(m->Caption());
    return r;
  };
  Fenetre->PreparerMenuColonne(KLibelle);
  EXPECT_EQ(visibles(), (std::vector<std::string>{"GroupBy", "=", "<>", "Contains", "NOT Contains", "Contains (Case sensitive)",
                                                  "NOT Contains (Case sensitive)"}));
  Fenetre->PreparerMenuColonne(KQuantite);
  EXPECT_EQ(visibles(), (std::vector<std::string>{"GroupBy", "=", ">", ">=", "<>", "<=", "<"}));
  EXPECT_FALSE(Fenetre->MnuGroupBy->Checked());
  // GroupBy, then the tick.
  Fenetre->MnuGroupBy->Click();
  // The tick is worked out when the menu is prepared, so it has to be prepared again after the
  // grouping changed.
  Fenetre->PreparerMenuColonne(KQuantite);
  EXPECT_TRUE(Fenetre->MnuGroupBy->Checked());
  Fenetre->MnuGroupBy->Click();
  // A second click on GroupBy removes the grouping: back to the single level of data rows.
  EXPECT_EQ(Fenetre->Table().NbNiveaux(), 1);
  // ">=": the entry offers the column's texts; its text filters.
  Fenetre->MenuOperateur(O::ofSuperieurOuEgal)->Click();
  EXPECT_TRUE(Fenetre->PanelSearch->Visible());
  EXPECT_EQ(Fenetre->EdFilter->TexteComplement(), ">=");
  // Five articles give four entries because 300 appears twice.
  EXPECT_EQ(Fenetre->EdFilter->NombreEntrees(), 4);  // 80, 300, 1200, 4500
  // Sets the text without starting the edit's own search; the filter takes effect with
  // ValiderFiltre.
  Fenetre->EdFilter->SetTexteSansRecherche("1200");
  Fenetre->ValiderFiltre();
  // Quantities of at least 1200, in label order: Boulon (4500), then Ecrou (1200).
  EXPECT_EQ(Ordre(), N({3, 1}));
  Fenetre->BtnCancelFilter->OnClick(Fenetre->BtnCancelFilter);
  EXPECT_EQ(Ordre().size(), 5u);
  EXPECT_FALSE(Fenetre->PanelSearch->Visible());
}

// The menu button of a column's title, clicked as a user does: its menu opens with the column's
// operators, and GroupBy picked in it groups the viewer on that column.
TEST_F(VrXiOverviewTest, LeBoutonDuTitreOuvreLeMenuDeSaColonne) {
  Ouvrir();
  Fenetre->Show();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = Fenetre->ListeValeurs->Liste();
  // The grid counts visible columns from 0, so the field constant is used without an offset.
  TAbstractInfoColonne* colonne = g.InfoColonneVisible(KQuantite);
  ASSERT_NE(colonne, nullptr);
  TDrawButton* bouton = colonne->BtnTitlePopupMenu();
  ASSERT_NE(bouton, nullptr);
  ASSERT_TRUE(bouton->Visible());
  const TRect r = bouton->Bornes();
  std::vector<std::string> vus;
  // The event comes for any level that opens; the test reacts to the root level alone. The reading
  // and the click are posted so that they run once the menu is on screen, where RectItemMenuOuvert
  // can give the entry's place.
  Fenetre->PopupMenuCols->OnNiveauOuvert = [&](TMenuItem* ANiveau) {
    if (ANiveau != Fenetre->PopupMenuCols->Items()) return;
    E.Systeme.Poster([&] {
      for (int i = 0; i < Fenetre->PopupMenuCols->Items()->Count(); ++i)
        if (TMenuItem* m = Fenetre->PopupMenuCols->Items()->Items(i); m->Visible() && m->Caption() != "-") vus.push_back(m->Caption());
      const TRect item = RectItemMenuOuvert(Fenetre->MnuGroupBy);
      E.Pilote.Cliquer({(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
    });
  };
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(vus, (std::vector<std::string>{"GroupBy", "=", ">", ">=", "<>", "<=", "<"}));
  // Picking the entry closed the menu, and the grouping added a level above the data rows.
  EXPECT_TRUE(FenetresMenuOuvertes().empty());
  EXPECT_EQ(Fenetre->Table().NbNiveaux(), 2);
}

// The text operators fold the case of every letter, accented ones included; their case-sensitive
// forms do not.
TEST_F(VrXiOverviewTest, LesOperateursDeTexteIgnorentLaCasseAuDelaDeLAscii) {
  // Added before opening, because the viewer reads the table when it is created. The source now
  // has six articles, so an operator and its negation must share six rows: 1 and 5, or 0 and 6 in
  // the strict forms.
  const uint32_t orleans = Source.Ajouter(Article("Écrou fin", 10, 1.0, "Orléans"));
  Ouvrir();
  Fenetre->TrierSurColonne(KLibelle + 1);
  using O = TypeOperateurFiltre;
  struct {
    const char* Nom;
    O Operateur;
    const char* Texte;
    size_t Lignes;
  } cas[] = {
      {"egal", O::ofEgal, "ORLÉANS", 1},
      {"different", O::ofDifferent, "orlÉans", 5},
      {"contient", O::ofContient, "LÉA", 1},
      {"ne contient pas", O::ofNeContientPas, "LÉA", 5},
      {"contient strict", O::ofContientStrict, "LÉA", 0},
      {"ne contient pas strict", O::ofNeContientPasStrict, "LÉA", 6},
  };
  for (const auto& c : cas) {
    // Each case takes the user's path: prepare the column menu, choose the operator, type the
    // text, validate.
    Fenetre->PreparerMenuColonne(KVille);
    Fenetre->MenuOperateur(c.Operateur)->Click();
    Fenetre->EdFilter->SetTexteSansRecherche(c.Texte);
    Fenetre->ValiderFiltre();
    EXPECT_EQ(Ordre().size(), c.Lignes) << c.Nom;
    if (c.Lignes == 1) {
      EXPECT_EQ(Ordre(), std::vector<uint32_t>{orleans}) << c.Nom;
    }
    // Cancelled at the end of each case; filters add up, so the next one would otherwise start
    // from the rows left here.
    Cliquer(Fenetre->BtnCancelFilter);
  }
}

}  // namespace

namespace {

// The parameter is the theme, true for the dark one. WithParamInterface is used since the base
// fixture already derives from the test class.
class ImagesVrXiOverviewTest : public VrXiOverviewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesVrXiOverviewTest, MatchesItsReference) {
  // The theme is set before the viewer is built, so the window is created with it.
  Skin()->SetThemeSombre(GetParam());
  Ouvrir();
  // Fixed bounds keep the picture's size independent of the content and of the opening position.
  Fenetre->SetBounds(120, 60, 622, 300);
  Fenetre->TrierSurColonne(KLibelle + 1);
  Fenetre->BasculerGroupement(KVille);
  // Removes Boulon (4500), so the picture shows a sort, a grouping, and a filter with its panel at
  // the same time.
  Fenetre->AppliquerFiltre(KQuantite, TypeOperateurFiltre::ofInferieur, "4000");
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Fenetre->Fenetre().Id()), GetParam() ? "visu_table_xi_sombre" : "visu_table_xi_clair");
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesVrXiOverviewTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

namespace {

// A list's table whose fields say what they hold: the viewer opened from the list's button shows,
// sorts, groups and filters each by its kind, whatever the type's name.
class VisualisateurNaturesTest : public VrXiOverviewTest {
 protected:
  void SetUp() override {
    VrXiOverviewTest::SetUp();
    // Dates in the day, month, year order whatever the machine's region.
    FormatDateCourtAvant = ParametresRegionaux().ShortDateFormat;
    // The previous format was saved just above, and TearDown restores it; the expected texts of
    // the dates depend on this one.
    DefinirFormatDateCourt("dd/MM/yyyy");
    Rdv.DefinirTris("FNumeroPere", "FEstGroupe", "", "", "FTri", "FVisible");
    // A nature is accepted where the C++ type can hold it: a real for dates, times and durations,
    // an integer for colours. It is refused, with false, on a text field and for an unknown name.
    ASSERT_TRUE(Rdv.DefinirNatureChamp("Jour", xi::TypeNatureChamp::ncDate));
    ASSERT_TRUE(Rdv.DefinirNatureChamp("Heure", xi::TypeNatureChamp::ncHeure));
    ASSERT_TRUE(Rdv.DefinirNatureChamp("Longueur", xi::TypeNatureChamp::ncDuree));
    ASSERT_TRUE(Rdv.DefinirNatureChamp("Teinte", xi::TypeNatureChamp::ncCouleur));
    EXPECT_FALSE(Rdv.DefinirNatureChamp("Sujet", xi::TypeNatureChamp::ncDate));
    EXPECT_FALSE(Rdv.DefinirNatureChamp("Inconnu", xi::TypeNatureChamp::ncDate));
    struct R { const char* Sujet; int A, M, J, H, Mn; double Heures; int32_t Teinte; double Note; };
    // In each of day, time, duration and colour exactly one value occurs twice, so each field
    // gives three groups and one filter that keeps two rows.
    for (const R& r : {R{"a", 2024, 3, 5, 14, 30, 1.5, 0x00FF00, 2}, R{"b", 2023, 12, 25, 9, 15, 0.25, 0x0000FF, 1},
                       R{"c", 2024, 1, 10, 18, 0, 10, 0xFF0000, 3}, R{"d", 2024, 3, 5, 9, 15, 1.5, 0x0000FF, 4}}) {
      TypeRendezVous v{};
      v.Sujet = r.Sujet;
      v.Jour = EncodeDate(r.A, r.M, r.J);
      v.Heure = EncodeTime(r.H, r.Mn, 0);
      // Durations are stored in days: 1.5 hours become 0.0625, which the viewer writes as 1h30.
      v.Longueur = r.Heures / 24.0;
      v.Teinte = r.Teinte;
      v.Note = r.Note;
      v.FVisible = true;
      (void)Rdv.Ajouter(v);
    }
    Liste = new TVrSkinListe(Principale);
    Liste->SetParent(Principale);
    Liste->SetBounds(0, 0, 300, 200);
    // The list needs a column before it shows the table; release passes the ownership of this one
    // to the list.
    auto c = std::make_unique<TInfoColonne>();
    c->Create("Sujet", "Sujet", "Sujet", 80, "", false, nullptr);
    (void)Liste->AjouterInfoColonne(c.release());
    Liste->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Rdv.Interfaceur()));
    E.Pilote.JusquAuRepos();
    RecenserInstanciateurVisualisateurTableAffXi();
    Liste->ClicBoutonInterne(bVisuTableAff, &Liste->GetBouton(bVisuTableAff));
    E.Pilote.JusquAuRepos();
    IFicheVisuTableAff* f = Liste->VisuTableAff().Fiche();
    Vue = f ? dynamic_cast<TXiOverview*>(f->Fenetre()) : nullptr;
    // A fatal failure in SetUp keeps the test body from running, so the tests may use Vue without
    // checking it.
    ASSERT_NE(Vue, nullptr);
  }
  void TearDown() override {
    // The list reads Rdv and sits on the main form, so it is deleted before the base takes the
    // form down.
    delete Liste;
    DefinirFormatDateCourt(FormatDateCourtAvant);
    VrXiOverviewTest::TearDown();
  }
  std::string FormatDateCourtAvant;
  // The field's texts of the shown data rows, in display order.
  std::vector<std::string> Textes(int32_t AChamp) {
    // Uses the same formatter as the cells, so the tests compare what the user reads. Group rows
    // are skipped, which lets the result be compared whether or not the view is grouped.
    std::vector<std::string> r;
    TAffichageTableXi& t = Vue->Table();
    for (int32_t rang = 1; rang <= t.Liste()->Nombre(); ++rang) {
      TypeLigneTable l{};
      if (t.Lire(t.Liste()->NumeroParRang(rang), l) && !l.FEstUnPere) {
        std::string texte;
        EXPECT_TRUE(FormaterChampInfo(t.Valeur(l, AChamp), texte));
        r.push_back(texte);
      }
    }
    return r;
  }
  // Counts the group rows of every level among the rows currently shown; 0 means no grouping.
  int32_t Groupes() {
    int32_t n = 0;
    TAffichageTableXi& t = Vue->Table();
    for (int32_t rang = 1; rang <= t.Liste()->Nombre(); ++rang) {
      TypeLigneTable l{};
      if (t.Lire(t.Liste()->NumeroParRang(rang), l) && l.FEstUnPere) ++n;
    }
    return n;
  }

  xi::TXiTableAffListe<TypeRendezVous> Rdv;
  TVrSkinListe* Liste = nullptr;
  TXiOverview* Vue = nullptr;
};

// The fields: 0 Numero, 1 Sujet, 2 Jour, 3 Heure, 4 Longueur, 5 Teinte, 6 Note.
TEST_F(VisualisateurNaturesTest, ChaqueChampSeMontreSeTrieSeGroupeEtSeFiltreSelonSaNature) {
  // What is expected of one field: its display type, its texts once sorted, its number of groups,
  // and a text to filter on.
  struct TCas {
    const char* Nom;
    int32_t Champ;
    TypeAffichable Type;
    std::vector<std::string> Tries;  // in ascending order of the values, not of the texts
    int32_t Groupes;
    std::string Filtre;  // "=": the two rows that show it
  };
  // The texts would sort differently from the values: "05/03/2024" would come first among the
  // dates and "10h00" before "1h30". Colours are written as the hexadecimal digits of the stored
  // integer.
  const TCas cas[] = {
      {"Date", 2, TypeAffichable::sDate, {"25/12/2023", "10/01/2024", "05/03/2024", "05/03/2024"}, 3, "05/03/2024"},
      {"Heure", 3, TypeAffichable::sTime, {"09:15:00", "09:15:00", "14:30:00", "18:00:00"}, 3, "09:15:00"},
      {"Duree", 4, TypeAffichable::sDuree, {"0h15", "1h30", "1h30", "10h00"}, 3, "1h30"},
      {"Couleur", 5, TypeAffichable::sColor, {"#0000FF", "#0000FF", "#00FF00", "#FF0000"}, 3, "#0000FF"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TAffichageTableXi& t = Vue->Table();
    EXPECT_EQ(t.TypeChamp(c.Champ), c.Type);
    Vue->TrierSurColonne(c.Champ + 1);
    EXPECT_EQ(Textes(c.Champ), c.Tries);
    // Grouped by what the rows show.
    Vue->BasculerGroupement(c.Champ);
    EXPECT_EQ(Groupes(), c.Groupes);
    // The second toggle removes the grouping, so the filter below starts from a flat view.
    Vue->BasculerGroupement(c.Champ);
    EXPECT_EQ(Groupes(), 0);
    // The filter offers and compares the texts the user reads.
    const std::vector<std::string> candidats = Vue->Candidats(c.Champ);
    EXPECT_NE(std::find(candidats.begin(), candidats.end(), c.Filtre), candidats.end());
    Vue->AppliquerFiltre(c.Champ, TypeOperateurFiltre::ofEgal, c.Filtre);
    // The filter is given the displayed text, and both rows that show it are kept.
    EXPECT_EQ(Textes(c.Champ), (std::vector<std::string>{c.Filtre, c.Filtre}));
    Vue->AnnulerFiltrage();
  }
  // A real without nature stays a real.
  EXPECT_EQ(Vue->Table().TypeChamp(6), TypeAffichable::sFloat);
}

}  // namespace

namespace {

// The viewer of the dated list in each theme: dates, times, durations as they read, colours with
// their swatch, sorted by date.
class ImagesNaturesTest : public VisualisateurNaturesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesNaturesTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  Vue->SetBounds(120, 60, 622, 240);
  // List column 3 is field 2, the day.
  Vue->TrierSurColonne(3);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Vue->Fenetre().Id()), GetParam() ? "visu_table_natures_sombre" : "visu_table_natures_clair");
}

// Runs the comparison once per theme, with the theme's name as the suffix of the test, matching
// the ending of the reference image.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesNaturesTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
