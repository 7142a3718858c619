#pragma once
// Bytes as hexadecimal text and back: the one encoder every layer uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Two digits per byte, upper case unless asked otherwise.
std::string OctetsEnHexa(const void* AOctets, size_t ATaille, bool AMajuscules = true);
inline std::string OctetsEnHexa(const std::vector<uint8_t>& AOctets, bool AMajuscules = true) {
  return OctetsEnHexa(AOctets.data(), AOctets.size(), AMajuscules);
}
// The value of one hexadecimal digit (either case), -1 for any other character.
int ValeurChiffreHexa(char AChiffre);
// Reads an even number of digits; false (and AOctets emptied) for any other text.
bool HexaEnOctets(std::string_view ATexte, std::vector<uint8_t>& AOctets);
