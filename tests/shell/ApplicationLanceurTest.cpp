// The launcher application as a whole on the headless screen: what it registers at start, the
// update check before its window, the settings file and the spell checker, and what it removes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <atomic>
#include <memory>
#include <thread>

#include "ipc/BoucleTest.h"
#include "ServicesLanceur.h"
#include "ServicesNoyau.h"
#include "ipc/GestionnaireInterlocuteurs.h"
#include "ipc/ImplGestionGlobaleEvenements.h"
#include "forms/I_Toast.h"
#include "forms/VrMerePatience.h"
#include "platform/ui/Application.h"
#include "forms/VrHTMLViewerMenu.h"
#include "list/I_FicheCPColonne.h"
#include "list/I_FicheVisuTableAff.h"
#include "services/ProcessusServiceMaj.h"
#include "core/ImplInformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/Version.h"
#include "core/XMLUtils.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "shell/ApplicationConfigAdminWindows.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/MessagesEnregistres.h"
#include "inputs/I_SpellTremalin.h"
#include "mail/I_GestionRapportErreur.h"
#include "mail/StockageParametresInternet.h"
#include "platform/ui/EcranVirtuel.h"
#include "services/ActionMiseAJour.h"
#include "services/ImplClientSvcMaj.h"
#include "services/JournalEvenements.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "platform/ws/BoucleEvenements.h"

namespace fs = std::filesystem;

namespace {

// Runs the whole launcher on a virtual screen and observes it from inside its own main loop. The
// fixture first prepares private folders, environment variables and a recorder for messages.
// TApplicationLanceurTest then creates the main window, posts the test's PendantLaBoucle to the
// loop and closes the window after it, which lets Execute return. Values are gathered in the loop,
// while the services are registered, and what was saved, sent or withdrawn is checked after
// Execute. Tests that use a real update service start it beforehand and wait for its "pret" line.
TDictionnaireExtensions& Dictionnaire() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }

// The proxy-password dialog, answered by the test.
class TDialogueProxy : public TObjetInterfacable, public IDialogueAuthentificationProxy {
 public:
  TDialogueProxy() : TObjetInterfacable(true) {}
  bool Demander(const std::string& ATitre, const std::string& AExplication, std::string& AIdentifiant,
                TypeMotDePasseOffusque& AMotDePasse) override {
    // Recorded before the answer is chosen, so refused questions are counted too.
    Questions.push_back(ATitre + " | " + AExplication);
    // A refusal leaves both output arguments untouched. The test of the cancelled dialog depends
    // on this to see whether the caller keeps the earlier credentials.
    if (!Accepter) return false;
    AIdentifiant = "alice";
    AMotDePasse.Affecter("s3cret");
    return true;
  }
  std::vector<std::string> Questions;
  bool Accepter = true;
};

class TApplicationLanceurTest : public TApplicationLanceurSolvardSuperieur {
 public:
  explicit TApplicationLanceurTest(const IPtr<IInformationApplication>& AInfo)
      : TApplicationLanceurSolvardSuperieur(AInfo, nullptr, false, "Icone", "APropos") {}
  // Called once from the main loop. The window is closed right after it, so work that must finish
  // before the end of the program has to finish inside it.
  std::function<void(TApplicationLanceurTest&)> PendantLaBoucle;
  // Stays at -1 until the window step has completed, which lets a test tell "never reached" from
  // "took 0 ms".
  int64_t DureeAvantFenetre = -1;

 protected:
  void CreerFichePrincipale() override {
    // Measured in real time, not with the virtual screen's clock, which can advance without
    // anybody waiting.
    const auto debut = std::chrono::steady_clock::now();
    TApplicationLanceurSolvardSuperieur::CreerFichePrincipale();
    DureeAvantFenetre =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    // Posted and not called directly: it must run when the loop is turning and the start is
    // complete. If the start decides to end the program, the loop does not get to it.
    if (PendantLaBoucle)
      BoucleEvenementsPrincipale().Poster([this] {
        PendantLaBoucle(*this);
        // Closing the main window is what ends the loop. Without it Execute would wait for a user.
        if (FichePrincipale) FichePrincipale->Close();
      });
  }
  std::string CheminProgrammeIdentite() override { return "/opt/Tremalin/Solvard/solvard"; }
};

// A folder of its own for the user's data, settings and runtime files (no update service there).
class ApplicationLanceur : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplicationTestApi::Reinitialiser();
    std::string modele = (fs::temp_directory_path() / "lanceur-XXXXXX").string();
    // mkdtemp replaces characters in place without changing the length, so writing through data()
    // keeps the string valid.
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    Dossier = modele;
    // The optional separates a variable that was not set from one set to an empty text, so that
    // TearDown can remove the first and restore the second.
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
      const char* ancien = std::getenv(v);
      Anciens.emplace_back(v, ancien ? std::optional<std::string>(ancien) : std::nullopt);
    }
    ::setenv("HOME", Dossier.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Dossier + "/donnees").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Dossier + "/config").c_str(), 1);
    fs::create_directories(Dossier + "/execution");
    // A runtime folder is expected to be accessible to its owner alone, while create_directories
    // follows the umask and usually gives more. "replace" removes the extra rights instead of
    // adding to them.
    fs::permissions(Dossier + "/execution", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (Dossier + "/execution").c_str(), 1);
    InstallerServicesLanceur();
    Reponses = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    // The recorder sits at the base of the message stack, so a question of the launcher is
    // answered from Reponses and does not block the loop.
    Dictionnaire().AjouterExtension(
        IPileGestionMessageSimple::IID,
        IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Reponses)))));
    Proxy = IPtr<TDialogueProxy>(Creer<TDialogueProxy>());
    Dictionnaire().AjouterExtension(IDialogueAuthentificationProxy::IID, IPtr<IInterface>(static_cast<IInterface*>(Proxy.get())));
    // Version 2026.0.0.1 is the point of comparison for the update tests: 2026.1.0.0 offered by
    // the service is newer, 2026.0.0.1 is not.
    Info = CreerInterface<IInformationApplication, TInformationApplication>("SOLVARDKC", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 0, 0, 1}, 1, FRANCE, SEN_Aucune);
  }
  void TearDown() override {
    Dictionnaire().SupprimerExtension(IDialogueAuthentificationProxy::IID);
    Dictionnaire().SupprimerExtension(IPileGestionMessageSimple::IID);
    // The factories and hooks are static, and some tests give them lambdas that refer to their
    // local variables, so they must not survive the test.
    TServicesLanceur::Fabrique() = nullptr;
    TFicheLanceurSolvard::FabriqueActionMiseAJour() = nullptr;
    FicheConfigAdminDansLeProcessus() = nullptr;
    TApplicationConfigAdminWindows::ClientSvcMaj() = {};
    TApplicationConfigAdminWindows::ClientSvcMajPresent() = nullptr;
    for (auto& [nom, valeur] : Anciens)
      if (valeur) ::setenv(nom.c_str(), valeur->c_str(), 1);
      else ::unsetenv(nom.c_str());
    std::error_code ec;
    // The error code version is used so that a file still held or already gone cannot make the
    // cleaning throw.
    fs::remove_all(Dossier, ec);
    TServicesApplicationTestApi::Reinitialiser();
  }

  // Declared first and therefore destroyed last: the screen outlives the interfaces kept in the
  // members below.
  TEcranVirtuel E;
  std::string Dossier;
  std::vector<std::pair<std::string, std::optional<std::string>>> Anciens;
  IPtr<TMessagesEnregistres> Reponses;
  IPtr<TDialogueProxy> Proxy;
  IPtr<IInformationApplication> Info;
};

}  // namespace

TEST_F(ApplicationLanceur, StartsWithItsServicesAndWithoutTheUpdateServiceShowsItsWindowAtOnce) {
  TApplicationLanceurTest app(Info);
  // Filled in the loop and compared after it, because these services are expected to be withdrawn
  // by the time Execute returns.
  std::vector<std::string> vus;
  app.PendantLaBoucle = [&](TApplicationLanceurTest& A) {
    for (const auto& [nom, iid] : std::vector<std::pair<std::string, TGUID>>{
             {"sessions", ISessionsClientsHttp::IID},
             {"internet", IStockageParametresInternet::IID},
             {"maj", IClientSvcMaj::IID},
             {"majPrincipal", IClientSvcMajPrincipal::IID},
             {"rapports", IGestionRapportErreur::IID},
             {"etat", IGestionEtatApplication::IID},
             {"colonnes", IInstanciateurFicheChoixColonne::IID},
             {"visuTable", IInstanciateurFicheVisuTableAff::IID}})
      if (TSingletonDictionnaireExtensions::Connait(iid)) vus.push_back(nom);
    EXPECT_TRUE(Application().OnException) << "exceptions of the loop go to the error-report manager";
    EXPECT_TRUE(TFicheLanceurSolvard::AfficheurOptionsDebug()) << "\"Options debug\" opens the options list";
    auto stockage = Dictionnaire().Get<IStockageParametresInternet>();
    EXPECT_TRUE(stockage->GetGestionnaireMethodeEnvoiEMail());
    // The client is registered even though no service runs in the private runtime folder. It
    // exists but is not ready, and callers must ask before using it.
    EXPECT_FALSE(Dictionnaire().Get<IClientSvcMaj>()->GetPretAServir());
    IPtr<ITremalinSpellChecker> correcteur;
    EXPECT_TRUE(TSpellTremalin::TryGet(correcteur));
    EXPECT_EQ(A.GestionEtat()->Etat(), 1);
    EXPECT_TRUE(A.FichePrincipale && A.FichePrincipale->Visible());
    // The HTML viewers' context menu reaches the layout debugger and the source editor.
    IPtr<IInstanciateurTVDebugger> debugger;
    IPtr<IInstanciateurMemoDebugger> source;
    ASSERT_TRUE(InstanciateursServicesComposants());
    EXPECT_TRUE(Supports(InstanciateursServicesComposants()->InstanciateurTVDebugger(), debugger));
    EXPECT_TRUE(Supports(InstanciateursServicesComposants()->InstanciateurMemoDebugger(), source));
  };
  app.Execute();
  // The order is that of the table above, so the failure message shows directly which name is
  // missing.
  EXPECT_EQ(vus,
            (std::vector<std::string>{"sessions", "internet", "maj", "majPrincipal", "rapports", "etat", "colonnes",
                                      "visuTable"}));
  EXPECT_TRUE(Reponses->Textes.empty()) << Reponses->Textes.front();
  // Without a service the connection fails at once: no 3 s wait before the first frame.
  EXPECT_GE(app.DureeAvantFenetre, 0);
  // Compared with the client's own limit and not with a fixed number, so the test still holds if
  // that limit changes.
  EXPECT_LT(app.DureeAvantFenetre, TClientBasNiveauSvcMaj::DelaiAttentePret);
  // The same interfaces that were present in the loop must all be withdrawn: an entry left behind
  // would be found by the next application in this process.
  for (const TGUID& iid : {ISessionsClientsHttp::IID, IStockageParametresInternet::IID, IClientSvcMaj::IID,
                           IClientSvcMajPrincipal::IID, IGestionEtatApplication::IID, IGestionRapportErreur::IID,
                           IInstanciateurFicheChoixColonne::IID, IInstanciateurFicheVisuTableAff::IID})
    EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(iid));
  IPtr<ITremalinSpellChecker> correcteur;
  EXPECT_FALSE(TSpellTremalin::TryGet(correcteur));
  EXPECT_FALSE(TFicheLanceurSolvard::AfficheurOptionsDebug());
  // The settings file is saved at the end, with the update client's settings in it.
  const std::string config = Dossier + "/config/Tremalin/config.xcfg";
  // The settings folder was empty at the start, so the file can only come from this run.
  ASSERT_TRUE(fs::exists(config));
  EXPECT_EQ(TApplicationLanceurSolvard::CheminConfig(), config);
}

namespace {
// A unit that listens for the end of the application through the global events.
class TAbonneFermeture {
 public:
  void SurFermeture() {
    ++Fois;
    // Looked up at the moment of the call, as the order of the closing steps can no longer be seen
    // once Execute has returned.
    DossiersEncore = TSingletonDictionnaireExtensions::Connait(IDossierSpecial::IID);
  }
  int Fois = 0;
  bool DossiersEncore = false;
};
}  // namespace

TEST_F(ApplicationLanceur, TheGlobalEventsOfTheEntryAnnounceTheEndOfTheLauncherOnce) {
  // What the program's entry registers.
  RecenserServicesNoyau();
  TApplicationLanceurTest app(Info);
  TAbonneFermeture abonne;
  bool abonnePendantLaBoucle = false;
  app.PendantLaBoucle = [&](TApplicationLanceurTest&) {
    TNotifFermetureApplication* fermeture = InvocateurFermetureApplication();
    ASSERT_TRUE(fermeture) << "no global events in the running launcher";
    // The subscription keeps the address of the local subscriber, which must therefore stay alive
    // until Execute has sent the notification.
    fermeture->Abonner(TNotifFermetureApplication::PtrMethode<TAbonneFermeture, &TAbonneFermeture::SurFermeture>(&abonne));
    // A failed ASSERT inside a lambda leaves only the lambda. This flag carries the result out, so
    // the test can stop after Execute instead of going on.
    abonnePendantLaBoucle = true;
    EXPECT_EQ(abonne.Fois, 0);
  };
  app.Execute();
  ASSERT_TRUE(abonnePendantLaBoucle);
  // Zero would mean the end was not announced, and two that it was announced again by a later
  // closing step.
  EXPECT_EQ(abonne.Fois, 1);
  EXPECT_TRUE(abonne.DossiersEncore) << "the notification comes before the special folders go";
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(IGestionGlobaleEvenements::IID));
}

namespace {
// The peer manager of the application, recording what is published in it.
class TGestionnaireInterlocuteursEnregistreur : public TObjetInterfacable, public IGestionnaireInterlocuteurs {
 public:
  TGestionnaireInterlocuteursEnregistreur() : TObjetInterfacable(true) {}
  void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) override { Publies.push_back(AInterlocuteur); }
  // Finds nobody and clears the caller's pointer, so an earlier value cannot pass for a result.
  void Trouver(IPtr<IInterlocuteur>& AInterlocuteur, int32_t) override { AInterlocuteur.reset(); }
  void DepublierTout() override { Publies.clear(); }
  std::vector<IPtr<IInterlocuteur>> Publies;
};
}  // namespace

TEST_F(ApplicationLanceur, TheUpdateClientPublishesItsPeerInThePeerManager) {
  auto gestionnaire = IPtr<TGestionnaireInterlocuteursEnregistreur>(Creer<TGestionnaireInterlocuteursEnregistreur>());
  // Registered before the application is built, so the manager is already there when the update
  // client looks for it.
  Dictionnaire().AjouterExtension(IGestionnaireInterlocuteurs::IID,
                                  IPtr<IInterface>(static_cast<IInterface*>(static_cast<IGestionnaireInterlocuteurs*>(gestionnaire.get()))));
  TApplicationLanceurTest app(Info);
  IPtr<IInterlocuteur> publie, duClient;
  app.PendantLaBoucle = [&](TApplicationLanceurTest&) {
    if (!gestionnaire->Publies.empty()) publie = gestionnaire->Publies.front();
    // The peer belongs to the concrete low-level client and is not reached through the interface,
    // hence the cast. If it fails, duClient stays empty and the final comparison reports it.
    auto* bas = dynamic_cast<TClientBasNiveauSvcMaj*>(Dictionnaire().Get<IClientSvcMaj>()->GetClientBasNiveau().get());
    if (bas) duClient = bas->Interlocuteur();
  };
  app.Execute();
  // TearDown removes only the two extensions SetUp added, so this one has to be withdrawn here.
  Dictionnaire().SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  ASSERT_TRUE(publie) << "nothing published";
  // One publication exactly: a second one would leave two entries for the same client.
  EXPECT_EQ(gestionnaire->Publies.size(), 1u);
  // Compares identity, not content: the published peer must be the very object the client uses, or
  // messages would reach another one.
  EXPECT_EQ(publie, duClient);
}

TEST_F(ApplicationLanceur, TheProxyPasswordIsAskedThroughTheWindowAndACancelKeepsTheCredentials) {
  TApplicationLanceurTest app(Info);
  app.PendantLaBoucle = [&](TApplicationLanceurTest& A) {
    auto& sessions = A.SessionsHttp()->Sessions();
    TypeInfoAuthHttp info;
    ASSERT_TRUE(sessions.DemanderInfoAuthProxy("proxy.exemple:3128", info));
    EXPECT_EQ(info.Identifiant.EnClair(), "alice");
    EXPECT_EQ(info.MotDePasse.EnClair(), "s3cret");
    Proxy->Accepter = false;
    // info still holds the first answer when the dialog is refused. The call must return false
    // without clearing or replacing it, which the next check confirms.
    EXPECT_FALSE(sessions.DemanderInfoAuthProxy("proxy.exemple:3128", info));
    EXPECT_EQ(info.Identifiant.EnClair(), "alice");
    // Both accessors have to lead to the same session object. Two separate ones would not share
    // the proxy credentials.
    EXPECT_EQ(&A.SessionsHttp()->SessionHttp(), A.SessionHttp());
  };
  app.Execute();
  // Two questions were asked: the second request goes to the dialog again although the first had
  // been answered, and the refusal leaves a record too.
  EXPECT_EQ(Proxy->Questions,
            (std::vector<std::string>(2, "Demande d'authentification | Veuillez vous authentifier auprès du serveur proxy "
                                         "proxy.exemple:3128")));
}

namespace {

// Stands for the update client: the check at start says an update was started.
class TServicesMiseAJourLancee : public TServicesLanceur {
 public:
  explicit TServicesMiseAJourLancee(std::vector<std::string>& AJournal) : FJournal(AJournal) {}
  void Initialiser(const IPtr<ISessionsClientsHttp>&, const IPtr<IPersistanceParametresApplicatif>&) override {
    FJournal.push_back("Initialiser");
  }
  // True means that an update has been started, so the launcher must leave without opening its
  // loop to the user.
  bool ChercherMiseAJourAuDemarrage() override {
    FJournal.push_back("ChercherMiseAJour");
    return true;
  }
  void ApresBouclePrincipale() override { FJournal.push_back("Arreter"); }
  void Finaliser() override { FJournal.push_back("Finaliser"); }

 private:
  std::vector<std::string>& FJournal;
};

}  // namespace

TEST_F(ApplicationLanceur, AnUpdateStartedAtStartEndsTheProgramWithoutTheUserDoingAnything) {
  std::vector<std::string> journal;
  // Takes the place of the factory SetUp installed, and must be set before the application is
  // built. The journal is declared earlier than the application, so it outlives the services
  // writing to it.
  TServicesLanceur::Fabrique() = [&] { return std::unique_ptr<TServicesLanceur>(new TServicesMiseAJourLancee(journal)); };
  TApplicationLanceurTest app(Info);
  bool bouclePassee = false;
  app.PendantLaBoucle = [&](TApplicationLanceurTest&) { bouclePassee = true; };
  app.Execute();
  EXPECT_FALSE(bouclePassee);
  // Although the loop was skipped, the services are still stopped and then finalised, each once
  // and in that order.
  EXPECT_EQ(journal, (std::vector<std::string>{"Initialiser", "ChercherMiseAJour", "Arreter", "Finaliser"}));
  EXPECT_TRUE(Reponses->Textes.empty());
}
#ifdef SOLVARD_SERVICEMAJ
TEST_F(ApplicationLanceur, TheStartUpCheckAsksTheUpdateServiceAndARefusalOpensTheWindow) {
  // 2026.1.0.0 is newer than the 2026.0.0.1 of the fixture's application, so the check has
  // something to offer.
  TProcessusServiceMaj service({"--derniere", "2026.1.0.0"});
  ASSERT_TRUE(service.Lance());
  // Starting the application before this line could make the connection fail at once, and the
  // check would be skipped.
  ASSERT_EQ(service.LireLigne(), "pret");
  // The service answers in real time: the screen's clock must not run out the start-up wait alone.
  E.Horloge.SetAvanceAutomatique(false);
  // The answer given to the update question. Refusing must lead to the normal window, not to the
  // end of the program.
  Reponses->Reponses = {mrNo};
  TApplicationLanceurTest app(Info);
  bool pret = false;
  int etat = 0;
  app.PendantLaBoucle = [&](TApplicationLanceurTest& A) {
    pret = Dictionnaire().Get<IClientSvcMaj>()->GetPretAServir();
    etat = A.GestionEtat()->Etat();
  };
  app.Execute();
  EXPECT_TRUE(pret);
  EXPECT_EQ(etat, 1);
  EXPECT_EQ(Reponses->Textes, std::vector<std::string>{"Voulez-vous télécharger et installer une version plus récente ?"});
  // rfind with position 0 tests only the beginning of the line, since the text after the
  // application's name is not fixed here.
  EXPECT_EQ(service.AttendreLigne("connexion").rfind("connexion SOLVARDKC", 0), 0u);
  EXPECT_EQ(service.AttendreLigne("deconnexion"), "deconnexion");
}

namespace {
// Returns the visible wait window that offers an interruption, or null. It walks the application's
// forms, so it is called from the main loop and not from the test's second thread.
TVrMerePatience* FenetreInterruptible() {
  for (TForm* f : Application().Formes())
    if (auto* w = dynamic_cast<TVrMerePatience*>(f); w && w->Visible() && (w->Options() & VrPOAvecInterruption)) return w;
  return nullptr;
}
// Runs AAction on the main loop and waits (10 s of real time at most) until it has run.
bool SurLaBouclePrincipale(std::function<void()> AAction) {
  // Shared with the posted task because this function may give up after 10 s while the task is
  // still queued. A local flag would then be written after its end.
  auto fait = std::make_shared<std::atomic<bool>>(false);
  BoucleEvenementsPrincipale().Poster([AAction, fait] {
    AAction();
    *fait = true;
  });
  for (int i = 0; i < 5000 && !*fait; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return *fait;
}
}  // namespace

TEST_F(ApplicationLanceur, AHungUpdateServiceShowsTheWaitWindowAfter3SecondsAndItsInterruptionEndsTheWait) {
  TProcessusServiceMaj service({"--derniere", "2026.1.0.0", "--bloquer-recherche"});
  ASSERT_TRUE(service.Lance());
  ASSERT_EQ(service.LireLigne(), "pret");
  // The clock moves only when the test moves it, from inside the hung call.
  E.Horloge.SetAvanceAutomatique(false);
  TApplicationLanceurTest app(Info);
  // Initial values that must change are set to the failing ones, so a loop that never runs cannot
  // make the test pass.
  bool fenetreOuverte = false, patienceEncore = true;
  int curseurApres = crHourGlass;
  app.PendantLaBoucle = [&](TApplicationLanceurTest& A) {
    fenetreOuverte = A.FichePrincipale && A.FichePrincipale->Visible();
    patienceEncore = FenetreInterruptible() != nullptr;
    curseurApres = Application().CurseurGlobal();
  };
  bool bloque = false, fenetreAvantDelai = true, clique = false;
  int curseur = 0;
  // Execute occupies the main thread during the hung call, so the user's part is played from
  // another one. It touches the screen only through tasks posted to the loop, which keeps turning
  // during the wait.
  std::thread utilisateur([&] {
    bloque = !service.AttendreLigne("bloque", 30000).empty();
    // Without a blocked search there is nothing to interrupt. The ASSERT after join reports it,
    // since a failure raised here would not stop the test.
    if (!bloque) return;
    (void)SurLaBouclePrincipale([&] { E.Horloge.Avancer(2999); });
    (void)SurLaBouclePrincipale([&] {
      // The clock stands at 2999 ms. Looking from a separate task gives the loop a turn after the
      // advance, so a window opened too early would be seen.
      fenetreAvantDelai = FenetreInterruptible() != nullptr;
      curseur = Application().CurseurGlobal();
      // 2999 + 1 = 3000 ms, the exact limit at which the window is due.
      E.Horloge.Avancer(1);
    });
    // The window may need several turns of the loop to appear, so the click is tried again, up to
    // 1000 times with 2 ms between tries.
    for (int i = 0; i < 1000 && !clique; ++i) {
      (void)SurLaBouclePrincipale([&] {
        if (TVrMerePatience* w = FenetreInterruptible()) {
          // The pilot clicks at screen coordinates, so the point (10, 10) inside the button has to
          // be converted first.
          E.Pilote.Cliquer(w->BoutonInterrompre()->ClientToScreen({10, 10}));
          clique = true;
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  app.Execute();
  // The variables written by the thread are plain ones. Joining before reading them makes their
  // final values visible here.
  utilisateur.join();
  ASSERT_TRUE(bloque) << "the service was never asked for the latest version";
  EXPECT_FALSE(fenetreAvantDelai) << "the wait window showed before 3000 ms";
  EXPECT_EQ(curseur, crHourGlass);
  EXPECT_TRUE(clique) << "no interruptible wait window after 3000 ms";
  EXPECT_TRUE(fenetreOuverte) << "the interrupted check did not let the launcher open its window";
  EXPECT_FALSE(patienceEncore) << "the wait window stayed";
  // The hourglass seen during the wait has to be put back by the interrupted call, otherwise the
  // open launcher would still look busy.
  EXPECT_EQ(curseurApres, crDefault);
}

TEST_F(ApplicationLanceur, AChangeOfTheProxySettingsIsPassedToTheUpdateService) {
  // The same version as the application: there is nothing newer to offer, so no question comes
  // before the window.
  TProcessusServiceMaj service({"--derniere", "2026.0.0.1"});
  ASSERT_TRUE(service.Lance());
  ASSERT_EQ(service.LireLigne(), "pret");
  E.Horloge.SetAvanceAutomatique(false);
  TApplicationLanceurTest app(Info);
  bool change = false, inchange = true;
  app.PendantLaBoucle = [&](TApplicationLanceurTest&) {
    auto& sessions = Dictionnaire().Get<ISessionsClientsHttp>()->Sessions();
    const auto genre = sessions.Config().FGenreConfigProxy;
    // Picks whichever of the two settings is not the current one, so the call is a real change
    // whatever the machine's initial configuration.
    change = sessions.SetGenreConfigProxy(genre == gcpConfigTremalin ? gcpConfigSysteme : gcpConfigTremalin);
    inchange = sessions.SetGenreConfigProxy(sessions.Config().FGenreConfigProxy);  // nothing changes: nobody is told
  };
  app.Execute();
  EXPECT_TRUE(change);
  EXPECT_FALSE(inchange);
  EXPECT_EQ(service.AttendreLigne("ValiderParametresWinhttp"), "ValiderParametresWinhttp");
  EXPECT_EQ(service.AttendreLigne("deconnexion"), "deconnexion");
}
TEST_F(ApplicationLanceur, TheUpdateCommandIsOfferedWithItsAction) {
  TApplicationLanceurTest app(Info);
  bool visible = false, action = false;
  std::string commande;
  app.PendantLaBoucle = [&](TApplicationLanceurTest& A) {
    // The command belongs to the main window, which is closed after this function. Its properties
    // are copied to locals while it still exists.
    TMenuItem* cmd = A.FichePrincipale->CmdMiseAJour;
    visible = cmd->Visible();
    action = dynamic_cast<TAction_MiseAJour*>(cmd->Action()) != nullptr;
    commande = cmd->Caption();
  };
  app.Execute();
  EXPECT_TRUE(visible);
  EXPECT_TRUE(action);
  EXPECT_EQ(commande, "Mise à jour ...");
}

#endif

TEST_F(ApplicationLanceur, AMalformedUpdateSettingIsTracedAndTheWindowOpensWithTheDefaults) {
  const std::string config = Dossier + "/config/Tremalin/config.xcfg";
  fs::create_directories(fs::path(config).parent_path());
  // "oui" is the value the trace must complain about. HeureMaj="75" is there as a marker: finding
  // 75 in the client would show that part of the element had been applied.
  const std::string element =
      "<TypeParamClientSvcMajV1 MajAutomatique=\"oui\" MajHeureFixe=\"0\" MajDerniereVersion=\"0\" HeureMaj=\"75\" "
      "MajDemarrage=\"0\"/>";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // application is built and reads it.
  std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"1\">" << element << "</ROOT>";
  TApplicationLanceurTest app(Info);
  bool fenetre = false;
  std::string trace;
  app.PendantLaBoucle = [&](TApplicationLanceurTest& A) {
    fenetre = A.FichePrincipale && A.FichePrincipale->Visible();
    auto client = Dictionnaire().Get<IClientSvcMaj>();
    EXPECT_NE(client->GetParametres().HeureMaj, 75);  // the defaults, not half of the element
    // The path of the log is only known to the concrete class. If the cast fails, the ASSERT
    // leaves the lambda, trace stays empty and the searches after Execute fail.
    auto* journal = dynamic_cast<TJournalEvenementsWindows*>(Dictionnaire().Get<IJournalEvenements>().get());
    ASSERT_NE(journal, nullptr);
    std::ifstream f(journal->Logger().Fichier());
    trace.assign(std::istreambuf_iterator<char>(f), {});
  };
  app.Execute();
  EXPECT_TRUE(fenetre);
  // The problem goes to the log only: a message box at start would hold up the launcher for a
  // setting the user may not know.
  EXPECT_TRUE(Reponses->Textes.empty()) << Reponses->Textes.front();
  EXPECT_NE(trace.find("Les paramètres de mise à jour du fichier de configuration sont incorrects"), std::string::npos) << trace;
  EXPECT_NE(trace.find("'oui' n'est pas une valeur booléenne correcte"), std::string::npos) << trace;
  // The element is left for the user to see until the settings are changed.
  std::ifstream f(config);
  // Read after Execute, when the closing save has taken place, so this shows that saving did not
  // replace the element with the defaults in use.
  const std::string apres((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(apres.find("MajAutomatique=\"oui\""), std::string::npos) << apres;
}
