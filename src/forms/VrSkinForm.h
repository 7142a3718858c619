#pragma once
// The skinned form: every window of the program derives from it. It owns a skin holder, takes the
// skin of its kind from the skin manager when it is built, paints its background from the theme
// and, when borderless, draws its own frame (in its kind's colour when one is given).

#include "forms/VrSkin.h"
#include "platform/ui/Formes.h"

class TVrSkinForm : public TForm, public ISkinnable {
 public:
  // AGenreSkin < 0: no skin asked (the form borrows none until one is applied).
  TVrSkinForm(TComponent* AOwner, int AGenreSkin = 0, TGenreFenetre AGenre = TGenreFenetre::gfDialogue);
  VR_SKINNABLE_PAR_DETENTEUR

  // Borderless: the desktop draws no frame, the form draws a line of LargeurBordure around itself.
  bool SansBordure() const { return FSansBordure; }
  void SetSansBordure(bool AValeur);
  int LargeurBordure = 1;
  // The frame's colour; clNone: the theme's.
  TColor CouleurBordure = clNone;
  // Centres the form on another (on the work area when null).
  void CentrerSur(TForm* AForme);

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;

 private:
  TVrCustomSkinnable FSkinnable{this};
  bool FSansBordure = false;
};
