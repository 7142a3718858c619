/*
 * Checks address syntax with one PCRE2 pattern, compiled on each call; the list check applies it
 * to the trimmed parts in turn and stops at the first failure.
 */
#include "core/OutilsAdresseMail.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "core/Texte.h"

namespace {
bool Correspond(const std::string& ATexte) {
  static const char* motif = R"(^([^\s@\.]+\.)*[^\s@\.]+@([^\s@\.]+\.)+[^\s@\.]+$)";
  int erreur = 0;
  PCRE2_SIZE position = 0;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(motif), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &erreur, &position, nullptr),
      &pcre2_code_free);
  if (!code) return false;
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> donnees(
      pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
  // A text that is not valid UTF-8 never matches (PCRE2 refuses it).
  return pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(ATexte.data()), ATexte.size(), 0, PCRE2_NOTEMPTY,
                     donnees.get(), nullptr) >= 0;
}
}  // namespace

bool TOutilsAdresseMail::EstCorrectementFormee(const std::string& AAdresse) { return Correspond(AAdresse); }

bool TOutilsAdresseMail::SontCorrectementFormees(const std::string& AListe) {
  size_t p = 0;
  while (true) {
    size_t q = AListe.find(';', p);
    if (!Correspond(Trim(AListe.substr(p, q == std::string::npos ? std::string::npos : q - p)))) return false;
    if (q == std::string::npos) return true;
    p = q + 1;
  }
}
