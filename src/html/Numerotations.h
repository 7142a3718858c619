#pragma once
// Labels of ordered-list items: decimal, letters (bijective base 26) or Roman numerals.

#include <cstdint>
#include <string>

enum TypeNumerotation : uint8_t { n123, nABC, NRoman };

class TNumerotation {
 public:
  TNumerotation() = delete;
  // Letters and Roman numerals in upper case; 0 gives "" for both. Thousands are written as "M"s.
  static std::string IntToTypeNumerotation(uint32_t AValue, TypeNumerotation AFormat);
};
