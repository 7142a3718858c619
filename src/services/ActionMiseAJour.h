#pragma once
// The launcher's "Mise à jour ..." command: the update settings in a dialog box.
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Actions.h"

RESOURCESTRING(ActionMiseAJour_RS_CmdMiseAJour, "Mise à jour ...");
RESOURCESTRING(ActionMiseAJour_RS_TitreFicheConfigMaj, "Mise à jour");

class TAction_MiseAJour : public TAction {
 public:
  explicit TAction_MiseAJour(TComponent* AOwner);
  // Shows the update settings of the registered update client modally.
  virtual void Executer(TComponent* ASender);
};
