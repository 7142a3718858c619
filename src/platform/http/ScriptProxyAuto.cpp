#include "platform/http/ScriptProxyAuto.h"

#include <arpa/inet.h>
#include <duktape.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/thread/Horloge.h"

namespace {

// The standard helpers, written on the two natives the child provides (__resoudre, __locale) and
// the instant the caller passes with each call (__maintenant, ms since 1970 UTC).
constexpr const char* AideScripts = R"JS(
var __maintenant = 0;
function alert(m) {}
function dnsResolve(h) { var a = __resoudre(String(h)); return a === '' ? null : a; }
function myIpAddress() { return __locale(); }
function isResolvable(h) { return dnsResolve(h) !== null; }
function isPlainHostName(h) { return String(h).indexOf('.') < 0; }
function dnsDomainIs(h, d) {
  h = String(h); d = String(d);
  return h.length >= d.length && h.substring(h.length - d.length) === d;
}
function localHostOrDomainIs(h, hd) {
  h = String(h); hd = String(hd);
  return h === hd || (h.indexOf('.') < 0 && hd.indexOf(h + '.') === 0);
}
function dnsDomainLevels(h) { return String(h).split('.').length - 1; }
function __ipv4(s) {
  var p = String(s).split('.');
  if (p.length !== 4) return null;
  var n = 0;
  for (var i = 0; i < 4; i++) {
    if (!/^[0-9]{1,3}$/.test(p[i])) return null;
    var v = Number(p[i]);
    if (v > 255) return null;
    n = n * 256 + v;
  }
  return n;
}
function convert_addr(ip) { var n = __ipv4(ip); return n === null ? 0 : n; }
function isInNet(h, motif, masque) {
  var a = __ipv4(h) !== null ? String(h) : dnsResolve(h);
  if (a === null) return false;
  var x = __ipv4(a), p = __ipv4(motif), m = __ipv4(masque);
  if (x === null || p === null || m === null) return false;
  return ((x & m) >>> 0) === ((p & m) >>> 0);
}
var __motifs = {}, __nombreMotifs = 0;
function shExpMatch(s, motif) {
  motif = String(motif);
  var e = __motifs['#' + motif];
  if (!e) {
    var r = motif.replace(/[.+^${}()|[\]\\\/]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
    e = new RegExp('^' + r + '$');
    if (__nombreMotifs < 256) { __motifs['#' + motif] = e; __nombreMotifs++; }
  }
  return e.test(String(s));
}
function __args(a) {
  var l = Array.prototype.slice.call(a), gmt = false;
  if (l.length > 0 && String(l[l.length - 1]).toUpperCase() === 'GMT') { gmt = true; l.pop(); }
  return { l: l, d: new Date(__maintenant), gmt: gmt };
}
var __jours = ['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
var __mois = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
function __dans(v, a, b) { return a <= b ? (v >= a && v <= b) : (v >= a || v <= b); }
function weekdayRange() {
  var x = __args(arguments);
  if (x.l.length < 1 || x.l.length > 2) return false;
  var j = x.gmt ? x.d.getUTCDay() : x.d.getDay();
  var a = __jours.indexOf(String(x.l[0]).toUpperCase());
  var b = x.l.length > 1 ? __jours.indexOf(String(x.l[1]).toUpperCase()) : a;
  if (a < 0 || b < 0) return false;
  return __dans(j, a, b);
}
function dateRange() {
  var x = __args(arguments), l = x.l, d = x.d;
  var jour = x.gmt ? d.getUTCDate() : d.getDate();
  var mois = x.gmt ? d.getUTCMonth() : d.getMonth();
  var an = x.gmt ? d.getUTCFullYear() : d.getFullYear();
  function genre(v) {
    if (typeof v === 'string' && __mois.indexOf(v.toUpperCase()) >= 0) return 'm';
    var n = Number(v);
    if (isNaN(n)) return '';
    return n > 31 ? 'a' : 'j';
  }
  function valeur(v, g) { return g === 'm' ? __mois.indexOf(String(v).toUpperCase()) : Number(v); }
  var g = [];
  for (var i = 0; i < l.length; i++) { g.push(genre(l[i])); if (g[i] === '') return false; }
  var n = l.length;
  if (n === 0 || n === 3 || n === 5 || n > 6) return false;
  var moitie = n === 1 ? 1 : n / 2;
  var deb = l.slice(0, moitie), fin = n === 1 ? deb : l.slice(moitie);
  var gd = g.slice(0, moitie), gf = n === 1 ? gd : g.slice(moitie);
  if (gd.join('') !== gf.join('')) return false;
  var sorte = gd.join('');
  if (['j', 'm', 'a', 'jm', 'ma', 'jma'].indexOf(sorte) < 0) return false;
  function cle(parts, genres) {
    var j = 0, m = 0, a = 0;
    for (var k = 0; k < parts.length; k++) {
      var v = valeur(parts[k], genres[k]);
      if (genres[k] === 'j') j = v; else if (genres[k] === 'm') m = v; else a = v;
    }
    return a * 10000 + m * 100 + j;
  }
  var aujourdhui = cle(sorte === 'j' ? [jour] : sorte === 'm' ? [__mois[mois]] : sorte === 'a' ? [an]
      : sorte === 'jm' ? [jour, __mois[mois]] : sorte === 'ma' ? [__mois[mois], an] : [jour, __mois[mois], an], gd);
  var a = cle(deb, gd), b = cle(fin, gf);
  if (sorte.indexOf('a') >= 0) return aujourdhui >= a && aujourdhui <= b;
  return __dans(aujourdhui, a, b);
}
function timeRange() {
  var x = __args(arguments), l = x.l, d = x.d;
  for (var i = 0; i < l.length; i++) { if (isNaN(Number(l[i]))) return false; l[i] = Number(l[i]); }
  var h = x.gmt ? d.getUTCHours() : d.getHours();
  var mn = x.gmt ? d.getUTCMinutes() : d.getMinutes();
  var s = x.gmt ? d.getUTCSeconds() : d.getSeconds();
  var t = h * 3600 + mn * 60 + s;
  if (l.length === 1) return h === l[0];
  if (l.length === 2) return __dans(t, l[0] * 3600, l[1] * 3600 + 3599);
  if (l.length === 4) return __dans(t, l[0] * 3600 + l[1] * 60, l[2] * 3600 + l[3] * 60 + 59);
  if (l.length === 6) return __dans(t, l[0] * 3600 + l[1] * 60 + l[2], l[3] * 3600 + l[4] * 60 + l[5]);
  return false;
}
)JS";

// ---------- the child's side ----------

struct TTasLimite {
  size_t Utilise = 0;
  size_t Max = 0;
};
constexpr size_t EnTete = 16;  // keeps the allocations' alignment

void* Allouer(void* AUdata, duk_size_t ATaille) {
  auto* tas = static_cast<TTasLimite*>(AUdata);
  if (ATaille == 0) return nullptr;
  if (ATaille > tas->Max || tas->Utilise + ATaille > tas->Max) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(ATaille + EnTete));
  if (!p) return nullptr;
  std::memcpy(p, &ATaille, sizeof ATaille);
  tas->Utilise += ATaille;
  return p + EnTete;
}

void Liberer(void* AUdata, void* APtr) {
  if (!APtr) return;
  auto* tas = static_cast<TTasLimite*>(AUdata);
  auto* p = static_cast<unsigned char*>(APtr) - EnTete;
  size_t taille;
  std::memcpy(&taille, p, sizeof taille);
  tas->Utilise -= taille;
  std::free(p);
}

void* Reallouer(void* AUdata, void* APtr, duk_size_t ATaille) {
  if (!APtr) return Allouer(AUdata, ATaille);
  if (ATaille == 0) {
    Liberer(AUdata, APtr);
    return nullptr;
  }
  auto* tas = static_cast<TTasLimite*>(AUdata);
  auto* p = static_cast<unsigned char*>(APtr) - EnTete;
  size_t ancienne;
  std::memcpy(&ancienne, p, sizeof ancienne);
  if (ATaille > ancienne && (ATaille > tas->Max || tas->Utilise + (ATaille - ancienne) > tas->Max)) return nullptr;
  auto* q = static_cast<unsigned char*>(std::realloc(p, ATaille + EnTete));
  if (!q) return nullptr;
  std::memcpy(q, &ATaille, sizeof ATaille);
  tas->Utilise = tas->Utilise - ancienne + ATaille;
  return q + EnTete;
}

int GSocketEnfant = -1;

bool EcrireTout(int AFd, const void* AData, size_t ATaille) {
  auto* p = static_cast<const char*>(AData);
  while (ATaille > 0) {
    ssize_t n = ::send(AFd, p, ATaille, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    ATaille -= static_cast<size_t>(n);
  }
  return true;
}

bool LireTout(int AFd, void* AData, size_t ATaille) {
  auto* p = static_cast<char*>(AData);
  while (ATaille > 0) {
    ssize_t n = ::recv(AFd, p, ATaille, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    ATaille -= static_cast<size_t>(n);
  }
  return true;
}

// Frame: one status byte (0 answer, 1 error), a 32-bit length, the text.
bool EnvoyerTrame(int AFd, uint8_t AStatut, const std::string& ATexte) {
  // One write per frame: the reader wakes once.
  uint32_t n = static_cast<uint32_t>(ATexte.size());
  std::string trame(5, '\0');
  trame[0] = static_cast<char>(AStatut);
  std::memcpy(trame.data() + 1, &n, 4);
  trame += ATexte;
  return EcrireTout(AFd, trame.data(), trame.size());
}

void Fatale(void*, const char* AMessage) {
  EnvoyerTrame(GSocketEnfant, 1, AMessage ? AMessage : "fatal");
  _exit(70);
}

struct TContexteEnfant {
  std::string Locale;
  TResolveurNoms Resolveur;
};
TContexteEnfant* GContexte = nullptr;

duk_ret_t NatifResoudre(duk_context* ACtx) {
  std::string hote = duk_safe_to_string(ACtx, 0);
  std::string a;
  if (hote.size() <= 253) a = GContexte->Resolveur ? GContexte->Resolveur(hote) : ResoudreNomIpv4(hote);
  duk_push_string(ACtx, a.c_str());
  return 1;
}

duk_ret_t NatifLocale(duk_context* ACtx) {
  duk_push_string(ACtx, GContexte->Locale.c_str());
  return 1;
}

std::string ErreurDuk(duk_context* ACtx) {
  std::string m = duk_safe_to_string(ACtx, -1);
  duk_pop(ACtx);
  return m;
}

[[noreturn]] void ServirEnfant(int AFd, const std::string& AScript, const TLimitesScriptProxy& ALimites) {
  GSocketEnfant = AFd;
  TTasLimite tas{0, ALimites.MemoireMax};
  duk_context* ctx = duk_create_heap(Allouer, Reallouer, Liberer, &tas, Fatale);
  if (!ctx) {
    EnvoyerTrame(AFd, 1, "duk_create_heap");
    _exit(71);
  }
  duk_push_c_function(ctx, NatifResoudre, 1);
  duk_put_global_string(ctx, "__resoudre");
  duk_push_c_function(ctx, NatifLocale, 0);
  duk_put_global_string(ctx, "__locale");
  // Nothing of the engine's own object is needed by a script.
  duk_push_global_object(ctx);
  duk_del_prop_string(ctx, -1, "Duktape");
  duk_pop(ctx);
  if (duk_peval_string(ctx, AideScripts) != 0) {
    EnvoyerTrame(AFd, 1, ErreurDuk(ctx));
    _exit(72);
  }
  duk_pop(ctx);
  duk_push_string(ctx, "pac");
  if (duk_pcompile_lstring_filename(ctx, 0, AScript.data(), AScript.size()) != 0 || duk_pcall(ctx, 0) != 0) {
    EnvoyerTrame(AFd, 1, ErreurDuk(ctx));
    _exit(0);
  }
  duk_pop(ctx);
  if (!EnvoyerTrame(AFd, 0, "")) _exit(0);
  for (;;) {
    uint32_t n;
    if (!LireTout(AFd, &n, 4) || n > 1024 * 1024) _exit(0);
    std::string m(n, '\0');
    if (!LireTout(AFd, m.data(), n)) _exit(0);
    // url NUL host NUL now
    size_t a = m.find('\0'), b = a == std::string::npos ? a : m.find('\0', a + 1);
    if (b == std::string::npos) _exit(0);
    std::string url = m.substr(0, a), hote = m.substr(a + 1, b - a - 1), maintenant = m.substr(b + 1);
    duk_push_global_object(ctx);
    duk_push_number(ctx, std::strtod(maintenant.c_str(), nullptr));
    duk_put_prop_string(ctx, -2, "__maintenant");
    bool ok = duk_get_prop_string(ctx, -1, "FindProxyForURL") && duk_is_callable(ctx, -1);
    if (!ok) {
      duk_pop_2(ctx);
      if (!EnvoyerTrame(AFd, 1, "FindProxyForURL is not a function")) _exit(0);
      continue;
    }
    duk_push_lstring(ctx, url.data(), url.size());
    duk_push_lstring(ctx, hote.data(), hote.size());
    std::string reponse;
    uint8_t statut = 0;
    if (duk_pcall(ctx, 2) != 0) {
      statut = 1;
      reponse = duk_safe_to_string(ctx, -1);
    } else if (duk_is_string(ctx, -1) || duk_is_null_or_undefined(ctx, -1)) {
      reponse = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    } else {
      reponse = duk_safe_to_string(ctx, -1);
    }
    duk_pop_2(ctx);
    if (reponse.size() > ALimites.LongueurReponseMax) {
      statut = 1;
      reponse = "answer too long";
    }
    if (!EnvoyerTrame(AFd, statut, reponse)) _exit(0);
  }
}

int64_t MaintenantReelMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

std::string ResoudreNomIpv4(const std::string& AHote) {
  addrinfo indications{};
  indications.ai_family = AF_INET;
  indications.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(AHote.c_str(), nullptr, &indications, &res) != 0 || !res) return {};
  char tampon[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, tampon, sizeof tampon);
  freeaddrinfo(res);
  return tampon;
}

std::string AdresseIpv4Locale() {
  ifaddrs* liste = nullptr;
  std::string r = "127.0.0.1";
  if (getifaddrs(&liste) != 0) return r;
  for (ifaddrs* i = liste; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char tampon[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, tampon, sizeof tampon);
    r = tampon;
    break;
  }
  freeifaddrs(liste);
  return r;
}

TScriptProxyAuto::TScriptProxyAuto(std::string AScript, TLimitesScriptProxy ALimites, std::string ALocale,
                                   TResolveurNoms AResolveur)
    : FScript(std::move(AScript)), FLimites(ALimites), FLocale(std::move(ALocale)), FResolveur(std::move(AResolveur)) {}

TScriptProxyAuto::~TScriptProxyAuto() { Arreter(); }

void TScriptProxyAuto::Arreter() {
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
  if (FPid > 0) {
    ::kill(FPid, SIGKILL);
    while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  FPid = -1;
}

void TScriptProxyAuto::Demarrer() {
  if (FLocale.empty()) FLocale = AdresseIpv4Locale();
  int paire[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0)
    throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_Lancement_S, {std::string("socketpair: ") + std::strerror(errno)}));
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    int e = errno;
    ::close(paire[0]);
    ::close(paire[1]);
    throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_Lancement_S, {std::string("fork: ") + std::strerror(e)}));
  }
  if (pid == 0) {
    // The child ends when our end of the socket closes (with us, whatever thread forked it); a
    // script spinning while we are gone is ended by the processor-time limit.
    (void)parent;
    rlimit cpu{300, 300};
    ::setrlimit(RLIMIT_CPU, &cpu);
    int fd = paire[1];
    // Only the socket to the parent and stderr stay open.
    ::close(0);
    ::close(1);
    if (fd > 3) ::close_range(3, static_cast<unsigned>(fd - 1), 0);
    ::close_range(static_cast<unsigned>(fd + 1), ~0u, 0);
    TContexteEnfant contexte{FLocale, FResolveur};
    GContexte = &contexte;
    ServirEnfant(fd, FScript, FLimites);
  }
  ::close(paire[1]);
  FSocket = paire[0];
  FPid = pid;
  // The script's load answers first.
  (void)Echanger({});
}

std::string TScriptProxyAuto::Echanger(const std::string& AMessage) {
  int64_t limite = MaintenantReelMs() + FLimites.DelaiMs;
  if (!AMessage.empty()) {
    uint32_t n = static_cast<uint32_t>(AMessage.size());
    std::string trame(4, '\0');
    std::memcpy(trame.data(), &n, 4);
    trame += AMessage;
    if (!EcrireTout(FSocket, trame.data(), trame.size())) {
      Arreter();
      throw EScriptProxyAuto(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
    }
  }
  // One frame answers each request: a status byte, a 32-bit length, the text.
  std::string recu;
  size_t attendu = 5;
  bool teteLue = false;
  uint8_t statut = 0;
  while (recu.size() < attendu) {
    int64_t reste = limite - MaintenantReelMs();
    if (reste <= 0) {
      Arreter();
      throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_DelaiDepasse_D, {FLimites.DelaiMs}));
    }
    pollfd p{FSocket, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(reste, 1000)));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) continue;
    char tampon[4096];
    ssize_t n = ::recv(FSocket, tampon, sizeof tampon, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Arreter();
      throw EScriptProxyAuto(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
    }
    recu.append(tampon, static_cast<size_t>(n));
    if (!teteLue && recu.size() >= 5) {
      teteLue = true;
      statut = static_cast<uint8_t>(recu[0]);
      uint32_t longueur;
      std::memcpy(&longueur, recu.data() + 1, 4);
      if (longueur > FLimites.LongueurReponseMax + 64) {
        Arreter();
        throw EScriptProxyAuto(LoadResString(ScriptProxyAuto_RS_ArretAnormal));
      }
      attendu = 5 + static_cast<size_t>(longueur);
    }
  }
  recu.erase(0, 5);
  if (statut != 0) {
    // A child that failed to load the script has ended: the next call starts afresh.
    if (AMessage.empty()) Arreter();
    throw EScriptProxyAuto(FormatRes(ScriptProxyAuto_RS_Erreur_S, {recu}));
  }
  return recu;
}

std::string TScriptProxyAuto::TrouverProxy(const std::string& AUrl, const std::string& AHote, int64_t AHeureMs) {
  if (FPid <= 0) Demarrer();
  if (AHeureMs == 0) AHeureMs = HorlogeCourante().HeureSystemeMs() - 11644473600000LL;
  std::string m = AUrl;
  m.push_back('\0');
  m += AHote;
  m.push_back('\0');
  m += std::to_string(AHeureMs);
  return Echanger(m);
}

std::string TScriptProxyAuto::HotePourUrl(const std::string& AUrl) {
  size_t debut = AUrl.find("://");
  debut = debut == std::string::npos ? 0 : debut + 3;
  size_t fin = AUrl.find_first_of("/?#", debut);
  std::string autorite = AUrl.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
  size_t arobase = autorite.rfind('@');
  if (arobase != std::string::npos) autorite.erase(0, arobase + 1);
  if (!autorite.empty() && autorite[0] == '[') {
    size_t f = autorite.find(']');
    return f == std::string::npos ? autorite : autorite.substr(1, f - 1);
  }
  size_t deuxPoints = autorite.find(':');
  if (deuxPoints != std::string::npos) autorite.erase(deuxPoints);
  return autorite;
}

// ---------- the script's answer ----------

bool AdresseProxyValide(const std::string& AAdresse) {
  if (AAdresse.empty() || AAdresse.size() > LongueurMaxAdresseProxy) return false;
  size_t deuxPoints = AAdresse.rfind(':');
  if (deuxPoints == std::string::npos || deuxPoints == 0) return false;
  std::string hote = AAdresse.substr(0, deuxPoints), port = AAdresse.substr(deuxPoints + 1);
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long p = std::strtol(port.c_str(), nullptr, 10);
  if (p < 1 || p > 65535) return false;
  if (hote.front() == '[') {
    if (hote.back() != ']' || hote.size() < 4) return false;
    in6_addr a6;
    return inet_pton(AF_INET6, hote.substr(1, hote.size() - 2).c_str(), &a6) == 1;
  }
  if (hote.size() > 253) return false;
  // A host name: labels of letters, digits and hyphens (an IPv4 address is one).
  size_t debutLabel = 0;
  for (size_t i = 0; i <= hote.size(); ++i) {
    if (i == hote.size() || hote[i] == '.') {
      size_t l = i - debutLabel;
      if (l == 0 || l > 63 || hote[debutLabel] == '-' || hote[i - 1] == '-') return false;
      debutLabel = i + 1;
      continue;
    }
    char c = hote[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return true;
}

TReponseScriptProxy AnalyserReponseScriptProxy(const std::string& AReponse) {
  TReponseScriptProxy r;
  size_t debut = 0;
  while (debut <= AReponse.size()) {
    size_t fin = AReponse.find(';', debut);
    if (fin == std::string::npos) fin = AReponse.size();
    std::string entree = Trim(std::string_view(AReponse).substr(debut, fin - debut));
    debut = fin + 1;
    if (entree.empty()) continue;
    if (r.Entrees.size() >= NombreMaxEntreesReponseProxy) {
      r.Rejets.push_back(entree.substr(0, LongueurMaxAdresseProxy));
      continue;
    }
    size_t espace = entree.find_first_of(" \t");
    std::string mot = entree.substr(0, espace);
    std::string adresse = espace == std::string::npos ? std::string() : Trim(std::string_view(entree).substr(espace));
    for (auto& c : mot) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TEntreeReponseProxy e;
    if (mot == "DIRECT" && adresse.empty()) {
      e.Genre = TypeEntreeReponseProxy::treDirect;
    } else if ((mot == "PROXY" || mot == "HTTP" || mot == "HTTPS") && AdresseProxyValide(adresse)) {
      e.Genre = TypeEntreeReponseProxy::treProxy;
      e.Adresse = adresse;
    } else if ((mot == "SOCKS" || mot == "SOCKS4" || mot == "SOCKS5") && AdresseProxyValide(adresse)) {
      e.Genre = TypeEntreeReponseProxy::treSocks;
      e.Adresse = adresse;
    } else {
      r.Rejets.push_back(entree.substr(0, LongueurMaxAdresseProxy));
      continue;
    }
    r.Entrees.push_back(std::move(e));
  }
  return r;
}

std::string TReponseScriptProxy::ListeProxies() const {
  std::string r;
  for (const auto& e : Entrees) {
    if (e.Genre == TypeEntreeReponseProxy::treDirect) break;
    if (e.Genre != TypeEntreeReponseProxy::treProxy) continue;
    if (!r.empty()) r += ';';
    r += e.Adresse;
  }
  return r;
}

std::string TReponseScriptProxy::PremierProxy() const {
  for (const auto& e : Entrees) {
    if (e.Genre == TypeEntreeReponseProxy::treDirect) return {};
    if (e.Genre == TypeEntreeReponseProxy::treProxy) return e.Adresse;
  }
  return {};
}
