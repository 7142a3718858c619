#pragma once
// The skinned containers: the page control (tabs at a fixed, scaled height, painted from the
// theme), the scroll box (borderless, a bar only when the content is larger, 120 pixels a wheel
// notch, scroll positions the owner may correct, one OnPostResize after a burst of resizes) and
// the tool bar (flat caption buttons in the colours of a colour set, and two operations that keep
// an action and its button in step).

#include <memory>
#include <string>

#include "forms/PostResizeDiffere.h"
#include "graphics/TypeJeuCouleur.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/Timer.h"

class TVrTabSheet : public TTabSheet {
 public:
  explicit TVrTabSheet(TComponent* AOwner) : TTabSheet(AOwner) {}

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
};

class TVrPageControl : public TPageControl {
 public:
  explicit TVrPageControl(TComponent* AOwner);
  static constexpr int KHauteurOnglets = 20;  // at 96 pixels per inch
  void ScaleBy(int AM, int AD) override;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void PeindreOnglet(TCanvas& ACanvas, int AIndex, const TRect& ARect, bool AActif, bool ASurvol) override;
  void PeindreCadre(TCanvas& ACanvas, const TRect& ADisplay) override;
};

class TVrScrollBox : public TScrollBox {
 public:
  explicit TVrScrollBox(TComponent* AOwner);
  ~TVrScrollBox() override;
  // The wheel moves the view 120 pixels a notch; off, the class library's wheel handling applies.
  bool MoletteDefilement = true;
  // Receive the scroll code and the position it leads to, and may change the position.
  TScrollEvent OnHScroll;
  TScrollEvent OnVScroll;
  // Once after a burst of size changes, when the messages pending are handled.
  TEvenementControle OnPostResize;
  bool PostResizeEnAttente() const { return FPostResize.EnAttente(); }
  void WndProc(TMessage& AMessage) override;

 protected:
  virtual void DoPostResize();
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void EffacerFond(TCanvas& ACanvas) override;

 private:
  TPostResizeDiffere FPostResize{[this] { DoPostResize(); }};
};

class TVrToolBar : public TToolBar {
 public:
  explicit TVrToolBar(TComponent* AOwner);
  // CouleurClaire: text of a pressed button; CouleurMoyen: text of a disabled one; CouleurFoncee:
  // background of a pressed or hot button. Copied from the current colour set at creation.
  TJeuxCouleurs JeuCouleurs;
  // clNone: the theme's form background and text.
  TColor CouleurFond = clNone;
  TColor CouleurTexte = clNone;
  // The first button of AAction takes the caption (laid out again when it changed); the action
  // takes it in every case.
  void SetBoutonActionLibelle(TCustomAction* AAction, const std::string& ALibelle);
  void SetBoutonActionVisible(TCustomAction* AAction, bool AVisible);
  TToolButton* BoutonDe(TCustomAction* AAction) const;
  void PeindreBouton(TCanvas& ACanvas, TToolButton* AButton, const TRect& ARect, TCustomDrawState AState) override;
  TColor FondEffectif() const;
  TColor TexteEffectif() const;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;

 private:
  void Reagencer();
};
