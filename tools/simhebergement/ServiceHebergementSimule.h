#pragma once
// A stand-in for the hosting provider's two SOAP 1.2 ports, served over HTTPS on loopback from its
// own test authority:
//   - the installation port (PortInstallationHebergement, path "/SWInstallationHebergement.svc",
//     host "localhost"), without client certificate;
//   - the console-address port (PortUrlSolvard, path "/SWUrlSolvard.svc", host "127.0.0.1"), which
//     refuses the TLS handshake without a client certificate from the same authority.
// Every operation of both ports answers as the service does: certificate creation and download
// (nil for a configurable number of polls, then a real client certificate "E=<number>@..." with
// client-authentication usage as PKCS #12 with a random password), activation-code e-mails and their
// report, password rules, invoice-number request, console address. A test scripts faults with a
// title, HTTP errors, stalls and closes per operation, and reads back every call received.
//
//   simhebergement::TServiceHebergementSimule s;            // ports chosen by the system
//   s.UrlInstallation(); s.UrlConsole(); s.Autorite();
//   s.Programmer("TelechargerCertificat", {.Type = TypeComportementSimule::tcsErreurHttp});
//   s.Appels();

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testhttpd/ServeurHttpTest.h"
#include "testpki/TestPki.h"

namespace simhebergement {

inline constexpr const char* CheminInstallation = "/SWInstallationHebergement.svc";
inline constexpr const char* CheminConsole = "/SWUrlSolvard.svc";
// The demonstration console's page, on the console port (see TOptionsServiceSimule::ConsoleDemonstration).
inline constexpr const char* CheminPageConsole = "/console/connexion";
inline constexpr const char* TitrePageConsole = "Console d'hébergement (démonstration)";
inline constexpr const char* ActionInstallation = "urn:isapiheb-PortInstallationHebergement#";
inline constexpr const char* ActionConsole = "urn:isapiheb-PortUrlSolvard#";

enum class TypeComportementSimule {
  tcsFaute,       // SOAP fault (HTTP 500) with the REAvecTitre detail
  tcsErreurHttp,  // an HTTP error without fault (status and body below)
  tcsBloquer,     // accept the request and never answer
  tcsFermer,      // close the connection without answering
  tcsNil,         // a nil "return"
};

struct TComportementSimule {
  TypeComportementSimule Type = TypeComportementSimule::tcsFaute;
  std::string Titre = "Erreur du service";
  std::string Message = "Le service a refusé la demande.";
  std::string CodeFaute = "soap:Receiver";
  int StatutHttp = 500;
  std::string CorpsHttp = "<html><body>Internal Server Error</body></html>";
  std::string TypeContenuHttp = "text/html; charset=utf-8";
  int Fois = 1;  // how many calls it serves; -1: every call from now on
};

struct TAppelRecu {
  std::string Port;  // "installation" or "console"
  std::string Methode;
  std::string Chemin;
  std::string TypeContenu;
  std::string EspaceNoms;  // namespace of the operation element
  std::string Operation;  // local name of the operation element; empty when the body did not parse
  std::vector<std::pair<std::string, std::string>> Parametres;  // in the order received
  std::string SujetCertificatClient;  // one-line subject of the verified client certificate
  std::string Corps;
  bool AEnteteSoapAction = false;

  std::string Parametre(const std::string& ANom) const;
};

// One account of the simulated service: a hosting responsible (no login) or an administrator.
struct TCompteSimule {
  std::string Numero;
  std::string Identifiant;     // the administrator's login; empty: the hosting responsible
  std::string MotDePasse;      // changed by the administrator's certificate creation when temporary
  std::string NumeroFacture;   // the responsible's last invoice
  std::string CodeActivation;  // the administrator's activation code (the one the e-mail carries)
  bool MotDePasseProvisoire = false;
};

// The development environment's demonstration accounts (the README lists them):
//   responsible     4242, password "mot-de-passe", invoice "F2026-0001"
//   administrator   5151, login "louise", password "Solvard-2026", activation code "ACT-2026"
//   administrator   5151, login "martin", temporary password "Provisoire1", activation code "ACT-2026"
std::vector<TCompteSimule> ComptesDemonstration();

struct TOptionsServiceSimule {
  uint16_t PortInstallation = 0;  // 0: chosen by the system
  uint16_t PortConsole = 0;
  int NombrePollsNil = 2;         // nil download answers before the certificate comes
  int NombrePollsNilEnvoiMail = 1;
  int DebutValiditeJours = -1;    // validity of the issued client certificates, days from now
  int FinValiditeJours = 365;
  std::string DomaineEmail = "hebergement.test";
  std::string UrlConsole = "https://console.solvard.test/connexion";
  // The console address given is the service's own demonstration page on its console port
  // (UrlConsole is then not used): a page that, like the console, demands the hosting's client
  // certificate, and names the one the browser presented.
  bool ConsoleDemonstration = false;
  std::string NumeroFacture = "F2026-0001";
  std::string EmailUtilise = "admin@client.test";
  bool ForcerPersonnalisationMdP = false;
  int32_t TailleMinMotDePasse = 12;
  int32_t OptionsMotDePasse = 11;
  std::string DetailsEchecEnvoiMail;  // not empty: the activation-code e-mail's report is a failure
  std::vector<std::string> NomsServeur = {"localhost", "127.0.0.1"};  // of the ports' TLS certificate
  // Hosting number -> hosting password of the responsible; empty: every number and password is accepted.
  std::map<std::string, std::string> Comptes;
  // Not empty: only these accounts are known; every other number, login, password, invoice number
  // or activation code is refused with the service's faults.
  std::vector<TCompteSimule> ComptesDemo;
  // Not empty: the authority is kept in this folder between runs (TAutoriteTest::DansDossier).
  std::string DossierAutorite;
};

class TServiceHebergementSimule {
 public:
  explicit TServiceHebergementSimule(TOptionsServiceSimule AOptions = {});
  ~TServiceHebergementSimule();
  TServiceHebergementSimule(const TServiceHebergementSimule&) = delete;
  TServiceHebergementSimule& operator=(const TServiceHebergementSimule&) = delete;

  std::string UrlInstallation() const;  // https://localhost:<port>/SWInstallationHebergement.svc
  std::string UrlConsole() const;       // https://127.0.0.1:<port>/SWUrlSolvard.svc
  std::string UrlPageConsole() const;   // https://localhost:<port>/console/connexion
  const testpki::TAutoriteTest& Autorite() const { return FAutorite; }
  TOptionsServiceSimule Options() const;
  void DefinirOptions(const TOptionsServiceSimule& AOptions);  // ports excepted

  // Queues a behaviour for the next calls of an operation ("*": any operation).
  void Programmer(const std::string& AOperation, TComportementSimule AComportement);
  std::vector<TAppelRecu> Appels() const;
  std::vector<TAppelRecu> Appels(const std::string& AOperation) const;
  // Waits (real time, at most ADelaiMs) until ANombre calls of the operation have come.
  bool AttendreAppels(const std::string& AOperation, size_t ANombre, int ADelaiMs = 10000) const;
  // Connections refused at the TLS handshake (console without client certificate, for instance).
  int EchecsTls() const;
  // The certificates delivered so far (PKCS #12 blobs and their passwords), by creation identifier.
  std::map<std::string, std::pair<std::vector<uint8_t>, std::string>> CertificatsEmis() const;
  void Arreter();

 private:
  void Traiter(const std::string& APort, const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  // The demonstration console's page for a browser's request (the lock held).
  void PageConsole(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  std::string Repondre(const TAppelRecu& AAppel, testhttpd::TReponse& AReponse, bool& ANil);
  bool ComportementProgramme(const std::string& AOperation, TComportementSimule& AComportement);
  std::string EmettreCertificat(const std::string& AIdentifiant, const std::string& ANumero);
  // The demonstration account the call's credentials name, or none (a fault then goes in AFaute).
  TCompteSimule* CompteDemo(const TAppelRecu& AAppel, bool AResponsable, std::string& AMessage, std::string& ATitre);

  testpki::TAutoriteTest FAutorite;
  mutable std::mutex FVerrou;
  mutable std::condition_variable FAppelRecu;
  TOptionsServiceSimule FOptions;
  std::vector<std::pair<std::string, TComportementSimule>> FProgramme;
  std::vector<TAppelRecu> FAppels;
  std::map<std::string, int> FPolls;  // creation or mail identifier -> download attempts
  std::map<std::string, std::pair<std::vector<uint8_t>, std::string>> FEmis;
  std::map<std::string, std::string> FJetons;  // console login token -> hosting number
  int FCompteur = 0;
  std::unique_ptr<testhttpd::TServeurHttpTest> FInstallation;
  std::unique_ptr<testhttpd::TServeurHttpTest> FConsole;
};

}  // namespace simhebergement
