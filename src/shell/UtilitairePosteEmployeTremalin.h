#pragma once
// Whether the program runs on a workstation of the maker's own staff: a staff certificate of the
// year in the machine's personal store, unless the machine carries the exemption flag.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* CleUsageInterne = "Software\\Tremalin\\UsageInterne";
inline constexpr const char* ValeurDerogationPosteEmploye = "DerogationPosteEmployeActive";

enum TypeEtatCertificatPosteEmploye : uint8_t {
  ecpeTrouve = 1,          // with a usable private key, not expired
  ecpeSansClePrivee = 2,
  ecpeExpire = 3,
  ecpeAbsent = 4,
};

bool DerogationPosteEmployeActive();
TypeEtatCertificatPosteEmploye EtatCertificatPosteEmploye(uint16_t AAnnee, uint8_t AColonne = 0);
bool EstPosteEmploye(uint16_t AAnnee);

// The staff certificates' SHA-1 thumbprints by year (2018 to 2026) and column (0 to 2); a deployment
// sets its own table, the same everywhere; the cached answers are forgotten.
void DefinirEmpreintesPosteEmploye(std::vector<std::vector<std::vector<uint8_t>>> AEmpreintes);
