/*
 * Converts doubles to bounded integers under a chosen rounding mode and computes CRC-32 values
 * through zlib.
 */
#include "core/Mathematique.h"

#include <zlib.h>

#include <cmath>

#include "platform/rtl/Utf16.h"

int32_t TMethodesMathematique::DoubleEnEntier(double AValeur, TypeArrondi AArrondi) {
  // Absorbs binary rounding error: 2.9999999999999996 becomes 3 with arInferieur, not 2.
  constexpr double tolerance = 1e-12;
  // Out-of-range values are clamped first, as casting them would be undefined; the lower bound is
  // -2147483647.
  if (AValeur > 2147483647.0) return 2147483647;
  if (AValeur < -2147483647.0) return -2147483647;
  switch (AArrondi) {
    // Halves go upwards, not away from zero: 2.5 gives 3 and -2.5 gives -2.
    case TypeArrondi::arPlusProche: return static_cast<int32_t>(std::floor(AValeur + 0.5 + tolerance));
    case TypeArrondi::arInferieur: return static_cast<int32_t>(std::floor(AValeur + tolerance));
    case TypeArrondi::arSuperieur: return static_cast<int32_t>(std::ceil(AValeur - tolerance));
    case TypeArrondi::arTronque: {
      double s = AValeur > 0 ? 1.0 : (AValeur < 0 ? -1.0 : 0.0);
      return static_cast<int32_t>(std::trunc(AValeur + s * tolerance));
    }
  }
  return 0;
}

uint32_t TMethodesMathematique::Crc32(const void* ATampon, size_t ALongueur, uint32_t ACrc) {
  // For a null buffer zlib returns its initial value, 0, whatever ACrc holds.
  if (!ATampon) return static_cast<uint32_t>(crc32(ACrc, Z_NULL, 0));
  return static_cast<uint32_t>(crc32_z(ACrc, static_cast<const Bytef*>(ATampon), ALongueur));
}

uint32_t TMethodesMathematique::Crc32(const std::vector<uint8_t>& AOctets, size_t ALongueur, uint32_t ACrc) {
  return Crc32(AOctets.empty() ? nullptr : AOctets.data(), ALongueur, ACrc);
}

uint32_t TMethodesMathematique::Crc32_Old(const std::string& ATexte) {
  std::u16string u = VersUtf16(ATexte);
  std::vector<uint8_t> octets;
  octets.reserve(u.size() * 2);
  for (char16_t c : u) {
    octets.push_back(static_cast<uint8_t>(c & 0xFF));
    octets.push_back(static_cast<uint8_t>(c >> 8));
  }
  // zlib complements the register on entry and on exit: passing all ones starts it at 0, and the
  // outer complement undoes the last one.
  return ~Crc32(octets, octets.size(), 0xFFFFFFFFu);
}
