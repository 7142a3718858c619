#include "services/ActionMiseAJour.h"

#include <memory>

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/VrBoiteDeDialogue.h"
#include "platform/ui/Application.h"
#include "services/FrameConfigMaj.h"

TAction_MiseAJour::TAction_MiseAJour(TComponent* AOwner) : TAction(AOwner) {
  SetCaption(LoadResString(ActionMiseAJour_RS_CmdMiseAJour));
  OnExecute = [this](TCustomAction* A) { Executer(A); };
}

void TAction_MiseAJour::Executer(TComponent*) {
  auto* cadre = new TFrameConfigMaj(nullptr);
  auto boite = std::make_unique<TVrBoiteDeDialogueGenerale>(Application().MainForm(), BoutonsBD({VrBFermer}),
                                                            LoadResString(ActionMiseAJour_RS_TitreFicheConfigMaj), cadre);
  cadre->Initialiser(TSingletonDictionnaireExtensions::Get<IClientSvcMaj>());
  boite->AjusterTaille(true);
  (void)boite->ShowModal();
}
