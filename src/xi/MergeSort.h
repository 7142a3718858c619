#pragma once
// Stable sort of a range of plain values with a caller's comparison: runs found or extended by
// binary insertion, then merged pairwise; linear on ordered input.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace xi {

template <class T>
class TMergeSort {
 public:
  // Sorts A[ALo .. AHi - 1] of an array of ALongueur values.
  template <class Cmp>
  static void Sort(T* A, int32_t ALongueur, Cmp&& AComparer, int32_t ALo, int32_t AHi) {
    if (ALo > AHi) throw Exception("fromIndex(" + std::to_string(ALo) + ") > toIndex(" + std::to_string(AHi) + ")");
    if (ALo < 0) throw Exception("fromIndex < 0");
    if (AHi > ALongueur) throw Exception("toIndex > length");
    int32_t n = AHi - ALo;
    if (n < 2) return;
    T* a = A + ALo;
    constexpr int32_t kRun = 32;
    for (int32_t d = 0; d < n; d += kRun) InsertionBinaire(a + d, std::min(kRun, n - d), AComparer);
    if (n <= kRun) return;
    std::vector<T> tampon(static_cast<size_t>(n));
    for (int32_t largeur = kRun; largeur < n; largeur *= 2) {
      for (int32_t g = 0; g + largeur < n; g += 2 * largeur) {
        int32_t m = g + largeur, d = std::min(g + 2 * largeur, n);
        if (AComparer(a[m - 1], a[m]) <= 0) continue;  // already in order
        std::copy(a + g, a + m, tampon.begin());
        int32_t i = 0, j = m, k = g, fin = m - g;
        while (i < fin && j < d) a[k++] = AComparer(a[j], tampon[size_t(i)]) < 0 ? a[j++] : tampon[size_t(i++)];
        while (i < fin) a[k++] = tampon[size_t(i++)];
      }
    }
  }
  template <class Cmp>
  static void Sort(std::vector<T>& A, Cmp&& AComparer) {
    Sort(A.data(), int32_t(A.size()), AComparer, 0, int32_t(A.size()));
  }

 private:
  template <class Cmp>
  static void InsertionBinaire(T* a, int32_t n, Cmp& cmp) {
    for (int32_t i = 1; i < n; ++i) {
      T pivot = a[i];
      int32_t lo = 0, hi = i;
      while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (cmp(pivot, a[mid]) < 0)
          hi = mid;
        else
          lo = mid + 1;
      }
      std::move_backward(a + lo, a + i, a + i + 1);
      a[lo] = pivot;
    }
  }
};

}  // namespace xi
