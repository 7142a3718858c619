// Header encoding, address lists and envelope addresses on any text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/CourrierHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string t(reinterpret_cast<const char*>(AData), ASize);
  std::string e = TEncodageEnteteMime::EncoderEntete(t, ASize % 2 == 0);
  for (char c : e)
    if (static_cast<unsigned char>(c) >= 128) __builtin_trap();  // an encoded header is ASCII
  (void)TEncodageEnteteMime::EncoderPhrase(t);
  TypeNomsEtAdressesEMail r;
  if (TCourrierHtml::TryConstruireNomsEtAdressesEMail("Nom", t, t, r))
    for (const auto& a : r)
      if (!EstAdresseEMailValide(a.Adresse)) __builtin_trap();
  // A converted domain is a host name: letters, digits, hyphens and dots, whatever it came from.
  std::string ascii;
  if (DomaineEnIdna(t, ascii))
    for (char c : ascii)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') __builtin_trap();
  (void)TObjetMime::Replier(t);
  // Quoted-printable: ASCII lines of at most 76 characters.
  std::string qp = TObjetMime::EncoderEnQuotedPrintable(t);
  size_t debutLigne = 0;
  for (size_t i = 0; i <= qp.size(); ++i) {
    if (i < qp.size() && static_cast<unsigned char>(qp[i]) >= 128) __builtin_trap();
    if (i == qp.size() || qp[i] == '\r') {
      if (i - debutLigne > 76) __builtin_trap();
      debutLigne = i + 2;
    }
  }
  // An address written by the user stays on one header line.
  for (char c : TCourrierHtml::FormaterAdresseLibre(t))
    if (c == '\r' || c == '\n') __builtin_trap();
  TCourrierHtml c("B");
  c.SetCorpsHtml(t);
  (void)c.GetCorpsHtml();
  return 0;
}
