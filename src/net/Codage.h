#pragma once
// The general check of a text against character-class, length, repetition and forbidden-word rules.

#include <array>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClasseNonInstanciable.h"

// Character classes, in this order.
enum TypePwdChar : uint8_t { tcNum, tcLet, tcMin, tcMaj, tcSpe };
inline constexpr int NombreTypesPwdChar = 5;

// A set of TypePwdChar: bit i for the i-th value.
struct TypesPwdChar {
  uint8_t Bits = 0;
  constexpr TypesPwdChar() = default;
  constexpr TypesPwdChar(std::initializer_list<TypePwdChar> AValeurs) {
    for (auto v : AValeurs) Inclure(v);
  }
  constexpr bool Contient(TypePwdChar AValeur) const { return (Bits >> AValeur) & 1u; }
  constexpr void Inclure(TypePwdChar AValeur) { Bits = static_cast<uint8_t>(Bits | (1u << AValeur)); }
  constexpr bool EstVide() const { return Bits == 0; }
  friend constexpr bool operator==(TypesPwdChar, TypesPwdChar) = default;
};

// Per-class minimum counts; -1: no bound.
using TypeOccurences = std::array<int32_t, NombreTypesPwdChar>;
inline constexpr TypeOccurences OccurencesSansBorne{-1, -1, -1, -1, -1};

// Whether ATexte contains AMot, without regard to case (Unicode case folding); never for an empty word.
bool ContientSansCasse(const std::string& ATexte, const std::string& AMot);

class TCustomCodage : public TClasseNonInstanciable {
 public:
  // True when no rule failed. Lengths count UTF-16 code units; each character is one code point.
  // A per-class bound of AOccurencesMin other than -1 asks for at least that many characters of
  // the class; a class below its bound counts as missing.
  static bool VerifierString(const std::string& AString, int32_t ANbCaracteresMin, bool ASansRepetition,
                             TypesPwdChar AObligatoires, const std::vector<std::string>& AChainesInterdites,
                             const TypeOccurences& AOccurencesMin, TypesPwdChar& AErrTypesManquants,
                             bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines);
};
