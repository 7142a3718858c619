/*
 * Turns application kinds and deployment environments into texts, and an environment's key text
 * back into its value. The key texts come from tables indexed by the enum values, the display
 * texts from resource strings.
 */
#include "core/I_InformationApplication.h"

#include "platform/rtl/ResourceString.h"
#include "platform/rtl/Texte.h"

RESOURCESTRING(I_InformationApplication_RS_EnvProduction, "Environnement Production");
RESOURCESTRING(I_InformationApplication_RS_EnvPreProduction, "Environnement PréProduction");
RESOURCESTRING(I_InformationApplication_RS_EnvDeveloppement, "Environnement Développement");

namespace {
// The order must follow TypeGenreApplicationTremalin: GAT_Indefini is 13, so "INDEFINI" stands at
// index 13.
constexpr const char* KGenres[] = {
    "MONOPOSTE",       "CLIENT",          "SERVEUR",   "RELAIS",      "POINTNET",
    "CONTROLEUR",      "SERVICEWEB",      "ADMINSERVEUR", "ADMINRELAIS", "ADMINSERVEURHTTP",
    "ADMINCONTROLEUR", "ADMINSERVICEWEB", "PRODUIT12", "INDEFINI",    "SURVEILLANT",
    "ADMINCLIENTECHANGEDATA", "CLIENTECHANGEDATA",
};
constexpr const char* KEnvironnements[] = {"production", "staging", "development"};

}  // namespace

std::string VersChaine(TypeGenreApplicationTremalin AGenre) {
  // A value past the table, 17 or more, gives an empty text instead of reading out of bounds.
  return static_cast<size_t>(AGenre) < std::size(KGenres) ? KGenres[AGenre] : "";
}

std::string NomEnvironnement(TypeEnvironnementDeploiement AEnvironnement) {
  return static_cast<size_t>(AEnvironnement) < std::size(KEnvironnements) ? KEnvironnements[AEnvironnement] : "";
}

std::string LibelleEnvironnement(TypeEnvironnementDeploiement AEnvironnement) {
  switch (AEnvironnement) {
    case EDP_Production:
      return LoadResString(I_InformationApplication_RS_EnvProduction);
    case EDP_PreProduction:
      return LoadResString(I_InformationApplication_RS_EnvPreProduction);
    case EDP_Developpement:
      return LoadResString(I_InformationApplication_RS_EnvDeveloppement);
  }
  // Reached only by a value outside the enumeration.
  return {};
}

TypeEnvironnementDeploiement EnvironnementDepuisNom(const std::string& ANom) {
  // Only the input is lowered, so the table must stay in lower case: "Staging" matches index 1,
  // EDP_PreProduction.
  std::string nom = MinusculesAscii(ANom);
  for (size_t i = 0; i < std::size(KEnvironnements); ++i)
    if (nom == KEnvironnements[i]) return static_cast<TypeEnvironnementDeploiement>(i);
  return EDP_Production;
}
