/*
 * Passes one skin pointer down the control tree and looks it up in the other direction. A holder
 * that takes a skin walks its owner's children; each skinnable child's own SetVrSkinData then
 * carries on below it. Holders keep plain pointers and delete no skin.
 */
#include "forms/VrSkin.h"

#include "graphics/VrJeuxCouleurs.h"

namespace {
TJeuxCouleurs Neutre() { return JeuxCouleursPredefinis().at(1); }
}  // namespace

TVrSkinData::TVrSkinData() : JeuCouleur(Neutre()), JeuCouleurSecondaire(Neutre()), JeuCouleurJauge(Neutre()) {}

void TVrCustomSkinnable::SetVrSkinData(TVrSkinData* AValeur) {
  if (AValeur == FSkinData) return;
  FSkinData = AValeur;
  // The controls below get the skin before the event runs, so its handler finds them already set;
  // clearing the skin is passed down too, but without the event.
  TOutilSkinnable::PropagerSkinData(FProprietaire, AValeur);
  if (AValeur && OnInitialiseSkinData) OnInitialiseSkinData(AValeur);
}

bool TVrCustomSkinnable::Init() {
  TVrSkinData* s = nullptr;
  if (!TOutilSkinnable::ChercherSkinDataParent(FProprietaire->Parent(), s)) return false;
  SetVrSkinData(s);
  return true;
}

void TVrCustomSkinnable::ResetSkinData(bool APropager) {
  // Without propagation only this holder forgets its skin; the controls below keep theirs.
  if (APropager) SetVrSkinData(nullptr);
  else FSkinData = nullptr;
}

bool TOutilSkinnable::ChercherSkinDataParent(TControl* AControle, TVrSkinData*& ASkinData) {
  for (TControl* c = AControle; c; c = c->Parent())
    if (auto* s = dynamic_cast<ISkinnable*>(c); s && s->IsInitialized()) {
      ASkinData = s->GetVrSkinData();
      return true;
    }
  ASkinData = nullptr;
  return false;
}

void TOutilSkinnable::PropagerSkinData(TControl* AControle, TVrSkinData* ASkinData) {
  auto* w = dynamic_cast<TWinControl*>(AControle);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* c = w->Controls(i);
    // A skinnable control being destroyed takes no skin, but what it holds still does.
    if (auto* s = dynamic_cast<ISkinnable*>(c); s && !c->Destroying()) s->SetVrSkinData(ASkinData);
    else PropagerSkinData(c, ASkinData);
  }
}
