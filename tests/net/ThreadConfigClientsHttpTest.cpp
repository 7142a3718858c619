/*
 * Checks the thread that keeps the HTTP client configuration, saves it to a file, reloads it when
 * the file is rewritten elsewhere, and gives turns to added processings. A caller works on its own
 * copy, brought up to date by VerifierChangementConfig and passed to each setter, which refuses a
 * change based on an old copy. Saving and reloading happen on the thread, so the tests poll for
 * their effect instead of looking once. Destroying the thread object saves what is pending, which
 * lets a second thread on the same directory show what was kept.
 */
#include "net/ThreadConfigClientsHttp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/AttenteBloquante.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/thread/Horloge.h"
#include "shell/PersistanceParametresApplicatif.h"

namespace fs = std::filesystem;

namespace {

class ThreadConfig : public testing::Test {
 protected:
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    // The process id and the test name keep parallel runs and tests apart. The directory is
    // emptied first in case an earlier run with the same id left files behind.
    FDossier = DossierTemporairePrive() + "/configthread-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(FDossier);
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }

  std::unique_ptr<TThreadConfigClientsHttp> Creer() {
    // The lambda reads FProxyParDefaut through the fixture from a running thread, so a test must
    // fill that field before calling Creer and must not change it afterwards.
    auto t = std::make_unique<TThreadConfigClientsHttp>(FDossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{},
                                                        [this] { return FProxyParDefaut; });
    t->Demarrer();
    return t;
  }
  // Measures its ten seconds on the real steady clock, so it still expires when a virtual clock is
  // installed. The condition is tested before the deadline, hence at least once.
  static bool AttendreQue(const std::function<bool()>& ACondition) {
    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ACondition()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // A file that does not exist yet reads as an empty string, so a poll waiting for some text
  // simply goes on.
  static std::string Lire(const std::string& AChemin) {
    std::ifstream f(AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::string FDossier;
  TypeInfoProxyHttp FProxyParDefaut;
};

TEST_F(ThreadConfig, ANewConfigurationIsSavedAtItsFirstChangeAndReadBack) {
  auto t = Creer();
  TypeConfigClientsHttp copie;
  // A freshly built copy counts as out of date, so the first call fills it and returns true.
  EXPECT_TRUE(t->VerifierChangementConfig(copie, false));
  EXPECT_EQ(copie.FTabExceptionsProxiesConnues, (std::vector<std::string>{"127.0.0.1", "<local>", "localhost"}));
  EXPECT_EQ(copie.FTabUrlTest.size(), 2u);
  // Starting with the defaults writes nothing; the file appears only after a change.
  EXPECT_FALSE(fs::exists(t->CheminFichier()));
  EXPECT_TRUE(t->SetProxyHttpTremalin("proxy.example:3128", copie));
  EXPECT_TRUE(t->SetGenreConfigProxy(gcpConfigTremalin, copie));
  TypeInfoAuthHttp a;
  a.Schema = SchemaAuthBasic;
  a.Identifiant.Affecter("jean");
  a.MotDePasse.Affecter("s3cret");
  t->SetInfoAuthProxy("proxy.example:3128", a);
  // The credentials are the last thing set, so the test waits for them before looking at the file.
  ASSERT_TRUE(AttendreQue([&] { return Lire(t->CheminFichier()).find("InfoAuthProxy ") != std::string::npos; }));
  // The password must not be readable in the file, yet the second thread has to get it back from
  // there in clear.
  EXPECT_EQ(Lire(t->CheminFichier()).find("s3cret"), std::string::npos);
  // The first thread must be finished before the second one opens the same file.
  t.reset();
  auto u = Creer();
  TypeConfigClientsHttp c2;
  (void)u->VerifierChangementConfig(c2, false);
  EXPECT_EQ(c2.FGenreConfigProxy, gcpConfigTremalin);
  EXPECT_EQ(c2.FProxyHttpTremalin, "proxy.example:3128");
  uint32_t schema;
  TypeInfoAuthHttp tenu;
  EXPECT_TRUE(u->TryGetInfoAuthProxy("proxy.example:3128", SchemaAuthBasic, SchemaAuthBasic, schema, tenu));
  EXPECT_EQ(tenu.MotDePasse.EnClair(), "s3cret");
}

TEST_F(ThreadConfig, TheLastChangesBeforeTheEndAreSaved) {
  // Changes one after the other, then the end at once: the last may reach the thread while it
  // ends its turn, and must still be saved. Repeated to meet that moment.
  for (int i = 0; i < 20; ++i) {
    // The final kind alternates and the proxy name carries the run number, so a value left over
    // from the previous run cannot pass for the new one. Run 3 must end with gcpConfigTremalin and
    // "proxy3.exemple.fr:3128", not with the gcpWpad set in between.
    const auto dernier = i % 2 ? gcpConfigTremalin : gcpConfigSysteme;
    const std::string proxy = "proxy" + std::to_string(i) + ".exemple.fr:3128";
    {
      // The inner block destroys the thread right after the last setter, and before the next one
      // reads the file.
      auto t = Creer();
      TypeConfigClientsHttp copie;
      (void)t->VerifierChangementConfig(copie, false);
      (void)t->SetGenreConfigProxy(gcpWpad, copie);
      (void)t->SetProxyHttpTremalin(proxy, copie);
      (void)t->SetGenreConfigProxy(dernier, copie);
    }
    auto u = Creer();
    TypeConfigClientsHttp relue;
    (void)u->VerifierChangementConfig(relue, false);
    ASSERT_EQ(relue.FGenreConfigProxy, dernier) << "run " << i;
    ASSERT_EQ(relue.FProxyHttpTremalin, proxy) << "run " << i;
  }
}

TEST_F(ThreadConfig, AChangeOnAnOutOfDateCopyRefreshesItAndChangesNothing) {
  auto t = Creer();
  TypeConfigClientsHttp a, b;
  (void)t->VerifierChangementConfig(a, false);
  (void)t->VerifierChangementConfig(b, false);
  EXPECT_TRUE(t->SetProxyHttpTremalin("a:1", a));
  // The return value says that the copy was altered, not that the change was accepted: here it is
  // true because b received "a:1".
  EXPECT_TRUE(t->SetProxyHttpTremalin("b:2", b));  // refused: b was out of date
  EXPECT_EQ(b.FProxyHttpTremalin, "a:1");
  EXPECT_FALSE(t->SetProxyHttpTremalin("a:1", a));  // the value in force: nothing changes
  // A name with a slash raises an exception instead of being reported through the return value.
  EXPECT_THROW((void)t->AjouterProxyConnu("proxy/3128", a), EArgumentException);
}

// The system's own proxy and exceptions are not ours to rename: the new name is only added.
TEST_F(ThreadConfig, RenamingASystemProxyOrExceptionAddsTheNewNameAndKeepsTheOld) {
  FProxyParDefaut = {3, "systeme.exemple.fr:3128", "interne.exemple.fr"};
  auto t = Creer();
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, false);
  EXPECT_TRUE(t->RenommerProxyConnu("systeme.exemple.fr:3128", "autre.exemple.fr:3128", c));
  EXPECT_EQ(c.FTabProxiesConnus, (std::vector<std::string>{"autre.exemple.fr:3128", "systeme.exemple.fr:3128"}));
  EXPECT_TRUE(t->RenommerExceptionProxiesConnue("interne.exemple.fr", "intra.exemple.fr", c));
  EXPECT_EQ(c.FTabExceptionsProxiesConnues,
            (std::vector<std::string>{"127.0.0.1", "<local>", "interne.exemple.fr", "intra.exemple.fr", "localhost"}));
  // The new exception only joins the known names; it is not put in force as one of the exceptions
  // chosen here.
  EXPECT_TRUE(c.FTabExceptionsProxiesTremalin.empty());
  // Kept to show that the two refused renames leave the configuration at the same revision, so no
  // other copy becomes out of date.
  const int32_t revision = c.FRevision;
  EXPECT_THROW((void)t->RenommerExceptionProxiesConnue("intra.exemple.fr", "intra/x", c), EArgumentException);
  EXPECT_THROW((void)t->RenommerProxyConnu("autre.exemple.fr:3128", "proxy/3128", c), EArgumentException);
  (void)t->VerifierChangementConfig(c, false);
  EXPECT_EQ(c.FRevision, revision);
}

TEST_F(ThreadConfig, ABadValueInTheFileGivesTheDefaultsAndTheThreadRuns) {
  // Written before Creer, because the thread loads the file when it starts. "peut-etre" is not a
  // boolean, and that one value is enough to fall back on the defaults.
  std::ofstream(FDossier + "ConfigClientsHttp.xcfg")
      << "<ROOT VERSION=\"1\"><Version1><UtiliserVersionsTLSDuSysteme>peut-etre</UtiliserVersionsTLSDuSysteme>"
         "<ProxiesConnus><Proxy>bad/name:1</Proxy></ProxiesConnus></Version1></ROOT>";
  auto t = Creer();
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, false);
  EXPECT_FALSE(c.FAnciennesVersionsTLS);
  EXPECT_EQ(c.FTabUrlTest.size(), 2u);
  EXPECT_FALSE(t->EstTermine());
}

TEST_F(ThreadConfig, NamesWithASlashAreDroppedFromALoadedFile) {
  std::ofstream(FDossier + "ConfigClientsHttp.xcfg")
      << "<ROOT VERSION=\"1\"><Version1><ProxiesConnus><Proxy>bad/name:1</Proxy><Proxy>good:1</Proxy></ProxiesConnus>"
         "</Version1></ROOT>";
  auto t = Creer();
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, false);
  // Unlike an unreadable value, a bad name costs only itself: the rest of the list is kept.
  EXPECT_EQ(c.FTabProxiesConnus, (std::vector<std::string>{"good:1"}));
  // The cleaned list also has to reach the file, although no setter was called.
  ASSERT_TRUE(AttendreQue([&] { return Lire(t->CheminFichier()).find("bad/name") == std::string::npos; }));
}

TEST_F(ThreadConfig, TheDefaultProxyIsTakenIntoTheSystemFields) {
  FProxyParDefaut.GenreConfig = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  FProxyParDefaut.ServeurProxy = "http=sys.example:8080;https=syss.example:8443";
  FProxyParDefaut.PasDeProxyPour = "<local>;*.corp";
  auto t = Creer();
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, true);
  // The single server string is split by scheme, each part losing its "http=" or "https=" prefix.
  // The exceptions are split at the semicolon and sorted, so "*.corp" comes before "<local>".
  EXPECT_EQ(c.FProxyHttpSysteme, "sys.example:8080");
  EXPECT_EQ(c.FProxyHttpsSysteme, "syss.example:8443");
  EXPECT_EQ(c.FTabExceptionsProxiesSysteme, (std::vector<std::string>{"*.corp", "<local>"}));
}

// A processing that raises at every turn.
class TTraitementQuiLeve : public TTraitementConfigClientsHttp {
 public:
  TTraitementQuiLeve() : TTraitementConfigClientsHttp(nullptr) {}
  void Traiter(TypeConfigClientsHttp&) override { throw Exception("profil illisible"); }
};

// A processing whose work never ends by itself.
class TTraitementBloque : public TTraitementConfigClientsHttp {
 public:
  TTraitementBloque() : TTraitementConfigClientsHttp(nullptr) {}
  // Returns without calling SignalerFin, so the processing stays pending however many turns it
  // gets.
  void Traiter(TypeConfigClientsHttp&) override {}
  void ArreterTravail() override { Arrete = true; }
  // Atomic because ArreterTravail can run on the configuration thread while the test holds the
  // object.
  std::atomic<bool> Arrete{false};
};

// Counts its turns and finishes at the second.
class TTraitementDeuxTours : public TTraitementConfigClientsHttp {
 public:
  explicit TTraitementDeuxTours(const IPtr<IReveilThread>& AAbonne) : TTraitementConfigClientsHttp(AAbonne) {}
  void Traiter(TypeConfigClientsHttp& AConfig) override {
    if (++Tours == 2) {
      // The change is made on the configuration handed to the turn, and the thread must take it
      // over: the test finds the address later in its own copy.
      AConfig.AjouterUrlTest("https://ajoute.example/");
      SignalerFin();
    }
  }
  // A plain int is enough, since only Traiter touches it; the test looks at EstTermine instead.
  int Tours = 0;
};

TEST_F(ThreadConfig, AFailingProcessingDoesNotEndTheThread) {
  auto t = Creer();
  IPtr<TTraitementQuiLeve> mauvais = CreerInterface<TTraitementQuiLeve>();
  // Added before the good one, so that the failure is already there when the other processing
  // needs its turns.
  t->AjouterTraitement(IPtr<ITraitementConfigClientsHttp>(mauvais.get()));
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  IPtr<TTraitementDeuxTours> bon = CreerInterface<TTraitementDeuxTours>(IPtr<IReveilThread>(attente.get()));
  t->AjouterTraitement(IPtr<ITraitementConfigClientsHttp>(bon.get()));
  t->SignalerEvenement();
  ASSERT_TRUE(AttendreQue([&] { return mauvais->EstTermine(); }));
  EXPECT_EQ(mauvais->Erreur(), "profil illisible");
  // Wake-ups that come together make one turn: keep waking until the second turn happened.
  ASSERT_TRUE(AttendreQue([&] {
    t->SignalerEvenement();
    return bon->EstTermine();
  }));
  EXPECT_FALSE(t->EstTermine());
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, false);
  // The two default test addresses plus the one added at the second turn.
  EXPECT_EQ(c.FTabUrlTest.size(), 3u);
}

TEST_F(ThreadConfig, EveryProcessingHasADeadlineSoTheThreadAlwaysStops) {
  THorlogeVirtuelle horloge(1'000'000, 0, false);
  // Installed before the thread starts, so that its very first wait is already on the virtual
  // clock.
  THorlogeInstallee installee(horloge);
  auto t = Creer();
  IPtr<TTraitementBloque> bloque = CreerInterface<TTraitementBloque>();
  t->AjouterTraitement(IPtr<ITraitementConfigClientsHttp>(bloque.get()));
  t->DemanderArret();
  horloge.Avancer(TThreadConfigClientsHttp::DelaiReveilMs);
  // After one wake-up interval the stop is still held back by the unfinished processing.
  EXPECT_FALSE(t->EstTermine());
  // The thread sleeps its turns on the virtual clock; move it past the deadline.
  for (int i = 0; i < 20 && !t->EstTermine(); ++i) {
    // Twenty steps of a tenth of the limit cover twice the deadline, so the loop ends even if the
    // thread never stops.
    horloge.Avancer(TTraitementConfigClientsHttp::DelaiMaxMs / 10);
    // Time is moved again only once the thread is back asleep on the clock or has ended; otherwise
    // the steps could all pass before it looks at the time.
    AttendreQue([&] { return t->EstTermine() || horloge.NombreAttentesBloquees() > 0; });
  }
  t->Attendre();
  EXPECT_TRUE(t->EstTermine());
  EXPECT_TRUE(bloque->Arrete);
  // Passing the deadline both calls ArreterTravail and leaves an error that mentions the delay.
  EXPECT_NE(bloque->Erreur().find("délai"), std::string::npos);
}

TEST_F(ThreadConfig, AnotherProcessRewritingTheFileIsReloaded) {
  auto t = Creer();
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, false);
  EXPECT_TRUE(t->SetProxyHttpTremalin("ici:1", c));
  ASSERT_TRUE(AttendreQue([&] { return fs::exists(t->CheminFichier()); }));
  {
    // A second persistence object on the same file plays the other process. The leading "::" is
    // needed because the fixture's own Creer hides the global template. The whole configuration is
    // read, altered and written back, so the other settings survive.
    auto autre = IPtr<TPersistanceParametresApplicatif>(
        ::Creer<TPersistanceParametresApplicatif>(t->CheminFichier(), "1"));
    TypeConfigClientsHttp l;
    l.LireXml(autre->GetNodeRoot());
    l.SetProxyHttpTremalin("ailleurs:2");
    l.EcrireXml(autre->GetNodeRoot());
    ASSERT_TRUE(autre->EcrireFichier());
  }
  ASSERT_TRUE(AttendreQue([&] {
    (void)t->VerifierChangementConfig(c, false);
    return c.FProxyHttpTremalin == "ailleurs:2";
  }));
}

TEST_F(ThreadConfig, AnAddressFoundByWpadBecomesTheScriptOnlyWhenThereIsNone) {
  TEnvironnementAutoProxy env;
  env.DomainesRecherche = {"corp.example.test"};
  // Only this host resolves; any other name gives an empty string, meaning not found. DHCP, by
  // contrast, hands over a complete address.
  env.Resolveur = [](const std::string& ANom) { return ANom == "wpad.corp.example.test" ? std::string("127.0.0.1") : std::string(); };
  env.WpadDhcp = [] { return std::string("http://wpad.dhcp.example.test/wpad.dat"); };
  TThreadConfigClientsHttp t(FDossier, "Solvard-Test/1.0", env, [] { return TypeInfoProxyHttp{}; });
  t.Demarrer();
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  IPtr<TTraitementWpad> w = CreerInterface<TTraitementWpad>(IPtr<IReveilThread>(attente.get()), t, DetectionWpadDns);
  AttendreTraitement(t, attente, IPtr<ITraitementConfigClientsHttp>(w.get()));
  TypeConfigClientsHttp c;
  (void)t.VerifierChangementConfig(c, false);
  // Built from the search domain: "corp.example.test" gives the host "wpad.corp.example.test",
  // then the script path is added.
  EXPECT_EQ(c.FUrlConfigProxies, "http://wpad.corp.example.test/wpad.dat");
  // Finding a script fills in the address but does not switch the configuration to using it.
  EXPECT_EQ(c.FGenreConfigProxy, gcpConfigSysteme);
  EXPECT_TRUE(t.SetUrlConfigProxies("http://pac.example/p.pac", c));
  IPtr<TTraitementWpad> w2(new TTraitementWpad(IPtr<IReveilThread>(attente.get()), t, DetectionWpadDhcp));
  AttendreTraitement(t, attente, IPtr<ITraitementConfigClientsHttp>(w2.get()));
  (void)t.VerifierChangementConfig(c, false);
  EXPECT_EQ(c.FUrlConfigProxies, "http://pac.example/p.pac");
  // The address found by DNS, the one set by hand and the one found by DHCP: the last is
  // remembered as known without replacing the script in force.
  EXPECT_EQ(c.FTabUrlConfigProxiesConnues.size(), 3u);
  t.DemanderArret();
  t.Attendre();
}

TEST_F(ThreadConfig, AChangeMadeHereNeverWritesOverAnotherProcessFile) {
  auto t = Creer();
  TypeConfigClientsHttp c;
  (void)t->VerifierChangementConfig(c, false);
  EXPECT_TRUE(t->SetProxyHttpTremalin("ici:1", c));
  ASSERT_TRUE(AttendreQue([&] { return Lire(t->CheminFichier()).find("ici:1") != std::string::npos; }));
  for (int i = 0; i < 5; ++i) {
    std::string autreProxy = "ailleurs" + std::to_string(i) + ":2";
    {
      auto autre = IPtr<TPersistanceParametresApplicatif>(::Creer<TPersistanceParametresApplicatif>(t->CheminFichier(), "1"));
      TypeConfigClientsHttp l;
      l.LireXml(autre->GetNodeRoot());
      l.SetProxyHttpTremalin(autreProxy);
      l.EcrireXml(autre->GetNodeRoot());
      ASSERT_TRUE(autre->EcrireFichier());
    }
    (void)t->SetProxyHttpsTremalin("https" + std::to_string(i) + ":3", c);
    // The setter above races with the reload, so its result is ignored: the change may be kept or
    // refused. Polling also brings c up to date for the next round, and the numbered name keeps an
    // earlier round from satisfying the wait.
    ASSERT_TRUE(AttendreQue([&] {
      (void)t->VerifierChangementConfig(c, false);
      return c.FProxyHttpTremalin == autreProxy;
    }));
    // The other process's proxy is in the file, whatever happened to the change made here.
    ASSERT_TRUE(AttendreQue([&] { return Lire(t->CheminFichier()).find(autreProxy) != std::string::npos; }));
  }
}

TEST(DemandesAuthProxy, MergeKeepsTheFirstOfEachProxy) {
  TypeTabDemandesAuthProxy l;
  FusionnerDemandesAuthProxy(l, {{"a:1", 1}, {"b:1", 8}});
  // Names are compared without regard to case, so "A:1" is dropped although its second value
  // differs. The comparison is with what the list held before the merge: both "c:1" entries arrive
  // together and both stay.
  FusionnerDemandesAuthProxy(l, {{"A:1", 8}, {"c:1", 1}, {"c:1", 8}});
  EXPECT_EQ(l, (TypeTabDemandesAuthProxy{{"a:1", 1}, {"b:1", 8}, {"c:1", 1}, {"c:1", 8}}));
}

}  // namespace
