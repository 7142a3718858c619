/*
 * Answers HTTPS requests in the place of an assistance service and keeps what it received for a
 * test to read back. The HTTP server passes each request to Traiter, which takes the lock and
 * picks a handler by target; the handler checks the request before it changes any state. Uploads
 * grow in FTeleversements, FSessions leads from a cookie value to a position there, and a mail can
 * only name attachments whose upload has finished. FOptions supplies both the scripted answers and
 * the live list of accesses, so revoking an access edits it.
 */
#include "assistancesimule/ServeurAssistanceSimule.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace assistancesimule {

namespace {

std::string Json(const nlohmann::json& A) { return A.dump(); }

testhttpd::TOptionsServeur OptionsHttps(testpki::TIdentiteTest AIdentite) {
  testhttpd::TOptionsServeur o;
  o.Tls = std::move(AIdentite);
  return o;
}

// "bytes a-b/t"
bool LirePlage(const std::string& ATexte, uint64_t& ADebut, uint64_t& AFin, uint64_t& ATotal) {
  // The trailing %c catches leftover text: a clean range converts three values, "bytes 0-9/10x"
  // converts four and is refused.
  unsigned long long a = 0, b = 0, t = 0;
  char reste = 0;
  if (std::sscanf(ATexte.c_str(), "bytes %llu-%llu/%llu%c", &a, &b, &t, &reste) != 3) return false;
  // sscanf tolerates leading zeros, signs and extra spaces. Rebuilding the text refuses them:
  // "bytes 0-09/10" reads as 0, 9, 10 but is rebuilt as "bytes 0-9/10", which differs.
  if (ATexte != "bytes " + std::to_string(a) + "-" + std::to_string(b) + "/" + std::to_string(t)) return false;
  ADebut = a;
  AFin = b;
  ATotal = t;
  // The end is inclusive, so it must stay below the total: "bytes 0-9/10" passes, "bytes 0-10/10"
  // does not. The outputs are already written when this returns false.
  return b >= a && b < t;
}

// A cookie sent back is "name=value" only.
bool CookieValide(const std::string& ACookie, std::string& AValeur) {
  // "SessionUpload=u1" yields "u1". A separator in the value means attributes or a second cookie
  // were sent back too.
  const std::string prefixe = std::string(NomCookie) + "=";
  if (ACookie.rfind(prefixe, 0) != 0) return false;
  AValeur = ACookie.substr(prefixe.size());
  return !AValeur.empty() && AValeur.find_first_of("; ,") == std::string::npos;
}

bool XmlBienForme(const std::string& ATexte) {
  // NONET keeps the parser off the network, and the other two flags keep libxml2 from printing
  // errors for a malformed report.
  xmlDocPtr doc = xmlReadMemory(ATexte.data(), static_cast<int>(ATexte.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlNodePtr racine = xmlDocGetRootElement(doc);
  // The root's name belongs to the document, so it is compared before xmlFreeDoc.
  const bool ok = racine && std::string(reinterpret_cast<const char*>(racine->name)) == "RapportErreur";
  xmlFreeDoc(doc);
  return ok;
}

}  // namespace

// The handler captures this. FHttp is declared last, so the other members exist before a request
// can arrive and outlive the server on destruction.
TServeurAssistanceSimule::TServeurAssistanceSimule(testpki::TIdentiteTest AIdentite, TOptionsServeurAssistance AOptions)
    : FOptions(std::move(AOptions)),
      FHttp([this](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { Traiter(q, r); },
            OptionsHttps(std::move(AIdentite))) {}

// Replaces the options whole, including the list of accesses, so earlier revocations are
// forgotten. Uploads, sessions, the counter and the records stay.
void TServeurAssistanceSimule::DefinirOptions(TOptionsServeurAssistance AOptions) {
  std::lock_guard<std::mutex> g(FVerrou);
  FOptions = std::move(AOptions);
}

// Returns a copy made under the lock, so the caller can examine it while requests keep arriving.
// The other readers do the same.
std::vector<TTeleversement> TServeurAssistanceSimule::Televersements() const {
  std::lock_guard<std::mutex> g(FVerrou);
  return FTeleversements;
}
std::vector<nlohmann::json> TServeurAssistanceSimule::Mails() const {
  std::lock_guard<std::mutex> g(FVerrou);
  return FMails;
}
std::vector<std::string> TServeurAssistanceSimule::Rapports() const {
  std::lock_guard<std::mutex> g(FVerrou);
  return FRapports;
}
std::vector<TAccesTemporaire> TServeurAssistanceSimule::Acces() const {
  std::lock_guard<std::mutex> g(FVerrou);
  return FOptions.Acces;
}
std::vector<std::string> TServeurAssistanceSimule::Refus() const {
  std::lock_guard<std::mutex> g(FVerrou);
  return FRefus;
}

// Expects FVerrou to be held already: the mutex is not recursive, and locking here would deadlock.
// The reason goes both to FRefus and to the client.
void TServeurAssistanceSimule::Refuser(testhttpd::TReponse& AReponse, const std::string& ARaison) {
  FRefus.push_back(ARaison);
  AReponse.Statut = 400;
  AReponse.Raison = "Bad Request";
  AReponse.AjouterEntete("Content-Type", "application/json; charset=utf-8");
  AReponse.Corps = Json({{"Statut", 1}, {"Exception", ARaison}});
}

void TServeurAssistanceSimule::Traiter(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
  // Held for the whole request, so requests are handled one at a time. Handlers must not call the
  // public readers, which take the same lock.
  std::lock_guard<std::mutex> g(FVerrou);
  // Set before dispatch so that it applies to every answer, refusals and 404 included.
  r.FermerApres = true;
  if (!q.Tls) return Refuser(r, "requête en clair");
  if (q.Cible == std::string(CheminApi) + "Upload") return Televerser(q, r);
  if (q.Cible == std::string(CheminApi) + "Mail") return RecevoirMail(q, r);
  if (q.Cible == CheminRapportErreur) return RecevoirRapport(q, r);
  const std::string tokens = std::string(CheminApi) + "Tokens";
  if (q.Cible == tokens) return ListerAcces(q, r);
  if (q.Cible.rfind(tokens + "/", 0) == 0) return RevoquerAcces(q, r, q.Cible.substr(tokens.size() + 1));
  // Recorded like a refusal, but without Refuser because the status differs.
  FRefus.push_back("ressource inconnue " + q.Cible);
  r.Statut = 404;
  r.Raison = "Not Found";
}

void TServeurAssistanceSimule::Televerser(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
  if (q.Methode != "PUT") return Refuser(r, "Upload : méthode " + q.Methode);
  if (q.Entete("Content-Type") != "application/octet-stream") return Refuser(r, "Upload : type " + q.Entete("Content-Type"));
  if (q.Entete("Api-Key") != FOptions.CleApi) return Refuser(r, "Upload : clé d'API");
  const std::string nom = q.Entete("X-Upload-Content-Name");
  if (nom.empty()) return Refuser(r, "Upload : nom absent");
  if (q.Corps.empty()) return Refuser(r, "Upload : corps vide");
  if (q.Corps.size() > TaillePlageMax) return Refuser(r, "Upload : plage de plus de 262144 octets");
  const std::string cookie = q.Entete("Cookie");
  std::string session;
  if (q.AEntete("Cookie") && !CookieValide(cookie, session)) return Refuser(r, "Upload : cookie « " + cookie + " »");
  const std::string plage = q.Entete("Content-Range");
  // Without Content-Range the body is the whole file: 10 bytes give 0, 9 and 10, which the test
  // below takes as the last range. The empty body was refused above, so size() - 1 cannot wrap.
  uint64_t debut = 0, fin = q.Corps.size() - 1, total = q.Corps.size();
  if (q.AEntete("Content-Range")) {
    if (!LirePlage(plage, debut, fin, total)) return Refuser(r, "Upload : plage « " + plage + " »");
    // Both ends count: "bytes 262144-300000/300001" needs a body of 37857 bytes.
    if (fin - debut + 1 != q.Corps.size()) return Refuser(r, "Upload : longueur de la plage « " + plage + " »");
    if (total <= TaillePlageMax) return Refuser(r, "Upload : plage pour un fichier d'une seule requête");
  }
  // A position rather than a pointer, since push_back may move the elements; FSessions stores
  // positions for the same reason.
  size_t indice = 0;
  if (debut == 0) {
    // A new file; the cookie of an earlier file may come along and is ignored.
    FTeleversements.push_back({nom, {}, {}, {}, {}, false});
    indice = FTeleversements.size() - 1;
  } else {
    auto s = FSessions.find(session);
    if (session.empty() || s == FSessions.end()) return Refuser(r, "Upload : suite sans session");
    indice = s->second;
    const TTeleversement& t = FTeleversements[indice];
    // A range must start exactly where the stored content ends. With 262144 bytes held, only a
    // start of 262144 passes, so a repeated or skipped range is refused.
    if (t.Nom != nom || t.Contenu.size() != debut) return Refuser(r, "Upload : plage hors séquence « " + plage + " »");
  }
  TTeleversement& t = FTeleversements[indice];
  // Stored before the answer is chosen, so an upload given a scripted answer still shows in
  // Televersements().
  t.Contenu += q.Corps;
  t.Plages.push_back(plage);
  t.Cookies.push_back(cookie);
  if (fin + 1 < total) {
    // The scripted answer replaces the 206 for the first range only, and returns before a session
    // is opened.
    auto scripte = FOptions.Plages206.find(nom);
    if (debut == 0 && scripte != FOptions.Plages206.end()) {
      r.Statut = scripte->second.Statut;
      r.Raison = "Scripted";
      r.Corps = scripte->second.Corps;
      return;
    }
    // Each intermediate range gets a new value, and earlier ones still lead to the same upload.
    // The counter also numbers identifiers: on a fresh server, 600000 bytes in three
    // full-as-possible ranges give u1, u2, then PJ-3-600000.
    const std::string valeur = "u" + std::to_string(++FCompteur);
    FSessions[valeur] = indice;
    r.Statut = 206;
    r.Raison = "Partial Content";
    if (FOptions.CookieSur206)
      r.AjouterEntete("Set-Cookie", std::string(NomCookie) + "=" + valeur + "; Path=/assistance/v1/; Secure; HttpOnly");
    return;
  }
  // Set before the scripted case, so an upload ended by a scripted answer counts as complete
  // although it gets no identifier.
  t.Complet = true;
  auto scripte = FOptions.FinsTeleversement.find(nom);
  r.AjouterEntete("Content-Type", "application/json; charset=utf-8");
  if (scripte != FOptions.FinsTeleversement.end()) {
    r.Statut = scripte->second.Statut;
    r.Raison = "Scripted";
    r.Corps = scripte->second.Corps;
    return;
  }
  t.Identifiant = "PJ-" + std::to_string(++FCompteur) + "-" + std::to_string(t.Contenu.size());
  r.Corps = Json({{"Statut", 0}, {"UploadStatus", 0}, {"NomFichier", nom}, {"IdentifiantFichier", t.Identifiant}});
}

void TServeurAssistanceSimule::RecevoirMail(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
  if (q.Methode != "POST") return Refuser(r, "Mail : méthode " + q.Methode);
  if (q.Entete("Content-Type") != "application/json; charset=utf-8") return Refuser(r, "Mail : type " + q.Entete("Content-Type"));
  if (q.Entete("Api-Key") != FOptions.CleApi) return Refuser(r, "Mail : clé d'API");
  std::string session;
  if (q.AEntete("Cookie") && !CookieValide(q.Entete("Cookie"), session)) return Refuser(r, "Mail : cookie « " + q.Entete("Cookie") + " »");
  // With exceptions turned off, a syntax error gives a discarded value, tested next, instead of a
  // throw.
  nlohmann::json doc = nlohmann::json::parse(q.Corps, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Refuser(r, "Mail : document illisible");
  static const char* const KTextes[] = {"AdresseExpediteur", "AdresseDestinataire", "ClientId", "NomProduit", "Sujet", "Corps"};
  for (const char* m : KTextes)
    if (!doc.contains(m) || !doc[m].is_string()) return Refuser(r, std::string("Mail : membre ") + m);
  // The loop above demands the six texts; this one refuses any other member except PiecesJointes.
  // Line breaks in top-level texts must be bare line feeds.
  for (const auto& [cle, valeur] : doc.items()) {
    bool connu = cle == "PiecesJointes";
    for (const char* m : KTextes) connu = connu || cle == m;
    if (!connu) return Refuser(r, "Mail : membre inconnu " + cle);
    if (valeur.is_string() && valeur.get<std::string>().find('\r') != std::string::npos)
      return Refuser(r, "Mail : retour chariot dans " + cle);
  }
  if (doc.contains("PiecesJointes")) {
    const auto& pj = doc["PiecesJointes"];
    // A mail without attachments leaves the member out; an empty array is refused.
    if (!pj.is_array() || pj.empty()) return Refuser(r, "Mail : PiecesJointes");
    for (const auto& p : pj) {
      // Two members, both of them known, leaves no room for extras. The string checks come before
      // get<std::string>(), which throws on another type.
      if (!p.is_object() || p.size() != 2 || !p.contains("Nom") || !p.contains("Identifiant") || !p["Nom"].is_string() ||
          !p["Identifiant"].is_string())
        return Refuser(r, "Mail : pièce jointe " + p.dump());
      // Identifier and name must match the same completed upload.
      bool donne = false;
      for (const auto& t : FTeleversements)
        donne = donne || (t.Complet && t.Identifiant == p["Identifiant"].get<std::string>() && t.Nom == p["Nom"].get<std::string>());
      if (!donne) return Refuser(r, "Mail : identifiant inconnu " + p.dump());
    }
  }
  // Kept once all checks pass, whatever body ReponseMail then sends.
  FMails.push_back(doc);
  r.AjouterEntete("Content-Type", "application/json; charset=utf-8");
  r.Corps = FOptions.ReponseMail;
}

void TServeurAssistanceSimule::RecevoirRapport(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
  if (q.Methode != "POST") return Refuser(r, "rapport : méthode " + q.Methode);
  if (q.Entete("Content-Type") != "application/xml; charset=\"utf-8\"") return Refuser(r, "rapport : type " + q.Entete("Content-Type"));
  if (!XmlBienForme(q.Corps)) return Refuser(r, "rapport : document XML incorrect");
  // Kept before the status is set: with StatutRapportErreur at 500, the report is still in
  // Rapports() and not in Refus().
  FRapports.push_back(q.Corps);
  r.Statut = FOptions.StatutRapportErreur;
  r.Raison = r.Statut == 200 ? "OK" : "Scripted";
  r.AjouterEntete("Content-Type", "text/plain; charset=utf-8");
  r.Corps = "OK";
}

void TServeurAssistanceSimule::ListerAcces(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
  if (q.Methode != "GET") return Refuser(r, "Tokens : méthode " + q.Methode);
  if (q.Entete("Api-Key") != FOptions.CleApi) return Refuser(r, "Tokens : clé d'API");
  if (!q.Corps.empty()) return Refuser(r, "Tokens : corps non vide");
  r.AjouterEntete("Content-Type", "application/json; charset=utf-8");
  if (!FOptions.ReponseTokens.empty()) {
    r.Corps = FOptions.ReponseTokens;
    return;
  }
  // Starts as an explicit array so that no accesses gives [] rather than null.
  nlohmann::json liste = nlohmann::json::array();
  for (const TAccesTemporaire& a : FOptions.Acces)
    liste.push_back({{"Id", a.Id}, {"GenreRessource", a.GenreRessource}, {"Nom", a.Nom}, {"Prenom", a.Prenom},
                     {"FinValidite", a.FinValidite}, {"NbUtilisations", a.NbUtilisations}});
  r.Corps = Json({{"Statut", 0}, {"Tokens", liste}});
}

void TServeurAssistanceSimule::RevoquerAcces(const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r, const std::string& AId) {
  if (q.Methode != "DELETE") return Refuser(r, "Tokens : méthode " + q.Methode);
  if (q.Entete("Api-Key") != FOptions.CleApi) return Refuser(r, "Tokens : clé d'API");
  if (!q.Corps.empty()) return Refuser(r, "Tokens : corps non vide");
  auto& acces = FOptions.Acces;
  // Once erased, the access is gone from ListerAcces's built list and from Acces(), and a second
  // DELETE for the same Id is refused.
  auto i = std::find_if(acces.begin(), acces.end(), [&](const TAccesTemporaire& a) { return a.Id == AId; });
  if (i == acces.end()) return Refuser(r, "Tokens : accès inconnu « " + AId + " »");
  acces.erase(i);
  r.AjouterEntete("Content-Type", "application/json; charset=utf-8");
  r.Corps = Json({{"Statut", 0}});
}

}  // namespace assistancesimule
