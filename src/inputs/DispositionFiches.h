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
