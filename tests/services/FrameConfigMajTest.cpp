// The update settings on the headless screen over a client that records what it is given: the
// connection line for each state of the service, the two presentations, the settings sent at each
// change, the update time in minutes, the newer-version line and the journal's categories; and once over
// the update-service stand-in (tools/servicemaj) as a process, through the real pipe.
#include "services/FrameConfigMaj.h"

#include "services/ActionMiseAJour.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/AttenteApplication.h"
#include "core/ImplInformationApplication.h"
#include "services/ImplClientSvcMaj.h"
#include "services/StockageParametresXml.h"
#include "ClientSvcMajEssai.h"
#include "shell/MessagesEnregistres.h"
#ifdef SOLVARD_SERVICEMAJ
#include "ProcessusServiceMaj.h"
#endif
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "platform/canvas/Couleur.h"
#include "platform/services/GestionnaireServices.h"
#include "services/ServiceControlManager.h"
#include "net/TestCertificatServeur.h"
#include "services/ActionsConfigAdminWindows.h"
#include "shell/ApplicationConfigAdminWindows.h"
#include "shell/ConfigAdminServicesWindows.h"
#if defined(SOLVARD_PROGRAMME) && defined(SOLVARD_SYSTEMDSIMULE)
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include <filesystem>
#include <fstream>

#include "../DossierTest.h"
#include "../VerificationsTest.h"
#include "forms/EcranGtk.h"
#include "core/LigneDeCommande.h"
#include "platform/process/Processus.h"
#include "platform/services/GestionnaireServicesSystemd.h"
using namespace testsolvard;
#endif

namespace {

#if defined(SOLVARD_PROGRAMME) && defined(SOLVARD_SYSTEMDSIMULE)
// The service manager's stand-in (tools/servicemaj) on a bus of its own, in a folder of the test
// (its journal, its bus); it ends with the object, however the test ends.
class TGestionnaireSimule {
 public:
  TGestionnaireSimule(const std::string& ADossier, std::vector<std::string> AOptions)
      : FJournal(ADossier + "/journal"), FPret(ADossier + "/pret"), FBus("unix:path=" + ADossier + "/bus") {
    std::vector<std::string> args{SOLVARD_SYSTEMDSIMULE};
    args.insert(args.end(), AOptions.begin(), AOptions.end());
    args.insert(args.end(), {FJournal, FPret, FBus, NomServiceMaj, "Tremalin - Service de mise à jour", "sshd", "OpenSSH"});
    FPid = LancerProgramme(args);
  }
  ~TGestionnaireSimule() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
  TGestionnaireSimule(const TGestionnaireSimule&) = delete;
  TGestionnaireSimule& operator=(const TGestionnaireSimule&) = delete;

  // Whether the manager owns its name on the bus: waits for it 30 s at most, no longer once the
  // stand-in has ended (it is left to reap).
  bool Pret() const {
    namespace fs = std::filesystem;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto enCours = [this] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(FPid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    while (FPid > 0 && !fs::exists(FPret) && enCours() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(FPret);
  }
  // Every call the manager received, one line each (and why the stand-in could not start).
  std::string Journal() const {
    std::ifstream f(FJournal);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  }
  const std::string& Bus() const { return FBus; }

 private:
  std::string FJournal, FPret, FBus;
  pid_t FPid = -1;
};
#endif

TypeOptionsSvcMaj Options(std::initializer_list<TypeOptionSvcMaj> A) {
  TypeOptionsSvcMaj o;
  for (auto v : A) o.Inclure(v);
  return o;
}

class FrameConfigMaj : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Services = CreerInterface<TGestionnaireServicesMemoire>();
    TServiceControlManager::DefinirGestionnaire(IPtr<IGestionnaireServices>(Services.get()));
    Client = IPtr<TClientEssai>(Creer<TClientEssai>());
    Client->Parametres.Options = Options({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion});
    Client->Parametres.HeureMaj = 120;
  }
  void TearDown() override {
    Cadre.reset();
    TServiceControlManager::DefinirGestionnaire(nullptr);
    FormesCouleursTest::TearDown();
  }
  TFrameConfigMaj& Ouvrir(TShiftState AModificateurs = 0) {
    Cadre.reset(new TFrameConfigMaj(Principale, AModificateurs));
    Cadre->Initialiser(IPtr<IClientSvcMaj>(Client.get()));
    E.Pilote.JusquAuRepos();
    return *Cadre;
  }
  IPtr<TGestionnaireServicesMemoire> Services;
  IPtr<TClientEssai> Client;
  std::unique_ptr<TFrameConfigMaj> Cadre;
};

TEST_F(FrameConfigMaj, TheConnectionLineFollowsTheServicesState) {
  struct TCas {
    const char* Nom;
    bool Arrete, Pret, Telechargement, Avance;
    const char* Ligne;  // "" : no line
    TColor Couleur;
    bool Boutons, Lien;
  };
  const TCas cas[] = {
      {"arrêté", true, true, true, false, "Le service de mise à jour est arrêté.", RGBCouleur(255, 0, 0), true, true},
      {"injoignable", false, false, true, false, "Client SOLVARDKC ne parvient pas à accéder au service de mise à jour.",
       RGBCouleur(255, 0, 0), false, false},
      {"sans internet", false, true, false, false,
       "Client SOLVARDKC est connecté au service de mise à jour, mais ce dernier ne parvient pas à accéder à internet.",
       RGBCouleur(255, 165, 0), true, false},
      {"connecté, simple", false, true, true, false, "", 0, true, false},
      {"connecté, avancé", false, true, true, true, "Client SOLVARDKC est connecté au service de mise à jour.", RGBCouleur(0, 128, 0),
       true, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    (void)Services->Supprimer(NomServiceMaj);
    if (c.Arrete) {
      TDefinitionServiceSysteme d;
      d.Nom = NomServiceMaj;
      d.Arguments = {"/opt/tremalin/majservice"};
      ASSERT_EQ(Services->Creer(d), 0);
    }
    Client->Pret = c.Pret;
    Client->Telechargement = c.Telechargement;
    TFrameConfigMaj& f = Ouvrir(c.Avance ? TShiftState(ssShift | ssCtrl) : TShiftState(0));
    EXPECT_EQ(f.LabelConnecte->Visible(), *c.Ligne != 0);
    if (*c.Ligne) {
      EXPECT_EQ(f.LabelConnecte->Caption(), c.Ligne);
      EXPECT_EQ(f.LabelConnecte->Font().Color, c.Couleur);
    }
    EXPECT_EQ(f.btnJournal->Enabled(), c.Boutons);
    EXPECT_EQ(f.btnRechercherMaj->Enabled(), c.Boutons);
    EXPECT_EQ(f.hlAction->Visible(), c.Lien);
    if (c.Lien) {
      EXPECT_EQ(f.hlAction->Caption(), "Démarrer le service de mise à jour");
    }
  }
  EXPECT_EQ(Client->Attentes, 5);
}

TEST_F(FrameConfigMaj, SimpleFixedTimeUncheckedKeepsTheModeAndDisablesTheTime) {
  TFrameConfigMaj& f = Ouvrir();
  EXPECT_FALSE(f.Avance());
  EXPECT_TRUE(f.PanelMajHeureFixe->Visible());
  EXPECT_FALSE(f.cbMajDesQuePossible->Visible());
  EXPECT_FALSE(f.gbMajAutomatique->Visible());
  EXPECT_TRUE(f.cbMajHeureFixe->Checked());
  EXPECT_TRUE(f.edHeureMaj->Enabled());
  EXPECT_EQ(f.edHeureMaj->Caption(), "02h00");
  EXPECT_TRUE(f.cbMajDemarrage->Visible());
  EXPECT_EQ(f.cbMajDemarrage->Caption(), "Mettre à jour à chaque démarrage de Client SOLVARDKC");
  EXPECT_TRUE(Client->Envoyes.empty());  // showing sends nothing
  Cliquer(f.cbMajHeureFixe);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(f.edHeureMaj->Enabled());
  ASSERT_EQ(Client->Envoyes.size(), 1u);
  EXPECT_EQ(Client->Envoyes[0].Options, Options({osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_EQ(Client->Envoyes[0].HeureMaj, 120);
}

TEST_F(FrameConfigMaj, SimpleAsSoonAsPossibleShowsOnlyItsBox) {
  Client->Parametres.Options = Options({osmMajAutomatique});
  TFrameConfigMaj& f = Ouvrir();
  EXPECT_TRUE(f.cbMajDesQuePossible->Visible());
  EXPECT_EQ(f.cbMajDesQuePossible->Caption(), "Activer la mise à jour automatique");
  EXPECT_FALSE(f.PanelMajHeureFixe->Visible());
  EXPECT_FALSE(f.cbMajDemarrage->Visible());
  EXPECT_EQ(f.cbMajDemarrage->Caption(), "Mettre à jour à chaque connexion");
  // No latest-version mode and no known version: no search button, the journal takes its place.
  EXPECT_FALSE(f.btnRechercherMaj->Visible());
  EXPECT_EQ(f.btnJournal->Left(), f.btnRechercherMaj->Left());
  Cliquer(f.cbMajDesQuePossible);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Client->Envoyes.size(), 1u);
  EXPECT_EQ(Client->Envoyes[0].Options, TypeOptionsSvcMaj{});
}

TEST_F(FrameConfigMaj, AdvancedSwitchFromFixedTimeToAsSoonAsPossible) {
  TFrameConfigMaj& f = Ouvrir(ssShift | ssCtrl);
  EXPECT_TRUE(f.Avance());
  EXPECT_TRUE(f.gbMajAutomatique->Visible());
  EXPECT_FALSE(f.PanelMajHeureFixe->Visible());
  EXPECT_TRUE(f.rbMajHeureFixe->Checked());
  EXPECT_TRUE(f.edHeureMaj->Enabled());
  EXPECT_EQ(f.edHeureMaj->Parent(), f.gbMajAutomatique);
  Cliquer(f.rbMajDesQuePossible);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(f.edHeureMaj->Enabled());
  ASSERT_FALSE(Client->Envoyes.empty());
  EXPECT_EQ(Client->Envoyes.back().Options, Options({osmMajAutomatique, osmDerniereVersion}));
  // Shift, Ctrl and Alt is not the advanced presentation.
  EXPECT_FALSE(Ouvrir(ssShift | ssCtrl | ssAlt).Avance());
}

// Built apart, as the settings dialog builds it, the frame places its time and colours its newer
// version once it has its skin, from the window it goes into: beside the advanced presentation's
// radio button, centred on it.
TEST_F(FrameConfigMaj, TheTimeJoinsTheAdvancedRadioButtonOnceTheFrameHasItsSkin) {
  Cadre.reset(new TFrameConfigMaj(nullptr, ssShift | ssCtrl));
  TFrameConfigMaj& f = *Cadre;
  EXPECT_EQ(f.edHeureMaj->Parent(), f.PanelMajHeureFixe);
  f.SetParent(Principale);
  EXPECT_EQ(f.GetVrSkinData(), Principale->GetVrSkinData());
  ASSERT_EQ(f.edHeureMaj->Parent(), f.gbMajAutomatique);
  EXPECT_EQ(f.edHeureMaj->Left(), f.rbMajHeureFixe->Left() + f.rbMajHeureFixe->Width() + 5);
  EXPECT_EQ(f.edHeureMaj->Top(), f.rbMajHeureFixe->Top() + f.rbMajHeureFixe->Height() / 2 - f.edHeureMaj->Height() / 2);
  EXPECT_EQ(f.LabelMeilleureVersion->Font().Color, RGBCouleur(255, 0, 0));
  f.SetParent(nullptr);
}

TEST_F(FrameConfigMaj, TheUpdateTimeIsStoredInMinutes) {
  TFrameConfigMaj& f = Ouvrir();
  f.DefinirHeureMaj(7.0 / 24 + 5.0 / 1440, "07:05");
  EXPECT_EQ(f.MinutesMaj(), 425);
  EXPECT_EQ(f.edHeureMaj->Caption(), "07:05");
  ASSERT_EQ(Client->Envoyes.size(), 1u);
  EXPECT_EQ(Client->Envoyes[0].HeureMaj, 425);
}

TEST_F(FrameConfigMaj, TheNewerVersionLine) {
  Client->Connue = TypeVersion{5, 2, 0, 0};
  TFrameConfigMaj& f = Ouvrir();
  EXPECT_EQ(f.LabelMeilleureVersion->Caption(), "");
  Cliquer(f.btnRechercherMaj);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Client->Recherches, 1);
  // The version found, named: the application's title and the version's numbers.
  EXPECT_EQ(f.LabelMeilleureVersion->Caption(),
            "Il existe une mise à jour plus récente : Client SOLVARDKC - 5.3.0.0, nous vous recommandons de "
            "l'installer.");
}

TEST_F(FrameConfigMaj, TheJournalShowsTheHistoryOrEveryCategoryWithShiftAndCtrl) {
  TFrameConfigMaj& f = Ouvrir();
  std::vector<bool> ouvertures;
  f.OuvrirJournal = [&](const IPtr<IClientSvcMaj>& C, bool AToutes) {
    EXPECT_EQ(C.get(), static_cast<IClientSvcMaj*>(Client.get()));
    ouvertures.push_back(AToutes);
  };
  Cliquer(f.btnJournal);
  E.Pilote.JusquAuRepos();
  // The keys held at the click, as the keyboard tells them.
  E.Systeme.SetModificateursEnfonces(ssShift | ssCtrl);
  Cliquer(f.btnJournal);
  E.Pilote.JusquAuRepos();
  E.Systeme.SetModificateursEnfonces(ssShift | ssCtrl | ssAlt);
  Cliquer(f.btnJournal);
  E.Pilote.JusquAuRepos();
  E.Systeme.SetModificateursEnfonces(0);
  EXPECT_EQ(ouvertures, (std::vector<bool>{false, true, false}));
}

TEST_F(FrameConfigMaj, TheActionShowsTheSettingsOfTheRegisteredClientInADialog) {
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
      IClientSvcMaj::IID, IPtr<IInterface>(static_cast<IInterface*>(static_cast<IClientSvcMaj*>(Client.get()))));
  TAction_MiseAJour action(Principale);
  EXPECT_EQ(action.Caption(), "Mise à jour ...");
  // Opened plainly, then with Shift and Ctrl held: the advanced presentation.
  std::vector<std::string> titres;
  std::vector<bool> avances;
  for (TShiftState tenues : {TShiftState(0), TShiftState(ssShift | ssCtrl)}) {
    E.Systeme.SetModificateursEnfonces(tenues);
    Ensuite([&] {
      auto* boite = Dessus();
      ASSERT_NE(boite, nullptr);
      titres.push_back(boite->Caption());
      std::function<TFrameConfigMaj*(TWinControl*)> chercher = [&](TWinControl* AParent) -> TFrameConfigMaj* {
        for (int i = 0; i < AParent->ControlCount(); ++i) {
          if (auto* f = dynamic_cast<TFrameConfigMaj*>(AParent->Controls(i))) return f;
          if (auto* w = dynamic_cast<TWinControl*>(AParent->Controls(i)))
            if (auto* f = chercher(w)) return f;
        }
        return nullptr;
      };
      TFrameConfigMaj* cadre = chercher(boite);
      ASSERT_NE(cadre, nullptr);
      avances.push_back(cadre->Avance());
      EXPECT_EQ(cadre->gbMajAutomatique->Visible(), cadre->Avance());
      E.Pilote.Touche(VK_ESCAPE);
    });
    EXPECT_TRUE(action.Execute());
  }
  E.Systeme.SetModificateursEnfonces(0);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IClientSvcMaj::IID);
  EXPECT_EQ(titres, (std::vector<std::string>{"Mise à jour", "Mise à jour"}));
  EXPECT_EQ(avances, (std::vector<bool>{false, true}));
  EXPECT_EQ(Client->Attentes, 2);
}

// The start link as the user clicks it, in a privileged process: the administration request is
// checked and done in the process, the service starts and the frame reads its state again.
TEST_F(FrameConfigMaj, TheStartLinkStartsTheUpdateServiceAndTheOthersAreRefused) {
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  IPtr<IAttente> attente(CreerInterface<TAttenteApplication>(&E.Systeme).get());
  TApplicationConfigAdminWindows::Executeur() = [attente](const TypeParamConfigAdminWindows& AParam,
                                                           std::vector<std::string>& AMessages) {
    TResultatConfigAdmin r = AppliquerRequeteConfigAdmin(AParam, attente);
    AMessages = std::move(r.Messages);
    return r.Reussi;
  };
  auto messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
  IPtr<IPileGestionMessageSimple> pile;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(pile));
  pile->Empiler(IPtr<IGestionMessageSimple>(messages.get()));
  for (const char* nom : {NomServiceMaj, "sshd"}) {
    TDefinitionServiceSysteme d;
    d.Nom = nom;
    d.Arguments = {"/opt/tremalin/majservice"};
    ASSERT_EQ(Services->Creer(d), 0);
  }
  TFrameConfigMaj& f = Ouvrir();
  ASSERT_TRUE(f.hlAction->Visible());
  Cliquer(f.hlAction);
  E.Pilote.JusquAuRepos();
  TEtatServiceSysteme etat;
  ASSERT_EQ(Services->LireEtat(NomServiceMaj, etat), 0);
  EXPECT_EQ(etat.Etat, uint32_t(essDemarre));
  EXPECT_TRUE(messages->Textes.empty()) << messages->Textes.front();
  EXPECT_FALSE(Cadre->hlAction->Visible());  // the frame read the running service again
  // Another service is refused by the same path, and the user is told.
  EXPECT_EQ(DemarrerServiceWindows("sshd", false, false, attente), TIssueConfigAdmin::Echouee);
  ASSERT_EQ(Services->LireEtat("sshd", etat), 0);
  EXPECT_EQ(etat.Etat, uint32_t(essArrete));
  EXPECT_EQ(messages->Textes, (std::vector<std::string>{"Demande d'administration refusée : sshd",
                                                        "Veuillez renouveler l'opération plus tard."}));
  pile->Depiler();
  TApplicationConfigAdminWindows::Executeur() = nullptr;
  TTestCertificatServeurTestApi::SetAdministrateur(-1);
}

#if defined(SOLVARD_PROGRAMME) && defined(SOLVARD_SYSTEMDSIMULE)
// What the start link showed around a click in a real window.
struct TClicLienDemarrage {
  bool LienAvant = false;
  bool LienApres = true;
  std::string EtatAvant;
};

// Opens the update frame in a window of that caption, clicks its start link when it shows and
// waits until the frame reads the service back; with APrefixeImages the window is kept as
// "<prefix>_avant.png" and "<prefix>_apres.png".
TClicLienDemarrage CliquerLienDemarrage(TEcranGtk& AEcran, TClientEssai& AClient, const char* ATitre,
                                        const char* APrefixeImages) {
  TClicLienDemarrage clic;
  std::unique_ptr<TForm> fiche(Application().CreateForm<TForm>());
  fiche->SetCaption(ATitre);
  fiche->SetBounds(10, 10, 700, 520);
  auto* cadre = new TFrameConfigMaj(fiche.get(), 0);
  cadre->SetParent(fiche.get());
  cadre->Initialiser(IPtr<IClientSvcMaj>(&AClient));
  AEcran.Afficher(*fiche);
  clic.LienAvant = cadre->hlAction->Visible();
  clic.EtatAvant = cadre->LabelConnecte->Caption();
  if (APrefixeImages) fiche->Fenetre().Tampon().EnregistrerPng(std::string(APrefixeImages) + "_avant.png");
  if (clic.LienAvant) CliquerControle(*AEcran.S, *cadre->hlAction, 20);
  PomperJusqua(*AEcran.S, [&] { return !cadre->hlAction->Visible(); });
  Pomper(*AEcran.S, 300);
  if (APrefixeImages) fiche->Fenetre().Tampon().EnregistrerPng(std::string(APrefixeImages) + "_apres.png");
  clic.LienApres = cadre->hlAction->Visible();
  return clic;
}
#endif

#if defined(SOLVARD_PROGRAMME) && defined(SOLVARD_SYSTEMDSIMULE)
// The start link clicked in a real window on an X server, by a user who is not an administrator:
// the request goes through the elevation (a pkexec that runs the program as it is) to a copy of the
// program that starts the service on the service manager (a stand-in on a bus of the test's own),
// and the frame reads the started service back. A service that is not the maker's is refused there.
TEST(FrameConfigMajGtk, TheStartLinkGoesThroughTheElevatedCopyToTheServiceManagerAndBack) {
  namespace fs = std::filesystem;
  const TDossierTemporaireTest temporaire("lien-demarrage");
  const fs::path dossier = temporaire.Chemin();
  fs::create_directories(dossier / "bin");
  {
    std::ofstream f(dossier / "bin/pkexec");
    f << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << (dossier / "elevations").string() << "'\nexec \"$@\"\n";
  }
  fs::permissions(dossier / "bin/pkexec", fs::perms::owner_all);
  const std::string chemin = (dossier / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  if (!EstExecutable("dbus-daemon")) GTEST_SKIP() << "no dbus-daemon here for the service manager's stand-in";
  const TGestionnaireSimule gestionnaire(dossier.string(), {});
  ASSERT_TRUE(gestionnaire.Pret()) << gestionnaire.Journal();
  TGardeEnvironnement gardeChemin("PATH", chemin.c_str());
  TGardeEnvironnement gardeSession("DBUS_SESSION_BUS_ADDRESS", gestionnaire.Bus().c_str());
  TGardeEnvironnement gardeSysteme("DBUS_SYSTEM_BUS_ADDRESS", gestionnaire.Bus().c_str());
  TGardeEnvironnement gardeDonnees("XDG_DATA_HOME", (dossier / "donnees").c_str());
  auto lireFichier = [](const fs::path& AChemin) {
    std::ifstream f(AChemin);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  };

  IPtr<TMessagesEnregistres> messages(Creer<TMessagesEnregistres>());
  const TGardeMessagesEnregistres gardeMessages(messages);
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  TTestCertificatServeurTestApi::SetAdministrateur(0);  // the user asks; the elevated copy acts
  TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME});
  TServiceControlManager::DefinirGestionnaire(
      CreerInterface<IGestionnaireServices, TGestionnaireServicesSystemd>(::geteuid() != 0));
  IPtr<TClientEssai> client(Creer<TClientEssai>());
  const TClicLienDemarrage clic =
      CliquerLienDemarrage(ecran, *client, "Mise à jour (essai)", "lien_demarrage_gtk");
  // The same path for a service that is not the maker's.
  const TIssueConfigAdmin refus = DemarrerServiceWindows("sshd", false, false);
  const std::string journal = gestionnaire.Journal();
  const std::string elevations = lireFichier(dossier / "elevations");
  TServiceControlManager::DefinirGestionnaire(nullptr);
  TTestCertificatServeurTestApi::SetAdministrateur(-1);
  TLigneDeCommande::DefinirArguments({});
  ecran.Fermer();

  EXPECT_TRUE(clic.LienAvant) << clic.EtatAvant;
  EXPECT_EQ(clic.EtatAvant, "Le service de mise à jour est arrêté.");
  EXPECT_FALSE(clic.LienApres) << "the frame did not read the started service";
  EXPECT_NE(journal.find("StartUnit MajTremalinService.service"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("StartUnit sshd.service"), std::string::npos) << journal;
  EXPECT_NE(elevations.find(std::string(SOLVARD_PROGRAMME) + " CONFIG_ADMIN_WINDOWS CAW3;"), std::string::npos) << elevations;
  EXPECT_EQ(refus, TIssueConfigAdmin::Echouee);
  EXPECT_EQ(messages->Textes, (std::vector<std::string>{"Veuillez renouveler l'opération plus tard."}));
}

// The elevation as pkexec does it, between two users: the stand-in pkexec (run by the launcher's
// user) hands its arguments to this root process through a pipe, which runs them as root with
// pkexec's environment (PKEXEC_UID, the system bus, nothing of the user's) and hands the exit code back.
class TElevateur {
 public:
  TElevateur(const std::string& ADossier, std::string ABusSysteme, uid_t AUid)
      : FDemande(ADossier + "/demande"), FReponse(ADossier + "/reponse"), FBusSysteme(std::move(ABusSysteme)), FUid(AUid) {
    ::mkfifo(FDemande.c_str(), 0666);
    ::mkfifo(FReponse.c_str(), 0666);
    ::chmod(FDemande.c_str(), 0666);
    ::chmod(FReponse.c_str(), 0666);
  }
  ~TElevateur() {
    FArret = true;
    if (FThread.joinable()) FThread.join();
  }
  // Starts answering the requests. Called once the launcher's side is forked: a process that forks
  // while another of its threads runs may leave that thread's locks held in the child for good.
  void Demarrer() { FThread = std::thread([this] { Servir(); }); }
  // The script put first on the user's PATH as "pkexec".
  std::string Script() const {
    return "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf 'FIN\\n'; } > '" + FDemande +
           "'\nread code < '" + FReponse + "'\nexit \"$code\"\n";
  }
  int Elevations() const { return FElevations.load(); }

 private:
  void Servir() {
    const int fd = ::open(FDemande.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // never waits for a writer
    std::string lu;
    while (!FArret) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char tampon[4096];
      const ssize_t n = ::read(fd, tampon, sizeof tampon);
      if (n > 0) lu.append(tampon, static_cast<size_t>(n));
      const size_t fin = lu.find("FIN\n");
      if (fin == std::string::npos) continue;
      std::vector<std::string> arguments;
      for (size_t debut = 0, nl; debut < fin && (nl = lu.find('\n', debut)) != std::string::npos; debut = nl + 1)
        arguments.push_back(lu.substr(debut, nl - debut));
      lu.erase(0, fin + 4);
      const int code = Executer(arguments);
      ++FElevations;
      const std::string texte = std::to_string(code) + "\n";
      for (int i = 0; i < 200 && !FArret; ++i) {
        const int r = ::open(FReponse.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (r >= 0) {
          (void)!::write(r, texte.data(), texte.size());
          ::close(r);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ::close(fd);
  }
  int Executer(const std::vector<std::string>& AArguments) {
    if (AArguments.empty()) return 127;
    std::vector<char*> argv;
    for (const auto& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env{"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root", "PKEXEC_UID=" + std::to_string(FUid),
                                 "DBUS_SYSTEM_BUS_ADDRESS=" + FBusSysteme, "LANG=fr_FR.UTF-8"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return 127;
    int statut = 0;
    while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 126;
  }
  std::string FDemande, FReponse, FBusSysteme;
  uid_t FUid;
  std::atomic<bool> FArret{false};
  std::atomic<int> FElevations{0};
  std::thread FThread;
};

// The start link clicked by a user who is not root, whose elevation really runs the copy as root:
// the update service is a unit of the system's manager, started there by the elevated copy and read
// back there by the user's frame, though the user's own manager (on another bus) knows a unit of
// that name too, stopped.
TEST(FrameConfigMajGtk, TheUpdateServiceIsStartedAndReadOnTheSystemsManagerAcrossARealElevation) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) GTEST_SKIP() << "the test changes user: it runs as root";
  if (!EstExecutable("dbus-daemon")) GTEST_SKIP() << "no dbus-daemon here for the service managers' stand-ins";
  // The launcher's side is a forked child that opens its own GTK display. Forked from a process
  // whose GTK has started (the tests before this one), it would share that process's X connection
  // and break it, and miss GLib's threads: the test runs alone in a new run of the program, where
  // GTK has not started when the child is forked.
  if (DansUnProcessusAPart("SOLVARD_TEST_MAJ_ELEVATION", "seul")) return;
  const passwd* personne = ::getpwnam("nobody");
  if (!personne) GTEST_SKIP() << "no user \"nobody\" here";
  const uid_t uid = personne->pw_uid;
  const gid_t gid = personne->pw_gid;
  char modele[] = "/tmp/maj-elevation-XXXXXX";
  ASSERT_NE(::mkdtemp(modele), nullptr);
  const fs::path dossier = modele;
  struct TNettoyer {
    fs::path D;
    pid_t Pid = ::getpid();
    ~TNettoyer() {
      std::error_code ec;
      if (::getpid() == Pid) fs::remove_all(D, ec);
    }
  } nettoyer{dossier};
  ::chmod(dossier.c_str(), 0755);
  for (const char* d : {"systeme", "utilisateur", "home", "bin"}) fs::create_directories(dossier / d);
  for (const char* d : {"utilisateur", "home", "bin"}) ASSERT_EQ(::chown((dossier / d).c_str(), uid, gid), 0);
  ::chmod((dossier / "systeme").c_str(), 0755);
  const TGestionnaireSimule systeme((dossier / "systeme").string(), {"--tous-utilisateurs"});
  ASSERT_TRUE(systeme.Pret()) << systeme.Journal();
  TElevateur elevateur(dossier.string(), systeme.Bus(), uid);
  {
    std::ofstream f(dossier / "bin/pkexec");
    f << elevateur.Script();
  }
  ::chown((dossier / "bin/pkexec").c_str(), uid, gid);
  fs::permissions(dossier / "bin/pkexec", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

  const pid_t fils = ::fork();
  ASSERT_GE(fils, 0);
  if (fils == 0) {
    // The launcher's side, as that user from here on.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(3);
    const std::string home = (dossier / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string chemin = (dossier / "bin").string() + ":/usr/bin:/bin";
    ::setenv("PATH", chemin.c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systeme.Bus().c_str(), 1);
    {
      // The user's own manager, where a unit of that name is stopped.
      const TGestionnaireSimule utilisateur((dossier / "utilisateur").string(), {});
      EXPECT_TRUE(utilisateur.Pret()) << utilisateur.Journal();
      ::setenv("DBUS_SESSION_BUS_ADDRESS", utilisateur.Bus().c_str(), 1);
      IPtr<TMessagesEnregistres> messages(Creer<TMessagesEnregistres>());
      const TGardeMessagesEnregistres gardeMessages(messages);
      TEcranGtk ecran;
      if (!ecran.Pret()) ::_exit(77);
      TTestCertificatServeurTestApi::SetAdministrateur(0);
      TLigneDeCommande::DefinirArguments({SOLVARD_PROGRAMME});
      TServiceControlManager::DefinirGestionnaire(nullptr);  // the program's own choice of manager
      IPtr<TClientEssai> client(Creer<TClientEssai>());
      const TClicLienDemarrage clic = CliquerLienDemarrage(ecran, *client, "Mise à jour (élévation)", nullptr);
      EXPECT_EQ(clic.EtatAvant, "Le service de mise à jour est arrêté.");
      TServiceControlManager::DefinirGestionnaire(nullptr);
      TTestCertificatServeurTestApi::SetAdministrateur(-1);
      ecran.Fermer();
      EXPECT_TRUE(clic.LienAvant);
      EXPECT_FALSE(clic.LienApres) << "the frame did not read the started service back";
      EXPECT_TRUE(messages->Textes.empty() || messages->Textes.front().find("renouveler") == std::string::npos)
          << messages->Textes.front();
      EXPECT_EQ(utilisateur.Journal().find("StartUnit"), std::string::npos) << utilisateur.Journal();
    }
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  elevateur.Demarrer();
  // The launcher's side has three minutes; past them its stacks are written out and it is ended.
  int statut = 0;
  pid_t fini = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while ((fini = ::waitpid(fils, &statut, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (fini == 0) {
    if (EstExecutable("gdb"))
      (void)!std::system(("timeout 60 gdb -p " + std::to_string(fils) + " -batch -ex 'thread apply all bt' >&2").c_str());
    ::kill(fils, SIGKILL);
    ::waitpid(fils, &statut, 0);
    FAIL() << "the launcher's side did not end within three minutes (its stacks are above)";
  }
  ASSERT_EQ(fini, fils);
  ASSERT_TRUE(WIFEXITED(statut));
  if (WEXITSTATUS(statut) == 77) GTEST_SKIP() << "no X server could start here for that user";
  EXPECT_EQ(WEXITSTATUS(statut), 0) << "the launcher's side failed (its messages are above)";
  EXPECT_EQ(elevateur.Elevations(), 1);
  EXPECT_NE(systeme.Journal().find("StartUnit MajTremalinService.service"), std::string::npos) << systeme.Journal();
}

// A service manager that takes the frame's first call and answers none holds the frame for the
// bounded wait of the process clock only; the frame says why the service's state is missing, and a
// second opening while that call still waits does not wait again.
TEST_F(FrameConfigMaj, AServiceManagerThatDoesNotAnswerHoldsTheFrameForABoundedWaitAndIsSaidSo) {
  if (!EstExecutable("dbus-daemon")) GTEST_SKIP() << "no dbus-daemon here for the service manager's stand-in";
  const TDossierTemporaireTest temporaire("gestionnaire-muet");
  const TGestionnaireSimule gestionnaire(temporaire.Chemin(), {"--sans-reponse"});
  ASSERT_TRUE(gestionnaire.Pret()) << gestionnaire.Journal();
  TGardeEnvironnement gardeSession("DBUS_SESSION_BUS_ADDRESS", gestionnaire.Bus().c_str());
  TServiceControlManager::DefinirGestionnaire(CreerInterface<IGestionnaireServices, TGestionnaireServicesSystemd>(true));
  const std::string appel = "GetUnit MajTremalinService.service\n";
  auto verifier = [&](const char* AOuverture) {
    SCOPED_TRACE(AOuverture);
    EXPECT_TRUE(Cadre->LabelConnecte->Visible());
    EXPECT_EQ(Cadre->LabelConnecte->Caption(),
              "Le gestionnaire de services ne répond pas : l'état du service de mise à jour est inconnu.");
    EXPECT_FALSE(Cadre->hlAction->Visible());
  };
  // The clock moves only once the manager has the call and the frame waits for its answer.
  E.Horloge.SetAvanceAutomatique(false);
  std::thread horloger([&] {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((gestionnaire.Journal() != appel || E.Horloge.NombreAttentesBloquees() == 0) &&
           std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    E.Horloge.Avancer(TGestionnaireServicesSystemd::DelaiReponseMs);
  });
  const int64_t avant = E.Horloge.TickCountMs();
  Cadre.reset(new TFrameConfigMaj(Principale, 0));
  Cadre->Initialiser(IPtr<IClientSvcMaj>(Client.get()));
  horloger.join();
  E.Horloge.SetAvanceAutomatique(true);
  EXPECT_EQ(E.Horloge.TickCountMs() - avant, TGestionnaireServicesSystemd::DelaiReponseMs);
  EXPECT_EQ(gestionnaire.Journal(), appel);
  verifier("first");
  const int64_t ensuite = E.Horloge.TickCountMs();
  Ouvrir();
  EXPECT_EQ(E.Horloge.TickCountMs(), ensuite);
  verifier("second");
}
#endif

#ifdef SOLVARD_SERVICEMAJ
TEST_F(FrameConfigMaj, OverTheRealServiceItShowsTheStateSendsTheSettingsAndAsksForAnUpdate) {
  TDossierExecutionPrive execution;  // the pipe's home, the test's own
  TProcessusServiceMaj service({"--derniere", "5.3.0.0"});
  ASSERT_TRUE(service.Lance());
  ASSERT_EQ(service.LireLigne(), "pret");
  // The service answers in real time: the screen's clock must not run out the waits alone.
  E.Horloge.SetAvanceAutomatique(false);
  auto messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
  messages->Reponses = {mrNo};  // the update found is not installed
  IPtr<IPileGestionMessageSimple> pile;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(pile));
  pile->Empiler(IPtr<IGestionMessageSimple>(messages.get()));
  auto info = CreerInterface<IInformationApplication, TInformationApplication>(
      "SOLVARDKC", PVR_SolvardKc, GAT_Client, TypeVersion{5, 2, 0, 0}, uint8_t(1), ITALIE, SEN_Aucune);
  auto stockage = IPtr<IStockageParametresXml>(Creer<TStockageParametresXmlFichier>(execution.Chemin() + "/config.xcfg"));
  TypeParamClientSvcMajV1 depart;
  depart.Options = Options({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion});
  depart.HeureMaj = 120;
  IPtr<IAttente> attente(CreerInterface<TAttenteApplication>(&E.Systeme).get());
  IPtr<IClientBasNiveauSvcMaj> bas(Creer<TClientBasNiveauSvcMajGraphique>(info, attente, stockage, depart));
  auto client = IPtr<IClientSvcMaj>(static_cast<IClientSvcMaj*>(Creer<TClientSvcMajGraphique>(bas)));
  client->Demarrer();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!client->GetPretAServir() && std::chrono::steady_clock::now() < limite) {
    E.Pilote.JusquAuRepos();
    std::this_thread::yield();
  }
  ASSERT_TRUE(client->GetPretAServir());
  EXPECT_EQ(service.AttendreLigne("connexion").rfind("connexion SOLVARDKC", 0), 0u);

  Cadre.reset(new TFrameConfigMaj(Principale, ssShift | ssCtrl));
  Cadre->Initialiser(client);
  E.Pilote.JusquAuRepos();
  TFrameConfigMaj& f = *Cadre;
  // The state read from the service: connected, the settings of the client.
  EXPECT_EQ(f.LabelConnecte->Caption(), "Client SOLVARDKC est connecté au service de mise à jour.");
  EXPECT_TRUE(f.btnRechercherMaj->Enabled());
  EXPECT_TRUE(f.gbMajAutomatique->CBChecked());
  EXPECT_TRUE(f.rbMajHeureFixe->Checked());
  // A change reaches the service: as soon as possible, without the fixed time.
  Cliquer(f.rbMajDesQuePossible);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(service.AttendreLigne("ChangerOptionsMaj"), "ChangerOptionsMaj " + std::to_string(::getpid()) + " 5 120");
  EXPECT_FALSE(client->GetParametres().Options.Contient(osmMajHeureFixe));
  // The search asks the service, which knows of 5.3: the question, then the newer-version line.
  Cliquer(f.btnRechercherMaj);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(service.AttendreLigne("ChercherDerniereVersionEx"), "ChercherDerniereVersionEx 1");
  ASSERT_FALSE(messages->Textes.empty());
  EXPECT_EQ(messages->Textes.front(), "Voulez-vous télécharger et installer une version plus récente ?");
  EXPECT_EQ(f.LabelMeilleureVersion->Caption(),
            "Il existe une mise à jour plus récente : Client SOLVARDKC - 5.3.0.0, nous vous recommandons de "
            "l'installer.");
  Cadre.reset();
  client->Arreter();
  pile->Depiler();
  EXPECT_EQ(service.AttendreLigne("deconnexion"), "deconnexion");
}
#endif

// In both themes, at 96 pixels per inch and after the window went to a screen at 192.
class ImagesFrameConfigMaj : public FrameConfigMaj, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ImagesFrameConfigMaj, TheAdvancedPresentationInBothThemes) {
  const auto [sombre, ppp] = GetParam();
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  Skin()->SetThemeSombre(sombre);
  Principale->SetBounds(0, 0, 480, 320);
  Client->Connue = TypeVersion{5, 3, 0, 0};
  Client->Telechargement = false;
  TFrameConfigMaj& f = Ouvrir(ssShift | ssCtrl);
  f.SetTop(0);
  if (ppp != 96) {
    TEvenementFenetre e;
    e.Genre = TGenreEvenement::geEchelle;
    e.Fenetre = Principale->Fenetre().Id();
    e.X = ppp;
    E.Systeme.Empiler(e);
  }
  E.Pilote.Avancer(1000);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Principale->Width(), MulDiv96(480, ppp));
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()),
                        std::string("config_maj") + (sombre ? "_sombre" : "_clair") + (ppp == 96 ? "" : "_192"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFrameConfigMaj, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre" : "clair") + (std::get<1>(I.param) == 96 ? "" : "192");
                         });

}  // namespace
