#pragma once
// A closed interval of date-times, its comparisons, and the order of arrays of intervals.
#include <vector>

#include "core/DateHeure.h"
#include "core/GenericsCommun.h"

struct TypeIntervalDateTime {
  TDateTime DateDebut = 0;
  TDateTime DateFin = 0;  // nothing makes it follow DateDebut

  void Definir(TDateTime ADebut, TDateTime AFin) {
    DateDebut = ADebut;
    DateFin = AFin;
  }
  [[nodiscard]] bool ContientDate(TDateTime ADate) const { return DateDebut <= ADate && ADate <= DateFin; }
  // Bounds that fall in the same millisecond count as equal.
  [[nodiscard]] bool Contient(const TypeIntervalDateTime& AAutre) const;
  // By start, then by end: -1, 0 or 1.
  [[nodiscard]] int Comparer(const TypeIntervalDateTime& AAutre) const;
  [[nodiscard]] bool EstAvant(const TypeIntervalDateTime& AAutre) const { return Comparer(AAutre) == -1; }
};

using TIntervalDatetimeDynArray = std::vector<TypeIntervalDateTime>;

class TCompareIntervalDateTimeDynArray {
 public:
  explicit TCompareIntervalDateTimeDynArray(bool AInverse = false) : FInverse(AInverse) {}
  // Compares reordered copies element by element; an empty array sorts after every other one, and
  // arrays that agree on their common length compare equal.
  [[nodiscard]] int Compare(const TIntervalDatetimeDynArray& AGauche, const TIntervalDatetimeDynArray& ADroite) const;
  // The reordering pass applied to each copy: the earliest interval first.
  static void Reordonner(TIntervalDatetimeDynArray& ATableau);

 private:
  bool FInverse;
};

template <>
class TComparerObjetsParRefs<TIntervalDatetimeDynArray> {
 public:
  static TComparateur<TIntervalDatetimeDynArray> Default() {
    return [](const TIntervalDatetimeDynArray& A, const TIntervalDatetimeDynArray& B) {
      return TCompareIntervalDateTimeDynArray(false).Compare(A, B);
    };
  }
};
