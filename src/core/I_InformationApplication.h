#pragma once
// The identity of the running application: product, kind, version, country, environment.
// Implemented by the application shell's identity object and registered in the extension registry
// by the application object.

#include <cstdint>
#include <string>

#include "core/Type_PaysDistribution.h"
#include "core/Type_ProduitTremalin.h"
#include "platform/rtl/Interface.h"

// A version as a list of numbers (core/Version.h).
struct TypeVersion;

// The kind of application.
enum TypeGenreApplicationTremalin : uint8_t {
  GAT_Monoposte,
  GAT_Client,
  GAT_ServeurDonnees,
  GAT_Relais,
  GAT_ServeurHttp,
  GAT_Controleur,
  GAT_ServiceWeb,
  GAT_AdminServeurDonnees,
  GAT_AdminRelais,
  GAT_AdminServeurHttp,
  GAT_AdminControleur,
  GAT_AdminServiceWeb,
  GAT_Reserve12,  // a kind named after another of the maker's products, unused here
  GAT_Indefini,
  GAT_Surveillant,
  GAT_AdminClientEchangeData,
  GAT_ClientEchangeData,
};

// The deployment environment: production, staging, development.
enum TypeEnvironnementDeploiement : uint8_t { EDP_Production, EDP_PreProduction, EDP_Developpement };

class IInformationApplication : public virtual IInterface {
 public:
  VR_INTERFACE(IInformationApplication, "{BA438C2C-D1FB-4457-82B3-52BF1C57E4E1}");
  virtual TypeVersion GetVersion() = 0;
  // The product's display name.
  virtual std::string GetNomProduit() = 0;
  // The title made of the product and the kind of application.
  virtual std::string GetTitre() = 0;
  // The product's display name, a blank and the version label.
  virtual std::string GetNomProduitVersion() = 0;
  // The name the identity was created with (the product's folder name).
  virtual std::string GetNom() = 0;
  // The text of the kind of application; empty for GAT_Indefini (the application's folder name).
  virtual std::string GetNomGenre() = 0;
  virtual TypePaysDistribution GetPaysDistribution() = 0;
  // The version label: a decimal text derived from the version's first number.
  virtual std::string GetLibelleVersion() = 0;
  virtual TypeProduitTremalin GetProduit() = 0;
  // The build's architecture given at creation (0 none, 1 64-bit Windows, 2 other 64-bit).
  virtual uint8_t GetArchitecture() = 0;
  virtual TypeGenreApplicationTremalin GetGenre() = 0;
  // The distribution file was missing or invalid.
  virtual bool InstallationIncorrecte() = 0;
  virtual TypeEnvironnementDeploiement GetEnvironnement() = 0;
  virtual void SetEnvironnement(TypeEnvironnementDeploiement AEnvironnement) = 0;
  // Titles of a version for the identity's product and kind, with formatting option bits.
  virtual std::string TitreVersion(int ANombreNumeros, uint32_t AOptions) = 0;
  virtual std::string TitreVersionDonnee(const TypeVersion& AVersion, int ANombreNumeros, uint32_t AOptions) = 0;
  virtual std::string TitreComplet(const TypeVersion& AVersion, int ANombreNumeros, uint32_t AOptions,
                                   TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenre) = 0;
  // The version label (year) of a version number.
  virtual int32_t AnneeProduit(TypeProduitTremalin AProduit, uint32_t ANumero, int32_t ADecalage) = 0;
  virtual int32_t Annee(uint32_t ANumero) = 0;
  virtual std::string AnneeTexte(uint32_t ANumero) = 0;
  virtual bool EnvironnementModifiable() = 0;
};

// The text of a kind of application ("MONOPOSTE", "CLIENT", ...); "INDEFINI" for GAT_Indefini.
std::string VersChaine(TypeGenreApplicationTremalin AGenre);
// The key text of an environment ("production", "staging", "development").
std::string NomEnvironnement(TypeEnvironnementDeploiement AEnvironnement);
// The display text of an environment ("Environnement Production", ...).
std::string LibelleEnvironnement(TypeEnvironnementDeploiement AEnvironnement);
// The environment named by a key text, compared without regard to case; production otherwise.
TypeEnvironnementDeploiement EnvironnementDepuisNom(const std::string& ANom);
