#pragma once
// A timer of an event loop: while enabled, OnTimer runs on the loop's thread every Interval ms of
// the current clock. Enabling (again) restarts the interval. Used on the loop's thread only.

#include <cstdint>
#include <functional>

class TBoucleEvenements;

class TTimer {
 public:
  // ABoucle: the loop that runs it (the main loop when null).
  explicit TTimer(TBoucleEvenements* ABoucle = nullptr);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AEnabled);
  uint32_t GetInterval() const { return FInterval; }
  // A change restarts the interval of an enabled timer. 0 never fires.
  void SetInterval(uint32_t AInterval);
  std::function<void()> OnTimer;

 private:
  friend class TBoucleEvenements;
  void Armer();

  TBoucleEvenements& FBoucle;
  bool FEnabled = false;
  uint32_t FInterval = 1000;
  int64_t FEcheance = 0;
};
