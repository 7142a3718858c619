// The start-up check and the manual check against the stand-in service: the questions asked and
// the calls that follow, with the user's answers scripted through the simple-message service.
#include <thread>

#include "ClientSvcMajFixture.h"
#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "inputs/I_Saisies.h"
#include "platform/thread/Horloge.h"

namespace {

class TReponsesUtilisateur : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TReponsesUtilisateur() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const std::string& ATexte, const std::string&, uint8_t, uint16_t, void*, bool, bool,
                          bool, bool) override {
    Vus.push_back(ATexte);
    if (Reponses.empty()) return 1;
    int32_t r = Reponses.front();
    Reponses.erase(Reponses.begin());
    return r;
  }
  int32_t AfficherMessageAvecDelai(const std::string& ATexte, const std::string&, uint32_t ADelai, uint8_t, uint16_t,
                                   bool, bool, bool) override {
    Vus.push_back(ATexte + " (" + std::to_string(ADelai) + " ms)");
    return ReponseDelai;
  }
  bool AvecSkin() override { return false; }
  std::vector<std::string> Vus;
  std::vector<int32_t> Reponses;
  int32_t ReponseDelai = 1;
};

constexpr const char* QuestionTelecharger = "Voulez-vous télécharger et installer une version plus récente ?";
constexpr const char* QuestionInstaller = "Une version plus récente est disponible. Voulez-vous l'installer ?";
constexpr const char* DejaAJour = "Vous disposez déjà de la dernière version.";

class DemarrageSvcMajTest : public ClientSvcMajTest {
 protected:
  void SetUp() override {
    ClientSvcMajTest::SetUp();
    FReponses = IPtr<TReponsesUtilisateur>(Creer<TReponsesUtilisateur>());
    FPile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(FReponses.get()));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(IPileGestionMessageSimple::IID,
                                                                                    IPtr<IInterface>(FPile));
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(IPileGestionMessageSimple::IID);
    FPrincipal.reset();
    ClientSvcMajTest::TearDown();
  }
  IPtr<IClientSvcMajPrincipal> Principal(TypeParamClientSvcMajV1 AParam = Defaut()) {
    auto bas = CreerClient<TClientBasNiveauSvcMajGraphique>(AParam);
    FPrincipal = IPtr<TClientSvcMajGraphiquePrincipal>(Creer<TClientSvcMajGraphiquePrincipal>(IPtr<IClientBasNiveauSvcMaj>(bas.get())));
    Demarrer(*bas);
    return IPtr<IClientSvcMajPrincipal>(FPrincipal.get());
  }
  IPtr<TReponsesUtilisateur> FReponses;
  IPtr<IPileGestionMessageSimple> FPile;
  IPtr<TClientSvcMajGraphiquePrincipal> FPrincipal;
};

}  // namespace

TEST_F(DemarrageSvcMajTest, MiseAJourDueTelechargeeEtInstalleeApresAccord) {
  LancerService({"--derniere", "5.3.0.0"});
  auto principal = Principal();
  ASSERT_TRUE(FClient->GetPretAServir());
  FReponses->Reponses = {6};
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  EXPECT_EQ(FReponses->Vus, std::vector<std::string>{QuestionTelecharger});
  EXPECT_EQ(FService->AttendreLigne("TelechargerVersion"), "TelechargerVersion 5.3.0.0");
  EXPECT_EQ(FService->AttendreLigne("InstallerVersion"), "InstallerVersion 5.3.0.0");
  EXPECT_EQ(FClient->GetVersionConnue(), (TypeVersion{5, 3, 0, 0}));
  EXPECT_TRUE(FClient->GetNotificationMajProgrammee());
}

TEST_F(DemarrageSvcMajTest, VersionDejaTelechargeeNEstPasTelechargeeDeNouveau) {
  LancerService({"--derniere", "5.3.0.0", "--disponible"});
  auto principal = Principal();
  FReponses->Reponses = {6};
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  EXPECT_EQ(FReponses->Vus, std::vector<std::string>{QuestionInstaller});
  EXPECT_EQ(FService->AttendreLigne("InstallerVersion"), "InstallerVersion 5.3.0.0");
}

TEST_F(DemarrageSvcMajTest, LeRefusNInstalleRien) {
  LancerService({"--derniere", "5.3.0.0", "--disponible"});
  auto principal = Principal();
  FReponses->Reponses = {7};
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  FService->Envoyer("progression 1 1");
  EXPECT_EQ(FService->AttendreLigne("progression"), "progression");
}

TEST_F(DemarrageSvcMajTest, DAutresCopiesDemandentUnSecondAccordAvecLeTitre) {
  LancerService({"--derniere", "5.3.0.0", "--disponible", "--autres", "2"});
  auto principal = Principal();
  FReponses->Reponses = {6, 7};
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  ASSERT_EQ(FReponses->Vus.size(), 2u);
  EXPECT_EQ(FReponses->Vus[1], FClient->GetInformationApplication()->GetTitre() +
                                   " est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?");
  FService->Envoyer("progression 1 1");
  EXPECT_EQ(FService->AttendreLigne("progression"), "progression");
}

TEST_F(DemarrageSvcMajTest, AucuneMiseAJourAuDemarrageNeMontreRienMaisLaVerificationManuelleLeDit) {
  LancerService({"--derniere", "5.2.0.0"});
  auto principal = Principal();
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  EXPECT_TRUE(FReponses->Vus.empty());
  EXPECT_TRUE(FClient->GetNotificationMajProgrammee());
  EXPECT_FALSE(FPrincipal->VerifierMiseAJour());
  EXPECT_EQ(FReponses->Vus, std::vector<std::string>{DejaAJour});
}

TEST_F(DemarrageSvcMajTest, SansVerificationAuDemarrageLaVersionEstSeulementConnue) {
  LancerService({"--derniere", "5.3.0.0"});
  TypeParamClientSvcMajV1 p = Defaut();
  p.MajDemarrage = false;
  auto principal = Principal(p);
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  EXPECT_TRUE(FReponses->Vus.empty());
  EXPECT_EQ(FClient->GetVersionConnue(), (TypeVersion{5, 3, 0, 0}));
  EXPECT_TRUE(FClient->GetNotificationMajProgrammee());
}

TEST_F(DemarrageSvcMajTest, ServiceAbsentRienNEstMontreEtLeLanceurContinue) {
  auto principal = Principal();
  EXPECT_FALSE(FClient->GetPretAServir());
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  EXPECT_FALSE(FPrincipal->VerifierMiseAJour());
  EXPECT_TRUE(FReponses->Vus.empty());
  EXPECT_FALSE(FClient->GetNotificationMajProgrammee());
}

TEST_F(DemarrageSvcMajTest, UnProxyQuiRenvoieDuHtmlEstExpliqueSansInterpreterLeContenu) {
  LancerService({"--derniere", "5.3.0.0", "--erreur", "mime"});
  auto principal = Principal();
  FReponses->Reponses = {6};
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  ASSERT_EQ(FReponses->Vus.size(), 2u);
  EXPECT_EQ(FReponses->Vus[1],
            "Mise à jour impossible\nUn proxy empêche la mise à jour automatique de TREMALIN de fonctionner correctement.\n"
            "Erreur : Le Type Mime n'est pas valide : text/html\n"
            "&lt;html&gt;&lt;body&gt;Accès refusé par le proxy&lt;/body&gt;&lt;/html&gt;");
}

TEST_F(DemarrageSvcMajTest, UnDossierInaccessibleEstSignaleEtLaVerificationSePoursuit) {
  LancerService({"--derniere", "5.3.0.0", "--disponible", "--ecriture-refusee"});
  auto principal = Principal();
  FReponses->Reponses = {6};
  EXPECT_FALSE(principal->ChercherMiseAJour(true));
  ASSERT_EQ(FReponses->Vus.size(), 2u);
  EXPECT_EQ(FReponses->Vus[1].rfind("Le service de mise à jour ne parvient pas à écrire dans le dossier /", 0), 0u);
  EXPECT_TRUE(FClient->GetNotificationMajProgrammee());
}

TEST_F(DemarrageSvcMajTest, LArretDemandeParLeServicePasseParLaConfirmationAvecDelai) {
  LancerService();
  Principal();
  ASSERT_TRUE(FClient->GetPretAServir());
  FReponses->ReponseDelai = TClientBasNiveauSvcMajGraphique::ResultatAnnulationArret;
  FService->Envoyer("arret");
  EXPECT_TRUE(AttendreQue([&] { return !FReponses->Vus.empty(); }));
  EXPECT_EQ(FService->AttendreLigne("arretpossible"), "arretpossible 0 L'installation a été annulée par l'utilisateur.");
  EXPECT_EQ(FReponses->Vus.front(),
            "Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
            "Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation. (20000 ms)");
  EXPECT_FALSE(FClient->GetArretPourMajDemande());
  // During a data entry the stop is refused without any dialog.
  TSingletonGestionSaisies::AffecterFonctionTestEnSaisie([] { return true; });
  FReponses->Vus.clear();
  FService->Envoyer("arret");
  std::string ligne;
  EXPECT_TRUE(AttendreQue([&] {
    if (ligne.empty()) ligne = FService->LireLigne(0);
    return !ligne.empty();
  }));
  EXPECT_EQ(ligne, "arretpossible 0 Une saisie est en cours.");
  EXPECT_TRUE(FReponses->Vus.empty());
  TSingletonGestionSaisies::AffecterFonctionTestEnSaisie(nullptr);
}

// The service goes away and comes back: the reconnection service, every 30 s of the clock, finds it.
TEST_F(ClientSvcMajTest, SeReconnecteQuandLeServiceRedemarre) {
  THorlogeVirtuelle horloge{1'000'000, 0, false};
  THorlogeInstallee installee{horloge};
  std::atomic<bool> fini{false};
  // Ten times faster than real time: 30 s of the clock in 3 s.
  std::thread avanceur([&] {
    while (!fini) {
      horloge.Avancer(50);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  LancerService();
  auto client = CreerClient();
  Demarrer(*client);
  EXPECT_TRUE(client->GetPretAServir());
  FService->Tuer();
  EXPECT_TRUE(AttendreQue([&] { return !client->GetPretAServir(); }, 20000));
  int64_t perte = TickCountMs();
  LancerService();
  EXPECT_TRUE(AttendreQue([&] { return client->GetPretAServir(); }, 120000));
  EXPECT_GE(TickCountMs() - perte, 0);
  EXPECT_NE(FService->AttendreLigne("connexion"), "");
  client->Arreter();
  fini = true;
  avanceur.join();
}

TEST_F(DemarrageSvcMajTest, LeJournalDuServiceEstUneSourceDeJournal) {
  LancerService();
  Principal();
  TNoeudXml doc = FPrincipal->GetJournal({"HIST"}, 0);
  EXPECT_EQ(doc.ElementRacine().Nom(), "ROOT");
  EXPECT_EQ(FService->AttendreLigne("GetJournal"), "GetJournal 0 HIST");
  try {
    (void)FPrincipal->GetExtraction({});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Extraction sur ce journal non implémentée");
  }
}
