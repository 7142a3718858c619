/*
 * Gives drawn controls, which have no window of their own, their position, size, colours, press
 * state and events. Dessiner and DessinerPourHote lead to PeindreSurCanvas, which wipes the
 * background, then to DessinerEtat, which sets or clears the hot flag and calls the subclass's
 * DessinerContenu. The bits of FEtat also select which of the two canvases is used, so changing a
 * flag changes the target as well as the look. A click counts only while the press recorded by
 * MouseDown still stands.
 */
#include "graphics/VrDrawControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
TRect RectVide() { return {}; }
}  // namespace

// ---- TDrawControl ----

TDrawControl::TDrawControl(void* AProprietaire, TCanvas* ACanvas, TCanvas* ACanvasSurvol, bool ASecondCanvas,
                           TCurseur ACurseur)
    : TObjetInterfacable(false) {
  Initialiser(AProprietaire, ACanvas, ACanvasSurvol, ASecondCanvas);
  FEnabled = true;
  FCurseur = ACurseur;
  FCouleurs = TCtrlColors::CreateOne(clNone, clNone);  // no background until one is set
  FAutoTaille = true;
  FDisposition = 0;
}

// A separate step after construction, because a virtual call made in the base constructor would
// not reach the subclass's InitialiserControle.
void TDrawControl::Construire() {
  InitialiserControle();
  AfterConstruction();
}

TDrawControl::~TDrawControl() = default;

void TDrawControl::BeforeDestruction() {
  // The owner hears of the destruction while the control still stands whole, then the control's
  // own class releases what it holds. Freeing must go through: the owner's event must not raise.
  try {
    if (OnDestruction) OnDestruction(this);
  } catch (...) {
  }
  LibererRessources();
}

// The normal canvas is preferred. With neither canvas, the earlier size stays.
void TDrawControl::MesurerTailleZero() {
  TCanvas* c = FCanvas ? FCanvas : FCanvasSurvol;
  if (c) FTailleZero = c->TextExtent("0");
}

void TDrawControl::Initialiser(void* AProprietaire, TCanvas* ACanvas, TCanvas* ACanvasSurvol, bool ASecondCanvas) {
  // Replaces all the flags, so a hot flag is dropped too.
  FEtat = ASecondCanvas ? EtatSecondCanvas : 0;
  FProprietaire = AProprietaire;
  FCanvas = ACanvas;
  FCanvasSurvol = ACanvasSurvol;
  MesurerTailleZero();
}

void TDrawControl::FixerCanvas(TCanvas* ACanvas, TCanvas* ACanvasSurvol) {
  FCanvas = ACanvas;
  FCanvasSurvol = ACanvasSurvol;
  MesurerTailleZero();
}

void TDrawControl::FixerCouleurs(const TCtrlColors& AColors) {
  FCouleurs = AColors;
  // Remembers whether the caller chose a client colour; if not, FixerPosition takes it from the
  // canvas at each move.
  FCouleurClientFixee = AColors.FClientColor != clNone;
}

// The position comes last because FixerPosition may redraw, and must then find the new size.
void TDrawControl::FixerBornes(int X, int Y, int W, int H) {
  FixerLargeur(W);
  FixerHauteur(H);
  FixerPosition({X, Y});
}

// Writes the size fields directly instead of going through the setters. FixerVisible has cleared
// the hot flag, so the final FixerPosition can redraw a control that is not on the second canvas.
void TDrawControl::FixerBornesVisible(int X, int Y, int W, int H) {
  FixerVisible(true);
  FLargeur = W;
  FHauteur = H;
  FixerPosition({X, Y});
}

// Either flag selects the second canvas; an update of FEtat must therefore come before the canvas
// is fetched.
TCanvas* TDrawControl::Canvas() const { return (FEtat & (EtatSurvol | EtatSecondCanvas)) ? FCanvasSurvol : FCanvas; }

// The font is set up first so that the colours applied afterwards are not overwritten. An explicit
// font colour wins; otherwise a client colour brings a contrasting text colour.
void TDrawControl::PreparerCanvas() {
  TCanvas* c = Canvas();
  if (!c) return;
  if (OnPolice)
    OnPolice(this);
  else
    InitialiserPoliceParDefaut(&c->Font);
  if (FCouleurs.FFontColor != clNone) c->Font.Color = FCouleurs.FFontColor;
  if (FCouleurs.FClientColor != clNone) {
    c->Brush.Color = FCouleurs.FClientColor;
    if (FCouleurs.FFontColor == clNone) c->Font.Color = CouleurTexteContrastee(FCouleurs.FClientColor);
  }
  if (FCouleurs.FBorderColor != clNone) c->Pen.Color = FCouleurs.FBorderColor;
  // The texts are measured again only when the font height differs from the last one seen; a
  // change of style alone does not trigger it.
  if (c->Font.Height != FHauteurPolice) {
    FHauteurPolice = c->Font.Height;
    MettreAJourMetriques();
  }
}

// Truncates towards zero: 11 at a factor of 1.25 is 13.75 and gives 13. Without OnEchelle the
// value is returned as it is.
int TDrawControl::MettreAEchelle(int V) {
  if (!OnEchelle) return V;
  return static_cast<int>(std::trunc(V * OnEchelle(this)));
}

int TDrawControl::LargeurParDefaut() {
  if (FLargeurBase >= 1) return MettreAEchelle(TailleSelonPoliceParDefaut(FLargeurBase));
  return LargeurNaturelle();
}

TColor TDrawControl::CouleurTexte(bool AEnabled) const {
  return FCouleurs.FFontColor != clNone ? FCouleurs.FFontColor : CouleurTexteParDefaut(AEnabled);
}

bool TDrawControl::ContientPoint(TPoint P) { return Visible() && Bornes().Contains(P); }

int TDrawControl::Largeur() { return FLargeur != 0 ? FLargeur : LargeurParDefaut(); }

TRect TDrawControl::Bornes() {
  const TPoint p = Position();
  return Rect(p.X, p.Y, p.X + Largeur(), p.Y + Hauteur());
}

TColor TDrawControl::CouleurFondCanvas() {
  TCanvas* c = Canvas();
  if (!c || c->Brush.Style == TBrushStyle::bsClear) return clNone;
  return c->Brush.Color;
}

void TDrawControl::DessinerFond() {
  // Only clNone means "no background": black is a colour and is painted.
  if (FCouleurs.FBackgroundColor == clNone) return;
  TCanvas* c = Canvas();
  if (!c) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = FCouleurs.FBackgroundColor;
  c->FillRect(Bornes());
}

void TDrawControl::EffacerFond() {
  TCanvas* c = Canvas();
  if (!c) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = FCouleurs.FClientColor != clNone ? FCouleurs.FClientColor : CouleurFondForme();
  c->FillRect(Bornes());
}

// The hot flag is set before Canvas() is called, because it decides the canvas, and it stays set
// after the paint. The text rectangle is emptied before the clip test, so a control that is
// clipped away keeps no old one.
void TDrawControl::DessinerEtat(bool AHot, const TSize& ATailleZero) {
  FTailleZero = ATailleZero;
  if (!Visible()) return;
  if (AHot)
    FEtat |= EtatSurvol;
  else
    FEtat &= static_cast<uint8_t>(~EtatSurvol);
  FRectTexte = RectVide();
  if (!Canvas() || HorsDuClip()) return;
  DessinerFond();
  DessinerContenu();
}

bool TDrawControl::HorsDuClip() {
  // Drawing outside the canvas's clip shows nothing: a host then pays only for what is visible.
  // The width (which may need the text measured) is asked only when the position cannot tell.
  const TRect clip = Canvas()->ClipRect();
  const TPoint p = Position();
  if (p.X >= clip.Right || p.Y >= clip.Bottom) return true;
  const int h = Hauteur();
  // The bottom edge is exclusive: a control at 0 with a height of 10 is outside a clip that starts
  // at 10. A height of 0 is never judged outside here.
  if (h > 0 && p.Y + h <= clip.Top) return true;
  if (p.X >= clip.Left) return false;
  const int l = Largeur();
  return l > 0 && p.X + l <= clip.Left;
}

void TDrawControl::RedessinerEtat() {
  // A control on the second canvas is redrawn hot; the others are redrawn in the normal look,
  // which also clears their hot flag.
  if (Visible()) DessinerEtat((FEtat & EtatSecondCanvas) != 0, FTailleZero);
}

// Sets the field directly so that neither the move event nor the redraw of FixerPosition runs. The
// former position comes back even when the painting throws.
void TDrawControl::DessinerAuPoint(TPoint P, bool AHot) {
  const TPoint ancienne = FPosition;
  FPosition = P;
  try {
    DessinerEtat(AHot, FTailleZero);
  } catch (...) {
    FPosition = ancienne;
    throw;
  }
  FPosition = ancienne;
}

// Clearing the hot flag also sends later drawing back to the normal canvas, unless the control
// belongs to the second one.
void TDrawControl::AnnulerAppui() {
  FAppuye = false;
  FPointAppui = {-1, -1};
  FEtat &= static_cast<uint8_t>(~EtatSurvol);
}

TPoint TDrawControl::PositionEcran() {
  const TRect b = Bornes();
  return {FOrigine.X + b.Left, FOrigine.Y + b.Top};
}

TPoint TDrawControl::PointSousControle() {
  TPoint p = PositionEcran();
  p.Y += Hauteur();
  return p;
}

TRect TDrawControl::RectEcran() {
  const TPoint p = PositionEcran();
  return RectTaille(p.X, p.Y, Largeur(), Hauteur());
}

std::string TDrawControl::HintSelonTaille(const std::string& AHint, const std::string& ACaption, const TRect& ARect) {
  MettreAJourMetriques();
  if (!AHint.empty()) return AHint;
  TCanvas* c = Canvas();
  // A text exactly as wide as its rectangle already counts as cut: 40 in 40 returns the caption as
  // hint.
  if (c && !ACaption.empty() && c->TextWidth(ACaption) >= ARect.Width()) return ACaption;
  return {};
}

// A handler that returns false refuses the move, and then neither the position nor the colour
// changes. A control that is hot or on the second canvas moves without being redrawn.
void TDrawControl::FixerPosition(TPoint P) {
  if (OnAvantDeplacement && !OnAvantDeplacement(this)) return;
  FPosition = P;
  if (!FCouleurClientFixee) FCouleurs.FClientColor = CouleurFondCanvas();
  if (FEtat == 0) Dessiner();
}

void TDrawControl::FixerCaption(const std::string& S) {
  // An unchanged caption costs neither a measurement nor a redraw.
  if (S == FCaption) return;
  FCaption = S;
  MettreAJourMetriques();
  Dessiner();
}

void TDrawControl::FixerEnabled(bool B) {
  FEnabled = B;
  Dessiner();
}

// Only stores the value: hiding does not wipe what is already painted. The hot flag is dropped so
// that the control does not come back highlighted.
void TDrawControl::FixerVisible(bool B) {
  FEtat &= static_cast<uint8_t>(~EtatSurvol);
  FVisible = B;
}

// OnAvantDessin can cancel the paint by returning false, and OnApresDessin is then not raised
// either.
void TDrawControl::Dessiner() {
  if (!Visible()) return;
  if (OnAvantDessin && !OnAvantDessin(this)) return;
  if (!Canvas()) return;
  PeindreSurCanvas();
  if (OnApresDessin) OnApresDessin(this);
}

// Paints as Dessiner does but raises neither of the two drawing events.
void TDrawControl::DessinerPourHote() {
  if (!Visible() || !Canvas()) return;
  PeindreSurCanvas();
}

void TDrawControl::PeindreSurCanvas() {
  // Tested before the wipe, so a control outside the clip costs no fill either.
  if (HorsDuClip()) return;
  EffacerFond();
  RedessinerEtat();
}

void TDrawControl::MouseDown(TShiftState, int X, int Y) {
  if (FEnabled) {
    FAppuye = true;
    FPointAppui = {X, Y};
    Dessiner();
  } else {
    // A disabled control keeps no press, so a Click that follows does nothing.
    AnnulerAppui();
  }
}

// Only records the hot flag, without painting.
void TDrawControl::MouseMove(TShiftState, int, int) { FEtat |= EtatSurvol; }

// Returns true only if a press was under way. The press is cleared before the redraw, which would
// otherwise still show the pressed look.
bool TDrawControl::MouseUp(TShiftState, int, int) {
  if (!FAppuye) return false;
  AnnulerAppui();
  Dessiner();
  return true;
}

// Must come before MouseUp, which clears the press that is tested here. ClicPuisRelacher makes the
// release itself, so a MouseUp arriving later returns false and does not redraw.
void TDrawControl::Click() {
  if (!FEnabled || !FAppuye) return;
  ClicPuisRelacher(false);
}

// Runs OnClick, then AApres, then the release. If OnClick throws, AApres is skipped, and the
// exception goes on to the caller once the release is done.
void TDrawControl::ClicPuisRelacher(bool ARedessiner, const std::function<void()>& AApres) {
  // The press always ends, also when the event raises.
  auto relacher = [&] {
    MouseUp(ssLeft, FPointAppui.X, FPointAppui.Y);
    if (ARedessiner) Dessiner();
  };
  try {
    if (OnClick) OnClick(this);
    if (AApres) AApres();
  } catch (...) {
    relacher();
    throw;
  }
  relacher();
}

void TDrawControl::SetOnClick(TNotifyEvent AEvenement) {
  // An empty event must become a null OnClick: wrapped in the lambda, it would look set and be
  // called.
  if (AEvenement)
    OnClick = [e = std::move(AEvenement)](TDrawControl*) { e(); };
  else
    OnClick = nullptr;
}

void TDrawControl::SetOnDestroy(TNotifyEvent AEvenement) {
  if (AEvenement)
    OnDestruction = [e = std::move(AEvenement)](TDrawControl*) { e(); };
  else
    OnDestruction = nullptr;
}

// Paints directly through DessinerEtat, so the drawing events are not raised and EffacerFond does
// not run. The hot flag sends the drawing to the second canvas.
void TDrawControl::ActiverSurbrillance() {
  FSurbrillanceForcee = true;
  DessinerEtat(true, FTailleZero);
}

// Draws the normal look, and clearing the hot flag returns the control to its normal canvas unless
// it belongs to the second one.
void TDrawControl::DesactiverSurbrillance() {
  FSurbrillanceForcee = false;
  DessinerEtat(false, FTailleZero);
}
