#pragma once
// Small array utilities.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

std::vector<uint32_t> CopierTableau(std::initializer_list<uint32_t> AValeurs);
std::vector<std::string> TableauDeChaines(std::initializer_list<std::string> ATextes);
// A copy whose texts own their characters (never shared with the source).
std::vector<std::string> CopierTableauChaines(const std::vector<std::string>& ATextes);
// The same bytes in reverse order (little-endian <-> big-endian).
std::vector<uint8_t> CopierInverse(std::span<const uint8_t> AOctets);
