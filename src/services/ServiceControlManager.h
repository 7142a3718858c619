#pragma once
// Everything the program does with the service manager for the maker's own services: create one
// with the maker's conventions, delete one or all, read one, list them, and bring one to a state
// while waiting for it to settle. Only services whose name carries the maker's prefix are touched.

#include <string>
#include <vector>

#include "core/ClasseNonInstanciable.h"
#include "core/I_Attente.h"
#include "core/Version.h"
#include "platform/rtl/ResourceString.h"
#include "platform/services/GestionnaireServices.h"

RESOURCESTRING(ServiceControlManager_RS_Arrete, "Arrêté");
RESOURCESTRING(ServiceControlManager_RS_DemarrageEnCours, "Démarrage en cours");
RESOURCESTRING(ServiceControlManager_RS_ArretEnCours, "Arrêt en cours");
RESOURCESTRING(ServiceControlManager_RS_Demarre, "Démarré");
RESOURCESTRING(ServiceControlManager_RS_RedemarrageEnCours, "Redémarrage en cours");
RESOURCESTRING(ServiceControlManager_RS_VaEtreSuspendu, "Va être suspendu");
RESOURCESTRING(ServiceControlManager_RS_Suspendu, "Suspendu");
RESOURCESTRING(ServiceControlManager_RS_Automatique, "Automatique");
RESOURCESTRING(ServiceControlManager_RS_Manuel, "Manuel");
RESOURCESTRING(ServiceControlManager_RS_Desactive, "Désactivé");
RESOURCESTRING(ServiceControlManager_RS_NTServiceEstSupprime,
               "Le service %s a été supprimé, il n'est plus enregistré comme service Windows.");
RESOURCESTRING(ServiceControlManager_RS_NTServiceEstArrete,
               "Le service %s est arrêté, vous devez fermer le gestionnaire des services Windows et recommencer "
               "l'opération ou redémarrer Windows.");
RESOURCESTRING(ServiceControlManager_RS_NTServiceDemarre, "Le service %s est en cours de démarrage ...");
RESOURCESTRING(ServiceControlManager_RS_NTServiceSArrete, "Le service %s est en cours d'arrêt ...");
RESOURCESTRING(ServiceControlManager_RS_NTServiceEstDemarre, "Le service %s est lancé ...");
RESOURCESTRING(ServiceControlManager_RS_NTServiceReDemarre, "Le service %s est en cours de redémarrage ...");
RESOURCESTRING(ServiceControlManager_RS_NTServiceVaEtreSuspendu, "Le service %s va être suspendu ...");
RESOURCESTRING(ServiceControlManager_RS_NTServiceEstSuspendu, "Le service %s est suspendu ...");
RESOURCESTRING(ServiceControlManager_RS_NomServiceRefuse_S,
               "Le service %s n'est pas un service Tremalin : l'opération est refusée.");

struct TypeInfosServiceNT {
  std::string Ident;
  std::string Titre;
  std::string Description;
  TypeVersion Version;
  std::string Executable;
  uint32_t Etat = 0;
  uint32_t ModeDemarrage = 0;
};

enum TypeRaisonArretServiceNT : uint8_t {
  RA_NonSpecifiee, RA_MiseAJour, RA_TropInstancesLancees, RA_ServeurMemeContexteExecution
};
uint32_t CodeRaisonArretServiceNT(TypeRaisonArretServiceNT ARaison);

std::string TexteEtatServiceNT(uint32_t AEtat);
std::string TexteModeDemarrageServiceNT(uint32_t AMode);

class TServiceControlManager : public TClasseNonInstanciable {
 public:
  // The maker's prefix of display names.
  static constexpr const char* PrefixeTitre = "Tremalin - ";

  // The service manager used (by default systemd's system manager, for every user: the maker's
  // services are system units, read without privilege and changed by the elevated copy).
  static IPtr<IGestionnaireServices> Gestionnaire();
  static void DefinirGestionnaire(const IPtr<IGestionnaireServices>& AGestionnaire);
  // A name the maker's services have (EstNomServiceTremalin, the rule the administration copy checks).
  static bool NomServiceAutorise(const std::string& AIdent);

  static bool InstallerServiceNT(const std::string& AIdentifiant, const std::string& ATitre,
                                 const std::string& ADescription, const std::string& AExecutable,
                                 const std::string& AParametresLigneDeCommande, const std::string& ANomCompte,
                                 const std::string& AMotDePasse, const std::vector<std::string>& ADependances,
                                 bool AAjouterPrefixeTremalin, bool ADebutDiffere);
  static bool DesinstallerServiceNT(const std::string& AIdentService);
  static void DesinstallerServicesTremalin(const std::string& ACritereTitre, std::string& AMessage);
  static bool GetInfosServiceNT(const std::string& AIdentifiantServiceNT, TypeInfosServiceNT& AInfosServiceNT);
  // The same, with the manager's error code when it fails (ETIMEDOUT: the manager did not answer in time).
  static bool GetInfosServiceNT(const std::string& AIdentifiantServiceNT, TypeInfosServiceNT& AInfosServiceNT,
                                int32_t& ACodeEchec);
  static bool GetInfosServiceNT(const IPtr<IGestionnaireServices>& AGestionnaire,
                                const std::string& AIdentifiantServiceNT, TypeInfosServiceNT& AInfosServiceNT,
                                bool AAvecVersion);
  static std::vector<TypeInfosServiceNT> ListerServicesTremalin(const std::string& ACritereTitre,
                                                                const std::string& AFichierExe, bool AAvecVersionExe);
  // 0 asks for the service's deletion, 1 its stop, 4 its start. Raises when the service cannot be
  // reached; false (with the last state seen) when the state was not reached in time.
  static bool ChangerEtatServiceNT(const std::string& AIdentService, uint32_t AEtatDemande, const IPtr<IAttente>& AAttente,
                                   uint32_t& AEtatObtenu, uint32_t& AExitCodeSpecifique);
  // The executable of a registered command line: between the first quotes, else up to ".exe" or
  // the first blank.
  static std::string CheminExecutable(const std::string& ALigneDeCommande);
};
