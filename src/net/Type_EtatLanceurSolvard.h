#pragma once
// The launcher's states, as the hosting users tell the launcher frames which one comes next.

#include <cstdint>

enum TypeEtatLanceurSolvard : uint8_t {
  elsInchange,                 // 0: unchanged
  elsConfigurationConnexion,   // 1: connection settings
  elsChangementMotDePasse,     // 2: password change
  elsInstallationCertificat,   // 3: certificate installation
  elsNumeroFacture,            // 4: invoice number
  elsConnexionsSuivantes,      // 5: next connections
};
