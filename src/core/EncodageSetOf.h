#pragma once
// Sets of 0..255 as short texts: {1, 2, 3, 5} <-> "[1..3,5]".

#include <array>
#include <cstdint>
#include <string>

// A set of 0..255 in 32 bytes (member n is bit n % 8 of byte n / 8).
using TypeByteSet = std::array<uint8_t, 32>;
using TypeSetOfByte = TypeByteSet;

class TEncodageSetOf {
 public:
  static bool EncoderSetOfEnCHaine(const TypeByteSet& ASet, std::string& ATexte);
  // False for anything not understood, and for members outside 0..255 (the members read before stay).
  static bool DecoderChaineEnSetOf(const std::string& ATexte, TypeByteSet& ASet);
};
