#pragma once
// The condition a wait tests: the wait is over when EstTerminee answers true.

#include "platform/rtl/Interface.h"

class IConditionFinDAttente : public virtual IInterface {
 public:
  VR_INTERFACE(IConditionFinDAttente, "{3A396640-40FE-44EA-BF9E-1BBC07562A9B}");
  // AArretApplication: the application is stopping, as far as the wait service knows.
  // ATraitementPermis: the caller is at a point where the condition may do work of its own.
  virtual bool EstTerminee(bool AArretApplication, bool ATraitementPermis) = 0;
};
