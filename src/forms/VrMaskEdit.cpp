/*
 * Runs a masked edit that draws its own frame and inner button. A left press on the button goes to
 * FMoniteur instead of the mask's typing code, and FAppuiBouton then keeps the drag and the
 * release on that path. Press and release reach WndProc as messages, where the hold timer KTenu is
 * started and stopped; DoButtonUp is the callback handed to the monitor. Enter and validation can
 * each be decided by the owner's handlers before the inherited behaviour applies.
 */
#include "forms/VrMaskEdit.h"

#include <algorithm>

#include "core/ParametresRegionaux.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Application.h"


TVrCustomMaskEdit::TVrCustomMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  DateSeparator = ParametresRegionaux().DateSeparator;
  TimeSeparator = ParametresRegionaux().TimeSeparator;
  InitialiserPoliceControle(&Font(), CouleurTexteParDefaut(true));
  SetColor(CouleurFondSaisie(false));
  PreparerControleSaisie(this, seClient | seBorder);
}

// With the glyph cleared, HasButton() answers false while the members are being destroyed.
TVrCustomMaskEdit::~TVrCustomMaskEdit() { FGlypheBouton.clear(); }

int TVrCustomMaskEdit::HauteurStandard() const { return MulDiv96(20, PPIDe(*this)); }

// The requested height is ignored: whatever the caller or a layout asks for, the edit keeps
// HauteurStandard().
void TVrCustomMaskEdit::SetBounds(int ALeft, int ATop, int AWidth, int) {
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, HauteurStandard());
}

void TVrCustomMaskEdit::SetButtonGlyph(const std::string& AGlyphe, TColor ACouleur) {
  FGlypheBouton = AGlyphe;
  FCouleurGlyphe = ACouleur;
  Invalidate();
}

void TVrCustomMaskEdit::ClearButton() {
  FGlypheBouton.clear();
  Invalidate();
}

TRect TVrCustomMaskEdit::RectBouton() const { return RectBoutonSaisie(*this, HasButton()); }

// The same three conditions open MouseDown; the two must stay in step, or a press could act on the
// button and still take the focus.
bool TVrCustomMaskEdit::FocusAuClic(TPoint AP) const {
  return !(HasButton() && IsButtonVisible() && RectBouton().Contains(AP));
}

void TVrCustomMaskEdit::FocusSiPossible() {
  if (CanFocus()) SetFocus();
}

void TVrCustomMaskEdit::ValidateEdit() {
  // A handler replaces the mask's check entirely. A text it does not accept is refused, and the
  // throw guarantees that the caller never goes on with it, even if ValidateError returns.
  if (OnValidation) {
    bool accepte = false;
    OnValidation(this, accepte);
    if (accepte) return;
    ValidateError();
    throw EDBEditError(RS_SaisieMasqueInvalide);
  }
  TCustomMaskEdit::ValidateEdit();
}

void TVrCustomMaskEdit::ShowInfoTip(const std::string& ATexte) { FMoniteur.MontrerTip(ATexte, Focused(), 20); }

void TVrCustomMaskEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TVrCustomMaskEdit::DoButtonUp() {
  FMoniteur.PointAppui = {};
  if (OnButtonUp) OnButtonUp(this);
}

void TVrCustomMaskEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_VR_BOUTON_ENFONCE:
      if (Enabled()) {
        FMoniteur.Arreter(TMoniteurSaisie::KTip);
        // DoButtonDown runs before the hold starts, so this press does not yet show in
        // BoutonTenu() inside OnButtonDown. A disabled edit swallows the message.
        DoButtonDown();
        FMoniteur.Demarrer(TMoniteurSaisie::KTenu);
      }
      return;
    case WM_VR_BOUTON_RELACHE:
      FMoniteur.Arreter(TMoniteurSaisie::KTenu);
      return;
    case CM_EXIT:
      FMoniteur.Arreter(TMoniteurSaisie::KTip);
      FMoniteur.Arreter(TMoniteurSaisie::KTenu);
      break;
    case WM_KEYDOWN:
      if (static_cast<uint16_t>(M.WParam) == VK_RETURN) {
        // Without a handler Enter counts as mrOk. mrNone consumes the key; mrOk runs the exit
        // first, so the edit's value is dealt with before the form receives Enter as a dialog key;
        // other results skip the exit but still reach the form.
        TModalResult r = mrOk;
        if (OnModalResult) OnModalResult(this, r);
        M.Result = 1;
        if (r == mrNone) return;
        if (r == mrOk) DoExit();
        if (TForm* f = FormeParente()) f->Perform(CM_DIALOGKEY, VK_RETURN, 0);
        return;
      }
      break;
    default:
      break;
  }
  TCustomMaskEdit::WndProc(M);
}

void TVrCustomMaskEdit::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (AButton == TBoutonSouris::mbLeft && HasButton() && IsButtonVisible() && RectBouton().Contains({AX, AY})) {
    FAppuiBouton = true;
    FMoniteur.AppuyerBouton(AX, AY);
    return;
  }
  TCustomMaskEdit::MouseDown(AButton, AShift, AX, AY);
  if (AButton == TBoutonSouris::mbLeft && FMoniteur.TripleClic(AShift)) SelectAll();
}

void TVrCustomMaskEdit::MouseMove(TShiftState AShift, int AX, int AY) {
  // The flag decides, not the position, so a drag that leaves the button still belongs to the
  // press.
  if (FAppuiBouton) {
    FMoniteur.DeplacerPendantAppui(AX, AY);
    return;
  }
  TCustomMaskEdit::MouseMove(AShift, AX, AY);
}

void TVrCustomMaskEdit::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FAppuiBouton) {
    // Released on the button: the focus stays where it was.
    FAppuiBouton = false;
    SetMouseCapture(false);
    // Posted rather than called, so the hold ends after this mouse message has been handled.
    Application().PostMessage(this, WM_VR_BOUTON_RELACHE);
    return;
  }
  TCustomMaskEdit::MouseUp(AButton, AShift, AX, AY);
}

void TVrCustomMaskEdit::Paint() {
  // Compared first, so that painting does not set the colour again each time.
  if (const TColor fond = CouleurFondSaisie(!Enabled() || ReadOnly); Color() != fond) SetColor(fond);
  TCustomMaskEdit::Paint();
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  if (Focused()) {
    // Two pixels in the focus colour.
    c.Brush.Color = CouleurBordureFocus();
    c.FrameRect(r);
    r.Inflate(-1, -1);
    c.FrameRect(r);
  } else {
    c.Brush.Color = CouleurBordureSaisie();
    c.FrameRect(r);
  }
  if (!HasButton()) return;
  DessinerBoutonSaisie(c, RectBouton(), Font(), FGlypheBouton, FCouleurGlyphe, !Enabled() || ReadOnly, IsButtonVisible());
}
