/*
 * Keeps commands and the clients that display them in step: a setter stores a changed value, and
 * Changement calls ActionChange on each client bound through LierAction. Actions, lists and
 * clients hold plain pointers to each other, so unbinding has to edit both sides before either
 * goes. Shortcuts are packed into 16 bits and rendered as French labels.
 */
#include "platform/ui/Actions.h"

#include <algorithm>

TShortCut ShortCut(uint16_t AKey, TShiftState AShift) {
  // The key fills the low 13 bits and the modifiers the top three: Ctrl+S is 0x53 | 0x4000 =
  // 0x4053.
  TShortCut s = AKey & 0x1FFF;
  if (AShift & ssShift) s |= scShift;
  if (AShift & ssCtrl) s |= scCtrl;
  if (AShift & ssAlt) s |= scAlt;
  return s;
}

namespace {
std::string NomTouche(uint16_t AKey) {
  if ((AKey >= '0' && AKey <= '9') || (AKey >= 'A' && AKey <= 'Z')) return std::string(1, static_cast<char>(AKey));
  // The 24 function keys are consecutive: VK_F1 + 4 gives "F5".
  if (AKey >= VK_F1 && AKey < VK_F1 + 24) return "F" + std::to_string(AKey - VK_F1 + 1);
  switch (AKey) {
    case VK_BACK: return "Retour arrière";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Entrée";
    case VK_ESCAPE: return "Échap";
    case VK_SPACE: return "Espace";
    case VK_PRIOR: return "Pg.Préc";
    case VK_NEXT: return "Pg.Suiv";
    case VK_END: return "Fin";
    case VK_HOME: return "Origine";
    case VK_LEFT: return "Gauche";
    case VK_UP: return "Haut";
    case VK_RIGHT: return "Droite";
    case VK_DOWN: return "Bas";
    case VK_INSERT: return "Inser";
    case VK_DELETE: return "Suppr";
    default: return {};
  }
}
}  // namespace

// A key without a name gives an empty text even with modifiers set. 0x6053 reads "Ctrl+Maj+S".
std::string ShortCutToText(TShortCut AShortCut) {
  const std::string touche = NomTouche(AShortCut & 0x1FFF);
  if (touche.empty()) return {};
  std::string t;
  if (AShortCut & scCtrl) t += "Ctrl+";
  if (AShortCut & scAlt) t += "Alt+";
  if (AShortCut & scShift) t += "Maj+";
  return t + touche;
}

// ---- image list ----

int TImageList::Add(TImage AImage) {
  FImages.push_back(std::move(AImage));
  return Count() - 1;
}

void TImageList::Assign(const TImageList& ASource) {
  FImages = ASource.FImages;
  Width = ASource.Width;
  Height = ASource.Height;
}

void TImageList::Draw(TCanvas& ACanvas, int AX, int AY, int AIndex, bool AEnabled) const {
  // Also covers -1, an action's default ImageIndex.
  if (AIndex < 0 || AIndex >= Count()) return;
  ACanvas.Draw(AX, AY, Image(AIndex), AEnabled ? 255 : 96);
}

// ---- actions ----

TCustomAction::~TCustomAction() {
  SetActionList(nullptr);
  // Clients hear of it through the free notification.
}

// The equality test also ends the round trip when a client writes the same value back from
// ActionChange.
#define VR_SETTER(Nom, Type, Champ)         \
  void TCustomAction::Set##Nom(Type A) {    \
    if (Champ == A) return;                 \
    Champ = A;                              \
    Changement();                           \
  }
VR_SETTER(Caption, const std::string&, FCaption)
VR_SETTER(Hint, const std::string&, FHint)
VR_SETTER(ShortCut, TShortCut, FShortCut)
VR_SETTER(Checked, bool, FChecked)
VR_SETTER(Enabled, bool, FEnabled)
VR_SETTER(Visible, bool, FVisible)
VR_SETTER(ImageIndex, int, FImageIndex)
#undef VR_SETTER

void TCustomAction::SetActionList(TCustomActionList* AListe) {
  if (FListe == AListe) return;
  if (FListe) std::erase(FListe->FActions, this);
  FListe = AListe;
  if (FListe) FListe->FActions.push_back(this);
}

bool TCustomAction::Execute() {
  if (!FEnabled) return false;
  // Toggled before OnExecute, so the handler sees the new state; it toggles even when there is no
  // handler and the answer is false.
  if (AutoCheck) SetChecked(!FChecked);
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TCustomAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TCustomAction::AjouterClient(IClientAction* AClient) {
  if (std::find(FClients.begin(), FClients.end(), AClient) == FClients.end()) FClients.push_back(AClient);
}

void TCustomAction::RetirerClient(IClientAction* AClient) { std::erase(FClients, AClient); }

void TCustomAction::Changement() {
  // Iterates over a copy, as a client may bind or unbind itself while being told.
  for (IClientAction* c : std::vector<IClientAction*>(FClients)) c->ActionChange(this);
}

TCustomActionList::~TCustomActionList() {
  // SetActionList(nullptr) erases from FActions, hence the copy.
  for (TCustomAction* a : std::vector<TCustomAction*>(FActions)) a->SetActionList(nullptr);
}

void LierAction(TCustomAction*& AChamp, TCustomAction* AAction, IClientAction& AClient, TComponent& AComposant) {
  if (AChamp == AAction) return;
  if (AChamp) {
    AChamp->RetirerClient(&AClient);
    AChamp->RemoveFreeNotification(&AComposant);
  }
  // Set before ActionChange, so the client already finds its new action there. Unbinding with null
  // makes no ActionChange call.
  AChamp = AAction;
  if (!AChamp) return;
  AChamp->AjouterClient(&AClient);
  AChamp->FreeNotification(&AComposant);
  AClient.ActionChange(AChamp);
}
