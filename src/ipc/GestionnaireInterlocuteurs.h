#pragma once
// The peers the application publishes, at most one per role, found again by role.

#include <vector>

#include "core/ObjetInterfacable.h"
#include "ipc/I_Interlocuteur.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionnaireInterlocuteurs_RS_RoleDejaPublie,
               "Deux interlocuteurs partageant le même rôle ne peuvent pas être publiés simultanément.");

class IGestionnaireInterlocuteurs : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionnaireInterlocuteurs, "{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}");
  virtual void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  virtual void Trouver(IPtr<IInterlocuteur>& AInterlocuteur, int32_t ARoles) = 0;
  // Empties the list and ends the peers.
  virtual void DepublierTout() = 0;
};

class TGestionnaireInterlocuteurs : public TObjetInterfacable, public IGestionnaireInterlocuteurs {
 public:
  TGestionnaireInterlocuteurs() : TObjetInterfacable(true) {}
  ~TGestionnaireInterlocuteurs() override;
  void Publier(const IPtr<IInterlocuteur>& AInterlocuteur) override;
  void Trouver(IPtr<IInterlocuteur>& AInterlocuteur, int32_t ARoles) override;
  void DepublierTout() override;

 private:
  std::vector<IPtr<IInterlocuteur>> FInterlocuteurs;
};

// The first peer connected to AInterlocuteur whose role mask shares a bit with ARoles.
IPtr<IInterlocuteur> TrouverInterlocuteurConnecte(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t ARoles);
