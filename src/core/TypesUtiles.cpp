/*
 * Builds arrays from literal lists and copies existing ones, the bytes back to front.
 */
#include "core/TypesUtiles.h"

std::vector<uint32_t> CopierTableau(std::initializer_list<uint32_t> AValeurs) { return AValeurs; }

std::vector<std::string> TableauDeChaines(std::initializer_list<std::string> ATextes) { return ATextes; }

std::vector<std::string> CopierTableauChaines(const std::vector<std::string>& ATextes) {
  std::vector<std::string> r;
  r.reserve(ATextes.size());
  // Building from pointer and length gives each text its own buffer and keeps embedded zero bytes.
  for (const std::string& t : ATextes) r.emplace_back(t.data(), t.size());
  return r;
}

std::vector<uint8_t> CopierInverse(std::span<const uint8_t> AOctets) {
  return std::vector<uint8_t>(AOctets.rbegin(), AOctets.rend());
}
