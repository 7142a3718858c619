#pragma once
// The rules a new hosting password must follow, as the hosting service gives them (bit i of its
// "Options" integer for the i-th value) and as the internal options record holds them (a one-byte set).

#include <cstdint>
#include <initializer_list>

enum TypeOptionGenerationMotDePasse : uint8_t {
  OGMDP_AvecAuMoinsUneLettre,
  OGMDP_AvecAuMoinsUnChiffre,
  OGMDP_AvecAuMoinsUnCaractereSpecial,
  OGMDP_AvecMelangeMinusculeMajuscule,
  OGMDP_AvecControleIdentifiantDifferent,
};
inline constexpr int NombreOptionsGenerationMotDePasse = 5;

// A set of TypeOptionGenerationMotDePasse: bit i for the i-th value.
struct TypeOptionsGenerationMotDePasse {
  uint8_t Bits = 0;

  constexpr TypeOptionsGenerationMotDePasse() = default;
  constexpr TypeOptionsGenerationMotDePasse(std::initializer_list<TypeOptionGenerationMotDePasse> AValeurs) {
    for (auto v : AValeurs) Inclure(v);
  }
  // From the service's integer: bits 5 to 31 are ignored.
  static constexpr TypeOptionsGenerationMotDePasse DepuisEntier(int32_t AOptions) {
    TypeOptionsGenerationMotDePasse e;
    e.Bits = static_cast<uint8_t>(static_cast<uint32_t>(AOptions) & ((1u << NombreOptionsGenerationMotDePasse) - 1));
    return e;
  }
  constexpr int32_t VersEntier() const { return Bits; }
  constexpr bool Contient(TypeOptionGenerationMotDePasse AValeur) const { return (Bits >> AValeur) & 1u; }
  constexpr void Inclure(TypeOptionGenerationMotDePasse AValeur) { Bits = static_cast<uint8_t>(Bits | (1u << AValeur)); }
  constexpr void Exclure(TypeOptionGenerationMotDePasse AValeur) { Bits = static_cast<uint8_t>(Bits & ~(1u << AValeur)); }
  constexpr bool EstVide() const { return Bits == 0; }
  friend constexpr bool operator==(TypeOptionsGenerationMotDePasse, TypeOptionsGenerationMotDePasse) = default;
};
