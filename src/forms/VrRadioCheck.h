#pragma once
// Check boxes and radio buttons whose caption is laid out and drawn by the HTML engine: either
// HTML (HTMLCaption) or plain text, escaped and turned into HTML (the "&" accelerator underlined,
// "&&" a single "&", line breaks kept). Links in the caption open through the safe address
// opener and leave the box as it is unless the link handler says otherwise; "title" texts become
// hints; nodes under the mouse are reported to the owner. Radio buttons of one parent (or of one
// group list) with the same GroupeIndex uncheck each other.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/VrDrawTypes.h"
#include "platform/ui/Controles.h"

class THtmlDocument;
class THtmlContent;
class THtmlBlock;
class THtmlInLine;

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

// Answers true to keep the click from toggling the control.
using THitNodeEvent = std::function<bool(TControl* ASender, TShiftState AShift, const std::vector<THtmlBlock*>& ABlocks,
                                         const std::vector<THtmlInLine*>& AInlines)>;
using TOnBeforeBrowse = std::function<void(TControl* ASender, THtmlContent* AContenu, bool& AExecuter, bool& ACocher)>;

class TVrCheckBox : public TCustomControl {
 public:
  explicit TVrCheckBox(TComponent* AOwner);
  ~TVrCheckBox() override;

  bool Checked() const { return State() != cbUnchecked; }
  // Fires OnClick when the state changes, as a click would.
  virtual void SetChecked(bool AValeur);
  virtual TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState AValeur);
  bool AllowGrayed = false;
  // Sets Checked without OnClick.
  virtual void SetCocheSansEvenement(bool AValeur);

  bool HTMLCaption() const { return FHTMLCaption; }
  void SetHTMLCaption(bool AValeur);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  // Design pixels; 0: none.
  void SetTargetWidth(int AValeur);
  void SetTargetHeight(int AValeur);
  // With the text on the left, the box goes to the right edge.
  bool TexteAGauche = false;

  // The HTML source the caption became.
  std::string SourceDocument() const;
  const TRect& RectTexte() const { return FRectTexte; }
  const TRect& RectBoite() const { return FRectBoite; }
  // The address of the link under the pointer (empty: none).
  std::string LienSousPointeur() const;
  // Plain caption to HTML source (accelerator, escaping, line breaks).
  static std::string LibelleVersHtml(const std::string& ALibelle);

  THitNodeEvent HitNodeMouseDown, HitNodeMouseMove, HitNodeMouseUp;
  TOnBeforeBrowse OnBeforeBrowse;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void ScaleBy(int AM, int AD) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  virtual bool EstRadio() const { return false; }
  virtual bool Coche() const { return FState != cbUnchecked; }
  // The click of the native button: toggles (check box) or checks (radio).
  virtual void Basculer();
  void Paint() override;
  void EffacerFond(TCanvas& ACanvas) override;
  void Click() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTCHARS; }
  void Disposer();

 private:
  void DefinirSource();
  // One routine: measures and sizes (APeindre false) or paints.
  void DisposerOuPeindre(TCanvas& ACanvas, bool APeindre);
  bool ClicLibelle(TPoint AP, TShiftState AShift);
  int Echelle(int A) const;

  TCheckBoxState FState = cbUnchecked;
  bool FHTMLCaption = false;
  bool FAutoSize = true;
  bool FWordWrap = false;
  int FTargetWidth = 0, FTargetHeight = 0;
  TRect FRectTexte;
  TRect FRectBoite;
  std::unique_ptr<THtmlDocument> FDocument;
  TPoint FPointAppui;
  THtmlContent* FLien = nullptr;
  bool FClicLien = false;
  bool FDisposition = false;
};

class TVrRadioButton : public TVrCheckBox {
 public:
  explicit TVrRadioButton(TComponent* AOwner) : TVrCheckBox(AOwner) {}
  TCheckBoxState State() const override { return FCoche ? cbChecked : cbUnchecked; }
  void SetChecked(bool AValeur) override;
  void SetCocheSansEvenement(bool AValeur) override;
  int GroupeIndex = 0;
  // The buttons of the group when they are not all siblings (not owned); null: the siblings.
  std::vector<TVrRadioButton*>* Groupe = nullptr;

 protected:
  bool EstRadio() const override { return true; }
  bool Coche() const override { return FCoche; }
  void Basculer() override;
  void Click() override;
  // An arrow moves to the group's next (right, down) or previous (left, up) button and chooses it,
  // as on both desktops.
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;

 private:
  bool FCoche = false;
  bool FClicsDesactives = false;
};
