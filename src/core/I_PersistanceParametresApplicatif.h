#pragma once
// A settings store of the application (one settings file). The store itself belongs to the
// application shell; the core needs only the folder level it keeps its file at, by which the list
// of settings stores files it.

#include "core/I_DossierSpecial.h"
#include "platform/rtl/Interface.h"

class IPersistanceParametresApplicatif : public virtual IInterface {
 public:
  VR_INTERFACE(IPersistanceParametresApplicatif, "{82CD5F7D-0452-4735-A581-B3FB0563599B}");
  virtual TypeNiveauDossierSpecial GetNiveauDossierSpecial() = 0;
};
