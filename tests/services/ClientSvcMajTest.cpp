// The update-service client against the stand-in service, a real process on the service's pipe.
#include "VerificationsTest.h"
#include "ClientSvcMajFixture.h"
#include "core/LigneDeCommande.h"
#include "core/VrTickCount.h"
#include "ipc/ProxyServiceInvocable.h"
#include "services/LancementADistance.h"

TEST_F(ClientSvcMajTest, SeConnecteSePresenteEtDevientPretAServir) {
  LancerService();
  auto client = CreerClient();
  Demarrer(*client);
  EXPECT_TRUE(client->GetPretAServir());
  std::string connexion = FService->AttendreLigne("connexion");
  EXPECT_EQ(connexion, "connexion SOLVARDKC_win64 client IT " + std::to_string(::getpid()) + " 5.2.0.0 5 0");
  // The settings file got the parameters at creation.
  TypeParamClientSvcMajV1 relu;
  auto stockage = IPtr<TStockageParametresXmlFichier>(Creer<TStockageParametresXmlFichier>(FDossier + "/config.xcfg"));
  ASSERT_TRUE(LireParamClientSvcMaj(relu, stockage->GetNodeRoot()));
  EXPECT_EQ(relu, Defaut());
}

TEST_F(ClientSvcMajTest, RequetesEtReponses) {
  LancerService({"--derniere", "5.3.1.0", "--disponible", "--autres", "2"});
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  TypeVersion derniere;
  client->ChercherDerniereVersion(derniere, true);
  EXPECT_EQ(derniere, (TypeVersion{5, 3, 1, 0}));
  EXPECT_EQ(FService->AttendreLigne("ChercherDerniereVersionEx"), "ChercherDerniereVersionEx 1");
  client->SetVersionConnue(derniere);
  EXPECT_TRUE(client->VersionDisponible(derniere));
  EXPECT_EQ(client->NombreAutresClientsDeMemeExecutable(), 2);
  EXPECT_TRUE(client->ServiceTelechargementAccessible());
  client->InstallerVersion(derniere);
  EXPECT_EQ(FService->AttendreLigne("InstallerVersion"), "InstallerVersion 5.3.1.0");
  EXPECT_EQ(client->GetJournal({"HIST", "TRACE"}, 1), "<ROOT/>");
  EXPECT_EQ(FService->AttendreLigne("GetJournal"), "GetJournal 1 HIST TRACE");
  // A version with a number of 256 or more crosses in the long form and comes back whole.
  EXPECT_TRUE(client->InstallerVersionAEchoue(TypeVersion{5, 300, 0, 1}, 60));
  EXPECT_EQ(FService->AttendreLigne("InstallerVersionAEchoue"), "InstallerVersionAEchoue 5.300.0.1 60");
  // Options the service sees only change when the effective ones do.
  TypeParamClientSvcMajV1 p = Defaut();
  p.Options.Inclure(osmMajHeureFixe);
  p.HeureMaj = 545;
  client->SetParametres(p);
  EXPECT_EQ(FService->AttendreLigne("ChangerOptionsMaj"), "ChangerOptionsMaj " + std::to_string(::getpid()) + " 7 545");
  client->SurChangementConfigurationHttp();
  EXPECT_EQ(FService->AttendreLigne("ValiderParametresWinhttp"), "ValiderParametresWinhttp");
}

TEST_F(ClientSvcMajTest, SansCapaciteMajeureLesAppelsMajeursSontRefusesSilencieusement) {
  LancerService();
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  try {
    (void)client->LaVersionEstInstallee(TypeVersion{6, 0});
    ADD_FAILURE();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), "Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.");
  }
}

TEST_F(ClientSvcMajTest, AvecCapaciteMajeureLesIdentifiantsDuProduitVoyagent) {
  LancerService({"--majeure"});
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  EXPECT_EQ(client->LaVersionEstInstallee(TypeVersion{6, 0, 1}),
            "SOLVARDKC,SOLVARDKC_win64,SOLVARDKC_osx64, SOLVARDKC_win64 client IT 6.0.1");
}

TEST_F(ClientSvcMajTest, UnDossierInaccessibleEmpecheLInstallation) {
  LancerService({"--ecriture-refusee"});
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  std::string exe = client->Description().NomExecutable;
  std::string dossier = exe.substr(0, exe.find_last_of('/') + 1);
  try {
    client->InstallerVersion(TypeVersion{5, 3});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Le service de mise à jour ne parvient pas à écrire dans le dossier " + dossier + ".");
  }
  EXPECT_EQ(FService->AttendreLigne("DroitDEcrireDans"), "DroitDEcrireDans " + dossier);
}

namespace {
struct CasErreur {
  const char* Nom;
  const char* Nature;
  const char* Message;
};
class ErreursServiceTest : public ClientSvcMajTest, public ::testing::WithParamInterface<CasErreur> {};
}  // namespace

TEST_P(ErreursServiceTest, LErreurDuServiceRevientAvecSaClasseEtSonTexte) {
  LancerService({"--erreur", GetParam().Nature});
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  try {
    client->TelechargerVersion(TypeVersion{5, 3, 0, 0});
    ADD_FAILURE();
  } catch (const EResultat& e) {
    ASSERT_TRUE(e.Resultat());
    EXPECT_EQ(e.Resultat()->GetMessage(), GetParam().Message);
    IPtr<IErreurTypeMimeNonValide> mime;
    EXPECT_EQ(Supports<IErreurTypeMimeNonValide>(e.Resultat().get(), mime), std::string(GetParam().Nature) == "mime");
    if (mime) {
      EXPECT_EQ(mime->GetContenuReponse(), "<html><body>Accès refusé par le proxy</body></html>");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Erreurs, ErreursServiceTest,
    ::testing::Values(
        CasErreur{"VersionInexistante", "version", "La version 5.3.0.0 n'est pas disponible."},
        CasErreur{"TypeMime", "mime", "Le Type Mime n'est pas valide : text/html"},
        CasErreur{"VersionEnCours", "encours", "La version 5.3.0.0 est déjà en cours de téléchargement."},
        CasErreur{"PlaceDisque", "place",
                  "Le téléchargement a été annulé. La place disponible sur le lecteur C est insuffisante (12 Mo restants)."},
        CasErreur{"Connectivite", "connexion", "Connexion internet impossible. Erreur http 12029."},
        CasErreur{"FichierNonSigne", "nonsigne", "Le fichier reçu n'est pas correctement signé. Code Erreur : 0x800B0100"},
        CasErreur{"Installation", "installation",
                  "Au moins un processus en exécution empêche le lancement de l'installation. solvard (1234)"},
        CasErreur{"Signature", "signature",
                  "Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il "
                  "télécharge sur ce poste. Veuillez effectuer les mises à jour Windows."}),
    testsolvard::NomDuCas());

TEST_F(ClientSvcMajTest, LesEvenementsDuServiceArriventAuClientEtASesAbonnes) {
  LancerService({"--derniere", "5.3.0.0"});
  auto client = CreerClient();
  auto abonne = IPtr<TAbonneClientTest>(Creer<TAbonneClientTest>());
  client->Abonner(IPtr<IAbonneClientSvcMaj>(abonne.get()));
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  client->SetVersionConnue(TypeVersion{5, 3, 0, 0});
  // A higher version replaces the known one since the latest version is wanted.
  FService->Envoyer("annoncer 5.4.0.0");
  EXPECT_TRUE(AttendreQue([&] { return client->GetVersionConnue() == TypeVersion{5, 4, 0, 0}; }));
  FService->Envoyer("progression 10 100");
  EXPECT_EQ(FService->AttendreLigne("progression"), "progression");
  // The stop request: allowed, then the application is asked to end and the subscribers told.
  FService->Envoyer("arret");
  EXPECT_TRUE(AttendreQue([&] { return client->GetArretPourMajDemande(); }));
  EXPECT_EQ(FService->AttendreLigne("arretpossible"), "arretpossible 1");
  EXPECT_EQ(FService->AttendreLigne("relancer"), "relancer 1");
  EXPECT_EQ(abonne->Arrets, 1);
  EXPECT_FALSE(client->GetPretAServir());
  EXPECT_TRUE(FBoucle.TerminaisonDemandee());
}

TEST_F(ClientSvcMajTest, LanceParLeServiceIlNeDemandePasDeRelance) {
  TLigneDeCommande::DefinirArguments({"solvard", "-maj"});
  LancerService();
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  EXPECT_TRUE(client->GetLanceParServiceMaj());
  FService->Envoyer("arret");
  EXPECT_TRUE(AttendreQue([&] { return client->GetArretPourMajDemande(); }));
  EXPECT_EQ(FService->AttendreLigne("relancer"), "relancer 0");
  TLigneDeCommande::DefinirArguments({});
}

TEST_F(ClientSvcMajTest, SansServiceLesAppelsSontRefusesSilencieusement) {
  auto client = CreerClient();
  int64_t debut = TickCountMs();
  Demarrer(*client);
  EXPECT_FALSE(client->GetPretAServir());
  // Nothing listens on the pipe: the start does not wait for the service.
  EXPECT_LT(TickCountMs() - debut, 1000);
  TypeVersion v;
  try {
    client->ChercherDerniereVersion(v, false);
    ADD_FAILURE();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), "La connexion avec le service de mise à jour n'est pas établie.");
  }
}

TEST_F(ClientSvcMajTest, UneVersionAnnonceePretePourLHeureFixeEstProgrammeeEtAnnoncee) {
  LancerService();
  TypeParamClientSvcMajV1 p = Defaut();
  p.Options.Inclure(osmMajHeureFixe);
  double maintenant = MillisecondesVersDateHeure(HeureSystemeMs(), false);
  p.HeureMaj = (static_cast<int32_t>((maintenant - static_cast<int64_t>(maintenant)) * 1440.0) + 2) % 1440;
  auto client = CreerClient(p);
  auto abonne = IPtr<TAbonneClientTest>(Creer<TAbonneClientTest>());
  client->Abonner(IPtr<IAbonneClientSvcMaj>(abonne.get()));
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  client->SetVersionConnue(TypeVersion{5, 3, 0, 0});
  client->SetNotificationMajProgrammee(true);
  // Nothing is scheduled until the service says the version is ready.
  EXPECT_EQ(client->Notificateur()->HeureProgrammee(), -1);
  FService->Envoyer("annoncer 5.3.0.0");
  EXPECT_TRUE(AttendreQue([&] { return !abonne->Programmees.empty(); }));
  EXPECT_EQ(abonne->Programmees, std::vector<std::string>{"court 5.3.0.0"});
  client->SetNotificationMajProgrammee(false);
  EXPECT_TRUE(AttendreQue([&] { return abonne->Annulees == 1; }));
}

TEST_F(ClientSvcMajTest, LanceDepuisUnPartageSansDroitDEcritureSansMiseAJourAutomatique) {
  TLigneDeCommande::DefinirArguments({"solvard", "-CopieLocale", "-ExeOriginal", "/nonexistent/partage/solvard"});
  TSingletonLancementADistance::Finaliser();
  auto client = CreerClient();
  EXPECT_FALSE(client->GetParametres().Options.Contient(osmMajAutomatique));
  EXPECT_FALSE(client->GetParametres().MajDemarrage);
  EXPECT_EQ(client->Description().NomExecutable, "/nonexistent/partage/solvard");
  EXPECT_EQ(client->Description().LigneDeCommande, "/nonexistent/partage/solvard ");
  // The service then sees no automatic update: the empty set and hour 0.
  EXPECT_EQ(client->GetInfoMaj().OptionsMaj, TypeOptionsSvcMaj{});
  TLigneDeCommande::DefinirArguments({});
  TSingletonLancementADistance::Finaliser();
}

TEST_F(ClientSvcMajTest, LesServicesSontImportesDuServiceEtLiberesQuandIlSEnVa) {
  LancerService({"--majeure"});
  auto client = CreerClient();
  Demarrer(*client);
  ASSERT_TRUE(client->GetPretAServir());
  // The stand-in imported the client's services too: its introduction read the client's record.
  EXPECT_EQ(FService->AttendreLigne("connexion").rfind("connexion SOLVARDKC_win64 client IT", 0), 0u);
  auto images = client->Interlocuteur()->GetInterlocuteursConnectes();
  ASSERT_EQ(images.size(), 1u);
  IPtr<IInterlocuteur> image = images.front();
  EXPECT_TRUE(image->GetListeProxies().ProxyRecense(IServiceSvcMaj::IID));
  EXPECT_TRUE(image->GetListeProxies().ProxyRecense(IServiceSvcMajMajeure::IID));
  FService->Tuer();
  ASSERT_TRUE(AttendreQue([&] { return !client->GetPretAServir(); }, 20000));
  EXPECT_FALSE(image->GetListeProxies().ProxyRecense(IServiceSvcMaj::IID));
  EXPECT_FALSE(image->GetListeProxies().ProxyRecense(IServiceSvcMajMajeure::IID));
}
