#pragma once
// The functions an assistance request may be about, with the code the request sends beside the
// label. Only three of the maker's applications have any; this program's product has none.
#include <cstdint>
#include <string>
#include <vector>

#include "core/I_InformationApplication.h"
#include "platform/rtl/ResourceString.h"

struct TypeFonctionDemandeWDI {
  int32_t CodeWDI = 0;
  std::string Libelle;
  TypeFonctionDemandeWDI() = default;
  TypeFonctionDemandeWDI(int32_t ACode, std::string ALibelle) : CodeWDI(ACode), Libelle(std::move(ALibelle)) {}
  friend bool operator==(const TypeFonctionDemandeWDI&, const TypeFonctionDemandeWDI&) = default;
};
using TypeFonctionsDemandesWDI = std::vector<TypeFonctionDemandeWDI>;

// The table of the application's product and country; empty without an application.
[[nodiscard]] TypeFonctionsDemandesWDI ConstruireFonctionsDemandes(IInformationApplication* AInfo);
[[nodiscard]] TypeFonctionsDemandesWDI ConstruireFonctionsDemandes(TypeProduitTremalin AProduit, TypePaysDistribution APays);
