#pragma once
// E-mail address syntax: one address, or a list separated by semicolons.

#include <string>

class TOutilsAdresseMail {
 public:
  TOutilsAdresseMail() = delete;
  // The whole text, untrimmed, matches "^([^\s@\.]+\.)*[^\s@\.]+@([^\s@\.]+\.)+[^\s@\.]+$".
  static bool EstCorrectementFormee(const std::string& AAdresse);
  // Every part between ";" (trimmed) is well formed; an empty part is not.
  static bool SontCorrectementFormees(const std::string& AListe);
};
