#pragma once
// The notification of a new window colour set: whoever changes it tells every subscriber through
// the multicast invoker of this interface (the global events' manager).

#include "graphics/TypeJeuCouleur.h"
#include "ipc/InvocateurMultiple.h"

class IJeuCouleursFenetreChangeEvent : public virtual IInterface {
 public:
  VR_INTERFACE(IJeuCouleursFenetreChangeEvent, "{4C0D2E61-7B7F-4E0B-9C55-2A8E1F6B3D17}");
  virtual void SurChangementJeuCouleurFenetre(const TJeuxCouleurs& AJeuxCouleurs) = 0;
};

template <>
class TDiffuseur<IJeuCouleursFenetreChangeEvent> : public TDiffuseurBase<IJeuCouleursFenetreChangeEvent> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void SurChangementJeuCouleurFenetre(const TJeuxCouleurs& AJeuxCouleurs) override {
    Diffuser([&](IJeuCouleursFenetreChangeEvent& a) { a.SurChangementJeuCouleurFenetre(AJeuxCouleurs); });
  }
};
