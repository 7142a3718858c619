/*
 * Orders two values given by address. The scalar functions load both sides through Ordre or
 * LireReel, sets and GUIDs go byte by byte through ComparerOctets, and texts and blobs are read as
 * the std objects found at those addresses. Nothing here can check the type, so the caller must
 * pick the function that matches the stored value.
 */
#include "core/AttributsRTTI.h"

#include <cstring>

#include "core/VrDouble.h"

namespace {
// Copying with memcpy lets A and B be unaligned for T. Comparing instead of subtracting avoids
// overflow: -2147483648 against 1 gives -1, where an int32_t difference would not fit.
template <class T>
int32_t Ordre(const void* A, const void* B) {
  T a, b;
  std::memcpy(&a, A, sizeof a);
  std::memcpy(&b, B, sizeof b);
  return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

// memcmp promises a sign and no more, so its result is reduced to -1, 0 or 1. The first differing
// byte decides: 01 00 against 00 02 gives 1.
int32_t ComparerOctets(const void* A, const void* B, int32_t ATaille) {
  // Must precede the cast: -1 as size_t would be an enormous length.
  if (ATaille < 1) return 0;
  int r = std::memcmp(A, B, static_cast<size_t>(ATaille));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int32_t TComparateurEnsemble::Comparer(const void* A, const void* B) { return ComparerOctets(A, B, FTaille); }

int32_t TBaseComparer::ComparerAnsiChar(const void* A, const void* B) { return Ordre<uint8_t>(A, B); }
// Compares the stored bytes, so 1 and 255 differ although both are nonzero.
int32_t TBaseComparer::ComparerBoolean(const void* A, const void* B) { return Ordre<uint8_t>(A, B); }
int32_t TBaseComparer::ComparerByte(const void* A, const void* B) { return Ordre<uint8_t>(A, B); }
int32_t TBaseComparer::ComparerChar(const void* A, const void* B) { return Ordre<uint16_t>(A, B); }
int32_t TBaseComparer::ComparerWord(const void* A, const void* B) { return Ordre<uint16_t>(A, B); }
int32_t TBaseComparer::ComparerCardinal(const void* A, const void* B) { return Ordre<uint32_t>(A, B); }
int32_t TBaseComparer::ComparerInteger(const void* A, const void* B) { return Ordre<int32_t>(A, B); }
int32_t TBaseComparer::ComparerInt64(const void* A, const void* B) { return Ordre<int64_t>(A, B); }
int32_t TBaseComparer::ComparerDate(const void* A, const void* B) {
  double a = LireReel(A), b = LireReel(B);
  return a < b ? -1 : (a > b ? 1 : 0);
}
int32_t TBaseComparer::ComparerDouble(const void* A, const void* B) {
  double a = LireReel(A), b = LireReel(B);
  return ComparerReelsParBits(&a, &b);
}
int32_t TBaseComparer::ComparerTexte(const void* A, const void* B) {
  // CSTR_EQUAL is 2, hence the subtraction that makes equal texts give 0.
  return CompareStringLocale(nullptr, NORM_IGNORECASE, *static_cast<const std::string*>(A),
                             *static_cast<const std::string*>(B)) - 2;
}
int32_t TBaseComparer::ComparerTObject(const void* A, const void* B) { return Ordre<uintptr_t>(A, B); }
int32_t TBaseComparer::ComparerTGUID(const void* A, const void* B) { return ComparerOctets(A, B, 16); }
int32_t TBaseComparer::ComparerBlob(const void* A, const void* B) {
  const auto& a = *static_cast<const std::vector<uint8_t>*>(A);
  const auto& b = *static_cast<const std::vector<uint8_t>*>(B);
  // Size comes before content: the single byte FF sorts before 00 00. Two empty blobs then give 0
  // without their data pointers being read.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return ComparerOctets(a.data(), b.data(), static_cast<int32_t>(a.size()));
}
int32_t TBaseComparer::ComparerEnsembleDeuxOctets(const void* A, const void* B) { return ComparerOctets(A, B, 2); }
int32_t TBaseComparer::ComparerEnsembleQuatreOctets(const void* A, const void* B) { return ComparerOctets(A, B, 4); }
int32_t TBaseComparer::ComparerEnsembleCinqOctets(const void* A, const void* B) { return ComparerOctets(A, B, 5); }
int32_t TBaseComparer::ComparerEnsembleSixOctets(const void* A, const void* B) { return ComparerOctets(A, B, 6); }
int32_t TBaseComparer::ComparerEnsembleSeptOctets(const void* A, const void* B) { return ComparerOctets(A, B, 7); }
int32_t TBaseComparer::ComparerEnsembleHuitOctets(const void* A, const void* B) { return ComparerOctets(A, B, 8); }
int32_t TBaseComparer::ComparerEnsembleNeufOctets(const void* A, const void* B) { return ComparerOctets(A, B, 9); }
