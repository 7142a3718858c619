#pragma once
// Globally unique identifiers, in the registry text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  // Parses the braced form at compile time; a malformed literal does not compile.
  static consteval TGUID Litteral(std::string_view ATexte) {
    auto r = TryParse(ATexte);
    if (!r) throw "GUID malformé";
    return *r;
  }
  // Accepts the form with or without braces; nothing for a malformed text.
  static constexpr std::optional<TGUID> TryParse(std::string_view ATexte) {
    if (ATexte.size() == 38) {
      if (ATexte.front() != '{' || ATexte.back() != '}') return std::nullopt;
      ATexte = ATexte.substr(1, 36);
    }
    if (ATexte.size() != 36) return std::nullopt;
    if (ATexte[8] != '-' || ATexte[13] != '-' || ATexte[18] != '-' || ATexte[23] != '-') return std::nullopt;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    uint8_t octets[16]{};
    size_t n = 0;
    for (size_t i = 0; i < ATexte.size();) {
      if (ATexte[i] == '-') { ++i; continue; }
      if (i + 1 >= ATexte.size()) return std::nullopt;
      int h = hex(ATexte[i]), l = hex(ATexte[i + 1]);
      if (h < 0 || l < 0 || n >= 16) return std::nullopt;
      octets[n++] = static_cast<uint8_t>(h * 16 + l);
      i += 2;
    }
    if (n != 16) return std::nullopt;
    TGUID g;
    g.D1 = (uint32_t(octets[0]) << 24) | (uint32_t(octets[1]) << 16) | (uint32_t(octets[2]) << 8) | octets[3];
    g.D2 = static_cast<uint16_t>((octets[4] << 8) | octets[5]);
    g.D3 = static_cast<uint16_t>((octets[6] << 8) | octets[7]);
    for (int i = 0; i < 8; ++i) g.D4[i] = octets[8 + i];
    return g;
  }

  // Registry text form: braces, upper case, groups 8-4-4-4-12.
  std::string ToString() const;
  // The 16 bytes as laid out in memory on the wire: D1, D2, D3 little-endian, then D4.
  std::array<uint8_t, 16> OctetsMemoire() const;
  static TGUID DepuisOctetsMemoire(const uint8_t* AOctets);
  // A new random (version 4) identifier.
  static TGUID Nouveau();

  constexpr bool EstVide() const { return *this == TGUID{}; }
  constexpr bool operator==(const TGUID&) const = default;
  constexpr auto operator<=>(const TGUID&) const = default;
};

inline constexpr TGUID GUID_NULL{};

template <>
struct std::hash<TGUID> {
  size_t operator()(const TGUID& g) const noexcept {
    uint64_t a = (uint64_t(g.D1) << 32) | (uint64_t(g.D2) << 16) | g.D3;
    uint64_t b = 0;
    for (int i = 0; i < 8; ++i) b = (b << 8) | g.D4[i];
    return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ULL ^ b);
  }
};
