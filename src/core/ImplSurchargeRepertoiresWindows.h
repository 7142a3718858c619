#pragma once
// The folder-overrides service and the reading and writing of the overrides in the machine
// registry key "SOFTWARE\Tremalin\SurchargeRepertoiresWindows".

#include <map>
#include <string>
#include <vector>

#include "core/I_SurchargeRepertoiresWindows.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ImplSurchargeRepertoiresWindows_RS_ElementIntrouvable, "Élément introuvable");

inline constexpr const char* CleSurchargesRepertoires = "SOFTWARE\\Tremalin\\SurchargeRepertoiresWindows";
inline constexpr const char* NomSurchargeDonneesCommunes = "CSIDL_COMMON_APPDATA";
inline constexpr const char* NomSurchargeDocuments = "CSIDL_MYDOCUMENTS";

class TSurchargeRepertoireWindows : public TObjetInterfacable, public virtual ISurchargeRepertoiresWindows {
 public:
  TSurchargeRepertoireWindows();
  bool TryGetSurcharge(const std::string& ANom, std::string& AValeur) override;
  std::vector<std::string> GetNoms() override;
  std::string GetValeur(const std::string& ANom) override;
  // Adds or replaces an override (set-up programs and tests).
  void Ajouter(const std::string& ANom, const std::string& AValeur) { FSurcharges[ANom] = AValeur; }
  bool Consulte() const { return FConsulte; }

 private:
  std::map<std::string, std::string> FSurcharges;
  bool FConsulte = false;
};

struct TypeSurchargesRepertoires {
  std::string DonneesApplication;  // of this program, else of all programs
  std::string Documents;
};

// The folder of a program file as the per-program value is named: its directory without trailing
// separator, except for the root.
std::string NomSurchargeProgramme(const std::string& ACheminProgramme);
// Reads the overrides for a program (empty: this program); both empty when the key is missing.
TypeSurchargesRepertoires LireSurchargesRepertoires(const std::string& ACheminProgramme = {});
// Writes every override of the service into the key, creating it; nothing when that is refused.
void EcrireSurchargesRepertoires(const IPtr<ISurchargeRepertoiresWindows>& ASurcharges);
