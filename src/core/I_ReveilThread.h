#pragma once
// How another thread wakes a waiting thread.

#include "platform/rtl/Interface.h"

class IReveilThread : public virtual IInterface {
 public:
  VR_INTERFACE(IReveilThread, "{7A54F219-AD74-47D7-8DFD-568CED38C47A}");
  // Wakes the waiting thread so that it tests its condition again (callable from any thread).
  virtual void Reveiller() = 0;
  // Asks for a re-test at least once a minute even when nobody wakes the waiter (counted).
  virtual void ActiverReveilSurInactiviteLongue() = 0;
  virtual void DesactiverReveilSurInactiviteLongue() = 0;
};
