/*
 * Compares, lower-cases and splits text byte by byte, changing only ASCII letters, so UTF-8
 * sequences pass through intact. The prefix test checks the length first and then reuses the
 * whole-text comparison.
 */
#include "platform/rtl/Texte.h"

std::string MinusculesAscii(std::string_view ATexte) {
  std::string r(ATexte);
  for (char& c : r) c = MinusculeAscii(c);
  return r;
}

bool EgauxSansCasseAscii(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (MinusculeAscii(A[i]) != MinusculeAscii(B[i])) return false;
  return true;
}

bool CommenceSansCasseAscii(std::string_view ATexte, std::string_view APrefixe) {
  return ATexte.size() >= APrefixe.size() && EgauxSansCasseAscii(ATexte.substr(0, APrefixe.size()), APrefixe);
}

std::vector<std::string> DecouperSansVides(std::string_view ATexte, std::string_view ASeparateurs) {
  std::vector<std::string> r;
  size_t debut = 0;
  // Runs one step past the last byte, so the end of the text closes the final piece just as a
  // separator does.
  for (size_t i = 0; i <= ATexte.size(); ++i) {
    if (i < ATexte.size() && ASeparateurs.find(ATexte[i]) == std::string_view::npos) continue;
    if (i > debut) r.emplace_back(ATexte.substr(debut, i - debut));
    debut = i + 1;
  }
  return r;
}
