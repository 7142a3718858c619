#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/VrWinCrypt.h"
#include "net/EnvironnementRoute.h"
#include "net/ExceptionAvecTitre.h"
#include "net/GestionnaireCertificat.h"
#include "net/ImplAdministrateurTm.h"
#include "net/ImplResponsableHebergementTm.h"
#include "net/UtilitaireMotDePasse.h"
#include "core/ExceptionWinhttp.h"
#include "platform/http/ErreursHttp.h"
#include "platform/crypto/Crypto.h"
#include "platform/process/Processus.h"
#include "Commande.h"
#include "VerificationsTest.h"

namespace {

using simhebergement::TComportementSimule;
using simhebergement::TypeComportementSimule;

IPtr<IResponsableHebergement> Responsable(TEnvironnementRoute& AEnv, const std::string& ANumero = "4242",
                                          IPtr<ICertificat> ACertificat = nullptr) {
  return CreerInterface<IResponsableHebergement, TResponsableHebergementTm>(
      ANumero, ACertificat, AEnv.Attente, TypeLoginOffusque(), TypeMotDePasseOffusque("Mot de passe"), *AEnv.Session,
      AEnv.Information);
}

IPtr<IAdministrateurTm> Administrateur(TEnvironnementRoute& AEnv, const std::string& ANumero = "4242") {
  return CreerInterface<IAdministrateurTm, TAdministrateurTm>(ANumero, nullptr, AEnv.Attente, TypeLoginOffusque("root"),
                                                              TypeMotDePasseOffusque("Provisoire1"), *AEnv.Session,
                                                              AEnv.Information);
}

TEST(RouteCertificat, ResponsibleFromNothingToTheConsole) {
  TEnvironnementRoute env({}, true);
  auto recherche = TGestionnaireCertificat::RechercherCertificat("4242");
  ASSERT_FALSE(recherche.Certificat);

  auto responsable = Responsable(env);
  EXPECT_EQ(responsable->CommencerInstallation(recherche.TickcountAbsFinValidite), elsNumeroFacture);
  EXPECT_TRUE(env.Service.Appels().empty());  // this edition's responsible asks the service nothing here

  EXPECT_EQ(responsable->DemanderNumeroFacture(), "F2026-0001");
  EXPECT_EQ(env.Service.Appels("DemandeNumeroFactureHebergement").size(), 1u);
  EXPECT_EQ(env.FenetresAffichees(), 0);
  responsable->SetNumeroFacture("F2026-0001");
  const int64_t debut = env.Maintenant();
  responsable->CreerEtInstallerCertificat();
  // A creation, then one download attempt a second until the certificate came (two nil answers).
  EXPECT_EQ(env.Service.Appels("CreerCertificat").size(), 1u);
  EXPECT_EQ(env.Service.Appels("TelechargerCertificat").size(), 3u);
  EXPECT_GE(env.Maintenant() - debut, 3000);
  EXPECT_LT(env.Maintenant() - debut, 4000);
  EXPECT_EQ(env.Service.Appels("CreerCertificat")[0].Parametre("ANumeroFacture"), "F2026-0001");
  EXPECT_EQ(env.Service.Appels("CreerCertificat")[0].Parametre("AAdresseEmail"), "");
  EXPECT_EQ(env.FenetresAffichees(), 0);

  // Installed in "MY" and mirrored for the browser.
  auto trouve = TGestionnaireCertificat::RechercherCertificat("4242");
  ASSERT_TRUE(trouve.Certificat);
  EXPECT_TRUE(trouve.Certificat->AClePrivee());
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("424").Certificat);
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("42421").Certificat);
  EXPECT_EQ(certstore::DerniereErreurMiroirNss(), "");
  std::string nss = ExecuterCommande("certutil -L -d sql:" + certstore::EmplacementsMagasins().Nss);
  EXPECT_NE(nss.find("Solvard 4242"), std::string::npos) << nss;

  responsable->OuvrirConsole();
  ASSERT_EQ(env.AdressesOuvertes.size(), 1u);
  EXPECT_EQ(env.AdressesOuvertes[0].rfind("https://console.solvard.test/connexion?jeton=", 0), 0u);
  EXPECT_TRUE(env.Boucle.TerminaisonDemandee());
  EXPECT_TRUE(env.Messages->Textes.empty());
  auto console = env.Service.Appels("DemanderUrlSolvard");
  ASSERT_EQ(console.size(), 1u);
  EXPECT_NE(console[0].SujetCertificatClient.find("emailAddress=4242@"), std::string::npos);
}

TEST(RouteCertificat, ResponsibleWithACertificateGoesStraightToTheConsole) {
  // DoublerUtilisationToken opens the address twice, 100 ms apart, only with debug on.
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug);
    TEnvironnementRoute env;
    {
      auto r = Responsable(env);
      r->SetNumeroFacture("F");
      r->CreerEtInstallerCertificat();
    }
    auto trouve = TGestionnaireCertificat::RechercherCertificat("4242");
    ASSERT_TRUE(trouve.Certificat);
    auto r = Responsable(env, "4242", trouve.Certificat);  // endpoints chosen now, with debug on
    OptionsSolvard().debug = debug;
    OptionsSolvard().DoublerUtilisationToken = true;
    const size_t appelsAvant = env.Service.Appels().size();
    r->OuvrirConsole();
    EXPECT_EQ(env.AdressesOuvertes.size(), debug ? 2u : 1u);
    EXPECT_EQ(env.Service.Appels().size(), appelsAvant + 1);  // only the console address was asked
    EXPECT_TRUE(env.Boucle.TerminaisonDemandee());
  }
}

class TAbonneMail : public TObjetInterfacable, public INotifResultatEnvoiMail {
 public:
  TAbonneMail() : TObjetInterfacable(true) {}
  void SurReception() override { Recu = true; }
  void SurErreur(const std::string& AMessage, const std::string& ATitre) override {
    Erreur = AMessage;
    Titre = ATitre;
    Echec = true;
  }
  bool Recu = false, Echec = false;
  std::string Erreur, Titre;
};

class TConditionAbonne : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionAbonne(TAbonneMail& A) : TObjetInterfacable(true), FAbonne(A) {}
  bool EstTerminee(bool AArret, bool) override { return AArret || FAbonne.Recu || FAbonne.Echec; }

 private:
  TAbonneMail& FAbonne;
};

TEST(RouteCertificat, AdministratorWithForcedPasswordChange) {
  simhebergement::TOptionsServiceSimule options;
  options.ForcerPersonnalisationMdP = true;
  options.NombrePollsNil = 1;
  options.TailleMinMotDePasse = 10;
  options.OptionsMotDePasse = 15;
  TEnvironnementRoute env(options);
  auto admin = Administrateur(env);

  EXPECT_EQ(admin->CommencerInstallation(0), elsChangementMotDePasse);
  EXPECT_EQ(admin->GetEmailUtilise(), "admin@client.test");
  EXPECT_TRUE(admin->GetForcerPersonnalisationMdP());
  // The activation code's e-mail: the report comes after one nil answer.
  auto* abonne = Creer<TAbonneMail>();
  IPtr<INotifResultatEnvoiMail> garde(abonne);
  admin->GetNotificationsResultatEnvoiMail()->Abonner(garde);
  admin->LancerRecuperationResultatEnvoiMail();
  env.Attente->Attendre(CreerInterface<IConditionFinDAttente, TConditionAbonne>(*abonne), 0);
  EXPECT_TRUE(abonne->Recu);
  EXPECT_EQ(env.Service.Appels("RecupererResultatEnvoiEmail").size(), 2u);

  // The rules come from the service.
  auto regles = admin->LireOptionsSaisieMotDePasse();
  EXPECT_EQ(regles->FTailleMinMotDePasse, 10);
  EXPECT_EQ(regles->FOptionsGenerationMotDePasse, TypeOptionsGenerationMotDePasse::DepuisEntier(15));
  TypesPwdChar manquants;
  bool court, rep, chaines;
  EXPECT_FALSE(TUtilitaireMotDePasse::VerifContrainte(regles->FTailleMinMotDePasse, regles->FOptionsGenerationMotDePasse,
                                                      "Nouveau2026", {"root"}, true, false, manquants, court, rep, chaines));
  EXPECT_EQ(manquants, (TypesPwdChar{tcSpe}));
  ASSERT_TRUE(TUtilitaireMotDePasse::VerifContrainte(regles->FTailleMinMotDePasse, regles->FOptionsGenerationMotDePasse,
                                                     "Nouveau-2026", {"root"}, true, false, manquants, court, rep, chaines));
  admin->SetNouveauMotDePasse(TypeMotDePasseOffusque("Nouveau-2026"));
  admin->SetCodeActivation(TypeMotDePasseOffusque("ACT-123"));

  admin->CreerEtInstallerCertificat();
  EXPECT_EQ(admin->GetMotDePasse().EnClair(), "Nouveau-2026");
  auto creation = env.Service.Appels("CreerCertificatPourAdministrateur");
  ASSERT_EQ(creation.size(), 1u);
  // The download and the console use the new password (in stored form).
  auto telechargements = env.Service.Appels("TelechargerCertificatPourAdministrateur");
  ASSERT_EQ(telechargements.size(), 2u);
  TypeMotDePasseOffusque lu;
  lu.DepuisTexteStocke(telechargements[1].Parametre("AMotDePasseAdministrateur"));
  EXPECT_EQ(lu.EnClair(), "Nouveau-2026");
  TypeMotDePasseOffusque code;
  code.DepuisTexteStocke(creation[0].Parametre("ACodeActivation"));
  EXPECT_EQ(code.EnClair(), "ACT-123");

  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  admin->OuvrirConsole();
  EXPECT_EQ(env.AdressesOuvertes.size(), 1u);
  auto console = env.Service.Appels("DemanderUrlSolvardAdminServeur");
  ASSERT_EQ(console.size(), 1u);
  lu.DepuisTexteStocke(console[0].Parametre("AMotDePasse"));
  EXPECT_EQ(lu.EnClair(), "Nouveau-2026");
  EXPECT_EQ(admin->DemanderNumeroFacture(), "");  // no service call for an administrator
  EXPECT_TRUE(env.Service.Appels("DemandeNumeroFactureHebergement").empty());
}

TEST(RouteCertificat, AdministratorSimulatedExchanges) {
  TEnvironnementRoute env;
  OptionsSolvard().SimulerGeneMdp.Simuler = true;
  OptionsSolvard().SimulerGeneMdp.EmailUtilise = "sim@client.test";
  OptionsSolvard().SimulerGeneMdp.TailleMinMdp = 8;
  OptionsSolvard().SimulerGeneMdp.OptionsMdp = {OGMDP_AvecAuMoinsUnChiffre};
  OptionsSolvard().SimulerGeneMdp.ErreurCodeActivation = "Code introuvable";
  auto admin = Administrateur(env);
  EXPECT_EQ(admin->CommencerInstallation(0), elsInstallationCertificat);
  EXPECT_EQ(admin->GetEmailUtilise(), "sim@client.test");
  auto regles = admin->LireOptionsSaisieMotDePasse();
  EXPECT_EQ(regles->FTailleMinMotDePasse, 8);
  EXPECT_EQ(regles->FOptionsGenerationMotDePasse, (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnChiffre}));
  auto* abonne = Creer<TAbonneMail>();
  IPtr<INotifResultatEnvoiMail> garde(abonne);
  admin->GetNotificationsResultatEnvoiMail()->Abonner(garde);
  admin->LancerRecuperationResultatEnvoiMail();
  env.Attente->Attendre(CreerInterface<IConditionFinDAttente, TConditionAbonne>(*abonne), 0);
  EXPECT_TRUE(abonne->Echec);
  EXPECT_EQ(abonne->Erreur, "Code introuvable");
  EXPECT_EQ(abonne->Titre, "");
  EXPECT_TRUE(env.Service.Appels().empty());
}

struct TFinAttente {
  const char* Nom;
  std::function<void(TEnvironnementRoute&)> Preparer;
  std::string Titre, Message;
};

TEST(RouteCertificat, EndingsOfTheCreationWait) {
  TComportementSimule faute;
  faute.Titre = "Création refusée";
  faute.Message = "Hébergement <inconnu>";
  TComportementSimule http500;
  http500.Type = TypeComportementSimule::tcsErreurHttp;
  http500.CorpsHttp = "panne";
  http500.TypeContenuHttp = "text/plain";
  TComportementSimule bloquer;
  bloquer.Type = TypeComportementSimule::tcsBloquer;
  const std::vector<TFinAttente> cas = {
      {"never delivered", [](TEnvironnementRoute& e) { auto o = e.Service.Options(); o.NombrePollsNil = 1000000; e.Service.DefinirOptions(o); },
       "", "Impossible de créer le certificat."},
      {"service fault", [faute](TEnvironnementRoute& e) { e.Service.Programmer("TelechargerCertificat", faute); },
       "Création refusée", "Hébergement <inconnu>"},
      {"HTTP 500 without fault", [http500](TEnvironnementRoute& e) { e.Service.Programmer("TelechargerCertificat", http500); },
       "", "panne"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TEnvironnementRoute env;
    c.Preparer(env);
    auto r = Responsable(env);
    const int64_t debut = env.Maintenant();
    EXPECT_TRUE(testsolvard::LeveEt<TExceptionAvecTitre>([&] { r->CreerEtInstallerCertificat(); }, [&](const TExceptionAvecTitre& e) {
      EXPECT_EQ(e.FTitre, c.Titre);
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_EQ(e.FCodeErreur, "");
    }));
    EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
    EXPECT_EQ(env.FenetresAffichees(), 0);
    const size_t telechargements = env.Service.Appels("TelechargerCertificat").size();
    if (std::string(c.Nom) == "never delivered") {
      // Two minutes counted from before the creation request, seen at the first poll after them.
      EXPECT_GE(telechargements, 118u);
      EXPECT_GT(env.Maintenant() - debut, 120000);
      EXPECT_LE(env.Maintenant() - debut, 122000);
    } else {
      EXPECT_EQ(telechargements, 1u);  // no poll after a failed one
    }
  }
}

TEST(RouteCertificat, InterruptionDropsTheRequestInFlight) {
  TEnvironnementRoute env;
  TComportementSimule bloquer;
  bloquer.Type = TypeComportementSimule::tcsBloquer;
  env.Service.Programmer("TelechargerCertificat", bloquer);
  auto r = Responsable(env);
  std::thread bouton = env.InterrompreApres("TelechargerCertificat", 1);
  EXPECT_TRUE(testsolvard::LeveEt<TExceptionAvecTitre>([&] { r->CreerEtInstallerCertificat(); }, [&](const TExceptionAvecTitre& e) {
    EXPECT_EQ(e.Message(), "La demande de création de certificat a bien été annulée.");
    EXPECT_EQ(e.FTitre, "");
  }));
  bouton.join();
  // The stalled request was dropped (the receive time-out of 60 s never came into it).
  EXPECT_EQ(env.Service.Appels("TelechargerCertificat").size(), 1u);
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
}

TEST(RouteCertificat, TransientPollFailureIsRetried) {
  TEnvironnementRoute env;
  TComportementSimule fermer;
  fermer.Type = TypeComportementSimule::tcsFermer;
  fermer.Fois = 2;
  env.Service.Programmer("TelechargerCertificat", fermer);
  auto r = Responsable(env);
  r->CreerEtInstallerCertificat();
  EXPECT_EQ(env.Service.Appels("TelechargerCertificat").size(), 5u);  // two closes, two nil, the certificate
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
}

TEST(RouteCertificat, TransportFailuresInARowEndTheWaitWithTheLastOneAndItsCode) {
  TEnvironnementRoute env;
  TComportementSimule fermer;
  fermer.Type = TypeComportementSimule::tcsFermer;
  fermer.Fois = -1;
  env.Service.Programmer("TelechargerCertificat", fermer);
  auto r = Responsable(env);
  const int64_t debut = env.Maintenant();
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionWinhttp>([&] { r->CreerEtInstallerCertificat(); }, [&](const EExceptionWinhttp& e) {
    EXPECT_NE(e.Code(), 0u) << e.what();
  }));
  // Three polls (the client may send each one again once on a new connection), none after them.
  EXPECT_LE(env.Service.Appels("TelechargerCertificat").size(), 6u);
  EXPECT_LE(env.Maintenant() - debut, 5000);
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  EXPECT_EQ(env.FenetresAffichees(), 0);
}

TEST(RouteCertificat, TheServiceGoneDuringTheWaitEndsItWithARefusedConnectionWithinSeconds) {
  TEnvironnementRoute env;
  auto o = env.Service.Options();
  o.NombrePollsNil = 1000000;
  env.Service.DefinirOptions(o);
  TComportementSimule bloquer;
  bloquer.Type = TypeComportementSimule::tcsBloquer;
  env.Service.Programmer("TelechargerCertificat", bloquer);
  // The service goes while the first poll waits for its answer.
  std::thread panne([&env] {
    env.Service.AttendreAppels("TelechargerCertificat", 1);
    env.Service.Arreter();
  });
  auto r = Responsable(env);
  const int64_t debut = env.Maintenant();
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionWinhttp>([&] { r->CreerEtInstallerCertificat(); }, [&](const EExceptionWinhttp& e) {
    EXPECT_EQ(e.Code(), http::ErreurConnexionImpossible) << e.what();
  }));
  panne.join();
  EXPECT_LE(env.Maintenant() - debut, 1000 + 5000);
  EXPECT_EQ(env.FenetresAffichees(), 0);
}

TEST(RouteCertificat, ApplicationEndingEndsTheWaitSilently) {
  TEnvironnementRoute env;
  auto o = env.Service.Options();
  o.NombrePollsNil = 1000000;
  env.Service.DefinirOptions(o);
  std::thread fin([&env] {
    env.Service.AttendreAppels("TelechargerCertificat", 2);
    env.Boucle.Poster([&env] { env.Boucle.Terminer(); });
  });
  auto r = Responsable(env);
  EXPECT_TRUE(testsolvard::LeveEt<TExceptionAvecTitre>([&] { r->CreerEtInstallerCertificat(); }, [&](const TExceptionAvecTitre& e) {
    EXPECT_EQ(e.FTitre, "");
    EXPECT_EQ(e.Message(), "");
  }));
  fin.join();
}

TEST(RouteCertificat, ConsoleAddressFailuresAreShownEscapedAndNothingOpens) {
  struct TCas {
    const char* Nom;
    std::string UrlConsole;
    bool Faute;
    std::string Attendu;
  } cas[] = {
      {"not https", "http://console.solvard.test/x", false,
       "L'adresse de la console reçue du service n'est pas une adresse https : http://console.solvard.test/x?jeton="},
      {"script address", "javascript:alert(1)//", false, "n'est pas une adresse https : javascript:alert(1)//"},
      {"nil address", "", false, "Le service d'hébergement n'a pas donné de réponse à la demande DemanderUrlSolvard."},
      {"fault with markup", "https://console.solvard.test/", true,
       "<b>Accès &lt;refusé&gt;</b><div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">&lt;img src=x&gt;</div>"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TEnvironnementRoute env;
    {
      auto r = Responsable(env);
      r->SetNumeroFacture("F");
      r->CreerEtInstallerCertificat();
    }
    auto o = env.Service.Options();
    o.UrlConsole = c.UrlConsole;
    env.Service.DefinirOptions(o);
    if (c.UrlConsole.empty()) {
      TComportementSimule nil;
      nil.Type = TypeComportementSimule::tcsNil;
      env.Service.Programmer("DemanderUrlSolvard", nil);
    }
    if (c.Faute) {
      TComportementSimule f;
      f.Titre = "Accès <refusé>";
      f.Message = "<img src=x>";
      env.Service.Programmer("DemanderUrlSolvard", f);
    }
    auto r = Responsable(env, "4242", TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
    r->OuvrirConsole();
    EXPECT_TRUE(env.AdressesOuvertes.empty());
    EXPECT_FALSE(env.Boucle.TerminaisonDemandee());
    ASSERT_EQ(env.Messages->Textes.size(), 1u);
    EXPECT_NE(env.Messages->Textes[0].find(c.Attendu), std::string::npos) << env.Messages->Textes[0];
    EXPECT_EQ(env.FenetresAffichees(), 0);
  }
}

}  // namespace

namespace {

TEST(RouteCertificat, ABrowserThatCannotReceiveTheCertificateIsToldAndTheConsoleWaitsForIt) {
  TEnvironnementRoute env({}, true);
  // A Firefox profile whose database can't be written (its cert9.db is no database).
  const std::string personnel = certstore::EmplacementsMagasins().Profils;
  const std::string profil = personnel + "/.mozilla/firefox/p.default-esr";
  std::filesystem::create_directories(profil);
  std::ofstream(personnel + "/.mozilla/firefox/profiles.ini") << "[Profile0]\nName=default-esr\nPath=p.default-esr\n";
  std::ofstream(profil + "/cert9.db") << "pas une base";

  auto responsable = Responsable(env);
  responsable->CommencerInstallation(0);
  responsable->SetNumeroFacture("F2026-0001");
  EXPECT_TRUE(testsolvard::LeveEt<TExceptionAvecTitre>([&] { responsable->CreerEtInstallerCertificat(); },
                                                       [&](const TExceptionAvecTitre& e) {
                                                         EXPECT_EQ(e.FTitre, "Certificat non transmis au navigateur");
                                                         EXPECT_THAT(e.Message(), ::testing::HasSubstr(
                                                             "Le certificat est installé dans votre magasin de certificats "
                                                             "personnel, mais le navigateur Firefox (profil default-esr) "
                                                             "n'a pas pu le recevoir (" + profil + ")"));
                                                       }));
  // The store and the shared database have it.
  ASSERT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  EXPECT_NE(ExecuterCommande("certutil -L -d sql:" + certstore::EmplacementsMagasins().Nss).find("Solvard 4242"), std::string::npos);

  // The console is not opened while the browser lacks the certificate; the user is told why.
  responsable->OuvrirConsole();
  EXPECT_TRUE(env.AdressesOuvertes.empty());
  ASSERT_EQ(env.Messages->Textes.size(), 1u);
  EXPECT_NE(env.Messages->Textes[0].find("Firefox (profil default-esr)"), std::string::npos);
  EXPECT_TRUE(env.Service.Appels("DemanderUrlSolvard").empty());

  // Mended, the next opening gives the copy and opens the console once.
  std::filesystem::remove(profil + "/cert9.db");
  responsable->OuvrirConsole();
  EXPECT_EQ(env.AdressesOuvertes.size(), 1u);
  EXPECT_NE(ExecuterCommande("certutil -L -d sql:" + profil).find("Solvard 4242"), std::string::npos);
}

}  // namespace

namespace {

TEST(RouteCertificat, ACertificateTheConsoleRefusesJustAfterItsInstallationLeavesTheStores) {
  TEnvironnementRoute env({}, true);
  const std::string nss = "certutil -L -d sql:" + certstore::EmplacementsMagasins().Nss;
  auto responsable = Responsable(env);
  responsable->CommencerInstallation(0);
  responsable->SetNumeroFacture("F2026-0001");
  responsable->CreerEtInstallerCertificat();
  ASSERT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  TComportementSimule refus;
  refus.Titre = "Accès refusé";
  refus.Message = "Le certificat présenté n'est pas celui de l'hébergement.";
  refus.Fois = -1;
  env.Service.Programmer("DemanderUrlSolvard", refus);

  // A certificate found in the store, refused: it stays (it may serve another day).
  Responsable(env, "4242", TGestionnaireCertificat::RechercherCertificat("4242").Certificat)->OuvrirConsole();
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  EXPECT_NE(ExecuterCommande(nss).find("Solvard 4242"), std::string::npos);

  // The one this user has just installed, refused: out of the store and the browser's database.
  responsable->OuvrirConsole();
  EXPECT_TRUE(env.AdressesOuvertes.empty());
  EXPECT_FALSE(env.Boucle.TerminaisonDemandee());
  ASSERT_EQ(env.Messages->Textes.size(), 2u);
  EXPECT_EQ(env.Messages->Textes[1].rfind("<b>Accès refusé</b>", 0), 0u) << env.Messages->Textes[1];
  EXPECT_TRUE(env.Messages->Html[1]);  // the program's markup, shown as markup
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  EXPECT_EQ(ExecuterCommande(nss).find("Solvard 4242"), std::string::npos);
}

TEST(RouteCertificat, AnOpenerThatFailsKeepsTheProgramAndGivesTheAddress) {
  TEnvironnementRoute env;
  auto responsable = Responsable(env);
  responsable->SetNumeroFacture("F");
  responsable->CreerEtInstallerCertificat();
  struct TCas {
    const char* Nom;
    TOuvreurConsole Ouvreur;
    std::string Programme;
    std::string Raison;
  } cas[] = {
      {"opener raises", [](const std::string&) { throw Exception("refus du navigateur"); }, "", "refus du navigateur"},
      {"no system opener", nullptr, "/chemin/absent/xdg-open",
       "le programme \"/chemin/absent/xdg-open\" qui ouvre les adresses dans le navigateur est introuvable."},
  };
  const std::string programme = ProgrammeOuverture();
  for (auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TUtilisateurSolvard::DefinirOuvreurConsole(c.Ouvreur);
    if (!c.Programme.empty()) DefinirProgrammeOuverture(c.Programme);
    EXPECT_TRUE(testsolvard::LeveEt<EOuvertureConsoleImpossible>(
        [&] { responsable->OuvrirConsole(); },
        [&](const EOuvertureConsoleImpossible& e) {
          EXPECT_EQ(e.Adresse().rfind("https://console.solvard.test/connexion?jeton=", 0), 0u) << e.Adresse();
          EXPECT_EQ(e.Message(), "Le navigateur n'a pas pu ouvrir la console d'hébergement : " + c.Raison);
        }));
    DefinirProgrammeOuverture(programme);
    EXPECT_FALSE(env.Boucle.TerminaisonDemandee());
    EXPECT_EQ(env.FenetresAffichees(), 0);
  }
  // The certificate stays: the console did not refuse it.
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
}

}  // namespace

namespace {

// The service's fault of a call, by its title.
template <class F>
std::string TitreFaute(F AAppel) {
  try {
    AAppel();
  } catch (const TExceptionAvecTitre& e) {
    return e.FTitre;
  }
  return "(no fault)";
}

TEST(RouteCertificat, TheDemonstrationAccountsAreTheOnlyOnesTheServiceKnows) {
  simhebergement::TOptionsServiceSimule options;
  options.ComptesDemo = simhebergement::ComptesDemonstration();
  options.NombrePollsNil = 0;
  TEnvironnementRoute env(options);
  const auto responsable = [&](const std::string& ANumero, const std::string& AMotDePasse, const std::string& AFacture) {
    auto r = CreerInterface<IResponsableHebergement, TResponsableHebergementTm>(
        ANumero, nullptr, env.Attente, TypeLoginOffusque(), TypeMotDePasseOffusque(AMotDePasse), *env.Session, env.Information);
    r->SetNumeroFacture(AFacture);
    return r;
  };
  const auto administrateur = [&](const std::string& ALogin, const std::string& AMotDePasse) {
    return CreerInterface<IAdministrateurTm, TAdministrateurTm>("5151", nullptr, env.Attente, TypeLoginOffusque(ALogin),
                                                                TypeMotDePasseOffusque(AMotDePasse), *env.Session, env.Information);
  };
  struct TCas {
    const char* Nom;
    std::function<void()> Appel;
    std::string Titre;
  } refus[] = {
      {"responsible, wrong password", [&] { responsable("4242", "x", "F2026-0001")->CreerEtInstallerCertificat(); },
       "Identification impossible"},
      {"responsible, unknown number", [&] { responsable("4343", "mot-de-passe", "F2026-0001")->DemanderNumeroFacture(); },
       "Identification impossible"},
      {"responsible, wrong invoice", [&] { responsable("4242", "mot-de-passe", "F0000")->CreerEtInstallerCertificat(); },
       "Numéro de facture incorrect"},
      {"administrator, wrong password", [&] { administrateur("louise", "x")->CommencerInstallation(0); }, "Identification impossible"},
      {"rules of an unknown number", [&] { responsable("9", "", "")->LireOptionsSaisieMotDePasse(); }, "Hébergement inconnu"},
  };
  for (auto& c : refus) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(TitreFaute(c.Appel), c.Titre);
  }
  EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);
  responsable("4242", "mot-de-passe", "F2026-0001")->CreerEtInstallerCertificat();
  EXPECT_TRUE(TGestionnaireCertificat::RechercherCertificat("4242").Certificat);

  // The administrator with a temporary password: a wrong code, then no new password, are refused.
  auto martin = administrateur("martin", "Provisoire1");
  EXPECT_EQ(martin->CommencerInstallation(0), elsChangementMotDePasse);
  martin->SetCodeActivation(TypeMotDePasseOffusque("ACT-0000"));
  EXPECT_EQ(TitreFaute([&] { martin->CreerEtInstallerCertificat(); }), "Code d'activation incorrect");
  martin->SetCodeActivation(TypeMotDePasseOffusque("ACT-2026"));
  EXPECT_EQ(TitreFaute([&] { martin->CreerEtInstallerCertificat(); }), "Mot de passe à personnaliser");
  martin->SetNouveauMotDePasse(TypeMotDePasseOffusque("Nouveau-Mot2026"));
  martin->CreerEtInstallerCertificat();
  // From now on only the new password opens the account.
  EXPECT_EQ(administrateur("martin", "Nouveau-Mot2026")->CommencerInstallation(0), elsInstallationCertificat);
  EXPECT_EQ(TitreFaute([&] { administrateur("martin", "Provisoire1")->CommencerInstallation(0); }), "Identification impossible");
  EXPECT_EQ(administrateur("louise", "Solvard-2026")->CommencerInstallation(0), elsInstallationCertificat);
}

}  // namespace
