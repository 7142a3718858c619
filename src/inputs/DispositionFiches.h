#pragma once
// The building of the input windows in code: a control created in its parent, sized and aligned.
#include <string>

#include "forms/VrControlesSkin.h"
#include "platform/ui/Controles.h"

template <class T>
T* CreerPlace(TWinControl* AParent, TAlign AAlign, int ALargeur, int AHauteur) {
  auto* c = new T(AParent);
  c->SetParent(AParent);
  c->SetBounds(0, 0, ALargeur, AHauteur);
  c->SetAlign(AAlign);
  return c;
}

// A button or a label with its caption.
template <class T = TVrButton>
T* CreerAvecTexte(TWinControl* AParent, const std::string& ACaption, TAlign AAlign, int ALargeur, int AHauteur) {
  T* c = CreerPlace<T>(AParent, AAlign, ALargeur, AHauteur);
  c->SetCaption(ACaption);
  return c;
}

// A panel filling AParent but for a margin on each side, to hold what the window places: made
// before any other aligned child of AParent, so that the margins stay at the edges.
inline TVrSkinPanel* CreerZoneInterieure(TWinControl* AParent, int AGauche, int AHaut, int ADroite, int ABas) {
  const struct {
    TAlign Align;
    int Taille;
  } marges[] = {{TAlign::alTop, AHaut}, {TAlign::alBottom, ABas}, {TAlign::alLeft, AGauche}, {TAlign::alRight, ADroite}};
  for (const auto& m : marges) {
    if (m.Taille <= 0) continue;
    auto* p = CreerPlace<TVrSkinPanel>(AParent, m.Align, m.Taille, m.Taille);
    p->ParentBackground = true;
  }
  auto* zone = CreerPlace<TVrSkinPanel>(AParent, TAlign::alClient, AParent->Width(), AParent->Height());
  zone->ParentBackground = true;
  return zone;
}
