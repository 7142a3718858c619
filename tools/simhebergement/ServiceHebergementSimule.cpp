/*
 * Plays a SOAP 1.2 hosting service on two local HTTPS ports, so that a client can be tested
 * against scripted or realistic answers. Each request from either port enters through Traiter,
 * which parses the body, records the call, checks path, operation and action, then applies a
 * queued behaviour if one matches. Otherwise Repondre checks the credentials and builds the
 * content of the return, which Traiter wraps in an envelope. One mutex guards options, queue, call
 * log, poll counters, issued certificates and console tokens. A creation call must come before its
 * download, and the certificate downloaded is what opens the console port.
 */
#include "simhebergement/ServiceHebergementSimule.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "core/Offuscation.h"
#include "platform/rtl/Base64.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace simhebergement {
namespace {

// Serves both to write replies and to recognise requests, so an envelope in another namespace,
// such as SOAP 1.1, reads as a call without operation.
constexpr const char* CSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// Makes text fit for XML or HTML content and for attributes in double quotes. The apostrophe is
// left alone, so a value must not go into an attribute delimited by single quotes.
std::string Echapper(const std::string& ATexte) {
  std::string r;
  for (char c : ATexte) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

// Maps each of 20 random bytes to one of 57 letters and digits; byte 60 gives index 3, "D". The
// divisor must follow the length of the alphabet. Letters and digits alone let the result stand in
// a URL unencoded, which the console token relies on.
std::string MotDePasseAleatoire() {
  static const char* const alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  unsigned char octets[20];
  RAND_bytes(octets, sizeof octets);
  std::string r;
  for (unsigned char o : octets) r += alphabet[o % 57];
  return r;
}

// Inserts ACorps as it is, so callers escape their values first. The prefixes "s" and "i" declared
// here are the ones the fault elements, the "s:Sender" code and "i:nil" depend on.
std::string Enveloppe(const std::string& ACorps) {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"") + CSoap12 +
         "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>" + ACorps + "</s:Body></s:Envelope>";
}

// The title travels in a REAvecTitre detail placed in the namespace AEspace, which the callers
// take from the request. An empty title leaves the whole detail out, giving a plain SOAP fault.
std::string Faute(const std::string& ACode, const std::string& AMessage, const std::string& ATitre,
                  const std::string& AEspace) {
  std::string detail;
  if (!ATitre.empty())
    detail = "<s:Detail><REAvecTitre xmlns=\"" + Echapper(AEspace) + "\"><Titre>" + Echapper(ATitre) +
             "</Titre></REAvecTitre></s:Detail>";
  return Enveloppe("<s:Fault><s:Code><s:Value>" + Echapper(ACode) + "</s:Value></s:Code><s:Reason><s:Text xml:lang=\"fr\">" +
                   Echapper(AMessage) + "</s:Text></s:Reason>" + detail + "</s:Fault>");
}

// The status 500 is also a signal inside the program: after Repondre, Traiter sees a status other
// than 200 and leaves the fault as the final answer.
void RepondreFaute(testhttpd::TReponse& R, const std::string& ACode, const std::string& AMessage,
                   const std::string& ATitre, const std::string& AEspace) {
  R.Statut = 500;
  R.Raison = "Internal Server Error";
  R.AjouterEntete("Content-Type", "application/soap+xml; charset=utf-8");
  R.Corps = Faute(ACode, AMessage, ATitre, AEspace);
}

// The parameters each operation declares, in order.
const std::map<std::string, std::vector<std::string>>& Signatures() {
  // Built at the first call and kept until the program ends, so references to it stay valid.
  // Traiter compares the names in sequence, hence DemandeNumeroFactureHebergement must keep
  // ALangue before APaysDistribution, the reverse of the other operations.
  static const std::map<std::string, std::vector<std::string>> s = {
      {"CreerCertificat",
       {"ANumeroHebergement", "AAdresseEmail", "AMotDePasseHebergement", "ANumeroFacture", "APaysDistribution", "ALangue"}},
      {"TelechargerCertificat",
       {"ANumeroHebergement", "AAdresseEmail", "AMotDePasseHebergement", "AIdentifiantCreationCertificat",
        "APaysDistribution", "ALangue"}},
      {"CreerCertificatPourAdministrateur",
       {"ANumeroHebergement", "ALoginAdministrateur", "AMotDePasseAdministrateur", "ACodeActivation",
        "ANouveauMotDePasseAdministrateur", "APaysDistribution", "ALangue"}},
      {"TelechargerCertificatPourAdministrateur",
       {"ANumeroHebergement", "ALoginAdministrateur", "AMotDePasseAdministrateur", "AIdentifiantCreationCertificat",
        "APaysDistribution", "ALangue"}},
      {"DemandeGenerationMotDePasseTelechargementCertificat",
       {"ANumeroHebergement", "ALogin", "AMotDePasse", "APaysDistribution", "ALangue"}},
      {"RecupererResultatEnvoiEmail", {"ANumeroHebergement", "AIdentifiantEnvoiMail", "APaysDistribution", "ALangue"}},
      {"GetOptionSaisieMotDePasse", {"ANumeroHebergement", "APaysDistribution", "ALangue"}},
      {"DemandeNumeroFactureHebergement",
       {"ANumeroHebergement", "AAdresseEmail", "AMotDePasseHebergement", "ALangue", "APaysDistribution"}},
      {"DemanderUrlSolvard", {"ANumeroHebergement", "AAdresseEmail", "AMotDePasse", "APaysDistribution", "ALangue"}},
      {"DemanderUrlSolvardAdminServeur", {"ANumeroHebergement", "ALogin", "AMotDePasse", "APaysDistribution", "ALangue"}},
  };
  return s;
}

// An unknown name gives false on both ports. For DemanderUrlSolvard received on the installation
// port, console is true while the port comparison is false, so the operation is refused there.
bool EstOperationDuPort(const std::string& APort, const std::string& AOperation) {
  bool console = AOperation == "DemanderUrlSolvard" || AOperation == "DemanderUrlSolvardAdminServeur";
  return Signatures().count(AOperation) && console == (APort == "console");
}

// The stored text form of a secret: hexadecimal, a check word of eight hexadecimal digits at the end.
bool EstFormeStockee(const std::string& ATexte) {
  // Checks the shape alone: "louise" fails for its six characters, "Solvard-2026" for its letters
  // outside hexadecimal. The check word itself is not verified at this point.
  return ATexte.size() >= 8 && ATexte.size() % 2 == 0 &&
         ATexte.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// The clear text of an administrator's secret sent in its stored form; empty when it does not read.
std::string SecretEnClair(const std::string& AStocke) {
  if (AStocke.empty()) return {};
  try {
    // An exception while reading becomes an empty text, so an unreadable secret ends as an
    // ordinary refusal of the credentials instead of breaking off the request handler.
    TypeMotDePasseOffusque m;
    m.DepuisTexteStocke(AStocke);
    return m.EnClair();
  } catch (const std::exception&) {
    return {};
  }
}

// Copies the libxml2 text, so the result outlives the node or buffer it came from; null becomes an
// empty string.
std::string TexteXml(const xmlChar* ATexte) { return ATexte ? reinterpret_cast<const char*>(ATexte) : ""; }

// The operation element of a SOAP 1.2 request, its namespace and its parameters (never network,
// entities or DTDs).
void LireOperation(const std::string& ACorps, TAppelRecu& AAppel) {
  // A body that is not well-formed gives no document. The call then keeps an empty Operation,
  // which Traiter answers with the unknown-operation fault after logging it.
  xmlDocPtr doc = xmlReadMemory(ACorps.data(), static_cast<int>(ACorps.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return;
  // Compares the namespace address and the local name, so the client may choose its own prefix. A
  // null node is accepted and gives false, which lets the steps below chain without tests.
  auto estSoap = [](xmlNodePtr n, const char* ANom) {
    return n && n->type == XML_ELEMENT_NODE && n->ns && TexteXml(n->ns->href) == CSoap12 && TexteXml(n->name) == ANom;
  };
  // Skips the white space and comments that an indented request holds between its elements.
  auto premierElement = [](xmlNodePtr n) {
    while (n && n->type != XML_ELEMENT_NODE) n = n->next;
    return n;
  };
  xmlNodePtr env = xmlDocGetRootElement(doc);
  xmlNodePtr body = estSoap(env, "Envelope") ? premierElement(env->children) : nullptr;
  // The Body may be the first element of the envelope or directly follow a Header; any other
  // arrangement leaves the operation empty.
  if (body && !estSoap(body, "Body")) body = estSoap(body, "Header") ? premierElement(body->next) : nullptr;
  xmlNodePtr op = estSoap(body, "Body") ? premierElement(body->children) : nullptr;
  if (op) {
    AAppel.Operation = TexteXml(op->name);
    AAppel.EspaceNoms = op->ns ? TexteXml(op->ns->href) : "";
    // Keeps duplicates and the order received, since Traiter compares the list of names with the
    // declared signature. The text of nested elements is flattened into the value of their
    // parameter.
    for (xmlNodePtr p = op->children; p; p = p->next) {
      if (p->type != XML_ELEMENT_NODE) continue;
      // xmlNodeGetContent returns an allocated buffer that the caller owns, so it is copied into
      // the list before being freed.
      xmlChar* t = xmlNodeGetContent(p);
      AAppel.Parametres.emplace_back(TexteXml(p->name), TexteXml(t));
      xmlFree(t);
    }
  }
  // The nodes used above belong to the document, so it is released last, once everything kept has
  // been copied into AAppel.
  xmlFreeDoc(doc);
}

}  // namespace

std::string TAppelRecu::Parametre(const std::string& ANom) const {
  // The first parameter of that name wins. A missing one reads like an empty one, which Repondre
  // uses to look up names that the current operation does not declare.
  for (const auto& [n, v] : Parametres)
    if (n == ANom) return v;
  return {};
}

// FAutorite is declared before FOptions, so it reads AOptions before the move empties it. Changing
// the order of those two members would break this.
TServiceHebergementSimule::TServiceHebergementSimule(TOptionsServiceSimule AOptions)
    : FAutorite(AOptions.DossierAutorite.empty()
                    ? testpki::TAutoriteTest("Solvard Hébergement simulé")
                    : testpki::TAutoriteTest::DansDossier(AOptions.DossierAutorite, "Solvard Hébergement simulé")),
      FOptions(std::move(AOptions)) {
  auto identite = FAutorite.EmettreServeur(FOptions.NomsServeur);
  testhttpd::TOptionsServeur installation;
  installation.Tls = identite;
  installation.Port = FOptions.PortInstallation;
  FInstallation = std::make_unique<testhttpd::TServeurHttpTest>(
      [this](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { Traiter("installation", q, r); }, installation);
  testhttpd::TOptionsServeur console;
  console.Tls = identite;
  console.Port = FOptions.PortConsole;
  // Trusting this authority alone means a client must first obtain a certificate issued here,
  // normally by a creation and a download on the installation port.
  console.AutoritesClients = {FAutorite.Identite().Certificat};
  console.ExigerCertificatClient = true;
  FConsole = std::make_unique<testhttpd::TServeurHttpTest>(
      [this](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) { Traiter("console", q, r); }, console);
}

// The values are matched to the fields of TCompteSimule by position. Five of them are strings, so
// reordering that structure would shift them without a compilation error.
std::vector<TCompteSimule> ComptesDemonstration() {
  return {
      {"4242", "", "mot-de-passe", "F2026-0001", "", false},
      {"5151", "louise", "Solvard-2026", "", "ACT-2026", false},
      {"5151", "martin", "Provisoire1", "", "ACT-2026", true},
  };
}

// Returns a pointer into FOptions.ComptesDemo, so the caller must hold FVerrou and not keep it
// afterwards: DefinirOptions replaces the list. Repondre changes the account's password through
// it. ATitre is filled even on success and then has no use.
TCompteSimule* TServiceHebergementSimule::CompteDemo(const TAppelRecu& A, bool AResponsable, std::string& AMessage,
                                                     std::string& ATitre) {
  const std::string numero = A.Parametre("ANumeroHebergement");
  ATitre = "Identification impossible";
  if (AResponsable) {
    // The same password has another parameter name on the console port than in the installation
    // operations.
    const std::string mdp = A.Parametre(A.Operation == "DemanderUrlSolvard" ? "AMotDePasse" : "AMotDePasseHebergement");
    for (auto& c : FOptions.ComptesDemo)
      if (c.Identifiant.empty() && c.Numero == numero && c.MotDePasse == mdp) return &c;
    AMessage = "Le numéro d'hébergement ou le mot de passe est incorrect.";
    return nullptr;
  }
  // Despite its name, the flag also covers the download: both certificate operations use the
  // longer parameter names for the administrator's login and password.
  const bool creation = A.Operation == "CreerCertificatPourAdministrateur" || A.Operation == "TelechargerCertificatPourAdministrateur";
  const std::string login = SecretEnClair(A.Parametre(creation ? "ALoginAdministrateur" : "ALogin"));
  const std::string mdp = SecretEnClair(A.Parametre(creation ? "AMotDePasseAdministrateur" : "AMotDePasse"));
  // Accounts without login are skipped, so a login that was missing or unreadable, hence empty,
  // cannot match the responsible's account.
  for (auto& c : FOptions.ComptesDemo)
    if (!c.Identifiant.empty() && c.Numero == numero && c.Identifiant == login && c.MotDePasse == mdp) return &c;
  AMessage = "Le numéro d'hébergement, l'identifiant ou le mot de passe est incorrect.";
  return nullptr;
}

// The handlers of both servers hold a pointer to this object, so the servers are stopped before
// any member they use is destroyed.
TServiceHebergementSimule::~TServiceHebergementSimule() { Arreter(); }

void TServiceHebergementSimule::Arreter() {
  if (FInstallation) FInstallation->Arreter();
  if (FConsole) FConsole->Arreter();
}

std::string TServiceHebergementSimule::UrlInstallation() const {
  return FInstallation->Url(CheminInstallation, "localhost");
}
std::string TServiceHebergementSimule::UrlConsole() const { return FConsole->Url(CheminConsole, "127.0.0.1"); }
std::string TServiceHebergementSimule::UrlPageConsole() const { return FConsole->Url(CheminPageConsole, "localhost"); }

namespace {
// A subject as OpenSSL writes it on one line, its UTF-8 bytes written "\\xC3\\xA9", made text again.
std::string SujetLisible(const std::string& ASujet) {
  std::string r;
  for (size_t i = 0; i < ASujet.size(); ++i) {
    // Needs two hexadecimal digits after "\x" within the text; any other backslash is copied
    // unchanged. For "\xC3\xA9" the first pass adds byte C3 and advances by three, the loop adds
    // one, and the second pass adds A9, which completes "é".
    if (ASujet[i] == '\\' && i + 3 < ASujet.size() && ASujet[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(ASujet[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(ASujet[i + 3]))) {
      r += static_cast<char>(std::stoi(ASujet.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      r += ASujet[i];
    }
  }
  return r;
}
}  // namespace

void TServiceHebergementSimule::PageConsole(const testhttpd::TRequeteRecue& ARequete, testhttpd::TReponse& AReponse) {
  // The login token the address carries, as the console would check it.
  std::string jeton;
  const std::string& cible = ARequete.Cible;
  // In "/console/connexion?jeton=abc&x=1", q is 19 and the "&" is at 28, so the length is 28 - 19
  // - 6 = 3. Without "&", npos gives a huge length that substr cuts at the end of the text.
  if (const size_t q = cible.find("jeton="); q != std::string::npos) jeton = cible.substr(q + 6, cible.find('&', q) - q - 6);
  // Looking a token up does not consume it, so the page can be reloaded. A missing token is empty
  // and matches none of the 20-character keys.
  const auto connu = FJetons.find(jeton);
  AReponse.AjouterEntete("Content-Type", "text/html; charset=utf-8");
  // Keeps the browser from showing a stored page, whose certificate could differ from the one
  // presented now.
  AReponse.AjouterEntete("Cache-Control", "no-store");
  std::string corps;
  if (connu == FJetons.end()) {
    AReponse.Statut = 403;
    AReponse.Raison = "Forbidden";
    corps = "<p>Ce lien de connexion n'a pas été donné par le service d'hébergement simulé.</p>";
  } else if (ARequete.SujetCertificatClient.find("emailAddress=" + connu->second + "@") == std::string::npos) {
    // As the console address itself: only the hosting's own certificate opens it.
    AReponse.Statut = 403;
    AReponse.Raison = "Forbidden";
    corps = "<p>Le certificat présenté n'est pas celui de l'hébergement <b>" + Echapper(connu->second) + "</b> : <b>" +
            Echapper(SujetLisible(ARequete.SujetCertificatClient)) + "</b></p>";
  } else {
    corps = "<p>Connexion à l'hébergement <b>" + Echapper(connu->second) + "</b> réussie.</p>"
            "<p>Certificat client présenté par le navigateur :</p><p id=\"certificat\"><b>" +
            Echapper(SujetLisible(ARequete.SujetCertificatClient)) + "</b></p>"
            "<p>Cette page du service d'hébergement simulé n'est servie qu'à un navigateur qui présente le "
            "certificat de l'hébergement : elle montre que le certificat installé par Solvard fonctionne.</p>";
  }
  AReponse.Corps = std::string("<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>") + TitrePageConsole +
                   "</title></head><body><h1>" + TitrePageConsole + "</h1>" + corps + "</body></html>";
}

TOptionsServiceSimule TServiceHebergementSimule::Options() const {
  std::lock_guard<std::mutex> v(FVerrou);
  return FOptions;
}

void TServiceHebergementSimule::DefinirOptions(const TOptionsServiceSimule& AOptions) {
  std::lock_guard<std::mutex> v(FVerrou);
  // The servers were built on the constructor's ports, so these values are carried over.
  // NomsServeur and DossierAutorite are replaced but have no further effect, since the constructor
  // alone reads them. Poll counters and issued certificates are kept.
  uint16_t pi = FOptions.PortInstallation, pc = FOptions.PortConsole;
  FOptions = AOptions;
  FOptions.PortInstallation = pi;
  FOptions.PortConsole = pc;
}

void TServiceHebergementSimule::Programmer(const std::string& AOperation, TComportementSimule AComportement) {
  std::lock_guard<std::mutex> v(FVerrou);
  // Entries for a named operation and for "*" share one queue; the oldest that matches is used
  // first.
  FProgramme.emplace_back(AOperation, std::move(AComportement));
}

std::vector<TAppelRecu> TServiceHebergementSimule::Appels() const {
  std::lock_guard<std::mutex> v(FVerrou);
  return FAppels;
}

bool TServiceHebergementSimule::AttendreAppels(const std::string& AOperation, size_t ANombre, int ADelaiMs) const {
  std::unique_lock<std::mutex> v(FVerrou);
  // Counts the calls since the service was created, not since this wait began. Traiter holds the
  // lock until it returns, so a caller woken here sees the effects of the call, though its answer
  // may not have left yet. False means the delay ran out.
  return FAppelRecu.wait_for(v, std::chrono::milliseconds(ADelaiMs), [&] {
    return static_cast<size_t>(std::count_if(FAppels.begin(), FAppels.end(),
                                             [&](const TAppelRecu& a) { return a.Operation == AOperation; })) >= ANombre;
  });
}

std::vector<TAppelRecu> TServiceHebergementSimule::Appels(const std::string& AOperation) const {
  std::vector<TAppelRecu> r;
  // Filters the copy made by the other Appels, which takes the lock itself. Locking here as well
  // would block forever, the mutex not being recursive.
  for (auto& a : Appels())
    if (a.Operation == AOperation) r.push_back(a);
  return r;
}

int TServiceHebergementSimule::EchecsTls() const {
  return FInstallation->NombreEchecsTls() + FConsole->NombreEchecsTls();
}

std::map<std::string, std::pair<std::vector<uint8_t>, std::string>> TServiceHebergementSimule::CertificatsEmis() const {
  std::lock_guard<std::mutex> v(FVerrou);
  return FEmis;
}

// The caller must hold FVerrou, as the queue is changed here.
bool TServiceHebergementSimule::ComportementProgramme(const std::string& AOperation, TComportementSimule& AComportement) {
  for (auto it = FProgramme.begin(); it != FProgramme.end(); ++it) {
    if (it->first != AOperation && it->first != "*") continue;
    AComportement = it->second;
    // With Fois at 2, the first call leaves 1 and the second reaches 0 and removes the entry. Zero
    // or a negative value is never counted down, so such an entry stays and hides later ones for
    // the same operation. The return follows at once because erase invalidates the iterator.
    if (it->second.Fois > 0 && --it->second.Fois == 0) FProgramme.erase(it);
    return true;
  }
  return false;
}

std::string TServiceHebergementSimule::EmettreCertificat(const std::string& AIdentifiant, const std::string& ANumero) {
  // The certificate is made at the first successful download and kept by creation identifier, so a
  // repeated download gives the same file and password, even if the options changed in between.
  auto emis = FEmis.find(AIdentifiant);
  if (emis == FEmis.end()) {
    testpki::TDemandeCertificat d;
    d.NomCommun = "Hébergement " + ANumero;
    d.Organisation = "Client hébergé";
    d.Email = ANumero + "@" + FOptions.DomaineEmail;
    d.DebutJours = FOptions.DebutValiditeJours;
    d.FinJours = FOptions.FinValiditeJours;
    d.UsageClient = true;
    auto identite = FAutorite.Emettre(d);
    std::string motDePasse = MotDePasseAleatoire();
    emis = FEmis.emplace(AIdentifiant, std::make_pair(identite.ExporterPkcs12(motDePasse, "Solvard " + ANumero), motDePasse))
               .first;
  }
  return "<return><Certificat>" + Base64Encoder(emis->second.first) + "</Certificat><MotDePasse>" +
         Echapper(emis->second.second) + "</MotDePasse></return>";
}

void TServiceHebergementSimule::Traiter(const std::string& APort, const testhttpd::TRequeteRecue& ARequete,
                                        testhttpd::TReponse& AReponse) {
  // The call is filled in and parsed before the lock is taken, so reading a body does not hold up
  // the other requests.
  TAppelRecu appel;
  appel.Port = APort;
  appel.Methode = ARequete.Methode;
  appel.Chemin = ARequete.Cible;
  appel.TypeContenu = ARequete.Entete("Content-Type");
  appel.SujetCertificatClient = ARequete.SujetCertificatClient;
  appel.Corps = ARequete.Corps;
  appel.AEnteteSoapAction = ARequete.AEntete("SOAPAction");
  LireOperation(ARequete.Corps, appel);
  const std::string espace = appel.EspaceNoms;
  // Held until the method returns, so requests of both ports are treated one at a time from here.
  // Repondre and the helpers it calls rely on this and do not lock themselves.
  std::unique_lock<std::mutex> verrou(FVerrou);
  // Logged before any check, so calls answered by 404, by a fault or by a scripted behaviour also
  // appear in Appels.
  FAppels.push_back(appel);
  FAppelRecu.notify_all();

  // The path must end there or be followed by "?", so "/console/connexion2" gets the 404 below.
  // The size is compared first, which keeps the index within the text.
  if (APort == "console" && ARequete.Methode == "GET" && FOptions.ConsoleDemonstration &&
      ARequete.Cible.rfind(CheminPageConsole, 0) == 0 &&
      (ARequete.Cible.size() == std::string_view(CheminPageConsole).size() || ARequete.Cible[std::string_view(CheminPageConsole).size()] == '?')) {
    PageConsole(ARequete, AReponse);
    return;
  }
  const std::string cheminAttendu = APort == "console" ? CheminConsole : CheminInstallation;
  if (ARequete.Methode != "POST" || ARequete.Cible != cheminAttendu) {
    AReponse.Statut = 404;
    AReponse.Raison = "Not Found";
    AReponse.AjouterEntete("Content-Type", "text/html; charset=utf-8");
    AReponse.Corps = "<html><body>Not Found</body></html>";
    return;
  }
  if (appel.Operation.empty() || !EstOperationDuPort(APort, appel.Operation)) {
    RepondreFaute(AReponse, "s:Sender", "Opération inconnue : " + appel.Operation, "", espace);
    return;
  }
  const std::string action = std::string(APort == "console" ? ActionConsole : ActionInstallation) + appel.Operation;
  // SOAP 1.2 carries the action as a parameter of Content-Type, here expected in double quotes.
  // The closing quote matters: without it, the action of DemanderUrlSolvardAdminServeur would also
  // satisfy DemanderUrlSolvard.
  if (appel.TypeContenu.find("application/soap+xml") == std::string::npos ||
      appel.TypeContenu.find("action=\"" + action + "\"") == std::string::npos) {
    RepondreFaute(AReponse, "s:Sender", "Action SOAP incorrecte : " + appel.TypeContenu, "", espace);
    return;
  }

  TComportementSimule comportement;
  bool nilProgramme = false;
  // Comes after the path, operation and action checks, so a call refused by those does not use up
  // a scripted behaviour. It comes before the parameter check, so a call with wrong parameters
  // does.
  if (ComportementProgramme(appel.Operation, comportement)) {
    switch (comportement.Type) {
      case TypeComportementSimule::tcsFaute:
        RepondreFaute(AReponse, comportement.CodeFaute, comportement.Message, comportement.Titre, espace);
        return;
      case TypeComportementSimule::tcsErreurHttp:
        AReponse.Statut = comportement.StatutHttp;
        AReponse.Raison = "Error";
        AReponse.AjouterEntete("Content-Type", comportement.TypeContenuHttp);
        AReponse.Corps = comportement.CorpsHttp;
        return;
      case TypeComportementSimule::tcsBloquer:
        AReponse.Action = testhttpd::TypeActionReponse::tarBloquer;
        return;
      case TypeComportementSimule::tcsFermer:
        AReponse.Action = testhttpd::TypeActionReponse::tarFermer;
        return;
      case TypeComportementSimule::tcsNil:
        // Unlike the other behaviours, this one goes on: the parameters are still checked, but
        // Repondre is skipped, so no poll is counted and no identifier is created.
        nilProgramme = true;
        break;
    }
  }

  // Parameters must come as declared, in order.
  const auto& attendus = Signatures().at(appel.Operation);
  std::vector<std::string> recus;
  for (const auto& p : appel.Parametres) recus.push_back(p.first);
  // Comparing the whole lists refuses a missing, extra, repeated or misplaced parameter alike.
  if (recus != attendus) {
    RepondreFaute(AReponse, "s:Sender", "Paramètres incorrects pour " + appel.Operation, "Requête incorrecte", espace);
    return;
  }

  std::string retour;
  bool nil = nilProgramme;
  if (!nil) retour = Repondre(appel, AReponse, nil);
  if (AReponse.Statut != 200) return;
  AReponse.AjouterEntete("Content-Type", "application/soap+xml; charset=utf-8");
  // The result element takes the operation's name and the request's own namespace. The return
  // content is already XML, its values escaped by Repondre, so it must not be escaped again.
  AReponse.Corps = Enveloppe("<" + appel.Operation + "Response xmlns=\"" + Echapper(espace) + "\">" +
                             (nil ? std::string("<return i:nil=\"true\"/>") : retour) + "</" + appel.Operation +
                             "Response>");
}

std::string TServiceHebergementSimule::Repondre(const TAppelRecu& A, testhttpd::TReponse& R, bool& ANil) {
  const std::string& op = A.Operation;
  const std::string numero = A.Parametre("ANumeroHebergement");
  const std::string& espace = A.EspaceNoms;
  // Writes the fault into R and returns an empty text, so a refusal fits in one return statement.
  auto faute = [&](const std::string& AMessage, const std::string& ATitre) {
    RepondreFaute(R, "s:Sender", AMessage, ATitre, espace);
    return std::string();
  };
  if (numero.empty()) return faute("Le numéro d'hébergement est obligatoire.", "Requête incorrecte");

  // The responsible's hosting password comes in clear; the administrator's secrets only in their
  // stored text form.
  const bool responsable = op == "CreerCertificat" || op == "TelechargerCertificat" ||
                           op == "DemandeNumeroFactureHebergement" || op == "DemanderUrlSolvard";
  // This table applies to the responsible's operations alone and is independent of ComptesDemo:
  // when both are filled, a call has to pass both.
  if (responsable && !FOptions.Comptes.empty()) {
    auto compte = FOptions.Comptes.find(numero);
    std::string mdp = A.Parametre(op == "DemanderUrlSolvard" ? "AMotDePasse" : "AMotDePasseHebergement");
    if (compte == FOptions.Comptes.end() || compte->second != mdp)
      return faute("Le numéro d'hébergement ou le mot de passe est incorrect.", "Identification impossible");
  }
  if (!responsable && op != "RecupererResultatEnvoiEmail" && op != "GetOptionSaisieMotDePasse") {
    // Lists the names used by all administrator operations; those the current one does not declare
    // read as empty and are passed over.
    for (const char* secret : {"ALoginAdministrateur", "AMotDePasseAdministrateur", "ALogin", "AMotDePasse"}) {
      std::string v = A.Parametre(secret);
      if (!v.empty() && !EstFormeStockee(v)) return faute("Identifiants transmis en clair.", "Requête incorrecte");
    }
  }
  // The demonstration accounts: the service knows them and refuses everything else.
  bool forcerPersonnalisation = FOptions.ForcerPersonnalisationMdP;
  if (!FOptions.ComptesDemo.empty()) {
    // This operation carries no credentials, so knowing the hosting number is enough. The e-mail
    // report is left out of the account check too, and depends on its identifier alone.
    if (op == "GetOptionSaisieMotDePasse") {
      if (std::none_of(FOptions.ComptesDemo.begin(), FOptions.ComptesDemo.end(),
                       [&](const TCompteSimule& c) { return c.Numero == numero; }))
        return faute("Le numéro d'hébergement est inconnu.", "Hébergement inconnu");
    } else if (op != "RecupererResultatEnvoiEmail") {
      std::string message, titre;
      TCompteSimule* compte = CompteDemo(A, responsable, message, titre);
      if (!compte) return faute(message, titre);
      if (op == "CreerCertificat" && A.Parametre("ANumeroFacture") != compte->NumeroFacture)
        return faute("Le numéro de facture ne correspond pas à la dernière facture de l'hébergement.", "Numéro de facture incorrect");
      // Either source is enough: "martin", whose password is temporary, gets true even when the
      // option is false, while "louise" gets the value of the option.
      if (op == "DemandeGenerationMotDePasseTelechargementCertificat") forcerPersonnalisation = forcerPersonnalisation || compte->MotDePasseProvisoire;
      if (op == "CreerCertificatPourAdministrateur") {
        if (SecretEnClair(A.Parametre("ACodeActivation")) != compte->CodeActivation)
          return faute("Le code d'activation est incorrect ou a expiré.", "Code d'activation incorrect");
        const std::string nouveau = SecretEnClair(A.Parametre("ANouveauMotDePasseAdministrateur"));
        if (compte->MotDePasseProvisoire && (nouveau.empty() || nouveau == compte->MotDePasse))
          return faute("Le mot de passe provisoire doit être remplacé par un nouveau mot de passe.", "Mot de passe à personnaliser");
        // Reached once every refusal is past, so a failed call leaves the account as it was. The
        // change is immediate: after "martin" creates with a new password, his download must send
        // the new one, since CompteDemo no longer accepts "Provisoire1".
        if (!nouveau.empty()) {
          compte->MotDePasse = nouveau;
          compte->MotDePasseProvisoire = false;
        }
      }
    }
  }

  if (op == "CreerCertificat" || op == "CreerCertificatPourAdministrateur") {
    // Creations and e-mails share the counter, so a first creation may be CREA-4242-1 and the next
    // e-mail MAIL-5151-2. The identifier must enter FPolls, or the later download is refused as
    // unknown.
    std::string id = "CREA-" + numero + "-" + std::to_string(++FCompteur);
    FPolls[id] = 0;
    return "<return>" + Echapper(id) + "</return>";
  }
  if (op == "TelechargerCertificat" || op == "TelechargerCertificatPourAdministrateur") {
    std::string id = A.Parametre("AIdentifiantCreationCertificat");
    auto p = FPolls.find(id);
    if (p == FPolls.end()) return faute("Demande de création inconnue.", "Téléchargement impossible");
    // With NombrePollsNil at 2, the counter reads 0 and 1 for two nil answers, then 2 on the third
    // call, which delivers the certificate. At 0 the first call delivers it.
    if (p->second++ < FOptions.NombrePollsNil) {
      ANil = true;
      return {};
    }
    return EmettreCertificat(id, numero);
  }
  if (op == "DemandeGenerationMotDePasseTelechargementCertificat") {
    // Allots an identifier to follow up; no message is sent.
    std::string id = "MAIL-" + numero + "-" + std::to_string(++FCompteur);
    FPolls[id] = 0;
    return "<return><EmailUtilise>" + Echapper(FOptions.EmailUtilise) + "</EmailUtilise><IdentifiantEnvoiMail>" +
           Echapper(id) + "</IdentifiantEnvoiMail><ForcerPersonnalisationMdP>" +
           (forcerPersonnalisation ? "true" : "false") + "</ForcerPersonnalisationMdP></return>";
  }
  if (op == "RecupererResultatEnvoiEmail") {
    auto p = FPolls.find(A.Parametre("AIdentifiantEnvoiMail"));
    if (p == FPolls.end()) return faute("Envoi inconnu.", "Envoi du code d'activation");
    // Same counting as for downloads, with its own limit: at 1, the first call gets nil and the
    // second the report.
    if (p->second++ < FOptions.NombrePollsNilEnvoiMail) {
      ANil = true;
      return {};
    }
    const bool echec = !FOptions.DetailsEchecEnvoiMail.empty();
    return "<return><Rapport>Code envoyé à " + Echapper(FOptions.EmailUtilise) + "</Rapport><AuMoinsUnEchec>" +
           (echec ? "true" : "false") + "</AuMoinsUnEchec><DetailsEchec>" + Echapper(FOptions.DetailsEchecEnvoiMail) +
           "</DetailsEchec></return>";
  }
  if (op == "GetOptionSaisieMotDePasse")
    return "<return><TailleMinMotDePasse>" + std::to_string(FOptions.TailleMinMotDePasse) +
           "</TailleMinMotDePasse><Options>" + std::to_string(FOptions.OptionsMotDePasse) + "</Options></return>";
  if (op == "DemandeNumeroFactureHebergement") return "<return>" + Echapper(FOptions.NumeroFacture) + "</return>";
  if (op == "DemanderUrlSolvard" || op == "DemanderUrlSolvardAdminServeur") {
    // The handshake shows that the authority issued the certificate; this ties it to the hosting
    // asked for. The "=" before and the "@" after keep 4242 from matching 14242 or 42421.
    if (A.SujetCertificatClient.find("emailAddress=" + numero + "@") == std::string::npos)
      return faute("Le certificat présenté n'est pas celui de l'hébergement.", "Accès refusé");
    std::string jeton = MotDePasseAleatoire();
    // Tokens are remembered for PageConsole alone; with an outside console address nothing here
    // looks them up.
    if (FOptions.ConsoleDemonstration) FJetons[jeton] = numero;
    std::string url = FOptions.ConsoleDemonstration ? FConsole->Url(CheminPageConsole, "localhost") : FOptions.UrlConsole;
    // Adds "?" or, when the configured address already has a query, "&". The escaping below turns
    // that "&" into an entity, which the client's XML parser turns back.
    url += (url.find('?') == std::string::npos ? "?" : "&") + std::string("jeton=") + jeton;
    return "<return>" + Echapper(url) + "</return>";
  }
  // Every operation of Signatures has its branch above, so this is reached when one is added there
  // without an answer here.
  return faute("Opération non prise en charge.", "Requête incorrecte");
}

}  // namespace simhebergement
