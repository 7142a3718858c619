/*
 * Trier cuts the range into ascending runs from left to right and stacks their starts and lengths;
 * Fusionner merges neighbours as the stack grows, and a last loop reduces it to one run. MergeAt
 * trims what is already in place, then MergeLo or MergeHi copies the shorter side into the buffer
 * and fills the array from the front or from the back. On a tie the left run's value ends up in
 * front, which keeps the sort stable. The state of one sort lives in TEtat; a caller's buffer can
 * outlast it.
 */
#pragma once
// TimSort: a stable sort of a range of plain values with a caller's comparison (negative, 0 or
// positive). Natural runs (a strictly descending one is reversed) are extended to a minimum run
// by binary insertion and merged with galloping; linear on ordered input.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Assertion.h"
#include "platform/rtl/Exception.h"

namespace xi {

// The merge buffer of a sort: small merges use the room inside it; a larger one takes, once, a
// heap block large enough for every merge of the sort (half the range). Kept by a caller that
// sorts again and again, the block serves every later sort of no more elements.
template <class T>
class TTamponTri {
 public:
  static constexpr int32_t kTailleLocale = 256;
  TTamponTri() = default;
  TTamponTri(const TTamponTri&) = delete;
  TTamponTri& operator=(const TTamponTri&) = delete;
  // Room for at least ANecessaire values; AMaximum (>= ANecessaire) is what the whole sort may
  // ask, and what a heap block gets.
  T* Obtenir(int32_t ANecessaire, int32_t AMaximum) {
    // In a sort of 1000 values, a request of 300 takes a block of 501, and a later one of 400
    // reuses it. What the room held before is not kept: each merge fills it anew.
    if (ANecessaire <= kTailleLocale) return FLocal;
    if (ANecessaire > FCapacite) {
      FTas.reset();
      FTas = std::make_unique<T[]>(size_t(AMaximum));
      FCapacite = AMaximum;
      ++FNbAllocations;
    }
    return FTas.get();
  }
  // Heap blocks taken since the buffer was made.
  int32_t NbAllocations() const { return FNbAllocations; }
  int32_t Capacite() const { return FCapacite; }

 private:
  T FLocal[kTailleLocale];
  std::unique_ptr<T[]> FTas;
  int32_t FCapacite = 0;
  int32_t FNbAllocations = 0;
};

template <class T>
class TMergeSort {
 public:
  // Sorts A[ALo .. AHi - 1] of an array of ALongueur values.
  template <class Cmp>
  static void Sort(T* A, int32_t ALongueur, Cmp&& AComparer, int32_t ALo, int32_t AHi) {
    TTamponTri<T> tampon;
    Sort(A, ALongueur, AComparer, ALo, AHi, tampon);
  }
  // The same with the caller's merge buffer.
  template <class Cmp>
  static void Sort(T* A, int32_t ALongueur, Cmp&& AComparer, int32_t ALo, int32_t AHi, TTamponTri<T>& ATampon) {
    if (ALo > AHi) throw Exception("fromIndex > toIndex");
    if (ALo < 0) throw Exception("fromIndex < 0");
    if (AHi > ALongueur) throw Exception("toIndex > arrayLen");
    TEtat<Cmp> e(A, AComparer, ATampon);
    e.Trier(ALo, AHi);
  }
  template <class Cmp>
  static void Sort(std::vector<T>& A, Cmp&& AComparer) {
    Sort(A.data(), int32_t(A.size()), AComparer, 0, int32_t(A.size()));
  }
  template <class Cmp>
  static void Sort(std::vector<T>& A, Cmp&& AComparer, TTamponTri<T>& ATampon) {
    Sort(A.data(), int32_t(A.size()), AComparer, 0, int32_t(A.size()), ATampon);
  }
  // Halves n until it is below 32 and adds 1 if a 1 bit was shifted out, so that n divided by the
  // result is a power of two or just under, which balances the merges. 1000 goes 500, 250, 125,
  // 62, 31 and gives 32; 1024 gives 16.
  static int32_t MinRunLength(int32_t n) {
    int32_t r = 0;
    while (n >= kMinMerge) {
      r |= n & 1;
      n >>= 1;
    }
    return n + r;
  }

 private:
  static constexpr int32_t kMinMerge = 32;
  static constexpr int32_t kMinGallop = 7;

  template <class Cmp>
  struct TEtat {
    TEtat(T* AA, Cmp& AC, TTamponTri<T>& ATampon) : a(AA), c(AC), tampon(ATampon) {}
    T* a;
    Cmp& c;
    TTamponTri<T>& tampon;
    int32_t minGallop = kMinGallop;
    T* tmp = nullptr;
    // No merge needs more than half the range.
    int32_t maxTmp = 0;
    // Pending runs: the collapse rule keeps their lengths growing faster than the Fibonacci
    // numbers, so a 32-bit count never needs more than this.
    static constexpr int32_t kMaxRuns = 85;
    int32_t runBase[kMaxRuns];
    int32_t runLen[kMaxRuns];
    int32_t nbRuns = 0;

    void Empiler(int32_t base, int32_t len) {
      VR_ASSERT(nbRuns < kMaxRuns);
      runBase[nbRuns] = base;
      runLen[nbRuns] = len;
      ++nbRuns;
    }
    void Trier(int32_t lo, int32_t hi) {
      int32_t restant = hi - lo;
      maxTmp = restant / 2 + 1;
      if (restant < 2) return;
      if (restant < kMinMerge) {
        InsertionBinaire(lo, hi, lo + Run(lo, hi));
        return;
      }
      const int32_t minRun = MinRunLength(restant);
      do {
        int32_t len = Run(lo, hi);
        if (len < minRun) {
          int32_t force = std::min(restant, minRun);
          InsertionBinaire(lo, lo + force, lo + len);
          len = force;
        }
        Empiler(lo, len);
        Fusionner();
        lo += len;
        restant -= len;
      } while (restant != 0);
      while (nbRuns > 1) {
        int32_t n = nbRuns - 2;
        // Picks the smaller neighbour of the middle run, as Fusionner does, but without waiting
        // for its length rule.
        if (n > 0 && runLen[n - 1] < runLen[n + 1]) --n;
        MergeAt(n);
      }
    }

    // Expects lo < hi and returns the length of the ascending run left at lo. Only a strict
    // descent is reversed, since reversing equal values would swap their order: 5 3 3 1 gives a
    // run of 2, turned into 3 5.
    int32_t Run(int32_t lo, int32_t hi) {
      int32_t runHi = lo + 1;
      if (runHi == hi) return 1;
      if (c(a[runHi++], a[lo]) < 0) {
        while (runHi < hi && c(a[runHi], a[runHi - 1]) < 0) ++runHi;
        std::reverse(a + lo, a + runHi);
      } else {
        while (runHi < hi && c(a[runHi], a[runHi - 1]) >= 0) ++runHi;
      }
      return runHi - lo;
    }

    // Expects a[lo .. debut - 1] to be sorted already; each further value is placed among those
    // before it.
    void InsertionBinaire(int32_t lo, int32_t hi, int32_t debut) {
      if (debut == lo) ++debut;
      for (; debut < hi; ++debut) {
        T pivot = a[debut];
        int32_t g = lo, d = debut;
        while (g < d) {
          int32_t m = (g + d) / 2;
          if (c(pivot, a[m]) < 0)
            d = m;
          else
            g = m + 1;  // equal elements stay in front: stable
        }
        std::move_backward(a + g, a + debut, a + debut + 1);
        a[g] = pivot;
      }
    }

    // Looks at the last three lengths X, Y, Z and merges until X > Y + Z and Y > Z. With 30, 20,
    // 10, the 30 is not above 20 + 10, so 20 and 10 merge first, then 30 and 30 give 60.
    void Fusionner() {
      while (nbRuns > 1) {
        int32_t n = nbRuns - 2;
        auto L = [&](int32_t i) { return runLen[i]; };
        if (n > 0 && L(n - 1) <= L(n) + L(n + 1)) {
          if (L(n - 1) < L(n + 1)) --n;
          MergeAt(n);
        } else if (L(n) <= L(n + 1)) {
          MergeAt(n);
        } else {
          break;
        }
      }
    }

    // i must be the last or second-last pair of runs. Left values not above the right run's first
    // stay where they are, as do right values not below the left run's last: 1 2 5 9 and 3 6 10 12
    // leave only 5 9 and 3 6 to merge.
    void MergeAt(int32_t i) {
      int32_t base1 = runBase[i], len1 = runLen[i];
      int32_t base2 = runBase[i + 1], len2 = runLen[i + 1];
      runLen[i] = len1 + len2;
      if (i == nbRuns - 3) {
        runBase[i + 1] = runBase[i + 2];
        runLen[i + 1] = runLen[i + 2];
      }
      --nbRuns;
      int32_t k = GallopRight(a[base2], a, base1, len1, 0);
      base1 += k;
      len1 -= k;
      if (len1 == 0) return;
      len2 = GallopLeft(a[base1 + len1 - 1], a, base2, len2, len2 - 1);
      if (len2 == 0) return;
      if (len1 <= len2)
        MergeLo(base1, len1, base2, len2);
      else
        MergeHi(base1, len1, base2, len2);
    }

    // Returns how many values of the sorted run are below key, so the place before any equal ones:
    // key 3 in 1 3 3 7 gives 1. Steps of 1, 3, 7, 15 from hint bracket the place and a binary
    // search ends it, which is cheap when hint is near.
    int32_t GallopLeft(const T& key, const T* b, int32_t base, int32_t len, int32_t hint) {
      int32_t lastOfs = 0, ofs = 1;
      if (c(key, b[base + hint]) > 0) {
        int32_t maxOfs = len - hint;
        while (ofs < maxOfs && c(key, b[base + hint + ofs]) > 0) {
          lastOfs = ofs;
          ofs = (ofs << 1) + 1;
          // Doubling past 32 bits turns negative; the limit then takes over.
          if (ofs <= 0) ofs = maxOfs;
        }
        if (ofs > maxOfs) ofs = maxOfs;
        lastOfs += hint;
        ofs += hint;
      } else {
        int32_t maxOfs = hint + 1;
        while (ofs < maxOfs && c(key, b[base + hint - ofs]) <= 0) {
          lastOfs = ofs;
          ofs = (ofs << 1) + 1;
          if (ofs <= 0) ofs = maxOfs;
        }
        if (ofs > maxOfs) ofs = maxOfs;
        // Offsets were counted backwards from hint, so the bounds swap: hint 9 with 3 and 7
        // becomes 2 and 6.
        int32_t t = lastOfs;
        lastOfs = hint - ofs;
        ofs = hint - t;
      }
      ++lastOfs;
      while (lastOfs < ofs) {
        int32_t m = lastOfs + (ofs - lastOfs) / 2;
        if (c(key, b[base + m]) > 0)
          lastOfs = m + 1;
        else
          ofs = m;
      }
      return ofs;
    }

    // Like GallopLeft, but returns the place after equal values: key 3 in 1 3 3 7 gives 3. Using
    // one for the other would break stability.
    int32_t GallopRight(const T& key, const T* b, int32_t base, int32_t len, int32_t hint) {
      int32_t ofs = 1, lastOfs = 0;
      if (c(key, b[base + hint]) < 0) {
        int32_t maxOfs = hint + 1;
        while (ofs < maxOfs && c(key, b[base + hint - ofs]) < 0) {
          lastOfs = ofs;
          ofs = (ofs << 1) + 1;
          if (ofs <= 0) ofs = maxOfs;
        }
        if (ofs > maxOfs) ofs = maxOfs;
        int32_t t = lastOfs;
        lastOfs = hint - ofs;
        ofs = hint - t;
      } else {
        int32_t maxOfs = len - hint;
        while (ofs < maxOfs && c(key, b[base + hint + ofs]) >= 0) {
          lastOfs = ofs;
          ofs = (ofs << 1) + 1;
          if (ofs <= 0) ofs = maxOfs;
        }
        if (ofs > maxOfs) ofs = maxOfs;
        lastOfs += hint;
        ofs += hint;
      }
      ++lastOfs;
      while (lastOfs < ofs) {
        int32_t m = lastOfs + (ofs - lastOfs) / 2;
        if (c(key, b[base + m]) < 0)
          ofs = m;
        else
          lastOfs = m + 1;
      }
      return ofs;
    }

    [[noreturn]] static void Contrat() { throw Exception("Comparison method violates its general contract!"); }

    // Relies on the trimming in MergeAt: the right run's first is below the left run's first, and
    // the left run's last is above the whole right run. With 5 9 in tmp and 3 6 on the right, 3
    // goes first, then 5; one value is left in tmp, so 6 moves down and 9 ends the range. The gap
    // c2 - dest stays equal to len1, so no unread value is overwritten.
    void MergeLo(int32_t base1, int32_t len1, int32_t base2, int32_t len2) {
      tmp = tampon.Obtenir(len1, maxTmp);
      std::copy(a + base1, a + base1 + len1, tmp);
      int32_t c1 = 0, c2 = base2, dest = base1;
      a[dest++] = a[c2++];
      if (--len2 == 0) {
        std::copy(tmp + c1, tmp + c1 + len1, a + dest);
        return;
      }
      if (len1 == 1) {
        std::copy(a + c2, a + c2 + len2, a + dest);
        a[dest + len2] = tmp[c1];
        return;
      }
      int32_t mg = minGallop;
      for (bool fin = false; !fin;) {
        int32_t n1 = 0, n2 = 0;
        do {
          if (c(a[c2], tmp[c1]) < 0) {
            a[dest++] = a[c2++];
            ++n2;
            n1 = 0;
            if (--len2 == 0) { fin = true; break; }
          } else {
            a[dest++] = tmp[c1++];
            ++n1;
            n2 = 0;
            // Stops at one, not zero: the last left value is the largest and goes after the rest
            // of the right run.
            if (--len1 == 1) { fin = true; break; }
          }
        } while ((n1 | n2) < mg);
        if (fin) break;
        do {
          n1 = GallopRight(a[c2], tmp, c1, len1, 0);
          if (n1 != 0) {
            std::copy(tmp + c1, tmp + c1 + n1, a + dest);
            dest += n1;
            c1 += n1;
            len1 -= n1;
            if (len1 <= 1) { fin = true; break; }
          }
          a[dest++] = a[c2++];
          if (--len2 == 0) { fin = true; break; }
          n2 = GallopLeft(tmp[c1], a, c2, len2, 0);
          if (n2 != 0) {
            std::copy(a + c2, a + c2 + n2, a + dest);
            dest += n2;
            c2 += n2;
            len2 -= n2;
            if (len2 == 0) { fin = true; break; }
          }
          a[dest++] = tmp[c1++];
          if (--len1 == 1) { fin = true; break; }
          // Each full round makes galloping easier to enter, and leaving it costs 2. From 7, a
          // single round gives 7 - 1 + 2 = 8, while three rounds give 6.
          --mg;
        } while (n1 >= kMinGallop || n2 >= kMinGallop);
        if (fin) break;
        if (mg < 0) mg = 0;
        mg += 2;
      }
      minGallop = mg < 1 ? 1 : mg;
      if (len1 == 1) {
        std::copy(a + c2, a + c2 + len2, a + dest);
        a[dest + len2] = tmp[c1];
      } else if (len1 == 0) {
        // Even the largest left value was taken as not above a right one, which a consistent
        // comparison cannot answer after the trimming.
        Contrat();
      } else {
        std::copy(tmp + c1, tmp + c1 + len1, a + dest);
      }
    }

    // Mirror of MergeLo for a shorter right run: that run goes into tmp and the array fills from
    // the back, with dest - c1 equal to len2.
    void MergeHi(int32_t base1, int32_t len1, int32_t base2, int32_t len2) {
      tmp = tampon.Obtenir(len2, maxTmp);
      std::copy(a + base2, a + base2 + len2, tmp);
      int32_t c1 = base1 + len1 - 1, c2 = len2 - 1, dest = base2 + len2 - 1;
      a[dest--] = a[c1--];
      if (--len1 == 0) {
        std::copy(tmp, tmp + len2, a + dest - (len2 - 1));
        return;
      }
      // The one value left is below the whole left run, which moves up one place to let it in
      // front.
      if (len2 == 1) {
        dest -= len1;
        c1 -= len1;
        std::copy_backward(a + c1 + 1, a + c1 + 1 + len1, a + dest + 1 + len1);
        a[dest] = tmp[c2];
        return;
      }
      int32_t mg = minGallop;
      for (bool fin = false; !fin;) {
        int32_t n1 = 0, n2 = 0;
        do {
          // Filling from the back, a tie places the right value first, so it lands behind its
          // equal.
          if (c(tmp[c2], a[c1]) < 0) {
            a[dest--] = a[c1--];
            ++n1;
            n2 = 0;
            if (--len1 == 0) { fin = true; break; }
          } else {
            a[dest--] = tmp[c2--];
            ++n2;
            n1 = 0;
            if (--len2 == 1) { fin = true; break; }
          }
        } while ((n1 | n2) < mg);
        if (fin) break;
        do {
          // Counts the left values above tmp[c2]; the hint is the last one because the merge works
          // at that end.
          n1 = len1 - GallopRight(tmp[c2], a, base1, len1, len1 - 1);
          if (n1 != 0) {
            dest -= n1;
            c1 -= n1;
            len1 -= n1;
            // The indexes were lowered first, so the block begins one place above them. It can
            // overlap its target, hence the backward copy.
            std::copy_backward(a + c1 + 1, a + c1 + 1 + n1, a + dest + 1 + n1);
            if (len1 == 0) { fin = true; break; }
          }
          a[dest--] = tmp[c2--];
          if (--len2 == 1) { fin = true; break; }
          n2 = len2 - GallopLeft(a[c1], tmp, 0, len2, len2 - 1);
          if (n2 != 0) {
            dest -= n2;
            c2 -= n2;
            len2 -= n2;
            std::copy(tmp + c2 + 1, tmp + c2 + 1 + n2, a + dest + 1);
            if (len2 <= 1) { fin = true; break; }
          }
          a[dest--] = a[c1--];
          if (--len1 == 0) { fin = true; break; }
          --mg;
        } while (n1 >= kMinGallop || n2 >= kMinGallop);
        if (fin) break;
        if (mg < 0) mg = 0;
        mg += 2;
      }
      minGallop = mg < 1 ? 1 : mg;
      // As above, the smallest right value goes in front of what remains of the left run.
      if (len2 == 1) {
        dest -= len1;
        c1 -= len1;
        std::copy_backward(a + c1 + 1, a + c1 + 1 + len1, a + dest + 1 + len1);
        a[dest] = tmp[c2];
      } else if (len2 == 0) {
        Contrat();
      } else {
        std::copy(tmp, tmp + len2, a + dest - (len2 - 1));
      }
    }
  };
};

}  // namespace xi
