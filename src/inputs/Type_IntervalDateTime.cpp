/*
 * Compares date-time intervals and arrays of them. Containment rounds its bounds to whole
 * milliseconds, whereas ordering works on the exact values, so two bounds equal for one may differ
 * for the other. Compare sorts copies, leaving the caller's arrays as they were.
 */
#include "inputs/Type_IntervalDateTime.h"

#include <algorithm>
#include <cmath>

namespace {

// A TDateTime counts days, so 0.5 gives 43,200,000.
int64_t Milliseconde(TDateTime ADate) { return std::llround(ADate * 86'400'000.0); }

int ComparerExact(TDateTime A, TDateTime B) { return A == B ? 0 : (A < B ? -1 : 1); }

}  // namespace

bool TypeIntervalDateTime::Contient(const TypeIntervalDateTime& AAutre) const {
  return Milliseconde(DateDebut) <= Milliseconde(AAutre.DateDebut) &&
         Milliseconde(DateFin) >= Milliseconde(AAutre.DateFin);
}

int TypeIntervalDateTime::Comparer(const TypeIntervalDateTime& AAutre) const {
  int r = ComparerExact(DateDebut, AAutre.DateDebut);
  return r != 0 ? r : ComparerExact(DateFin, AAutre.DateFin);
}

void TCompareIntervalDateTimeDynArray::Reordonner(TIntervalDatetimeDynArray& ATableau) {
  // A total order, so that two arrays holding the same intervals always compare element by element.
  std::sort(ATableau.begin(), ATableau.end(),
            [](const TypeIntervalDateTime& A, const TypeIntervalDateTime& B) { return A.EstAvant(B); });
}

int TCompareIntervalDateTimeDynArray::Compare(const TIntervalDatetimeDynArray& AGauche,
                                              const TIntervalDatetimeDynArray& ADroite) const {
  TIntervalDatetimeDynArray g = AGauche, d = ADroite;
  Reordonner(g);
  Reordonner(d);
  // Settled before FInverse is looked at, so an empty array comes last in the inverse order too.
  if (g.empty()) return d.empty() ? 0 : 1;
  if (d.empty()) return -1;
  for (size_t i = 0; i < std::min(g.size(), d.size()); ++i) {
    // Both copies stay sorted earliest first; inverting only swaps the operands.
    int r = FInverse ? d[i].Comparer(g[i]) : g[i].Comparer(d[i]);
    if (r != 0) return r;
  }
  return 0;
}
