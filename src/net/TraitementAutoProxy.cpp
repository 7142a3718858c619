/*
 * Finds which proxy a URL should use by running an automatic configuration script, and prepares
 * the resulting traces for a log file. An evaluation takes the script address it is given or
 * discovers one through DHCP and then DNS, downloads the script on first use, runs it and analyses
 * its answer. Scripts stay in a cache shared by successive evaluations until it is cleared. Each
 * step adds lines to the result's traces, which pass through the masking functions before they are
 * written to disk.
 */
#include "net/TraitementAutoProxy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/AttenteBloquante.h"
#include "core/ClientHttp.h"
#include "core/UrlDecomposee.h"
#include "net/UtilitairesIpHlpApi.h"
#include "net/WpadDhcp.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/fs/FichierAtomique.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Format.h"

namespace {

void Tracer(std::string& ATraces, const std::string& ALigne) {
  ATraces += ALigne;
  ATraces += "\r\n";
}

TypeInfoCreationSessionClientsHttp InfoSessionDirecte() {
  TypeInfoCreationSessionClientsHttp i;
  i.UserAgent = "Solvard-AutoProxy";
  return i;
}

}  // namespace

// Climbs each domain one label at a time: "a.corp.example" gives "wpad.a.corp.example" then
// "wpad.corp.example", and stops at "example", which has no dot. A name reached from several
// domains keeps its first position, so the order of the search domains is the order of the
// lookups.
std::vector<std::string> CandidatsWpad(const std::vector<std::string>& ADomaines) {
  std::vector<std::string> r;
  for (const auto& d : ADomaines) {
    std::string domaine = d;
    // Down to two labels: "wpad.com" would ask the whole top-level domain.
    while (std::count(domaine.begin(), domaine.end(), '.') >= 1) {
      std::string nom = "wpad." + domaine;
      if (std::find(r.begin(), r.end(), nom) == r.end()) r.push_back(nom);
      domaine = domaine.substr(domaine.find('.') + 1);
    }
  }
  return r;
}

TEvaluateurAutoProxy::TEvaluateurAutoProxy(TEnvironnementAutoProxy AEnvironnement)
    : FEnvironnement(std::move(AEnvironnement)) {}

TEvaluateurAutoProxy::~TEvaluateurAutoProxy() = default;

// Destroys the cached scripts, so a reference obtained from Script must not be used afterwards.
// The next evaluation downloads again.
void TEvaluateurAutoProxy::Oublier() { FScripts.clear(); }

// DHCP is asked first and an acceptable answer ends the search; otherwise DNS is tried if its flag
// is set. The address returned for DNS only means that the name resolved: nothing has been
// downloaded yet. Empty means nothing was found.
std::string TEvaluateurAutoProxy::DecouvrirWpad(uint32_t AGenres) {
  if (AGenres & DetectionWpadDhcp) {
    std::string adresse = FEnvironnement.WpadDhcp ? FEnvironnement.WpadDhcp() : AdresseWpadParDhcp();
    if (AdresseWpadAcceptable(adresse)) return adresse;
  }
  if (!(AGenres & DetectionWpadDns)) return {};
  auto domaines = FEnvironnement.DomainesRecherche.empty() ? DomainesRecherche() : FEnvironnement.DomainesRecherche;
  for (const auto& nom : CandidatsWpad(domaines)) {
    std::string adresse = FEnvironnement.Resolveur ? FEnvironnement.Resolveur(nom) : ResoudreNomIpv4(nom);
    if (adresse.empty()) continue;
    std::string port = FEnvironnement.PortWpad == 80 ? std::string() : ":" + std::to_string(FEnvironnement.PortWpad);
    return "http://" + nom + port + "/wpad.dat";
  }
  return {};
}

std::string TEvaluateurAutoProxy::TelechargerScript(const std::string& AUrl, const TResolveurNoms& AResolveur,
                                                    int64_t ADelaiMs, size_t ATailleMax) {
  auto u = TypeUrlDecomposee::Create(AUrl);
  std::string serveur = u.NomServeur;
  std::string entetes;
  // Over plain http the connection goes to the resolved address, and the Host header still carries
  // the original name for the server. An empty answer from the resolver falls back to the name
  // itself.
  if (AResolveur && !u.Https) {
    std::string adresse = AResolveur(u.NomServeur);
    if (!adresse.empty()) {
      serveur = adresse;
      entetes = "Host: " + u.NomServeur + ":" + std::to_string(u.PortTcp) + "\r\n";
    }
  }
  TSessionClientsHttp session(InfoSessionDirecte());
  TClientHttp client(session, serveur, u.PortTcp);
  IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
  TRequeteHttp r(client, attente, "GET", u.ParamUrl + u.ExtraInfo, u.Https, true, "HTTP/1.1");
  int delai = static_cast<int>(ADelaiMs);
  r.AffecterTimeOuts(delai, delai, delai, delai);
  r.Executer(std::string(), entetes, false);
  if (r.StatutReponse() != "200") throw Exception("HTTP " + r.StatutReponse() + " " + r.StrStatutReponse());
  if (r.Reponse().size() > ATailleMax) throw Exception("script > " + std::to_string(ATailleMax) + " bytes");
  return r.ReponseTexte();
}

// The cache key is the exact address text. A download that fails raises before anything is stored,
// so the next call tries again.
TScriptProxyAuto& TEvaluateurAutoProxy::Script(const std::string& AUrlScript) {
  auto it = FScripts.find(AUrlScript);
  if (it != FScripts.end()) return *it->second;
  std::string texte;
  try {
    texte = FEnvironnement.Telecharger
                ? FEnvironnement.Telecharger(AUrlScript)
                : TelechargerScript(AUrlScript, FEnvironnement.Resolveur, FEnvironnement.DelaiTelechargementMs,
                                    FEnvironnement.TailleMaxScript);
  } catch (const std::exception& e) {
    throw Exception(FormatRes(TraitementAutoProxy_RS_ScriptIllisible_SS, {AUrlScript, std::string(e.what())}));
  }
  auto s = std::make_unique<TScriptProxyAuto>(std::move(texte), FEnvironnement.Limites, FEnvironnement.AdresseLocale,
                                              FEnvironnement.Resolveur);
  // Taken before the move, which leaves s null; the object itself stays at the same place on the
  // heap.
  auto& r = *s;
  FScripts[AUrlScript] = std::move(s);
  return r;
}

// Standard exceptions from any step end up as a trace line instead of reaching the caller, who has
// to look at Succes.
TResultatAutoProxy TEvaluateurAutoProxy::Evaluer(const std::string& AUrlScript, const std::string& AUrl) {
  TResultatAutoProxy r;
  try {
    if (!AUrlScript.empty()) {
      Tracer(r.Traces, FormatRes(TraitementAutoProxy_RS_AutoProxyUrl_S, {AUrlScript}));
      r.UrlScript = AUrlScript;
    } else {
      Tracer(r.Traces, LoadResString(TraitementAutoProxy_RS_AutoProxyWpad));
      r.UrlScript = DecouvrirWpad();
    }
    Tracer(r.Traces, FormatRes(TraitementAutoProxy_RS_UrlEvaluee_S, {AUrl}));
    if (r.UrlScript.empty()) {
      Tracer(r.Traces, LoadResString(TraitementAutoProxy_RS_WpadIntrouvable));
      return r;
    }
    auto& script = Script(r.UrlScript);
    std::string reponse = script.TrouverProxy(AUrl, TScriptProxyAuto::HotePourUrl(AUrl));
    auto analyse = AnalyserReponseScriptProxy(reponse);
    for (const auto& rejet : analyse.Rejets) Tracer(r.Traces, FormatRes(TraitementAutoProxy_RS_ReponseRejetee_S, {rejet}));
    if (!analyse.Utilisable()) {
      // Only SOCKS, or nothing that is an entry: never taken as a direct connection.
      Tracer(r.Traces, FormatRes(TraitementAutoProxy_RS_ReponseInutilisable_S, {reponse.substr(0, 512)}));
      return r;
    }
    r.Proxies = analyse.ListeProxies();
    r.PremierProxy = analyse.PremierProxy();
    Tracer(r.Traces, FormatRes(TraitementAutoProxy_RS_ProxiesObtenus_S, {r.Proxies}));
    // Set last, so a step that raises earlier cannot leave a result marked as successful.
    r.Succes = true;
  } catch (const std::exception& e) {
    Tracer(r.Traces, e.what());
  }
  return r;
}

namespace {

constexpr const char* KMasque = "********";

// Masks the value of every Authorization and Proxy-Authorization header, up to the end of its line.
std::string SansEnTetesAutorisation(const std::string& ATexte) {
  std::string r;
  size_t i = 0;
  const std::string minuscules = MinusculesAscii(ATexte);
  while (i < ATexte.size()) {
    // Also matches inside "proxy-authorization:". Positions found in the lowercase copy are
    // applied to the original, so both must have the same length.
    size_t p = minuscules.find("authorization:", i);
    if (p == std::string::npos) {
      r.append(ATexte, i, std::string::npos);
      break;
    }
    // 14 is the length of "authorization:". "Authorization: Basic abc" becomes "Authorization:
    // ********", scheme included.
    size_t valeur = p + 14;
    r.append(ATexte, i, valeur - i);
    size_t fin = ATexte.find_first_of("\r\n", valeur);
    if (fin == std::string::npos) fin = ATexte.size();
    if (fin > valeur) r += std::string(" ") + KMasque;
    i = fin;
  }
  return r;
}

}  // namespace

std::string TracesSansIdentifiants(const std::string& ATraces, const std::vector<std::string>& ASecrets) {
  std::string r;
  size_t i = 0;
  while (i < ATraces.size()) {
    size_t schema = ATraces.find("://", i);
    if (schema == std::string::npos) {
      r.append(ATraces, i, std::string::npos);
      break;
    }
    size_t debutHote = schema + 3;
    r.append(ATraces, i, debutHote - i);
    size_t fin = ATraces.find_first_of("/?# \t\r\n\"'<>", debutHote);
    if (fin == std::string::npos) fin = ATraces.size();
    // The last "@" is the separator, so "u:p@ss@host" keeps only "host". The backward search can
    // run past the start of this URL, hence the lower bound checked next.
    size_t arobase = ATraces.rfind('@', fin == 0 ? 0 : fin - 1);
    if (arobase != std::string::npos && arobase >= debutHote && arobase < fin) debutHote = arobase + 1;
    r.append(ATraces, debutHote, fin - debutHote);
    i = fin;
  }
  r = SansEnTetesAutorisation(r);
  for (const auto& secret : ASecrets) {
    // An empty string matches at every position, and the loop below would insert masks without
    // end.
    if (secret.empty()) continue;
    // Resumes after the inserted mask, so a secret made of asterisks does not match its own
    // replacement.
    for (size_t p = r.find(secret); p != std::string::npos; p = r.find(secret, p + std::strlen(KMasque)))
      r.replace(p, secret.size(), KMasque);
  }
  return r;
}

// The name is fixed, so each call replaces the previous traces. The text starts with a UTF-8 byte
// order mark, and mode 0600 limits access to the owner.
std::string EcrireFichierTracesAutoProxy(const std::string& ATraces, const std::vector<std::string>& ASecrets) {
  const std::string chemin = DossierTemporairePrive() + "/TracesAutoProxy.log";
  RemplacerFichier(chemin, "\xEF\xBB\xBF" + TracesSansIdentifiants(ATraces, ASecrets), 0600);
  return chemin;
}
