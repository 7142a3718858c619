// The administration screen on the headless screen, over the in-memory service manager and an HTTP
// configuration file of the test's own: the maker's services listed with their states, the
// selected one's properties, the actions' states and runs with their questions and messages, a
// selection kept across a refresh, the request's work on opening, the reservation asked for, the
// read-only screen of a non-administrator, and the window in both themes.
#include "services/FicheConfigAdminWindows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/AttenteBloquante.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "platform/httpcfg/ConfigServeurHttp.h"
#include "shell/MessagesEnregistres.h"

namespace {

namespace fs = std::filesystem;

class FrameConfigAdminWindowsTest : public FormesTest {
 protected:
  void SetUp() override {
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    D().AjouterExtension(IPileGestionMessageSimple::IID, IPtr<IInterface>(static_cast<IInterface*>(
                                                             Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(Messages)))));
    FormesTest::SetUp();
    std::string modele = (fs::temp_directory_path() / "ecran-admin-XXXXXX").string();
    Dossier = mkdtemp(modele.data());
    httpcfg::DefinirFichier((Dossier / "httpcfg.json").string());
    Memoire = CreerInterface<TGestionnaireServicesMemoire>();
    TServiceControlManager::DefinirGestionnaire(IPtr<IGestionnaireServices>(Memoire.get()));
    Installer("TremalinSauvegarde", "Sauvegarde", "Sauvegarde nocturne des bases");
    Installer("TremalinAgent", "agent de synchronisation", "Synchronise les postes");
    Installer("TremalinPasserelle", "Passerelle", "Relaie les messages");
    ASSERT_EQ(Memoire->Demarrer("TremalinSauvegarde"), 0);
    Memoire->DefinirLenteur("TremalinSauvegarde", 0, 0, true);
  }
  void TearDown() override {
    delete Fiche;
    Fiche = nullptr;
    TServiceControlManager::DefinirGestionnaire(nullptr);
    httpcfg::DefinirFichier("");
    FormesTest::TearDown();
    D().SupprimerExtension(IPileGestionMessageSimple::IID);
    fs::remove_all(Dossier);
  }
  static TDictionnaireExtensions& D() { return TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); }
  void Installer(const std::string& AIdent, const std::string& ATitre, const std::string& ADescription) {
    ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(AIdent, ATitre, ADescription, "/opt/solvard/bin/" + AIdent, "-p",
                                                           {}, {}, {}, true, false));
    // Settled at once: the tests that want a slow service say so.
    Memoire->DefinirLenteur(AIdent, 0, 0, true);
  }
  static TypeParamConfigAdminWindows Requete(uint32_t AAffichages) {
    TypeParamConfigAdminWindows p;
    p.Affichages = AAffichages;
    p.Titre = "Administration de Solvard";
    return p;
  }
  // Opens the window for a request; answers whether it shows a page.
  bool Ouvrir(const TypeParamConfigAdminWindows& AParam, bool AAdministrateur = true) {
    Fiche = new TFicheConfigAdminWindows(Principale, AAdministrateur);
    Fiche->SetBounds(20, 20, 884, 562);
    const bool r = Fiche->AppliquerParametres(AParam, Attente);
    if (r) Fiche->Show();
    E.Pilote.JusquAuRepos();
    return r;
  }
  TFrameConfigAdminWindows& F() { return *Fiche->Frame; }
  std::vector<std::string> Titres() {
    std::vector<std::string> r;
    for (const auto& s : F().Services()) r.push_back(s.Titre);
    return r;
  }
  std::vector<std::string> Selectionnes() {
    std::vector<std::string> r;
    for (const auto& s : F().ServicesSelectionnes()) r.push_back(s.Ident);
    return r;
  }
  // A click on the data row ARang (1 the first) of the services list.
  void CliquerService(int ARang, TShiftState AShift = 0) {
    TVrSkinListe& l = *F().ListeServices;
    const TRect r = l.Liste().CellRect(0, ARang + l.FixedRows() - 1);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(l.Liste(), r.Left + 5, r.Top + 3), TBoutonSouris::mbLeft, AShift);
    E.Pilote.JusquAuRepos();
  }
  uint32_t Etat(const std::string& AIdent) {
    TEtatServiceSysteme e;
    return Memoire->LireEtat(AIdent, e) == 0 ? e.Etat : 0;
  }

  fs::path Dossier;
  IPtr<TMessagesEnregistres> Messages;
  IPtr<TGestionnaireServicesMemoire> Memoire;
  IPtr<IAttente> Attente{new TAttenteBloquante()};
  TFicheConfigAdminWindows* Fiche = nullptr;
};

constexpr uint32_t KServices = 1u << cawServices;
constexpr uint32_t KTout = (1u << cawServices) | (1u << cawServeurHttp);

}  // namespace

TEST_F(FrameConfigAdminWindowsTest, ListsTheMakersServicesByTitleAndShowsTheSelectedOnesProperties) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  EXPECT_EQ(Fiche->Caption(), "Administration de Solvard");
  EXPECT_EQ(Titres(), (std::vector<std::string>{"Tremalin - agent de synchronisation", "Tremalin - Passerelle",
                                                "Tremalin - Sauvegarde"}));
  EXPECT_EQ(F().ListeServices->RowCount(), 4);
  EXPECT_EQ(F().Onglets->ActivePageIndex(), F().OngletServices->PageIndex());
  EXPECT_FALSE(F().OngletReservations->TabVisible());
  EXPECT_FALSE(F().EditExecutable->Enabled());

  CliquerService(3);
  EXPECT_EQ(Selectionnes(), (std::vector<std::string>{"TremalinSauvegarde"}));
  EXPECT_EQ(F().LabelContenuDescription->Caption(), "Sauvegarde nocturne des bases");
  EXPECT_EQ(F().EditExecutable->Text(), "/opt/solvard/bin/TremalinSauvegarde -p -svc");
  EXPECT_TRUE(F().EditExecutable->Enabled());

  CliquerService(1, ssCtrl);
  EXPECT_EQ(Selectionnes(), (std::vector<std::string>{"TremalinAgent", "TremalinSauvegarde"}));
  EXPECT_EQ(F().EditExecutable->Text(), "2 services sélectionnés");
  EXPECT_FALSE(F().EditExecutable->Enabled());
  EXPECT_EQ(F().LabelContenuDescription->Caption(), "");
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
  const Cas cas[] = {
      {"one stopped", {1}, true, false, true, "Lancer le service"},
      {"one running", {3}, false, true, false, "Lancer le service"},
      {"stopped and running", {1, 3}, true, true, true, "Lancer le service"},
      {"two stopped", {1, 2}, true, false, true, "Lancer les services"},
      {"none", {}, false, false, false, "Lancer le service"},
  };
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  for (const Cas& c : cas) {
    F().ListeServices->ViderSelection();
    for (size_t i = 0; i < c.Rangs.size(); ++i) CliquerService(c.Rangs[i], i ? ssCtrl : 0);
    for (TAction* a : {F().ActionLancerService, F().ActionArreterService, F().ActionSupprimerService}) (void)a->Update();
    EXPECT_EQ(F().ActionLancerService->Enabled(), c.Lancer) << c.Nom;
    EXPECT_EQ(F().ActionArreterService->Enabled(), c.Arreter) << c.Nom;
    EXPECT_EQ(F().ActionSupprimerService->Enabled(), c.Supprimer) << c.Nom;
    EXPECT_EQ(F().ActionLancerService->Caption(), c.LibelleLancer) << c.Nom;
  }
}

TEST_F(FrameConfigAdminWindowsTest, StartingTheSelectedStoppedServiceAsksByNameStartsItAndKeepsTheSelection) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(1);
  CliquerService(3, ssCtrl);
  Messages->Reponses = {mrYes};
  ASSERT_TRUE(F().ActionLancerService->Execute());
  EXPECT_EQ(Messages->Textes,
            (std::vector<std::string>{"Voulez-vous vraiment démarrer le service Tremalin - agent de synchronisation ?"}));
  EXPECT_EQ(Etat("TremalinAgent"), 4u);
  EXPECT_EQ(F().Services()[0].Etat, 4u) << "the list is reloaded after the operation";
  EXPECT_EQ(Selectionnes(), (std::vector<std::string>{"TremalinAgent", "TremalinSauvegarde"}));
}

TEST_F(FrameConfigAdminWindowsTest, AnsweringNoChangesNothingAndTwoServicesAreAskedAboutTogether) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(1);
  CliquerService(2, ssCtrl);
  Messages->Reponses = {mrNo, mrYes};
  ASSERT_TRUE(F().ActionSupprimerService->Execute());
  EXPECT_EQ(Titres().size(), 3u);
  ASSERT_TRUE(F().ActionSupprimerService->Execute());
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Voulez-vous vraiment supprimer les services ?",
                                                        "Voulez-vous vraiment supprimer les services ?"}));
  EXPECT_EQ(Titres(), (std::vector<std::string>{"Tremalin - Sauvegarde"}));
  EXPECT_EQ(Etat("TremalinAgent"), 0u);
  EXPECT_EQ(Etat("TremalinPasserelle"), 0u);
}

TEST_F(FrameConfigAdminWindowsTest, AStartRefusedForAnUpdateSaysWhy) {
  Memoire->DefinirEchecDemarrage("TremalinPasserelle", CodeRaisonArretServiceNT(RA_MiseAJour));
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(2);
  Messages->Reponses = {mrYes};
  ASSERT_TRUE(F().ActionLancerService->Execute());
  ASSERT_EQ(Messages->Textes.size(), 2u);
  EXPECT_EQ(Messages->Textes[1],
            "L'application associée au service Tremalin - Passerelle est en cours de mise à jour.\r\n\r\nVeuillez patienter");
  EXPECT_EQ(Etat("TremalinPasserelle"), 1u);
}

TEST_F(FrameConfigAdminWindowsTest, ARequestWithoutPagesDoesItsServiceActionAndShowsNothing) {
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
  EXPECT_EQ(F().EdPortTcp->Value(), 8443);
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Le préfixe d'URL https://+:8443/solvard/ est maintenant réservé"}));
  EXPECT_NE(F().LabelExplicationReservations->Caption().find("commence par \"/solvard\"."), std::string::npos);

  // Opened again: already reserved, and said so.
  delete Fiche;
  Fiche = nullptr;
  Messages->Textes.clear();
  ASSERT_TRUE(Ouvrir(p));
  EXPECT_EQ(F().Reservations().size(), 1u);
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{"Le préfixe d'URL https://+:8443/solvard/ est déjà réservé."}));
}

TEST_F(FrameConfigAdminWindowsTest, ClosingWithoutACertificateOnTheHTTPSPortAsksFirstAndNoShowsTheBindings) {
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "https://+:8443/solvard/";
  ASSERT_TRUE(Ouvrir(p));
  Messages->Textes.clear();
  Messages->Reponses = {mrNo};
  EXPECT_FALSE(F().PeutFermer());
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], "Aucune liaison avec un certificat n'a été définie pour le port 8443.\r\n"
                                 "Souhaitez-vous malgré tout fermer cette fenêtre ?");
  EXPECT_EQ(F().Onglets->ActivePageIndex(), F().OngletLiaisons->PageIndex());
  EXPECT_EQ(F().EdPortTcp->Value(), 8443);
  Messages->Reponses = {mrYes};
  EXPECT_TRUE(F().PeutFermer());
}

TEST_F(FrameConfigAdminWindowsTest, DeletingTheSelectedReservationAsksAndSaysItIsGone) {
  TypeParamConfigAdminWindows p = Requete(KTout);
  p.UrlAReserver = "http://+:80/solvard/";
  ASSERT_TRUE(Ouvrir(p));
  ASSERT_EQ(F().ListeReservations->GetNombreSelectionnees(), 1);
  Messages->Textes.clear();
  Messages->Reponses = {mrNo, mrYes};
  F().SupprimerReservationSelectionnee();
  EXPECT_EQ(F().Reservations().size(), 1u) << "No keeps it";
  F().SupprimerReservationSelectionnee();
  EXPECT_TRUE(F().Reservations().empty());
  std::string sddl;
  EXPECT_EQ(httpcfg::ChercherConfiguration(httpcfg::ConfigUrlAcl, "http://+:80/solvard/", sddl), httpcfg::Introuvable);
  EXPECT_EQ(Messages->Textes,
            (std::vector<std::string>{"Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:80/solvard/ ?",
                                      "Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:80/solvard/ ?",
                                      "La réservation du préfixe d'URL http://+:80/solvard/ a été supprimée."}));
}

TEST_F(FrameConfigAdminWindowsTest, F5ReloadsTheServices) {
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  Installer("TremalinNouveau", "Nouveau", "");
  E.Pilote.Touche(VK_F1 + 4);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Titres().size(), 4u);
}

TEST_F(FrameConfigAdminWindowsTest, ANonAdministratorOnlyReadsAndIsToldSo) {
  ASSERT_TRUE(Ouvrir(Requete(KTout), false));
  EXPECT_EQ(F().ListeReservations->GetOruOptions(), TOruOptions(0));
  EXPECT_FALSE(F().BtnCreerLiaisons->Enabled());
  EXPECT_FALSE(F().EdPortTcp->Enabled());
  EXPECT_EQ(F().ListeServices->PopupMenu, nullptr) << "no action on the services";
  EXPECT_EQ(Messages->Textes, (std::vector<std::string>{
                                  "Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter."}));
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
  EXPECT_FALSE(Fiche->Visible());
}

// The window in both themes: the services page, one service selected.
class ImagesFrameConfigAdminWindows : public FrameConfigAdminWindowsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesFrameConfigAdminWindows, MatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
  ASSERT_TRUE(Ouvrir(Requete(KServices)));
  CliquerService(3);
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()),
                        std::string("ecran_admin_services_") + (sombre ? "sombre" : "clair"));
}

TEST_P(ImagesFrameConfigAdminWindows, TheReservationsPageMatchesItsReference) {
  const bool sombre = GetParam();
  Skin()->SetThemeSombre(sombre);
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
