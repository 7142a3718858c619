#pragma once
// Base of classes used only through class-level methods and data.

class TClasseNonInstanciable {
 protected:
  TClasseNonInstanciable() = default;
};
