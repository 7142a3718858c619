/*
 * Implements a flat button that draws itself around a PNG picture, a glyph, a character string or
 * a dot, with an optional caption. Messages enter through WndProc and change bits in FEtats;
 * RecalculerEtat turns these into the one visual state that Paint draws. Setters replace the
 * picture or a property, then let AjusterTaille fit the button to it. ZoneImage places the picture
 * for both painting and pointer tests, so the two agree. The geometry depends on FMetriques, which
 * must be measured with the current font before it is read. Grouped buttons keep in step by
 * sending CM_BUTTONPRESSED to their siblings.
 */
#include "forms/VrFlatBoutonImage.h"

#include <algorithm>
#include <cmath>

#include "forms/Theme.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDraw6Etats.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Assertion.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"

namespace {
constexpr uint32_t KIntervalleRepetition = 150;
constexpr TypeCodeChar KGlypheFlecheBas = 61703;  // the down angle
constexpr TColor KCouleurFocus = 0x00E47501;
}  // namespace

TVrFlatBoutonImage::TVrFlatBoutonImage(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = true;
  Cursor = KCurseurClic;
  InitialiserPoliceParDefaut(&Font());
  Font().Color = clWindowText;  // the theme's button text, whatever the theme
  // No colour of its own: EffacerFond then takes the parent's.
  SetColor(clNone);
  TCustomControl::SetBounds(Left(), Top(), 20, 20);
}

TVrFlatBoutonImage::~TVrFlatBoutonImage() {
  // The callback runs first, while the button's members are still whole; the timer goes next, so
  // no tick can reach a destroyed button.
  if (FOnDestruction) FOnDestruction();
  FRepetition.reset();
}

int TVrFlatBoutonImage::PPI() const {
  return PPIDe(*this);
}

// Converts a length given for 96 dots per inch: 20 becomes 30 at 144.
int TVrFlatBoutonImage::Echelle(int A) const { return MulDiv96(A, PPI()); }

// ---- images ----

void TVrFlatBoutonImage::SetImageRessource(const std::string& ANom) {
  FGlypheNormal = TypeInfoChar::Empty();
  FGlypheEnfonce = TypeInfoChar::Empty();
  FGenre = tiPng;
  if (ANom == FNomRessource) return;
  FNomRessource = ANom;
  FSource = std::make_unique<TVrPngImage>();
  try {
    FSource->LoadFromResourceNameNoDPI(ANom);
    // Counts successful loads; the placeholder does not count.
    ++FChargements;
  } catch (const Exception&) {
    // A missing picture shows the six-frame placeholder rather than failing.
    TGestionPngImage::GenericPngLoadFromRessError(FSource.get(), 20);
  }
  AjusterTaille();
  ViderEtats();
  ImageEtat(FBITI_Normal);
  Invalidate();
}

void TVrFlatBoutonImage::SourceOuRemplacement() {
  // Glyph, string and dot buttons need no source, so for them FSource may stay null and ImageEtat
  // may return null.
  if (FGenre != tiPng || (FSource && !FSource->Empty())) return;
  FSource = std::make_unique<TVrPngImage>();
  TGestionPngImage::GenericPngLoadFromRessError(FSource.get(), 20);
}

void TVrFlatBoutonImage::ViderEtats() {
  for (auto& i : FImagesEtats) i.reset();
}

// Builds the picture of a state on first request and keeps it until ViderEtats. The button owns
// the result, so a pointer obtained here must not be used after the cache is emptied. Callers test
// for null.
TVrPngImage* TVrFlatBoutonImage::ImageEtat(EnumFBITypeImage AEtat) {
  SourceOuRemplacement();
  if (!FSource) return nullptr;
  if (!FImagesEtats[AEtat])
    TGestionPngImage::AddOrUpdateState(FImagesEtats, FSource.get(), AEtat, ButtonStates == bs6Etats ? 6 : 1);
  return FImagesEtats[AEtat].get();
}

void TVrFlatBoutonImage::SetGlyphe(TypeCodeChar ACode, TColor ACouleur) { SetGlyphes(ACode, 0, ACouleur, clNone); }

void TVrFlatBoutonImage::SetGlyphes(TypeCodeChar ACodeNormal, TypeCodeChar ACodeEnfonce, TColor ACouleurNormal,
                                    TColor ACouleurEnfonce) {
  FGlypheNormal = TypeInfoChar::CreateBasic(ACodeNormal, ACouleurNormal, efsNormal, rNormal);
  // A zero code means no pressed glyph: the normal one then serves in both positions.
  FGlypheEnfonce = ACodeEnfonce ? TypeInfoChar::CreateBasic(ACodeEnfonce, ACouleurEnfonce, efsNormal, rNormal)
                                : TypeInfoChar::Empty();
  FGenre = tiGlyphes;
  AjusterTaille();
  Invalidate();
}

void TVrFlatBoutonImage::SetGlypheChaine(const std::string& AChaine) {
  FGenre = tiChaine;
  FGlypheNormal = TypeInfoChar::CreateBaseString(AChaine, clNone, efsNormal);
  AjusterTaille();
  Invalidate();
}

void TVrFlatBoutonImage::SetImage(const TypeInfoChar& AGlyphe) { SetImages(AGlyphe, TypeInfoChar::Empty()); }

void TVrFlatBoutonImage::SetImages(const TypeInfoChar& ANormal, const TypeInfoChar& AEnfonce) {
  FGenre = tiGlyphes;
  // What shows now is compared with what will show, so replacing the pressed glyph of a button
  // that is up causes no repaint. Both comparisons must come before the assignments, because
  // montre refers to the field itself and would otherwise see the new glyph.
  const TypeInfoChar& montre = EstEnfonce() && FGlypheEnfonce.Initialized() ? FGlypheEnfonce : FGlypheNormal;
  const TypeInfoChar& nouveau = EstEnfonce() && AEnfonce.Initialized() ? AEnfonce : ANormal;
  const bool change = !(montre == nouveau);
  FGlypheNormal = ANormal;
  FGlypheEnfonce = AEnfonce;
  if (change) Invalidate();
  AjusterTaille();
}

void TVrFlatBoutonImage::SetSuperposition(TypeSarpFontSuperposition ASuperposition, TypeSarpFontColor ACouleur,
                                          TVerticalAlignment AAlignV) {
  if (FGlypheNormal.UpdateSuperposition(ASuperposition, ACouleur, AAlignV)) Invalidate();
}

void TVrFlatBoutonImage::SetTexteSuperposition(const std::string& ATexte, TypeSarpFontColor ACouleur,
                                               TVerticalAlignment AAlignV) {
  if (FGlypheNormal.UpdateSuperpositionText(ATexte, ACouleur, AAlignV)) Invalidate();
}

void TVrFlatBoutonImage::InitialiserStyleJournal() {
  FDrawButtonFace = true;
  FaceStyle = fsRect;
  FGenre = tiPastille;
  AjusterTaille();
  Invalidate();
}

void TVrFlatBoutonImage::SetMenuDeroulant(TMenuDeroulant AMenu) {
  FMenu = std::move(AMenu);
  // The arrow is a default: a glyph already chosen by the caller stays.
  if (!FGlypheNormal.Initialized()) SetImage(TypeInfoChar::CreateBasic(KGlypheFlecheBas, clNone, efsNormal, rNormal));
}

void TVrFlatBoutonImage::SetMenuDeroulant(TPopupMenu* AMenu) {
  // Leaves the old menu's notification list before joining the new one's; a menu that outlived the
  // link would otherwise still notify this button.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = AMenu;
  if (!AMenu) {
    FMenu = nullptr;
    return;
  }
  AMenu->FreeNotification(this);
  // The callback reads FPopupMenu when it runs rather than capturing AMenu, so it does not use a
  // menu freed in between.
  SetMenuDeroulant([this](TPoint P) {
    if (FPopupMenu) FPopupMenu->Popup(P.X, P.Y);
  });
}

void TVrFlatBoutonImage::Notification(TComponent* AComponent, TOperation AOperation) {
  TCustomControl::Notification(AComponent, AOperation);
  // The menu is being destroyed elsewhere. FMenu is dropped with the pointer because Click and
  // Paint take a non-empty FMenu as the sign of a drop-down button.
  if (AOperation == TOperation::opRemove && AComponent == FPopupMenu) {
    FPopupMenu = nullptr;
    FMenu = nullptr;
  }
}

// ---- properties ----

void TVrFlatBoutonImage::SetAutoRepeat(bool AValeur) {
  FAutoRepeat = AValeur;
  // Switching off stops a repetition in progress; switching on waits for the next press.
  if (!AValeur) ArreterRepetition();
}

void TVrFlatBoutonImage::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  if (AValeur) AjusterTaille();
}

void TVrFlatBoutonImage::SetAllowAllUp(bool AValeur) {
  FAllowAllUp = AValeur;
  // The siblings copy FAllowAllUp when they receive the message, so setting it on one button sets
  // it for the group.
  Diffuser();
}

void TVrFlatBoutonImage::SetFaceColor(TColor AValeur) {
  FaceColor = AValeur;
  Invalidate();
}

void TVrFlatBoutonImage::SetSarpFontRatio(TypeSarpFontRatio AValeur) {
  FRatio = AValeur;
  AjusterTaille();
  Invalidate();
}

void TVrFlatBoutonImage::SetDrawButtonFace(bool AValeur) {
  FDrawButtonFace = AValeur;
  AjusterTaille();
  Invalidate();
}

// ---- IActionCmd ----

void TVrFlatBoutonImage::SetEnabled(bool AValeur) { TCustomControl::SetEnabled(AValeur); }
void TVrFlatBoutonImage::SetVisible(bool AValeur) { TCustomControl::SetVisible(AValeur); }

void TVrFlatBoutonImage::SetOnClick(TNotifyEvent AEvenement) {
  // An empty event must clear OnClick: wrapped in the lambda, it would look like a handler and
  // fail when called.
  if (!AEvenement) {
    OnClick = nullptr;
    return;
  }
  OnClick = [e = std::move(AEvenement)](TControl*) { e(); };
}

void TVrFlatBoutonImage::ActiverSurbrillance() {
  // Paint shows the down look while this flag is set, but FEtats is untouched, so the real state
  // returns when it is cleared. The flag also silences the hint and makes a press swallow its
  // click.
  FOccupe = true;
  Invalidate();
}

void TVrFlatBoutonImage::DesactiverSurbrillance() {
  FOccupe = false;
  Invalidate();
}

TRect TVrFlatBoutonImage::RectEcran() {
  const TPoint o = ClientToScreen({0, 0});
  return RectTaille(o.X, o.Y, Width(), Height());
}

TPoint TVrFlatBoutonImage::PointSousBouton() {
  const TPoint o = ClientToScreen({0, 0});
  return {o.X, o.Y + Height()};
}

void TVrFlatBoutonImage::PrendreFocus() {
  const TForm* f = FormeParente();
  if (f && f->CanFocus() && Enabled() && CanFocus()) SetFocus();
}

// ---- down state and groups ----

void TVrFlatBoutonImage::SetEnfonce(bool AValeur) {
  // Staying down needs a group, so GroupIndex has to be set first; without one, asking for down
  // leaves the button up.
  const bool enfonce = AValeur && GroupIndex != 0;
  ChangerBit(BitEnfonce, enfonce);
  if (enfonce) Diffuser();
}

void TVrFlatBoutonImage::SetEnfonceSansEvenement(bool AValeur) {
  // OnClick is set aside for the duration, so that nothing run by the state change can fire it,
  // then put back.
  TEvenementControle e = std::move(OnClick);
  OnClick = nullptr;
  SetEnfonce(AValeur);
  OnClick = std::move(e);
}

void TVrFlatBoutonImage::Diffuser() {
  if (GroupIndex == 0 || !Parent()) return;
  TWinControl* p = Parent();
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    // The pointer is converted to TControl* before it becomes an integer, because the receiver
    // reads it back as TControl*. With several base classes the two addresses may differ.
    if (c != this) c->Perform(CM_BUTTONPRESSED, GroupIndex, reinterpret_cast<intptr_t>(static_cast<TControl*>(this)));
  }
}

void TVrFlatBoutonImage::ChangerBit(uint8_t ABit, bool AValeur) {
  const uint8_t avant = FEtats;
  FEtats = AValeur ? (FEtats | ABit) : (FEtats & ~ABit);
  // Stopping on an unchanged byte avoids needless repaints. Code that writes FEtats directly has
  // to call RecalculerEtat itself when the look depends on the bit.
  if (avant == FEtats) return;
  EtatsChanges();
  RecalculerEtat();
}

void TVrFlatBoutonImage::RecalculerEtat() {
  EnumFBITypeImage e;
  // The order is the priority: disabled hides everything, then pressed, then down, then hot. A
  // button both down and hot gives FBITI_DownMouseOn; pressing it gives FBITI_Click, whatever the
  // other bits.
  if (!(FEtats & BitActif)) e = FBITI_Disabled;
  else if (FEtats & BitAppuye) e = FBITI_Click;
  else if (FEtats & BitEnfonce) e = (FEtats & BitSurvol) ? FBITI_DownMouseOn : FBITI_Down;
  else if (FEtats & BitSurvol) e = FBITI_MouseOn;
  else e = FBITI_Normal;
  FEtatVisuel = e;
  Invalidate();
}

void TVrFlatBoutonImage::Click() {
  // The down state changes before the handlers run, so they read the new one. In a group, a click
  // on an up button puts it down; a second click lifts it if FAllowAllUp is set and otherwise
  // leaves it down. Outside a group the button never stays down.
  if (GroupIndex == 0) FEtats &= ~BitEnfonce;
  else if (!EstEnfonce()) FEtats |= BitEnfonce;
  else if (FAllowAllUp) FEtats &= ~BitEnfonce;
  RecalculerEtat();
  Diffuser();
  // Set by a press made during the highlight: the state has been updated, but neither the events
  // nor the menu follow.
  if (FAvalerClic) {
    FAvalerClic = false;
    return;
  }
  TCustomControl::Click();
  // The image action and the menu require the pointer to be over the picture, as last noted by
  // WM_MOUSEMOVE, and come after the ordinary click event.
  if (FEtats & BitZoneImage) {
    if (OnImageClick) OnImageClick(this);
    if (FMenu) FMenu(PointSousBouton());
  }
}

void TVrFlatBoutonImage::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FOccupe) FAvalerClic = true;
  // A PNG button already down takes no pressed look and no pressed bit, so TicRepetition will not
  // repeat its click.
  if (AButton == TBoutonSouris::mbLeft && Enabled() && !(EstEnfonce() && FGenre == tiPng)) {
    // Both bits change in one write, so the state is worked out once. WM_LBUTTONUP decides whether
    // hot comes back.
    FEtats = static_cast<uint8_t>((FEtats | BitAppuye) & ~BitSurvol);
    EtatsChanges();
    RecalculerEtat();
  }
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
}

void TVrFlatBoutonImage::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FEtats & BitAppuye) ChangerBit(BitAppuye, false);
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
}

// ---- auto-repeat ----

void TVrFlatBoutonImage::DemarrerRepetition() {
  // A timer already running is left alone, so a second call does not delay the next tick.
  if (!FAutoRepeat || Destroying() || (FRepetition && FRepetition->GetEnabled())) return;
  if (!FRepetition) {
    FRepetition = std::make_unique<TTimer>();
    FRepetition->SetInterval(KIntervalleRepetition);
    FRepetition->OnTimer = [this] { TicRepetition(); };
  }
  FRepetition->SetEnabled(true);
}

void TVrFlatBoutonImage::ArreterRepetition() {
  if (FRepetition) FRepetition->SetEnabled(false);
}

void TVrFlatBoutonImage::TicRepetition() {
  // The timer is stopped during the tick and started again after Click, so a slow handler does not
  // let ticks pile up.
  ArreterRepetition();
  const TPoint s = ScreenToClient(TSystemeFenetres::Courant()->PositionSouris());
  // The pressed bit stands for a button still held: the release clears it.
  if ((FEtats & BitAppuye) && ClientRect().Contains(s)) {
    // The first two ticks only count, which sets a longer delay before repeating: with 150 ms
    // ticks, the first repeated click comes about 450 ms after the press, the next ones about
    // every 150 ms.
    if (FCompteurRepetition >= 2) Click();
    else ++FCompteurRepetition;
    DemarrerRepetition();
  } else {
    // Once the button is released or the pointer has left, the repetition ends for good: coming
    // back over the button does not resume it without a new press.
    FEtats &= ~BitAppuye;
    FEtats = ClientRect().Contains(s) ? (FEtats | BitSurvol) : (FEtats & ~BitSurvol);
    RecalculerEtat();
  }
}

// ---- messages ----

void TVrFlatBoutonImage::WndProc(TMessage& M) {
  if ((M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK) && !Focused()) {
    // A press that should have brought the focus and did not (a handler refused it) is dropped.
    const TForm* f = FormeParente();
    // Noted before the attempt, so that a button which could not take the focus anyway still
    // receives its press.
    const bool pouvait = f && f->CanFocus() && Enabled() && CanFocus();
    PrendreFocus();
    if (pouvait && !Focused()) return;
  }
  switch (M.Msg) {
    case WM_ERASEBKGND:
      if (!EffacerFondPermis()) {
        M.Result = 0;
        return;
      }
      break;
    case CM_HINTSHOW: {
      // No hint while the highlight is on; returning here also keeps the base class from handling
      // the message.
      if (FOccupe) return;
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      if (info && info->HintStr) {
        if (EstEnfonce() && !HintEnfonce.empty()) *info->HintStr = HintEnfonce;
        else if (!HintNormal.empty()) *info->HintStr = HintNormal;
      }
      // Called after the text has been chosen, so the handler has the last word before the base
      // class sees the hint.
      if (info && OnHint) OnHint(this, *info);
      break;
    }
    case CM_BUTTONPRESSED:
      if (static_cast<int>(M.WParam) == GroupIndex && GroupIndex != 0) {
        auto* autre = dynamic_cast<TVrFlatBoutonImage*>(reinterpret_cast<TControl*>(M.LParam));
        VR_ASSERT_MSG(autre, "a grouped flat button can only share its group with flat buttons");
        if (autre != this) {
          // Siblings lift when another of their group is down. ChangerBit does not broadcast, so
          // the answer starts no exchange of messages: if A is down and B is clicked, B sends, A
          // lifts, and it ends there.
          if (autre->EstEnfonce() && EstEnfonce()) ChangerBit(BitEnfonce, false);
          FAllowAllUp = autre->FAllowAllUp;
        }
      }
      return;
    case WM_VR_LIBERATION_DIFFEREE:
      // Nothing may touch the button after this, hence the immediate return past the base class.
      delete this;
      return;
    default:
      break;
  }
  // The base class handles the message first; the cases below complete the state it leaves.
  TCustomControl::WndProc(M);
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      // Each press starts the count afresh, so the longer first delay applies again.
      FCompteurRepetition = 0;
      DemarrerRepetition();
      break;
    case WM_LBUTTONUP: {
      // The click may have opened a modal window, whose disabling of this form took the pointer away.
      const TPoint p = PointDeLParam(M.LParam);
      ChangerBit(BitSurvol, ClientRect().Contains(p) && Application().ControleSouris() == this);
      ArreterRepetition();
      FCompteurRepetition = 0;
      break;
    }
    case WM_MOUSEMOVE: {
      const TPoint p = PointDeLParam(M.LParam);
      const uint8_t avant = FEtats;
      const bool dedans = ZoneImage().Contains(p);
      FEtats = dedans ? (FEtats | BitZoneImage) : (FEtats & ~BitZoneImage);
      // The picture zone affects the look of a button with an image action, so crossing its edge
      // repaints that one. The bit is written directly because the visual state does not depend on
      // it.
      if (OnImageClick && avant != FEtats) Invalidate();
      break;
    }
    case WM_KEYDOWN:
      if ((M.WParam == VK_RETURN || M.WParam == VK_SPACE) && Enabled()) Click();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus changes nothing visible on a button that shows no focus frame, so no repaint is
      // asked for.
      if (!Destroying() && CadreFocusVisible()) Invalidate();
      break;
    case CM_MOUSEENTER:
      ChangerBit(BitSurvol, true);
      break;
    case CM_MOUSELEAVE:
      FEtats &= ~BitZoneImage;
      ChangerBit(BitSurvol, false);
      // ChangerBit stops early when hot was already off, as after a press; this call makes sure
      // the loss of the zone bit is still repainted.
      RecalculerEtat();
      break;
    case CM_ENABLEDCHANGED:
      // The whole byte: disabling or enabling forgets down, pressed and hot.
      FEtats = Enabled() ? BitActif : BitInactif;
      ArreterRepetition();
      EtatsChanges();
      RecalculerEtat();
      break;
    case CM_VISIBLECHANGED:
      // AjusterTaille ignores a hidden button, so a size change due in the meantime is caught up
      // on showing.
      if (M.WParam) AjusterTaille();
      break;
    case CM_FONTCHANGED:
      AjusterTaille();
      break;
    case CM_TEXTCHANGED:
      if (AutoSizeApplicable()) AjusterTaille();
      else Invalidate();
      break;
    default:
      break;
  }
}

void TVrFlatBoutonImage::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  // The pictures of the states are dropped before the size is computed, so that AjusterTaille
  // measures one rebuilt after the change of scale.
  ViderEtats();
  if (FGenre == tiPng) ImageEtat(FEtatVisuel);
  AjusterTaille();
}

bool TVrFlatBoutonImage::CadreFocusVisible() {
  return !(FEtats & BitAppuye) && (!FDrawButtonFace || FaceStyle == fsRect) && TabStop;
}

bool TVrFlatBoutonImage::FondPersonnalise(TCanvas& ACanvas, EnumFBITypeImage AEtat) {
  // A handler that returns false leaves the normal background to be drawn.
  return OnCustomBkg && OnCustomBkg(this, ACanvas, AEtat);
}

// ---- geometry ----

bool TVrFlatBoutonImage::AutoSizeApplicable() const {
  // Only a single-line caption beside or within the picture row can set the size; a caption of
  // several lines or below the picture must fit the size it is given.
  return FAutosize && (!AvecLibelle() || (CaptionLineCount == 1 && CaptionLayout != ftlBottom));
}

int TVrFlatBoutonImage::MargeLibelle() {
  if (FGenre == tiPng) return Echelle(3);
  if (AvecLibelle() && CaptionLayout == ftlBottom) return Echelle(3);
  if (!AvecLibelle()) return 1;
  MetriquesHorsPeinture();
  // A tenth of the digit height: 16 pixels give a margin of 2.
  return static_cast<int>(std::lround(FMetriques.HauteurZero / 10.0));
}

void TVrFlatBoutonImage::MargesCotes(int m, int& a, int& b) const {
  a = b = m;
  if (FaceStyle != fsRounded) return;
  // Rounded ends eat into the content, so the side concerned moves in by a quarter of the height:
  // 10 pixels on a button 40 high. Other face shapes keep the plain margin on both sides.
  const int q = Height() / 4;
  if (CaptionLayout == ftlRight) a = q;
  else if (CaptionLayout == ftlLeft) b = q;
  else a = b = q;
}

void TVrFlatBoutonImage::Metriques(TCanvas& C) {
  const TSize z = C.TextExtent("0");
  FMetriques.LargeurZero = z.cx;
  FMetriques.HauteurZero = z.cy;
  double h = z.cy;
  // The glyph is a square based on the height of "0". For a height of 16, rGrand gives 32, rMoyen
  // 24, rPetit 13 and the remaining ratio 16. A PNG has its own size, so the ratio does not apply
  // to it.
  if (FGenre != tiPng) {
    if (FRatio == rGrand) h *= 2;
    else if (FRatio == rMoyen) h *= 1.5;
    else if (FRatio == rPetit) h *= 0.8;
  }
  FMetriques.HauteurGlyphe = FMetriques.LargeurGlyphe = static_cast<int>(std::lround(h));
}

void TVrFlatBoutonImage::MetriquesHorsPeinture() {
  // A one-pixel image is enough to obtain a canvas for measuring, so sizes can be computed outside
  // a paint.
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = Font();
  Metriques(c);
}

void TVrFlatBoutonImage::AjusterTaille() {
  if (!AutoSizeApplicable() || !Visible() || Align() == TAlign::alClient) return;
  int l, h;
  if (FGenre == tiPng) {
    const TVrPngImage* i = ImageEtat(FEtatVisuel);
    l = i ? i->Width() : 0;
    h = i ? i->Height() : 0;
  } else {
    h = Echelle(20);
    // With a caption, the glyph is given a slot twice as wide as it is high.
    l = AvecLibelle() ? 2 * h : h;
  }
  if (AvecLibelle()) {
    const int m = MargeLibelle();
    int a, b;
    MargesCotes(m, a, b);
    TImage img(1, 1);
    TCanvasImage c(img);
    c.Font = Font();
    const TSize t = c.TextExtent(Caption());
    // For a glyph button at 96 dots per inch with a margin of 2, square ends and a caption 50
    // wide: 2 + 40 + 2 + 50 + 2 = 96.
    l = a + l + m + t.cx + b;
    if (FGenre == tiPng) h = std::max(t.cy + 2 * m, h + 2 * m);
  } else if (FDrawButtonFace) {
    l = h;
  }
  switch (Align()) {
    // An aligned button changes just the dimension its alignment leaves free; the other one
    // belongs to the parent's layout.
    case TAlign::alTop:
    case TAlign::alBottom:
      SetBounds(Left(), Top(), Width(), h);
      break;
    case TAlign::alLeft:
    case TAlign::alRight:
      SetBounds(Left(), Top(), l, Height());
      break;
    default:
      SetBounds(Left(), Top(), l, h);
      break;
  }
}

TRect TVrFlatBoutonImage::RectFace() {
  TRect r = ClientRect();
  // A lone glyph keeps a square face at the top left even if the layout stretched the button: 30
  // by 20 gives a face of 20 by 20.
  if (FGenre != tiPng && AutoSizeApplicable() && FDrawButtonFace && !AvecLibelle() && r.Width() != r.Height()) {
    const int c = std::min(r.Width(), r.Height());
    r = RectTaille(0, 0, c, c);
  }
  return r;
}

TRect TVrFlatBoutonImage::ZoneImage() {
  // Pointer messages arrive between paints, so the metrics are measured here rather than assumed
  // to be current.
  MetriquesHorsPeinture();
  const int w = Width(), h = Height();
  const int m = MargeLibelle();
  if (!AvecLibelle()) {
    TRect z = RectFace();
    if (FGenre == tiPng) return z;
    int d;
    // Equal insets put the glyph in the middle: a face 20 high with a glyph of 16 gives 2, hence a
    // zone from 2 to 18.
    if (CaptionLayout != ftlBottom) d = (z.Height() - FMetriques.HauteurGlyphe) / 2;
    else if (!FDrawButtonFace && FRatio == rNormal) d = m;
    else if (FGenre == tiChaine || FGenre == tiPastille) d = Echelle(2);
    else d = Echelle(FRatio == rGrand ? 1 : FRatio == rNormal ? 3 : FRatio == rMoyen ? 4 : 5);
    return Rect(z.Left + d, z.Top + d, z.Right - d, z.Bottom - d);
  }
  const int L = FMetriques.HauteurZero * CaptionLineCount;
  int a, b;
  MargesCotes(m, a, b);
  const TVrPngImage* img = FGenre == tiPng ? ImageEtat(FEtatVisuel) : nullptr;
  if (CaptionLayout == ftlBottom) {
    if (FGenre == tiPng) {
      const int iw = img ? img->Width() : 0, ih = img ? img->Height() : 0;
      // Picture, margin and caption are centred as one block: height 60, picture 32, caption 16
      // and margin 3 give a top of 4, and the caption then starts at 39.
      const int top = (h - (ih + L + m)) / 2;
      return RectTaille((w - iw) / 2, top, iw, ih);
    }
    int g, top;
    if (L <= (h - 3 * m) / 2) {
      const int g12 = static_cast<int>(std::lround(1.2 * L));
      g = g12 > h - 3 * m - L ? g12 : L;
      top = std::max(m, (h - g - L - 3 * m) / 2);
    } else {
      // The caption keeps its full height and the glyph gets what is left: height 40, margin 3 and
      // caption 16 leave 15, placed from 3 to 18.
      g = h - 3 * m - L;
      top = m;
    }
    return Rect(m, top, w - m, top + g);
  }
  TRect z;
  int s = 0;
  if (FGenre == tiPng) {
    const int iw = img ? img->Width() : m, ih = img ? img->Height() : 0;
    z = RectTaille(a, (h - ih) / 2, iw + b, ih);
  } else {
    // The glyph shrinks if it would cross the margins. With a glyph of 16, a button 20 high and
    // margins of 2, the slot is 34 by 16 at (2, 2).
    s = std::min(FMetriques.HauteurGlyphe, h - 2 * m);
    z = RectTaille(a, (h - s) / 2, 2 * s + b, s);
  }
  if (CaptionLayout == ftlLeft) {
    z.SetLocation(w - a - z.Width(), z.Top);
  } else if (CaptionLayout == ftlCenter) {
    TImage i(1, 1);
    TCanvasImage c(i);
    c.Font = Font();
    const int total = z.Width() + c.TextWidth(Caption()) + s / 2;
    // Picture and caption are centred together; a caption too wide for the button would give a
    // negative position, so the left margin is the floor.
    z.SetLocation(std::max(a, (w - total) / 2), z.Top);
  }
  return z;
}

// ---- painting ----

void TVrFlatBoutonImage::EffacerFond(TCanvas& C) {
  if (FDrawButtonFace && FaceStyle == fsRect && !OnCustomBkg) return;  // the face covers everything
  TColor fond = Color();
  if (fond == clNone && Parent()) fond = Parent()->Color();
  // With no colour here or on the parent, whatever is already on the canvas stays.
  if (fond == clNone) return;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = fond;
  C.FillRect(ClientRect());
}

TColor TVrFlatBoutonImage::FondFace(EnumFBITypeImage AEtat) const {
  if (FaceColor != clNone || !ThemeSombreActif()) return FaceColor;
  // The face's neutral default is light: on the dark theme the theme's button face is used.
  if (AEtat == FBITI_Normal) return ThemeCourant().Couleur("bouton.normal.fond");
  if (AEtat == FBITI_Disabled) return ThemeCourant().Couleur("bouton.desactive.fond");
  // The hot, pressed and down states have no replacement colour here; clNone leaves the choice to
  // the function that draws the face.
  return clNone;
}

void TVrFlatBoutonImage::Paint() {
  TCanvas& c = Canvas();
  c.Font = Font();
  // Must precede the layout: the caption's height below comes from these metrics.
  Metriques(c);
  const TRect face = RectFace();
  const EnumFBITypeImage etat = FOccupe ? FBITI_Down : FEtatVisuel;
  const bool etatsActifs = etat == FBITI_Click || etat == FBITI_Down || etat == FBITI_MouseOn || etat == FBITI_DownMouseOn;

  // Background.
  const bool perso = FondPersonnalise(c, etat);
  if (!perso && FDrawButtonFace) {
    if (FaceStyle == fsRect) {
      Dessiner6Etats(c, face, etat, true, !AvecLibelle(), FondFace(etat));
    } else if (Parent()) {
      // The parent's colour goes down first, because the corners outside the rounded shape would
      // otherwise keep their old pixels.
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = Parent()->Color() == clNone ? CouleurFondForme() : Parent()->Color();
      c.FillRect(face);
      const TColor fc = FaceColor == clNone ? CouleurFondForme() : FaceColor;
      c.Brush.Color = Enabled() ? fc : EclaircirCouleur(fc, 80);
      TRect r = face;
      if (etatsActifs) {
        c.Pen.Style = TPenStyle::psSolid;
        // The outline goes away from the face colour: darker when black text would suit that face,
        // lighter otherwise.
        c.Pen.Color = CouleurTexteContrastee(fc) == 0 ? AssombrirCouleur(fc, 80) : EclaircirCouleur(fc, 80);
        c.Pen.Width = 1;
        // One pixel inwards on each side, so that the outline stays within the face.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
      } else {
        c.Pen.Style = TPenStyle::psClear;
      }
      if (FaceStyle == fsRoundRect) RectArrondiGDIPlus(c, r, 0, 10);
      else CapsuleGDIPlus(c, r, 0);
      c.Pen.Style = TPenStyle::psSolid;
    }
  } else if (!FDrawButtonFace || perso) {
    if (FGenre == tiPng) {
      if (FaceColor != clNone) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = FaceColor;
        c.FillRect(face);
      }
    } else if (!perso) {
      Dessiner6Etats(c, face, etat, false, !AvecLibelle(), FondFace(etat));
    }
  }

  // Image.
  const TRect zone = ZoneImage();
  // The theme's button text unless the caller coloured the font.
  const TColor couleurPolice = Font().Color == clWindowText ? clNone : Font().Color;
  TColor couleurTexte = couleurPolice == clNone ? CouleurTexteBouton(true) : couleurPolice;
  if (FGenre == tiPng) {
    EnumFBITypeImage e = etat;
    // When the picture has its own action or a menu, it shows the button's state only while the
    // pointer is over it.
    if ((OnImageClick || FMenu) && !(FEtats & BitZoneImage)) e = FBITI_Normal;
    if (TVrPngImage* i = ImageEtat(e)) {
      const int alignH = CaptionLayout == ftlBottom ? 2 : CaptionLayout == ftlLeft ? 1 : 0;
      DessinerGraphicDansRect(c, zone, &i->Image(), alignH, 2);
      i->TracerDessin();
    }
  } else {
    // Light text is white at rest and takes the face colour in the active states. Otherwise the
    // glyph's own colour comes before the font's, and clNone is left for the theme to settle
    // below.
    if (TexteClair) couleurTexte = etatsActifs ? FaceColor : 0x00FFFFFF;
    else if (FGenre == tiGlyphes && FGlypheNormal.FontColor != clNone) couleurTexte = FGlypheNormal.FontColor;
    else couleurTexte = couleurPolice;
    if (FDrawButtonFace && FaceStyle == fsRect && !perso) {
      Dessiner6Etats(c, face, etat, true, !AvecLibelle(), FondFace(etat), couleurTexte,
                     FGlypheEnfonce.Initialized() ? FGlypheEnfonce.FontColor : clNone);
      // The face drawing leaves the text colour it settled on in the canvas font; the glyph and
      // the caption take it from there.
      couleurTexte = c.Font.Color;
    } else if (couleurTexte == clNone) {
      couleurTexte = CouleurTexteBouton(true);
    }
    // Over the picture of a button with a caption or a menu, the pressed glyph's colour serves as
    // the hover colour, even though the normal glyph is drawn.
    if ((FEtats & BitZoneImage) && Enabled() && FDrawButtonFace && (AvecLibelle() || FMenu) &&
        FGlypheEnfonce.Initialized() && FGlypheEnfonce.FontColor != clNone)
      couleurTexte = FGlypheEnfonce.FontColor;
    c.Font.Color = couleurTexte;
    if (FGenre == tiPastille) {
      const int d = Echelle(4);
      // The dot is 8 pixels across at 96 dots per inch and grows with the scale.
      const TRect p = PlacerRectDansRect(d * 2, d * 2, zone, 2, 2);
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = couleurTexte;
      c.Pen.Style = TPenStyle::psClear;
      TGraphicsGDIPlus gp(c);
      EllipsePleineGDIPlus(gp, c, p, 0, KHachureSolide);
      c.Pen.Style = TPenStyle::psSolid;
    } else {
      const bool versionEnfoncee = EstEnfonce() && FGlypheEnfonce.Initialized();
      // A copy: the state and colour set below must not reach the stored glyph, which SetImages
      // compares with new ones.
      TypeInfoChar g = versionEnfoncee ? FGlypheEnfonce : FGlypheNormal;
      if (versionEnfoncee && g.InfoSuperposition.SuperposClr == fcNone)
        g.InfoSuperposition.SuperposClr = fcBaseColor;
      g.PictoState = !Enabled() ? efsDisabled
                     : (etat == FBITI_Click || etat == FBITI_Down || etat == FBITI_DownMouseOn) ? efsDown
                                                                                                  : efsNormal;
      g.FontColor = couleurTexte;
      if (FGenre == tiChaine) c.Font.Style = c.Font.Style | fsBold;
      DessinerSarpFont(c, zone, g, taCenter, taVerticalCenter);
    }
  }

  // Caption.
  if (AvecLibelle()) {
    // Set again because drawing the picture may have left the canvas with another colour or a bold
    // style.
    c.Font = Font();
    c.Font.Color = Enabled() ? couleurTexte : CouleurTexteParDefaut(false);
    c.Brush.Style = TBrushStyle::bsClear;
    const int m = MargeLibelle();
    int a, b;
    MargesCotes(m, a, b);
    const int L = FMetriques.HauteurZero * CaptionLineCount;
    const int w = Width(), h = Height();
    switch (CaptionLayout) {
      case ftlBottom: {
        TRect r = Rect(a, zone.Bottom + m, w - b, h - m);
        c.DrawText(Caption(), r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        break;
      }
      case ftlRight: {
        TRect r = Rect(zone.Right, 0, w - b, L);
        // A first pass only measures. The height is then capped at CaptionLineCount lines and
        // centred: a text of 48 with two lines of 16 allowed is cut to 32, and starts at 4 on a
        // button 40 high.
        c.DrawText(Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        r.Bottom = r.Top + std::min(r.Height(), L);
        r.SetLocation(zone.Right, (h - r.Height()) / 2);
        c.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        break;
      }
      case ftlLeft: {
        TRect r = Rect(a, 0, zone.Left, L);
        c.DrawText(Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const int hr = std::min(r.Height(), L);
        // The rectangle is rebuilt because measuring may have narrowed it, and right alignment
        // needs the real edge of the picture zone.
        r = Rect(a, (h - hr) / 2, zone.Left, (h - hr) / 2 + hr);
        c.DrawText(Caption(), r, DT_RIGHT | DT_WORDBREAK | DT_NOPREFIX);
        break;
      }
      case ftlCenter: {
        // Not measured: the expected line count alone sets the top. A height of 20 with one line
        // of 16 starts at 2.
        TRect r = Rect(zone.Right, (h - L) / 2, w, h + (h - L) / 2);
        c.DrawText(Caption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        break;
      }
    }
  }

  // Focus.
  if (CadreFocusVisible() && Focused()) {
    // The right and bottom of a rectangle lie just outside it, so one is taken off to keep the
    // line visible: a face 20 wide is framed from 0 to 19.
    const auto pts = PolygoneCoinsCoupes(Rect(face.Left, face.Top, face.Right - 1, face.Bottom - 1));
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Color = KCouleurFocus;
    c.Pen.Width = 1;
    c.Polyline(pts);
  }
  // Comes last, so the handler draws over the finished button.
  if (OnPaint) OnPaint(this);
}
