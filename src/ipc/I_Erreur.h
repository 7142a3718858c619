#pragma once
// An error result.

#include "ipc/I_Resultat.h"

class IErreur : public virtual IResultat {
 public:
  VR_INTERFACE(IErreur, "{7EDE7C0D-59E9-48A2-9F86-DB5750D81117}");
  // Places this error under AErreurParent, first creating it (a TErreur with AMessage) when empty.
  virtual void AjouterAErreur(IPtr<IErreur>& AErreurParent, const std::string& AMessage) = 0;
};
