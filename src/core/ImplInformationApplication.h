#pragma once
// The identity object of the running application: product, kind, version and its year, titles,
// architecture, distribution country and deployment environment.
//
// The environment comes from the command-line switch "env" when given; otherwise, by the source
// chosen at creation, from the per-user registry key "\Software\Tremalin\EnvironnementDeploiement"
// (value named by the program's full path) or from the variable VR_ENVIRONNEMENT.

#include <cstdint>
#include <string>

#include "core/I_InformationApplication.h"
#include "core/ObjetInterfacable.h"
#include "core/Version.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ImplInformationApplication_RS_Monoposte, "Monoposte");
RESOURCESTRING(ImplInformationApplication_RS_Client, "Client");
RESOURCESTRING(ImplInformationApplication_RS_Serveur, "Serveur");
RESOURCESTRING(ImplInformationApplication_RS_Relais, "Relais");
RESOURCESTRING(ImplInformationApplication_RS_Controleur, "Contrôleur");
RESOURCESTRING(ImplInformationApplication_RS_ServiceWeb, "Service web");
RESOURCESTRING(ImplInformationApplication_RS_AdminServeur, "Administration Serveur");
RESOURCESTRING(ImplInformationApplication_RS_AdminRelais, "Administration Relais");
RESOURCESTRING(ImplInformationApplication_RS_AdminControleur, "Administration Contrôleur");
RESOURCESTRING(ImplInformationApplication_RS_Administration_SS, "Administration %s%s");
RESOURCESTRING(ImplInformationApplication_RS_AdministrationEspace_SS, "Administration %s %s");
RESOURCESTRING(ImplInformationApplication_RS_Application, "Application");
RESOURCESTRING(ImplInformationApplication_RS_Surveillant, "Surveillant");

inline constexpr const char* CleEnvironnementDeploiement = "\\Software\\Tremalin\\EnvironnementDeploiement";
inline constexpr const char* VariableEnvironnementDeploiement = "VR_ENVIRONNEMENT";

// Where the environment may come from besides the command line.
enum TypeSourceEnvironnement : uint8_t { SEN_Aucune, SEN_Registre, SEN_VariableEnvironnement };

// Option bits of the version titles.
inline constexpr uint32_t OTV_SansTitre = 1;
inline constexpr uint32_t OTV_AvecGenre = 2;
inline constexpr uint32_t OTV_AvecArchitecture = 16;

class TInformationApplication : public TObjetInterfacable, public virtual IInformationApplication {
 public:
  TInformationApplication(const std::string& ANom, TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenre,
                          const TypeVersion& AVersion, uint8_t AArchitecture, TypePaysDistribution APays,
                          TypeSourceEnvironnement ASourceEnvironnement);

  TypeVersion GetVersion() override { return FVersion; }
  std::string GetNomProduit() override { return FNomProduit; }
  std::string GetTitre() override { return FTitreApplication; }
  std::string GetNomProduitVersion() override { return FNomProduitEtAnnee; }
  std::string GetNom() override { return FCodeProduit; }
  std::string GetNomGenre() override { return FNomGenre; }
  TypePaysDistribution GetPaysDistribution() override { return FPaysDistribution; }
  std::string GetLibelleVersion() override { return FAnneeVersion; }
  TypeProduitTremalin GetProduit() override { return FProduit; }
  uint8_t GetArchitecture() override { return FArchitecture; }
  TypeGenreApplicationTremalin GetGenre() override { return FGenre; }
  bool InstallationIncorrecte() override { return FInstallationIncorrecte; }
  TypeEnvironnementDeploiement GetEnvironnement() override { return FEnvironnement; }
  void SetEnvironnement(TypeEnvironnementDeploiement AEnvironnement) override;
  std::string TitreVersion(int ANombreNumeros, uint32_t AOptions) override;
  std::string TitreVersionDonnee(const TypeVersion& AVersion, int ANombreNumeros, uint32_t AOptions) override;
  std::string TitreComplet(const TypeVersion& AVersion, int ANombreNumeros, uint32_t AOptions,
                           TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenre) override;
  int32_t AnneeProduit(TypeProduitTremalin AProduit, uint32_t ANumero, int32_t ADecalage) override;
  int32_t Annee(uint32_t ANumero) override;
  std::string AnneeTexte(uint32_t ANumero) override;
  bool EnvironnementModifiable() override { return FSourceEnvironnement != SEN_Aucune; }

  // The title of an application of a kind, from a product name.
  static std::string TitreSelonGenre(const std::string& ANom, TypeGenreApplicationTremalin AGenre);

 protected:
  void SetInstallationIncorrecte(bool AValeur) { FInstallationIncorrecte = AValeur; }
  void SetPaysDistribution(TypePaysDistribution APays) { FPaysDistribution = APays; }
  void SetTitreApplication(const std::string& ATitre) { FTitreApplication = ATitre; }
  void SetNomProduitEtAnnee(const std::string& ATexte) { FNomProduitEtAnnee = ATexte; }

 private:
  void LireEnvironnement();

  std::string FCodeProduit;
  TypeProduitTremalin FProduit;
  TypeGenreApplicationTremalin FGenre;
  TypeVersion FVersion;
  uint8_t FArchitecture;
  TypePaysDistribution FPaysDistribution;
  TypeEnvironnementDeploiement FEnvironnement = EDP_Production;
  TypeSourceEnvironnement FSourceEnvironnement;
  std::string FAnneeVersion;
  std::string FNomProduit;
  std::string FTitreApplication;
  std::string FNomProduitEtAnnee;
  std::string FNomGenre;
  bool FInstallationIncorrecte = false;
};

// The identity of the maker's common applications: named after the product's code, with the
// program's own version and architecture, and the distribution country read from the ".distrib"
// file beside the program when asked ("PAYSDISTRIBUTION=<country>", nothing else); a missing or
// invalid file gives the default country and marks the installation as incorrect.
class TInformationApplicationCommuneTremalin : public TInformationApplication {
 public:
  TInformationApplicationCommuneTremalin(TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenre,
                                         bool ALirePaysDistribution, TypePaysDistribution APaysParDefaut,
                                         TypeSourceEnvironnement ASourceEnvironnement);
  // The distribution file of a program file: the same name with the extension ".distrib".
  static std::string FichierDistribution(const std::string& ACheminProgramme);
  // The country a distribution file names; false when the file is missing, unreadable or invalid.
  static bool LirePaysDistribution(const std::string& AFichier, TypePaysDistribution& APays);
};
