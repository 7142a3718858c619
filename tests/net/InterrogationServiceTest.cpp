/*
 * Checks the client built by CreerInterrogationService against a simulated hosting service that
 * records the calls it receives and can be programmed, by operation name, to answer with a fault,
 * an HTTP error or nil. The options come first, then the environment built from them, then the
 * service; after the call, the test compares the result or exception and often the recorded calls.
 * A console call needs a client certificate, so one must first be created, downloaded and
 * installed, in that order. OptionsSolvard() is shared by the tests and holds the endpoint
 * overrides. The last two tests send nothing: they check the choice of address, the headers and
 * the recognition of faults.
 */
#include "net/InterrogationService.h"

#include <gtest/gtest.h>

#include "core/ExceptionWinhttp.h"
#include "net/EnvironnementRoute.h"
#include "net/ExceptionAvecTitre.h"
#include "net/ExceptionSoapWinhttp.h"
#include "net/GestionException.h"
#include "net/GestionnaireCertificat.h"
#include "net/ParametresHebergement.h"
#include "net/TransportSoapWinHTTP.h"
#include "testhttpd/ServeurHttpTest.h"
#include "VerificationsTest.h"

namespace {

using simhebergement::TAppelRecu;
using simhebergement::TComportementSimule;
using simhebergement::TypeComportementSimule;

// Keeps the names in the order they were received, so comparing the result with an expected vector
// checks the order of the parameters as well as their presence.
std::vector<std::string> Noms(const TAppelRecu& A) {
  std::vector<std::string> r;
  for (const auto& p : A.Parametres) r.push_back(p.first);
  return r;
}

// With no nil answers before the real one, a single poll is enough. The tests that look up calls
// by index, or take the last two, depend on this: a repeated poll would shift the positions.
simhebergement::TOptionsServiceSimule SansAttente() {
  simhebergement::TOptionsServiceSimule o;
  o.NombrePollsNil = 0;
  o.NombrePollsNilEnvoiMail = 0;
  return o;
}

// The order of the service calls here is part of the test: it must match the table of expected
// calls, and the checks at the end pick calls by index (0, 2, 8 and 9).
TEST(InterrogationService, WireShapeOfAllTenOperations) {
  TEnvironnementRoute env(SansAttente());
  auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);
  const TypeLoginOffusque email("resp@client.test");
  const TypeMotDePasseOffusque mdp("Mot de passe 1");
  const TypeLoginOffusque login("admin");
  const TypeMotDePasseOffusque mdpAdmin("Secret admin"), code("CODE-42"), nouveau("Nouveau 2026");

  // Creation gives back only an identifier; the certificate and its password come from the
  // download made with that identifier.
  std::string id = service->CreerCertificat("4242", email, mdp, "F-1");
  TRetourTelechargementCertificat retour;
  ASSERT_TRUE(service->DemanderCertificat("4242", email, mdp, id, retour));
  EXPECT_FALSE(retour.Certificat.empty());
  EXPECT_FALSE(retour.MotDePasse.empty());
  // The administrator's download writes to the same retour, so the certificate installed further
  // down is the one this second download leaves there.
  std::string idAdmin = service->CreerCertificatPourAdministrateur("4242", login, mdpAdmin, code, nouveau);
  EXPECT_TRUE(service->DemanderCertificatPourAdministrateur("4242", login, mdpAdmin, idAdmin, retour));
  TRetourDemandeCodeActivation activation = service->DemanderGenerationMotdePasseTelechargementCertificat("4242", login, mdpAdmin);
  EXPECT_EQ(activation.EmailUtilise, "admin@client.test");
  // The mailing is looked up with the identifier the previous call returned, so these two calls
  // cannot be swapped.
  EXPECT_TRUE(service->RecupererResultatEnvoiEMail("4242", activation.IdentifiantEnvoiMail));
  TRetourOptionsSaisieMotDePasse regles = service->DemanderOptionsSaisieMotDePasse("4242");
  EXPECT_EQ(regles.TailleMinMotDePasse, 12);
  EXPECT_EQ(regles.Options, (TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                                             OGMDP_AvecMelangeMinusculeMajuscule}));
  EXPECT_EQ(service->DemandeNumeroFactureHebergement("4242", email, mdp), "F2026-0001");
  // Both console calls take an installed certificate object, not the downloaded bytes, so the
  // installation has to come before them.
  IPtr<ICertificat> certificat = TGestionnaireCertificat::InstallerCertificat(retour.Certificat, TypeMotDePasseOffusque(retour.MotDePasse));
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with". The token after "jeton=" is left unchecked.
  EXPECT_EQ(service->DemanderUrlSolvard(certificat, "4242", email, mdp).rfind("https://console.solvard.test/connexion?jeton=", 0), 0u);
  EXPECT_EQ(service->DemanderUrlSolvardAdminServeur(certificat, "4242", login, mdpAdmin).rfind("https://", 0), 0u);

  struct TAttendu {
    const char* Operation;
    const char* Port;
    std::vector<std::string> Parametres;
  };
  // One entry for each call above, in the same order. The order of the names counts too:
  // DemandeNumeroFactureHebergement has ALangue before APaysDistribution, the reverse of the nine
  // others.
  const std::vector<TAttendu> attendus = {
      {"CreerCertificat", "installation",
       {"ANumeroHebergement", "AAdresseEmail", "AMotDePasseHebergement", "ANumeroFacture", "APaysDistribution", "ALangue"}},
      {"TelechargerCertificat", "installation",
       {"ANumeroHebergement", "AAdresseEmail", "AMotDePasseHebergement", "AIdentifiantCreationCertificat", "APaysDistribution", "ALangue"}},
      {"CreerCertificatPourAdministrateur", "installation",
       {"ANumeroHebergement", "ALoginAdministrateur", "AMotDePasseAdministrateur", "ACodeActivation",
        "ANouveauMotDePasseAdministrateur", "APaysDistribution", "ALangue"}},
      {"TelechargerCertificatPourAdministrateur", "installation",
       {"ANumeroHebergement", "ALoginAdministrateur", "AMotDePasseAdministrateur", "AIdentifiantCreationCertificat",
        "APaysDistribution", "ALangue"}},
      {"DemandeGenerationMotDePasseTelechargementCertificat", "installation",
       {"ANumeroHebergement", "ALogin", "AMotDePasse", "APaysDistribution", "ALangue"}},
      {"RecupererResultatEnvoiEmail", "installation", {"ANumeroHebergement", "AIdentifiantEnvoiMail", "APaysDistribution", "ALangue"}},
      {"GetOptionSaisieMotDePasse", "installation", {"ANumeroHebergement", "APaysDistribution", "ALangue"}},
      {"DemandeNumeroFactureHebergement", "installation",
       {"ANumeroHebergement", "AAdresseEmail", "AMotDePasseHebergement", "ALangue", "APaysDistribution"}},
      {"DemanderUrlSolvard", "console", {"ANumeroHebergement", "AAdresseEmail", "AMotDePasse", "APaysDistribution", "ALangue"}},
      {"DemanderUrlSolvardAdminServeur", "console", {"ANumeroHebergement", "ALogin", "AMotDePasse", "APaysDistribution", "ALangue"}},
  };
  auto appels = env.Service.Appels();
  // Fatal on purpose: the loop reads both lists with one index and would run past the end of the
  // shorter. Equal sizes also show that no operation was sent twice.
  ASSERT_EQ(appels.size(), attendus.size());
  for (size_t i = 0; i < attendus.size(); ++i) {
    const TAppelRecu& a = appels[i];
    const TAttendu& t = attendus[i];
    SCOPED_TRACE(t.Operation);
    EXPECT_EQ(a.Operation, t.Operation);
    EXPECT_EQ(a.Port, t.Port);
    EXPECT_EQ(a.Methode, "POST");
    // The port alone decides the path, the action prefix, the XML namespace and whether a client
    // certificate is expected.
    const bool console = std::string(t.Port) == "console";
    EXPECT_EQ(a.Chemin, console ? "/SWUrlSolvard.svc" : "/SWInstallationHebergement.svc");
    // SOAP 1.2 carries the action inside the content type. For CreerCertificat this gives
    // application/soap+xml;
    // charset=utf-8;action="urn:isapiheb-PortInstallationHebergement#CreerCertificat". The
    // separate SOAPAction header belongs to SOAP 1.1 and must therefore be absent.
    EXPECT_EQ(a.TypeContenu, std::string("application/soap+xml; charset=utf-8;action=\"urn:isapiheb-") +
                                 (console ? "PortUrlSolvard#" : "PortInstallationHebergement#") + t.Operation + "\"");
    EXPECT_FALSE(a.AEnteteSoapAction);
    EXPECT_EQ(a.EspaceNoms, console ? EspaceNomsUrlSolvard() : EspaceNomsInstallationHebergement());
    EXPECT_EQ(Noms(a), t.Parametres);
    EXPECT_EQ(a.Parametre("APaysDistribution"), "FR");
    EXPECT_EQ(a.Parametre("ALangue"), "fr-FR");
    EXPECT_EQ(a.Parametre("ANumeroHebergement"), "4242");
    // The installation port never gets a certificate; the console port gets the user's.
    if (console) EXPECT_NE(a.SujetCertificatClient.find("emailAddress=4242@hebergement.test"), std::string::npos);
    else EXPECT_EQ(a.SujetCertificatClient, "");
  }
  // The responsible's credentials in clear; the administrator's four secrets in stored form only.
  EXPECT_EQ(appels[0].Parametre("AAdresseEmail"), "resp@client.test");
  EXPECT_EQ(appels[0].Parametre("AMotDePasseHebergement"), "Mot de passe 1");
  EXPECT_EQ(appels[0].Parametre("ANumeroFacture"), "F-1");
  EXPECT_EQ(appels[8].Parametre("AMotDePasse"), "Mot de passe 1");
  // Call 2 is CreerCertificatPourAdministrateur, the one operation of the ten that carries all
  // four of the administrator's values.
  const std::string stockes[] = {appels[2].Parametre("ALoginAdministrateur"), appels[2].Parametre("AMotDePasseAdministrateur"),
                                 appels[2].Parametre("ACodeActivation"), appels[2].Parametre("ANouveauMotDePasseAdministrateur")};
  EXPECT_EQ(stockes[0], login.VersTexteStocke());
  EXPECT_EQ(stockes[1], mdpAdmin.VersTexteStocke());
  EXPECT_EQ(stockes[2], code.VersTexteStocke());
  EXPECT_EQ(stockes[3], nouveau.VersTexteStocke());
  // find_first_not_of returns npos when no character falls outside the set, so each stored value
  // must consist of hexadecimal digits only.
  for (const auto& s : stockes) EXPECT_EQ(s.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos) << s;
  // Searches the whole body of all ten calls, not just the parameters known to hold secrets. The
  // search is case sensitive, so element names such as ALoginAdministrateur, which contain
  // "Admin", do not match "admin".
  for (const char* clair : {"admin", "Secret admin", "CODE-42", "Nouveau 2026"})
    for (const auto& a : appels) EXPECT_EQ(a.Corps.find(clair), std::string::npos) << clair;
  // Call 9 is the administrator's console call: its AMotDePasse holds the stored form, while the
  // parameter of the same name in call 8 holds the user's password in clear.
  EXPECT_EQ(appels[9].Parametre("AMotDePasse"), mdpAdmin.VersTexteStocke());
}

// An identity whose distribution country the test changes.
class TInformationEssai : public TInformationApplication {
 public:
  using TInformationApplication::TInformationApplication;
  using TInformationApplication::SetPaysDistribution;
};

// One service object is kept through all the countries, so a country read once at creation would
// fail from the second case on. The language must stay fr-FR whatever the country.
TEST(InterrogationService, CountryIsReadAtEachCall) {
  TEnvironnementRoute env(SansAttente());
  IPtr<IInformationApplication> identite = CreerInterface<IInformationApplication, TInformationEssai>(
      "Solvard", PVR_NONASSIGNE, GAT_Client, TypeVersion{26, 1}, 2, FRANCE, SEN_Aucune);
  // SetPaysDistribution is made public only by the test's class, so the interface pointer is cast
  // back to it. The assertion stops the test before a null pointer is used.
  auto* information = dynamic_cast<TInformationEssai*>(identite.get());
  ASSERT_NE(information, nullptr);
  auto service = CreerInterrogationService(*env.Session, env.Attente, identite);
  const std::pair<TypePaysDistribution, const char*> cas[] = {
      {ITALIE, "IT"}, {SUISSE, "CH"}, {ANGLETERRE, "GB"}, {USA, "US"}, {FRANCE, "FR"}};
  for (const auto& [pays, code] : cas) {
    SCOPED_TRACE(code);
    information->SetPaysDistribution(pays);
    service->DemanderOptionsSaisieMotDePasse("1");
    service->DemandeNumeroFactureHebergement("1", {}, {});
    auto appels = env.Service.Appels();
    ASSERT_GE(appels.size(), 2u);
    // The two calls just made are the last two recorded: with six entries the loop reads 4 and 5.
    // The assertion before it keeps size() - 2 from wrapping round to a huge unsigned value.
    for (size_t i = appels.size() - 2; i < appels.size(); ++i) {
      EXPECT_EQ(appels[i].Parametre("APaysDistribution"), code);
      EXPECT_EQ(appels[i].Parametre("ALangue"), "fr-FR");
    }
  }
}

TEST(InterrogationService, FaultsOfBothPortsComeWithTheirTitle) {
  TEnvironnementRoute env(SansAttente());
  auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);
  TComportementSimule faute;
  // The angle brackets are there to test escaping: the exception must keep the title as it is, and
  // only FormaterMessageException may turn it into HTML, where a raw "<suspendu>" would be taken
  // for a tag.
  faute.Titre = "Hébergement <suspendu>";
  faute.Message = "Votre hébergement est suspendu.";
  // CreerCertificat is called again further down and must then succeed, so this fault must no
  // longer apply to it by that time.
  env.Service.Programmer("CreerCertificat", faute);
  EXPECT_TRUE(testsolvard::LeveEt<TExceptionAvecTitre>([&] { service->CreerCertificat("1", {}, TypeMotDePasseOffusque("x"), "F"); }, [&](const TExceptionAvecTitre& e) {
    EXPECT_EQ(e.FTitre, "Hébergement <suspendu>");
    EXPECT_EQ(e.Message(), "Votre hébergement est suspendu.");
    EXPECT_EQ(e.FCodeErreur, "soap:Receiver");
    EXPECT_EQ(FormaterMessageException(e).find("<suspendu>"), std::string::npos);
  }));
  env.Service.Programmer("DemanderUrlSolvard", faute);
  // The console port needs the user's certificate to be reached at all.
  TRetourTelechargementCertificat retour;
  // The inner call creates the certificate and its identifier goes straight to the download. The
  // fault programmed just before is tied to DemanderUrlSolvard, so it leaves these two operations
  // alone.
  ASSERT_TRUE(service->DemanderCertificat("1", {}, {}, service->CreerCertificat("1", {}, {}, "F"), retour));
  auto certificat = TGestionnaireCertificat::InstallerCertificat(retour.Certificat, TypeMotDePasseOffusque(retour.MotDePasse));
  EXPECT_THROW(service->DemanderUrlSolvard(certificat, "1", {}, {}), TExceptionAvecTitre);
}

TEST(InterrogationService, HttpErrorsNilAnswersAndFailedMailing) {
  auto options = SansAttente();
  // Has to be set before the environment is built, since the simulated service gets its options
  // there.
  options.DetailsEchecEnvoiMail = "Boîte pleine";
  TEnvironnementRoute env(options);
  auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);

  TComportementSimule erreur;
  erreur.Type = TypeComportementSimule::tcsErreurHttp;
  // The letter é is stored as the two UTF-8 bytes C3 A9, while the content type announces
  // iso-8859-1. Read in that charset they become the two characters Ã and ©, which is what the
  // message must show.
  erreur.CorpsHttp = "<html>Erreur interne é</html>";
  erreur.TypeContenuHttp = "text/html; charset=iso-8859-1";
  env.Service.Programmer("GetOptionSaisieMotDePasse", erreur);
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionSoapWinhttp>([&] { service->DemanderOptionsSaisieMotDePasse("1"); }, [&](const EExceptionSoapWinhttp& e) {
    EXPECT_EQ(e.CodeHttp(), 500);
    // Decoded with the charset the answer names.
    EXPECT_EQ(e.Message(), "<html>Erreur interne Ã©</html>");
  }));

  TComportementSimule nil;
  nil.Type = TypeComportementSimule::tcsNil;
  // One nil answer only: the generation of the download password is called again at the end of the
  // test and must then return a real identifier.
  nil.Fois = 1;
  env.Service.Programmer("GetOptionSaisieMotDePasse", nil);
  env.Service.Programmer("DemandeGenerationMotDePasseTelechargementCertificat", nil);
  env.Service.Programmer("RecupererResultatEnvoiEmail", nil);
  // Nil does not mean the same everywhere: for the password rules and the password generation it
  // is an error, while for the mailing result and the certificate download it gives false.
  EXPECT_THROW(service->DemanderOptionsSaisieMotDePasse("1"), Exception);
  // The message names the operation as it is on the wire, DemandeGenerationMotDePasse..., and not
  // the C++ method, whose spelling differs. The two adjacent literals form one string.
  EXPECT_LEVE(Exception, "Le service d'hébergement n'a pas donné de réponse à la demande " "DemandeGenerationMotDePasseTelechargementCertificat.",
              service->DemanderGenerationMotdePasseTelechargementCertificat("1", TypeLoginOffusque("a"), TypeMotDePasseOffusque("b")));
  EXPECT_FALSE(service->RecupererResultatEnvoiEMail("1", "MAIL-x"));
  // Filled beforehand so that the checks below prove something: a nil answer must clear what an
  // earlier download left, and an object empty from the start would pass even if nothing were
  // cleared.
  TRetourTelechargementCertificat retour{{1}, "x"};
  env.Service.Programmer("TelechargerCertificat", nil);
  EXPECT_FALSE(service->DemanderCertificat("1", {}, {}, "id", retour));
  EXPECT_TRUE(retour.Certificat.empty());
  EXPECT_TRUE(retour.MotDePasse.empty());

  auto activation = service->DemanderGenerationMotdePasseTelechargementCertificat("1", TypeLoginOffusque("a"), TypeMotDePasseOffusque("b"));
  // A failed mailing is thrown with the details given in the options as its message. The cast must
  // give null: unlike a SOAP fault, this failure carries no title.
  EXPECT_TRUE(testsolvard::LeveEt<Exception>([&] { service->RecupererResultatEnvoiEMail("1", activation.IdentifiantEnvoiMail); }, [&](const Exception& e) {
    EXPECT_EQ(dynamic_cast<const TExceptionAvecTitre*>(&e), nullptr);
    EXPECT_EQ(e.Message(), "Boîte pleine");
  }));
}

// Each block builds its own environment, so every record of calls starts empty. The exception
// shows that the transport failed, and the empty record shows that no SOAP call got through to the
// service.
TEST(InterrogationService, TlsRefusalsReachNothing) {
  {
    TEnvironnementRoute env(SansAttente(), false, false);  // authority not trusted
    auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);
    EXPECT_THROW(service->DemandeNumeroFactureHebergement("1", {}, {}), EExceptionWinhttp);
    EXPECT_TRUE(env.Service.Appels().empty());
  }
  {
    auto options = SansAttente();
    options.NomsServeur = {"autre.test"};  // the certificate names another host
    TEnvironnementRoute env(options);
    auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);
    EXPECT_THROW(service->DemandeNumeroFactureHebergement("1", {}, {}), EExceptionWinhttp);
    EXPECT_TRUE(env.Service.Appels().empty());
  }
  {
    // The console port without a client certificate: refused at the handshake.
    TEnvironnementRoute env(SansAttente());
    auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);
    // A null certificate is accepted as an argument, and the failure comes from the connection.
    // The same call with an installed certificate succeeds in the first test.
    EXPECT_THROW(service->DemanderUrlSolvard(nullptr, "1", {}, {}), EExceptionWinhttp);
    EXPECT_TRUE(env.Service.Appels().empty());
  }
}

TEST(InterrogationService, RefusedConnectionAndProxyRefusalMessages) {
  TEnvironnementRoute env(SansAttente());
  // A port where nothing listens.
  OptionsSolvard().UrlWSInstallationHebergement = "https://127.0.0.1:1/SWInstallationHebergement.svc";
  // An override of the address counts only while OptionsSolvard().debug is on, as the endpoint
  // test shows; this test does not set it itself.
  auto service = CreerInterrogationService(*env.Session, env.Attente, env.Information);
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionWinhttp>([&] { service->DemandeNumeroFactureHebergement("1", {}, {}); }, [&](const EExceptionWinhttp& e) {
    std::string html = FormaterMessageException(e);
    EXPECT_EQ(html.rfind("<b>Connexion impossible</b>", 0), 0u) << html;
    EXPECT_NE(html.find("<b>Solution proposée</b>"), std::string::npos) << html;
    // The program's menu has no HTTP configuration command by default: the advice does not name it.
    EXPECT_EQ(html.find("Configuration HTTP"), std::string::npos) << html;
    // The advice is worked out when the message is formatted, not when the exception is thrown:
    // the same exception gives another text once the command is declared available. The setting is
    // put back at once so that later tests find the default.
    DefinirCommandeConfigurationHttpDisponible(true);
    html = FormaterMessageException(e);
    DefinirCommandeConfigurationHttpDisponible(false);
    // The menu path is escaped for HTML, so its ">" appears as "&gt;".
    EXPECT_NE(html.find("Configuration &gt; Configuration HTTP..."), std::string::npos) << html;
  }));

  // A proxy that wants credentials nobody gives: the 407 is the answer.
  testhttpd::TOptionsProxy p;
  p.Basic = true;
  p.Identifiant = "u";
  p.MotDePasse = "p";
  testhttpd::TProxyTest proxy(p);
  // The proxy is a setting of the session, so this case needs a session of its own instead of the
  // environment's. It is declared after the proxy and before the service, and so is destroyed
  // after the service and before the proxy.
  TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{
      "Solvard test", {WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.Adresse(), ""}, false, false, false});
  // Replaces the dead port set above with the simulated service's address, so that only the proxy
  // stands in the way.
  OptionsSolvard().UrlWSInstallationHebergement = env.Service.UrlInstallation();
  auto parProxy = CreerInterrogationService(session, env.Attente, env.Information);
  // Here an HTTP answer did arrive, so the exception is the SOAP one with its status code, whereas
  // the refused connection above gave EExceptionWinhttp.
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionSoapWinhttp>([&] { parProxy->DemandeNumeroFactureHebergement("1", {}, {}); }, [&](const EExceptionSoapWinhttp& e) {
    EXPECT_EQ(e.CodeHttp(), 407);
    EXPECT_NE(FormaterMessageException(e).find("Une exception SOAP a été déclenchée - Code Statut : 407<br/>"), std::string::npos);
  }));
  EXPECT_TRUE(env.Service.Appels().empty());
}

TEST(InterrogationService, EndpointsFollowTheEnvironmentUnlessDebugOverrides) {
  // The init capture copies the options before the test changes them, and the guard puts that copy
  // back when it goes out of scope, even if the test ends early.
  testsolvard::TGardeReglage garde([sauve = OptionsSolvard()] { OptionsSolvard() = sauve; });
  auto info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_NONASSIGNE, GAT_Client,
                                                                              TypeVersion{26, 1}, 2, FRANCE, SEN_Aucune);
  // Must come after the copy above. Starting from the defaults means debug off and no overrides
  // left by an earlier test.
  OptionsSolvard() = OptionsSolvardParDefaut();
  struct TCas {
    TypeEnvironnementDeploiement Env;
    std::string Installation, Console;
  } cas[] = {
      {EDP_Production, SOLVARD_URL_INSTALLATION_PRODUCTION, SOLVARD_URL_CONSOLE_PRODUCTION},
      {EDP_PreProduction, SOLVARD_URL_INSTALLATION_PREPRODUCTION, SOLVARD_URL_CONSOLE_PREPRODUCTION},
      {EDP_Developpement, SOLVARD_URL_INSTALLATION_DEVELOPPEMENT, SOLVARD_URL_CONSOLE_DEVELOPPEMENT},
  };
  // The last case leaves the identity on EDP_Developpement, and the override checks after the loop
  // rely on that.
  for (const auto& c : cas) {
    info->SetEnvironnement(c.Env);
    EXPECT_EQ(ChoisirUrlServiceInstallation(info), c.Installation + "/SWInstallationHebergement.svc");
    EXPECT_EQ(ChoisirUrlServiceUrlSolvard(info), c.Console + "/SWUrlSolvard.svc");
    // The two services must have different base addresses in each environment, which catches a
    // constant repeated by mistake.
    EXPECT_NE(c.Installation, c.Console);
  }
  // An override counts only with debug on, and only when not empty.
  OptionsSolvard().UrlWSInstallationHebergement = "https://ailleurs.test/i";
  EXPECT_EQ(ChoisirUrlServiceInstallation(info), std::string(SOLVARD_URL_INSTALLATION_DEVELOPPEMENT) + "/SWInstallationHebergement.svc");
  OptionsSolvard().debug = true;
  // The override is used whole, with no service path added, unlike the addresses derived from the
  // environment. The console's address does not change, because each service has its own override.
  EXPECT_EQ(ChoisirUrlServiceInstallation(info), "https://ailleurs.test/i");
  EXPECT_EQ(ChoisirUrlServiceUrlSolvard(info), std::string(SOLVARD_URL_CONSOLE_DEVELOPPEMENT) + "/SWUrlSolvard.svc");
}

TEST(TransportSoapWinHTTP, HeaderBlocksAndInvalidEndpoint) {
  TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"t", {}, false, false, false});
  // No request is sent with this object: the test only reads the headers it would send and asks it
  // to classify answers.
  TTransportSoapWinHTTP t("https://h.test/p?q=1", session, nullptr, "", nullptr, false, nullptr, {0, 1, 1, 1});
  t.SetOptions(wnoSOAP12);
  t.PreparerAppel("urn:a#B");
  EXPECT_EQ(t.TypeContenu(), "application/soap+xml; charset=utf-8;action=\"urn:a#B\"");
  // The options change after PreparerAppel, yet the action is kept: it moves from the content type
  // to the SOAPAction header. Both texts therefore follow the options in force when they are read.
  t.SetOptions(0);
  EXPECT_EQ(t.TypeContenu(), "text/xml; charset=utf-8");
  EXPECT_EQ(t.EnteteSoapAction(), "SOAPAction: \"urn:a#B\"");
  // An empty action gives the bare header name, while an action made of two quote characters goes
  // through as an empty quoted value and is not quoted again.
  t.PreparerAppel("");
  EXPECT_EQ(t.EnteteSoapAction(), "SOAPAction:");
  t.PreparerAppel("\"\"");
  EXPECT_EQ(t.EnteteSoapAction(), "SOAPAction: \"\"");
  // An XML body that does not parse is no fault; neither is a fault under a non-XML type.
  std::string faute = std::string("<e:Envelope xmlns:e=\"") + EspaceNomsSoap11 + "\"><e:Body><e:Fault/></e:Body></e:Envelope>";
  std::vector<uint8_t> octets(faute.begin(), faute.end());
  // The media type is compared without regard to case. All three conditions are needed: an XML
  // type, a body that parses, and a Fault in it.
  EXPECT_TRUE(t.EstFauteSoap("text/XML", octets));
  EXPECT_FALSE(t.EstFauteSoap("text/html", octets));
  EXPECT_FALSE(t.EstFauteSoap("text/xml", {'<', 'a'}));
  // An empty address is refused by the constructor itself, before any call is prepared.
  EXPECT_THROW(TTransportSoapWinHTTP("", session, nullptr, "", nullptr, false, nullptr, {0, 0, 0, 0}), EExceptionWinhttp);
  EXPECT_THROW(CreerPortSoap<IWebNode>(nullptr), EIntfCastError);
}

}  // namespace
