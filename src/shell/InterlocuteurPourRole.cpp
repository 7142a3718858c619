/*
 * Finds a communication peer by role, first directly and then through a peer that may be connected
 * to it.
 */
#include "shell/InterlocuteurPourRole.h"

#include "core/SingletonDictionnaireExtensions.h"
#include "ipc/GestionnaireInterlocuteurs.h"

IPtr<IInterlocuteur> InterlocuteurPourRole(int32_t ARoles) {
  IPtr<IGestionnaireInterlocuteurs> gestionnaire;
  // A missing manager is an ordinary case answered with null.
  if (!TSingletonDictionnaireExtensions::TryGet(gestionnaire) || !gestionnaire) return nullptr;
  IPtr<IInterlocuteur> r;
  gestionnaire->Trouver(r, ARoles);
  return r;
}

IPtr<IInterlocuteur> InterlocuteurPourRoleOuVia(int32_t ARoles, int32_t ARolesVia) {
  // The detour is tried only when no direct peer was found.
  if (IPtr<IInterlocuteur> direct = InterlocuteurPourRole(ARoles)) return direct;
  return TrouverInterlocuteurConnecte(InterlocuteurPourRole(ARolesVia), ARoles);
}
