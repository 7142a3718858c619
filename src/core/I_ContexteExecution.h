#pragma once
// The execution context of a program started by another component of the maker. No class of this
// program implements it; the application object registers one when its creator gives it.

#include "platform/rtl/Interface.h"

class IContexteExecution : public virtual IInterface {
 public:
  VR_INTERFACE(IContexteExecution, "{E6DCE300-4977-43EE-B67C-2FAC5A354AB8}");
};
