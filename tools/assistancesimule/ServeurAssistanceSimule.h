#pragma once
// A stand-in for the maker's two HTTPS services of assistance, on loopback from a test authority:
//   - the assistance contact API under "/assistance/v1/": "Upload" takes an attachment in ranged
//     PUTs (206 and a session cookie for every range but the last, then a JSON answer naming the
//     file's identifier), "Mail" takes the request as a JSON document;
//   - the error-report page "/rapport-erreur.php", which takes one XML report per POST;
//   - the temporary accesses granted to the assistance service: "Tokens" (GET) lists them,
//     "Tokens/<Id>" (DELETE) revokes one.
// It is strict: a request the clients are not allowed to send (wrong method, type or key, a range
// out of order, a cookie with attributes, a body over 256 KiB, a document that does not parse, an
// attachment named by an identifier it did not give) is refused with 400 and its reason recorded.
//
//   assistancesimule::TServeurAssistanceSimule s(autorite.EmettreServeur());
//   s.UrlApi(); s.UrlRapportErreur();
//   s.Televersements(); s.Mails(); s.Rapports(); s.Refus();

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testhttpd/ServeurHttpTest.h"
#include "testpki/TestPki.h"

namespace assistancesimule {

inline constexpr const char* CheminApi = "/assistance/v1/";
inline constexpr const char* CheminRapportErreur = "/rapport-erreur.php";
inline constexpr size_t TaillePlageMax = 262144;
inline constexpr const char* NomCookie = "SessionUpload";

// One attachment as the server received it.
struct TTeleversement {
  std::string Nom;
  std::string Identifiant;                 // given in the final answer
  std::string Contenu;                     // every byte, in order
  std::vector<std::string> Plages;         // the Content-Range of each PUT ("" for a whole file)
  std::vector<std::string> Cookies;        // the Cookie header of each PUT ("" when absent)
  bool Complet = false;
};

// A temporary access the service holds.
struct TAccesTemporaire {
  std::string Id, GenreRessource, Nom, Prenom;
  std::string FinValidite;  // XML Schema date-time
  int NbUtilisations = 0;
};

// A scripted answer for the final PUT of an attachment of that name (instead of its identifier).
struct TReponseScriptee {
  int Statut = 200;
  std::string Corps;
};

struct TOptionsServeurAssistance {
  std::string CleApi;                                  // the Api-Key every API request must carry
  std::map<std::string, TReponseScriptee> FinsTeleversement;  // by attachment name
  std::map<std::string, TReponseScriptee> Plages206;          // answer of the first range instead of 206, by name
  bool CookieSur206 = true;                            // false: the 206 answers carry no Set-Cookie
  std::string ReponseMail = R"({"Statut":0})";         // body of the Mail answer when the document is accepted
  int StatutRapportErreur = 200;                       // status of an accepted error report
  std::vector<TAccesTemporaire> Acces;                 // the accesses granted at start
  std::string ReponseTokens;                           // body of the Tokens answer instead of the list, when set
};

class TServeurAssistanceSimule {
 public:
  TServeurAssistanceSimule(testpki::TIdentiteTest AIdentite, TOptionsServeurAssistance AOptions);
  TServeurAssistanceSimule(const TServeurAssistanceSimule&) = delete;
  TServeurAssistanceSimule& operator=(const TServeurAssistanceSimule&) = delete;

  std::string UrlApi() const { return FHttp.Url(CheminApi); }
  std::string UrlRapportErreur() const { return FHttp.Url(CheminRapportErreur); }
  testhttpd::TServeurHttpTest& Http() { return FHttp; }
  void DefinirOptions(TOptionsServeurAssistance AOptions);

  std::vector<TTeleversement> Televersements() const;
  std::vector<nlohmann::json> Mails() const;
  std::vector<std::string> Rapports() const;
  std::vector<std::string> Refus() const;
  std::vector<TAccesTemporaire> Acces() const;  // those not revoked

 private:
  void Traiter(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  void Televerser(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  void RecevoirMail(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  void RecevoirRapport(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  void ListerAcces(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse);
  void RevoquerAcces(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse, const std::string& AId);
  void Refuser(testhttpd::TReponse& AReponse, const std::string& ARaison);

  mutable std::mutex FVerrou;
  TOptionsServeurAssistance FOptions;
  std::vector<TTeleversement> FTeleversements;
  std::map<std::string, size_t> FSessions;  // cookie value -> upload in progress
  std::vector<nlohmann::json> FMails;
  std::vector<std::string> FRapports;
  std::vector<std::string> FRefus;
  int FCompteur = 0;
  testhttpd::TServeurHttpTest FHttp;  // last: stopped first
};

}  // namespace assistancesimule
