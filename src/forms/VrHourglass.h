#pragma once
// The progress indicator of long list operations: a ring filling clockwise with the progress, an
// hourglass glyph and the remaining time.

#include <optional>

#include "graphics/VrDoubleBufferedCtrl.h"

class THourglass : public TVrDoubleBufferedCtrl {
 public:
  explicit THourglass(TComponent* AOwner);
  // Repaints at most about 90 times over the whole range.
  void SetProgression(int64_t ADebutMs, double AMin, double AMax, double APosition);
  void Arreter() { FDernierePosition = 0; }
  double Position() const { return FPosition; }
  int Repeints() const { return FRepeints; }

 protected:
  void DessinerTampon(int W, int H) override;

 private:
  double FMin = 0, FMax = 0, FPosition = 0, FDernierePosition = 0;
  int64_t FDebutMs = 0;
  int FRepeints = 0;
};

// Seconds left (rounded, plus one) from the elapsed time and the progress; none before any
// progress was made (the estimate would divide by zero).
std::optional<int> SecondesRestantes(int64_t AEcouleMs, double AMin, double AMax, double APosition);
