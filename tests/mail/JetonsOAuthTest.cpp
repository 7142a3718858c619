/*
 * Checks how the expired OAuth access token of the SMTP settings is renewed at a local HTTPS
 * endpoint, and how the request for mail settings waits for that renewal. The fixture writes a
 * settings file with an expired token; the storage posts the refresh and writes the new token
 * back, so results are read from that file and from the requests the server received. Tests that
 * must catch a refresh midway set FRetenir before starting it and fulfil FLiberer later. The wait
 * window is checked on a headless screen, on an X server and with a storage that simulates the
 * refresh.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

#include <gtest/gtest.h>

#include "core/AttenteApplication.h"
#include "core/AttenteBloquante.h"
#include "core/ServiceTremalin.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/ServicesFormes.h"
#include "forms/VrMerePatience.h"
#include "ipc/FabriqueProgression.h"
#include "mail/MethodeSmtp.h"
#include "mail/ProtectionEnvoi.h"
#include "platform/ui/Application.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "BoucleGtkTest.h"
#include "VerificationsTest.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/DemandeParametresInternet.h"
#include "mail/StockageParametresInternet.h"
#include "net/MagasinsTemporaires.h"
#include "net/ProxySquid.h"
#include "SessionsObjetTest.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "platform/thread/Horloge.h"
#include "testhttpd/ServeurHttpTest.h"

namespace {

// The settings file of a test, with an internal clock that moves only when asked.
class JetonsOAuthTest : public ::testing::Test {
 protected:
  // The order matters: the test authority goes into the ROOT store so that the endpoint's
  // certificate can be verified, and the server starts before the settings are written because
  // they contain its address.
  void SetUp() override {
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Partager(FAutorite.Certificat())));
    testhttpd::TOptionsServeur o;
    o.Tls = FAutorite.EmettreServeur();
    FServeur = std::make_unique<testhttpd::TServeurHttpTest>(
        [this](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
          // The wait is bounded to 20 seconds so that a test that ends without releasing the
          // endpoint does not block the server for good. The future is shared and stays ready once
          // the promise is fulfilled, so later requests pass straight through.
          if (FRetenir) (void)FLiberation.wait_for(std::chrono::seconds(20));
          r.Statut = FStatut;
          r.AjouterEntete("Content-Type", FType);
          r.Corps = FCorps;
          if (FFermer) r.Action = testhttpd::TypeActionReponse::tarFermer;
        },
        o);
    FStockage = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(
        STOCKAGE_XCFG, OPTION_STOCKAGE_ENVOI_LOCAL, FMagasins.Dossier() + "/Commun/Config.xcfg");
    TypeConfigSmtp c;
    c.Initialiser();
    c.NomServeur = "smtp.exemple.fr";
    c.PortTcpServeur = 587;
    c.Confirmes = true;
    c.AvecAuthentification = true;
    c.GenreAuthentification = gasOAuth;
    c.Identifiant.Affecter("moi@exemple.fr");
    TypeConfigOAuthSmtp& o2 = c.ConfigOAuth;
    o2.IdClient.Affecter("client id");
    // The space in the client id and the ampersand in the secret have to be encoded in the form
    // body; plain letters would not show whether that happens.
    o2.SecretClient.Affecter("secret&client");
    o2.PointTermJeton = FServeur->Url("/token", "localhost");
    o2.PointTermAutorisation = "https://auth.exemple.fr/";
    o2.Etendue = "smtp";
    o2.AvecJetons = true;
    o2.JetonAcces.Affecter("ancien-acces");
    o2.JetonActualisation.Affecter("actualisation");
    // One second in the past on the virtual clock, so by default a test starts with a token that
    // must be refreshed before use.
    o2.ExpirationJetonAcces = FHorloge.TickCountMs() - 1000;
    FStockage->EcrireConfigSmtp(c);
  }
  // Adds a reference and returns the same certificate, so that the receiver can release its own
  // reference without taking away the one FAutorite still counts on.
  static X509* Partager(X509* A) {
    X509_up_ref(A);
    return A;
  }
  TypeConfigSmtp Config() { return FStockage->LireConfigSmtp(); }
  // A storage that waits through AAttente, with the sending method and a sender, whose token has
  // expired on the current clock: ready for the mail settings request.
  IPtr<TStockageParametresInternet> StockagePret(IPtr<IAttente> AAttente) {
    // This storage opens the same file as FStockage, with its own wait service. It therefore
    // starts from the settings written by SetUp, and what it saves can be read back through either
    // storage.
    auto stockage = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(
        STOCKAGE_XCFG, OPTION_STOCKAGE_ENVOI_LOCAL, FMagasins.Dossier() + "/Commun/Config.xcfg", "", nullptr, nullptr, AAttente);
    auto gestionnaire = CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
        CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
        CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoiCasParCas>());
    gestionnaire->AjouterConstructeur(CreerInterface<IConstructeurMethodeEnvoiEMail, TConstructeurMethodeSmtpAsync>());
    stockage->SetGestionnaireMethodeEnvoiEMail(gestionnaire);
    TypeComptesExpediteur comptes;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "moi@exemple.fr");
    e.Confirmes = true;
    comptes.InfoExpediteurs = {e};
    comptes.CompteUtilise = "moi@exemple.fr";
    stockage->EcrireComptesExpediteur(comptes);
    TypeConfigSmtp c = stockage->LireConfigSmtp();
    // The expiry is rewritten from HorlogeCourante and not from FHorloge: once a screen has
    // installed its own clock, a time taken from the fixture's clock could look valid or expired
    // by chance.
    c.ConfigOAuth.ExpirationJetonAcces = HorlogeCourante().TickCountMs() - 1000;
    stockage->EcrireConfigSmtp(c);
    return stockage;
  }
  // Sets the expiry ADecalage milliseconds from the fixture's current time: 120000 leaves two
  // minutes, a negative value makes the token already expired.
  void Expiration(int64_t ADecalage) {
    TypeConfigSmtp c = Config();
    c.ConfigOAuth.ExpirationJetonAcces = FHorloge.TickCountMs() + ADecalage;
    FStockage->EcrireConfigSmtp(c);
  }

  THorlogeVirtuelle FHorloge{5'000'000, 0, false};
  // Declared after FHorloge because it refers to it; members are destroyed in reverse order, so
  // the installation ends before the clock disappears.
  THorlogeInstallee FInstallee{FHorloge};
  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FAutorite{"Solvard OAuth Test CA"};
  std::unique_ptr<testhttpd::TServeurHttpTest> FServeur;
  IPtr<TStockageParametresInternet> FStockage;
  int FStatut = 200;
  std::string FType = "application/json; charset=utf-8";
  std::string FCorps = R"({"access_token":"nouvel-acces","expires_in":3600,"token_type":"Bearer"})";
  bool FFermer = false;
  // The endpoint answers only once the test lets it.
  std::atomic<bool> FRetenir{false};
  // A promise can be fulfilled once only, so a test has a single release. A second set_value would
  // throw std::future_error.
  std::promise<void> FLiberer;
  std::shared_future<void> FLiberation{FLiberer.get_future().share()};
};

// A wait service that counts its passes and lets the endpoint answer once the caller waits in it.
class TAttenteComptee : public TAttenteBloquante {
 public:
  explicit TAttenteComptee(std::function<void()> AAuPremierPassage) : FAuPremierPassage(std::move(AAuPremierPassage)) {}
  int Passages = 0;

 protected:
  // The count is raised before the callback runs, and the callback runs on the first pass alone,
  // since it fulfils a promise that accepts one value. The base class then prepares the wait as
  // usual.
  void PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis) override {
    if (Passages++ == 0 && FAuPremierPassage) FAuPremierPassage();
    TAttenteBloquante::PreparerAttente(APeutAttendre, ATraitementPermis);
  }

 private:
  std::function<void()> FAuPremierPassage;
};

// The end of the running request, through a plain wait that its thread wakes.
class TConditionRequeteTerminee : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionRequeteTerminee(TActualisationJetonsOAuthSmtp& A) : TObjetInterfacable(true), F(A) {}
  bool EstTerminee(bool, bool) override { return F.RequeteTerminee(); }

 private:
  // Held by reference, so the refresh object must outlive the wait that uses this condition.
  TActualisationJetonsOAuthSmtp& F;
};

TEST_F(JetonsOAuthTest, ExpiredTokenIsRefreshedOverHttps) {
  // Without waiting, an expired token gives "under way" at once, as there is nothing usable to
  // return. The second call joins that same request, which is why the server counts a single one
  // below.
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(false), ejoActualisationEnCours);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  TypeConfigSmtp c = Config();
  EXPECT_EQ(EnClairOuVide(c.ConfigOAuth.JetonAcces), "nouvel-acces");
  EXPECT_EQ(EnClairOuVide(c.ConfigOAuth.JetonActualisation), "actualisation") << "kept when the answer has none";
  // The equality can be exact because the clock does not move during the exchange: 3600 seconds in
  // the answer become 3'600'000 ms after the current tick.
  EXPECT_EQ(c.ConfigOAuth.ExpirationJetonAcces, FHorloge.TickCountMs() + 3'600'000);
  auto q = FServeur->Requetes();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].Methode, "POST");
  EXPECT_EQ(q[0].Entete("Content-Type"), "application/x-www-form-urlencoded");
  // Form encoding turns the space of "client id" into a plus sign and the ampersand of
  // "secret&client" into %26; left as it is, that ampersand would cut the secret in two.
  EXPECT_EQ(q[0].Corps, "grant_type=refresh_token&client_id=client+id&client_secret=secret%26client&refresh_token=actualisation");
}

// Behind a proxy the refresh goes the way of every request of the application: through its HTTP
// client sessions and the proxy they are set to (a real Squid here).
TEST_F(JetonsOAuthTest, TheRefreshGoesThroughTheApplicationsSessionsAndTheirProxy) {
  if (!testsquid::TProxySquid::Disponible()) GTEST_SKIP() << "squid is not installed (scripts/install-deps.sh)";
  testsquid::TProxySquid squid("", "");
  ASSERT_TRUE(squid.Pret()) << squid.Journal();
  RecenserPersistanceParametresApplicatif();
  auto* objet = Creer<TSessionsObjet>(FMagasins.Dossier() + "/http");
  // An optional, so that the test can drop its reference at a chosen moment and not at the end of
  // the scope: the proxy's log has to be read after the sessions have gone.
  std::optional<IPtr<ISessionsClientsHttp>> sessions{IPtr<ISessionsClientsHttp>(objet)};
  ASSERT_TRUE(objet->Sessions().SetProxyHttpTremalin(squid.Adresse()));
  ASSERT_TRUE(objet->Sessions().SetProxyHttpsTremalin(squid.Adresse()));
  ASSERT_TRUE(objet->Sessions().SetGenreConfigProxy(gcpConfigTremalin));
  auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  extensions.AjouterExtension(ISessionsClientsHttp::IID, IPtr<IInterface>(static_cast<IInterface*>(sessions->get())));
  // Takes the extension out of the shared dictionary on destruction, even when an ASSERT leaves
  // the test early. Otherwise the following tests would find these sessions in it.
  struct TRetirer {
    explicit TRetirer(TDictionnaireExtensions& AD) : D(AD) {}
    ~TRetirer() { D.SupprimerExtension(ISessionsClientsHttp::IID); }
    TDictionnaireExtensions& D;
  };
  std::optional<TRetirer> retirer;
  retirer.emplace(extensions);
  // An endpoint by address: a loopback name would be reached without the proxy.
  TypeConfigSmtp c = Config();
  c.ConfigOAuth.PointTermJeton = FServeur->Url("/token", "127.0.0.1");
  FStockage->EcrireConfigSmtp(c);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(false), ejoActualisationEnCours);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  EXPECT_EQ(EnClairOuVide(Config().ConfigOAuth.JetonAcces), "nouvel-acces");
  ASSERT_EQ(FServeur->Requetes().size(), 1u);
  // The tunnel to the endpoint went through the proxy (logged once closed, with the sessions).
  retirer.reset();
  // The dictionary's reference went with retirer and this is the test's own. Both have to go
  // before the sessions can close their connection and the tunnel can appear in the log.
  sessions.reset();
  std::string acces;
  // Squid writes its log from another process, so the file is read again every 20 ms, up to 100
  // times, about two seconds, and the loop stops as soon as a CONNECT line is there.
  for (int i = 0; i < 100 && acces.find("CONNECT") == std::string::npos; ++i) {
    acces = squid.Acces();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(acces.find("CONNECT 127.0.0.1:" + std::to_string(FServeur->Port())), std::string::npos) << acces;
}

// The refresh's worker sends on a duplicate of the application's session: while it waits for its
// answer, the HTTP settings keep changing and the application's sessions take them on this thread;
// their subscribers are never told anything on the worker.
TEST_F(JetonsOAuthTest, TheApplicationsSessionsFollowTheirSettingsOnlyOnTheirOwnThreadWhileTheRefreshRuns) {
  RecenserPersistanceParametresApplicatif();
  auto* objet = Creer<TSessionsObjet>(FMagasins.Dossier() + "/http");
  IPtr<ISessionsClientsHttp> sessions(objet);
  IPtr<TAbonneConfigEspion> espion(Creer<TAbonneConfigEspion>());
  objet->Sessions().Abonner(IPtr<IAbonneChangementConfigClientsHttp>(espion.get()));
  auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  extensions.AjouterExtension(ISessionsClientsHttp::IID, IPtr<IInterface>(static_cast<IInterface*>(sessions.get())));
  // Destroyed before the variables declared above it, so the extension leaves the dictionary while
  // the sessions still exist, whichever way the test ends.
  struct TRetirer {
    ~TRetirer() { TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(ISessionsClientsHttp::IID); }
  } retirer;
  // The application's session exists, and a change is waiting when the refresh starts: a session
  // that took it on the worker would tell the subscribers there.
  (void)sessions->SessionHttp();
  ChangerFichierConfigHttp(objet->Sessions(), 0);
  // Set before the refresh starts, so that the answer cannot arrive before the changes of the loop
  // below have been made.
  FRetenir = true;
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(false), ejoActualisationEnCours);
  // The request has reached the endpoint, which holds its answer: the settings go on changing.
  ASSERT_TRUE(FServeur->AttendreRequetes(1, 20000));
  // Each turn changes the file and has the sessions check it on this thread while the worker is
  // still waiting. A true result means that the change was taken at once and not put off until the
  // request ends.
  for (int i = 1; i <= 20; ++i) {
    ChangerFichierConfigHttp(objet->Sessions(), i);
    EXPECT_TRUE(objet->Sessions().VerifierChangementConfig(false)) << "the request on the worker holds nothing of these sessions";
  }
  FLiberer.set_value();
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  EXPECT_EQ(EnClairOuVide(Config().ConfigOAuth.JetonAcces), "nouvel-acces");
  EXPECT_EQ(espion->AppelsAilleurs.load(), 0);
  // There were 21 changes but 20 checks: change 0 was never checked on its own and is covered by
  // the check that follows change 1, so the subscriber is told 20 times.
  EXPECT_EQ(espion->Appels.load(), 20);
  objet->Sessions().Desabonner(IPtr<IAbonneChangementConfigClientsHttp>(espion.get()));
}

TEST_F(JetonsOAuthTest, TokenWithTenMinutesLeftNeedsNoRequest) {
  // Even a caller ready to wait causes no request with 600000 ms left. The test with 120000 ms
  // left does start one, so the point where a refresh begins lies between the two.
  Expiration(600000);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  EXPECT_EQ(FServeur->NombreRequetes(), 0u);
}

TEST_F(JetonsOAuthTest, ABackgroundRefreshIsAppliedByTheIdleServiceAsSoonAsItEnds) {
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  auto stockage = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(
      STOCKAGE_XCFG, OPTION_STOCKAGE_ENVOI_LOCAL, FMagasins.Dossier() + "/Commun/Config.xcfg", "", nullptr, nullptr, attente);
  // Written through FStockage after the other storage was created, which must therefore pick the
  // change up from the file. With the expiry of SetUp it would answer "under way" and not "valid".
  Expiration(120000);
  // With two minutes left the old token can still be used, so the caller gets it at once while the
  // refresh runs behind. Neither of the two calls waits.
  EXPECT_EQ(stockage->ActualiserJetonsOAuth(false), ejoJetonValide);
  EXPECT_EQ(stockage->ActualiserJetonsOAuth(false), ejoJetonValide) << "a second call while it runs";
  ASSERT_TRUE(stockage->Actualisation().RequeteEnCours());
  // The request's thread wakes the wait service when it ends.
  attente->Attendre(IPtr<IConditionFinDAttente>(Creer<TConditionRequeteTerminee>(stockage->Actualisation())), 0);
  // One idle pass of the main loop, and no further call: the new token is in the settings.
  TServicesApplication::Invoquer(dsiIdle);
  // The end of the request alone changes nothing in the settings. The idle pass takes the result,
  // stores the token and closes the request, so it no longer counts as running.
  EXPECT_FALSE(stockage->Actualisation().RequeteEnCours());
  EXPECT_EQ(EnClairOuVide(Config().ConfigOAuth.JetonAcces), "nouvel-acces");
  EXPECT_EQ(FServeur->NombreRequetes(), 1u);
}

TEST_F(JetonsOAuthTest, AWaitedRefreshGoesThroughTheWaitService) {
  FRetenir = true;
  // The raw pointer serves to read Passages afterwards; the counted pointer on the next line owns
  // the object and must live as long as the storage uses it.
  auto* compte = new TAttenteComptee([this] { FLiberer.set_value(); });
  IPtr<IAttente> attente(compte);
  auto stockage = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(
      STOCKAGE_XCFG, OPTION_STOCKAGE_ENVOI_LOCAL, FMagasins.Dossier() + "/Commun/Config.xcfg", "", nullptr, nullptr, attente);
  EXPECT_EQ(stockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  // The endpoint is released from inside the wait service. A caller blocked elsewhere would leave
  // the count at zero, and the answer would come only when the endpoint's own 20 second limit ran
  // out.
  EXPECT_GE(compte->Passages, 1) << "the caller's thread waited in its wait service, not in a blocked join";
  EXPECT_EQ(EnClairOuVide(stockage->LireConfigSmtp().ConfigOAuth.JetonAcces), "nouvel-acces");
}

// The same on the headless screen with the skinned windows, the main thread waiting in its loop.
class JetonsOAuthFenetresTest : public JetonsOAuthTest {
 protected:
  void SetUp() override {
    JetonsOAuthTest::SetUp();
    InstallerServicesFormes();
  }
  // Runs while the screen E still exists, because members are destroyed after TearDown. The form
  // services go first, then the application.
  void TearDown() override {
    DesinstallerServicesFormes();
    LibererApplication();
  }
  // Returns the first visible wait window, or nullptr when there is none. Other forms fail the
  // dynamic_cast and hidden wait windows are passed over, so nullptr also serves to check that the
  // window has gone.
  static TVrMerePatience* FenetreAttente() {
    for (TForm* f : Application().Formes())
      if (auto* w = dynamic_cast<TVrMerePatience*>(f); w && w->Visible()) return w;
    return nullptr;
  }
  TEcranVirtuel E;
};

TEST_F(JetonsOAuthFenetresTest, TheRefreshIsAwaitedUnderTheWaitWindowWhileTheMainLoopRuns) {
  // The screen has a clock of its own: the token has expired on it.
  auto stockage = StockagePret(CreerInterface<IAttente, TAttenteApplication>());

  // While the endpoint holds its answer, the loop shows the wait window: its picture is kept, then
  // the endpoint may answer.
  FRetenir = true;
  std::string titre;
  int essais = 0;
  // A std::function and not a plain lambda, because the step has to post itself again by name. It
  // captures local variables by reference, so it must have run its last turn before the test
  // returns.
  std::function<void()> regarder = [&] {
    TVrMerePatience* w = FenetreAttente();
    // Gives the main loop another turn until the window shows. On the 2000th miss it falls through
    // to the release with no title noted, so the test fails on its checks and does not loop for
    // ever.
    if (!w && ++essais < 2000) {
      E.Systeme.Poster(regarder);
      return;
    }
    if (w) {
      E.Pilote.JusquAuRepos();
      titre = w->LabelTitre()->Caption();
      E.Pilote.Image(w->Fenetre().Id()).EnregistrerPng("attente_jetons_oauth.png");
    }
    FLiberer.set_value();
  };
  // Posted before the call below, which keeps this thread until the refresh ends: the check can
  // run only from the loop turning inside that call.
  E.Systeme.Poster(regarder);
  TypeParametresEmail p = DemanderParametresEmail(*stockage, nullptr);
  EXPECT_EQ(titre, "Vérification de la connexion au serveur de messagerie");
  EXPECT_EQ(FenetreAttente(), nullptr) << "the wait window is gone";
  EXPECT_TRUE(p.MethodeEnvoiEMail);
  EXPECT_EQ(EnClairOuVide(stockage->LireConfigSmtp().ConfigOAuth.JetonAcces), "nouvel-acces") << "the new token is used at once";
}

// The same on a real X server (Xvfb started here) with GTK windows; the screenshot of the wait
// window is kept beside the test program ("attente_jetons_oauth_gtk.png").
TEST_F(JetonsOAuthTest, OnARealScreenTheWaitWindowStaysUpUntilTheAnswerAndGoes) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  // DISPLAY has to be set before the GTK window system is created, since GTK opens its display
  // from that variable. The guard is destroyed after the window system, which is declared later.
  testsolvard::TGardeEnvironnement display("DISPLAY", x.Affichage().c_str());
  std::unique_ptr<TSystemeFenetres> systeme = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  // Declared after the window system and so destroyed before it: the forms are released while
  // there is still a system to close their windows.
  struct TFin {
    ~TFin() {
      DesinstallerServicesFormes();
      LibererApplication();
    }
  } fin;
  TForm* principale = Application().CreateForm<TForm>();
  principale->SetCaption("Solvard principale");
  principale->SetBounds(20, 20, 500, 300);
  principale->Show();
  testsolvard::Pomper(*systeme, 300);

  auto stockage = StockagePret(CreerInterface<IAttente, TAttenteApplication>());
  FRetenir = true;
  TImage ecran;
  TRect rect{};
  bool vue = false;
  int essais = 0;
  std::function<void()> regarder = [&] {
    TVrMerePatience* w = nullptr;
    for (TForm* f : Application().Formes())
      if (auto* m = dynamic_cast<TVrMerePatience*>(f); m && m->Visible()) w = m;
    // The same retry as on the headless screen, with 3000 as its limit. When it runs out, vue
    // stays false and the endpoint is still released, so the test ends with a failure and not with
    // a wait.
    if (!w && ++essais < 3000) {
      systeme->Poster(regarder);
      return;
    }
    if (w) {
      vue = true;
      // Lets the loop run on before the picture is taken, since a window that is already visible
      // may not have been drawn yet.
      testsolvard::Pomper(*systeme, 500);
      const TPoint o = w->ClientOrigin();
      // The capture covers the whole root window, so the rectangle is kept in screen coordinates
      // to cut the wait window out of it. It is taken now because the window no longer exists when
      // the picture is saved.
      rect = RectTaille(o.X, o.Y, w->Width(), w->Height());
      // The process number in the name keeps test programs running at the same time from
      // overwriting each other's capture.
      const auto capture = std::filesystem::temp_directory_path() / ("solvard-oauth-" + std::to_string(getpid()) + ".png");
      // The external program is awaited through the window system, so the loop goes on serving the
      // window being captured. If it produces no file, ecran stays empty and the assertion on the
      // screenshot fails below.
      testsolvard::AttendreProgramme(*systeme, LancerProgramme({"import", "-display", x.Affichage(), "-window", "root", capture.string()}));
      if (std::filesystem::exists(capture)) {
        ecran = TImage::DepuisFichier(capture.string());
        std::filesystem::remove(capture);
      }
    }
    FLiberer.set_value();
  };
  systeme->Poster(regarder);
  TypeParametresEmail p = DemanderParametresEmail(*stockage, nullptr);
  EXPECT_TRUE(p.MethodeEnvoiEMail);
  testsolvard::Pomper(*systeme, 200);
  EXPECT_TRUE(vue) << "the wait window was on the screen while the refresh ran";
  EXPECT_EQ(EnClairOuVide(stockage->LireConfigSmtp().ConfigOAuth.JetonAcces), "nouvel-acces");
  ASSERT_FALSE(ecran.Empty()) << "no screenshot";
  ecran.Extraire(rect).EnregistrerPng("attente_jetons_oauth_gtk.png");
}

TEST_F(JetonsOAuthTest, RefusalIsNotRetriedUntilTheSettingsChange) {
  FStatut = 400;
  FCorps = R"({"error":"invalid_grant"})";
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoEchecActualisation);
  // A whole day passes on the virtual clock and the count of requests stays at one: unlike a
  // network failure, a refusal by the endpoint does not expire with time.
  FHorloge.Avancer(24 * 3'600'000);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoEchecActualisation);
  EXPECT_EQ(FServeur->NombreRequetes(), 1u);
  FStatut = 200;
  FCorps = R"({"access_token":"a2","expires_in":3600,"refresh_token":"r2"})";
  TypeConfigSmtp c = Config();
  // A different refresh token is what allows a new attempt. The answer brings a refresh token of
  // its own this time, so "r2" replaces "autre" in the settings.
  c.ConfigOAuth.JetonActualisation.Affecter("autre");
  FStockage->EcrireConfigSmtp(c);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  EXPECT_EQ(EnClairOuVide(Config().ConfigOAuth.JetonActualisation), "r2");
}

TEST_F(JetonsOAuthTest, NetworkFailureWaitsTenMinutes) {
  FFermer = true;
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoEchecActualisation);
  // 599000 ms is one second short of ten minutes, so the earlier failure still holds. The 2000 ms
  // added further down bring the total to 601 seconds, just past the limit.
  FHorloge.Avancer(599000);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoEchecActualisation);
  FFermer = false;
  FHorloge.Avancer(2000);
  Expiration(-1);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
}

TEST_F(JetonsOAuthTest, WrongContentTypeIsRefused) {
  FType = "text/html";
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoEchecActualisation);
  // The status was 200 and the body a good token answer, so the content type alone causes the
  // refusal, and the old access token is left in the settings.
  EXPECT_EQ(EnClairOuVide(Config().ConfigOAuth.JetonAcces), "ancien-acces");
}

TEST_F(JetonsOAuthTest, AnEnormousLifetimeIsBoundedToAYear) {
  // This is the largest signed 64-bit value, in seconds. Turning it into milliseconds or adding it
  // to the clock would overflow, so the limit has to apply before that arithmetic.
  FCorps = R"({"access_token":"nouvel-acces","expires_in":9223372036854775807})";
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoJetonValide);
  EXPECT_EQ(Config().ConfigOAuth.ExpirationJetonAcces, FHorloge.TickCountMs() + DUREE_VALIDITE_MAX_MS);
}

struct TCasReponseJeton {
  const char* Nom;
  const char* Corps;
  bool Accepte;
  // Compared only when Accepte is true; the refused cases carry 0 merely to fill the field.
  int64_t DureeMs;
};
class ReponseJetonTest : public ::testing::TestWithParam<TCasReponseJeton> {};
TEST_P(ReponseJetonTest, Reads) {
  // The answer is read directly from its status, content type and body, with no server or
  // settings, so each case tests the parsing alone.
  TypeReponseJetonOAuth r;
  EXPECT_EQ(TActualisationJetonsOAuthSmtp::LireReponseJeton("200", "application/json", GetParam().Corps, r), GetParam().Accepte);
  if (GetParam().Accepte) {
    EXPECT_EQ(r.DureeValiditeMs, GetParam().DureeMs);
  }
}
// Out-of-range whole numbers are bounded and not refused: both huge values give the maximum, even
// the one beyond the signed 64-bit range, and the negative one gives 0. A fraction, a number
// written as text or a refresh token that is not text refuses the whole answer. Nom becomes part
// of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cas, ReponseJetonTest,
    ::testing::Values(TCasReponseJeton{"AnHour", R"({"access_token":"a","expires_in":3600})", true, 3'600'000},
                      TCasReponseJeton{"Int64Max", R"({"access_token":"a","expires_in":9223372036854775807})", true, DUREE_VALIDITE_MAX_MS},
                      TCasReponseJeton{"Uint64Max", R"({"access_token":"a","expires_in":18446744073709551615})", true, DUREE_VALIDITE_MAX_MS},
                      TCasReponseJeton{"Negative", R"({"access_token":"a","expires_in":-9223372036854775808})", true, 0},
                      TCasReponseJeton{"Fraction", R"({"access_token":"a","expires_in":3600.5})", false, 0},
                      TCasReponseJeton{"Text", R"({"access_token":"a","expires_in":"3600"})", false, 0},
                      TCasReponseJeton{"RefreshTokenNotText", R"({"access_token":"a","expires_in":1,"refresh_token":5})", false, 0},
                      TCasReponseJeton{"NotAnObject", R"([1])", false, 0}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(JetonsOAuthTest, PlainHttpEndpointIsNeverAsked) {
  // Started without TLS options, so its address is plain http. The count of zero at the end shows
  // that the refusal comes before any connection sends the client secret.
  testhttpd::TServeurHttpTest clair([](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.Corps = "{}"; });
  TypeConfigSmtp c = Config();
  c.ConfigOAuth.PointTermJeton = clair.Url("/token");
  FStockage->EcrireConfigSmtp(c);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoEchecActualisation);
  EXPECT_EQ(clair.NombreRequetes(), 0u);
}

TEST_F(JetonsOAuthTest, NothingToDoWithoutOAuthOrWhenTheServerSends) {
  TypeConfigSmtp c = Config();
  c.GenreAuthentification = gasIdentifiantMotDePasse;
  c.MotDePasse.Affecter("x");
  FStockage->EcrireConfigSmtp(c);
  EXPECT_EQ(FStockage->ActualiserJetonsOAuth(true), ejoSansOAuth);
  // The same file is opened without OPTION_STOCKAGE_ENVOI_LOCAL. The settings in it no longer use
  // OAuth, yet the result is ejoSansObjet and not ejoSansOAuth, so this case takes precedence over
  // the kind of authentication.
  auto serveur = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(STOCKAGE_XCFG, 0,
                                                                                          FMagasins.Dossier() + "/Commun/Config.xcfg");
  EXPECT_EQ(serveur->ActualiserJetonsOAuth(true), ejoSansObjet);
}

TEST_F(JetonsOAuthTest, StorageVersionAndTheSendingTrio) {
  uint32_t v = FStockage->GetVersionConfigSmtp();
  (void)FStockage->LireConfigSmtp();
  (void)FStockage->LireConfigSmtp();
  EXPECT_EQ(FStockage->GetVersionConfigSmtp(), v);
  TypeConfigSmtp c = Config();
  c.TimeOut = 20000;
  FStockage->EcrireConfigSmtp(c);
  // Reading leaves the version alone and one write raises it by exactly one, which lets a holder
  // of an earlier version tell that the settings have changed.
  EXPECT_EQ(FStockage->GetVersionConfigSmtp(), v + 1);
  EXPECT_FALSE(FStockage->LireComptesExpediteur().EnvoyerSurLeServeur);
  // No sender yet: incomplete, and nothing is edited here.
  EXPECT_THROW((void)DemanderParametresEmail(*FStockage, nullptr), EAbort);
}

// A storage whose settings are complete and whose token refresh is under way: the refresh awaited
// records the wait windows shown at that moment.
class TStockageActualisationEnCours : public TStockageParametresInternet {
 public:
  explicit TStockageActualisationEnCours(TFabriqueMerePatienceSansFenetre& AFenetres)
      : TStockageParametresInternet(2, 0), FFenetres(AFenetres) {}
  // Builds complete, confirmed settings in memory on every call. The account in use matches the
  // one sender, so the request has nothing to ask for and goes on to the token.
  TypeParametresSmtp LireParametres() override {
    TypeParametresSmtp p;
    p.ConfigSmtp.Initialiser();
    p.ConfigSmtp.NomServeur = "smtp.exemple.fr";
    p.ConfigSmtp.PortTcpServeur = 587;
    p.ConfigSmtp.Confirmes = true;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@exemple.fr");
    e.Confirmes = true;
    p.ComptesExpediteur.InfoExpediteurs = {e};
    p.ComptesExpediteur.CompteUtilise = "zoe@exemple.fr";
    return p;
  }
  // A call without waiting reports a refresh under way, which leads the caller to call again with
  // true. That second call notes the titles of the windows displayed at that instant, then reports
  // a valid token.
  TypeEtatJetonsOAuthSmtp ActualiserJetonsOAuth(bool AAttendre) override {
    if (!AAttendre) return ejoActualisationEnCours;
    for (const auto& [id, f] : FFenetres.Fenetres())
      if (f.Affichee) TitresAffichesPendantLAttente.push_back(f.Titre);
    return ejoJetonValide;
  }
  TypeParametresEmail ObtenirParametresEmail() override { return {}; }
  std::vector<std::string> TitresAffichesPendantLAttente;

 private:
  // A reference only: the factory has to outlive this storage.
  TFabriqueMerePatienceSansFenetre& FFenetres;
};

class TInstanciateurFenetresEssai : public TObjetInterfacable, public IInstanciateurFabriqueMerePatience {
 public:
  explicit TInstanciateurFenetresEssai(IPtr<IFabriqueProgressionAsync> AFabrique)
      : TObjetInterfacable(true), FFabrique(std::move(AFabrique)) {}
  // Gives back the same factory on every call, whatever the argument, so the windows the code
  // under test opens are the ones the test can inspect.
  IPtr<IFabriqueProgressionAsync> CreerFabriqueMerePatience(bool) override { return FFabrique; }

 private:
  IPtr<IFabriqueProgressionAsync> FFabrique;
};

TEST(DemandeParametresInternetTest, ARefreshUnderWayIsAwaitedUnderAWaitWindow) {
  auto* fenetres = Creer<TFabriqueMerePatienceSansFenetre>(false);
  // Owns the factory, whose raw pointer is used until the last line. Being declared before the
  // storage, it is destroyed after it, which keeps the storage's reference valid.
  IPtr<IFabriqueProgressionAsync> garde(fenetres);
  auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  extensions.AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                              IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFenetresEssai>(garde))));
  struct TRetirer {
    ~TRetirer() { TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IInstanciateurFabriqueMerePatience::IID); }
  } retirer;
  auto stockage = CreerInterface<TStockageActualisationEnCours, TStockageActualisationEnCours>(*fenetres);
  (void)DemanderParametresEmail(*stockage, nullptr);
  EXPECT_EQ(stockage->TitresAffichesPendantLAttente, std::vector<std::string>{"Vérification de la connexion au serveur de messagerie"});
  for (const auto& [id, f] : fenetres->Fenetres()) EXPECT_FALSE(f.Affichee) << "hidden once the refresh has ended";
  // One window factory use in all: the wait is shown under a single window, not one for each call
  // to the storage.
  EXPECT_EQ(fenetres->NombreInstanciations(), 1u);
}

TEST(DemandeParametresInternetTest, ProblemTextNamesTheApplicationAndTheProgram) {
  std::string t = TexteProblemeInternet("Solvard", "/opt/solvard/bin/solvard");
  EXPECT_NE(t.find("Solvard ne parvient pas à accéder à internet."), std::string::npos);
  // The process is named by the last part of the path, "solvard" in lower case, whereas the first
  // sentence uses the application's name as given.
  EXPECT_NE(t.find("ne bloque pas le processus solvard."), std::string::npos);
}

}  // namespace
