/*
 * Converts doubles with std::to_chars and std::from_chars. TexteEnReel builds on LireReel and adds
 * the demand that the number fill the whole text.
 */
#include "platform/rtl/Nombres.h"

#include <charconv>
#include <system_error>

#include "platform/rtl/Assertion.h"

std::string ReelEnTexte(double AValeur, char AType, int APrecision) {
  std::chars_format format = std::chars_format::general;
  bool majuscules = false;
  switch (AType) {
    case 'f': format = std::chars_format::fixed; break;
    case 'E': majuscules = true; [[fallthrough]];
    case 'e': format = std::chars_format::scientific; break;
    case 'G': majuscules = true; [[fallthrough]];
    case 'g': break;
    default: VR_ASSERT_MSG(false, "ReelEnTexte: type de nombre inconnu"); break;
  }
  // As in printf, a negative precision counts as none given, which means 6.
  if (APrecision < 0) APrecision = 6;
  // A fixed text of the largest double has 309 digits before its decimals.
  std::string r(static_cast<size_t>(APrecision) + 330, '\0');
  const auto [fin, erreur] = std::to_chars(r.data(), r.data() + r.size(), AValeur, format, APrecision);
  VR_ASSERT_MSG(erreur == std::errc(), "ReelEnTexte: tampon trop court");
  r.resize(static_cast<size_t>(fin - r.data()));
  // to_chars writes lower case only, so 1e+20 becomes 1E+20 and inf becomes INF here.
  if (majuscules)
    for (char& c : r)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

size_t LireReel(std::string_view ATexte, double& AValeur) {
  size_t debut = 0;
  // from_chars takes a "-" only; a "+" before a digit, a "." or a word is the same number.
  if (!ATexte.empty() && ATexte[0] == '+') {
    // Without this test "+-5" would lose its plus and be read as -5.
    if (ATexte.size() < 2 || ATexte[1] == '-' || ATexte[1] == '+') return 0;
    debut = 1;
  }
  double v = 0;
  const char* premier = ATexte.data() + debut;
  const auto [fin, erreur] = std::from_chars(premier, ATexte.data() + ATexte.size(), v, std::chars_format::general);
  if (erreur != std::errc() || fin == premier) return 0;
  AValeur = v;
  // Counted from the start of ATexte, plus sign included: "+1.5x" gives 4.
  return static_cast<size_t>(fin - ATexte.data());
}

bool TexteEnReel(std::string_view ATexte, double& AValeur) {
  double v = 0;
  // The local v keeps a partial read, such as the 12 of "12ab", out of AValeur.
  if (ATexte.empty() || LireReel(ATexte, v) != ATexte.size()) return false;
  AValeur = v;
  return true;
}
