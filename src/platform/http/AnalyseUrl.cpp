/*
 * Cuts a URL into its parts from left to right and joins parts back into a URL. Splitting first
 * isolates the authority, takes the credentials off its front, then separates host from port, and
 * last divides what follows into path and extra information. The parts are gathered in a local
 * value and moved to the caller's only on success, so a refused URL leaves the caller's parts as
 * they were; joining instead empties its output before anything else.
 */
#include "platform/http/AnalyseUrl.h"

#include <cctype>

#include "platform/http/ErreursHttp.h"
#include "platform/rtl/Texte.h"

namespace http {

namespace {

bool CommencePar(const std::string& S, const char* APrefixe) { return CommenceSansCasseAscii(S, APrefixe); }

}  // namespace

uint32_t DecomposerUrl(const std::string& AUrl, TPartiesUrl& P) {
  TPartiesUrl r;
  size_t pos;
  if (CommencePar(AUrl, "https://")) {
    r.Https = true;
    pos = 8;
  } else if (CommencePar(AUrl, "http://")) {
    pos = 7;
  } else {
    return ErreurSchemaNonReconnu;
  }
  size_t finAutorite = AUrl.find_first_of("/?#", pos);
  if (finAutorite == std::string::npos) finAutorite = AUrl.size();
  std::string autorite = AUrl.substr(pos, finAutorite - pos);
  // The last "@" ends the credentials, so a password may hold one: "u:p@x@h" gives user "u",
  // password "p@x" and host "h".
  size_t arobase = autorite.rfind('@');
  if (arobase != std::string::npos) {
    std::string info = autorite.substr(0, arobase);
    autorite.erase(0, arobase + 1);
    size_t dp = info.find(':');
    r.Identifiant = info.substr(0, dp);
    if (dp != std::string::npos) r.MotDePasse = info.substr(dp + 1);
  }
  std::string port;
  // A bracketed host holds colons of its own, so its port is looked for only after "]"; the
  // brackets are not kept in NomServeur.
  if (!autorite.empty() && autorite[0] == '[') {
    size_t fin = autorite.find(']');
    if (fin == std::string::npos) return ErreurUrlInvalide;
    r.NomServeur = autorite.substr(1, fin - 1);
    if (fin + 1 < autorite.size()) {
      if (autorite[fin + 1] != ':') return ErreurUrlInvalide;
      port = autorite.substr(fin + 2);
      if (port.empty()) return ErreurUrlInvalide;
    }
  } else {
    size_t dp = autorite.rfind(':');
    r.NomServeur = autorite.substr(0, dp);
    if (dp != std::string::npos) {
      port = autorite.substr(dp + 1);
      if (port.empty()) return ErreurUrlInvalide;
    }
  }
  if (r.NomServeur.empty()) return ErreurUrlInvalide;
  for (char c : r.NomServeur)
    if (static_cast<unsigned char>(c) <= 32 || c == '\\') return ErreurUrlInvalide;
  if (port.empty()) {
    r.Port = r.Https ? 443 : 80;
  } else {
    // Five digits keep n at 99999 or less, so the sum cannot overflow before the range test;
    // "00080" passes as 80, "000080" is refused.
    if (port.size() > 5) return ErreurUrlInvalide;
    unsigned long n = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return ErreurUrlInvalide;
      n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    if (n > 65535) return ErreurUrlInvalide;
    r.Port = static_cast<uint16_t>(n);
  }
  std::string reste = AUrl.substr(finAutorite);
  size_t extra = reste.find_first_of("?#");
  r.Chemin = reste.substr(0, extra);
  if (extra != std::string::npos) r.Extra = reste.substr(extra);
  P = std::move(r);
  return 0;
}

uint32_t ComposerUrl(const TPartiesUrl& P, std::string& AUrl) {
  AUrl.clear();
  if (P.NomServeur.empty()) return ErreurUrlInvalide;
  std::string r = P.Https ? "https://" : "http://";
  if (!P.Identifiant.empty() || !P.MotDePasse.empty()) {
    r += P.Identifiant;
    if (!P.MotDePasse.empty()) r += ":" + P.MotDePasse;
    r += "@";
  }
  // A colon in the host means an IPv6 address whose brackets were dropped when splitting; without
  // them its colons would run into the port's.
  r += P.NomServeur.find(':') != std::string::npos ? "[" + P.NomServeur + "]" : P.NomServeur;
  // No port (0) or the scheme's own: none written.
  if (P.Port != 0 && P.Port != (P.Https ? 443 : 80)) r += ":" + std::to_string(P.Port);
  r += P.Chemin + P.Extra;
  AUrl = std::move(r);
  return 0;
}

}  // namespace http
