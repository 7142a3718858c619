/*
 * Lists the temporary accesses held by the assistance service and revokes those that the table
 * marks as deleted. RemplirTable fetches the list and records, under each number the table gives,
 * the service's identifier in FIdentifiants; AppliquerTable reads that map to know what it may
 * revoke, so it does nothing until a table has been filled. Answers to both kinds of request go
 * through ObjetAccepte, which raises EContactAssistance unless the status and the JSON are as
 * expected. The HTTP client is created at the first exchange and then reused.
 */
#include "mail/GestionAccesTemporairesAssistance.h"

#include <nlohmann/json.hpp>

#include "core/UrlDecomposee.h"
#include "mail/OptionsCommunProduits.h"
#include "platform/rtl/Format.h"
#include "services/FrameJournalEvenements.h"

namespace {

// An identifier goes into the request's path: letters, digits, '-' and '_' only.
bool IdentifiantValide(const std::string& AId) {
  // An empty identifier would leave the path at "Tokens/", naming no access. The longest one
  // accepted has 64 characters.
  if (AId.empty() || AId.size() > 64) return false;
  // The cast in the test matters: std::isalnum is undefined for negative values, which a signed
  // char gives for bytes above 127.
  for (char c : AId)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

[[noreturn]] void Illisible() { throw EContactAssistance(LoadResString(GestionAccesTemporaires_RS_ReponseIllisible)); }

std::string Texte(const nlohmann::json& AObjet, const char* ANom) {
  auto i = AObjet.find(ANom);
  if (i == AObjet.end() || !i->is_string()) Illisible();
  std::string t = i->get<std::string>();
  // The limit counts UTF-8 bytes, not letters: an "é" uses two of the 256.
  if (t.size() > TGestionAccesTemporairesAssistance::LongueurTexteMax) Illisible();
  return t;
}

// The answer's JSON object with "Statut" 0; anything else is a failure.
nlohmann::json ObjetAccepte(const std::string& AStatut, const std::string& ACorps) {
  if (AStatut != "200") throw EContactAssistance(FormatRes(GestionAccesTemporaires_RS_Statut_S, {AStatut}));
  if (ACorps.size() > TGestionAccesTemporairesAssistance::TailleReponseMax) Illisible();
  // With the last argument false, a syntax error gives a discarded value instead of the library's
  // own exception, so bad JSON ends in the same error as a missing field.
  nlohmann::json j = nlohmann::json::parse(ACorps, nullptr, false);
  if (j.is_discarded() || !j.is_object()) Illisible();
  auto s = j.find("Statut");
  if (s == j.end() || !s->is_number_integer()) Illisible();
  if (s->get<int64_t>() != 0) {
    auto e = j.find("Exception");
    throw EContactAssistance(e != j.end() && e->is_string() ? e->get<std::string>()
                                                             : LoadResString(GestionAccesTemporaires_RS_ReponseIllisible));
  }
  return j;
}

}  // namespace

TGestionAccesTemporairesAssistance::TGestionAccesTemporairesAssistance(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                                       IPtr<IAttente> AAttente, const std::string& AUrl,
                                                                       std::string ACleApi)
    : TObjetInterfacable(true),
      FUrl(AUrl.empty() ? UrlContactAssistanceParDefaut() : AUrl),
      FCleApi(std::move(ACleApi)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FAttente(std::move(AAttente)) {
  const auto& o = OptionsCommunProduits().CourrierAssistance;
  if (o.urltestactive) FUrl = o.urltest;
}

TGestionAccesTemporairesAssistance::~TGestionAccesTemporairesAssistance() = default;

std::vector<std::pair<std::string, TypeTokenSAV>> LireReponseAccesTemporaires(const std::string& AStatut,
                                                                              const std::string& ACorps) {
  const nlohmann::json j = ObjetAccepte(AStatut, ACorps);
  auto liste = j.find("Tokens");
  if (liste == j.end() || !liste->is_array()) Illisible();
  // Checked before the loop, so an overlong list is refused before an entry is converted; exactly
  // 10000 accesses still pass.
  if (liste->size() > TGestionAccesTemporairesAssistance::NombreAccesMax) throw EContactAssistance(LoadResString(GestionAccesTemporaires_RS_TropDAcces));
  std::vector<std::pair<std::string, TypeTokenSAV>> acces;
  // One bad entry fails the whole answer: the caller gets a complete list or an exception, not a
  // partial list.
  for (const nlohmann::json& a : *liste) {
    if (!a.is_object()) Illisible();
    std::string id = Texte(a, "Id");
    if (!IdentifiantValide(id)) Illisible();
    TypeTokenSAV t{};
    t.GenreRessource = Texte(a, "GenreRessource");
    t.Nom = Texte(a, "Nom");
    t.Prenom = Texte(a, "Prenom");
    if (!LireDateHeureXmlLocale(Texte(a, "FinValidite"), t.DateFinValidite)) Illisible();
    auto u = a.find("NbUtilisations");
    // The range is tested in 64 bits before the narrowing below: 2147483647 is accepted,
    // 2147483648 is refused instead of turning negative.
    if (u == a.end() || !u->is_number_integer() || u->get<int64_t>() < 0 || u->get<int64_t>() > INT32_MAX) Illisible();
    t.NbUtilisations = static_cast<int32_t>(u->get<int64_t>());
    acces.emplace_back(std::move(id), std::move(t));
  }
  return acces;
}

std::vector<std::pair<std::string, TypeTokenSAV>> TGestionAccesTemporairesAssistance::Lister() {
  const TReponse r = Echanger("GET", "Tokens");
  return LireReponseAccesTemporaires(r.Statut, r.Corps);
}

void TGestionAccesTemporairesAssistance::RemplirTable(TTableAffTokenSAV& ATable) {
  // Fetched before the map is cleared: if the request fails, the exception leaves both the table
  // and the former identifiers as they were.
  auto acces = Lister();
  FIdentifiants.clear();
  for (auto& [id, t] : acces) FIdentifiants[ATable.AjouterAcces(t)] = id;
}

void TGestionAccesTemporairesAssistance::AppliquerTable(TTableAffTokenSAV& ATable) {
  std::vector<uint32_t> revoques;
  for (const auto& [numero, id] : FIdentifiants) {
    TypeTokenSAV t{};
    // A number the table can't read, or a row not marked supprime, is passed over and keeps its
    // identifier.
    if (!ATable.Lire(numero, t) || t.Statut != tokensav::supprime) continue;
    const TReponse r = Echanger("DELETE", "Tokens/" + id);
    (void)ObjetAccepte(r.Statut, r.Corps);
    revoques.push_back(numero);
  }
  for (uint32_t n : revoques) FIdentifiants.erase(n);
}

bool TGestionAccesTemporairesAssistance::AAccesAAfficher() {
  try {
    // This is a full request whose list is dropped: FIdentifiants is not filled here, and
    // RemplirTable asks the service again.
    return !Lister().empty();
  } catch (const std::exception&) {
    return false;  // nothing that can be shown: the assistance form keeps its link hidden
  }
}

TGestionAccesTemporairesAssistance::TReponse TGestionAccesTemporairesAssistance::Echanger(const std::string& AMethode,
                                                                                          const std::string& AChemin) {
  if (!FClientHttp) {
    // The client is tied to the server and port of FUrl, which does not change after construction.
    const TypeUrlDecomposee base = TypeUrlDecomposee::Create(FUrl);
    FClientHttp = std::make_unique<TClientHttp>(FSessionsHttp->SessionHttp(), base.NomServeur, base.PortTcp);
  }
  // The path is appended as it is, so FUrl has to end with a slash.
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(FUrl + AChemin);
  TRequeteHttp requete(*FClientHttp, FAttente, AMethode, u.ParamUrl + u.ExtraInfo, u.Https, false, "HTTP/1.1");
  requete.AffecterTimeOuts(0, 60000, 30000, 30000);
  requete.LimiterTailleReponse(TailleReponseMax);
  requete.DesactiverCookies();
  requete.Executer(std::string(), "Api-Key: " + FCleApi + "\r\n", true);
  return {requete.StatutReponse(), requete.ReponseTexte()};
}
