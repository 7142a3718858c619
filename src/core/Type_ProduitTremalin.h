#pragma once
// The maker's products and tools. Only the rows this program names carry a name; the others keep
// their positions so that the named values stay where they are.

#include <cstdint>
#include <string>

enum TypeProduitTremalin : uint8_t {
  PVR_NONASSIGNE = 0,
  PVR_Produit1 = 1,
  PVR_Oru = 2,
  PVR_Kestrova = 3,
  PVR_Tm = 4,
  PVR_Produit5 = 5,
  PVR_Produit6 = 6,
  PVR_Produit7 = 7,
  PVR_OutilInterne = 8,  // an internal tool of the maker: its data folder has no version level
  PVR_SolvardTm = 9,
  PVR_Produit10 = 10,
  PVR_Produit11 = 11,
  PVR_Produit12 = 12,
  PVR_Produit13 = 13,
  PVR_Produit14 = 14,
  PVR_Produit15 = 15,
  PVR_SolvardOru = 16,
  PVR_SolvardKc = 17,
};
inline constexpr int NombreProduitsTremalin = 18;

// The code text: empty for PVR_NONASSIGNE and outside the enumeration, else the name after the
// prefix, in upper case.
std::string VersCode(TypeProduitTremalin AProduit);
// The name shown to users: the code, except for the products sold under an edition name.
std::string NomAffiche(TypeProduitTremalin AProduit);
