#pragma once
// A request to the elevated administration copy of the program, carried on its command line as one
// text beginning with "CAW3"; and the checks the privileged side makes before honouring it.
#include <cstdint>
#include <string>
#include <vector>
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Type_ParamConfigAdminWindows_RS_ParametreInccorect, "Paramètre incorrect");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_PasBooleen_S, "'%s' n'est pas une valeur booléenne");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_DemandeRefusee_S, "Demande d'administration refusée : %s");
RESOURCESTRING(ChainesStd_RS_Libelle_S, "%s :");

enum TypeAffichageConfigAdminWindows : uint8_t { cawServeurHttp, cawServices };
using TypeAffichagesConfigAdminWindows = uint8_t;  // bit 0 cawServeurHttp, bit 1 cawServices

enum TypeGenreActionServiceWindows : uint8_t {
  GASW_Aucune,
  GASW_Creation,
  GASW_CreationDemarrage,
  GASW_Suppression,
  GASW_SuppressionServicesWindowsTremalin,
  GASW_Demarrage,
  GASW_Arret,
};

struct TypeParamGestionServiceWindows {
  TypeGenreActionServiceWindows Action = GASW_Aucune;
  std::string NomApplication, Identifiant, Titre, Description, Executable, LigneDeCommande, CritereTitre;
  std::vector<std::string> Dependances;
  friend bool operator==(const TypeParamGestionServiceWindows&, const TypeParamGestionServiceWindows&) = default;
};

struct TypeParamConfigAdminWindows {
  bool ModeSilencieux = false;
  bool SansMessageReussite = false;
  TypeAffichagesConfigAdminWindows Affichages = 0;
  std::string Titre;
  bool SignalementSvcMiseAJour = false;
  std::string DossierConfig;
  bool ChangerConfigHttpSysteme = false;
  std::string UrlAReserver, FiltreReservations, HotePourLiaisonSni;
  TypeParamGestionServiceWindows ServiceWindows;
  friend bool operator==(const TypeParamConfigAdminWindows&, const TypeParamConfigAdminWindows&) = default;
};

std::string EcrireParametreConfigAdmin(const TypeParamConfigAdminWindows& AParam);
// Raises Exception on a malformed text; nothing of the request is returned then.
TypeParamConfigAdminWindows LireParametreConfigAdmin(const std::string& ATexte);

// The maker's services, one rule for the asking side and the privileged side: a plain name
// (letters, digits, "_", "-", ".", "@") that begins with the maker's name ("TremalinRelais") or
// ends with it and "Service" (the update service, "MajTremalinService").
inline constexpr const char* PrefixeServicesTremalin = "Tremalin";
inline constexpr const char* SuffixeServicesTremalin = "TremalinService";
bool EstNomServiceTremalin(const std::string& ANom);

// What the privileged side accepts: folders only inside the program's data folder, executables
// only inside its installation folder, services only the maker's. Raises otherwise.
struct TypeLimitesAdministration {
  std::string DossierDonnees;
  std::string DossierInstallation;
  // The asking user's home: nothing above it is made, opened for writing or given away.
  std::string DossierPersonnel;
};
// Whether the absolute folder AChemin is ADossier or lies under it, compared as written once "."
// and ".." are taken out (links are not followed).
bool EstDossierDans(const std::string& AChemin, const std::string& ADossier);
void VerifierParametreConfigAdmin(const TypeParamConfigAdminWindows& AParam, const TypeLimitesAdministration& ALimites);

// The label form of a caption ("Titre :").
std::string FormaterLibelle(const std::string& ATexte);

// Gives the folder's owner full rights on it (read, write, enter), unless it already has them and
// AForcer is false; never opens it to other users. 0 or the system's error number.
int AjouterDroitDossier(const std::string& ADossier, bool AForcer);
