#pragma once
// Whether the program runs as one of the maker's services: their command line carries "-svc".

#include "core/ClasseNonInstanciable.h"

class TSingletonServiceNTTremalin : public TClasseNonInstanciable {
 public:
  // "-svc" or "/svc", any case; a bare "svc" or "--svc" does not count.
  static bool EstLance();
};
