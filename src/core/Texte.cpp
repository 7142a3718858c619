/*
 * Trims text, unifies its line breaks and wraps it to a given width. Wrapping converts to UTF-16,
 * cuts there and converts back, so that the width counts UTF-16 units and not bytes.
 */
#include "core/Texte.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

// Bytes are compared as unsigned: with a signed char, those of 128 and above would be negative and
// trimmed as blanks.
std::string TrimLeft(std::string_view ATexte) {
  size_t i = 0;
  while (i < ATexte.size() && static_cast<unsigned char>(ATexte[i]) <= 32) ++i;
  return std::string(ATexte.substr(i));
}
std::string TrimRight(std::string_view ATexte) {
  size_t n = ATexte.size();
  while (n > 0 && static_cast<unsigned char>(ATexte[n - 1]) <= 32) --n;
  return std::string(ATexte.substr(0, n));
}
std::string Trim(std::string_view ATexte) { return TrimLeft(TrimRight(ATexte)); }

std::string NormaliserFinsDeLigne(std::string_view ATexte, TypeStyleFinDeLigne AStyle) {
  const char* fin = AStyle == TypeStyleFinDeLigne::tlbsCRLF ? "\r\n" : "\n";
  std::string r;
  r.reserve(ATexte.size());
  for (size_t i = 0; i < ATexte.size(); ++i) {
    char c = ATexte[i];
    if (c == '\r' || c == '\n') {
      char autre = c == '\r' ? '\n' : '\r';
      // Only the opposite character completes a pair: CR LF is one break, but CR CR LF gives two.
      if (i + 1 < ATexte.size() && ATexte[i + 1] == autre) ++i;
      r += fin;
    } else {
      r += c;
    }
  }
  return r;
}

namespace {
std::u16string Couper(const std::u16string& S, const std::u16string& B, size_t W) {
  std::u16string r;
  std::u16string reste = S;
  while (true) {
    if (reste.size() <= W) return r + reste;
    // An empty break would be found at position 0 without end, so it is not searched for.
    size_t p = B.empty() ? std::u16string::npos : reste.find(B);
    if (p != std::u16string::npos) {
      r += Couper(reste.substr(0, p), B, W) + B;
      reste = reste.substr(p + B.size());
      continue;
    }
    // The blank stays at the end of its line: with W = 4, "un deux" gives "un " and "deux". W must
    // be at least 1, or W - 1 would wrap around.
    size_t blanc = reste.find_last_of(u' ', W - 1);
    size_t coupe = blanc == std::u16string::npos ? W : blanc + 1;
    r += reste.substr(0, coupe) + B;
    reste = reste.substr(coupe);
  }
}
}  // namespace

std::string CouperLignes(std::string_view ATexte, int ALargeur, std::string_view AFinDeLigne) {
  if (ALargeur < 1) throw EArgumentException(FormatRes(Texte_RS_LargeurCoupureInvalide_D, {ALargeur}));
  return DepuisUtf16(Couper(VersUtf16(ATexte), VersUtf16(AFinDeLigne), static_cast<size_t>(ALargeur)));
}
std::string CouperLignes(std::string_view ATexte, int ALargeur, TypeStyleFinDeLigne AStyle) {
  return CouperLignes(ATexte, ALargeur, AStyle == TypeStyleFinDeLigne::tlbsCRLF ? "\r\n" : "\n");
}
