#pragma once
// Whether a path lies on a drive other than a fixed local disk (network share, removable stick,
// CD, RAM disk, or no drive at all).

#include <string>

#include "core/ClasseNonInstanciable.h"

class TVrPartition : public TClasseNonInstanciable {
 public:
  static bool EstDisqueDistant(const std::string& APartionName);
};
