#pragma once
// Little-endian packing of unsigned integers: the one helper for the stored and wire forms that
// are little-endian whatever the machine (GUIDs, pipe lengths, BMP headers, scrambled values).

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

template <class T>
constexpr void EcrirePetitBoutiste(uint8_t* ADestination, T AValeur) {
  static_assert(std::is_unsigned_v<T>);
  for (size_t i = 0; i < sizeof(T); ++i) ADestination[i] = static_cast<uint8_t>(AValeur >> (8 * i));
}

template <class T>
constexpr T LirePetitBoutiste(const uint8_t* ASource) {
  static_assert(std::is_unsigned_v<T>);
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | static_cast<T>(static_cast<T>(ASource[i]) << (8 * i)));
  return v;
}

template <class T>
void AjouterPetitBoutiste(std::vector<uint8_t>& AOctets, T AValeur) {
  uint8_t o[sizeof(T)];
  EcrirePetitBoutiste(o, AValeur);
  AOctets.insert(AOctets.end(), o, o + sizeof(T));
}
