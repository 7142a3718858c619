#include "core/OptionsSolvard.h"

#include "core/OptionsWrapperSolvard.h"

const TypeOptionsSolvard& OptionsSolvardParDefaut() {
  static const TypeOptionsSolvard d;
  return d;
}

TypeOptionsSolvard& OptionsSolvard() {
  static TypeOptionsSolvard o = OptionsSolvardParDefaut();
  return o;
}

namespace {
// Whoever reads the record gets it from the option file at start-up: the wrapper is filed here, in
// the unit every reader links.
[[maybe_unused]] const bool GRecense = (TOptionsWrapperSolvard::Recenser(), true);
}  // namespace
