/*
 * Builds the update settings frame and its dialog box afresh at each execution, fills the frame
 * from the registered IClientSvcMaj, and drops both once the modal window closes.
 */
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
  // The dialog does not own its content: the frame leaves it before it goes, then is freed.
  auto cadre = std::make_unique<TFrameConfigMaj>(nullptr);
  auto boite = std::make_unique<TVrBoiteDeDialogueGenerale>(Application().MainForm(), BoutonsBD({VrBFermer}),
                                                            LoadResString(ActionMiseAJour_RS_TitreFicheConfigMaj), cadre.get());
  cadre->Initialiser(TSingletonDictionnaireExtensions::Get<IClientSvcMaj>());
  boite->AjusterTaille(true);
  (void)boite->ShowModal();
  // Detaching must come before the reset below: left to the end of the scope, the box would be
  // destroyed with the frame still inside it.
  cadre->SetParent(nullptr);
  boite.reset();
}
