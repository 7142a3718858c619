#pragma once
// Special folders of the maker's programs.

#include <cstdint>

// The depth of a special folder.
enum TypeNiveauDossierSpecial : uint8_t {
  NDS_Societe,            // the maker's folder
  NDS_Produit,            // the product's folder
  NDS_Application,        // the application's folder
  NDS_ApplicationCommun,  // shared by all versions of the application
  NDS_AppliVersionnee,    // one version of the application
};

#include <string>

#include "core/I_ContexteExecution.h"
#include "platform/rtl/Interface.h"

// Base folder of a special folder.
inline constexpr uint8_t BDS_DonneesApplication = 0;  // the machine-wide application-data folder
inline constexpr uint8_t BDS_Documents = 1;           // the user's documents folder
inline constexpr uint8_t BDS_Temporaire = 2;          // the temporary folder
// Folder options (flags).
inline constexpr uint8_t ODS_Creer = 1;       // create the folder and its missing parents
inline constexpr uint8_t ODS_AvecPays = 2;    // add a level named after the country's code

class IDossierSpecial : public virtual IInterface {
 public:
  VR_INTERFACE(IDossierSpecial, "{97D44588-E77B-4674-AF7C-41BC63C241CF}");
  virtual std::string Dossier(uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint8_t AOptions,
                              const std::string& ASousDossier) = 0;
  virtual std::string DossierApplication(const std::string& ANomApplication, uint8_t ABase,
                                         TypeNiveauDossierSpecial ANiveau, uint8_t AOptions,
                                         const std::string& ASousDossier) = 0;
  virtual std::string DossierContexte(const IPtr<IContexteExecution>& AContexte) = 0;
  // The application's data folder, computed once.
  virtual std::string DossierDonnees() = 0;
  virtual void SetDossierDonnees(const std::string& AChemin) = 0;
};
