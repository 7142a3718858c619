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
