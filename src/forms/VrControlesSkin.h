#pragma once
// The plain controls of the skinned windows, painted from the theme: a push button (states
// normal, hot, pressed, disabled, and the focus frame), a label, and the check box and radio
// button (VrRadioCheck.h).

#include "forms/VrLabel.h"
#include "forms/VrRadioCheck.h"
#include "platform/ui/StdCtrls.h"
// TAlignment of the button groups.
#include "graphics/VrDrawText.h"

class TVrButton : public TButton {
 public:
  explicit TVrButton(TComponent* AOwner);
  // The width the caption needs, at least the theme's minimum.
  int LargeurNaturelle();
  // "normal", "survol", "enfonce" or "desactive".
  const char* Etat() const;
  // Enter clicks the focused button as it clicks the default one.
  void WndProc(TMessage& AMessage) override;

  // Sizing to the caption (VrStdCtrls.cpp), on by default: a caption or font change sizes the
  // button to its caption, and bounds set by a window never cut the caption (they widen to it). A
  // right-aligned button grows to the left.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Buttons of one parent with the same index (-1: none) stay 6 scaled pixels apart.
  TAlignment GroupeAlignement() const { return FGroupeAlignement; }
  void SetGroupeAlignement(TAlignment AValeur);
  int GroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int AValeur);
  // The caption breaks into lines in the width.
  bool WordWrap = false;
  // A glyph of the program's symbol font (its code in UTF-8; empty: none) drawn before the caption,
  // in the caption's colour: the elevation shield, for instance.
  const std::string& Glyphe() const { return FGlyphe; }
  void SetGlyphe(const std::string& AGlyphe);
  void AjusterTaille();
  void RepartirGroupe();
  void ScaleBy(int AM, int AD) override;

 protected:
  void Paint() override;

 private:
  int LargeurGlyphe(int AHauteurTexte) const;
  // AFont without what leaves the caption's size alone (its colour).
  static TFont PoliceDeMesure(TFont AFont) {
    AFont.Color = clNone;
    return AFont;
  }
  std::string FGlyphe;
  // The size the caption needs (text plus margins, at least the minimum), at the current PPI.
  TSize TailleLibelle();
  bool FAutoSize = true;
  bool FDimensionnement = false;
  // The font the button was last sized with, as far as the size depends on it (its colour does not).
  TFont FPoliceDimensionnee;
  struct TMesure {
    std::string Libelle;
    TFont Police;
    int PPI = 0, Largeur = 0;
    bool Coupure = false;
    TSize Taille{};
    TSize Minimum{};  // the caption with a small margin: narrower, it would be cut
  } FMesure;
  TAlignment FGroupeAlignement = taRightJustify;
  int FGroupeAlignementIndex = -1;
};

// Every label of the program's windows: the skinned label with its alignment flags (DT_*).
class TVrLabel : public TVrCustomLabel {
 public:
  explicit TVrLabel(TComponent* AOwner);
};
