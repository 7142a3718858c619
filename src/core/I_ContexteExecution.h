#pragma once
// The execution context of a program started by another component of the maker. No class of this
// program implements it; the application object registers one when its creator gives it.

#include <cstdint>
#include <string>

#include "platform/rtl/Interface.h"

class IContexteExecution : public virtual IInterface {
 public:
  VR_INTERFACE(IContexteExecution, "{E6DCE300-4977-43EE-B67C-2FAC5A354AB8}");
  // What the special folders read of a context (its folder): its name, the last level of the
  // folder, and its kind: 0 servers, 1 plannings, 2 installations, 3 the application itself (no
  // level of its own); any other kind is named. A context that says nothing is the application.
  virtual std::string GetNom() { return {}; }
  virtual int32_t GetGenre() { return 3; }
};
