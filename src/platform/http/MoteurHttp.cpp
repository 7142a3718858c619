#include "platform/http/MoteurHttp.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "platform/certstore/Magasin.h"
#include "platform/crypto/Crypto.h"
#include "platform/http/ErreursHttp.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/Exception.h"
#include "platform/thread/Horloge.h"
#include "platform/rtl/Texte.h"

namespace http {

namespace {

std::string Rogner(std::string_view S) {
  size_t d = 0, f = S.size();
  while (d < f && (S[d] == ' ' || S[d] == '\t')) ++d;
  while (f > d && (S[f - 1] == ' ' || S[f - 1] == '\t' || S[f - 1] == '\r' || S[f - 1] == '\n')) --f;
  return std::string(S.substr(d, f - d));
}

}  // namespace

bool CorrespondMotifJoker(const std::string& AMotif, const std::string& ATexte) {
  // '*' matches any run of characters, '?' one; letters compared without regard to case.
  std::string m = MinusculesAscii(AMotif), t = MinusculesAscii(ATexte);
  size_t im = 0, it = 0, etoile = std::string::npos, retour = 0;
  while (it < t.size()) {
    if (im < m.size() && (m[im] == t[it] || m[im] == '?')) {
      ++im;
      ++it;
    } else if (im < m.size() && m[im] == '*') {
      etoile = im++;
      retour = it;
    } else if (etoile != std::string::npos) {
      im = etoile + 1;
      it = ++retour;
    } else {
      return false;
    }
  }
  while (im < m.size() && m[im] == '*') ++im;
  return im == m.size();
}

bool Repetable(std::string_view AMethode) { return AMethode == "GET" || AMethode == "HEAD"; }

namespace {

bool EstControle(char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; }

bool EstCaractereJeton(char C) {
  if (static_cast<unsigned char>(C) <= 0x20 || static_cast<unsigned char>(C) >= 0x7F) return false;
  return std::string_view("\"(),/:;<=>?@[\\]{}").find(C) == std::string_view::npos;
}

}  // namespace

bool ValeurEnteteValide(std::string_view AValeur) {
  return std::none_of(AValeur.begin(), AValeur.end(), [](char c) { return EstControle(c) && c != '\t'; });
}

std::string EncoderPourcent(std::string_view AValeur, bool (*AEncoder)(unsigned char)) {
  static const char chiffres[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(AValeur.size());
  for (char c : AValeur) {
    const auto o = static_cast<unsigned char>(c);
    if (!AEncoder(o)) {
      r += c;
      continue;
    }
    r += '%';
    r += chiffres[o >> 4];
    r += chiffres[o & 15];
  }
  return r;
}

std::string ValeurEnteteSure(std::string_view AValeur) {
  return EncoderPourcent(AValeur, [](unsigned char o) { return EstControle(static_cast<char>(o)); });
}

bool DecouperEntetes(std::string_view ABloc, std::vector<std::string>& ALignes) {
  ALignes.clear();
  size_t debut = 0;
  while (debut < ABloc.size()) {
    size_t fin = ABloc.find("\r\n", debut);
    if (fin == std::string_view::npos) fin = ABloc.size();
    const std::string_view ligne = ABloc.substr(debut, fin - debut);
    debut = fin + 2;
    if (ligne.empty()) continue;
    // "Name: value": a name of token characters, a value a header can carry (a CR or an LF of its
    // own would start another header of the value's choosing).
    const size_t dp = ligne.find(':');
    if (dp == 0 || dp == std::string_view::npos || !std::all_of(ligne.begin(), ligne.begin() + static_cast<std::ptrdiff_t>(dp), EstCaractereJeton) ||
        !ValeurEnteteValide(ligne.substr(dp + 1)))
      return false;
    ALignes.push_back(Rogner(ligne));
  }
  return true;
}

bool ExceptionProxyCorrespond(const std::string& AException, const std::string& AServeur) {
  return AException == "<local>" ? AServeur.find('.') == std::string::npos : CorrespondMotifJoker(AException, AServeur);
}

namespace {

uint64_t Maintenant() { return static_cast<uint64_t>(HorlogeCourante().TickCountMs()); }

uint32_t SchemaDepuisNom(const std::string& ANom) {
  std::string n = MinusculesAscii(ANom);
  if (n == "basic") return SchemaBasic;
  if (n == "ntlm") return SchemaNtlm;
  if (n == "passport1.4") return SchemaPassport;
  if (n == "digest") return SchemaDigest;
  if (n == "negotiate") return SchemaNegotiate;
  return 0;
}

long AuthCurl(uint32_t ASchema) {
  switch (ASchema) {
    case SchemaBasic: return static_cast<long>(CURLAUTH_BASIC);
    case SchemaNtlm: return static_cast<long>(CURLAUTH_NTLM);
    case SchemaDigest: return static_cast<long>(CURLAUTH_DIGEST);
    case SchemaNegotiate: return static_cast<long>(CURLAUTH_NEGOTIATE);
    default: return static_cast<long>(CURLAUTH_NONE);
  }
}

std::string PemCertificats(const TCertificatClientHttp& C) {
  std::string r = crypto::CertificatEnPem(C.Certificat.get());
  for (const auto& c : C.Chaine) r += crypto::CertificatEnPem(c.get());
  return r;
}

// "The server asked for a client certificate and the handshake went on without one": a flag
// shared by the send that opened the connection and the TLS context of that connection.
using PDrapeau = std::shared_ptr<std::atomic<bool>>;

// What the TLS context of a send's new connection needs: the flag above and the host name the
// server's certificate must carry.
struct TContexteTlsEnvoi {
  PDrapeau CertificatDemande;
  std::string Hote;  // a name, or an IPv4 / IPv6 address without brackets
};

// The host of an absolute URL, brackets of an IPv6 address removed; "" when it does not parse.
std::string HoteUrl(const std::string& AUrl) {
  std::string r;
  CURLU* u = curl_url();
  char* hote = nullptr;
  if (curl_url_set(u, CURLUPART_URL, AUrl.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &hote, 0) == CURLUE_OK && hote) {
    r = hote;
    if (r.size() >= 2 && r.front() == '[' && r.back() == ']') r = r.substr(1, r.size() - 2);
  }
  curl_free(hote);
  curl_url_cleanup(u);
  return r;
}

void LibererDrapeau(void*, void* ADrapeau, CRYPTO_EX_DATA*, int, long, void*) { delete static_cast<PDrapeau*>(ADrapeau); }

int IndexDrapeauCertificat() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, LibererDrapeau);
  return index;
}

// OpenSSL asks only when no client certificate is set: note the request and answer with none.
int CertificatClientDemande(SSL* ASsl, X509**, EVP_PKEY**) {
  if (auto* d = static_cast<PDrapeau*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ASsl), IndexDrapeauCertificat())))
    (*d)->store(true);
  return 0;
}

// Adds the user's and the machine's trusted roots to the context's store, beside the bundle,
// makes the host name part of the chain verification, and watches for a client certificate
// request (AEnvoi: the send's TContexteTlsEnvoi).
//
// The host name is checked inside the handshake, with the chain: a server whose certificate names
// another host fails there, before the client sends its own certificate. libcurl checks the name
// only after the handshake, when the user's certificate has already reached that server.
CURLcode PreparerContexteTls(CURL*, void* AContexte, void* AEnvoi) {
  auto* ctx = static_cast<SSL_CTX*>(AContexte);
  auto* envoi = static_cast<TContexteTlsEnvoi*>(AEnvoi);
  try {
    X509_STORE* magasin = SSL_CTX_get_cert_store(ctx);
    for (const certstore::PContexte& c : certstore::RacinesApprouvees()) X509_STORE_add_cert(magasin, c->Certificat);
    ERR_clear_error();
  } catch (...) {
    // An unreadable store adds nothing to the trust; the bundle still applies.
  }
  if (!envoi) return CURLE_SSL_CERTPROBLEM;
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  unsigned char ip[16];
  const bool adresse = inet_pton(AF_INET, envoi->Hote.c_str(), ip) == 1 || inet_pton(AF_INET6, envoi->Hote.c_str(), ip) == 1;
  const int fixe = adresse ? X509_VERIFY_PARAM_set1_ip_asc(param, envoi->Hote.c_str())
                           : X509_VERIFY_PARAM_set1_host(param, envoi->Hote.c_str(), envoi->Hote.size());
  // Without the name in the context the handshake must not go on (a client certificate could go out).
  if (envoi->Hote.empty() || fixe != 1) return CURLE_SSL_CERTPROBLEM;
  if (IndexDrapeauCertificat() >= 0 &&
      SSL_CTX_set_ex_data(ctx, IndexDrapeauCertificat(), new PDrapeau(envoi->CertificatDemande)) == 1)
    SSL_CTX_set_client_cert_cb(ctx, CertificatClientDemande);
  return CURLE_OK;
}

// Maps a libcurl failure to the client's error codes. ASansCertificatDemande: the server asked for a
// client certificate, none was given, and no answer came.
uint32_t CodeErreur(CURLcode ACode, long AVerification, const char* ADetail, bool AAvecCertificat,
                    bool ASansCertificatDemande) {
  std::string detail = MinusculesAscii(ADetail ? ADetail : "");
  bool certificatDemande = ASansCertificatDemande || detail.find("certificate required") != std::string::npos ||
                           (!AAvecCertificat && detail.find("handshake failure") != std::string::npos);
  switch (ACode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ErreurNomNonResolu;
    case CURLE_COULDNT_CONNECT: return ErreurConnexionImpossible;
    case CURLE_OPERATION_TIMEDOUT: return ErreurDelaiDepasse;
    case CURLE_PEER_FAILED_VERIFICATION:
      // libcurl checks the host name itself and says so only in its text.
      if (detail.find("target host name") != std::string::npos) return ErreurNomCertificat;
      switch (AVerification) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID: return ErreurDateCertificat;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return ErreurAutoriteNonApprouvee;
        case X509_V_OK:
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH: return ErreurNomCertificat;
        default: return ErreurCertificatInvalide;
      }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      if (certificatDemande) return ErreurCertificatClientDemande;
      return ACode == CURLE_SSL_CONNECT_ERROR ? ErreurSecurite : ErreurConnexionInterrompue;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED: return ErreurSecurite;
    case CURLE_GOT_NOTHING:
      // A server that refused the missing certificate by closing the connection.
      if (certificatDemande) return ErreurCertificatClientDemande;
      return ErreurReponseInvalide;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2: return ErreurReponseInvalide;
    case CURLE_TOO_MANY_REDIRECTS: return ErreurRedirection;
    case CURLE_URL_MALFORMAT: return ErreurUrlInvalide;
    case CURLE_UNSUPPORTED_PROTOCOL: return ErreurSchemaNonReconnu;
    case CURLE_ABORTED_BY_CALLBACK: return ErreurOperationAnnulee;
    default: return ErreurInterne;
  }
}

std::once_flag GInitCurl;

std::mutex GVerrouTrace;
TTraceTransferts GTrace;
std::atomic<bool> GTraceActive{false};

void TracerTransition(const TTransfertHttp* T, EtatTransfert ADe, EtatTransfert AVers) {
  if (!GTraceActive.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> v(GVerrouTrace);
  if (GTrace) GTrace(T, ADe, AVers);
}

}  // namespace

const char* NomEtatTransfert(EtatTransfert AEtat) {
  switch (AEtat) {
    case EtatTransfert::etPret: return "Pret";
    case EtatTransfert::etConnexion: return "Connexion";
    case EtatTransfert::etEnvoiDonnees: return "EnvoiDonnees";
    case EtatTransfert::etAttenteMorceau: return "AttenteMorceau";
    case EtatTransfert::etEnPause: return "EnPause";
    case EtatTransfert::etEnvoiMorceau: return "EnvoiMorceau";
    case EtatTransfert::etAttenteReponse: return "AttenteReponse";
    case EtatTransfert::etLectureCorps: return "LectureCorps";
    case EtatTransfert::etFerme: return "Ferme";
  }
  return "?";
}

void DefinirTraceTransferts(TTraceTransferts ATrace) {
  std::lock_guard<std::mutex> v(GVerrouTrace);
  GTrace = std::move(ATrace);
  GTraceActive = static_cast<bool>(GTrace);
}

bool LireLigneEntete(TEntetesReponse& R, std::string_view ALigne) {
  std::string ligne = Rogner(ALigne);
  if (ligne.rfind("HTTP/", 0) == 0) {
    R = TEntetesReponse();
    size_t e1 = ligne.find(' ');
    R.Version = ligne.substr(0, e1);
    if (e1 != std::string::npos) {
      size_t e2 = ligne.find(' ', e1 + 1);
      // Three digits, the first not 0, or nothing: a status is never negative nor out of range.
      const std::string code = ligne.substr(e1 + 1, e2 == std::string::npos ? std::string::npos : e2 - e1 - 1);
      if (code.size() == 3 && code[0] != '0' && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        R.Statut = std::stoi(code);
      if (e2 != std::string::npos) R.Raison = ligne.substr(e2 + 1);
    }
    R.Brut = ligne + "\r\n";
    return false;
  }
  if (ligne.empty()) {
    R.Brut += "\r\n";
    return true;
  }
  size_t dp = ligne.find(':');
  if (dp == std::string::npos) return false;
  R.Entetes.emplace_back(ligne.substr(0, dp), Rogner(std::string_view(ligne).substr(dp + 1)));
  R.Brut += ligne + "\r\n";
  return false;
}

bool TEntetesReponse::Chercher(const std::string& ANom, std::string& AValeur) const {
  for (const auto& [n, v] : Entetes)
    if (EgauxSansCasseAscii(n, ANom)) {
      AValeur = v;
      return true;
    }
  AValeur.clear();
  return false;
}

TConfigProxy ConfigProxyParDefaut() {
  TConfigProxy c;
  TRegistre r(rrMachine);
  if (!r.OuvrirCleLectureSeule(CleProxyParDefaut)) return c;
  int64_t genre = AccesSansProxy;
  r.TryLireEntier("GenreConfig", genre);
  c.Genre = genre == AccesProxyNomme ? AccesProxyNomme : AccesSansProxy;
  r.TryLireChaine("ServeurProxy", c.Serveurs);
  r.TryLireChaine("PasDeProxyPour", c.Exceptions);
  return c;
}

void DefinirConfigProxyParDefaut(const TConfigProxy& AConfig) {
  TRegistre r(rrMachine);
  r.OuvrirCle(CleProxyParDefaut, true);
  r.EcrireEntier("GenreConfig", AConfig.Genre);
  r.EcrireChaine("ServeurProxy", AConfig.Serveurs);
  r.EcrireChaine("PasDeProxyPour", AConfig.Exceptions);
}

std::string ProxyPour(const TConfigProxy& AConfig, const std::string& AServeur, bool AHttps) {
  if (AConfig.Genre == AccesProxyParDefaut) {
    TConfigProxy defaut = ConfigProxyParDefaut();
    return defaut.Genre == AccesProxyNomme ? ProxyPour(defaut, AServeur, AHttps) : std::string();
  }
  if (AConfig.Genre != AccesProxyNomme) return {};
  for (const std::string& e : DecouperSansVides(AConfig.Exceptions, "; \t,")) {
    if (ExceptionProxyCorrespond(e, AServeur)) return {};
  }
  std::string general, specifique;
  for (const std::string& e : DecouperSansVides(AConfig.Serveurs, "; \t,")) {
    size_t eg = e.find('=');
    if (eg == std::string::npos) {
      if (general.empty()) general = e;
    } else if (EgauxSansCasseAscii(e.substr(0, eg), AHttps ? "https" : "http") && specifique.empty()) {
      specifique = e.substr(eg + 1);
    }
  }
  std::string r = specifique.empty() ? general : specifique;
  size_t schema = r.find("://");
  if (schema != std::string::npos) r.erase(0, schema + 3);
  return r;
}

// ----------------------------------------------------------------------------------------------
// Session

namespace {
std::mutex GVerrouPartage;
void VerrouillerPartage(CURL*, curl_lock_data, curl_lock_access, void*) { GVerrouPartage.lock(); }
void DeverrouillerPartage(CURL*, curl_lock_data, void*) { GVerrouPartage.unlock(); }
}  // namespace

TSessionHttp::TSessionHttp(std::string AUserAgent) : FUserAgent(std::move(AUserAgent)) {
  std::call_once(GInitCurl, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  FMulti = curl_multi_init();
  FPartage = curl_share_init();
  curl_share_setopt(static_cast<CURLSH*>(FPartage), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(static_cast<CURLSH*>(FPartage), CURLSHOPT_LOCKFUNC, VerrouillerPartage);
  curl_share_setopt(static_cast<CURLSH*>(FPartage), CURLSHOPT_UNLOCKFUNC, DeverrouillerPartage);
  FThread = std::thread([this] { BoucleIo(); });
}

TSessionHttp::~TSessionHttp() {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FArret = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(FMulti));
  FThread.join();
  curl_multi_cleanup(static_cast<CURLM*>(FMulti));
  curl_share_cleanup(static_cast<CURLSH*>(FPartage));
}

void TSessionHttp::DefinirProxy(const TConfigProxy& AConfig) {
  std::lock_guard<std::mutex> v(FVerrouConfig);
  FProxy = AConfig;
}

TConfigProxy TSessionHttp::Proxy() const {
  std::lock_guard<std::mutex> v(FVerrouConfig);
  return FProxy;
}

void TSessionHttp::Reveiller() { curl_multi_wakeup(static_cast<CURLM*>(FMulti)); }

void TSessionHttp::ReveillerEtAttendreTour() {
  std::unique_lock<std::mutex> v(FVerrou);
  // The pass under way may have read the clock before the caller moved it: the next one did not.
  const uint64_t cible = FTours + 2;
  v.unlock();
  curl_multi_wakeup(static_cast<CURLM*>(FMulti));
  v.lock();
  FTourFini.wait(v, [&] { return FTours >= cible || FArret; });
}

void TSessionHttp::Poster(TCommande ACommande) {
  bool reveiller;
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FCommandes.push_back(std::move(ACommande));
    FCommandesPostees.store(true, std::memory_order_release);
    reveiller = !FGuetCommandes;
  }
  if (reveiller) curl_multi_wakeup(static_cast<CURLM*>(FMulti));
}

// ----------------------------------------------------------------------------------------------
// Transfer state

struct TTransfertHttp::TEtat {
  std::mutex Verrou;           // everything below, between the requesting and the I/O thread
  std::mutex VerrouRappel;     // one notification at a time; none after NotifFermeture
  CURL* Easy = nullptr;
  curl_slist* Entetes = nullptr;
  TParametresEnvoi Parametres;
  EtatTransfert Etat = EtatTransfert::etPret;
  int DelaiConnexionMs = 0;

  // Upload: the buffer holds the data given with the request, then each chunk in turn.
  std::vector<uint8_t> Tampon;
  size_t Position = 0;
  uint64_t Envoyes = 0;
  // The whole body is given with the request: libcurl holds it (Parametres.Donnees) and writes it
  // with the request line and headers (one TLS record, one segment for a small body); its progress
  // tells how much went out. Otherwise the body is read through LireCorps, buffer by buffer.
  bool CorpsEntier = false;

  // Answer (Reponse.Statut stays 0 until a final answer's headers are in).
  TEntetesReponse Reponse;
  TEntetesReponse EnCoursDeLecture;

  uint64_t Echeance = 0;       // 0: none
  // Bytes of answer read by this send (header lines, body), and the limit they passed (0: none).
  uint64_t TailleEntetesRecue = 0, TailleRecue = 0;
  // The engine's own reason to stop this send (a limit passed, a repeat refused); 0: none.
  uint32_t ErreurArret = 0;
  // A request of this send went out on a connection and no answer line has come since. libcurl
  // sends such a request again on a new connection when the first one dies; only GET and HEAD may
  // be (see Repetable).
  bool RequeteSansReponse = false;
  char ErreurCurl[CURL_ERROR_SIZE] = {};
  TContexteTlsEnvoi Tls;       // this send's host name, and whether a server asked for a client
                               // certificate it did not get
  std::string DetailErreur;

  bool EnVol() const { return Etat != EtatTransfert::etPret && Etat != EtatTransfert::etFerme; }
  bool EnReception() const { return Etat == EtatTransfert::etAttenteReponse || Etat == EtatTransfert::etLectureCorps; }
  // The data given with the request are all sent (what goes out next is a caller's chunk).
  bool DonneesInitialesEnvoyees() const { return Envoyes >= Parametres.Donnees.size(); }

  // The one transition function: moves to AEtat, arms that state's idle deadline (every call
  // counts as activity, so a move to the same state re-arms it) and traces. A closed transfer stays
  // closed. Called under Verrou.
  void Passer(TTransfertHttp* T, EtatTransfert AEtat) {
    if (Etat == EtatTransfert::etFerme) return;
    int delai = 0;
    switch (AEtat) {
      case EtatTransfert::etConnexion: delai = DelaiConnexionMs; break;
      case EtatTransfert::etEnvoiDonnees:
      case EtatTransfert::etEnvoiMorceau: delai = Parametres.EnvoiMs; break;
      case EtatTransfert::etAttenteReponse:
      case EtatTransfert::etLectureCorps: delai = Parametres.ReceptionMs; break;
      // The caller's time to give a chunk is not the network's; nothing runs once over.
      case EtatTransfert::etAttenteMorceau:
      case EtatTransfert::etEnPause:
      case EtatTransfert::etPret:
      case EtatTransfert::etFerme: delai = 0; break;
    }
    Echeance = delai > 0 ? Maintenant() + static_cast<uint64_t>(delai) : 0;
    if (AEtat != Etat) TracerTransition(T, Etat, AEtat);
    Etat = AEtat;
  }
};

std::shared_ptr<TTransfertHttp> TTransfertHttp::Creer(TSessionHttp& ASession, TRappelNotification ARappel) {
  return std::shared_ptr<TTransfertHttp>(new TTransfertHttp(ASession, std::move(ARappel)));
}

TTransfertHttp::TTransfertHttp(TSessionHttp& ASession, TRappelNotification ARappel)
    : FSession(ASession), FRappel(std::move(ARappel)), FEtat(std::make_unique<TEtat>()) {}

TTransfertHttp::~TTransfertHttp() {
  if (FEtat->Easy) curl_easy_cleanup(FEtat->Easy);
  curl_slist_free_all(FEtat->Entetes);
  std::fill(FEtat->Parametres.MotDePasseProxy.begin(), FEtat->Parametres.MotDePasseProxy.end(), '\0');
}

void TTransfertHttp::NotifierErreur(uint64_t AEtape, uint32_t ACode) {
  uint8_t info[12];
  std::memcpy(info, &AEtape, 8);
  std::memcpy(info + 8, &ACode, 4);
  Notifier(NotifErreur, info, sizeof info);
}

void TTransfertHttp::Notifier(uint32_t AGenre, const void* AInformation, size_t ATaille) {
  std::lock_guard<std::mutex> v(FEtat->VerrouRappel);
  if (!FRappel) return;
  FRappel(AGenre, AInformation, ATaille);
  if (AGenre == NotifFermeture) FRappel = nullptr;
}

TEntetesReponse TTransfertHttp::Entetes() const {
  std::lock_guard<std::mutex> v(FEtat->Verrou);
  return FEtat->Reponse;
}

uint32_t TTransfertHttp::SchemasProxyProposes(uint32_t& APremier) const {
  TEntetesReponse r = Entetes();
  uint32_t masque = 0;
  APremier = 0;
  for (const auto& [n, v] : r.Entetes) {
    if (!EgauxSansCasseAscii(n, "Proxy-Authenticate")) continue;
    std::string nom = v.substr(0, v.find_first_of(" \t,"));
    uint32_t s = SchemaDepuisNom(nom);
    if (!s) continue;
    if (!APremier) APremier = s;
    masque |= s;
  }
  return masque;
}

std::string TTransfertHttp::DetailDerniereErreur() const {
  std::lock_guard<std::mutex> v(FEtat->Verrou);
  return FEtat->DetailErreur;
}

// ----------------------------------------------------------------------------------------------
// libcurl callbacks (I/O thread). They never let an exception through.

namespace {

struct TNotificationDifferee {
  uint32_t Genre = 0;
  uint32_t Compte = 0;
};

}  // namespace

static size_t LireCorps(char* ATampon, size_t ATaille, size_t ANombre, void* AObjet);
static size_t RecevoirEntete(char* ATampon, size_t ATaille, size_t ANombre, void* AObjet);
static size_t RecevoirCorps(char* ATampon, size_t ATaille, size_t ANombre, void* AObjet);
static int AvantEnvoi(void* AObjet, char*, char*, int, int);
static int Progresser(void* AObjet, curl_off_t, curl_off_t, curl_off_t, curl_off_t AEnvoyes);
static int Rembobiner(void* AObjet, curl_off_t APosition, int AOrigine);

struct TAccesTransfert {
  static size_t Lire(TTransfertHttp* T, char* ATampon, size_t AMax) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    TNotificationDifferee n;
    size_t copie = 0;
    {
      std::lock_guard<std::mutex> v(E.Verrou);
      if (!E.EnVol()) return CURL_READFUNC_ABORT;
      if (E.Position >= E.Tampon.size()) {
        // Nothing buffered: the initial data were empty, or a chunk is awaited.
        if (E.Etat == EtatTransfert::etConnexion || E.Etat == EtatTransfert::etEnvoiDonnees) n.Genre = NotifEnvoiTermine;
        if (E.Envoyes >= E.Parametres.TailleTotale) {
          E.Passer(T, EtatTransfert::etAttenteReponse);
          return 0;
        }
        E.Passer(T, EtatTransfert::etEnPause);
      } else {
        const bool initial = !E.DonneesInitialesEnvoyees();
        copie = std::min(AMax, E.Tampon.size() - E.Position);
        std::memcpy(ATampon, E.Tampon.data() + E.Position, copie);
        E.Position += copie;
        E.Envoyes += copie;
        const bool vide = E.Position >= E.Tampon.size();
        if (vide && initial) {
          n.Genre = NotifEnvoiTermine;
        } else if (vide) {
          n.Genre = NotifEcritureTerminee;
          n.Compte = static_cast<uint32_t>(E.Tampon.size());
        }
        if (E.Envoyes >= E.Parametres.TailleTotale)
          E.Passer(T, EtatTransfert::etAttenteReponse);
        else if (vide)
          E.Passer(T, EtatTransfert::etAttenteMorceau);
        else
          E.Passer(T, initial ? EtatTransfert::etEnvoiDonnees : EtatTransfert::etEnvoiMorceau);
      }
    }
    if (n.Genre) T->Notifier(n.Genre, n.Genre == NotifEcritureTerminee ? &n.Compte : nullptr,
                             n.Genre == NotifEcritureTerminee ? 4 : 0);
    return copie ? copie : CURL_READFUNC_PAUSE;
  }

  // Counts bytes read against the send's limits; false (the transfer is to stop) once over.
  static bool Compter(TTransfertHttp::TEtat& E, size_t ATaille, bool AEntete) {
    E.TailleRecue += ATaille;
    if (AEntete) E.TailleEntetesRecue += ATaille;
    const uint64_t max = E.Parametres.TailleReponseMax;
    if ((max && E.TailleRecue > max) || E.TailleEntetesRecue > TailleEntetesMax) E.ErreurArret = ErreurReponseTropGrande;
    return E.ErreurArret == 0;
  }

  static bool Entete(TTransfertHttp* T, std::string_view ALigne) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    std::lock_guard<std::mutex> v(E.Verrou);
    if (!Compter(E, ALigne.size(), true)) return false;
    E.RequeteSansReponse = false;
    if (E.Etat != EtatTransfert::etLectureCorps) E.Passer(T, EtatTransfert::etAttenteReponse);
    else E.Passer(T, EtatTransfert::etLectureCorps);
    TEntetesReponse& R = E.EnCoursDeLecture;
    // Interim answers (100 Continue) are not the answer.
    if (LireLigneEntete(R, ALigne) && (R.Statut >= 200 || R.Statut == 101)) E.Reponse = R;
    return true;
  }

  static bool Corps(TTransfertHttp* T, const char* ADonnees, size_t ATaille) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    bool entetes = false;
    {
      std::lock_guard<std::mutex> v(E.Verrou);
      if (!E.EnVol()) return true;
      if (!Compter(E, ATaille, false)) return false;
      entetes = E.Etat != EtatTransfert::etLectureCorps;
      E.Passer(T, EtatTransfert::etLectureCorps);
    }
    if (entetes) T->Notifier(NotifEntetesDisponibles, nullptr, 0);
    if (ATaille) T->Notifier(NotifLectureTerminee, ADonnees, ATaille);
    return true;
  }

  // Before each request goes out on a connection (the first, after a redirect or an
  // authentication round, and libcurl's own repeat on a new connection when the one it reused died
  // before any answer). False: that repeat is refused, the send fails.
  static bool AvantEnvoi(TTransfertHttp* T) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    bool notifier = false;
    {
      std::lock_guard<std::mutex> v(E.Verrou);
      if (!E.EnVol()) return true;
      if (!RepetitionPermise(E)) return false;
      E.RequeteSansReponse = true;
      // Each request (a repeat, a redirect, an authentication round) writes its body from the start.
      if (E.CorpsEntier) E.Envoyes = 0;
      if (E.Parametres.TailleTotale == 0) {
        // No body: the send is over at once; told once per send (no answer came yet).
        notifier = E.Reponse.Statut == 0 && E.Etat == EtatTransfert::etConnexion;
        E.Passer(T, EtatTransfert::etAttenteReponse);
      } else {
        E.Passer(T, EtatTransfert::etEnvoiDonnees);
      }
    }
    if (notifier) T->Notifier(NotifEnvoiTermine, nullptr, 0);
    return true;
  }

  // libcurl's progress on a send whose whole body it holds: bytes going out keep the send deadline
  // armed; once all are out, the answer is awaited (as after the last buffer LireCorps gives).
  static void Progression(TTransfertHttp* T, uint64_t AEnvoyes) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    bool notifier = false;
    {
      std::lock_guard<std::mutex> v(E.Verrou);
      // Before the request (connecting), or once an answer began, the upload says nothing more.
      if (E.Etat != EtatTransfert::etEnvoiDonnees || AEnvoyes <= E.Envoyes) return;
      E.Envoyes = AEnvoyes;
      if (E.Envoyes >= E.Parametres.TailleTotale) {
        notifier = true;
        E.Passer(T, EtatTransfert::etAttenteReponse);
      } else {
        E.Passer(T, EtatTransfert::etEnvoiDonnees);
      }
    }
    if (notifier) T->Notifier(NotifEnvoiTermine, nullptr, 0);
  }

  // A request that went out without any answer since may have been acted on by the server: only a
  // GET or a HEAD goes again; any other send ends with ErreurConnexionInterrompue. Under Verrou.
  static bool RepetitionPermise(TTransfertHttp::TEtat& E) {
    if (!E.RequeteSansReponse || Repetable(E.Parametres.Methode)) return true;
    E.ErreurArret = ErreurConnexionInterrompue;
    return false;
  }

  static bool Rembobiner(TTransfertHttp* T) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    std::lock_guard<std::mutex> v(E.Verrou);
    if (!E.EnVol() || !RepetitionPermise(E)) return false;
    // The body starts again from its first byte (an authentication round): the data given with
    // the request, then the chunks from offset 0 again.
    E.Tampon = E.Parametres.Donnees;
    E.Position = 0;
    E.Envoyes = 0;
    E.Passer(T, EtatTransfert::etEnvoiDonnees);
    return true;
  }

  // The end of a transfer: its answer or its failure. Called after the handle left the multi.
  static void Terminer(TTransfertHttp* T, CURLcode ACode, uint32_t ACodeForce = 0) {
    TTransfertHttp::TEtat& E = *T->FEtat;
    // The handle is freed once the notifications are out, while the requesting thread already makes
    // its next request (a next send of this transfer makes a handle of its own).
    struct THandleLibere {
      CURL* Easy = nullptr;
      curl_slist* Entetes = nullptr;
      ~THandleLibere() {
        if (Easy) curl_easy_cleanup(Easy);
        curl_slist_free_all(Entetes);
      }
    } libere;
    long connexion = 0, verification = 0;
    curl_easy_getinfo(E.Easy, CURLINFO_HTTP_CONNECTCODE, &connexion);
    curl_easy_getinfo(E.Easy, CURLINFO_SSL_VERIFYRESULT, &verification);
    bool entetes = false;
    uint32_t code = ACodeForce;
    uint64_t etape = EtapeEnvoi;
    {
      std::lock_guard<std::mutex> v(E.Verrou);
      const bool entetesRecues = E.Reponse.Statut != 0;
      E.DetailErreur = E.ErreurCurl;
      if (E.DetailErreur.empty() && ACode != CURLE_OK) E.DetailErreur = curl_easy_strerror(ACode);
      // A limit passed or a repeat refused stops the transfer through libcurl (a write error, an
      // aborted callback): the engine's reason is the cause, libcurl's words are not.
      if (code) E.DetailErreur.clear();
      if (!code && E.ErreurArret) {
        code = E.ErreurArret;
        E.DetailErreur.clear();
      }
      if (!code && ACode != CURLE_OK && !(connexion == 407 && E.Reponse.Statut == 407))
        code = CodeErreur(ACode, verification, E.ErreurCurl, E.Parametres.CertificatClient != nullptr,
                          !E.Parametres.CertificatClient && !entetesRecues && E.Tls.CertificatDemande->load());
      if (!code) {
        entetes = E.Etat != EtatTransfert::etLectureCorps;
      } else if (E.EnReception()) {
        etape = entetesRecues ? EtapeLecture : EtapeReceptionReponse;
      } else if (E.Etat == EtatTransfert::etEnvoiMorceau || E.Envoyes > E.Parametres.Donnees.size()) {
        // A chunk of the caller's was given: the failure is the chunks'.
        etape = EtapeEcriture;
      }
      E.Passer(T, EtatTransfert::etPret);
      libere.Easy = std::exchange(E.Easy, nullptr);
      libere.Entetes = std::exchange(E.Entetes, nullptr);
    }
    if (code) {
      T->NotifierErreur(etape, code);
      return;
    }
    if (entetes) T->Notifier(NotifEntetesDisponibles, nullptr, 0);
    T->Notifier(NotifLectureTerminee, nullptr, 0);
  }

  static bool EcheanceDepassee(TTransfertHttp* T, uint64_t AMaintenant) {
    std::lock_guard<std::mutex> v(T->FEtat->Verrou);
    const uint64_t totale = T->FEtat->Parametres.EcheanceTotale;
    return (T->FEtat->Echeance != 0 && AMaintenant >= T->FEtat->Echeance) || (totale != 0 && AMaintenant >= totale);
  }
  static bool AEcheance(TTransfertHttp* T) {
    std::lock_guard<std::mutex> v(T->FEtat->Verrou);
    return T->FEtat->Echeance != 0 || T->FEtat->Parametres.EcheanceTotale != 0;
  }
  static CURL* Easy(TTransfertHttp* T) { return T->FEtat->Easy; }
};

static size_t LireCorps(char* ATampon, size_t ATaille, size_t ANombre, void* AObjet) {
  try {
    return TAccesTransfert::Lire(static_cast<TTransfertHttp*>(AObjet), ATampon, ATaille * ANombre);
  } catch (...) {
    return CURL_READFUNC_ABORT;
  }
}

static size_t RecevoirEntete(char* ATampon, size_t ATaille, size_t ANombre, void* AObjet) {
  try {
    return TAccesTransfert::Entete(static_cast<TTransfertHttp*>(AObjet), std::string_view(ATampon, ATaille * ANombre))
               ? ATaille * ANombre
               : 0;
  } catch (...) {
    return 0;
  }
}

static size_t RecevoirCorps(char* ATampon, size_t ATaille, size_t ANombre, void* AObjet) {
  try {
    return TAccesTransfert::Corps(static_cast<TTransfertHttp*>(AObjet), ATampon, ATaille * ANombre) ? ATaille * ANombre
                                                                                                    : 0;
  } catch (...) {
    return 0;
  }
}

static int AvantEnvoi(void* AObjet, char*, char*, int, int) {
  try {
    return TAccesTransfert::AvantEnvoi(static_cast<TTransfertHttp*>(AObjet)) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
  } catch (...) {
    return CURL_PREREQFUNC_ABORT;
  }
}

static int Progresser(void* AObjet, curl_off_t, curl_off_t, curl_off_t, curl_off_t AEnvoyes) {
  try {
    if (AEnvoyes > 0) TAccesTransfert::Progression(static_cast<TTransfertHttp*>(AObjet), static_cast<uint64_t>(AEnvoyes));
  } catch (...) {
  }
  return 0;
}

static int Rembobiner(void* AObjet, curl_off_t APosition, int AOrigine) {
  if (APosition != 0 || AOrigine != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  try {
    return TAccesTransfert::Rembobiner(static_cast<TTransfertHttp*>(AObjet)) ? CURL_SEEKFUNC_OK
                                                                             : CURL_SEEKFUNC_CANTSEEK;
  } catch (...) {
    return CURL_SEEKFUNC_FAIL;
  }
}

// ----------------------------------------------------------------------------------------------
// Requesting thread

void TTransfertHttp::Envoyer(TParametresEnvoi P) {
  TEtat& E = *FEtat;
  std::vector<std::string> lignes;
  const bool entetesValides = DecouperEntetes(P.EntetesSupplementaires, lignes) && ValeurEnteteValide(FSession.UserAgent());
  std::unique_lock<std::mutex> v(E.Verrou);
  // The I/O thread still holds a transfer in flight; a closed one is never sent again.
  if (E.Etat != EtatTransfert::etPret) throw EInvalidOperation("transfert HTTP en cours ou fermé");
  if (!entetesValides) {
    // Nothing goes out: the send ends here, as any failed send does.
    v.unlock();
    NotifierErreur(EtapeEnvoi, ErreurEnteteInvalide);
    return;
  }
  if (E.Easy) curl_easy_cleanup(E.Easy);
  curl_slist_free_all(E.Entetes);
  E.Entetes = nullptr;
  E.Easy = curl_easy_init();
  CURL* c = E.Easy;
  if (P.TailleTotale < P.Donnees.size()) P.TailleTotale = P.Donnees.size();
  E.CorpsEntier = P.Methode != "HEAD" && P.TailleTotale > 0 && P.TailleTotale == P.Donnees.size();
  E.Tampon = E.CorpsEntier ? std::vector<uint8_t>() : P.Donnees;
  E.Position = 0;
  E.Envoyes = 0;
  E.Reponse = TEntetesReponse();
  E.EnCoursDeLecture = TEntetesReponse();
  E.ErreurCurl[0] = 0;
  E.DetailErreur.clear();
  E.TailleEntetesRecue = E.TailleRecue = 0;
  E.ErreurArret = 0;
  E.RequeteSansReponse = false;
  E.Tls.CertificatDemande = std::make_shared<std::atomic<bool>>(false);
  E.Tls.Hote = HoteUrl(P.Url);

  curl_easy_setopt(c, CURLOPT_URL, P.Url.c_str());
  curl_easy_setopt(c, CURLOPT_PRIVATE, this);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, E.ErreurCurl);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, P.Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  if (!FSession.UserAgent().empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, FSession.UserAgent().c_str());

  // TLS: always verified; the session's protocol range.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, PreparerContexteTls);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &E.Tls);
  uint32_t tls = FSession.ProtocolesTls();
  if (tls) {
    long min = tls & ProtocoleTls1 ? CURL_SSLVERSION_TLSv1_0
                                   : (tls & ProtocoleTls1_1 ? CURL_SSLVERSION_TLSv1_1 : CURL_SSLVERSION_TLSv1_2);
    long max = tls & ProtocoleTls1_3 ? CURL_SSLVERSION_MAX_TLSv1_3 : CURL_SSLVERSION_MAX_TLSv1_2;
    curl_easy_setopt(c, CURLOPT_SSLVERSION, min | max);
  }
  if (P.CertificatClient) {
    std::string cert = PemCertificats(*P.CertificatClient);
    std::string cle = crypto::ClePriveeEnPem(P.CertificatClient->Cle.get());
    curl_blob bc{cert.data(), cert.size(), CURL_BLOB_COPY};
    curl_blob bk{cle.data(), cle.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &bc);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &bk);
    curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
    OPENSSL_cleanse(cle.data(), cle.size());
  }

  // Proxy: only the one given (environment variables never apply).
  std::string proxy = P.Proxy.empty() ? std::string() : "http://" + P.Proxy;
  curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(c, CURLOPT_NOPROXY, "");  // the bypass list is the session's, never NO_PROXY
  if (!P.Proxy.empty() && P.SchemaProxy && !P.IdentifiantProxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, AuthCurl(P.SchemaProxy));
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, P.IdentifiantProxy.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, P.MotDePasseProxy.c_str());
  }

  // Features.
  if (P.Cookies) {
    curl_easy_setopt(c, CURLOPT_SHARE, static_cast<CURLSH*>(FSession.FPartage));
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
  }
  if (P.Redirections) {
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Never from https down to http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, P.Url.rfind("https:", 0) == 0 ? "https" : "http,https");
  }
  if (!P.KeepAlive) {
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 0L);

  // Headers: the caller's, and none of libcurl's own additions.
  std::vector<std::string> noms;
  for (const std::string& ligne : lignes) {
    noms.push_back(MinusculesAscii(ligne.substr(0, ligne.find(':'))));
    E.Entetes = curl_slist_append(E.Entetes, ligne.c_str());
  }
  auto sans = [&](const char* ANom) { return std::find(noms.begin(), noms.end(), ANom) == noms.end(); };
  if (P.PragmaNoCache && sans("pragma")) E.Entetes = curl_slist_append(E.Entetes, "Pragma: no-cache");
  if (sans("accept")) E.Entetes = curl_slist_append(E.Entetes, "Accept:");
  if (sans("content-type")) E.Entetes = curl_slist_append(E.Entetes, "Content-Type:");
  if (sans("expect")) E.Entetes = curl_slist_append(E.Entetes, "Expect:");
  // A client that will not keep the connection says so (it is closed after the answer).
  if (!P.KeepAlive && sans("connection")) E.Entetes = curl_slist_append(E.Entetes, "Connection: close");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, E.Entetes);

  // Method and body.
  if (P.Methode == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (P.TailleTotale > 0 || P.Methode == "POST" || P.Methode == "PUT" || P.Methode == "PATCH") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(P.TailleTotale));
    if (E.CorpsEntier) {
      // CURLOPT_POSTFIELDS is given below, once the body is in its place for the whole send.
      curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresser);
      curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    } else {
      curl_easy_setopt(c, CURLOPT_READFUNCTION, LireCorps);
      curl_easy_setopt(c, CURLOPT_READDATA, this);
      curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, Rembobiner);
      curl_easy_setopt(c, CURLOPT_SEEKDATA, this);
    }
    if (P.Methode != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, P.Methode.c_str());
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    if (P.Methode != "GET") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, P.Methode.c_str());
  }
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, RecevoirEntete);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, RecevoirCorps);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, AvantEnvoi);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, this);

  // The connection deadline covers name resolution, TCP and TLS.
  E.DelaiConnexionMs = P.ConnexionMs > 0 && P.ResolutionMs > 0 ? P.ConnexionMs + P.ResolutionMs
                                                                 : (P.ResolutionMs > 0 ? 0 : P.ConnexionMs);
  std::fill(E.Parametres.MotDePasseProxy.begin(), E.Parametres.MotDePasseProxy.end(), '\0');
  E.Parametres = std::move(P);
  if (E.CorpsEntier) curl_easy_setopt(c, CURLOPT_POSTFIELDS, E.Parametres.Donnees.data());
  E.Passer(this, EtatTransfert::etConnexion);
  FSession.Poster({TSessionHttp::TCommande::cAjouter, shared_from_this()});
}

void TTransfertHttp::FournirDonnees(std::vector<uint8_t> AMorceau) {
  TEtat& E = *FEtat;
  bool reprendre;
  {
    std::lock_guard<std::mutex> v(E.Verrou);
    if (!E.EnVol()) return;
    E.Tampon = std::move(AMorceau);
    E.Position = 0;
    reprendre = E.Etat == EtatTransfert::etEnPause;
    E.Passer(this, EtatTransfert::etEnvoiMorceau);
  }
  if (reprendre) FSession.Poster({TSessionHttp::TCommande::cReprendre, shared_from_this()});
}

void TTransfertHttp::Fermer() {
  bool enCours;
  {
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    if (FEtat->Etat == EtatTransfert::etFerme) return;
    enCours = FEtat->EnVol();
    FEtat->Passer(this, EtatTransfert::etFerme);
  }
  if (enCours)
    FSession.Poster({TSessionHttp::TCommande::cRetirer, shared_from_this()});
  else
    Notifier(NotifFermeture, nullptr, 0);
}

// ----------------------------------------------------------------------------------------------
// I/O thread

void TSessionHttp::BoucleIo() {
  CURLM* multi = static_cast<CURLM*>(FMulti);
  std::map<CURL*, std::shared_ptr<TTransfertHttp>> actifs;
  for (;;) {
    std::deque<TCommande> commandes;
    {
      std::lock_guard<std::mutex> v(FVerrou);
      commandes.swap(FCommandes);
      FCommandesPostees.store(false, std::memory_order_relaxed);
      if (FArret && commandes.empty() && actifs.empty()) break;
    }
    bool ajoute = false;
    for (TCommande& cmd : commandes) {
      TTransfertHttp* t = cmd.Transfert.get();
      CURL* easy = TAccesTransfert::Easy(t);
      switch (cmd.Genre) {
        case TCommande::cAjouter:
          if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
            actifs[easy] = cmd.Transfert;
            ajoute = true;
          } else
            TAccesTransfert::Terminer(t, CURLE_FAILED_INIT, ErreurInterne);
          break;
        case TCommande::cReprendre:
          if (actifs.count(easy)) curl_easy_pause(easy, CURLPAUSE_CONT);
          break;
        case TCommande::cRetirer:
          if (actifs.erase(easy)) curl_multi_remove_handle(multi, easy);
          t->Notifier(NotifFermeture, nullptr, 0);
          break;
      }
    }

    int enCours = 0;
    curl_multi_perform(multi, &enCours);
    int restants = 0;
    bool termine = false;
    while (CURLMsg* m = curl_multi_info_read(multi, &restants)) {
      if (m->msg != CURLMSG_DONE) continue;
      CURL* easy = m->easy_handle;
      CURLcode code = m->data.result;
      auto it = actifs.find(easy);
      curl_multi_remove_handle(multi, easy);
      if (it == actifs.end()) continue;
      std::shared_ptr<TTransfertHttp> t = it->second;
      actifs.erase(it);
      TAccesTransfert::Terminer(t.get(), code);
      termine = true;
    }

    // Time-outs on the current clock.
    uint64_t maintenant = Maintenant();
    bool echeances = false;
    for (auto it = actifs.begin(); it != actifs.end();) {
      if (TAccesTransfert::EcheanceDepassee(it->second.get(), maintenant)) {
        std::shared_ptr<TTransfertHttp> t = it->second;
        curl_multi_remove_handle(multi, it->first);
        it = actifs.erase(it);
        TAccesTransfert::Terminer(t.get(), CURLE_OPERATION_TIMEDOUT, ErreurDelaiDepasse);
        continue;
      }
      echeances = echeances || TAccesTransfert::AEcheance(it->second.get());
      ++it;
    }
    {
      std::lock_guard<std::mutex> v(FVerrou);
      ++FTours;
    }
    FTourFini.notify_all();

    // Waking a sleeping thread costs more than a loopback or LAN exchange. A request just sent is
    // often answered at once, and a requesting thread that has its answer often sends its next
    // request at once (a kept-alive series): for a short while, watch the sockets and the queue
    // without sleeping. Bounded by a count of looks, not by a clock.
    ajoute = ajoute && !actifs.empty();
    if (termine || ajoute) {
      bool guet;
      {
        std::lock_guard<std::mutex> v(FVerrou);
        guet = FGuetCommandes = FCommandes.empty() && !FArret;
      }
      int evenements = 0;
      if (guet)
        (void)Guetter([&] {
          if (FCommandesPostees.load(std::memory_order_acquire)) return true;
          if (ajoute) curl_multi_poll(multi, nullptr, 0, 0, &evenements);
          return evenements > 0;
        });
      std::lock_guard<std::mutex> v(FVerrou);
      FGuetCommandes = false;
      if (evenements > 0 || !FCommandes.empty()) continue;
    }

    long attente = -1;
    curl_multi_timeout(multi, &attente);
    if (attente < 0 || attente > 1000) attente = 1000;
    // Deadlines are read on the current clock, which a test may move: look again often.
    if (echeances && attente > 20) attente = 20;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(attente), nullptr);
  }
}

}  // namespace http
