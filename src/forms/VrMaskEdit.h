#pragma once
// The toolkit's masked edit: the class library's masks and typing rules, with the look of the own
// edits (standard height and font, the theme's colours, a two-pixel focus frame), the inner button
// at the right end with its press and release events and hold monitor, the information tip, Enter
// routed through OnModalResult, the triple click, and a validation hook that lets the owner accept
// a text the mask would refuse. The date edit and the phone editor are built on it.

#include <functional>
#include <memory>
#include <string>

#include "forms/VrComCtrls.h"
#include "platform/ui/MaskEdit.h"

// ASender: the edit; set AAccepte to take the text as it stands.
using TValidationProc = std::function<void(TControl* ASender, bool& AAccepte)>;

class TVrCustomMaskEdit : public TCustomMaskEdit {
 public:
  explicit TVrCustomMaskEdit(TComponent* AOwner);
  ~TVrCustomMaskEdit() override;

  int HauteurStandard() const;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  void SetButtonGlyph(const std::string& AGlyphe, TColor ACouleur = clNone);
  void ClearButton();
  bool HasButton() const { return !Destroying() && !FGlypheBouton.empty(); }
  TRect RectBouton() const;
  const std::string& InfoTip() const { return FMoniteur.Tip(); }
  // The window showing the tip, null while closed.
  class TInfoTipWindow* FenetreInfoTip() const { return FMoniteur.FenetreTip(); }
  // Shown 20 pixels past the edit's right edge.
  virtual void ShowInfoTip(const std::string& ATexte);
  void FocusSiPossible();
  void ValidateEdit() override;

  TValidationProc OnValidation;
  TModalResultProc OnModalResult;
  TEvenementControle OnButtonDown;
  TEvenementControle OnButtonUp;
  bool BoutonTenu() const { return FMoniteur.Actif(TMoniteurSaisie::KTenu); }
  void WndProc(TMessage& AMessage) override;
  // A press on the inner button leaves the focus where it was.
  bool FocusAuClic(TPoint AP) const override;

 protected:
  virtual void DoButtonDown();
  virtual void DoButtonUp();
  virtual bool IsButtonVisible() const { return true; }
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;

 private:
  std::string FGlypheBouton;
  TColor FCouleurGlyphe = clNone;
  bool FAppuiBouton = false;
  // A hidden mask edit keeps its tip.
  TMoniteurSaisie FMoniteur{*this, [this] { DoButtonUp(); }, false};
};

class TVrEditMask : public TVrCustomMaskEdit {
 public:
  explicit TVrEditMask(TComponent* AOwner) : TVrCustomMaskEdit(AOwner) {}
};
