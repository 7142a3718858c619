/*
 * Implements windowless controls that a host lays out, paints and feeds with mouse events. A paint
 * request passes the visibility, veto and clip tests, erases the bounds, records the hot flag in
 * FEtat, which selects the canvas, and ends in the class's own DessinerContenu. A press is
 * recorded by MouseDown in FAppuye, acted on by Click and ended by MouseUp, so the host must call
 * Click before MouseUp. Measuring and painting share the canvas font, brush and pen, and many size
 * queries reset them. Rectangles stored while painting later serve hit tests and hints, which
 * therefore depend on a previous paint.
 */
#include "graphics/VrDrawControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/DateFormat.h"
#include "core/DateHeure.h"
#include "core/ParametresRegionaux.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrPNGImage.h"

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

// Kept out of the constructor because a virtual call made there would not reach the derived
// InitialiserControle. The hook assigns defaults, so properties set on the control before this
// call can be overwritten.
void TDrawControl::Construire() {
  InitialiserControle();
  AfterConstruction();
}

TDrawControl::~TDrawControl() {
  // A destructor cannot let an exception through: the owner's event must not raise.
  try {
    // The derived part is already destroyed when the handler runs, so virtual calls it makes
    // through Sender reach the base versions.
    if (OnDestruction) OnDestruction(this);
  } catch (...) {
  }
  LibererRessources();
}

// Measures with the font the canvas holds at this moment, preferring the normal canvas. Without
// either canvas the previous size stays, which is zero on a new control.
void TDrawControl::MesurerTailleZero() {
  TCanvas* c = FCanvas ? FCanvas : FCanvasSurvol;
  if (c) FTailleZero = c->TextExtent("0");
}

void TDrawControl::Initialiser(void* AProprietaire, TCanvas* ACanvas, TCanvas* ACanvasSurvol, bool ASecondCanvas) {
  // Assigns the whole state, so a hover flag left from before is dropped along with any earlier
  // second-canvas choice.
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
  // A client colour of clNone leaves the flag off, and FixerPosition then goes on taking the
  // colour from the canvas brush.
  FCouleurClientFixee = AColors.FClientColor != clNone;
}

// The size goes first because FixerPosition may repaint, and that paint must already use the new
// width and height. A width of 0 means "none set" and makes the base Largeur compute one.
void TDrawControl::FixerBornes(int X, int Y, int W, int H) {
  FixerLargeur(W);
  FixerHauteur(H);
  FixerPosition({X, Y});
}

void TDrawControl::FixerBornesVisible(int X, int Y, int W, int H) {
  FixerVisible(true);
  // Written straight to the fields, so overrides of FixerLargeur and FixerHauteur are not called
  // here, unlike in FixerBornes.
  FLargeur = W;
  FHauteur = H;
  FixerPosition({X, Y});
}

TCanvas* TDrawControl::Canvas() const { return (FEtat & (EtatSurvol | EtatSecondCanvas)) ? FCanvasSurvol : FCanvas; }

// The font is chosen first and the colours are laid over it, so a colour set on the control wins
// over the one the event or the default font brought. A client colour without a font colour gets a
// contrasting text colour. Hosts and size queries run this often, so anything else set on the
// canvas font before it may be lost.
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
  // Metrics are refreshed only when the font height differs from the last one seen. A change of
  // style or caption alone is not noticed here; FixerCaption and FMesurerAvantDessin cover the
  // caption.
  if (c->Font.Height != FHauteurPolice) {
    FHauteurPolice = c->Font.Height;
    MettreAJourMetriques();
  }
}

int TDrawControl::MettreAEchelle(int V) {
  if (!OnEchelle) return V;
  // Truncates towards zero: 11 at a scale of 1.25 gives 13.75, hence 13. Without OnEchelle the
  // value passes unchanged.
  return static_cast<int>(std::trunc(V * OnEchelle(this)));
}

int TDrawControl::LargeurParDefaut() {
  // A base width of at least 1 replaces the measured width, and is adapted to the default font
  // before the host's scale is applied.
  if (FLargeurBase >= 1) return MettreAEchelle(TailleSelonPoliceParDefaut(FLargeurBase));
  return LargeurNaturelle();
}

TColor TDrawControl::CouleurTexte(bool AEnabled) const {
  // A font colour set on the control is used as it is, even when disabled; AEnabled matters only
  // for the default colour.
  return FCouleurs.FFontColor != clNone ? FCouleurs.FFontColor : CouleurTexteParDefaut(AEnabled);
}

bool TDrawControl::ContientPoint(TPoint P) { return Visible() && Bornes().Contains(P); }

int TDrawControl::Largeur() { return FLargeur != 0 ? FLargeur : LargeurParDefaut(); }

// Built from the virtual position and size, so an override of Largeur or Hauteur also changes hit
// testing, erasing and the clip test. Any canvas side effects of those overrides happen here too.
TRect TDrawControl::Bornes() {
  const TPoint p = Position();
  return Rect(p.X, p.Y, p.X + Largeur(), p.Y + Hauteur());
}

TColor TDrawControl::CouleurFondCanvas() {
  TCanvas* c = Canvas();
  // A clear brush still stores a colour but paints none, so it is reported as clNone.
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

// Unlike DessinerFond, this paints even when no colour was chosen, falling back to the form's
// colour. Dessiner needs that to remove the previous image before the new one is drawn.
void TDrawControl::EffacerFond() {
  TCanvas* c = Canvas();
  if (!c) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = FCouleurs.FClientColor != clNone ? FCouleurs.FClientColor : CouleurFondForme();
  c->FillRect(Bornes());
}

void TDrawControl::DessinerEtat(bool AHot, const TSize& ATailleZero) {
  FTailleZero = ATailleZero;
  if (!Visible()) return;
  // The flag must be set before Canvas() is called below, since it decides which surface receives
  // the drawing.
  if (AHot)
    FEtat |= EtatSurvol;
  else
    FEtat &= static_cast<uint8_t>(~EtatSurvol);
  // Cleared before the early return, so a control that is not drawn does not keep the text
  // rectangle of an older paint.
  FRectTexte = RectVide();
  if (!Canvas() || HorsDuClip()) return;
  DessinerFond();
  DessinerContenu();
}

// Needs a canvas: callers test Canvas() first. A height or width of 0 is taken as unknown and does
// not exclude the control. With the clip starting at 100, a control at X = 50 is outside when 40
// wide (it ends at 90) and inside when 60 wide (110).
bool TDrawControl::HorsDuClip() {
  // Drawing outside the canvas's clip shows nothing: a host then pays only for what is visible.
  // The width (which may need the text measured) is asked only when the position cannot tell.
  const TRect clip = Canvas()->ClipRect();
  const TPoint p = Position();
  if (p.X >= clip.Right || p.Y >= clip.Bottom) return true;
  const int h = Hauteur();
  if (h > 0 && p.Y + h <= clip.Top) return true;
  if (p.X >= clip.Left) return false;
  const int l = Largeur();
  return l > 0 && p.X + l <= clip.Left;
}

void TDrawControl::RedessinerEtat() {
  // Passing false for an ordinary control also clears its hover flag, so the repaint shows the
  // normal look. A second-canvas control is drawn hot each time.
  if (Visible()) DessinerEtat((FEtat & EtatSecondCanvas) != 0, FTailleZero);
}

// Lends the control another position for one paint. Writing FPosition directly avoids
// FixerPosition, which would ask OnAvantDeplacement and could start a second paint. The old
// position comes back even when the drawing raises.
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

void TDrawControl::AnnulerAppui() {
  FAppuye = false;
  // (-1, -1) stands for "no press". The hover flag goes as well, so the repaint that follows a
  // release lands on the normal canvas unless the control uses the second one permanently.
  FPointAppui = {-1, -1};
  FEtat &= static_cast<uint8_t>(~EtatSurvol);
}

TPoint TDrawControl::PositionEcran() {
  const TRect b = Bornes();
  // Adds the host's origin to the control's bounds: origin (100, 200) and a control at (10, 20)
  // give (110, 220).
  return {FOrigine.X + b.Left, FOrigine.Y + b.Top};
}

TPoint TDrawControl::PointSousControle() {
  TPoint p = PositionEcran();
  // Gives the point just under the lower left corner: with a height of 14, (110, 220) becomes
  // (110, 234).
  p.Y += Hauteur();
  return p;
}

TRect TDrawControl::RectEcran() {
  const TPoint p = PositionEcran();
  return RectTaille(p.X, p.Y, Largeur(), Hauteur());
}

std::string TDrawControl::HintSelonTaille(const std::string& AHint, const std::string& ACaption, const TRect& ARect) {
  // Refreshed first because some overrides leave on the canvas the font style the text is drawn
  // with, such as bold in the combo box. The width test below would otherwise measure the wrong
  // font.
  MettreAJourMetriques();
  if (!AHint.empty()) return AHint;
  TCanvas* c = Canvas();
  // Text exactly as wide as the rectangle already counts as cut. An empty rectangle therefore
  // returns the caption whenever there is one.
  if (c && !ACaption.empty() && c->TextWidth(ACaption) >= ARect.Width()) return ACaption;
  return {};
}

void TDrawControl::FixerPosition(TPoint P) {
  // A refusal leaves everything as it was: position, client colour and image.
  if (OnAvantDeplacement && !OnAvantDeplacement(this)) return;
  FPosition = P;
  // Without a client colour of its own, the control adopts the brush colour its canvas has now,
  // and later erases with it. A clear brush gives clNone, and EffacerFond then uses the form's
  // colour.
  if (!FCouleurClientFixee) FCouleurs.FClientColor = CouleurFondCanvas();
  // Repaints only when neither state flag is set; a hot control or one on the second canvas is
  // moved silently.
  if (FEtat == 0) Dessiner();
}

void TDrawControl::FixerCaption(const std::string& S) {
  // Setting the same caption again costs neither a measure nor a repaint, so a host may do it on
  // each update.
  if (S == FCaption) return;
  FCaption = S;
  MettreAJourMetriques();
  Dessiner();
}

void TDrawControl::FixerEnabled(bool B) {
  FEnabled = B;
  Dessiner();
}

void TDrawControl::FixerVisible(bool B) {
  // Neither paints nor erases: the caller must repaint after a change. Dropping the hover flag
  // makes a control that is shown again start with its normal look.
  FEtat &= static_cast<uint8_t>(~EtatSurvol);
  FVisible = B;
}

void TDrawControl::Dessiner() {
  if (!Visible()) return;
  // The host's veto comes before any drawing, and a refusal also skips OnApresDessin.
  if (OnAvantDessin && !OnAvantDessin(this)) return;
  if (!Canvas()) return;
  if (!HorsDuClip()) {
    EffacerFond();
    RedessinerEtat();
  }
  // Raised even when the clip test skipped the drawing, so a host that pairs this event with
  // OnAvantDessin still gets both.
  if (OnApresDessin) OnApresDessin(this);
}

void TDrawControl::MouseDown(TShiftState, int X, int Y) {
  if (FEnabled) {
    FAppuye = true;
    FPointAppui = {X, Y};
    Dessiner();
  } else {
    // Clears a press left from before the control was disabled, so a following Click finds nothing
    // to act on.
    AnnulerAppui();
  }
}

// Only records the hover. Nothing is repainted here, but from now on Canvas() answers with the
// second canvas; the host asks for the hot look through DessinerEtat.
void TDrawControl::MouseMove(TShiftState, int, int) { FEtat |= EtatSurvol; }

bool TDrawControl::MouseUp(TShiftState, int, int) {
  if (!FAppuye) return false;
  // The press ends before the repaint so that the control is drawn released. The result tells
  // whether a press was in progress.
  AnnulerAppui();
  Dessiner();
  return true;
}

void TDrawControl::Click() {
  // Requires the press recorded by MouseDown. After MouseUp there is none left, and the call does
  // nothing.
  if (!FEnabled || !FAppuye) return;
  ClicPuisRelacher(false);
}

void TDrawControl::ClicPuisRelacher(bool ARedessiner, const std::function<void()>& AApres) {
  // The press always ends, also when the event raises.
  auto relacher = [&] {
    // MouseUp is virtual, so a derived release runs too. It repaints only while the press is still
    // on; ARedessiner forces a paint even if the handler has already ended it.
    MouseUp(ssLeft, FPointAppui.X, FPointAppui.Y);
    if (ARedessiner) Dessiner();
  };
  try {
    // The control is used again after both callbacks, so a handler must not free it.
    if (OnClick) OnClick(this);
    if (AApres) AApres();
  } catch (...) {
    relacher();
    throw;
  }
  relacher();
}

void TDrawControl::SetOnClick(TNotifyEvent AEvenement) {
  // An empty event is stored as an empty OnClick. Wrapped in the lambda, it would look set to the
  // test made before the call.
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

void TDrawControl::ActiverSurbrillance() {
  FSurbrillanceForcee = true;
  // Goes straight to DessinerEtat, so OnAvantDessin cannot refuse this paint and OnApresDessin is
  // not raised.
  DessinerEtat(true, FTailleZero);
}

void TDrawControl::DesactiverSurbrillance() {
  FSurbrillanceForcee = false;
  DessinerEtat(false, FTailleZero);
}

// ---- TDrawPictoClass ----

void TDrawPictoClass::FixerTaillePicto(int AHauteur, int ALargeur) {
  FHauteur = AHauteur;
  // Takes the height first. A width of 0 means a square: (16, 0) gives 16 by 16. Size and picture
  // size are set together, then the control repaints once.
  FLargeur = ALargeur != 0 ? ALargeur : AHauteur;
  FTaillePicto = {FLargeur, FHauteur};
  Dessiner();
}

void TDrawPictoClass::FixerGlyphe(TypeCodeChar ACode, int AHauteur, int ALargeur) {
  // The glyph carries no colour of its own (clNone), which lets the control supply one when it
  // paints.
  FInfoChar = TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal);
  FixerTaillePicto(AHauteur, ALargeur);
}

void TDrawPictoClass::FixerInfoChar(const TypeInfoChar& AInfo, int AHauteur, int ALargeur) {
  FInfoChar = AInfo;
  FixerTaillePicto(AHauteur, ALargeur);
}

void TDrawPictoClass::FixerInfoChars(const TypeInfoChar& AInfo, const TypeInfoChar& AInfoAlt, int AHauteur,
                                     int ALargeur) {
  FInfoChar = AInfo;
  // The button shows this second glyph while it is pressed or held down, and the first one
  // otherwise.
  FInfoCharAlt = AInfoAlt;
  FixerTaillePicto(AHauteur, ALargeur);
}

void TDrawPictoClass::FixerImage(const std::string& AResourceName) {
  FImage = std::make_unique<TVrPngImage>();
  // A picture and glyphs exclude each other, so both glyphs are dropped before the load. This
  // method does not repaint; the caller does.
  FInfoChar.Reset();
  FInfoCharAlt.Reset();
  try {
    FImage->LoadFromResourceNameNoDPI(AResourceName);
  } catch (const Exception&) {
    // A missing picture shows the placeholder strip instead; the size stays.
    TGestionPngImage::GenericPngLoadFromRessError(FImage.get(), 16);
    return;
  }
  // A strip holds the states side by side, so one picture is the strip's width divided by their
  // number. FSixEtats must therefore be right before the load.
  const int l = FSixEtats ? FImage->Width() / KNombreEtats : FImage->Width();
  FTaillePicto = {TailleSelonPoliceParDefaut(l), TailleSelonPoliceParDefaut(FImage->Height())};
}

void TDrawPictoClass::LibererRessources() { FImage.reset(); }

// ---- TDrawImage ----

void TDrawImage::DessinerContenu() {
  TCanvas* c = Canvas();
  // The picture wins over the glyph; with neither, nothing is painted and Hauteur returns 0.
  if (FImage && !FImage->Empty()) {
    c->Draw(FPosition.X, FPosition.Y, FImage->Image());
  } else if (FInfoChar.Initialized()) {
    c->Font.Color = CouleurTexte(FEnabled);
    // A clear brush has no usable colour behind the glyph, so clNone is passed instead.
    const TColor fond = c->Brush.Style == TBrushStyle::bsClear ? clNone : c->Brush.Color;
    DessinerSarpFont(*c, Bornes(), FInfoChar, taCenter, taVerticalCenter, fond);
  }
}

int TDrawImage::Hauteur() {
  if (FImage && !FImage->Empty()) return TailleSelonPoliceParDefaut(MettreAEchelle(FImage->Height()));
  if (FInfoChar.Initialized()) return MettreAEchelle(FHauteur);
  return 0;
}

int TDrawImage::LargeurNaturelle() { return MettreAEchelle(TailleSelonPoliceParDefaut(FTaillePicto.cx)); }

// ---- TDrawButton ----

EnumFBITypeImage TDrawButton::EtatImage(bool AEnabled, bool AAppuye, bool AEnfonce, uint8_t AEtat) const {
  // The order of the tests sets the priority: disabled, then pressed, then held down, then hover.
  // A held-down button under the mouse gives FBITI_DownMouseOn, but once pressed it gives
  // FBITI_Down whatever the hover.
  if (!AEnabled) return FBITI_Disabled;
  if (AAppuye) return AEnfonce ? FBITI_Down : FBITI_Click;
  const bool hot = (AEtat & EtatSurvol) != 0;
  if (AEnfonce) return hot ? FBITI_DownMouseOn : FBITI_Down;
  return hot ? FBITI_MouseOn : FBITI_Normal;
}

void TDrawButton::MettreAJourImageEtat(EnumFBITypeImage AEtat) {
  if (FImage) TGestionPngImage::AddOrUpdateState(FImagesEtats, FImage.get(), AEtat, KNombreEtats);
}

int TDrawButton::Marge() const { return std::max(2, ScaleDPI(FMarge)); }

void TDrawButton::FixerCoche(bool B) {
  FCoche = B;
  if (B) FInfoChar = TypeInfoChar::CreateBasic(0xF141, clNone, efsNormal, rNormal);
}

void TDrawButton::MettreAJourMetriques() {
  TCanvas* c = Canvas();
  if (!c) return;
  // An empty caption is measured like "0", which keeps the height of a text line.
  FTailleTexte = FCaption.empty() ? FTailleZero : c->TextExtent(FCaption);
}

void TDrawButton::DessinerContenu() {
  const EnumFBITypeImage s = EtatCourant();
  // Prepared before the drawing because the content step below reads the picture of this state
  // from FImagesEtats.
  if (FImage) MettreAJourImageEtat(s);
  PreparerCanvas();
  // Forces a measure on each paint for controls whose text can change without a change of font
  // height.
  if (FMesurerAvantDessin) MettreAJourMetriques();
  TCanvas& c = *Canvas();
  // A picture size never set becomes a square as high as the digit "0". It is stored, so later
  // size queries use it too.
  if (FTaillePicto.cy == 0) FTaillePicto.cy = FTailleZero.cy;
  if (FTaillePicto.cx == 0) FTaillePicto.cx = FTaillePicto.cy;
  TRect r = Bornes();
  TypeInfoChar g = TypeInfoChar::Empty();
  TColor couleur = c.Brush.Color;
  Dessiner6Etats(c, r, s, FBordure, false);
  if (FInfoChar.Initialized() || FCoche) {
    if (!FCoche) {
      g = FInfoChar;
      if (s == FBITI_Click || s == FBITI_Down || s == FBITI_DownMouseOn) {
        if (FInfoCharAlt.Initialized()) g = FInfoCharAlt;
        // Read after Dessiner6Etats, which leaves in the brush the colour of the pressed face; the
        // value saved before that call may be another one.
        couleur = c.Brush.Color;
      } else {
        couleur = FCouleurs.FClientColor;
      }
      // A glyph with its own colour keeps it. Otherwise the control's font colour is restored,
      // since the frame drawing may have changed it.
      if (g.FontColor == clNone && FCouleurs.FFontColor != clNone) c.Font.Color = FCouleurs.FFontColor;
    }
  }
  // One pixel is given up on each side so that the content stays off the vertical borders.
  r.Left += 1;
  r.Right -= 1;
  TParamContenuBouton p;
  p.Bouton = r;
  p.Libelle = FCaption;
  p.Glyphe = FCoche ? FInfoChar : g;
  p.Image = (FImage && FImagesEtats[s]) ? &FImagesEtats[s]->Image() : nullptr;
  p.Espacement = Marge();
  p.TailleTexte = FTailleTexte;
  p.LargeurTexte = FAutoTaille;
  p.Mode = FDisposition;
  p.AlignementTexte = FAlignementTexte;
  p.AlignementPicto = FAlignementPicto;
  p.PictoDabord = FOptionPlacement != 0;
  p.CouleurDerriere = couleur;
  p.OptionsTexte = odtLigneUnique;
  const TRectsContenuBouton res = DessinerContenuBouton(c, p);
  FRectTexte = res.Texte;
  FRectPicto = res.Picto;
}

int TDrawButton::LargeurNaturelle() {
  if (Canvas()) PreparerCanvas();
  int l = MettreAEchelle(FTaillePicto.cx);
  if (!FCaption.empty() && Canvas()) {
    const TSize t = Canvas()->TextExtent(FCaption);
    // The text's height is added as padding. A 16 pixel picture at scale 1 with a 40 by 13 caption
    // gives 16 + 40 + 13 = 69.
    l += t.cx + t.cy;
  }
  return l;
}

// With FAutoTaille a width that was set is ignored. Without it that width is a wish, never below
// the natural one: for a natural width of 69, asking for 50 gives 69 and asking for 100 gives 100.
int TDrawButton::Largeur() {
  if (FLargeur != 0 && !FAutoTaille) return std::max(FLargeur, LargeurNaturelle());
  if (FAutoTaille) return LargeurNaturelle();
  return std::max(LargeurParDefaut(), LargeurNaturelle());
}

int TDrawButton::Hauteur() {
  // With a glyph the height follows the picture size and is scaled. A height set on a button
  // without glyph is returned as it is.
  if (FInfoChar.Initialized() || FInfoCharAlt.Initialized()) return MettreAEchelle(FTaillePicto.cy ? FTaillePicto.cy : FHauteur);
  if (FHauteur != 0) return FHauteur;
  return FTailleZero.cy + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

void TDrawButton::FixerCaption(const std::string& S) {
  // A caption switches the border on; emptying it later does not switch it off.
  if (!S.empty()) FBordure = true;
  TDrawPictoClass::FixerCaption(S);
}

void TDrawButton::InitialiserControle() {
  FBordure = true;
  // Makes FixerImage read a picture as a strip of states, so the picture must be loaded after this
  // hook has run.
  FSixEtats = true;
  FMarge = 2;
  FAlignementTexte = 2;
  FAlignementPicto = 2;
  FInfoChar.Reset();
  FInfoCharAlt.Reset();
}

void TDrawButton::LibererRessources() {
  for (auto& i : FImagesEtats) i.reset();
  TDrawPictoClass::LibererRessources();
}

void TDrawButton::Click() {
  if (!FEnabled || !FAppuye) return;
  // The menu is passed as the second step: it opens after OnClick and before the release, so
  // FAppuye is still true while AfficherMenu runs. If OnClick raises, the menu does not open.
  ClicPuisRelacher(false, [this] {
    if (!FMenu) return;
    const TPoint p = PointMenu();
    AfficherMenu(p.X, p.Y);
  });
}

// ---- check boxes and radio buttons ----

void TDrawCBRB::MettreAJourMetriques() {
  TCanvas* c = Canvas();
  if (!c) return;
  // The style is left on the canvas on purpose for the measures that follow, such as the one in
  // HintSelonTaille.
  c->Font.Style = FStylePolice;
  FTailleTexte = c->TextExtent(FCaption);
}

void TDrawCBRB::DessinerContenu() {
  const int h = Hauteur();
  const TPoint p = Position();
  TypeEtatCaseACocher etat;
  etat.Coche = FCoche;
  etat.Actif = FEnabled;
  etat.Survol = (FEtat & EtatSurvol) != 0;
  // The box is a square as high as the control, at its left edge. DessinerCase is the one step
  // where check box and radio button differ.
  DessinerCase(Rect(p.X, p.Y, p.X + h, p.Y + h), etat);
  // Without a caption FRectTexte stays empty, as DessinerEtat left it.
  if (FCaption.empty()) return;
  PreparerCanvas();
  TRect t = Bornes();
  // The gap is a third of a digit's height: a box of 14 and a digit 15 high put the text 19 pixels
  // from the left.
  t.Left += h + FTailleZero.cy / 3;
  // A hot control without background keeps the caption already painted underneath.
  if (!(FEtat & EtatSurvol) || FCouleurs.FBackgroundColor != clNone) {
    TCanvas& c = *Canvas();
    if (!FEnabled) c.Font.Color = CouleurTexte(false);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Style = FStylePolice;
    DessinerTexteDansRect(c, t, FCaption, taLeftJustify, odtLigneUnique);
  }
  FRectTexte = t;
}

int TDrawCBRB::LargeurNaturelle() {
  PreparerCanvas();
  const int h = Hauteur();
  if (FCaption.empty()) return h;
  MettreAJourMetriques();
  // One side for the box and one for the gap and the right margin: a box of 14 and a text of 60
  // give 88.
  return 2 * h + FTailleTexte.cx;
}

int TDrawCheckbox::Hauteur() { return TailleSelonPoliceParDefaut(MettreAEchelle(11)); }

void TDrawCheckbox::DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) {
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(*Canvas());
  DessinerCaseACocherGDIPlus(g, *Canvas(), R, AEtat);
}

void TDrawCheckbox::Click() {
  if (!FEnabled || !FAppuye) return;
  // The new state is set before OnClick, so the handler reads the result of the click. If the
  // handler raises, the change stays.
  FixerCoche(!FCoche);
  ClicPuisRelacher(true);
}

int TDrawRadioButton::Hauteur() { return TailleSelonPoliceParDefaut(MettreAEchelle(13)); }

void TDrawRadioButton::DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) {
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(*Canvas());
  DessinerBoutonRadioGDIPlus(g, *Canvas(), R, AEtat);
}

void TDrawRadioButton::FixerCoche(bool B) {
  FCoche = B;
  // With OnChange set, the repaint is left to the handler. The event is raised even when the value
  // did not change.
  if (OnChange)
    OnChange(this);
  else
    Dessiner();
}

void TDrawRadioButton::FixerGroupe(int AGroupe) {
  FGroupe = AGroupe;
  // Applies the current state again so that OnChange, or a repaint, runs for the new group.
  FixerCoche(FCoche);
}

void TDrawRadioButton::Click() {
  if (!FEnabled || !FAppuye) return;
  FixerCoche(true);  // a radio button never unchecks itself
  ClicPuisRelacher(true);
}

// ---- toggle switch ----

void TDrawToggleSwitch::FixerLibelles(const std::string& AInactif, const std::string& AActif) {
  FLibelleInactif = AInactif;
  FLibelleActif = AActif;
  MettreAJourMetriques();
}

// Both labels are measured in normal and in bold because the label of the current side is drawn
// bold. The style is put back at the end, so this can be called in the middle of a paint.
void TDrawToggleSwitch::MettreAJourMetriques() {
  TCanvas* c = Canvas();
  if (!c) return;
  const TFontStyles style = c->Font.Style;
  c->Font.Style = style & static_cast<TFontStyles>(~fsBold);
  FTailleInactifNormal = c->TextExtent(FLibelleInactif);
  FTailleActifNormal = c->TextExtent(FLibelleActif);
  c->Font.Style = style | fsBold;
  FTailleInactifGras = c->TextExtent(FLibelleInactif);
  FTailleActifGras = c->TextExtent(FLibelleActif);
  c->Font.Style = style;
}

int TDrawToggleSwitch::Hauteur() { return TailleSelonPoliceParDefaut(MettreAEchelle(14)); }

int TDrawToggleSwitch::LargeurNaturelle() {
  PreparerCanvas();
  MettreAJourMetriques();
  const int h = Hauteur();
  // The track is twice as wide as high, and each label adds its width plus half a height. For a
  // height of 14, switched off, with a bold left label of 20 and a normal right one of 18: 28 + 27
  // + 25 = 80.
  int w = 2 * h;
  if (!FLibelleInactif.empty()) w += (FActif ? FTailleInactifNormal.cx : FTailleInactifGras.cx) + h / 2;
  if (!FLibelleActif.empty()) w += (FActif ? FTailleActifGras.cx : FTailleActifNormal.cx) + h / 2;
  return w;
}

void TDrawToggleSwitch::DessinerContenu() {
  const TPoint p = Position();
  const int wc = Largeur();
  const int h = Hauteur();
  // A hot control without background is painted over the normal image, so its labels are left
  // alone rather than drawn twice.
  const bool libelles = !(FEtat & EtatSurvol) || FCouleurs.FBackgroundColor != clNone;
  int x = p.X;
  TypeEtatCaseACocher etat;
  etat.Coche = FActif;
  etat.Actif = FEnabled;
  etat.Survol = (FEtat & EtatSurvol) != 0;
  if (!FLibelleInactif.empty()) {
    PreparerCanvas();
    MettreAJourMetriques();
    TCanvas& c = *Canvas();
    c.Brush.Style = TBrushStyle::bsClear;
    int place, m;
    if (!FLibelleActif.empty()) {
      // The start and the reserved width use both label sizes but not FActif, so the track keeps
      // its place when toggled. With a bold width of 22, a normal one of 20 and a height of 14, it
      // starts at 2 + 22 + 4 = 28 pixels.
      x = p.X + (FTailleInactifGras.cx - FTailleInactifNormal.cx);
      place = p.X + wc - x;
      m = FTailleInactifGras.cx;
    } else {
      place = wc;
      m = FTailleInactifNormal.cx;
    }
    const int l = std::min(place, m);
    if (libelles) {
      FRectLibelleInactif = Rect(x, p.Y, x + l, p.Y + h);
      DessinerTexteAligneRect(c, FRectLibelleInactif, FLibelleInactif, atGauche, FActif ? 0 : fsBold,
                              odtLigneUnique | odtSansEllipse);
    }
    x += m + h / 3;
  } else if (libelles) {
    // An empty rectangle at the track keeps HintAuPoint from finding a label that is not there.
    FRectLibelleInactif = Rect(x, p.Y, x, p.Y);
  }
  const TRect piste = Rect(x, p.Y, x + 2 * h, p.Y + h);
  // A track that does not fit is left out entirely instead of being cut, and the right label with
  // it.
  if (piste.Right > p.X + wc) return;
  {
    // The GDI+ object lives only in this block: it must be gone before the canvas is used again
    // for the label's text.
    TGraphicsGDIPlus g = CreerGraphicsGDIPlus(*Canvas());
    DessinerInterrupteurGDIPlus(g, *Canvas(), piste, etat, MettreAEchelle(1));
  }
  if (!FLibelleActif.empty() && libelles) {
    FRectLibelleActif = Rect(piste.Right + h / 3, p.Y, p.X + wc, p.Y + h);
    if (FRectLibelleActif.Width() > 0) {
      PreparerCanvas();
      TCanvas& c = *Canvas();
      c.Font.Color = CouleurTexte(FEnabled);
      c.Brush.Style = TBrushStyle::bsClear;
      DessinerTexteAligneRect(c, FRectLibelleActif, FLibelleActif, atGauche, FActif ? fsBold : 0,
                              odtLigneUnique | odtSansEllipse);
    }
  } else if (libelles) {
    FRectLibelleActif = Rect(piste.Right, p.Y, piste.Right, p.Y);
  }
}

std::string TDrawToggleSwitch::HintAuPoint(int X, int Y) {
  // A hint set on the control wins; otherwise a label is shown as hint when it does not fit its
  // rectangle.
  if (!FHint.empty()) return FHint;
  if (FRectLibelleInactif.Contains({X, Y})) return HintSelonTaille({}, FLibelleInactif, FRectLibelleInactif);
  if (FRectLibelleActif.Contains({X, Y})) return HintSelonTaille({}, FLibelleActif, FRectLibelleActif);
  return {};
}

void TDrawToggleSwitch::FixerActif(bool B) {
  FActif = B;
  Dessiner();
}

void TDrawToggleSwitch::Click() {
  if (!FEnabled || !FAppuye) return;
  FixerActif(!FActif);
  ClicPuisRelacher(true);
}

// ---- combo box ----

void TDrawCombobox::InitialiserControle() {
  FItems.clear();
  FLargeurCaracteres = 15;
}

void TDrawCombobox::MettreAJourMetriques() {
  // The selection is drawn bold, so bold must be on the canvas when HintSelonTaille measures it.
  if (TCanvas* c = Canvas()) c->Font.Style = c->Font.Style | fsBold;
  TDrawControl::MettreAJourMetriques();
}

int TDrawCombobox::Hauteur() {
  // Prepares the canvas as a side effect, and Bornes calls this method. Painting code must
  // therefore ask for the bounds before it sets pen, brush and font.
  PreparerCanvas();
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

int TDrawCombobox::LargeurNaturelle() {
  const int h = Hauteur();
  const int l0 = Canvas() ? Canvas()->TextWidth("0") : FTailleZero.cx;
  // A square for the arrow plus the characters: a height of 20, digits 7 wide and 15 characters
  // give 20 + 105 = 125.
  return h + l0 * std::max(2, FLargeurCaracteres);
}

std::string TDrawCombobox::TexteSelection() const {
  // An index outside the list, negative or left over from a longer one, reads as no selection.
  if (FElementChoisi < 0 || FElementChoisi >= static_cast<int>(FItems.size())) return {};
  return FItems[FElementChoisi];
}

void TDrawCombobox::DessinerContenu() {
  MettreAJourMetriques();
  TCanvas& c = *Canvas();
  const TRect r = Bornes();
  // The open list keeps the field in its hot look even after the mouse has moved away to the list.
  const bool chaud = (FEtat & EtatSurvol) || FDeroulee;
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(false);
  c.Pen.Color = chaud ? CouleurBordureFocus() : CouleurBordureSaisie();
  c.Rectangle(r);
  c.Brush.Style = TBrushStyle::bsClear;
  const int hz = c.TextHeight("0");
  TRect t = r;
  // The margin is the same on all sides: a field 20 high with digits of 14 leaves 3 pixels.
  const int retrait = (r.Height() - hz) / 2;
  t.Inflate(-retrait, -retrait);
  FRectTexte = t;
  if (FElementChoisi >= 0 && FElementChoisi < static_cast<int>(FItems.size())) {
    c.Font.Color = CouleurTexteParDefaut(FEnabled);
    // The second argument tells the handler where it draws: false for the field, true for a line
    // of the open list.
    if (OnDrawItem)
      OnDrawItem(this, false, c, FElementChoisi, t);
    else
      DessinerTexteAligneRect(c, t, TexteSelection(), atGauche, fsBold, odtLigneUnique | odtSansEllipse);
  }
  TRect b = t;
  // Yields a square at the right. For a field of 125 by 20 with margins of 3, the text area runs
  // from 3 to 122 and this starts at 3 + 125 - 20 = 108, so it is 14 by 14. It is filled after the
  // text, covering whatever ran under it.
  b.Left = t.Left + r.Width() - r.Height();
  const int a = r.Height() / 3;
  const int ax = b.Left + (b.Width() - a) / 2 - c.Pen.Width;
  const int ay = b.Top + (b.Height() - a) / 2 + c.Pen.Width;
  c.Brush.Style = TBrushStyle::bsSolid;
  if (chaud) {
    c.Brush.Color = CouleursNeutres[0];
    c.FillRect(Rect(b.Left, b.Top, b.Right, b.Top + b.Height() / 2));
    c.Brush.Color = CouleursNeutres[3];
    c.FillRect(Rect(b.Left, b.Top + b.Height() / 2, b.Right, b.Bottom));
    c.Brush.Color = CouleursNeutres[7];
    c.FrameRect(b);
  } else {
    c.Brush.Color = CouleurFondSaisie(false);
    c.FillRect(b);
  }
  // The text rectangle kept for hints ends where the arrow starts, so a selection reaching the
  // arrow counts as cut.
  FRectTexte.Right = ax;
  DessinerFleche(c, ax, ay, a, dfBas, CouleursNeutres[8], CouleursNeutres[8]);
}

void TDrawCombobox::Derouler() {
  if (!FListe) return;
  // Sets the font whose height is copied to the list below. All list settings must be made before
  // DropDown, which comes last.
  PreparerCanvas();
  FDeroulee = true;
  // The callbacks capture this control and are set again at each opening, so a shared list reports
  // to the control that opened it last.
  FListe->SetOnSelection([this] { SurSelection(); });
  FListe->SetOnFermeture([this] { SurFermeture(); });
  FListe->SetRectProprietaire(Bornes());
  if (OnDrawItem)
    FListe->SetOnDrawItem([this](void* S, int N, const TRect& R, uint32_t E) { DessinerElementListe(S, N, R, E); });
  else
    FListe->SetOnDrawItem(nullptr);
  if (Canvas()) FListe->GetFont().Height = Canvas()->Font.Height;
  TPoint p = Position();
  if (OnPlacerListe) OnPlacerListe(this, p);
  FListe->DropDown(p, FItems, Largeur(), Hauteur(), FElementChoisi);
}

void TDrawCombobox::SurSelection() {
  // The list counts as closed and the new index is stored before OnChange, so the handler sees the
  // final state; the repaint then shows whatever it changed. Choosing the same item again also
  // raises the event.
  FDeroulee = false;
  FElementChoisi = FListe->GetElementChoisi();
  if (OnChange) OnChange(this, FElementChoisi);
  Dessiner();
}

void TDrawCombobox::SurFermeture() {
  FDeroulee = false;
  // Ends the press as well, then paints the normal look directly, without asking the host through
  // OnAvantDessin.
  FAppuye = false;
  DessinerEtat(false, FTailleZero);
}

void TDrawCombobox::DessinerElementListe(void*, int N, const TRect& ARect, uint32_t) {
  if (OnDrawItem) OnDrawItem(this, true, FListe->GetCanvas(), N, ARect);
}

void TDrawCombobox::MouseDown(TShiftState AShift, int X, int Y) {
  // The base call comes first because it records the press, which is cancelled below when the list
  // was open.
  TDrawControl::MouseDown(AShift, X, Y);
  if (FListe && FListe->DroppedDown()) {
    FListe->Hide();
    FAppuye = false;  // the release must not drop it again
  }
}

std::string TDrawCombobox::HintAuPoint(int, int) {
  const std::string h = HintSelonTaille({}, TexteSelection(), FRectTexte);
  // With both texts the control's hint comes first and the cut selection goes on a second line.
  if (h.empty()) return FHint;
  if (FHint.empty()) return h;
  return FHint + "\r\n" + h;
}

void TDrawCombobox::Click() {
  if (!FEnabled) return;
  // The press test is what lets a click on an open combo box only close it. OnClick is not raised
  // here; a choice is reported through OnChange.
  if (FAppuye) Derouler();
  MouseUp(ssLeft, FPointAppui.X, FPointAppui.Y);
}

// ---- edit field ----

void TDrawEdit::InitialiserControle() {
  FMargeBase = 2;
  FGenre = 0;
  FTexte.clear();
  FAlignement = taLeftJustify;
}

int TDrawEdit::MargeH() const { return std::max(2, ScaleDPI(FMargeBase)); }
int TDrawEdit::MargeV() const { return std::max(1, ScaleDPI(FMargeBase)); }

std::string TDrawEdit::FormaterNombre(double V) const {
  char tampon[64];
  if (FGenre == 2) {
    // Drops the fraction instead of rounding: 3.9 gives 3 and -3.9 gives -3.
    std::snprintf(tampon, sizeof tampon, "%lld", static_cast<long long>(std::trunc(V)));
    return tampon;
  }
  // A negative number of decimals counts as 0. The point is then replaced by the regional
  // separator: 3.14159 with two decimals and a comma gives "3,14".
  std::snprintf(tampon, sizeof tampon, "%.*f", std::max(0, FDecimales), V);
  std::string s = tampon;
  const char sep = ParametresRegionaux().DecimalSeparator;
  for (char& ch : s)
    if (ch == '.') ch = sep;
  return s;
}

std::string TDrawEdit::TexteAffiche() const {
  switch (FGenre) {
    case 1:
    case 2:
      return FormaterNombre(FValeur);
    case 3:
      // Here FTexte follows the number as a suffix: 12.5 with one decimal and "kg" gives "12.5 kg"
      // where the separator is a point.
      return FormaterNombre(FValeur) + " " + FTexte;
    case 4:
      return FormaterHeure(FValeur, 0);
    case 5:
      return DureeEnChaine(FValeur, 0);
    case 6:
      // Zero or less means no date and shows an empty field.
      return FValeur > 0 ? FormatDateTime(FormatAffichageDateRegional(), FValeur) : std::string();
    default:
      return FTexte;
  }
}

int TDrawEdit::Hauteur() {
  PreparerCanvas();
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * MargeV();
}

int TDrawEdit::LargeurNaturelle() {
  PreparerCanvas();
  const int l0 = Canvas() ? Canvas()->TextWidth("0") : FTailleZero.cx;
  int l = l0 * std::max(FLargeurCaracteres, 2) + 2 * MargeH();
  // Reserves a square as high as the text plus half a margin. With digits of 7 by 14, ten
  // characters and margins of 2, the width goes from 74 to 89.
  if (FGlyphe.Initialized()) l += Hauteur() - 2 * MargeV() + MargeH() / 2;
  return l;
}

void TDrawEdit::DessinerContenu() {
  TCanvas& c = *Canvas();
  TRect r = Bornes();
  c.Pen.Color = (FEtat & EtatSurvol) ? CouleurBordureFocus() : CouleurBordureSaisie();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(false);
  c.Rectangle(r);
  r.Inflate(-MargeH(), -MargeV());
  const std::string s = TexteAffiche();
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Color = CouleurTexteParDefaut(FEnabled);
  if (FGlyphe.Initialized()) {
    TRect g = r;
    g.Top += MargeV() - 1;
    g.Bottom -= 1;
    const TRect rg = DessinerSarpFont(c, g, FGlyphe, taRightJustify, taVerticalCenter, clNone);
    // The glyph is drawn first because its real left edge decides how much room the text gets.
    r.Right = rg.Left - MargeH() / 2;
  }
  c.Font.Style = c.Font.Style | fsBold;
  FRectTexte = DessinerTexteDansRect(c, r, s, FAlignement, odtLigneUnique | odtSansEllipse);
}

// ---- group of buttons ----

namespace {
constexpr TColor KCouleursGroupe[] = {0x361DE4, 0x716DF1, 0x46A4E6, 0xA2D0F2, 0x51771E,
                                      0xCCDDC3, 0xFF9966, 0xFDCEB7, 0xBDBDBD};
}

TColor TDrawGroupButtons::CouleurBouton(int N) const {
  if (N < 0 || N >= NbBoutons()) return clNone;
  // FActiveClr is an index into the nine colours above, so it must lie between 0 and 8.
  return KCouleursGroupe[FBoutons[N].FActiveClr];
}

int TDrawGroupButtons::Espacement() const { return ScaleDPI(2); }

bool TDrawGroupButtons::BoutonCoche(int N) const { return N >= 0 && N < NbBoutons() && FBoutons[N].FChecked; }

std::string TDrawGroupButtons::LibelleBouton(int N) const {
  return N >= 0 && N < NbBoutons() ? FBoutons[N].FCaption : std::string();
}

// Uses the rectangles set by the last PlacerBoutons, so nothing is found before a first paint. A
// point in the gap between two buttons gives -1.
int TDrawGroupButtons::BoutonAuPoint(int X, int Y) const {
  for (int i = 0; i < NbBoutons(); ++i)
    if (FBoutons[i].FRect.Contains({X, Y})) return i;
  return -1;
}

void TDrawGroupButtons::PlacerBoutons() {
  TRect r = Bornes();
  const int g = Espacement();
  const int n = NbBoutons();
  if (FAutoTaille) {
    const int nat = LargeurNaturelle();
    // Automatic size only narrows the row to its natural width; it does not widen it beyond the
    // bounds.
    if (nat < r.Width()) r.Right = r.Left + nat;
  }
  if (n < 1) return;
  // Gaps are twice the spacing, and the last button takes the remainder. For a width of 201, three
  // buttons and a spacing of 2: (201 - 8) / 3 = 64, starting at 0, 68 and 136, the last one 65
  // wide.
  const int b = (r.Width() - (n - 1) * 2 * g) / n;
  int x = r.Left;
  for (int i = 0; i < n; ++i) {
    FBoutons[i].FRect = Rect(x, r.Top, i == n - 1 ? r.Right : x + b, r.Bottom);
    x += b + 2 * g;
  }
}

void TDrawGroupButtons::EffacerFond() {
  TCanvas* c = Canvas();
  if (!c) return;
  c->Brush.Style = TBrushStyle::bsSolid;
  c->Brush.Color = FCouleurs.FClientColor != clNone ? FCouleurs.FClientColor : CouleurFondForme();
  // Erasing also places the buttons, and both painting paths rely on it. Only the buttons are
  // filled, so the gaps keep the host's background.
  PlacerBoutons();
  for (const TGroupButton& b : FBoutons) c->FillRect(b.FRect);
}

int TDrawGroupButtons::LargeurNaturelle() {
  PreparerCanvas();
  TCanvas* c = Canvas();
  if (!c || FBoutons.empty()) return 0;
  const TFontStyles style = c->Font.Style;
  // Measured in bold, the style of a checked button, so checking one does not change the width.
  c->Font.Style = style | fsBold;
  const int g = Espacement();
  const int h = Hauteur();
  int plus = 0;
  for (const TGroupButton& b : FBoutons) {
    int w = static_cast<int>(std::trunc(1.4 * c->TextWidth(b.FCaption)));
    if (b.FInfoChar.Initialized()) w += MesurerInfoChar(*c, Rect(0, 0, h, h), b.FInfoChar).Width() + 2 * g;
    plus = std::max(plus, w);
  }
  c->Font.Style = style;
  const int n = NbBoutons();
  // All buttons get the width of the widest. A caption of 50 counts as 70 with its padding; three
  // such buttons with a spacing of 2 need 210 + 8 = 218.
  return plus * n + (n - 1) * 2 * g;
}

int TDrawGroupButtons::Hauteur() {
  // Does not prepare the canvas, unlike other Hauteur methods: LargeurNaturelle calls it after
  // switching to bold and would lose that style.
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

void TDrawGroupButtons::DessinerContenu() {
  PreparerCanvas();
  // A normal paint forgets the button under the mouse, so the next MouseMove over it is seen as a
  // change and shows it hot again.
  if (!(FEtat & EtatSurvol)) FBoutonSurvol = -1;
  EffacerFond();
  TCanvas& c = *Canvas();
  const int g = Espacement();
  for (int i = 0; i < NbBoutons(); ++i) {
    TGroupButton& b = FBoutons[i];
    c.Pen.Width = 1;
    c.Font.Style = b.FInfoChar.Initialized() ? fsBold : 0;
    TSize t = c.TextExtent(b.FCaption);
    c.Font.Style = 0;
    TRect r = b.FRect;
    r.Right += c.Pen.Width - 1;
    r.Bottom += c.Pen.Width - 1;
    const bool chaud = i == FBoutonSurvol && b.FEnabled && FEnabled;
    const uint8_t etatSansSurvol = FEtat & static_cast<uint8_t>(~EtatSurvol);
    TColor fond = clNone;
    auto etat = [&](bool AHot) {
      if (!b.FEnabled) return FBITI_Disabled;
      if (FAppuye) return FBITI_Click;
      return AHot ? FBITI_MouseOn : FBITI_Normal;
    };
    (void)etatSansSurvol;
    if (b.FChecked) {
      const TColor cb = CouleurBouton(i);
      // A checked button with a counter gets the softened colour, one without it the full colour.
      fond = b.FCompteurMulti < 1 ? cb : CouleurAttenueeGroupeBoutons(cb);
      c.Font.Style = fsBold;
      t = c.TextExtent(b.FCaption);
      c.Pen.Color = chaud ? CouleurTexteContrastee(fond) : CouleursNeutres[5];
      c.Brush.Color = fond;
      // The face of a checked button ignores the hover, which is shown by the pen colour set
      // above.
      Dessiner6Etats(c, r, etat(false), true, false, fond, CouleurTexteContrastee(fond));
    } else {
      Dessiner6Etats(c, r, etat(chaud), true, false);
      fond = c.Brush.Color;
    }
    c.Brush.Style = TBrushStyle::bsClear;
    r.Left += g / 2;
    r.Right -= g / 2;
    if (b.FCompteurMulti > 0) {
      char compteur[32];
      std::snprintf(compteur, sizeof compteur, " x%d", b.FCompteurMulti);
      const TRect rc = DessinerTexteDansRect(c, r, compteur, taRightJustify, odtLigneUnique);
      // The counter is drawn first, at the right, and the caption gets what is left, so the two do
      // not overlap.
      r.Right = rc.Left;
    }
    TParamContenuBouton p;
    p.Bouton = r;
    p.Libelle = b.FCaption;
    p.Glyphe = b.FInfoChar;
    p.Espacement = g;
    p.TailleTexte = t;
    p.LargeurTexte = FAutoTaille;
    p.Mode = FDisposition;
    p.AlignementTexte = b.FTextAlign == taLeftJustify ? 0 : b.FTextAlign == taRightJustify ? 1 : 2;
    p.AlignementPicto = b.FPicHAlign == taLeftJustify ? 0 : b.FPicHAlign == taRightJustify ? 1 : 2;
    p.PictoDabord = b.FPictoLeftPos;
    p.CouleurDerriere = fond;
    const TRectsContenuBouton res = DessinerContenuBouton(c, p);
    b.FDrawTextRect = res.Texte;
    b.FDrawPicRect = res.Picto;
  }
}

void TDrawGroupButtons::FixerBoutonCoche(int N, bool B) {
  // An unknown index or an unchanged state stops here, without a repaint.
  if (N < 0 || N >= NbBoutons() || FBoutons[N].FChecked == B) return;
  if (FModeCoche == 2) {
    FBoutons[N].FChecked = B;
  } else {
    for (TGroupButton& b : FBoutons) b.FChecked = false;
    // Modes other than 2 keep at most one button checked. Mode 0 lets the checked one be
    // unchecked; otherwise it stays checked even when B is false.
    FBoutons[N].FChecked = FModeCoche == 0 ? B : true;
  }
  Dessiner();
}

void TDrawGroupButtons::MouseDown(TShiftState, int X, int Y) {
  if (!FEnabled) return;
  const int n = BoutonAuPoint(X, Y);
  if (n < 0 || !FBoutons[n].FEnabled) return;
  // Saves the state of the whole row, since an exclusive choice also unchecks other buttons and a
  // refusal must restore them all. The handler must not remove buttons, because the restore goes
  // by these positions.
  std::vector<bool> avant;
  for (const TGroupButton& b : FBoutons) avant.push_back(b.FChecked);
  if (FModeCoche == 1)
    FixerBoutonCoche(n, true);
  else
    FixerBoutonCoche(n, !FBoutons[n].FChecked);
  bool accepte = true;
  if (OnClicBouton) OnClicBouton(this, n, accepte);
  if (!accepte)
    for (size_t i = 0; i < avant.size(); ++i) FBoutons[i].FChecked = avant[i];
}

void TDrawGroupButtons::MouseMove(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseMove(AShift, X, Y);
  const int n = BoutonAuPoint(X, Y);
  // Repaints only when the mouse reaches another button or a gap, not on each movement.
  if (n != FBoutonSurvol) {
    FBoutonSurvol = n;
    DessinerEtat(true, FTailleZero);
  }
}

TCurseur TDrawGroupButtons::CurseurAuPoint(int X, int Y, TCurseur ADefaut) {
  const int n = BoutonAuPoint(X, Y);
  return FEnabled && n >= 0 && FBoutons[n].FEnabled ? Curseur() : ADefaut;
}

std::string TDrawGroupButtons::HintAuPoint(int X, int Y) {
  const int n = BoutonAuPoint(X, Y);
  if (!FEnabled || n < 0 || !FBoutons[n].FEnabled) return {};
  const TGroupButton& b = FBoutons[n];
  std::string texte = b.FCaption;
  if (b.FCompteurMulti > 0) texte += " x" + std::to_string(b.FCompteurMulti);
  // Selects the style the button was drawn with, so that HintSelonTaille compares the right width
  // with the drawn rectangle.
  if (TCanvas* c = Canvas()) c->Font.Style = b.FChecked ? fsBold : 0;
  return HintSelonTaille(b.FHint, texte, b.FDrawTextRect);
}

// ---- zone strip ----

void TDrawZoneRects::InitialiserControle() {
  FZones.clear();
  FZonesAppui.clear();
  FMesurerAvantDessin = true;
  FAutoTaille = true;
  FZoneSurvol = -1;
  FZoneAppui = -1;
  FCouleurs = TCtrlColors::CreateMulti(clNone, CouleurFondForme(), CouleursNeutres[8], clNone);
  // Set by hand because the colours are assigned without FixerCouleurs. Otherwise FixerPosition
  // would replace the client colour with that of the canvas.
  FCouleurClientFixee = true;
}

void TDrawZoneRects::LibererRessources() {
  FZones.clear();
  FZonesAppui.clear();
  if (FBouton) FBouton->Liberer();
  // The strip owns the button. Clearing the pointer lets this method run again without freeing it
  // twice.
  FBouton = nullptr;
}

void TDrawZoneRects::FixerBouton(TDrawPictoClass* ABouton) {
  // The strip takes ownership of the new button and frees the one it had; a null argument just
  // removes it.
  if (FBouton) FBouton->Liberer();
  FBouton = ABouton;
}

std::string TDrawZoneRects::FormaterValeur(double V, int ADecimales) {
  char t[64];
  if (V == std::trunc(V)) {
    std::snprintf(t, sizeof t, "%lld", static_cast<long long>(V));
    return t;
  }
  std::snprintf(t, sizeof t, "%lld", static_cast<long long>(std::trunc(V)));
  // The precision of %g counts significant digits, so the length of the whole part is added:
  // 12.345 with one decimal uses 3 digits and gives 12.3. Trailing zeros vanish, so 12.04 gives
  // 12. Below 1 the leading zero does not count, and 0.256 gives 0.26.
  const int chiffres = static_cast<int>(std::strlen(t)) + ADecimales;
  std::snprintf(t, sizeof t, "%.*g", std::max(1, chiffres), V);
  std::string s = t;
  const char sep = ParametresRegionaux().DecimalSeparator;
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

void TDrawZoneRects::CalculerLibelles() {
  for (TZoneRect& z : FZones) {
    // Needs FTotal, which DessinerContenu computes just before. Values 1 and 3 give "25%" and
    // "75%"; a total of 0 leaves the zone's number, if numbers are shown.
    if (FTotal > 0)
      z.FNumCaption = FormaterValeur(z.FValue * 100 / FTotal, 1) + "%";
    else if (FAfficherNumeros)
      z.FNumCaption = std::to_string(z.FNumeroAffiche);
  }
  FLibellesPerimes = false;
}

// Selects one zone and clears the others; an index that matches no zone, such as -1, clears them
// all.
void TDrawZoneRects::SelectionnerZone(int N) {
  for (int i = 0; i < static_cast<int>(FZones.size()); ++i) {
    if (i == N)
      FZones[i].FStates |= zsSelected;
    else
      FZones[i].FStates &= static_cast<TZoneStates>(~zsSelected);
  }
}

int TDrawZoneRects::ZoneAuPoint(int X, int Y) const {
  for (int i = 0; i < static_cast<int>(FZones.size()); ++i) {
    if (!FZones[i].FRect.Contains({X, Y})) continue;
    // The search stops at the first zone there, selectable or not.
    return (FZones[i].FStates & (zsDisabled | zsInvisible)) ? -1 : i;
  }
  return -1;
}

void TDrawZoneRects::DessinerZone(const TZoneRect& Z, TColor AColor) {
  if (Z.FBrushStyle == TBrushStyle::bsClear) return;
  TCanvas& c = *Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = AColor;
  c.Rectangle(Z.FRect);
  // A hatched zone is filled first and hatched on top. The brush is then put back to the fill
  // colour, because the caller reads it to choose a contrasting text colour.
  if (Z.FBrushStyle != TBrushStyle::bsSolid) {
    c.Brush.Style = Z.FBrushStyle;
    c.Brush.Color = Z.FHatchColor;
    c.Rectangle(Z.FRect);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = AColor;
  }
}

void TDrawZoneRects::DessinerCadreSelection(const TRect& R) {
  TCanvas& c = *Canvas();
  c.Pen.Width = 1;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen.Color = 0xE47501;
  c.Rectangle(R);
  TRect r = R;
  r.Inflate(-1, -1);
  c.Pen.Color = clWhite;
  c.Rectangle(r);
}

int TDrawZoneRects::Hauteur() {
  PreparerCanvas();
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

int TDrawZoneRects::Largeur() {
  const int l = TDrawControl::Largeur();
  // The total width is known once mode 1 has been painted. It then caps the width so that the
  // bounds end with the zones: 300 asked for and 210 needed give 210.
  return FLargeurTotale >= 1 ? std::min(l, FLargeurTotale) : l;
}

int TDrawZoneRects::LargeurNaturelle() {
  if (FLargeurTotale >= 1) return MettreAEchelle(TailleSelonPoliceParDefaut(FLargeurTotale));
  if (FLargeur != 0) return MettreAEchelle(TailleSelonPoliceParDefaut(FLargeur));
  const int n = static_cast<int>(FZones.size());
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  switch (FModeDisposition) {
    // At least three zones are counted, so a short strip stays usable: two zones and a text height
    // of 14 give 3 * 14 * 5 = 210.
    case 0: return std::max(3, n) * h * 5;
    case 1: return FLargeurZone * n;
    case 3: return std::max(3, n) * h * 2;
    default: return n * h;
  }
}

void TDrawZoneRects::DessinerContenu() {
  // Computed from absolute values on each paint, and before the labels, which divide by it.
  FTotal = 0;
  for (const TZoneRect& z : FZones) FTotal += std::abs(z.FValue);
  if (FLibellesPerimes) CalculerLibelles();
  PreparerCanvas();
  TCanvas& c = *Canvas();
  const int n = static_cast<int>(FZones.size());
  const TSize zero = c.TextExtent("0");
  if (FModeDisposition == 1) {
    FLargeurZone = FTexteReference.empty() ? zero.cx : c.TextWidth(FTexteReference);
    // Must precede Bornes, whose width is capped by this total. The extra pixel is the line
    // between zones: ten zones of 20 give 210.
    FLargeurTotale = (FLargeurZone + 1) * n;
  }
  TRect r = Bornes();
  r.Top += 1;
  r.Bottom -= 1;
  int w = r.Width();
  int fin = r.Right;
  FTronque = false;
  if (w < 1) return;
  int largeur = 0;
  if (FModeDisposition == 0) {
    if (FTotal > 0) {
      int x = r.Left;
      for (int i = 0; i < n; ++i) {
        // Each share is proportional but at least 2 pixels, and the last zone takes the rest. For
        // a width of 100 and values 1 and 3, the zones are 0 to 25 and 24 to 100, sharing one
        // border pixel.
        const int l = std::max(2, static_cast<int>(std::trunc(w * std::abs(FZones[i].FValue) / FTotal)));
        const int droite = i == n - 1 ? r.Right : x + l;
        FZones[i].FRect = Rect(x, r.Top, droite, r.Bottom);
        x = droite - 1;  // every zone but the last overlaps the next by one pixel
      }
    } else {
      for (TZoneRect& z : FZones) z.FRect = {};
    }
  } else if (FModeDisposition == 1) {
    largeur = FLargeurZone;
    // The placement below may stop early. Zones it does not reach keep this empty rectangle, where
    // the drawing loop stops.
    for (TZoneRect& z : FZones) z.FRect = {};
  } else if (n > 0) {
    if (FBouton) {
      const int cote = r.Height();
      FBouton->FixerOrigine(FOrigine);
      FBouton->FixerTailleDessin({cote, cote});
      w -= cote + 1;
      largeur = std::max(2, (w - cote) / n);
    } else {
      largeur = std::max(2, w / n);
    }
  }
  if (FModeDisposition >= 1 && n > 0) {
    int x = r.Left;
    for (int i = 0; i < n; ++i) {
      TRect z = Rect(x, r.Top, x + largeur, r.Bottom);
      if (FModeDisposition == 1 && z.Right > r.Right) {
        // A cut last zone is accepted while at least 4 pixels of it remain: 20 wide, it may
        // overrun by 16, but 17 marks the strip as truncated. The end then moves left to leave
        // room for the arrow.
        if (i == n - 1 && z.Right - r.Right <= largeur - 4) {
          z.Right = r.Right;
          FZones[i].FRect = z;
          fin = z.Right;
        } else {
          z.Right = r.Right;
          FZones[i].FRect = z;
          FTronque = true;
          fin = r.Right - zero.cy;
        }
        break;
      }
      FZones[i].FRect = z;
      fin = z.Right;
      x = FModeDisposition == 1 ? z.Right + 1 : z.Right;
    }
    if (FModeDisposition == 2) {
      int d = r.Right - FZones[n - 1].FRect.Right;
      if (FBouton) d = 0;
      if (d > 0) {
        // Spreads the pixels lost by the division over the last zones, one each, shifting them as
        // needed. For 103 pixels and 5 zones of 20, k is 3 and the zones end at 20, 40, 61, 82 and
        // 103.
        int k = d % n;
        for (int i = n - 1; i >= 0 && k > 0; --i, --k) {
          FZones[i].FRect.Left += k - 1;
          FZones[i].FRect.Right += k;
        }
      }
    }
    if (FBouton && FModeDisposition != 1 && FModeDisposition != 3) {
      FBouton->FixerVisible(true);
      FBouton->FixerLargeur(r.Height());
      FBouton->FixerHauteur(r.Height());
      // Moved straight, without the repaint of a placement.
      FBouton->DessinerAuPoint({r.Left + n * largeur + 1, r.Top}, (FEtat & EtatSurvol) != 0);
    }
  }
  const int finFond = (FModeDisposition == 1 || FModeDisposition == 3) ? fin : r.Right;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(r.Left, r.Top, finFond, r.Bottom));
  c.Pen.Color = FCouleurs.FBorderColor != clNone ? FCouleurs.FBorderColor : CouleursNeutres[8];
  c.Pen.Width = 1;
  c.Font.Style = 0;
  for (int i = 0; i < n; ++i) {
    const TZoneRect& z = FZones[i];
    // Outside mode 0 an empty rectangle means the placement stopped here, so no later zone is
    // placed either.
    if (z.FRect.IsEmpty() && FModeDisposition != 0) break;
    if (z.FRect.Right > r.Right) break;
    if (z.FStates & zsInvisible) continue;
    if (FModeDisposition <= 2) {
      DessinerZone(z, z.FColor);
    } else {
      TColor couleur;
      if (z.FStates & (zsDisabled | zsFerie)) {
        couleur = FCouleurInactive;
      } else if (FCouleurPaire != FCouleurImpaire) {
        couleur = (i % 2 == 0) ? FCouleurPaire : FCouleurImpaire;
        // Zones that are not selected get a modified shade, so the selected one stands out with
        // the plain colour.
        if (!(z.FStates & zsSelected)) couleur = ModulerCouleurPourcentage(true, couleur, 41, 83);
      } else if (z.FStates & zsSelected) {
        // Here 0 means that the zone has no colour of its own, so black cannot be chosen this way.
        couleur = z.FColor != 0 ? z.FColor : FCouleurPaire;
      } else {
        couleur = CouleursNeutres[7];
      }
      DessinerZone(z, couleur);
    }
    // A zone no wider than a digit gets its colour but no content.
    if (z.FRect.Width() <= zero.cx) continue;
    const TColor fond = c.Brush.Color;
    c.Font.Color = CouleurTexteContrastee(fond);
    c.Brush.Style = TBrushStyle::bsClear;
    TParamContenuBouton p;
    p.Espacement = ScaleDPI(2);
    p.CouleurDerriere = fond;
    p.LargeurTexte = FAutoTaille;
    p.Mode = FDisposition;
    p.AlignementTexte = z.FTxtHAlign == taLeftJustify ? 0 : z.FTxtHAlign == taRightJustify ? 1 : 2;
    p.AlignementPicto = z.FPicHAlign == taLeftJustify ? 0 : z.FPicHAlign == taRightJustify ? 1 : 2;
    // Caption, glyph and number are tried in that order, and the first one present is drawn alone.
    if (!z.FCaption.empty()) {
      p.Bouton = z.FRect;
      p.Libelle = z.FCaption;
      p.Glyphe = z.FSarpFont;
      p.TailleTexte = c.TextExtent(z.FCaption);
      DessinerContenuBouton(c, p);
    } else if (z.FSarpFont.Initialized()) {
      TRect g = PlacerRectDansRect(z.FRect.Width() - 2, z.FRect.Height() - 2, z.FRect, 2, 2);
      g.Left += ScaleDPI(2);
      g.Right -= ScaleDPI(2);
      p.Bouton = g;
      p.Glyphe = z.FSarpFont;
      DessinerContenuBouton(c, p);
    } else if (FAfficherNumeros && !z.FNumCaption.empty()) {
      if (FModeDisposition == 3 && (z.FStates & zsFerie)) {
        c.Font.Style = fsBold;
        c.Font.Color = 128;
        DessinerTexteDansRect(c, z.FRect, "F", taCenter, odtLigneUnique);
        c.Font.Style = 0;
      } else if (FModeDisposition == 0) {
        // A share such as "25%" needs room: below four digits' width it is left out rather than
        // cut.
        if (z.FRect.Width() >= 4 * zero.cx) {
          TRect t = z.FRect;
          t.Inflate(-ScaleDPI(2), 0);
          p.Bouton = t;
          p.Libelle = z.FNumCaption;
          p.TailleTexte = c.TextExtent(z.FNumCaption);
          DessinerContenuBouton(c, p);
        }
      } else if (FModeDisposition == 3) {
        // A zone too narrow for two digits shows the last one only, 12 becoming "2". The test
        // above guarantees that the text is not empty.
        const std::string texte =
            z.FRect.Width() < 2 * zero.cx ? z.FNumCaption.substr(z.FNumCaption.size() - 1) : z.FNumCaption;
        DessinerTexteDansRect(c, z.FRect, texte, taCenter, odtLigneUnique);
      }
    }
    c.Brush.Style = TBrushStyle::bsSolid;
  }
  if (FTronque) {
    TRect zone = Rect(fin + zero.cy / 3, r.Top, r.Right, r.Bottom);
    DessinerFlecheAlignee(c, zone, r.Height() - 2, dfDroite, 1, 2, clWhite, CouleurRouge(false));
  }
}

bool TDrawZoneRects::HitTest(int& X, int& Y) {
  if (FZones.empty()) return false;
  // Moves the point into the strip instead of refusing it, so a drag that runs past the end still
  // reaches the last zone. For zones from 10 to 110, X = 150 becomes 109 and X = 0 becomes 11. The
  // inner max keeps the limits in order, as std::clamp requires, when a rectangle is empty.
  X = std::clamp(X, FZones.front().FRect.Left + 1, std::max(FZones.front().FRect.Left + 1, FZones.back().FRect.Right - 1));
  Y = std::clamp(Y, FZones.front().FRect.Top + 1, std::max(FZones.front().FRect.Top + 1, FZones.front().FRect.Bottom - 1));
  return true;
}

bool TDrawZoneRects::SurBouton(int X, int Y) { return FBouton && FBouton->ContientPoint({X, Y}); }

void TDrawZoneRects::MouseDown(TShiftState AShift, int X, int Y) {
  if (!FEnabled || FModeSelection == 0) {
    TDrawControl::MouseDown(AShift, X, Y);
    return;
  }
  TDrawControl::MouseDown(AShift, X, Y);
  FZoneAppui = ZoneAuPoint(X, Y);
  if (FZoneAppui >= 0) {
    const int n = FZoneAppui;
    if (FModeSelection == 1) {
      SelectionnerZone(n);
    } else if (FModeSelection == 2) {
      SelectionnerZone(n);
      // Saved after the pressed zone has been marked: MouseMove rebuilds the selection from this
      // copy on each step of a drag.
      FZonesAppui = FZones;
    } else {
      // Mode 3 toggles the pressed zone, and the state it takes is the one a drag then gives to
      // the whole range.
      FZones[n].FStates ^= zsSelected;
      FZonesAppui = FZones;
    }
    if (OnSelection) OnSelection(this, n, n, (FZones[n].FStates & zsSelected) != 0 || FModeSelection != 3);
    DessinerEtat(false, FTailleZero);
  }
  if (SurBouton(X, Y)) FBouton->MouseDown(AShift, X, Y);
}

void TDrawZoneRects::MouseMove(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseMove(AShift, X, Y);
  if (FBouton) {
    const bool dessus = SurBouton(X, Y);
    const bool chaud = (FBouton->Etat() & EtatSurvol) != 0;
    // The button is repainted only when the mouse enters or leaves it.
    if (dessus && !chaud) FBouton->DessinerEtat(true, FTailleZero);
    if (!dessus && chaud) FBouton->DessinerEtat(false, FTailleZero);
  }
  if (!FEnabled || FModeSelection == 0) return;
  const int n = ZoneAuPoint(X, Y);
  // Moving inside the same zone, or over none that can be selected, changes nothing.
  if (n < 0 || n == FZoneSurvol) return;
  TCanvas& c = *Canvas();
  if ((AShift & ssLeft) && FAppuye && FZoneAppui >= 0) {
    FZoneSurvol = n;
    const int premiere = std::min(n, FZoneAppui), derniere = std::max(n, FZoneAppui);
    if (FModeSelection == 1) {
      SelectionnerZone(n);
      if (OnSelection) OnSelection(this, n, n, true);
    } else {
      // Starts again from the state at the press, so a range that shrinks gives zones back:
      // pressed on 2, dragged to 5 and back to 3, zones 4 and 5 regain their former state.
      FZones = FZonesAppui;
      const TZoneStates etat = FZones[FZoneAppui].FStates & zsSelected;
      for (int i = premiere; i <= derniere; ++i)
        FZones[i].FStates = static_cast<TZoneStates>((FZones[i].FStates & ~zsSelected) | etat);
      // The rectangles of both ends are read again after this event, so the handler must not
      // remove zones.
      if (OnSelection) OnSelection(this, premiere, derniere, etat != 0);
    }
    DessinerEtat((FEtat & EtatSurvol) != 0, FTailleZero);
    if (FModeSelection == 1)
      DessinerCadreSelection(FZones[n].FRect);
    else
      DessinerCadreSelection(UnionRect(FZones[premiere].FRect, FZones[derniere].FRect));
    return;
  }
  const TColor bordure = FCouleurs.FBorderColor != clNone ? FCouleurs.FBorderColor : CouleursNeutres[8];
  if (FZoneSurvol >= 0 && FZoneSurvol < static_cast<int>(FZones.size())) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = bordure;
    // The old hover frame is erased by drawing it again in the border colour, which avoids
    // painting the whole strip for each zone crossed.
    c.FrameRect(FZones[FZoneSurvol].FRect);
  }
  FZoneSurvol = n;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurTexteContrastee(bordure);
  c.FrameRect(FZones[n].FRect);
}

bool TDrawZoneRects::MouseUp(TShiftState AShift, int X, int Y) {
  const bool zone = FZoneAppui >= 0;
  const int appui = FZoneAppui;
  // The base release repaints the strip. FZoneAppui stays set until the end, so it is still
  // available while OnFinSelection runs.
  TDrawControl::MouseUp(AShift, X, Y);
  if (zone) {
    DessinerEtat(false, FTailleZero);
    if (OnFinSelection) OnFinSelection(this, appui);
  }
  if (SurBouton(X, Y)) FBouton->MouseUp(AShift, X, Y);
  FZoneAppui = -1;
  FZoneSurvol = -1;
  // Tells whether a zone was pressed, not whether the base class had a press in progress.
  return zone;
}

void TDrawZoneRects::MouseEnter() {
  FZoneSurvol = -1;
  FZoneAppui = -1;
}

void TDrawZoneRects::MouseLeave() {
  FZoneSurvol = -1;
  // Forgetting the pressed zone ends a drag: back inside, MouseMove only shows the hover, and
  // MouseUp does not raise OnFinSelection.
  FZoneAppui = -1;
}

void TDrawZoneRects::Click() {
  // Tests the point of the press, not of the release. A click on the button belongs to it alone,
  // and the strip's OnClick is not raised.
  if (SurBouton(FPointAppui.X, FPointAppui.Y)) {
    FBouton->Click();
    return;
  }
  TDrawControl::Click();
}

TCurseur TDrawZoneRects::CurseurAuPoint(int X, int Y, TCurseur ADefaut) {
  // The hand appears only where a press would select something.
  return FModeSelection != 0 && ZoneAuPoint(X, Y) >= 0 ? TCurseur(crHandPoint) : ADefaut;
}

std::string TDrawZoneRects::HintAuPoint(int X, int Y) {
  const int n = ZoneAuPoint(X, Y);
  if (n < 0) return SurBouton(X, Y) ? FBouton->Hint() : std::string();
  const TZoneRect& z = FZones[n];
  if (!z.FHint.empty()) return z.FHint;
  std::string h;
  // The caption is added only when it is wider than its zone.
  if (!z.FCaption.empty() && Canvas() && Canvas()->TextWidth(z.FCaption) > z.FRect.Width()) h = z.FCaption;
  if (FTotal > 0) {
    char t[256];
    // Uses the total of the last paint: a value of 1 out of 4 gives " 25 (1/4)".
    std::snprintf(t, sizeof t, " %s (%s/%s)", FormaterValeur(std::abs(z.FValue) * 100 / FTotal, 3).c_str(),
                  FormaterValeur(z.FValue, 3).c_str(), FormaterValeur(FTotal, 3).c_str());
    if (!h.empty()) h += "\r\n";
    h += t;
  }
  return h;
}
