/*
 * Holds the published peers and finds them by role mask, where sharing a single bit counts as a
 * match.
 */
#include "ipc/GestionnaireInterlocuteurs.h"

TGestionnaireInterlocuteurs::~TGestionnaireInterlocuteurs() {
  try {
    DepublierTout();
  } catch (...) {
  }
}

void TGestionnaireInterlocuteurs::Publier(const IPtr<IInterlocuteur>& AInterlocuteur) {
  int32_t roles = AInterlocuteur->GetRoles();
  // With roles 3 already published, a peer with roles 2 is refused (3 & 2 = 2) and one with roles
  // 4 is accepted. A mask of 0 clashes with nothing and can never be found.
  for (auto& i : FInterlocuteurs)
    if (roles & i->GetRoles()) throw Exception(LoadResString(GestionnaireInterlocuteurs_RS_RoleDejaPublie));
  FInterlocuteurs.push_back(AInterlocuteur);
}

void TGestionnaireInterlocuteurs::Trouver(IPtr<IInterlocuteur>& AInterlocuteur, int32_t ARoles) {
  AInterlocuteur.reset();
  for (auto& i : FInterlocuteurs)
    if (i->GetRoles() & ARoles) {
      AInterlocuteur = i;
      return;
    }
}

void TGestionnaireInterlocuteurs::DepublierTout() {
  // The list is emptied before any peer is ended, so code reached from Finaliser no longer finds a
  // published peer.
  auto liste = std::move(FInterlocuteurs);
  FInterlocuteurs.clear();
  for (auto& i : liste) i->Finaliser();
}

IPtr<IInterlocuteur> TrouverInterlocuteurConnecte(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t ARoles) {
  if (!AInterlocuteur) return nullptr;
  for (auto& i : AInterlocuteur->GetInterlocuteursConnectes())
    if (i->GetRoles() & ARoles) return i;
  return nullptr;
}
