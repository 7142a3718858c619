// The journal viewer's table model over a source of extracts: categories, periods, order, and the
// operations journal itself when its file is cut short or written by two writers at once.
#include "services/FrameJournalEvenements.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/DateHeure.h"
#include "services/ImplAdminServeur_JournalEvenement.h"
#include "services/SourceJournalEssai.h"

namespace fs = std::filesystem;

namespace {

// Feeds journal extracts, built here as XML text, to the viewer's table and checks the rows that
// come out. The first fixture's Table joins an in-memory source, which records the journal indices
// asked of it, with a factory that hands out a recording wait; Lignes then turns the sorted,
// grouped result into plain strings. The tests load the table before they read rows, because the
// rows come from the journals loaded so far. The second fixture puts the table over a real
// operations journal in a temporary folder, where several writers and a shortened file can be
// tried.
std::string Evenement(const std::string& ADate, const std::vector<std::string>& ACategories, const std::string& AStatut,
                      const std::string& AMessage) {
  std::string r = "<EVENT>";
  for (const auto& c : ACategories) r += "<CATEGORIE>" + c + "</CATEGORIE>";
  // The message goes in unescaped, so a test can pass character references such as &#13;&#10; and
  // have the XML reader turn them into a line break. A bare < or & would break the extract.
  return r + "<STATUT>" + AStatut + "</STATUT><DATE>" + ADate + "</DATE><MESSAGE>" + AMessage + "</MESSAGE></EVENT>";
}

// A wait that records how it is used; its user asks for the interruption by Interrompre.
class TProgressionEssai : public TObjetInterfacable, public IProgression {
 public:
  TProgressionEssai() : TObjetInterfacable(true) {}
  bool InterruptionDemandee() override { return Interrompre; }
  // Clears the same flag that InterruptionDemandee reads, so an interruption set by a test lasts
  // until the user of the wait calls this.
  void NettoyerInterruption() override { Interrompre = false; }
  void SetTitre(const std::string&) override {}
  void SetTexteInfo(const std::string&) override {}
  int32_t GetValeur() override { return 0; }
  void SetValeur(int32_t) override {}
  int32_t GetValeurMin() override { return 0; }
  void SetValeurMin(int32_t) override {}
  int32_t GetValeurMax() override { return 0; }
  void SetValeurMax(int32_t) override {}
  void Avancer(int32_t) override {}
  TVrPatienceOptions GetOptions() override { return 0; }
  void SetOptions(TVrPatienceOptions) override {}
  bool EstAffichee() override { return Affichee; }
  TRectanglePatience GetScreenRect() override { return {}; }
  // The count is not lowered by Masquer, so a test can still see that the wait was shown after the
  // loading has hidden it again.
  void Afficher() override {
    Affichee = true;
    ++Affichages;
  }
  void Masquer() override { Affichee = false; }
  bool Interrompre = false, Affichee = false;
  int Affichages = 0;
};

// Keeps the options and caption of each request, so a test can check both how often a wait was
// asked for and with what text.
class TFabriqueEssai : public TObjetInterfacable, public IFabriqueProgression {
 public:
  TFabriqueEssai() : TObjetInterfacable(true) {}
  IPtr<IFabriqueProgressionAsync> GetFabriqueAsync() override { return nullptr; }
  IPtr<IProgression> CreerProgression(TVrPatienceOptions AOptions, const std::string& ACaption) override {
    Demandes.emplace_back(AOptions, ACaption);
    // The same wait is returned for each request. A test can therefore set Interrompre before a
    // loading starts, and the display count carries over from one loading to the next.
    return IPtr<IProgression>(Attente.get());
  }
  std::vector<std::pair<TVrPatienceOptions, std::string>> Demandes;
  IPtr<TProgressionEssai> Attente{Creer<TProgressionEssai>()};
};

class FrameJournalEvenements : public ::testing::Test {
 protected:
  std::unique_ptr<TTableAffEvenement> Table(std::vector<std::string> AExtraits) {
    // The source stays in the fixture as well as in the table, so that a test can read its
    // Demandes. Another call to Table replaces it, and Source then speaks of the latest table.
    Source = IPtr<TSourceEssai>(Creer<TSourceEssai>(std::move(AExtraits)));
    return std::make_unique<TTableAffEvenement>(IPtr<ISourceJournalEvenements>(Source.get()), std::vector<std::string>{},
                                                std::vector<std::string>{}, TTableAffEvenement::TDoitArreter{},
                                                IPtr<IFabriqueProgression>(Fabrique.get()));
  }
  IPtr<TFabriqueEssai> Fabrique{Creer<TFabriqueEssai>()};
  // The shown rows, in display order: "=Name" for a group row, the message for an event.
  static std::vector<std::string> Lignes(TTableAffEvenement& T) {
    std::vector<std::string> r;
    // Ranks run from 1 to the row count inclusive. A rank is a display position: RelaisListe17
    // turns it into the key that Lire takes, so a rank must not be passed to Lire directly.
    for (int32_t rang = 1; rang <= T.RelaisListe20(); ++rang) {
      TypeAffEvenement e = T.Lire(T.RelaisListe17(rang));
      r.push_back(e.FEstUnCumul ? "=" + e.Categorie : e.Msg);
    }
    return r;
  }
  IPtr<TSourceEssai> Source;
};

TEST_F(FrameJournalEvenements, OneJournalOfThreeCategoriesGivesThreeGroupsNewestFirst) {
  // The events are given oldest first, so the expected newest-first order cannot come from the
  // input order. The codes HIST and BASE have display names; XYZ has none and falls under the
  // empty category.
  auto t = Table({Extrait({Evenement("2026-03-01T10:00:00Z", {"HIST"}, "0", "h1"),
                           Evenement("2026-03-02T10:00:00Z", {"BASE"}, "1", "b1"),
                           Evenement("2026-03-03T10:00:00.250+01:00", {"HIST"}, "2", "h2"),
                           Evenement("2026-03-04T10:00:00Z", {"XYZ"}, "0", "x1")},
                          false)});
  t->AfficherLesPremiersEvenements();
  EXPECT_EQ(t->CategoriesPresentes(), (std::vector<std::string>{"", "Base", "Historique"}));
  EXPECT_EQ(t->CategoriesSelectionnees(), t->CategoriesPresentes());
  EXPECT_TRUE(t->ToutCharge());
  // The extract says that no further journal follows, so index 0 is the one request made.
  EXPECT_EQ(Source->Demandes, (std::vector<int32_t>{0}));
  EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"=", "x1", "=Base", "b1", "=Historique", "h2", "h1"}));
  // Group rows are not counted: the seven rows above hold three groups and four events.
  EXPECT_EQ(t->NombreEvenementsAffiches(), 4);
  t->SetSelection({"Historique"});
  EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"=Historique", "h2", "h1"}));
  EXPECT_EQ(t->NombreEvenementsAffiches(), 2);
  // Sorting by level puts h1 (status 0) before h2 (status 2), the reverse of the date order just
  // checked.
  t->SetColonneTri(colNiveau);
  EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"=Historique", "h1", "h2"}));
  t->SetColonneTri(colMessage);  // ignored
  EXPECT_EQ(t->ColonneTri(), colNiveau);
  // Without grouping the group rows go.
  t->SetGroupement(false);
  EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(t->NombreEvenementsAffiches(), 2);
}

// The list's direction reverses the sort column's order once; the group rows keep the order of
// their categories and two events of one level the newer first, in both directions.
TEST_F(FrameJournalEvenements, TheDescendingDirectionReversesTheSortColumnOnly) {
  auto t = Table({Extrait({Evenement("2026-03-01T10:00:00Z", {"HIST"}, "0", "h1"),
                           Evenement("2026-03-02T10:00:00Z", {"BASE"}, "1", "b1"),
                           Evenement("2026-03-03T10:00:00Z", {"HIST"}, "2", "h2"),
                           Evenement("2026-03-04T10:00:00Z", {"XYZ"}, "0", "x1")},
                          false)});
  t->AfficherLesPremiersEvenements();
  // Sets the direction, then the column, then reads the rows, so each expectation below shows the
  // effect of one pair of column and direction.
  auto trier = [&](TypeColListeEvenements AColonne, int8_t ASens) {
    t->Interfaceur()->SetSensTris({ASens, 1});
    t->SetColonneTri(AColonne);
    return Lignes(*t);
  };
  EXPECT_EQ(trier(colDate, -1), (std::vector<std::string>{"=", "x1", "=Base", "b1", "=Historique", "h1", "h2"}));
  t->SetGroupement(false);
  using V = std::vector<std::string>;
  // Direction 1 on the date column means newest first, from x1 on 4 March down to h1 on 1 March;
  // -1 turns that round.
  EXPECT_EQ(trier(colDate, 1), (V{"x1", "h2", "b1", "h1"}));
  EXPECT_EQ(trier(colDate, -1), (V{"h1", "b1", "h2", "x1"}));
  EXPECT_EQ(trier(colNiveau, 1), (V{"x1", "h1", "b1", "h2"}));
  // Levels now run 2, 1, 0, 0. x1 and h1 share level 0, and x1 of 4 March still precedes h1 of 1
  // March, as in the other direction.
  EXPECT_EQ(trier(colNiveau, -1), (V{"h2", "b1", "x1", "h1"}));
}

TEST_F(FrameJournalEvenements, LevelsLastCategoryAndOneLineMessages) {
  auto t = Table({Extrait({Evenement("2026-03-01T10:00:00Z", {"BASE", "HIST"}, "3", "a&#13;&#10;b&#13;&#10;c")}, false)});
  t->AfficherLesPremiersEvenements();
  // Rank 1 is the group row, so the event is at rank 2.
  TypeAffEvenement e = t->Lire(t->RelaisListe17(2));
  // With the categories BASE and HIST on one event, the last one decides its group.
  EXPECT_EQ(e.Categorie, "Historique");
  // Status 3 has no level of its own and gives neAucun, while 2 is still neErreur.
  EXPECT_EQ(e.Niveau, neAucun);
  // Each of the two CR LF pairs becomes one space, which keeps the message on a single row.
  EXPECT_EQ(e.Msg, "a b c");
  EXPECT_EQ(NiveauEvenementJournal("2"), neErreur);
}

TEST_F(FrameJournalEvenements, FirstDisplayReadsTwoJournalsAndAnEmptyExtractStopsTheLoading) {
  auto t = Table({Extrait({Evenement("2026-03-05T10:00:00Z", {"HIST"}, "0", "j0")}, true),
                  Extrait({Evenement("2026-03-04T10:00:00Z", {"HIST"}, "0", "j1")}, true),
                  Extrait({}, true),
                  Extrait({Evenement("2026-02-01T10:00:00Z", {"HIST"}, "0", "j3")}, false)});
  t->AfficherLesPremiersEvenements();
  // The first display stops after two journals even though the second announces another one, so
  // ToutCharge stays false.
  EXPECT_EQ(Source->Demandes, (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(t->ToutCharge());
  EXPECT_EQ(t->DebutAffiche(), EncodeDate(2026, 3, 4));
  // An interval before every loaded event: further journals, as far as they go.
  t->AfficherLesEvements(EncodeDate(2026, 1, 1), EncodeDate(2026, 3, 5));
  // Index 2 holds no event. That ends the loading although its extract announces a successor, so
  // index 3 is not asked for and j3 does not appear below.
  EXPECT_EQ(Source->Demandes, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(t->ToutCharge());
  EXPECT_EQ(t->DebutAffiche(), EncodeDate(2026, 3, 4));  // never before what is loaded
  EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"=Historique", "j0", "j1"}));
  // A reload finds the known events and adds nothing.
  t->Raffraichir();
  EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"=Historique", "j0", "j1"}));
}

// Journals load under the wait "Chargement en cours ...", which the user may interrupt: the loading
// then ends after the journal being read.
TEST_F(FrameJournalEvenements, JournalsLoadUnderAWaitWhoseInterruptionEndsTheLoading) {
  auto t = Table({Extrait({Evenement("2026-03-05T10:00:00Z", {"HIST"}, "0", "j0")}, true),
                  Extrait({Evenement("2026-03-04T10:00:00Z", {"HIST"}, "0", "j1")}, true),
                  Extrait({Evenement("2026-03-03T10:00:00Z", {"HIST"}, "0", "j2")}, true),
                  Extrait({Evenement("2026-03-02T10:00:00Z", {"HIST"}, "0", "j3")}, false)});
  t->AfficherLesPremiersEvenements();
  // One wait covers the whole loading: two journals were read, yet the factory received a single
  // request.
  ASSERT_EQ(Fabrique->Demandes.size(), 1u);
  EXPECT_EQ(Fabrique->Demandes[0].first, VrPOAvecInterruption | VrPOInfinie);
  EXPECT_EQ(Fabrique->Demandes[0].second, "Chargement en cours ...");
  EXPECT_EQ(Fabrique->Attente->Affichages, 1);
  EXPECT_FALSE(Fabrique->Attente->Affichee) << "the wait ends with the loading";
  EXPECT_EQ(Source->Demandes, (std::vector<int32_t>{0, 1}));
  // The interruption is requested before the loading begins. Journal 2 is still read, since the
  // request takes effect after the journal in progress, and journal 3 is not.
  Fabrique->Attente->Interrompre = true;
  t->AfficherLesEvements(EncodeDate(2026, 1, 1), EncodeDate(2026, 3, 5));
  EXPECT_EQ(Source->Demandes, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FALSE(Fabrique->Attente->Affichee);
}

TEST_F(FrameJournalEvenements, ABrokenOrForeignExtractEndsTheLoadingQuietly) {
  // Three ways for the second journal to be unusable: another root element, a date that is no
  // date, and a month 13.
  for (const std::string& mauvais : {std::string("<AUTRE/>"), Extrait({"<EVENT><DATE>hier</DATE></EVENT>"}, true),
                                     Extrait({Evenement("2026-13-01T10:00:00Z", {"HIST"}, "0", "m")}, true)}) {
    auto t = Table({Extrait({Evenement("2026-03-05T10:00:00Z", {"HIST"}, "0", "bon")}, true), mauvais});
    t->AfficherLesPremiersEvenements();
    EXPECT_EQ(Lignes(*t), (std::vector<std::string>{"=Historique", "bon"})) << mauvais;
    // The bad journal counts as the end of the journals, so the table does not go on asking for
    // it, and the event of the first one stays shown.
    EXPECT_TRUE(t->ToutCharge());
  }
}

class JournalOperationsVu : public ::testing::Test {
 protected:
  // The process number in the name keeps test programs running at the same time out of each
  // other's folder.
  void SetUp() override { FRacine = fs::temp_directory_path() / ("journal-vu-" + std::to_string(::getpid())); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(FRacine, ec);
  }
  // Each call opens another journal object over the same folder, which is how the test gets two
  // writers and, later, a fresh start.
  IPtr<TAdminServeurJournalEvenement> Journal() {
    return IPtr<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(FRacine.string()));
  }
  fs::path FRacine;
};

TEST_F(JournalOperationsVu, TwoWritersAtOnceAndAFileCutShortLeaveAReadableJournal) {
  auto a = Journal();
  auto b = Journal();
  for (int i = 0; i < 20; ++i) {
    (i % 2 ? a : b)->AjouterEvenement({"HIST"}, 0, "message " + std::to_string(i));
  }
  {
    TTableAffEvenement t(IPtr<ISourceJournalEvenements>(Journal().get()), {});
    t.Raffraichir();
    EXPECT_GE(t.NombreEvenementsAffiches(), 1);
    EXPECT_LE(t.NombreEvenementsAffiches(), 20);
  }
  const std::string chemin = a->GetCheminJournal();
  const auto taille = fs::file_size(chemin);
  // Half the length leaves the XML without its closing tags, so the next journal object starts
  // over a file that does not parse.
  fs::resize_file(chemin, taille / 2);  // cut short
  auto apres = Journal();
  apres->AjouterEvenement({"HIST"}, 1, "après la coupure");
  TTableAffEvenement t(IPtr<ISourceJournalEvenements>(apres.get()), {});
  t.Raffraichir();
  EXPECT_TRUE(t.ToutCharge());
  // Stops the test here if the group row or the event is missing, before rank 2 is read.
  ASSERT_GE(t.RelaisListe20(), 2);
  EXPECT_EQ(t.Lire(t.RelaisListe17(2)).Msg, "après la coupure");
}

}  // namespace
