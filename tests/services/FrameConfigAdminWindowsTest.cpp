// The administration screen on the headless screen, over the in-memory service manager and an HTTP
// configuration file of the test's own: the maker's services listed with their states, the
// selected one's properties, the actions' states and runs with their questions and messages, a
// selection kept across a refresh, the request's work on opening, the reservation asked for, the
// read-only screen of a non-administrator, and the window in both themes.
#include "services/FicheConfigAdminWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/AttenteBloquante.h"
#include "core/ClientHttp.h"
#include "inputs/SaisieEnPlace.h"
#include "listext/VrSelec.h"
#include "net/MagasinsTemporaires.h"
#include "net/SessionsClientsHttp.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/Hexadecimal.h"
#include "services/DialoguesCertificats.h"
#include "services/EditeurSddl.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "platform/httpcfg/ConfigServeurHttp.h"
#include "shell/MessagesEnregistres.h"
#include "VerificationsTest.h"
#include "net/TestCertificatServeur.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "forms/VrUtilitairesControles.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own messages, service manager and HTTP configuration file, all installed
// through process-wide settings. TearDown therefore has to undo each of them, or the next test
// would inherit it.
class FrameConfigAdminWindowsTest : public FormesTest {
 protected:
  void SetUp() override {
    // The messages are captured before the base class sets up, and released after it has torn
    // down, so a message raised while the forms are built or destroyed is recorded instead of
    // shown.
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    GardeMessages.emplace(Messages);
    FormesTest::SetUp();
    // mkdtemp replaces the six X in place, so it needs a writable string and gives each test a
    // folder that no other run shares.
    std::string modele = (fs::temp_directory_path() / "ecran-admin-XXXXXX").string();
    Dossier = mkdtemp(modele.data());
    httpcfg::DefinirFichier((Dossier / "httpcfg.json").string());
    // The manager in memory has to be in place before the first Installer call, since installing
    // goes through TServiceControlManager. The test keeps its own reference to change states
    // behind the screen's back.
    Memoire = CreerInterface<TGestionnaireServicesMemoire>();
    TServiceControlManager::DefinirGestionnaire(IPtr<IGestionnaireServices>(Memoire.get()));
    Installer("TremalinSauvegarde", "Sauvegarde", "Sauvegarde nocturne des bases");
    Installer("TremalinAgent", "agent de synchronisation", "Synchronise les postes");
    Installer("TremalinPasserelle", "Passerelle", "Relaie les messages");
    // The tests count on this starting point: the backup service runs (state 4), and the agent and
    // the gateway are stopped (state 1).
    ASSERT_EQ(Memoire->Demarrer("TremalinSauvegarde"), 0);
    Memoire->DefinirLenteur("TremalinSauvegarde", 0, 0, true);
  }
  // The window goes first because it still uses the service manager and the configuration file.
  // The folder is deleted last, once nothing points into it.
  void TearDown() override {
    delete Fiche;
    Fiche = nullptr;
    TServiceControlManager::DefinirGestionnaire(nullptr);
    httpcfg::DefinirFichier("");
    FormesTest::TearDown();
    GardeMessages.reset();
    fs::remove_all(Dossier);
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }
  // The "-p" given here reappears in the executable field of the screen. A failed ASSERT leaves
  // this helper but not the calling test.
  void Installer(const std::string& AIdent, const std::string& ATitre, const std::string& ADescription) {
    ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(AIdent, ATitre, ADescription, "/opt/solvard/bin/" + AIdent, "-p",
                                                           {}, {}, {}, true, false));
    // Settled at once: the tests that want a slow service say so.
    Memoire->DefinirLenteur(AIdent, 0, 0, true);
  }
  // The mask holds one bit for each page to show; zero asks for no page at all, which leaves just
  // the work the request carries.
  static TypeParamConfigAdminWindows Requete(uint32_t AAffichages) {
    TypeParamConfigAdminWindows p;
    p.Affichages = AAffichages;
    p.Titre = "Administration de Solvard";
    return p;
  }
  // Opens the window for a request; answers whether it shows a page.
  bool Ouvrir(const TypeParamConfigAdminWindows& AParam, bool AAdministrateur = true) {
    // The window is stored before the request is applied, so TearDown still deletes it if
    // AppliquerParametres throws. The old pointer is overwritten: a test that opens a second
    // window must delete the first and reset the member itself.
    Fiche = new TFicheConfigAdminWindows(Principale, AAdministrateur);
    Fiche->SetBounds(20, 20, 884, 562);
    // The request's own work is done in this call, even when it answers false because there is no
    // page to show.
    const bool r = Fiche->AppliquerParametres(AParam, Attente);
    if (r) Fiche->Show();
    // Some of the work is left to the event loop, such as telling that a prefix was reserved.
    // Without this wait the tests would read the messages too early.
    E.Pilote.JusquAuRepos();
    return r;
  }
  // Dereferences the current window, so it is valid only after Ouvrir and until that window is
  // deleted.
  TFrameConfigAdminWindows& F() { return *Fiche->Frame; }
  std::vector<std::string> Titres() {
    std::vector<std::string> r;
    for (const auto& s : F().Services()) r.push_back(s.Titre);
    return r;
  }
  // The identifiers come out in the order of the list, whatever the order of the clicks.
  std::vector<std::string> Selectionnes() {
    std::vector<std::string> r;
    for (const auto& s : F().ServicesSelectionnes()) r.push_back(s.Ident);
    return r;
  }
  // A click on the data row ARang (1 the first) of the services list.
  void CliquerService(int ARang, TShiftState AShift = 0) {
    TVrSkinListe& l = *F().ListeServices;
    // CellRect counts the title row too: with one title row, ARang 1 gives 1 + 1 - 1 = 1, the row
    // just under the titles.
    const TRect r = l.Liste().CellRect(0, ARang + l.FixedRows() - 1);
    // The click lands near the top left corner of the cell. Without a modifier it replaces the
    // selection; with ssCtrl it adds the row to it.
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(l.Liste(), r.Left + 5, r.Top + 3), TBoutonSouris::mbLeft, AShift);
    E.Pilote.JusquAuRepos();
  }
  // Reads the manager and not the screen. A service that cannot be read gives 0, which is how the
  // tests recognise a deleted one, since the states they expect of an existing service are 1 and
  // 4.
  uint32_t Etat(const std::string& AIdent) {
    TEtatServiceSysteme e;
    return Memoire->LireEtat(AIdent, e) == 0 ? e.Etat : 0;
  }

  fs::path Dossier;
  IPtr<TMessagesEnregistres> Messages;
  // Optional, so that SetUp and TearDown choose the exact moment when the capture starts and ends,
  // rather than leaving it to the fixture's construction and destruction.
  std::optional<TGardeMessagesEnregistres> GardeMessages;
  IPtr<TGestionnaireServicesMemoire> Memoire;
  IPtr<IAttente> Attente{new TAttenteBloquante()};
  // Owned by the fixture: deleted in TearDown, or by a test that opens the window again. Deleting
  // null is harmless when a test opened none.
  TFicheConfigAdminWindows* Fiche = nullptr;
};

// The page constants are bit positions, hence the shifts. KTout adds the HTTP server's pages,
// reservations and bindings, to the services page.
constexpr uint32_t KServices = 1u << cawServices;
constexpr uint32_t KTout = (1u << cawServices) | (1u << cawServeurHttp);

}  // namespace

TEST_F(FrameConfigAdminWindowsTest, ListsTheMakersServicesByTitleAndShowsTheSelectedOnesProperties) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  EXPECT_EQ(Fiche->Caption(), "Administration de Solvard");
  // The order ignores case: by character codes the capital P of "Passerelle" would come before the
  // small a of "agent".
  EXPECT_EQ(Titres(), (std::vector<std::string>{"Tremalin - agent de synchronisation", "Tremalin - Passerelle",
                                                "Tremalin - Sauvegarde"}));
  // Three services and the title row.
  EXPECT_EQ(F().ListeServices->RowCount(), 4);
  EXPECT_EQ(F().Onglets->ActivePageIndex(), F().OngletServices->PageIndex());
  EXPECT_FALSE(F().OngletReservations->TabVisible());
  // With nothing selected there is no executable to show, so the field is greyed.
  EXPECT_FALSE(F().EditExecutable->Enabled());

  // Row 3 is the backup service, the last one by title.
  CliquerService(3);
  EXPECT_EQ(Selectionnes(), (std::vector<std::string>{"TremalinSauvegarde"}));
  EXPECT_EQ(F().LabelContenuDescription->Caption(), "Sauvegarde nocturne des bases");
  // The command line is the installed path, the "-p" given at installation, then "-svc", which the
  // test did not pass.
  EXPECT_EQ(F().EditExecutable->Text(), "/opt/solvard/bin/TremalinSauvegarde -p -svc");
  EXPECT_TRUE(F().EditExecutable->Enabled());

  // The agent is clicked second but comes first in the result, because the selection is read in
  // list order. With several services there is no single path or description: the field shows a
  // count and the description is emptied.
  CliquerService(1, ssCtrl);
  EXPECT_EQ(Selectionnes(), (std::vector<std::string>{"TremalinAgent", "TremalinSauvegarde"}));
  EXPECT_EQ(F().EditExecutable->Text(), "2 services sélectionnés");
  EXPECT_FALSE(F().EditExecutable->Enabled());
  EXPECT_EQ(F().LabelContenuDescription->Caption(), "");
  // 4, 1 and 3 are the Windows service states running, stopped and stop pending, and each has its
  // own colour.
  EXPECT_EQ(CouleurEtatServiceNT(4), TColor(0x008000));
  EXPECT_EQ(CouleurEtatServiceNT(1), TColor(0x0000FF));
  EXPECT_EQ(CouleurEtatServiceNT(3), TColor(0x0080FF));
}

TEST_F(FrameConfigAdminWindowsTest, TheActionsFollowTheStatesOfTheSelection) {
  struct Cas {
    const char* Nom;
    std::vector<int> Rangs;  // 1 agent (stopped), 2 gateway (stopped), 3 backup (running)
    bool Lancer, Arreter, Supprimer;
    const char* LibelleLancer;
  };
  // An action is offered as soon as one selected service can take it: starting and deleting need a
  // stopped one, stopping needs a running one. The start caption counts the stopped services
  // alone, so {1, 3} keeps the singular while {1, 2} takes the plural.
  const Cas cas[] = {
      {"one stopped", {1}, true, false, true, "Lancer le service"},
      {"one running", {3}, false, true, false, "Lancer le service"},
      {"stopped and running", {1, 3}, true, true, true, "Lancer le service"},
      {"two stopped", {1, 2}, true, false, true, "Lancer les services"},
      {"none", {}, false, false, false, "Lancer le service"},
  };
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  for (const Cas& c : cas) {
    // Clearing matters for the last case, which clicks nothing and would otherwise keep the two
    // rows of the case before it.
    F().ListeServices->ViderSelection();
    // The first click is plain and starts a new selection; the following ones hold Ctrl to extend
    // it.
    for (size_t i = 0; i < c.Rangs.size(); ++i) CliquerService(c.Rangs[i], i ? ssCtrl : 0);
    // The enabled states and captions are worked out when an action is updated, so the update is
    // forced here instead of waiting for the application to do it.
    for (TAction* a : {F().ActionLancerService, F().ActionArreterService, F().ActionSupprimerService}) (void)a->Update();
    EXPECT_EQ(F().ActionLancerService->Enabled(), c.Lancer) << c.Nom;
    EXPECT_EQ(F().ActionArreterService->Enabled(), c.Arreter) << c.Nom;
    EXPECT_EQ(F().ActionSupprimerService->Enabled(), c.Supprimer) << c.Nom;
    EXPECT_EQ(F().ActionLancerService->Caption(), c.LibelleLancer) << c.Nom;
  }
}

TEST_F(FrameConfigAdminWindowsTest, StartingTheSelectedStoppedServiceAsksByNameStartsItAndKeepsTheSelection) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  // One stopped and one running service are selected, so that the action has to sort out which of
  // them it concerns.
  CliquerService(1);
  CliquerService(3, ssCtrl);
  // The answers are prepared in advance, one for each question expected, because the capture
  // replies in place of the user.
  Messages->Reponses = {mrYes};
  ASSERT_TRUE(F().ActionLancerService->Execute());
  // The question names the stopped service alone: the running one, though selected, is left out of
  // the operation.
  EXPECT_EQ(Messages->Textes,
            (std::vector<std::string>{"Voulez-vous vraiment démarrer le service Tremalin - agent de synchronisation ?"}));
  EXPECT_EQ(Etat("TremalinAgent"), 4u);
  EXPECT_EQ(F().Services()[0].Etat, 4u) << "the list is reloaded after the operation";
  // The reload rebuilds the rows, so the selection has to be restored by service. Both remain
  // selected, including the one that was not started.
  EXPECT_EQ(Selectionnes(), (std::vector<std::string>{"TremalinAgent", "TremalinSauvegarde"}));
}

TEST_F(FrameConfigAdminWindowsTest, AnsweringNoChangesNothingAndTwoServicesAreAskedAboutTogether) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(1);
  CliquerService(2, ssCtrl);
  // The first run of the action gets No, the second Yes. The same selection serves both, so a
  // refusal must leave it intact.
  Messages->Reponses = {mrNo, mrYes};
  ASSERT_TRUE(F().ActionSupprimerService->Execute());
  EXPECT_EQ(Titres().size(), 3u);
  ASSERT_TRUE(F().ActionSupprimerService->Execute());
  // Two services share one question without names, and a successful deletion adds no message of
  // its own.
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Voulez-vous vraiment supprimer les services ?",
                                                        "Voulez-vous vraiment supprimer les services ?"}));
  EXPECT_EQ(Titres(), (std::vector<std::string>{"Tremalin - Sauvegarde"}));
  // The state 0 means that the manager no longer knows the service, so the deletion went beyond
  // the list on the screen.
  EXPECT_EQ(Etat("TremalinAgent"), 0u);
  EXPECT_EQ(Etat("TremalinPasserelle"), 0u);
}

TEST_F(FrameConfigAdminWindowsTest, AStartRefusedForAnUpdateSaysWhy) {
  // The start fails with the code that stands for an update in progress, and the screen has to
  // turn that code into a sentence.
  Memoire->DefinirEchecDemarrage("TremalinPasserelle", CodeRaisonArretServiceNT(RA_MiseAJour));
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(2);
  Messages->Reponses = {mrYes};
  ASSERT_TRUE(F().ActionLancerService->Execute());
  // The confirmation comes first, then the explanation of the refusal.
  ASSERT_EQ(Messages->Textes.size(), 2u);
  EXPECT_EQ(Messages->Textes[1],
            "L'application associée au service Tremalin - Passerelle est en cours de mise à jour.\r\n\r\nVeuillez patienter");
  EXPECT_EQ(Etat("TremalinPasserelle"), 1u);
}

TEST_F(FrameConfigAdminWindowsTest, ARequestWithoutPagesDoesItsServiceActionAndShowsNothing) {
  // No page bit is set, so Ouvrir answers false and the window is not shown, yet the start asked
  // for is carried out.
  TypeParamConfigAdminWindows p = Requete(0);
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = "TremalinPasserelle";
  EXPECT_FALSE(Ouvrir(p));
  EXPECT_EQ(Etat("TremalinPasserelle"), 4u);
}

TEST_F(FrameConfigAdminWindowsTest, TheURLAskedForIsReservedForTheUsersAndSaidOnceTheWindowRuns) {
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "https://+:8443/solvard/";
  p.FiltreReservations = "/solvard";
  ASSERT_TRUE(Ouvrir(p));
  ASSERT_EQ(F().Reservations().size(), 1u);
  EXPECT_EQ(F().Reservations()[0].PrefixeUrl, "https://+:8443/solvard/");
  EXPECT_EQ(F().Reservations()[0].Sddl, KSddlReservationParDefaut);
  EXPECT_TRUE(F().ReservationFiltree(F().Reservations()[0]));
  EXPECT_EQ(F().ListeReservations->GetNombreSelectionnees(), 1) << "the reservation asked for is selected";
  // The port of the requested URL is carried over to the bindings page, ready for the certificate
  // this port needs.
  EXPECT_EQ(F().EdPortTcp->Value(), 8443);
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Le préfixe d'URL https://+:8443/solvard/ est maintenant réservé"}));
  EXPECT_NE(F().LabelExplicationReservations->Caption().find("commence par \"/solvard\"."), std::string::npos);

  // Opened again: already reserved, and said so.
  delete Fiche;
  // Reset before the second opening, which overwrites the pointer. The reservation outlives the
  // first window because it lies in the configuration file.
  Fiche = nullptr;
  Messages->Textes.clear();
  ASSERT_TRUE(Ouvrir(p));
  // Asking again neither duplicates the reservation nor fails: the count stays at one and the
  // message changes.
  EXPECT_EQ(F().Reservations().size(), 1u);
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Le préfixe d'URL https://+:8443/solvard/ est déjà réservé."}));
}

TEST_F(FrameConfigAdminWindowsTest, ClosingWithoutACertificateOnTheHTTPSPortAsksFirstAndNoShowsTheBindings) {
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "https://+:8443/solvard/";
  ASSERT_TRUE(Ouvrir(p));
  // Drops the message about the reservation, so that the closing question is the only text counted
  // below.
  Messages->Textes.clear();
  Messages->Reponses = {mrNo};
  // An HTTPS prefix was reserved on port 8443, but no certificate is bound to that port. Answering
  // No both keeps the window open and brings the bindings page forward with the port filled in.
  EXPECT_FALSE(F().PeutFermer());
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], "Aucune liaison avec un certificat n'a été définie pour le port 8443.\r\n"
                                 "Souhaitez-vous malgré tout fermer cette fenêtre ?");
  EXPECT_EQ(F().Onglets->ActivePageIndex(), F().OngletLiaisons->PageIndex());
  EXPECT_EQ(F().EdPortTcp->Value(), 8443);
  // The same question comes back, since still no binding exists, and Yes lets the window close.
  Messages->Reponses = {mrYes};
  EXPECT_TRUE(F().PeutFermer());
}

TEST_F(FrameConfigAdminWindowsTest, DeletingTheSelectedReservationAsksAndSaysItIsGone) {
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "http://+:80/solvard/";
  ASSERT_TRUE(Ouvrir(p));
  // The deletion works on the selected row, and the reservation just requested is selected on
  // opening, so no click is needed.
  ASSERT_EQ(F().ListeReservations->GetNombreSelectionnees(), 1);
  Messages->Textes.clear();
  Messages->Reponses = {mrNo, mrYes};
  F().SupprimerReservationSelectionnee();
  EXPECT_EQ(F().Reservations().size(), 1u) << "No keeps it";
  F().SupprimerReservationSelectionnee();
  EXPECT_TRUE(F().Reservations().empty());
  std::string sddl;
  // Looks the prefix up in the configuration itself, because an emptied list alone would not prove
  // that the reservation was removed from it.
  EXPECT_EQ(httpcfg::ChercherConfiguration(httpcfg::ConfigUrlAcl, "http://+:80/solvard/", sddl), httpcfg::Introuvable);
  // One question for each attempt, then the confirmation that follows the accepted one.
  EXPECT_EQ(Messages->Textes,
            (std::vector<std::string>{"Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:80/solvard/ ?",
                                      "Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:80/solvard/ ?",
                                      "La réservation du préfixe d'URL http://+:80/solvard/ a été supprimée."}));
}

// The reservations' page lists HTTPS before HTTP, "+" before named hosts before "*", and ports
// as numbers.
TEST_F(FrameConfigAdminWindowsTest, TheReservationsAreListedHttpsFirstThenByHostAndPort) {
  {
    // The reservations are written through an object whose life ends with this block, before the
    // screen opens and reads them for itself.
    TAdminConfigHttp a;
    // Created in an order that differs from the expected one, so a list left unsorted fails the
    // test.
    for (const char* prefixe : {"http://+:80/solvard/", "https://*:443/solvard/", "https://+:10443/solvard/",
                                "https://hote.exemple.fr:443/solvard/", "https://+:8443/solvard/"})
      a.CreerReservation(TypeReservationUrl::Create(prefixe, KSddlReservationParDefaut));
  }
  ASSERT_TRUE(Ouvrir(Requete(KTout)));
  std::vector<std::string> vus;
  for (const auto& r : F().Reservations()) vus.push_back(r.PrefixeUrl);
  // 8443 comes before 10443 because the ports are compared as numbers: as text, "10443" would come
  // first.
  EXPECT_EQ(vus, (std::vector<std::string>{"https://+:8443/solvard/", "https://+:10443/solvard/",
                                           "https://hote.exemple.fr:443/solvard/", "https://*:443/solvard/",
                                           "http://+:80/solvard/"}));
}

TEST_F(FrameConfigAdminWindowsTest, F5ReloadsTheServices) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  // Installed behind the screen's back, so the list still shows three services until it is
  // reloaded.
  Installer("TremalinNouveau", "Nouveau", "");
  // The codes of the function keys follow one another, so F1 plus 4 is F5.
  E.Pilote.Touche(VK_F1 + 4);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Titres().size(), 4u);
}

TEST_F(FrameConfigAdminWindowsTest, ANonAdministratorOnlyReadsAndIsToldSo) {
  // The false makes the window that of a user without administrator rights: it opens, but for
  // reading.
  ASSERT_TRUE(Ouvrir(Requete(KTout), false));
  EXPECT_EQ(F().ListeReservations->GetOruOptions(), TOruOptions(0));
  EXPECT_FALSE(F().BtnCreerLiaisons->Enabled());
  EXPECT_FALSE(F().EdPortTcp->Enabled());
  EXPECT_EQ(F().ListeServices->PopupMenu, nullptr) << "no action on the services";
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{
                                  "Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter."}));
  // The second request needs a window of its own. Unlike plain consultation, reserving a prefix
  // requires the rights, so this one is refused with an exception.
  delete Fiche;
  Fiche = nullptr;
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "http://+:80/solvard/";
  EXPECT_THROW((void)Ouvrir(p, false), Exception);
  // Opened as the program's window: the refusal leaves no window behind.
  const size_t formes = Application().Formes().size();
  EXPECT_THROW((void)OuvrirEcranConfigAdminWindows(p, Attente, false), Exception);
  EXPECT_EQ(Application().Formes().size(), formes);
  EXPECT_EQ(Application().MainForm(), Principale);
  EXPECT_TRUE(httpcfg::Initialiser() == httpcfg::Succes);
}

TEST_F(FrameConfigAdminWindowsTest, TheCloseButtonClosesTheWindow) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  Cliquer(F().BtnFermer);
  E.Pilote.JusquAuRepos();
  // Closing hides the window without destroying it, so it can still be questioned here and is
  // deleted in TearDown.
  EXPECT_FALSE(Fiche->Visible());
}

// The window in both themes: the services page, one service selected.
class ImagesFrameConfigAdminWindows : public FrameConfigAdminWindowsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesFrameConfigAdminWindows, MatchesItsReference) {
  const bool sombre = GetParam();
  // The theme is chosen before the window is created, so that the whole window is built and drawn
  // with it.
  Skin()->SetThemeSombre(sombre);
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(3);
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()),
                        std::string("ecran_admin_services_") + (sombre ? "sombre" : "clair"));
}

TEST_P(ImagesFrameConfigAdminWindows, TheReservationsPageMatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  // A reservation outside the filter is written before the screen opens, so the picture holds both
  // a row that matches "/solvard" and one that does not.
  ASSERT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:80/autre/", "D:(A;;GX;;;WD)"), httpcfg::Succes);
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "https://+:8443/solvard/";
  p.FiltreReservations = "/solvard";
  ASSERT_TRUE(Ouvrir(p));
  F().Onglets->SetActivePage(F().OngletReservations);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()),
                        std::string("ecran_admin_reservations_") + (sombre ? "sombre" : "clair"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesFrameConfigAdminWindows, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

// The request opened in the asking process, through the program's path, in both themes: in an
// administrator's process the dialog does the service action and stays open on its page; after a
// refused elevation the same dialog only shows the state and says so.
class FicheConfigAdminSkinnee : public FrameConfigAdminWindowsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FrameConfigAdminWindowsTest::SetUp();
    // Registers the function that opens the dialog within this process. It is a process-wide hook,
    // which is why TearDown sets it back to null.
    FicheConfigAdminDansLeProcessus() = AfficherFicheConfigAdminWindowsSkinnee;
  }
  void TearDown() override {
    FicheConfigAdminDansLeProcessus() = nullptr;
    // The tests force the answer to "is this an administrator?" with 1 or 0; -1 takes the place of
    // that forced answer before the next test.
    TTestCertificatServeurTestApi::SetAdministrateur(-1);
    FrameConfigAdminWindowsTest::TearDown();
  }
  // Runs the request; the dialog, while modal, is pictured and closed.
  TIssueConfigAdmin Demander(const TypeParamConfigAdminWindows& AParam, TImage& AImage, std::string& ATitre) {
    // Queued first, because the request does not return while its dialog is open.
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      TForm* dialogue = FichePremierPlan(nullptr);
      // Without a dialog the script leaves the title and the picture untouched, which lets a
      // caller tell from an empty title that no window was shown.
      if (!dialogue || dialogue == Principale) return;
      ATitre = dialogue->Caption();
      AImage = E.Pilote.Image(dialogue->Fenetre().Id());
      // Ends the modal loop; without it the request below would wait forever.
      dialogue->SetModalResult(mrOk);
    });
    return AfficherConfigAdminWindows(AParam, Attente);
  }
};

TEST_P(FicheConfigAdminSkinnee, ActsForAnAdministratorAndOnlyShowsAfterARefusedElevation) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  TypeParamConfigAdminWindows p = Requete(KServices);
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = "TremalinAgent";
  // A success is then silent, so the list of messages must be empty after the first request.
  p.SansMessageReussite = true;
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  TImage image;
  std::string titre;
  EXPECT_EQ(Demander(p, image, titre), TIssueConfigAdmin::Reussie);
  EXPECT_EQ(titre, "Administration de Solvard");
  EXPECT_EQ(Etat("TremalinAgent"), uint32_t(essDemarre));
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Messages->Textes.empty()) << Messages->Textes.front();
  ASSERT_GT(image.Width(), 0);
  ComparerAvecReference(image, std::string("fiche_admin_dans_processus_") + (sombre ? "sombre" : "clair"));

  // Not an administrator, the elevation refused: the state is shown read-only, nothing is done.
  ASSERT_EQ(Memoire->Arreter("TremalinAgent"), 0);
  E.Pilote.JusquAuRepos();
  (void)Etat("TremalinAgent");
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  // With a PATH that leads nowhere, pkexec cannot be found and asking for elevation fails at once.
  // The guard puts the former value back at the end of the test.
  testsolvard::TGardeEnvironnement sansPkexec("PATH", "/nonexistent");
  Messages->Textes.clear();
  // Emptied so that the title of the first dialog cannot pass for that of the second.
  titre.clear();
  // The outcome reports that the action was not launched, even though a dialog was shown for
  // consultation.
  EXPECT_EQ(Demander(p, image, titre), TIssueConfigAdmin::NonLancee);
  EXPECT_EQ(titre, "Administration de Solvard");
  EXPECT_EQ(Etat("TremalinAgent"), uint32_t(essArrete));
  // Once, as a failure, why the rights could not be asked for; then the screen's own word.
  ASSERT_EQ(Messages->Textes.size(), 2u);
  // rfind with position 0 tests the beginning alone: the reason in brackets comes from the system
  // and is not compared.
  EXPECT_EQ(Messages->Textes[0].rfind("Les droits d'administrateur n'ont pas pu être demandés : pkexec n'a pas pu être lancé (", 0), 0u)
      << Messages->Textes[0];
  EXPECT_EQ(Messages->Genres[0], GenreMessageErreur);
  EXPECT_EQ(Messages->Textes[1],
            "Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter.");
  ComparerAvecReference(image, std::string("fiche_admin_consultation_") + (sombre ? "sombre" : "clair"));
}

TEST_P(FicheConfigAdminSkinnee, AServiceThatDoesNotStartIsToldOnce) {
  Skin()->SetThemeSombre(GetParam());
  // The service is made to refuse its start, with a code other than the one that announces an
  // update.
  Memoire->DefinirEchecDemarrage("TremalinAgent", 1);
  TypeParamConfigAdminWindows p = Requete(0);
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = "TremalinAgent";
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  TImage image;
  std::string titre;
  EXPECT_EQ(Demander(p, image, titre), TIssueConfigAdmin::Echouee);
  EXPECT_EQ(titre, "");  // no page: no dialog, only the messages
  // The wait lets a late or repeated message arrive before the list is compared, as the point is
  // that the failure is told once.
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"L'opération sur le service Tremalin - agent de synchronisation n'a pas pu être effectuée !",
                                                        "Veuillez renouveler l'opération plus tard."}));
}

INSTANTIATE_TEST_SUITE_P(Themes, FicheConfigAdminSkinnee, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

// ------------------------------------------------------------------------------------------------
// Creating reservations and bindings, editing rights, the certificates of the bindings, and the
// copy of the proxy settings a request asks for.

namespace {

// Adds a test authority and a server certificate to the administration screen, in temporary stores
// that have to outlive the window using them.
class CreationsConfigAdminWindowsTest : public FrameConfigAdminWindowsTest {
 protected:
  void SetUp() override {
    // The base comes first in SetUp and in TearDown alike: the stores are created after the
    // service manager is in place, and removed once the window has been deleted.
    FrameConfigAdminWindowsTest::SetUp();
    RecenserPersistanceParametresApplicatif();
    Magasins = std::make_unique<TMagasinsTemporaires>();
    // The authority is trusted by the user: the server check and the TLS test verify the chain.
    X509_up_ref(Autorite.Certificat());
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Autorite.Certificat()));
    Serveur = Autorite.EmettreServeur({"localhost", "127.0.0.1"});
    // Takes one more reference for the context built from the raw pointer on the next line.
    // Serveur keeps its own, which the tests need to compare thumbprints.
    X509_up_ref(Serveur.Certificat.get());
    auto ctx = certstore::CreerContexte(Serveur.Certificat.get());
    // The private key is attached in memory before the certificate goes into the computer's MY
    // store, the one the bindings refer to.
    ctx->CleEnMemoire = Serveur.Cle;
    (void)OuvrirMagasinCertificats("MY", true)->AjouterCertificat(CreerCertificatDepuisContexte(ctx, false), "");
  }
  void TearDown() override {
    FrameConfigAdminWindowsTest::TearDown();
    Magasins.reset();
  }
  // Picks the first certificate of the chooser once it shows.
  void ChoisirPremierCertificat() {
    // The script has to be queued before the chooser opens, because the chooser keeps control
    // until it is validated or cancelled.
    Ensuite([this] {
      auto* f = dynamic_cast<TVrSelec*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      TTremalinListe& g = f->ListeChoix().Liste();
      // Row 0 holds the titles, so row 1 is the first certificate.
      const TRect r = g.CellRect(0, 1);
      E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, r.Left + 10, (r.Top + r.Bottom) / 2));
      E.Pilote.JusquAuRepos();
      Cliquer(f->BoutonValider);
    });
  }
  std::vector<std::string> ClesLiaisons() {
    std::vector<std::string> r;
    for (const auto& l : F().Liaisons()) r.push_back(l.Cle());
    return r;
  }

  std::unique_ptr<TMagasinsTemporaires> Magasins;
  // The authority and its keys are made with the fixture, so each test has its own and SetUp can
  // use it straight away.
  testpki::TAutoriteTest Autorite{"Autorite Administration"};
  testpki::TIdentiteTest Serveur;
};

}  // namespace

// Nom names the test in the reports; Touche is the key that ends the typing.
struct CasToucheCreation {
  const char* Nom;
  uint16_t Touche;
};

class ToucheCreationReservation : public CreationsConfigAdminWindowsTest,
                                  public ::testing::WithParamInterface<CasToucheCreation> {};

// On the creation line Tab and the right arrow at the end of the text validate as Return does.
TEST_P(ToucheCreationReservation, APrefixTypedOnTheCreationLineIsReservedForTheUsers) {
  const uint16_t toucheValidation = GetParam().Touche;
  ASSERT_TRUE(Ouvrir(Requete(KTout)));
  F().Onglets->SetActivePage(F().OngletReservations);
  E.Pilote.JusquAuRepos();
  // The field opens with "http://+:80/", the caret at its end; the script runs once it is up.
  F().ListeReservations->SurRequeteCreation = [this, toucheValidation](TVrCustomSkinListe*, const TListCoord&) {
    // The field does not exist yet when this handler is called, so the typing is queued for later.
    // The handler then answers true to let the creation go on, which opens the field.
    Ensuite([this, toucheValidation] {
      auto* champ = dynamic_cast<TChampsSaisieSimple*>(Fiche->ActiveControl());
      ASSERT_NE(champ, nullptr);
      EXPECT_EQ(champ->Text(), "http://+:80/");
      E.Pilote.Taper("solvard/");
      E.Pilote.Touche(toucheValidation);
    });
    return true;
  };
  TTremalinListe& g = F().ListeReservations->Liste();
  // Row 1, just under the titles, is the creation line: no reservation exists yet.
  const TRect r = g.CellRect(0, 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, r.Left + 10, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(F().Reservations().size(), 1u);
  EXPECT_EQ(F().Reservations()[0].PrefixeUrl, "http://+:80/solvard/");
  EXPECT_EQ(F().Reservations()[0].Sddl, KSddlReservationParDefaut);
  EXPECT_EQ(F().ListeReservations->GetNombreSelectionnees(), 1);
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Le préfixe d'URL http://+:80/solvard/ est maintenant réservé"}));
}

INSTANTIATE_TEST_SUITE_P(Touches, ToucheCreationReservation,
                         ::testing::Values(CasToucheCreation{"Retour", VK_RETURN}, CasToucheCreation{"Tabulation", VK_TAB},
                                           CasToucheCreation{"FlecheDroite", VK_RIGHT}),
                         testsolvard::NomDuCas());

TEST_F(CreationsConfigAdminWindowsTest, PrefixesTheServerWouldRefuseAreRefusedWithTheirReason) {
  struct Cas {
    const char* Nom;
    const char* Prefixe;
    const char* Message;
  };
  // The order counts: the second case is refused because the first has just reserved the same
  // prefix. The others are malformed, for instance port 70000, above the limit of 65535, and get
  // 0x57, which is 87, the Windows code for an invalid parameter.
  const Cas cas[] = {
      {"reserved", "http://+:8080/solvard/", "Le préfixe d'URL http://+:8080/solvard/ est maintenant réservé"},
      {"reserved twice", "http://+:8080/solvard/", "Le préfixe d'URL http://+:8080/solvard/ est déjà réservé."},
      {"another scheme", "ftp://+:21/solvard/",
       "La réservation du préfixe d'URL ftp://+:21/solvard/ a échoué (0x00000057) : Paramètre incorrect."},
      {"no port", "http://+/solvard/", "La réservation du préfixe d'URL http://+/solvard/ a échoué (0x00000057) : Paramètre incorrect."},
      {"no final slash", "http://+:80/solvard",
       "La réservation du préfixe d'URL http://+:80/solvard a échoué (0x00000057) : Paramètre incorrect."},
      {"port out of range", "https://+:70000/",
       "La réservation du préfixe d'URL https://+:70000/ a échoué (0x00000057) : Paramètre incorrect."},
      {"a blank", "http://+:80/a b/", "La réservation du préfixe d'URL http://+:80/a b/ a échoué (0x00000057) : Paramètre incorrect."},
  };
  ASSERT_TRUE(Ouvrir(Requete(KTout)));
  for (const Cas& c : cas) {
    Messages->Textes.clear();
    // The expected result is drawn from the message: "maintenant" appears in the success text
    // alone, so "déjà réservé" and the failures all expect false.
    const bool attendu = std::string(c.Message).find("maintenant") != std::string::npos;
    EXPECT_EQ(F().CreerReservation(c.Prefixe), attendu) << c.Nom;
    EXPECT_EQ(Messages->Textes, std::vector<std::string>{c.Message}) << c.Nom;
  }
  // Of the seven attempts, one reservation remains: neither the duplicate nor a refused prefix
  // left a trace.
  EXPECT_EQ(F().Reservations().size(), 1u);
}

TEST_F(CreationsConfigAdminWindowsTest, EditedRightsReplaceTheReservationsAndFullAccessIsWrittenBack) {
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "http://+:80/solvard/";
  ASSERT_TRUE(Ouvrir(p));
  // The editor is modal, so its script is queued before EditerDroitsReservation is called.
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheEditeurSddl*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Autorisations pour http://+:80/solvard/");
    f->EdCompte->SetText("root");
    // Adds a second line for root, which gets the right to listen and no more.
    Cliquer(f->BtnAjouter);
    E.Pilote.JusquAuRepos();
    Cliquer(f->Lignes[0].Droits[1]);  // the Users may delegate too
    E.Pilote.JusquAuRepos();
    Cliquer(f->Bouton(VrBOK));
  });
  F().EditerDroitsReservation(0);
  ASSERT_EQ(F().Reservations().size(), 1u);
  // The Users had GX, listening; with delegation added, both rights are written as the single GA.
  // Root is a Unix account with no Windows identifier, hence S-1-22-1-0, where the last number is
  // its user id 0.
  EXPECT_EQ(F().Reservations()[0].Sddl, "D:(A;;GA;;;BU)(A;;GX;;;S-1-22-1-0)");
  EXPECT_EQ(F().DroitsReservations()[0], "BUILTIN\\Utilisateurs peut écouter et déléguer\r\nroot peut écouter");
  EXPECT_EQ(F().ListeReservations->GetNombreSelectionnees(), 1);

  // Opened again: full access shows as both rights; cancelled, nothing is touched.
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheEditeurSddl*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    // GA is read back as two ticked boxes, listening at index 0 and delegation at index 1, so
    // editing again does not lose a right.
    EXPECT_TRUE(f->Lignes[0].Droits[0]->Checked());
    EXPECT_TRUE(f->Lignes[0].Droits[1]->Checked());
    E.Pilote.Touche(VK_ESCAPE);
  });
  F().EditerDroitsReservation(0);
  EXPECT_EQ(F().Reservations()[0].Sddl, "D:(A;;GA;;;BU)(A;;GX;;;S-1-22-1-0)");
}

TEST_F(CreationsConfigAdminWindowsTest, BindingsAreCreatedForTheKindsTickedOrRefusedWithTheirReason) {
  struct Cas {
    const char* Nom;
    bool Hote;
    const char* NomHote;
    bool V4;
    bool Choix;  // the certificate chooser shows
    std::vector<std::string> Cles;
    const char* Message;
  };
  // A host made of blanks counts as missing and is refused before a certificate is chosen. An
  // unsuitable host is refused after the choice, since the names in the certificate are needed to
  // judge it. " LocalHost " is trimmed and put in lower case, which gives the key
  // "localhost:8443".
  const Cas cas[] = {
      {"host without a name", true, "  ", true, false, {},
       "Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un certificat."},
      {"a host the certificate does not name", true, "autre.exemple.fr", false, true, {},
       "Ce certificat ne peut pas être utilisé pour identifier l'hôte autre.exemple.fr."},
      {"host and IPv4", true, " LocalHost ", true, true, {"localhost:8443", "0.0.0.0:8443"}, "Liaisons créées avec succès"},
      {"IPv4 alone", false, "", true, true, {"0.0.0.0:8443"}, "Liaison créée avec succès"},
  };
  ASSERT_TRUE(Ouvrir(Requete(KTout)));
  F().Onglets->SetActivePage(F().OngletLiaisons);
  // Set once for all the cases: it is the port that ends each expected key.
  F().EdPortTcp->SetValue(8443);
  for (const Cas& c : cas) {
    // Deleting the configuration file makes each case start without bindings, so the keys found
    // come from that case alone.
    fs::remove(Dossier / "httpcfg.json");
    Messages->Textes.clear();
    F().cbHote->SetChecked(c.Hote);
    F().edHote->SetText(c.NomHote);
    F().cbDefautIpV4->SetChecked(c.V4);
    // IPv6 is kept unticked, so the expected keys do not depend on the protocols of the machine.
    F().cbDefautIpV6->SetChecked(false);
    E.Pilote.JusquAuRepos();
    if (c.Choix) {
      // The button's own handler, run at once: the chooser's script then comes after it.
      ChoisirPremierCertificat();
      F().BtnCreerLiaisons->OnClick(F().BtnCreerLiaisons);
    } else {
      Cliquer(F().BtnCreerLiaisons);
    }
    E.Pilote.JusquAuRepos();
    std::vector<std::string> cles = ClesLiaisons();
    // Both lists are sorted because this test checks which bindings exist, not the order in which
    // they are shown.
    std::sort(cles.begin(), cles.end());
    std::vector<std::string> attendues = c.Cles;
    std::sort(attendues.begin(), attendues.end());
    EXPECT_EQ(cles, attendues) << c.Nom;
    EXPECT_EQ(Messages->Textes, std::vector<std::string>{c.Message}) << c.Nom;
  }
  // What remains is the binding of the last case, IPv4 alone. Its thumbprint shows that the
  // certificate picked in the chooser is the one bound.
  ASSERT_FALSE(F().Liaisons().empty());
  const TypeLiaisonCertificat& l = F().Liaisons()[0];
  EXPECT_EQ(l.EmpreinteCertificat, Serveur.Empreinte());
  EXPECT_EQ(l.NomMagasin, "MY");
  EXPECT_EQ(l.AppId.ToString(), KAppIdLiaisons);
  // Singular, because the last case ticks a single kind of binding.
  EXPECT_EQ(F().BtnCreerLiaisons->Caption(), "Créer la liaison ...");
}

TEST_F(CreationsConfigAdminWindowsTest, ABindingsCertificateIsShownOrSaidMissing) {
  // Forty hexadecimal digits, the length of a SHA-1 thumbprint, for a certificate that the store
  // does not contain.
  const std::string empreinte = "00112233445566778899AABBCCDDEEFF00112233";
  // The stored value is the thumbprint, the application identifier and the store name, separated
  // by semicolons. Ports 443 and 444 put the certificate that exists at index 0 and the missing
  // one at index 1.
  ASSERT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigSsl, "0.0.0.0:443",
                                          OctetsEnHexa(Serveur.Empreinte(), true) + ";" + KAppIdLiaisons + ";MY"),
            httpcfg::Succes);
  ASSERT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigSsl, "0.0.0.0:444", empreinte + ";" + KAppIdLiaisons + ";MY"),
            httpcfg::Succes);
  ASSERT_TRUE(Ouvrir(Requete(KTout), false));  // showing needs no administrator
  // Drops the notice that a user without rights is shown on opening, which would otherwise come
  // first in the final comparison.
  Messages->Textes.clear();
  ASSERT_EQ(F().Liaisons().size(), 2u);
  std::string delivreA;
  // One script is enough: the missing certificate opens no window, just a message.
  Ensuite([&] {
    auto* f = dynamic_cast<TFicheCertificat*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    delivreA = f->Valeurs[0]->Caption();
    E.Pilote.Touche(VK_ESCAPE);
  });
  F().AfficherCertificatLiaison(0);
  EXPECT_EQ(delivreA, "localhost");
  F().AfficherCertificatLiaison(1);
  EXPECT_EQ(Messages->Textes,
            (std::vector<std::string>{"Certificat " + empreinte +
                                      " introuvable dans le magasin de certificats MY de l'ordinateur local"}));
}

TEST_F(CreationsConfigAdminWindowsTest, ARequestToCopyTheProxySettingsCopiesThemWhenTheScreenOpens) {
  const char* ancien = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable. The optional tells an absent variable from an empty one.
  const std::optional<std::string> ancienXdg = ancien ? std::optional<std::string>(ancien) : std::nullopt;
  ::setenv("XDG_DATA_HOME", (Dossier / "donnees").c_str(), 1);
  // The registry is redirected to files of the test, so the system settings that get copied do not
  // touch those of the user.
  TRegistre::DefinirFichiersRuches((Dossier / "m.json").string(), (Dossier / "u.json").string());
  {
    // The settings are saved by an object that is gone before the screen opens, so the screen has
    // to find them where they were stored.
    TSessionsClientsHttp s(DossierDonneesApplicationCommunes() + "/Tremalin/", "Solvard-Test/1.0", {},
                           [] { return TypeInfoProxyHttp{}; });
    ASSERT_TRUE(s.SetProxyHttpTremalin("proxy.exemple.fr:3128"));
  }
  TypeParamConfigAdminWindows p = Requete(KServices);
  // The copy is asked for along with the services page, so the window opens normally and Ouvrir
  // answers true.
  p.ChangerConfigHttpSysteme = true;
  EXPECT_TRUE(Ouvrir(p));
  // Read while the test's registry files are still in use. The registry and the environment are
  // then restored before the checks.
  const TypeInfoProxyHttp systeme = GetConfigProxyParDefaut();
  TRegistre::DefinirFichiersRuches("", "");
  if (ancienXdg) ::setenv("XDG_DATA_HOME", ancienXdg->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  // The address is searched for within the value, since the system setting may hold more than the
  // address.
  EXPECT_NE(systeme.ServeurProxy.find("proxy.exemple.fr:3128"), std::string::npos) << systeme.ServeurProxy;
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Les paramètres de proxy ont été copiés vers ceux par défaut du système."}));
}

// The bindings page in both themes, one binding listed.
class ImagesLiaisonsConfigAdminWindows : public CreationsConfigAdminWindowsTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The theme's system colours, as the application installs them (the edits' texts follow them).
  void SetUp() override {
    // The base comes first here, while TearDown removes the colour resolver before the base: it is
    // process-wide and would change the drawing of later tests.
    CreationsConfigAdminWindowsTest::SetUp();
    InstallerCouleursSystemeTheme();
  }
  void TearDown() override {
    DefinirResolveurCouleurSysteme(nullptr);
    CreationsConfigAdminWindowsTest::TearDown();
  }
};

TEST_P(ImagesLiaisonsConfigAdminWindows, TheBindingsPageMatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  // A binding by host name is stored under a key such as "localhost:8443", apart from the bindings
  // by address, and is written before the screen opens so that it is listed.
  ASSERT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigSslSni, "localhost:8443",
                                          OctetsEnHexa(Serveur.Empreinte(), true) + ";" + KAppIdLiaisons + ";MY"),
            httpcfg::Succes);
  TypeParamConfigAdminWindows p = Requete(KTout);
  // Written with capitals on purpose, unlike the name in the stored binding.
  p.HotePourLiaisonSni = "LocalHost";
  ASSERT_TRUE(Ouvrir(p));
  F().Onglets->SetActivePage(F().OngletLiaisons);
  // The protocols of the machine decide these boxes: the picture pins them.
  for (TVrCheckBox* c : {F().cbDefautIpV4, F().cbDefautIpV6}) {
    c->SetEnabled(true);
    c->SetCocheSansEvenement(true);
  }
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()), std::string("ecran_admin_liaisons_") + (sombre ? "sombre" : "clair"));
}

// Runs the picture once for each theme, and the test names carry the theme in place of an index.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesLiaisonsConfigAdminWindows, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });
