/*
 * Splits a URL into its fields and rebuilds it, leaving the parsing and joining proper to the http
 * functions. Decomposer fills the fields; TrySetUrlComplete turns its code into a bool and
 * SetUrlComplete turns it into an exception. The scheme word is kept apart in Protocole, so that
 * TryGetUrlComplete can put it back in the joined text.
 */
#include "core/UrlDecomposee.h"

#include <unicode/uchar.h>

#include "core/ExceptionWinhttp.h"
#include "platform/http/AnalyseUrl.h"
#include "platform/http/ErreursHttp.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/Texte.h"

namespace {

bool CommenceParSansCasse(const std::string& S, const char* APrefixe) { return CommenceSansCasseAscii(S, APrefixe); }

}  // namespace

TypeUrlDecomposee TypeUrlDecomposee::Create(const std::string& AUrlComplete) {
  TypeUrlDecomposee r;
  r.SetUrlComplete(AUrlComplete);
  return r;
}

bool TypeUrlDecomposee::TrySetUrlComplete(const std::string& AUrl) { return Decomposer(AUrl) == 0; }

uint32_t TypeUrlDecomposee::Decomposer(const std::string& AUrl) {
  std::string texte = AUrl;
  // The colon is part of the prefix, so "https:" does not match this first test.
  if (CommenceParSansCasse(AUrl, "http:")) {
    Protocole = "http";
  } else if (CommenceParSansCasse(AUrl, "https:")) {
    Protocole = "https";
  } else {
    // A first word of letters and digits followed by ":" is a scheme we read as HTTP.
    size_t i = 0;
    while (i < AUrl.size()) {
      size_t suivant = i;
      char32_t c = LireCodePoint(AUrl, suivant);
      if (!u_isalpha(static_cast<UChar32>(c)) && u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) break;
      // i moves only once the character is accepted, so it stops on the first one that is neither
      // a letter nor a decimal digit.
      i = suivant;
    }
    if (i < AUrl.size() && AUrl[i] == ':') {
      Protocole = AUrl.substr(0, i);
      texte = "http" + AUrl.substr(i);
    } else {
      Protocole.clear();
    }
  }
  http::TPartiesUrl p;
  // The parts go into a local first, so a refusal leaves before the fields below are touched.
  if (uint32_t code = http::DecomposerUrl(texte, p)) return code;
  Https = p.Https;
  NomServeur = p.NomServeur;
  PortTcp = p.Port;
  Identifiant = p.Identifiant;
  MotDePasse = p.MotDePasse;
  ParamUrl = p.Chemin;
  ExtraInfo = p.Extra;
  return 0;
}

void TypeUrlDecomposee::SetUrlComplete(const std::string& AUrl) {
  if (uint32_t code = Decomposer(AUrl)) throw EExceptionWinhttp(code, "WinHttpCrackUrl");
}

bool TypeUrlDecomposee::TryGetUrlComplete(std::string& AUrl) const {
  http::TPartiesUrl p;
  p.Https = Https;
  p.NomServeur = NomServeur;
  p.Port = PortTcp;
  p.Identifiant = Identifiant;
  p.MotDePasse = MotDePasse;
  p.Chemin = ParamUrl;
  p.Extra = ExtraInfo;
  if (http::ComposerUrl(p, AUrl) != 0) return false;
  if (!Protocole.empty()) AUrl = Protocole + AUrl.substr(AUrl.find(':'));
  return true;
}

std::string TypeUrlDecomposee::GetUrlComplete() const {
  std::string r;
  // The bool has lost the code of ComposerUrl, so the exception carries a fixed one.
  if (!TryGetUrlComplete(r)) throw EExceptionWinhttp(http::ErreurUrlInvalide, "WinHttpCreateUrl");
  return r;
}

std::string TypeUrlDecomposee::AuthentificationBasique() const {
  if (Identifiant.empty()) return {};
  // The colon stays when the password is empty: user "a" encodes "a:".
  return "Authorization: Basic " + Base64Encoder(Identifiant + ":" + MotDePasse);
}
