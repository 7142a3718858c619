/*
 * Orders doubles by first placing them in a category read from their bits, then comparing inside
 * the category. memcpy carries the bits over unchanged, and LireReel can thus read from an
 * unaligned address.
 */
#include "core/VrDouble.h"

#include <cstring>

uint64_t BitsReel(double AValeur) {
  uint64_t b;
  std::memcpy(&b, &AValeur, sizeof b);
  return b;
}
double ReelDeBits(uint64_t ABits) {
  double d;
  std::memcpy(&d, &ABits, sizeof d);
  return d;
}
double LireReel(const void* AAdresse) {
  double d;
  std::memcpy(&d, AAdresse, sizeof d);
  return d;
}

// Read as unsigned, patterns with the sign bit come after all the others, hence the order of the
// tests. The results rise with the order: 0 for negative NaNs, 2 for numbers, 4 for positive NaNs.
int CategorieReel(double AValeur) {
  uint64_t b = BitsReel(AValeur);
  if (b < 0x7FF0000000000000ull) return 2;
  if (b == 0x7FF0000000000000ull) return 3;
  if (b < 0x8000000000000000ull) return 4;
  if (b < 0xFFF0000000000000ull) return 2;
  if (b == 0xFFF0000000000000ull) return 1;
  return 0;
}

int ComparerReelsParBits(const double* A, const double* B) {
  uint64_t a = BitsReel(*A), b = BitsReel(*B);
  if (a == b) return 0;
  int ca = CategorieReel(*A), cb = CategorieReel(*B);
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (ca) {
    // Compared by value, so +0 and -0 are equal although their bits differ.
    case 2: return *A < *B ? -1 : (*A > *B ? 1 : 0);
    case 0: return a > b ? -1 : 1;
    default: return a < b ? -1 : 1;
  }
}

bool ReelsEgaux(const double* A, const double* B) { return ComparerReelsParBits(A, B) == 0; }
