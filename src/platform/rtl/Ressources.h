#pragma once
// Resources embedded in the program at build time (images, layouts, string tables, themes, fonts),
// looked up by name and type. Names and types compare without
// regard to ASCII case.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TRessource {
  std::string_view Nom;
  std::string_view Type;
  std::span<const uint8_t> Octets;
};

// Files a resource; the generated resource units call it at start-up.
void RecenserRessource(std::string_view ANom, std::string_view AType, std::span<const uint8_t> AOctets);
std::optional<TRessource> TrouverRessource(std::string_view ANom, std::string_view AType);
std::vector<TRessource> RessourcesDeType(std::string_view AType);
