#pragma once
// The launcher's internal options: endpoint overrides, a debug switch with its test behaviours, and
// the simulation of the password and activation-code exchanges. One global record, read from the
// option file "Options Solvard.xml" at start-up; the hosting-service client and the invoice frame
// read its fields at each use.

#include <cstdint>
#include <string>

#include "core/Type_OptionsGenerationMotDePasse.h"

struct TypeSimulerGeneMdp {
  bool Simuler = false;
  std::string EmailUtilise;
  std::string IdentifiantEnvoiMail;
  bool ForcerPersonnalisationMdP = false;
  std::string ErreurCodeActivation;
  int32_t TailleMinMdp = 0;
  TypeOptionsGenerationMotDePasse OptionsMdp{};
};

struct TypeOptionsSolvard {
  bool debug = false;
  std::string UrlWSInstallationHebergement;
  std::string UrlWSUrlSolvard;
  bool EffacerCertificatExpire = true;
  bool DoublerUtilisationToken = false;
  bool NePasInstallerCertificat = false;
  TypeSimulerGeneMdp SimulerGeneMdp;
};

// The name of this set of options, which names its file.
inline constexpr const char* NomOptionsSolvard = "Options Solvard";

// The defaults, and the process's record (a copy of the defaults until the option file is read).
const TypeOptionsSolvard& OptionsSolvardParDefaut();
TypeOptionsSolvard& OptionsSolvard();
