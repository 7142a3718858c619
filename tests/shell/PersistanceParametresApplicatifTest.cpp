/*
 * Runs the settings persistence against real files: sections written under a ROOT element and read
 * back, malformed files set aside, the bounded wait for the lock, and changes made by others. Each
 * test works on paths in its own folder, and a second object opened on FChemin plays the part of
 * another process or of the next start. Changes by others are noticed in two ways, at the moment
 * of a write or through a watcher, and counting handlers record which. One test forks a child that
 * saves until it is killed.
 */
#include "shell/PersistanceParametresApplicatif.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "VerificationsTest.h"
#include "core/ServiceTremalin.h"
#include "core/XMLUtils.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/thread/Horloge.h"
#include "shell/SurveillantModificationFichier.h"

namespace fs = std::filesystem;

namespace {

class PersistanceParametres : public testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep parallel runs apart; a folder left by an earlier
    // run with the same number is removed first.
    FDossier = DossierTemporairePrive() + "/xcfg-" + std::to_string(::getpid()) + "-" +
               testsolvard::NomDuTestEnChemin();
    fs::remove_all(FDossier);
    fs::create_directories(FDossier);
    FChemin = FDossier + "/config.xcfg";
  }
  void TearDown() override { fs::remove_all(FDossier); }

  static void Ecrire(const std::string& AChemin, const std::string& ATexte) {
    std::ofstream(AChemin, std::ios::binary) << ATexte;
  }
  static std::string Lire(const std::string& AChemin) {
    std::ifstream f(AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Each call builds a new object on the same path, so nothing an earlier object kept in memory
  // can satisfy a later check.
  IPtr<TPersistanceParametresApplicatif> Ouvrir() {
    return IPtr<TPersistanceParametresApplicatif>(Creer<TPersistanceParametresApplicatif>(FChemin, "1.2.3"));
  }

  std::string FDossier;
  std::string FChemin;
};

TEST_F(PersistanceParametres, ANewPathGivesAnEmptyRootAndNoFileUntilWritten) {
  auto p = Ouvrir();
  EXPECT_EQ(p->GetNodeRoot().Nom(), "ROOT");
  EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  EXPECT_FALSE(fs::exists(FChemin));
  EXPECT_FALSE(p->GetCorrompu());
}

TEST_F(PersistanceParametres, SectionsAreWrittenAndReadBack) {
  {
    auto p = Ouvrir();
    auto n = p->AjouterNoeud("MAIL", 3, false);
    TXMLUtils::AjouterNoeudTexte(n, "Serveur", "smtp.example");
    p->AjouterNoeud("SANSVERSION", 0, false);
    ASSERT_TRUE(p->EcrireFichier());
  }
  // The mode must be exactly 0600: the equality also fails on an extra bit for the group or
  // others.
  EXPECT_EQ((fs::status(FChemin).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
  auto p = Ouvrir();
  TNoeudXml n;
  int32_t version = 0;
  ASSERT_TRUE(p->AtteindreNoeud("MAIL", n, version));
  EXPECT_EQ(version, 3);
  EXPECT_EQ(TXMLUtils::ValeurTexte(n, "Serveur/text ()"), "smtp.example");
  ASSERT_TRUE(p->AtteindreNoeud("SANSVERSION", n, version));
  EXPECT_EQ(version, 1);
  EXPECT_FALSE(p->AtteindreNoeud("ABSENT", n, version));
  EXPECT_EQ(p->GetVersion().Numeros, (std::vector<uint32_t>{1, 2, 3}));
  // Recreating a section gives a new empty element.
  auto r = p->AjouterNoeud("MAIL", 0, true);
  EXPECT_FALSE(r.AEnfants());
}

// The root name is matched without regard to case, and a section that carries no version attribute
// is still found.
TEST_F(PersistanceParametres, ALowerCaseRootLoads) {
  Ecrire(FChemin, "<?xml version=\"1.0\"?><root><A>1</A></root>");
  auto p = Ouvrir();
  EXPECT_FALSE(p->GetCorrompu());
  TNoeudXml n;
  int32_t v;
  EXPECT_TRUE(p->AtteindreNoeud("A", n, v));
}

struct TCasCorrompu {
  const char* Nom;
  const char* Contenu;
  const char* Message;
};
// GoogleTest finds this overload for its failure messages; without it the struct would be printed
// as raw bytes, which here are pointer values that can change between runs.
void PrintTo(const TCasCorrompu& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class PersistanceParametresCorrompu : public PersistanceParametres, public testing::WithParamInterface<TCasCorrompu> {};

// Opening moves the bad file to config.corrompu.xcfg and writes the error beside it. The mark
// outlives the object: a new one opened while no file stands at FChemin still reports corruption,
// until EffacerCorruption removes the copy.
TEST_P(PersistanceParametresCorrompu, IsKeptAsideWithItsErrorAndReportedUntilCleared) {
  Ecrire(FChemin, GetParam().Contenu);
  {
    auto p = Ouvrir();
    EXPECT_TRUE(p->GetCorrompu());
    EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  }
  std::string copie = FDossier + "/config.corrompu.xcfg";
  EXPECT_FALSE(fs::exists(FChemin));
  EXPECT_EQ(Lire(copie), GetParam().Contenu);
  std::string texte = Lire(copie + ".txt");
  EXPECT_EQ(texte.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(texte.find(GetParam().Message), std::string::npos) << texte;
  auto p = Ouvrir();
  EXPECT_TRUE(p->GetCorrompu());
  p->EffacerCorruption();
  EXPECT_FALSE(p->GetCorrompu());
  EXPECT_FALSE(fs::exists(copie));
  EXPECT_FALSE(Ouvrir()->GetCorrompu());
}

INSTANTIATE_TEST_SUITE_P(Xcfg, PersistanceParametresCorrompu,
                         testing::Values(TCasCorrompu{"NotWellFormed", "<ROOT><A></ROOT>", "Erreur lecture fichier XML"},
                                         TCasCorrompu{"WrongRoot", "<CONFIG/>", "root invalide"},
                                         TCasCorrompu{"Empty", "", "Erreur lecture fichier XML"},
                                         TCasCorrompu{"Binary", "\x01\x02\xff",
                                                      "Erreur lecture fichier XML"}),
                         testsolvard::NomDuCas());

TEST_F(PersistanceParametres, AFileThatCannotBeReadNowIsNotQuarantined) {
  // A folder where the file should be: opening succeeds for nobody, root included.
  fs::create_directories(FChemin);
  // Opening must throw here instead of falling back on an empty document: being unable to read
  // says nothing about the content, and setting the file aside would lose good settings.
  EXPECT_THROW(Ouvrir(), EInOutError);
  EXPECT_TRUE(fs::is_directory(FChemin));
  EXPECT_FALSE(fs::exists(FDossier + "/config.corrompu.xcfg"));
}

TEST_F(PersistanceParametres, TheLockWaitIsBounded) {
  auto p = Ouvrir();
  // The test takes the same named lock that EcrireFichier needs, through a separate object, and so
  // stands in for a busy process.
  TMutexNomme autre(TPersistanceParametresApplicatif::NomVerrou(FChemin));
  ASSERT_TRUE(autre.Acquerir(0));
  // The delay is shared by the whole class, so the old value is kept and put back for the tests
  // that follow.
  auto ancien = TPersistanceParametresApplicatif::DelaiVerrouMs;
  TPersistanceParametresApplicatif::DelaiVerrouMs = 50;
  try {
    (void)p->EcrireFichier();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find("occupé"), std::string::npos);
  }
  TPersistanceParametresApplicatif::DelaiVerrouMs = ancien;
  autre.Liberer();
  EXPECT_TRUE(p->EcrireFichier());
  // Spellings that differ only by case share the lock.
  EXPECT_EQ(TPersistanceParametresApplicatif::NomVerrou("/X/Config.xcfg"),
            TPersistanceParametresApplicatif::NomVerrou("/x/config.xcfg"));
  // Paths are not normalised for the lock name: a spelling with /./ gets another lock, and so does
  // not exclude a writer using the plain one.
  EXPECT_NE(TPersistanceParametresApplicatif::NomVerrou("/x/./config.xcfg"),
            TPersistanceParametresApplicatif::NomVerrou("/x/config.xcfg"));
}

class TTraitementCompte : public TObjetInterfacable, public ITraitementModifExternePersistanceApplicatif {
 public:
  TTraitementCompte() : TObjetInterfacable(true) {}
  void SurModificationExterne(const IPtr<IPersistanceParametresApplicatif>&, bool AEcritureEnCours) override {
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the member.
    ++(AEcritureEnCours ? FEcritures : FVerifications);
  }
  int FEcritures = 0;
  int FVerifications = 0;
};

TEST_F(PersistanceParametres, AWriteAfterAnotherProcessChangedTheFileIsRefusedOnce) {
  auto a = Ouvrir();
  ASSERT_TRUE(a->EcrireFichier());
  IPtr<TTraitementCompte> t(Creer<TTraitementCompte>());
  a->SetTraitementModifExterne(IPtr<ITraitementModifExternePersistanceApplicatif>(t.get()));
  {
    auto b = Ouvrir();
    b->AjouterNoeud("B", 0, false);
    ASSERT_TRUE(b->EcrireFichier());
  }
  // The file changed since this object last wrote it, so the save returns false and calls the
  // handler with AEcritureEnCours true. The refusal is not repeated: the next call writes, which
  // leaves the caller one chance to deal with the other's changes.
  EXPECT_FALSE(a->EcrireFichier());
  EXPECT_EQ(t->FEcritures, 1);
  EXPECT_TRUE(a->EcrireFichier());
  EXPECT_FALSE(a->VerifierModifExterne());
}

// An owner whose model is given from the second search on, counting writes and questions.
class TProprietaireModele : public TObjetInterfacable, public IProprietairePersistanceApplicatif {
 public:
  TProprietaireModele() : TObjetInterfacable(true) {}
  void SurEcritureFichier(const TNoeudXml& ADocument) override {
    ++FEcritures;
    FDernierDocument = ADocument;
  }
  void GetDocumentModele(TNoeudXml& AModele) override {
    // AModele is left untouched on the first question, which the caller takes as no model. The
    // counter moves on every question, including that one.
    if (++FQuestions < 2) return;
    AModele = TXMLUtils::NouveauDocumentAvecRacine("ROOT");
    TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(AModele.ElementRacine(), "MODELE"), "VERSION", "4");
  }
  int FEcritures = 0;
  int FQuestions = 0;
  TNoeudXml FDernierDocument;
};

TEST_F(PersistanceParametres, TheOwnersModelStandsInForMissingSectionsAndItHearsOfEachWrite) {
  IPtr<TProprietaireModele> proprietaire(Creer<TProprietaireModele>());
  IPtr<TPersistanceParametresApplicatif> p(Creer<TPersistanceParametresApplicatif>(
      FChemin, "1.2.3", IPtr<IProprietairePersistanceApplicatif>(proprietaire.get())));
  TNoeudXml n;
  bool modele = true;
  int32_t version = 0;
  EXPECT_FALSE(p->AtteindreNoeud("MODELE", n, modele, version));  // no model given yet
  EXPECT_FALSE(modele);
  EXPECT_EQ(version, 0);
  ASSERT_TRUE(p->AtteindreNoeud("MODELE", n, modele, version));  // asked again, given now
  EXPECT_TRUE(modele);
  EXPECT_EQ(version, 4);
  EXPECT_FALSE(p->AtteindreNoeud("AUTRE", n, modele, version));
  EXPECT_EQ(proprietaire->FQuestions, 2);  // a model once given stays
  // The file's own section comes first; adding never consults the model.
  p->AjouterNoeud("MODELE", 7, false);
  ASSERT_TRUE(p->AtteindreNoeud("MODELE", n, modele, version));
  EXPECT_FALSE(modele);
  EXPECT_EQ(version, 7);
  // Adding a section changes the document in memory; the owner is told at EcrireFichier.
  EXPECT_EQ(proprietaire->FEcritures, 0);
  ASSERT_TRUE(p->EcrireFichier());
  EXPECT_EQ(proprietaire->FEcritures, 1);
  EXPECT_TRUE(proprietaire->FDernierDocument == p->GetDocument());
}

// A writer killed at random moments of its saves: every read afterwards finds a complete file
// holding one of the values written, never an older one than the last read, never a corrupt one.
TEST_F(PersistanceParametres, AWriterKilledDuringItsSavesNeverLosesThePreviousSettings) {
  {
    auto p = Ouvrir();
    TXMLUtils::AjouterNoeudTexte(p->AjouterNoeud("COMPTEUR", 0, false), "Valeur", "0");
    ASSERT_TRUE(p->EcrireFichier());
  }
  std::mt19937 alea(42);
  int64_t dernier = 0;
  for (int tour = 0; tour < 40; ++tour) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child's loop has no exit, so it does not go on to the rest of the test or to the
    // fixture's cleanup of the folder it shares with the parent.
    if (pid == 0) {
      auto p = Ouvrir();
      TNoeudXml n;
      int32_t v;
      p->AtteindreNoeud("COMPTEUR", n, v);
      int64_t valeur = TXMLUtils::ValeurInt64(n, "Valeur/text ()", -1);
      // The padding makes a save longer, so that a kill lands inside one more often.
      std::string gros(20000, 'x');
      for (;;) {
        ++valeur;
        auto s = p->AjouterNoeud("COMPTEUR", 0, true);
        TXMLUtils::AjouterNoeudTexte(s, "Valeur", std::to_string(valeur));
        TXMLUtils::AjouterNoeudTexte(s, "Remplissage", gros);
        (void)p->EcrireFichier();
      }
    }
    // The wait runs from 2000 to 21999 microseconds, so the kill falls at different points of the
    // child's work.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + alea() % 20000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    auto p = Ouvrir();
    ASSERT_FALSE(p->GetCorrompu()) << "round " << tour;
    TNoeudXml n;
    int32_t v;
    ASSERT_TRUE(p->AtteindreNoeud("COMPTEUR", n, v)) << "round " << tour;
    int64_t valeur = TXMLUtils::ValeurInt64(n, "Valeur/text ()", -1);
    // Equality is allowed, since a child killed before its first save leaves the old value. A
    // missing value would read as -1 and fail, as dernier starts at 0.
    ASSERT_GE(valeur, dernier) << "round " << tour;
    dernier = valeur;
  }
  EXPECT_GT(dernier, 0);
  // No temporary file of an interrupted save is taken for the settings.
  EXPECT_TRUE(fs::exists(FChemin));
}

class TTraitementSurveillance : public TObjetInterfacable, public ITraitementSurModificationFichier {
 public:
  TTraitementSurveillance() : TObjetInterfacable(true) {}
  void SurModificationFichier(const std::string&) override { ++FModifications; }
  void SurErreurSurveillance(const std::string&, const std::exception&) override { ++FErreurs; }
  int FModifications = 0;
  int FErreurs = 0;
};

// Calls Invoquer on this thread, tests the condition, then sleeps 5 ms, for about five seconds at
// most. False means the time ran out, so a lost notification fails the test instead of hanging it.
bool InvoquerJusqua(const std::function<bool()>& ACondition) {
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < fin) {
    TServicesApplication::Invoquer(dsiIdle);
    if (ACondition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(PersistanceParametres, TheWatcherReportsOtherWritesOnceAndIgnoresOtherFiles) {
  Ecrire(FChemin, "<ROOT/>");
  IPtr<TTraitementSurveillance> t(Creer<TTraitementSurveillance>());
  IPtr<TSurveillantModificationFichier> s(
      Creer<TSurveillantModificationFichier>(FChemin, IPtr<ITraitementSurModificationFichier>(t.get())));
  Ecrire(FDossier + "/autre.txt", "x");
  for (int i = 0; i < 5; ++i) s->Executer();
  EXPECT_EQ(t->FModifications, 0);
  // Two writes in quick succession must come out as one report, which the exact count after the
  // loop checks.
  Ecrire(FChemin, "<ROOT><A/></ROOT>");
  Ecrire(FChemin, "<ROOT><B/></ROOT>");
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (t->FModifications == 0 && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    s->Executer();
  }
  EXPECT_EQ(t->FModifications, 1);
  s->DetacherTraitement();
  Ecrire(FChemin, "<ROOT><C/></ROOT>");
  // The event gets time to arrive, so the unchanged count shows the detachment and not a poll made
  // too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  s->Executer();
  EXPECT_EQ(t->FModifications, 1);
}

TEST_F(PersistanceParametres, AFailedWatcherIsReportedOnceAndRestartedAMinuteLater) {
  THorlogeVirtuelle horloge;
  // Virtual time makes the minute pass at once; the waits below for file events use the real
  // steady clock.
  THorlogeInstallee installee(horloge);
  std::string sous = FDossier + "/sous";
  fs::create_directories(sous);
  IPtr<TTraitementSurveillance> t(Creer<TTraitementSurveillance>());
  IPtr<TSurveillantModificationFichier> s(
      Creer<TSurveillantModificationFichier>(sous + "/f.xcfg", IPtr<ITraitementSurModificationFichier>(t.get())));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  fs::remove_all(sous);
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (t->FErreurs == 0 && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s->Executer();
  }
  EXPECT_EQ(t->FErreurs, 1);
  s->Executer();  // schedules the restart
  // 59000 ms leaves the restart one second short; with the 1000 ms added further down, the full
  // 60000 are reached.
  horloge.Avancer(59000);
  s->Executer();
  EXPECT_EQ(t->FErreurs, 1);
  fs::create_directories(sous);
  horloge.Avancer(1000);
  s->Executer();  // restarted on the folder that is back
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Ecrire(sous + "/f.xcfg", "<ROOT/>");
  fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (t->FModifications == 0 && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s->Executer();
  }
  EXPECT_EQ(t->FModifications, 1);
  EXPECT_EQ(t->FErreurs, 1);
}

TEST_F(PersistanceParametres, WatchedSettingsSeeAnotherProcessWrite) {
  auto a = Ouvrir();
  ASSERT_TRUE(a->EcrireFichier());
  IPtr<TTraitementCompte> t(Creer<TTraitementCompte>());
  a->SetTraitementModifExterne(IPtr<ITraitementModifExternePersistanceApplicatif>(t.get()));
  a->SetAvecServiceTremalinSurveillance(true);
  EXPECT_TRUE(a->GetAvecServiceTremalinSurveillance());
  // The surveillance gets a moment to start before the other object writes.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    auto b = Ouvrir();
    b->AjouterNoeud("B", 0, false);
    ASSERT_TRUE(b->EcrireFichier());
  }
  // Nothing here asks the first object to write or to check: the surveillance alone brings the
  // notice, and it arrives with AEcritureEnCours false.
  EXPECT_TRUE(InvoquerJusqua([&] { return t->FVerifications == 1; }));
  a->SetAvecServiceTremalinSurveillance(false);
  EXPECT_FALSE(a->GetAvecServiceTremalinSurveillance());
}

TEST_F(PersistanceParametres, TheFactoryOpensSettingsForLowerLayers) {
  // Registration comes first; OuvrirPersistanceParametres can then return settings without the
  // caller naming the concrete class.
  RecenserPersistanceParametresApplicatif();
  auto p = OuvrirPersistanceParametres(FChemin, "1");
  p->AjouterNoeud("X", 0, false);
  EXPECT_TRUE(p->EcrireFichier());
  EXPECT_NE(Lire(FChemin).find("VERSION=\"1\""), std::string::npos);
}

}  // namespace

namespace {

TEST_F(PersistanceParametres, StartingAfreshKeepsOneDatedCopyPerMinute) {
  // The clock stands still, so both resets fall in the same minute however slow the machine is.
  THorlogeVirtuelle horloge;
  THorlogeInstallee installee(horloge);
  auto p = Ouvrir();
  p->AjouterNoeud("A", 0, false);
  ASSERT_TRUE(p->EcrireFichier());
  p->ReInitialiserDocument(true);
  p->AjouterNoeud("B", 0, false);
  ASSERT_TRUE(p->EcrireFichier());
  // This reset finds a copy for the minute already there and keeps it, so B ends up in no dated
  // copy.
  p->ReInitialiserDocument(true);
  std::vector<std::string> copies;
  for (const auto& e : fs::directory_iterator(FDossier))
    if (e.path().filename().string().rfind("config_", 0) == 0) copies.push_back(e.path().string());
  ASSERT_EQ(copies.size(), 1u);
  // The first copy of the minute stays: it holds A, not B.
  EXPECT_NE(Lire(copies[0]).find("<A"), std::string::npos);
  EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  EXPECT_NE(Lire(FChemin).find("VERSION=\"1.2.3\""), std::string::npos);
}

}  // namespace
