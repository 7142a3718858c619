#pragma once
// What the own edits share around their text: the hold monitor of the inner button and the
// information tip, served by one timer (every 100 ms, for at most five seconds), and the drawing
// of the inner button's glyph.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controles.h"
#include "platform/ws/Timer.h"

class TInfoTipWindow;

class TMoniteurSaisie {
 public:
  static constexpr uint8_t KTip = 1;
  static constexpr uint8_t KTenu = 2;
  // ABoutonRelache: the hold ended (released, too long, or the pointer went away). AFermerSiCache:
  // the tip closes when the edit is no longer showing.
  TMoniteurSaisie(TControl& AControle, std::function<void()> ABoutonRelache, bool AFermerSiCache);
  ~TMoniteurSaisie();

  void Demarrer(uint8_t ABit);
  void Arreter(uint8_t ABit);
  bool Actif(uint8_t ABit) const { return (FBits & ABit) != 0; }
  // The tip's text, trimmed; an empty text closes it; an unfocused edit shows none. A shown form
  // shows it in an info tip window to the right of the control, AEcart pixels (at 96 pixels per
  // inch) past its right edge, closed when the control moves. The plain edits leave the width of a
  // vertical scroll bar; the masked edits 20 pixels.
  void MontrerTip(const std::string& ATexte, bool AFocus, int AEcart = 17);
  const std::string& Tip() const { return FTip; }
  // The window showing the tip, null while closed.
  TInfoTipWindow* FenetreTip() const { return FFenetreTip; }
  // A press on the inner button at AX, AY: the edit takes the mouse and posts itself the press.
  void AppuyerBouton(int AX, int AY);
  // The pointer at AX, AY (client coordinates) while the button is held: beyond the double-click
  // distance from the press, the hold ends. The edit's own captured moves are the only measure: a
  // desktop's pointer position (none on Wayland) and a window's origin (its frame's, with a window
  // manager on X11) need not agree.
  void DeplacerPendantAppui(int AX, int AY);
  // A left press on the text: true when it follows a double click closely (a triple click, which
  // selects all); a double click is noted.
  bool TripleClic(TShiftState AShift);
  // Where the button was pressed, in the control's client coordinates.
  TPoint PointAppui;

 private:
  void Tic();
  TControl& FControle;
  std::function<void()> FBoutonRelache;
  bool FFermerSiCache;
  uint8_t FBits = 0;
  int FCompteur = 0;
  int64_t FDernierDoubleClic = 0;
  std::string FTip;
  TInfoTipWindow* FFenetreTip = nullptr;  // owned by the control as a component
  TPoint FDecalageTip;
  std::unique_ptr<TTimer> FTimer;
};


// Message an edit posts itself when its inner button is pressed.
inline constexpr uint32_t WM_VR_BOUTON_ENFONCE = 0x2400;
inline constexpr uint32_t WM_VR_BOUTON_RELACHE = 0x2401;

// The inner button at the right end of an edit (client coordinates; empty without glyph).
TRect RectBoutonSaisie(const TControl& AEdit, bool AAvecBouton);
// Fills the button with the edit's background and, when visible, draws its glyph (clNone: the
// default text colour).
void DessinerBoutonSaisie(TCanvas& ACanvas, const TRect& ABouton, const TFont& AFont, const std::string& AGlyphe,
                          TColor ACouleur, bool AInactif, bool AVisible);
