/*
 * Replaces HTML tags by blanks, walking the text from match to match with a single compiled PCRE2
 * pattern shared by the callers.
 */
#include "core/OptimInitRegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "core/FragmentSgml.h"
#include "core/Texte.h"
#include "platform/rtl/Exception.h"

namespace {
struct TLibereur {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
}  // namespace

pcre2_code* TOptimInitRegEx::RegEx() {
  // A local static is initialised once, even when several threads make the first call together,
  // and its deleter frees the pattern at program exit. Callers borrow the pointer and must not
  // free it.
  static std::unique_ptr<pcre2_code, TLibereur> code([] {
    int erreur = 0;
    PCRE2_SIZE position = 0;
    const char* motif = R"(<\/?\w[^>]*>)";
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(motif), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &erreur, &position,
                         nullptr);
  }());
  return code.get();
}

std::string SupprimerBalisesHtml(std::string_view ATexte, bool ACompacter) {
  pcre2_code* code = TOptimInitRegEx::RegEx();
  std::string r;
  if (!ATexte.empty()) {
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> donnees(
        pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
    PCRE2_SIZE debut = 0;
    auto sujet = reinterpret_cast<PCRE2_SPTR>(ATexte.data());
    while (debut <= ATexte.size()) {
      int n = pcre2_match(code, sujet, ATexte.size(), debut, PCRE2_NOTEMPTY, donnees.get(), nullptr);
      // A negative result covers both the absence of a further tag and a matching error such as
      // invalid UTF-8; the remaining text is then copied unchanged.
      if (n < 0) break;
      PCRE2_SIZE* v = pcre2_get_ovector_pointer(donnees.get());
      // v[0] and v[1] bound the tag: in "a<b>c" they are 1 and 4, so "a" and a blank are appended
      // and the search resumes at "c".
      r.append(ATexte.substr(debut, v[0] - debut)).push_back(' ');
      debut = v[1];
    }
    if (debut < ATexte.size()) r.append(ATexte.substr(debut));
  }
  if (ACompacter) r = Trim(RemplacerTout(r, "  ", " "));
  return r;
}
