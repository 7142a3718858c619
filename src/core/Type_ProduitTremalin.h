#pragma once
// The maker's products and tools. The values between the named ones belong to products this
// program never deals with; their positions stay reserved so that the named values keep theirs.

#include <cstdint>

enum TypeProduitTremalin : uint8_t {
  PVR_NONASSIGNE = 0,
  PVR_Oru = 2,
  PVR_Kestrova = 3,
  PVR_Tm = 4,
  PVR_SolvardTm = 9,
  PVR_SolvardOru = 16,
  PVR_SolvardKc = 17,  // this program's product
};
inline constexpr int NombreProduitsTremalin = 18;

#include <string>

// Value 8: an internal tool of the maker (its data folder has no version level).
inline constexpr TypeProduitTremalin PRODUIT_OUTIL_INTERNE = static_cast<TypeProduitTremalin>(8);

// The code text: empty for PVR_NONASSIGNE and outside the enumeration, else the name after the
// prefix, in upper case.
std::string VersCode(TypeProduitTremalin AProduit);
// The name shown to users: the code, except for the products sold under an edition name.
std::string NomAffiche(TypeProduitTremalin AProduit);
