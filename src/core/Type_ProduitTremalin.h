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
