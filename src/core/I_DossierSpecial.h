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
