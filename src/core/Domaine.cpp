#include "core/Domaine.h"

bool TypeDomaine::Contient(int ACycle) const {
  if (ACycle < 0 || ACycle > 255) return false;
  return (Valeur[static_cast<size_t>(ACycle / 64)] >> (ACycle % 64)) & 1u;
}
void TypeDomaine::Inclure(int ACycle) {
  if (ACycle < 0 || ACycle > 255) return;
  Valeur[static_cast<size_t>(ACycle / 64)] |= uint64_t{1} << (ACycle % 64);
}

int TypeDomaine::Comparer(const TypeDomaine& A, const TypeDomaine& B) {
  for (size_t i = 3; i >= 1; --i)
    if (A.Valeur[i] != B.Valeur[i]) return A.Valeur[i] < B.Valeur[i] ? -1 : 1;
  uint64_t a = A.Valeur[0] & ~uint64_t{1}, b = B.Valeur[0] & ~uint64_t{1};
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::string TypeDomaine::ToString() const {
  std::string r;
  int run = 0;
  for (int c = 1; c <= 209; ++c) {
    if (c <= 208 && Contient(c)) {
      ++run;
      continue;
    }
    if (run > 0) {
      if (!r.empty()) r += ',';
      if (run > 1) r += std::to_string(c - run) + "..";
      r += std::to_string(c - 1);
      run = 0;
    }
  }
  return "[" + r + "]";
}

int32_t ComparerDomaines(const void* A, const void* B) {
  return TypeDomaine::Comparer(*static_cast<const TypeDomaine*>(A), *static_cast<const TypeDomaine*>(B));
}

IPtr<IComparateurNonType> TComparerDomaine::GetComparateur() {
  return CreerInterface<IComparateurNonType, TComparateurNonTypeFoncComparaison>(&ComparerDomaines);
}
