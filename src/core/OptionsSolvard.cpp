#include "core/OptionsSolvard.h"

const TypeOptionsSolvard& OptionsSolvardParDefaut() {
  static const TypeOptionsSolvard d;
  return d;
}

TypeOptionsSolvard& OptionsSolvard() {
  static TypeOptionsSolvard o = OptionsSolvardParDefaut();
  return o;
}
