#pragma once
// Shared by the fuzz targets: the input as text or bytes, and the one rule every target follows:
// a parser's clear errors (Exception and its descendants) are expected, anything else (a standard
// library exception, a crash, a sanitizer finding) fails the run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace fuzz {

inline std::string Texte(const uint8_t* ADonnees, size_t ATaille) {
  return std::string(reinterpret_cast<const char*>(ADonnees), ATaille);
}

inline std::vector<uint8_t> Octets(const uint8_t* ADonnees, size_t ATaille) {
  return std::vector<uint8_t>(ADonnees, ADonnees + ATaille);
}

// Runs AEssai; its clear errors end the input quietly.
template <class F>
void Essayer(F&& AEssai) {
  try {
    AEssai();
  } catch (const Exception&) {
  }
}

}  // namespace fuzz
