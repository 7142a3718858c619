/*
 * Draws and drives a draggable bar that resizes the pane docked against it, and a fixed-thickness
 * separator line. A drag starts on a left press that finds a touching neighbour; it records the
 * pointer position and the pane's size, and later moves derive the new size from those two values
 * until a button is released. The splitter's direction is read from its cursor, so cursor,
 * alignment and thickness have to change together, which Aligner does.
 */
#include "charts/VrSplitter.h"

#include <algorithm>

#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Messages.h"

namespace {
constexpr int KEpaisseurSeparateur = 8;
constexpr int KEpaisseurLigne = 2;
bool EstCurseurSeparation(int ACurseur) { return ACurseur == crVSplit || ACurseur == crHSplit; }
// The theme's link and heading colour: white on the dark theme.
TColor CouleurLigneTheme() { return ThemeSombreActif() ? CouleurBlancOuNoir() : CouleurBleue(false); }
}  // namespace

TVrSplitter::TVrSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  Cursor = crHSplit;
  TGraphicControl::SetBounds(0, 0, KEpaisseurSeparateur, 100);
}

void TVrSplitter::Aligner(TAlign AAlign) {
  // Only a split cursor is swapped. Any other cursor is kept, and SetBounds then stops forcing the
  // thickness and Vertical() returns false.
  if (EstCurseurSeparation(Cursor))
    Cursor = (AAlign == TAlign::alTop || AAlign == TAlign::alBottom) ? crVSplit : crHSplit;
  SetAlign(AAlign);
  // SetBounds reads both Cursor and Align(), so it runs once both are set and fixes the thickness
  // along the new direction.
  SetBounds(Left(), Top(), Width(), Height());
}

void TVrSplitter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (EstCurseurSeparation(Cursor)) {
    if (Align() == TAlign::alTop || Align() == TAlign::alBottom)
      AHeight = KEpaisseurSeparateur;
    else
      AWidth = KEpaisseurSeparateur;
  }
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TVrSplitter::Paint() {
  TCanvas& c = Canvas();
  c.Pen = {FSurvole ? CouleursNeutres[8] : CouleurLigneTheme(), TPenStyle::psSolid, 1};
  if (!Vertical()) {
    // Offsets 3 and 4 are the two middle pixels of the 8-pixel thickness.
    c.MoveTo(0, 3);
    c.LineTo(Width(), 3);
    c.Pen.Color = clWhite;
    c.MoveTo(0, 4);
    c.LineTo(Width(), 4);
  } else {
    c.MoveTo(3, 0);
    c.LineTo(3, Height());
    c.Pen.Color = clWhite;
    c.MoveTo(4, 0);
    c.LineTo(4, Height());
  }
}

void TVrSplitter::MouseEnter() {
  TGraphicControl::MouseEnter();
  FSurvole = true;
  Invalidate();
}

void TVrSplitter::MouseLeave() {
  TGraphicControl::MouseLeave();
  FSurvole = false;
  Invalidate();
}

TControl* TVrSplitter::Voisin() const {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    // The edges must meet exactly: with alLeft, a pane at Left 0 and 200 wide matches a splitter
    // at Left 200, while a one-pixel gap matches nothing.
    const bool colle = Align() == TAlign::alLeft     ? c->Left() + c->Width() == Left()
                       : Align() == TAlign::alRight  ? c->Left() == Left() + Width()
                       : Align() == TAlign::alTop    ? c->Top() + c->Height() == Top()
                       : Align() == TAlign::alBottom ? c->Top() == Top() + Height()
                                                     : false;
    if (colle) return c;
  }
  return nullptr;
}

void TVrSplitter::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TGraphicControl::MouseDown(AButton, AShift, AX, AY);
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  TControl* v = Voisin();
  FGlisse = v != nullptr;
  // Screen coordinates keep the origin fixed even if the splitter itself moves during the drag,
  // which would shift its client coordinates.
  FDepart = ClientToScreen({AX, AY});
  if (v) FTailleDepart = Vertical() ? v->Width() : v->Height();
}

void TVrSplitter::MouseMove(TShiftState AShift, int AX, int AY) {
  TGraphicControl::MouseMove(AShift, AX, AY);
  if (!FGlisse || !(AShift & ssLeft) || ResizeStyle == TResizeStyle::rsNone) return;
  TControl* v = Voisin();
  if (!v) return;
  const TPoint p = ClientToScreen({AX, AY});
  int delta = Vertical() ? p.X - FDepart.X : p.Y - FDepart.Y;
  // A right or bottom pane lies beyond the splitter, so it grows as the pointer goes back: from a
  // 200-pixel width, moving 20 pixels left gives -20, then 20, then 220.
  if (Align() == TAlign::alRight || Align() == TAlign::alBottom) delta = -delta;
  const int taille = std::max(MinSize, FTailleDepart + delta);
  if (Vertical())
    v->SetBounds(v->Left(), v->Top(), taille, v->Height());
  else
    v->SetBounds(v->Left(), v->Top(), v->Width(), taille);
}

void TVrSplitter::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TGraphicControl::MouseUp(AButton, AShift, AX, AY);
  FGlisse = false;
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, AX, AY);
}

TVrLineSep::TVrLineSep(TComponent* AOwner) : TGraphicControl(AOwner) { SetVertical(false); }

void TVrLineSep::SetVertical(bool AValeur) {
  FVertical = AValeur;
  if (AValeur)
    SetBounds(Left(), Top(), KEpaisseurLigne, Height());
  else
    SetBounds(Left(), Top(), Width(), KEpaisseurLigne);
  Invalidate();
}

void TVrLineSep::WndProc(TMessage& AMessage) {
  TGraphicControl::WndProc(AMessage);
  // Neither alignment nor scaling thickens the line.
  if (AMessage.Msg == WM_SIZE) {
    // The thickness test also ends the recursion: the WM_SIZE that follows this correction finds 2
    // pixels and does nothing.
    if (FVertical && Width() != KEpaisseurLigne) SetBounds(Left(), Top(), KEpaisseurLigne, Height());
    if (!FVertical && Height() != KEpaisseurLigne) SetBounds(Left(), Top(), Width(), KEpaisseurLigne);
  }
}

void TVrLineSep::Paint() {
  // The bevel's lowered line: the theme's separator colour, then its light edge.
  TCanvas& c = Canvas();
  c.Pen = {CouleursNeutres[6], TPenStyle::psSolid, 1};
  if (FVertical) {
    c.MoveTo(0, 0);
    c.LineTo(0, Height());
    c.Pen.Color = CouleurNoirOuBlanc();
    c.MoveTo(1, 0);
    c.LineTo(1, Height());
  } else {
    c.MoveTo(0, 0);
    c.LineTo(Width(), 0);
    c.Pen.Color = CouleurNoirOuBlanc();
    c.MoveTo(0, 1);
    c.LineTo(Width(), 1);
  }
}
