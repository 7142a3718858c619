#pragma once
// New GUIDs as text.

#include <string>

#include "core/ClasseNonInstanciable.h"

class TVrFactoryGUID : public TClasseNonInstanciable {
 public:
  // A new random GUID in the registry text form: braces, 8-4-4-4-12 upper-case hexadecimal digits.
  static void CreateGUID(std::string& AGuid);
  static std::string CreateGUID();
};
