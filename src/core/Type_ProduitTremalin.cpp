/*
 * Turns a product number into its code and into the name shown to users, with a table indexed by
 * the enumeration value and two resource strings.
 */
#include "core/Type_ProduitTremalin.h"

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Type_ProduitTremalin_RS_NomAfficheTm, "Dravelle");
RESOURCESTRING(Type_ProduitTremalin_RS_NomAfficheProduit1, "Tremalin Édition");

namespace {
// An entry's position must equal its enumeration value: PVR_Oru = 2 reads the third entry.
constexpr const char* KCodes[NombreProduitsTremalin] = {
    "",         "PRODUIT1",  "ORU",       "KESTROVA",  "TM",        "PRODUIT5",
    "PRODUIT6", "PRODUIT7",  "OUTILINTERNE", "SOLVARDTM", "PRODUIT10", "PRODUIT11",
    "PRODUIT12", "PRODUIT13", "PRODUIT14", "PRODUIT15", "SOLVARDORU", "SOLVARDKC",
};
}  // namespace

std::string VersCode(TypeProduitTremalin AProduit) {
  // The enumeration is unsigned, so the upper bound alone keeps the index inside the table.
  return static_cast<int>(AProduit) < NombreProduitsTremalin ? KCodes[AProduit] : "";
}

std::string NomAffiche(TypeProduitTremalin AProduit) {
  // Two products are sold under an edition name of their own.
  if (AProduit == PVR_Tm) return LoadResString(Type_ProduitTremalin_RS_NomAfficheTm);
  if (static_cast<int>(AProduit) == 1) return LoadResString(Type_ProduitTremalin_RS_NomAfficheProduit1);
  return VersCode(AProduit);
}
