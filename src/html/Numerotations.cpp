/*
 * Turns an item's ordinal into its label through one static function that picks the format.
 * Letters are produced digit by digit from the right, while Roman numerals join a run of thousands
 * with one group per decimal digit.
 */
#include "html/Numerotations.h"

namespace {

std::string Groupe(uint32_t AChiffre, char AUn, char ACinq, char ADix) {
  switch (AChiffre) {
    case 0: return {};
    case 1: case 2: case 3: return std::string(AChiffre, AUn);
    case 4: return {AUn, ACinq};
    case 5: return {ACinq};
    case 6: case 7: case 8: return ACinq + std::string(AChiffre - 5, AUn);
    case 9: return {AUn, ADix};
    default: return {};
  }
}

}  // namespace

std::string TNumerotation::IntToTypeNumerotation(uint32_t AValue, TypeNumerotation AFormat) {
  switch (AFormat) {
    case n123: return std::to_string(static_cast<int32_t>(AValue));
    case nABC: {
      if (AValue == 0) return {};
      uint16_t v = static_cast<uint16_t>(AValue & 0xFFFF);
      std::string texte;
      do {
        uint16_t r = static_cast<uint16_t>(v % 26);
        // There is no zero digit: remainder 0 is written as Z and borrows 26 from the rest. So 52
        // gives Z, then (52 - 26) / 26 = 1 gives A, hence "AZ".
        if (r == 0) {
          texte.insert(texte.begin(), 'Z');
          v = static_cast<uint16_t>(v - 26);
        } else {
          texte.insert(texte.begin(), static_cast<char>('A' + r - 1));
          v = static_cast<uint16_t>(v - r);
        }
        v = static_cast<uint16_t>(v / 26);
      } while (v != 0);
      return texte;
    }
    case NRoman: {
      if (AValue == 0) return {};
      // Thousands as a run of "M" (a list never reaches the millions, where this grows long).
      const uint32_t milliers = AValue / 1000;
      std::string texte(milliers > 100 ? 100 : milliers, 'M');
      const uint32_t reste = AValue % 1000;
      // For 1994, one M is followed by CM, XC and IV.
      return texte + Groupe(reste / 100, 'C', 'D', 'M') + Groupe((reste % 100) / 10, 'X', 'L', 'C') +
             Groupe(reste % 10, 'I', 'V', 'X');
    }
  }
  return {};
}
