#pragma once
// TypeDomaine: a set of cycles held in 256 bits. Bit 0 of the first word marks an extended domain
// whose second to fourth words are in use. Its text form lists cycles 1 to 208 as "[1..3,5,8..10]".

#include <array>
#include <cstdint>
#include <string>

#include "core/AttributsRTTI.h"

struct TypeDomaine {
  std::array<uint64_t, 4> Valeur{};

  bool EstEtendu() const { return Valeur[0] & 1u; }
  bool Contient(int ACycle) const;
  void Inclure(int ACycle);
  static int Comparer(const TypeDomaine& A, const TypeDomaine& B);
  std::string ToString() const;
  bool operator==(const TypeDomaine&) const = default;
};

int32_t ComparerDomaines(const void* A, const void* B);

class TComparerDomaine {
 public:
  static IPtr<IComparateurNonType> GetComparateur();
};
class TStringReprDomaine {
 public:
  static std::string ToStringRepr(const TypeDomaine& ADomaine) { return ADomaine.ToString(); }
};
