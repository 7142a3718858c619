#pragma once
// Double to integer conversion with a rounding mode and a tolerance, and CRC-32 (zlib).

#include <cstdint>
#include <string>
#include <vector>

enum class TypeArrondi { arPlusProche = 0, arInferieur = 1, arSuperieur = 2, arTronque = 3 };

class TMethodesMathematique {
 public:
  TMethodesMathematique() = delete;
  static int32_t DoubleEnEntier(double AValeur, TypeArrondi AArrondi);
  static uint32_t Crc32(const void* ATampon, size_t ALongueur, uint32_t ACrc);
  static uint32_t Crc32(const std::vector<uint8_t>& AOctets, size_t ALongueur, uint32_t ACrc);
  // The standard CRC-32 register over the text's UTF-16 little-endian bytes, started at 0 and not
  // complemented at the end.
  static uint32_t Crc32_Old(const std::string& ATexte);
};
