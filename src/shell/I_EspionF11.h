#pragma once
// The F11 control spy as the application's message handling sees it: a factory made once per run
// whose Afficher opens the spy over the control under the mouse. The diagnostics install the
// maker of the factory at start (TApplicationTremalinVcl::FabriqueEspionF11).
#include "platform/rtl/Interface.h"

class IInstanciateurFicheEspionStructureF11 : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurFicheEspionStructureF11, "{C75BA4AD-2FFA-44AD-85FF-58BFBBD1F939}");
  // Opens the spy (modal); true when a spy was shown.
  [[nodiscard]] virtual bool Afficher() = 0;
};
