#pragma once
// What an administration request does once it reaches the privileged copy: the rights of the data
// folder, then the action on one of the maker's services. The screen that lists reservations,
// bindings and services is a separate window; this is the part every request runs, shown or not.
#include <string>
#include <vector>
#include "core/I_Attente.h"
#include "platform/rtl/ResourceString.h"
#include "shell/Type_ParamConfigAdminWindows.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_EchecModificationDroits_SDS,
               "Échec de la modification des droits sur le dossier \"%0:s\" (0x%1:.8x) : %2:s");
RESOURCESTRING(FrameConfigAdminWindows_RS_DossierLien_S,
               "le dossier \"%s\" est un lien : le dossier de données doit être un vrai dossier de l'utilisateur");
RESOURCESTRING(FrameConfigAdminWindows_RS_DossierAutreProprietaire_S,
               "le dossier \"%s\" n'appartient pas à l'utilisateur qui a fait la demande");
RESOURCESTRING(FrameConfigAdminWindows_RS_HorsDossierPersonnel_S,
               "le dossier n'est pas dans le dossier personnel \"%s\" de l'utilisateur qui a fait la demande");
RESOURCESTRING(FrameConfigAdminWindows_RS_DroitsModifies_S,
               "Les droits sur le dossier \"%0:s\" ont été modifiés avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceInstalle_S,
               "Le service Windows %s a bien été installé. Vous pouvez le démarrer.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceDesinstalle_S, "Le service Windows %s a bien été désinstallé.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfigHttpCopiee,
               "Les paramètres de proxy ont été copiés vers ceux par défaut du système.");
RESOURCESTRING(FrameConfigAdminWindows_RS_RenouvelerOperation, "Veuillez renouveler l'opération plus tard.");
RESOURCESTRING(FrameConfigAdminWindows_RS_OperationTarde_S,
               "L'opération sur le service %s tarde à être effectuée.\r\nPeut-être s'agit-il d'un message bloquant sur "
               "le service dans l'attente d'une réponse ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_MiseAJourEnCours_S,
               "L'application associée au service %s est en cours de mise à jour.\r\n\r\nVeuillez patienter");
RESOURCESTRING(FrameConfigAdminWindows_RS_TropInstances,
               "Le nombre maximum d'instances de cette application est atteint sur ce poste");
RESOURCESTRING(FrameConfigAdminWindows_RS_DeuxServeurs, "Impossible de lancer 2 serveurs avec la même ligne de commande.");
RESOURCESTRING(FrameConfigAdminWindows_RS_OperationImpossible_S, "L'opération sur le service %s n'a pas pu être effectuée !");

// The messages a request gives, in order, for the one who shows them.
struct TResultatConfigAdmin {
  bool Reussi = true;
  std::vector<std::string> Messages;
};

// Changes the state of one service (4 start, 1 stop, 0 delete) and waits for it through AAttente;
// on failure adds the message that tells why. False without message when the service is unknown.
[[nodiscard]] bool OperationSurService(const std::string& AIdent, uint32_t AEtat, const IPtr<IAttente>& AAttente,
                                       std::vector<std::string>& AMessages);

// The service action of a request. Unless silent: on failure "Veuillez renouveler l'opération plus
// tard.", on success (unless ASansMessageReussite) the action's own message.
[[nodiscard]] bool ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AAction, bool ASilencieux,
                                                bool ASansMessageReussite, const IPtr<IAttente>& AAttente,
                                                std::vector<std::string>& AMessages);

// The data folder repaired for the user who asked (pkexec's, else this process's): the folders made
// are theirs, the folder gives its owner every right, and success is said only when that user can
// then write there. Answers the message to show; raises with the failure.
std::string ReparerDossierDemandeur(const std::string& ADossier);

// Copies the program's own proxy settings (the asking user's data folder, as the privileged side
// knows it) to the machine's default proxy configuration. Raises when they cannot be read or
// written.
void CopierConfigHttpVersSysteme();

// The request's work as an administrator: the data folder (created, rights repaired), then the
// service action. The request must have been checked (VerifierParametreConfigAdmin) before.
// A folder whose rights cannot be changed raises.
[[nodiscard]] TResultatConfigAdmin AppliquerRequeteConfigAdmin(const TypeParamConfigAdminWindows& AParam,
                                                               const IPtr<IAttente>& AAttente);
