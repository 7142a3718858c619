/*
 * Runs a proxy script in a capped engine and answers calls for it over one socket. Principal reads
 * the limits, applies the processor-time limit and enters Servir, which takes the load message,
 * builds the heap, installs the natives and helper functions, runs the script once and then loops
 * over calls. The natives receive only the engine's context, so the socket, the message reader,
 * the local address and the choice of resolver are globals that must be set before script code
 * runs. A resolution is a nested exchange: in the middle of a call it sends a frame and reads the
 * reply through the same reader.
 */
#include "platform/http/BacASableScriptProxy.h"
#include "platform/http/MoteurHttp.h"
#include "platform/rtl/Nombres.h"

#include <arpa/inet.h>
#include <duktape.h>
#include <netdb.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace bacasablepac {

namespace {

// The standard helpers. The host and address ones are natives (below): they run on every call of
// most scripts. The calendar ones read the instant the program passes with each call
// (__maintenant, ms since 1970 UTC).
constexpr const char* AideScripts = R"JS(
var __maintenant = 0;
function alert(m) {}
function isResolvable(h) { return dnsResolve(h) !== null; }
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

// ---------- the heap ----------

struct TTasLimite {
  // Sum of the sizes the engine asked for; the headers in front of the blocks are not counted.
  size_t Utilise = 0;
  size_t Max = 0;
};
constexpr size_t EnTete = 16;  // keeps the allocations' alignment

// Puts the requested size in a header before the block, so that freeing and resizing can correct
// the count: a request for 100 bytes takes 116 from malloc, adds 100 to Utilise and returns the
// address 16 bytes in. Past the cap it returns null, which the engine turns into an out-of-memory
// error after trying to collect garbage.
void* Allouer(void* AUdata, duk_size_t ATaille) {
  auto* tas = static_cast<TTasLimite*>(AUdata);
  if (ATaille == 0) return nullptr;
  // The size is compared alone first, because a huge one could wrap the sum that follows and seem
  // to fit.
  if (ATaille > tas->Max || tas->Utilise + ATaille > tas->Max) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(ATaille + EnTete));
  if (!p) return nullptr;
  std::memcpy(p, &ATaille, sizeof ATaille);
  tas->Utilise += ATaille;
  return p + EnTete;
}

// The engine's pointer lies past the header, so both the size and the address to free are found 16
// bytes before it.
void Liberer(void* AUdata, void* APtr) {
  if (!APtr) return;
  auto* tas = static_cast<TTasLimite*>(AUdata);
  auto* p = static_cast<unsigned char*>(APtr) - EnTete;
  size_t taille;
  std::memcpy(&taille, p, sizeof taille);
  tas->Utilise -= taille;
  std::free(p);
}

// Follows the realloc contract: a null pointer allocates, a zero size frees, and a failure leaves
// the old block valid and still counted.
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
  // Only the growth counts against the cap, and shrinking is not refused by it: going from 100 to
  // 150 bytes with 1000 in use needs room for 1050, not 1150.
  if (ATaille > ancienne && (ATaille > tas->Max || tas->Utilise + (ATaille - ancienne) > tas->Max)) return nullptr;
  auto* q = static_cast<unsigned char*>(std::realloc(p, ATaille + EnTete));
  if (!q) return nullptr;
  std::memcpy(q, &ATaille, sizeof ATaille);
  tas->Utilise = tas->Utilise - ancienne + ATaille;
  return q + EnTete;
}

// ---------- the channel ----------

int GCanal = -1;

// send may take only part of the data, so the loop continues from where it stopped. MSG_NOSIGNAL
// makes a closed peer a false result instead of a SIGPIPE that would kill the process.
bool EcrireTout(int AFd, const char* AData, size_t ATaille) {
  while (ATaille > 0) {
    ssize_t n = ::send(AFd, AData, ATaille, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    AData += n;
    ATaille -= static_cast<size_t>(n);
  }
  return true;
}

// One write per frame: the program wakes once.
bool EnvoyerTrame(uint8_t AStatut, std::string_view ATexte) {
  // The length is written lowest byte first by shifting, whatever the machine's byte order: 300
  // becomes 2C 01 00 00.
  char entete[5];
  entete[0] = static_cast<char>(AStatut);
  const uint32_t n = static_cast<uint32_t>(ATexte.size());
  for (int i = 0; i < 4; ++i) entete[1 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  std::string trame;
  trame.reserve(5 + ATexte.size());
  trame.append(entete, 5);
  trame.append(ATexte);
  return EcrireTout(GCanal, trame.data(), trame.size());
}

// Messages read through one buffer: usually one read per message.
class TLecteurMessages {
 public:
  // False when the socket closed or the message is malformed.
  bool Lire(char& AGenre, std::string& ADonnees) {
    // One read may bring part of a message or more than one. Bytes beyond the current message stay
    // in FTampon for the next Lire, which then may not touch the socket at all.
    while (!Complet()) {
      // The buffer is emptied only when everything in it has been consumed, so no unread byte is
      // lost and none has to be moved.
      if (FDebut > 0 && FDebut == FTampon.size()) {
        FTampon.clear();
        FDebut = 0;
      }
      char bloc[65536];
      // A bounded look before sleeping: the program's next call, or the address it resolves,
      // usually comes within it, and is then read without waking this process (the wake-up and
      // the switch it costs weigh more than the script's own work on a typical call).
      auto [n, erreur] = http::RecevoirGuette(GCanal, bloc, sizeof bloc, [] { return false; });
      // The look ended with nothing to read; this recv sleeps until data comes or the socket
      // closes.
      if (n < 0 && (erreur == EAGAIN || erreur == EWOULDBLOCK)) {
        n = ::recv(GCanal, bloc, sizeof bloc, 0);
        erreur = n < 0 ? errno : 0;
      }
      if (n < 0 && erreur == EINTR) continue;
      if (n <= 0) return false;
      FTampon.append(bloc, static_cast<size_t>(n));
      // The length is known as soon as five bytes are in, so an oversized message is refused early
      // instead of being gathered whole.
      if (Longueur() > TailleMaxMessage) return false;
    }
    AGenre = FTampon[FDebut];
    ADonnees.assign(FTampon, FDebut + 5, Longueur());
    FDebut += 5 + Longueur();
    return true;
  }

 private:
  // Gives 0 while the header is incomplete. The cast to unsigned char matters: a byte of 0x80 or
  // more would otherwise be sign-extended and set all the higher bits.
  uint32_t Longueur() const {
    if (FTampon.size() - FDebut < 5) return 0;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(FTampon[FDebut + 1 + i])) << (8 * i);
    return n;
  }
  // The first test must come first: with fewer than five bytes the unsigned subtraction of 5 would
  // wrap to a huge number and pass.
  bool Complet() const { return FTampon.size() - FDebut >= 5 && FTampon.size() - FDebut - 5 >= Longueur(); }
  std::string FTampon;
  // Index in FTampon of the first byte not yet handed out, the kind byte of the next message.
  size_t FDebut = 0;
};

// Points at the reader local to Servir, which stays alive because Servir never returns. Resoudre
// must use this one: a second reader would miss bytes already buffered here.
TLecteurMessages* GLecteur = nullptr;

// The engine does not allow its fatal handler to return, so this reports what it can and leaves at
// once with _exit, running no destructors.
void Fatale(void*, const char* AMessage) {
  EnvoyerTrame(StatutErreur, AMessage ? AMessage : "fatal");
  _exit(70);
}

// ---------- the natives ----------

std::string GLocale;
bool GResolveurProgramme = false;

// The text of argument AIndice as String() gives it.
std::string_view Texte(duk_context* ACtx, duk_idx_t AIndice) {
  // The view points into the engine's own string and holds only while that value stays on the
  // stack. Symbols count as strings for duk_is_string, hence the second test; the safe conversion
  // replaces the argument in place, even when String() would throw.
  duk_size_t n = 0;
  // A text is read as it stands (most arguments are): the protected conversion costs a
  // setjmp and a call frame, about a sixth of a typical FindProxyForURL call.
  const char* t = duk_is_string(ACtx, AIndice) && !duk_is_symbol(ACtx, AIndice) ? duk_get_lstring(ACtx, AIndice, &n)
                                               : duk_safe_to_lstring(ACtx, AIndice, &n);
  return std::string_view(t, n);
}

// "a.b.c.d", each part 1 to 3 digits up to 255.
bool LireIpv4(std::string_view ATexte, uint32_t& AValeur) {
  uint32_t n = 0;
  size_t i = 0;
  for (int partie = 0; partie < 4; ++partie) {
    if (partie > 0) {
      if (i >= ATexte.size() || ATexte[i] != '.') return false;
      ++i;
    }
    size_t debut = i;
    uint32_t v = 0;
    while (i < ATexte.size() && i - debut < 3 && ATexte[i] >= '0' && ATexte[i] <= '9') v = v * 10 + static_cast<uint32_t>(ATexte[i++] - '0');
    if (i == debut || v > 255) return false;
    n = n * 256 + v;
  }
  if (i != ATexte.size()) return false;
  AValeur = n;
  return true;
}

std::string Resoudre(const std::string& AHote) {
  std::string a;
  // A NUL would cut the name short where it is passed as a C string, and another name would be
  // resolved. Such names and overlong ones get the empty answer without a lookup.
  if (AHote.size() > 253 || AHote.find('\0') != std::string::npos) return a;
  if (!GResolveurProgramme) return ResoudreIpv4(AHote);
  char genre = 0;
  // The script is suspended inside its call here, so the only message that fits is the address; a
  // closed socket or another kind ends the process.
  if (!EnvoyerTrame(StatutResolution, AHote) || !GLecteur->Lire(genre, a) || genre != MessageAdresse) _exit(0);
  return a;
}

// One character of a text as the engine stores it (UTF-8): its length in bytes.
size_t LongueurCaractere(std::string_view ATexte, size_t AIndice) {
  // The lead byte tells the length: 0xC3 starts a character of two bytes. The result is clipped to
  // what remains, so a sequence cut off at the end cannot carry the index past the text.
  const unsigned char c = static_cast<unsigned char>(ATexte[AIndice]);
  size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(n, ATexte.size() - AIndice);
}

// shExpMatch: "*" any run of characters, "?" one character, everything else itself; like the
// regular expression browsers build, neither wildcard takes a line end.
bool CorrespondMotif(std::string_view ATexte, std::string_view AMotif) {
  // Walks both texts once and goes back only to the last star; earlier stars need no retry, since
  // a later one can absorb whatever they would. For "a.b.c" and "*.c" the star first takes "a",
  // the "." matches but "b" is not "c", so the star grows to "a.b" and the rest fits.
  size_t t = 0, m = 0, etoileM = std::string_view::npos, etoileT = 0;
  auto finDeLigne = [](char c) { return c == '\n' || c == '\r'; };
  while (t < ATexte.size()) {
    if (m < AMotif.size() && AMotif[m] == '*') {
      etoileM = m++;
      etoileT = t;
      continue;
    }
    if (m < AMotif.size() && AMotif[m] == '?' && !finDeLigne(ATexte[t])) {
      t += LongueurCaractere(ATexte, t);
      ++m;
      continue;
    }
    if (m < AMotif.size() && AMotif[m] != '?' && AMotif[m] == ATexte[t]) {
      ++t;
      ++m;
      continue;
    }
    // Without a star there is nothing left to retry, and a star cannot grow over a line end.
    if (etoileM == std::string_view::npos || finDeLigne(ATexte[etoileT])) return false;
    // The last star takes one more character.
    etoileT += LongueurCaractere(ATexte, etoileT);
    t = etoileT;
    m = etoileM + 1;
  }
  while (m < AMotif.size() && AMotif[m] == '*') ++m;
  // The text is used up; what remains of the pattern may only be stars, which match nothing at
  // all.
  return m == AMotif.size();
}

// A failed resolution becomes null, the value isResolvable tests for. As in the other natives,
// returning 1 tells the engine that the top of the stack is the result.
duk_ret_t NatifDnsResolve(duk_context* ACtx) {
  std::string a = Resoudre(std::string(Texte(ACtx, 0)));
  if (a.empty())
    duk_push_null(ACtx);
  else
    duk_push_lstring(ACtx, a.data(), a.size());
  return 1;
}

duk_ret_t NatifIsPlainHostName(duk_context* ACtx) {
  duk_push_boolean(ACtx, Texte(ACtx, 0).find('.') == std::string_view::npos);
  return 1;
}

duk_ret_t NatifDnsDomainIs(duk_context* ACtx) {
  std::string_view h = Texte(ACtx, 0), d = Texte(ACtx, 1);
  duk_push_boolean(ACtx, h.size() >= d.size() && h.substr(h.size() - d.size()) == d);
  return 1;
}

duk_ret_t NatifLocalHostOrDomainIs(duk_context* ACtx) {
  std::string_view h = Texte(ACtx, 0), hd = Texte(ACtx, 1);
  bool r = h == hd || (h.find('.') == std::string_view::npos && hd.size() > h.size() && hd.substr(0, h.size()) == h &&
                       hd[h.size()] == '.');
  duk_push_boolean(ACtx, r);
  return 1;
}

duk_ret_t NatifDnsDomainLevels(duk_context* ACtx) {
  std::string_view h = Texte(ACtx, 0);
  duk_push_int(ACtx, static_cast<duk_int_t>(std::count(h.begin(), h.end(), '.')));
  return 1;
}

duk_ret_t NatifConvertAddr(duk_context* ACtx) {
  uint32_t n = 0;
  if (!LireIpv4(Texte(ACtx, 0), n)) n = 0;
  duk_push_number(ACtx, static_cast<double>(n));
  return 1;
}

duk_ret_t NatifIsInNet(duk_context* ACtx) {
  uint32_t x = 0, p = 0, m = 0;
  std::string hote(Texte(ACtx, 0));
  bool r = false;
  if (LireIpv4(hote, x) || LireIpv4(Resoudre(hote), x))
    r = LireIpv4(Texte(ACtx, 1), p) && LireIpv4(Texte(ACtx, 2), m) && (x & m) == (p & m);
  duk_push_boolean(ACtx, r);
  return 1;
}

duk_ret_t NatifShExpMatch(duk_context* ACtx) {
  // The first text stays valid while the second is converted: both are on the value stack.
  const std::string_view texte = Texte(ACtx, 0);
  duk_push_boolean(ACtx, CorrespondMotif(texte, Texte(ACtx, 1)));
  return 1;
}

duk_ret_t NatifMyIpAddress(duk_context* ACtx) {
  duk_push_lstring(ACtx, GLocale.data(), GLocale.size());
  return 1;
}

// The text is copied before the pop, after which the engine may free it.
std::string ErreurDuk(duk_context* ACtx) {
  std::string m = duk_safe_to_string(ACtx, -1);
  duk_pop(ACtx);
  return m;
}

const char* NomType(duk_context* ACtx, duk_idx_t AIndice) {
  switch (duk_get_type(ACtx, AIndice)) {
    case DUK_TYPE_UNDEFINED: return "undefined";
    case DUK_TYPE_NULL: return "null";
    case DUK_TYPE_BOOLEAN: return "boolean";
    case DUK_TYPE_NUMBER: return "number";
    case DUK_TYPE_OBJECT: return duk_is_function(ACtx, AIndice) ? "function" : "object";
    default: return "other";
  }
}

}  // namespace

// Asking for one socket type avoids getting the same address once per type. The hints restrict the
// list to IPv4, which is what makes the cast to sockaddr_in valid.
std::string ResoudreIpv4(const std::string& AHote) {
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

namespace {

// Keeps this process on the processor the program's calling thread runs on, moving itself when
// that thread has moved: a call is then two switches on one processor. A processor this process
// may not use is asked once and the call answered all the same.
void SuivreProcesseur(std::string_view ATexte) {
  static int processeurSuivi = -1;
  int p = -1;
  const auto [fin, erreur] = std::from_chars(ATexte.data(), ATexte.data() + ATexte.size(), p);
  // The whole text must be a number, so an empty one changes nothing. The upper bound keeps
  // CPU_SET inside the set.
  if (erreur != std::errc() || fin != ATexte.data() + ATexte.size() || p < 0 || p >= CPU_SETSIZE || p == processeurSuivi)
    return;
  // Recorded before the request, whose result is ignored, so a refused processor is not asked for
  // again until a different one has come between.
  processeurSuivi = p;
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  CPU_SET(p, &ensemble);
  (void)::sched_setaffinity(0, sizeof ensemble, &ensemble);
}

}  // namespace

void Servir(int AFd, const TLimites& ALimites) {
  GCanal = AFd;
  TLecteurMessages lecteur;
  GLecteur = &lecteur;
  char genre = 0;
  std::string message;
  // The load comes first.
  if (!lecteur.Lire(genre, message) || genre != MessageChargement) _exit(0);
  size_t a = message.find('\0'), b = a == std::string::npos ? a : message.find('\0', a + 1);
  if (b == std::string::npos) _exit(0);
  GLocale = message.substr(0, a);
  GResolveurProgramme = message.compare(a + 1, b - a - 1, "1") == 0;
  // The heap keeps a pointer to this count for its whole life, so it must live as long as the
  // context does.
  TTasLimite tas{0, ALimites.MemoireMax};
  duk_context* ctx = duk_create_heap(Allouer, Reallouer, Liberer, &tas, Fatale);
  if (!ctx) {
    EnvoyerTrame(StatutErreur, "duk_create_heap");
    _exit(71);
  }
  const struct {
    const char* Nom;
    duk_c_function Fonction;
    duk_idx_t Arguments;
  } natifs[] = {
      {"dnsResolve", NatifDnsResolve, 1},          {"myIpAddress", NatifMyIpAddress, 0},
      {"isPlainHostName", NatifIsPlainHostName, 1}, {"dnsDomainIs", NatifDnsDomainIs, 2},
      {"localHostOrDomainIs", NatifLocalHostOrDomainIs, 2}, {"dnsDomainLevels", NatifDnsDomainLevels, 1},
      {"convert_addr", NatifConvertAddr, 1},       {"isInNet", NatifIsInNet, 3},
      {"shExpMatch", NatifShExpMatch, 2},
  };
  // Installed before the script runs, so its top-level code can already call them, and a function
  // it defines under the same name takes the native's place.
  for (const auto& n : natifs) {
    duk_push_c_function(ctx, n.Fonction, n.Arguments);
    duk_put_global_string(ctx, n.Nom);
  }
  // Nothing of the engine's own object is needed by a script.
  duk_push_global_object(ctx);
  duk_del_prop_string(ctx, -1, "Duktape");
  duk_pop(ctx);
  if (duk_peval_string(ctx, AideScripts) != 0) {
    EnvoyerTrame(StatutErreur, ErreurDuk(ctx));
    _exit(72);
  }
  duk_pop(ctx);
  duk_push_string(ctx, "pac");
  // Compiling consumes the file name and leaves either the function or an error; the call then
  // runs the top level, which defines FindProxyForURL. Whichever step fails, exactly one error
  // value is on the stack for ErreurDuk.
  if (duk_pcompile_lstring_filename(ctx, 0, message.data() + b + 1, message.size() - b - 1) != 0 ||
      duk_pcall(ctx, 0) != 0) {
    EnvoyerTrame(StatutErreur, ErreurDuk(ctx));
    _exit(0);
  }
  duk_pop(ctx);
  message.clear();
  message.shrink_to_fit();
  // An empty answer frame reports that the load succeeded; it goes out only after the top-level
  // code has run without error.
  if (!EnvoyerTrame(StatutReponse, "")) _exit(0);
  for (;;) {
    if (!lecteur.Lire(genre, message) || genre != MessageAppel) _exit(0);
    // url NUL host NUL now NUL processor
    size_t x = message.find('\0'), y = x == std::string::npos ? x : message.find('\0', x + 1);
    if (y == std::string::npos) _exit(0);
    // The third NUL is optional: without it the instant runs to the end of the message and the
    // processor is left alone.
    const size_t z = message.find('\0', y + 1);
    if (z != std::string::npos) SuivreProcesseur(std::string_view(message).substr(z + 1));
    duk_push_global_object(ctx);
    double maintenant = 0;
    (void)LireReel(std::string_view(message).substr(y + 1, z == std::string::npos ? z : z - y - 1), maintenant);
    duk_push_number(ctx, maintenant);
    duk_put_prop_string(ctx, -2, "__maintenant");
    // Looked up on each call, so a script that reassigns the function is followed. A missing
    // property still pushes undefined, which is why two values are popped in this branch.
    if (!duk_get_prop_string(ctx, -1, "FindProxyForURL") || !duk_is_callable(ctx, -1)) {
      duk_pop_2(ctx);
      if (!EnvoyerTrame(StatutErreur, "FindProxyForURL is not a function")) _exit(0);
      continue;
    }
    duk_push_lstring(ctx, message.data(), x);
    duk_push_lstring(ctx, message.data() + x + 1, y - x - 1);
    bool envoye;
    // The call replaces the function and its two arguments with one value, the result or the
    // error. Its text belongs to the engine, so the frame is sent before the value is popped.
    if (duk_pcall(ctx, 2) != 0) {
      envoye = EnvoyerTrame(StatutErreur, duk_safe_to_string(ctx, -1));
    } else if (!duk_is_string(ctx, -1)) {
      // Only a text is an answer: anything else is the script's failure, never "DIRECT".
      envoye = EnvoyerTrame(StatutPasUnTexte, NomType(ctx, -1));
    } else {
      duk_size_t n = 0;
      const char* r = duk_get_lstring(ctx, -1, &n);
      // Counted in bytes; a longer answer is reported as an error, not cut, since a shortened
      // proxy list could still read as a valid one.
      envoye = n > ALimites.LongueurReponseMax ? EnvoyerTrame(StatutErreur, "answer too long")
                                               : EnvoyerTrame(StatutReponse, std::string_view(r, n));
    }
    // Removes the result and the global object, leaving the stack as it was before the call;
    // anything left behind would pile up with each one.
    duk_pop_2(ctx);
    if (!envoye) _exit(0);
  }
}

int Principal(int AArgc, char** AArgv) {
  TLimites limites;
  for (int i = 1; i < AArgc; i += 2) {
    if (i + 1 >= AArgc) return 2;
    std::string nom = AArgv[i];
    char* fin = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(AArgv[i + 1], &fin, 10);
    // Refuses a number out of range, an empty text and trailing characters: "12k" stops at "k".
    if (errno != 0 || !fin || *fin != '\0' || fin == AArgv[i + 1]) return 2;
    // The processor time is cut to 86400 seconds before it is narrowed to unsigned, so a large
    // value cannot wrap to a small one.
    if (nom == "--memoire")
      limites.MemoireMax = static_cast<size_t>(v);
    else if (nom == "--reponse")
      limites.LongueurReponseMax = static_cast<size_t>(v);
    else if (nom == "--processeur")
      limites.SecondesProcesseur = static_cast<unsigned>(std::min<unsigned long long>(v, 86400));
    else
      return 2;
  }
  // A script spinning while the program is gone is ended by the processor-time limit.
  rlimit cpu{limites.SecondesProcesseur, limites.SecondesProcesseur};
  ::setrlimit(RLIMIT_CPU, &cpu);
  struct stat s;
  // Started by hand, the program has no socket at this descriptor and stops here instead of
  // reading from whatever is open there.
  if (::fstat(DescripteurCanal, &s) != 0 || !S_ISSOCK(s.st_mode)) return 2;
  Servir(DescripteurCanal, limites);
}

}  // namespace bacasablepac
