/*
 * Each check reads the entry byte by byte and answers an empty string when it passes, or a
 * formatted message carrying the length limit when it does not. The three code-like entries share
 * one template for emptiness, length and allowed characters, while free text has its own loop.
 * Nothing is kept between calls.
 */
#include "shell/ControleSaisiesLanceur.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {

bool EstAlphanumeriqueAscii(unsigned char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

template <class FAutorise>
bool Accepte(const std::string& ATexte, size_t ALongueurMax, FAutorise AAutorise) {
  if (ATexte.empty() || ATexte.size() > ALongueurMax) return false;
  for (unsigned char c : ATexte)
    if (!AAutorise(c)) return false;
  return true;
}

}  // namespace

std::string TControleSaisiesLanceur::VerifierNumeroHebergement(const std::string& ANumero) {
  if (Accepte(ANumero, KLongueurNumeroHebergement,
              [](unsigned char c) { return EstAlphanumeriqueAscii(c) || c == '.' || c == '-' || c == '_'; }))
    return {};
  return FormatRes(ControleSaisiesLanceur_RS_NumeroHebergement_D, {KLongueurNumeroHebergement});
}

std::string TControleSaisiesLanceur::VerifierNumeroFacture(const std::string& ANumero) {
  bool significatif = false;
  // A number made of separators alone, such as "- / -", would pass the character test below, so
  // one letter or digit is looked for first.
  for (unsigned char c : ANumero) significatif = significatif || EstAlphanumeriqueAscii(c);
  if (significatif && Accepte(ANumero, KLongueurNumeroFacture, [](unsigned char c) {
        return EstAlphanumeriqueAscii(c) || c == ' ' || c == '.' || c == '/' || c == '-' || c == '_';
      }))
    return {};
  return FormatRes(ControleSaisiesLanceur_RS_NumeroFacture_D, {KLongueurNumeroFacture});
}

std::string TControleSaisiesLanceur::VerifierCodeActivation(const std::string& ACode) {
  if (Accepte(ACode, KLongueurCodeActivation, [](unsigned char c) { return c > ' ' && c < 127; })) return {};
  return FormatRes(ControleSaisiesLanceur_RS_CodeActivation_D, {KLongueurCodeActivation});
}

std::string TControleSaisiesLanceur::VerifierTexte(const std::string& ATexte, const std::string& AChamp, int ALongueurMax) {
  // An empty text passes. The length counts UTF-16 units but the loop reads bytes: an "é" is one
  // unit, and its two UTF-8 bytes, both above 127, are accepted.
  bool valide = LongueurUtf16(ATexte) <= static_cast<size_t>(ALongueurMax);
  for (unsigned char c : ATexte) valide = valide && c >= ' ' && c != 127;
  if (valide) return {};
  return FormatRes(ControleSaisiesLanceur_RS_TexteInvalide_SD, {AChamp, ALongueurMax});
}
