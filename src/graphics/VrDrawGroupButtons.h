/*
 * Declares a control that keeps its buttons by value in one vector and addresses them by position:
 * caption, checked state, colour and click callback all take that index. The mouse and paint
 * overrides plug into TDrawControl.
 */
#pragma once
// A drawn row of coloured buttons, one or several checked.

#include <functional>
#include <string>
#include <vector>

#include "graphics/VrDrawControl.h"
#include "graphics/VrSarpFontCombinaisons.h"

// The fixed uint8_t base keeps a TGroupButton colour to one byte; values run from 0 in the order
// written.
enum TGroupButtonColor : uint8_t {
  clrRed, clrLightRed, clrOrange, clrLightOrange, clrGreen, clrLightGreen, clrBlue, clrLightBlue, clrGray
};

struct TGroupButton {
  TRect FRect;
  TRect FDrawTextRect;
  TRect FDrawPicRect;
  TGroupButtonColor FActiveClr = clrBlue;
  std::string FCaption;
  std::string FHint;
  TAlignment FTextAlign = taCenter;
  TAlignment FPicHAlign = taCenter;
  bool FEnabled = true;
  bool FChecked = false;
  uint32_t FNumero = 0;
  int FTag = 0;
  void* FData = nullptr;
  int FCompteurMulti = 0;
  TypeInfoChar FInfoChar = TypeInfoChar::Empty();
  bool FPictoLeftPos = false;
};

class TDrawGroupButtons : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void EffacerFond() override;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void MouseDown(TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  std::string HintAuPoint(int X, int Y) override;
  TCurseur CurseurAuPoint(int X, int Y, TCurseur ADefaut) override;

  int NbBoutons() const { return static_cast<int>(FBoutons.size()); }
  bool BoutonCoche(int N) const;
  std::string LibelleBouton(int N) const;
  void FixerBoutonCoche(int N, bool B);
  int BoutonAuPoint(int X, int Y) const;
  void PlacerBoutons();
  int Espacement() const;
  TColor CouleurBouton(int N) const;
  // Hands out the live vector, not a copy. Adding or removing buttons through it can invalidate
  // references to them and shift the indices that FBoutonSurvol and callers hold.
  std::vector<TGroupButton>& Boutons() { return FBoutons; }
  void FixerModeCoche(uint8_t A) { FModeCoche = A; }
  int BoutonSurvol() const { return FBoutonSurvol; }

  // AAccept is a reference, so the handler can write its answer back to the caller.
  std::function<void(TDrawControl* Sender, int AButton, bool& AAccept)> OnClicBouton;

 private:
  std::vector<TGroupButton> FBoutons;
  // An index into FBoutons; -1, the starting value, can match no button.
  int FBoutonSurvol = -1;
  uint8_t FModeCoche = 0;
};
