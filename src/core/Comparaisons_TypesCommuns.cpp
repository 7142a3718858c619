/*
 * Orders two values and reports whether they differ, so calls can be joined with || and the first
 * difference decides. Text goes through CompareStringLocale, whose 1, 2 or 3 becomes -1, 0 or 1 by
 * subtracting 2. The array comparison chains the integer ones.
 */
#include "core/Comparaisons_TypesCommuns.h"

#include <algorithm>

#include "core/GestionIcu.h"
#include "core/VrDouble.h"

bool ComparerEntiers(int32_t A, int32_t B, int32_t& AResultat) {
  AResultat = A < B ? -1 : (A > B ? 1 : 0);
  return AResultat != 0;
}
bool ComparerCardinaux(uint32_t A, uint32_t B, int32_t& AResultat) {
  AResultat = A < B ? -1 : (A > B ? 1 : 0);
  return AResultat != 0;
}
// Gives the distance, not just a sign: 3 against 10 leaves -7.
bool DifferenceEntiers(uint8_t A, uint8_t B, int32_t& AResultat) {
  AResultat = static_cast<int32_t>(A) - static_cast<int32_t>(B);
  return AResultat != 0;
}
bool ComparerTexte(const std::string& A, const std::string& B, int32_t& AResultat) {
  AResultat = CompareStringLocale(nullptr, NORM_IGNORECASE, A, B) - 2;
  return AResultat != 0;
}
bool ComparerChainesLocale(const std::string& A, const std::string& B, int32_t& AResultat) {
  AResultat = CompareStringLocale(nullptr, 0, A, B) - 2;
  return AResultat != 0;
}
bool ComparerReels(double A, double B, int32_t& AResultat) {
  AResultat = A == B ? 0 : (A < B ? -1 : 1);
  return AResultat != 0;
}
bool ComparerReelsExacts(double A, double B, int32_t& AResultat) {
  AResultat = ComparerReelsParBits(&A, &B);
  return AResultat != 0;
}
// The first differing element decides, so {2} follows {1, 9}; after an equal prefix the shorter
// array comes first.
bool ComparerTableauxCardinaux(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, int32_t& AResultat) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i)
    if (ComparerCardinaux(A[i], B[i], AResultat)) return true;
  return ComparerEntiers(static_cast<int32_t>(A.size()), static_cast<int32_t>(B.size()), AResultat);
}
// Both pointers must point to live std::string objects.
int32_t ComparerChainesSansCasseNiAccents(const void* A, const void* B) {
  return CompareStringLocale(nullptr, NORM_IGNORECASE | NORM_IGNORENONSPACE, *static_cast<const std::string*>(A),
                             *static_cast<const std::string*>(B)) - 2;
}
