#pragma once
// A one-shot deferred action: Lancer runs on the main loop's thread aDelai ms after the last
// ArmerLancement, once per arming; re-arming while armed restarts the delay.

#include <cstdint>

#include "platform/ws/Timer.h"

class TActionDifferee {
 public:
  explicit TActionDifferee(uint32_t aDelai);
  TActionDifferee(const TActionDifferee&) = delete;
  TActionDifferee& operator=(const TActionDifferee&) = delete;
  // A pending launch is dropped.
  virtual ~TActionDifferee() = default;

  void ArmerLancement();
  uint32_t GetDelai() const { return FTimer.GetInterval(); }
  void SetDelai(uint32_t ADelai) { FTimer.SetInterval(ADelai); }

 protected:
  // The deferred work.
  virtual void Lancer() = 0;

 private:
  void SurTimer();

  TTimer FTimer;
};
