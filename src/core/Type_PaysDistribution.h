#pragma once
// The countries the program is distributed for, with their two-letter codes.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

enum TypePaysDistribution : uint8_t { FRANCE, ITALIE, BELGIQUE, SUISSE, PAYSBAS, ALLEMAGNE, ANGLETERRE, MAROC, CANADA, USA };
inline constexpr int NombrePaysDistribution = 10;

using TypePaysDistributions = std::set<TypePaysDistribution>;

// "FR", "IT", ...; empty for a value outside the enumeration.
std::string CodePays(TypePaysDistribution APays);
// The value's own name ("FRANCE", "PAYSBAS", ...); empty outside the enumeration.
std::string NomPays(TypePaysDistribution APays);
// The country whose value name is exactly ANom.
std::optional<TypePaysDistribution> PaysDepuisNom(const std::string& ANom);
// "flag" followed by the code (flagIT).
std::string NomIconeDrapeau(TypePaysDistribution APays);
bool EstHorsFrance(TypePaysDistribution APays);
