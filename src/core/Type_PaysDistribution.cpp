/*
 * Converts distribution countries to names, codes and flag icon names through one table, and finds
 * a country from its exact name.
 */
#include "core/Type_PaysDistribution.h"

namespace {
struct TInfoPays {
  const char* Nom;
  const char* Code;
};
// Rows must follow the order of the enumeration: its values index this table, and PaysDepuisNom
// casts the row number back.
constexpr TInfoPays KPays[NombrePaysDistribution] = {
    {"FRANCE", "FR"},     {"ITALIE", "IT"},     {"BELGIQUE", "BE"},   {"SUISSE", "CH"}, {"PAYSBAS", "NL"},
    {"ALLEMAGNE", "DE"}, {"ANGLETERRE", "GB"}, {"MAROC", "MA"},      {"CANADA", "CA"}, {"USA", "US"},
};
bool Valide(TypePaysDistribution p) { return static_cast<int>(p) < NombrePaysDistribution; }
}  // namespace

std::string CodePays(TypePaysDistribution APays) { return Valide(APays) ? KPays[APays].Code : ""; }

std::string NomPays(TypePaysDistribution APays) { return Valide(APays) ? KPays[APays].Nom : ""; }

std::optional<TypePaysDistribution> PaysDepuisNom(const std::string& ANom) {
  for (int i = 0; i < NombrePaysDistribution; ++i)
    if (ANom == KPays[i].Nom) return static_cast<TypePaysDistribution>(i);
  return std::nullopt;
}

// A country outside the table has an empty code, leaving just "flag".
std::string NomIconeDrapeau(TypePaysDistribution APays) { return "flag" + CodePays(APays); }

bool EstHorsFrance(TypePaysDistribution APays) { return APays != FRANCE; }
