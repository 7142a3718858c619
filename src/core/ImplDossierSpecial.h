#pragma once
// The special folders where the maker's programs keep their data:
//   <base>/Tremalin/<product>/<application>/[TOUTES VERSIONS | VERSION v (label)]/[country]/[sub-folder]/[instance]/
// with "/" as separator. The command-line value "instance" adds a last level; it must be a plain
// folder name (no separator, not "." or ".."), else the folders are refused with a clear message.

#include <string>

#include "core/I_DossierSpecial.h"
#include "core/I_InformationApplication.h"
#include "core/I_SurchargeRepertoiresWindows.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ImplDossierSpecial_RS_InstanceInvalide_S,
               "Le paramètre de ligne de commande « instance » doit être un simple nom de dossier (sans "
               "séparateur, ni « . » ni « .. ») : « %0:s ».");

VR_DECLARE_EXCEPTION(EInstanceInvalide, Exception);

inline constexpr const char* NomDossierSociete = "Tremalin";
inline constexpr const char* NomDossierToutesVersions = "TOUTES VERSIONS";

class TDossierSpecial : public TObjetInterfacable, public virtual IDossierSpecial {
 public:
  // Each of the three may be empty. Given overrides are written to the registry first (when the
  // user may), then the overrides are read.
  TDossierSpecial(const IPtr<IInformationApplication>& AInformationApplication,
                  const IPtr<IContexteExecution>& AContexteExecution,
                  const IPtr<ISurchargeRepertoiresWindows>& ASurcharges);

  std::string Dossier(uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint8_t AOptions,
                      const std::string& ASousDossier) override;
  std::string DossierApplication(const std::string& ANomApplication, uint8_t ABase, TypeNiveauDossierSpecial ANiveau,
                                 uint8_t AOptions, const std::string& ASousDossier) override;
  std::string DossierContexte(const IPtr<IContexteExecution>& AContexte) override;
  std::string DossierDonnees() override;
  void SetDossierDonnees(const std::string& AChemin) override;

  const std::string& DossierDonneesApplicationMachine() const { return FDossierDonneesApplication; }
  const std::string& DossierDocuments() const { return FDossierDocuments; }

 private:
  IPtr<IInformationApplication> FInformationApplication;
  std::string FDossierDonnees;
  std::string FDossierDonneesApplication;
  std::string FDossierDocuments;
};

// The value of the command-line switch "instance", checked: empty when absent; raises
// EInstanceInvalide when it is not a plain folder name.
std::string ParametreInstance();
// The private internal folder of a program (empty: this program):
// <application data>/Tremalin/_Interne/Applications/<program path without extension, "/" -> "#">/
std::string DossierInterneApplication(const std::string& ACheminProgramme = {});
