#pragma once
// The title panel of messages: a band of the kind's colour with a symbol-font icon on the left
// and the title text in bold.

#include "forms/VrSkinPanel.h"

class TVrPanelTitre : public TVrSkinPanel {
 public:
  explicit TVrPanelTitre(TComponent* AOwner);
  void SetIcone(uint32_t ACode) {
    FIcone = ACode;
    Invalidate();
  }
  uint32_t Icone() const { return FIcone; }
  TColor CouleurPanneau = clNone;
  bool BoutonAide = false;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;

 private:
  uint32_t FIcone = 0;
};
