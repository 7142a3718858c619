#include "forms/VrMaskEdit.h"

#include <algorithm>

#include "core/ParametresRegionaux.h"
#include "core/VrTickCount.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Application.h"

namespace {
constexpr int KTempsDoubleClic = 500;  // ms, the desktop's default
constexpr int KDistanceDoubleClic = 4;  // px at 96 pixels per inch
constexpr int KIntervalleMoniteur = 100;
constexpr int KDureeMoniteur = 5000;

int PPIDe(const TControl& AControl) {
  const TForm* f = AControl.FormeParente();
  return f ? f->PixelsPerInch : 96;
}
}  // namespace

TVrCustomMaskEdit::TVrCustomMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  DateSeparator = ParametresRegionaux().DateSeparator;
  TimeSeparator = ParametresRegionaux().TimeSeparator;
  InitialiserPoliceControle(&Font(), CouleurTexteParDefaut(true));
  SetColor(CouleurFondSaisie(false));
  TCustomMaskEdit::SetBounds(0, 0, 60, HauteurStandard());
}

TVrCustomMaskEdit::~TVrCustomMaskEdit() {
  FTimer.reset();
  FGlypheBouton.clear();
}

int TVrCustomMaskEdit::HauteurStandard() const { return MulDiv96(20, PPIDe(*this)); }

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

TRect TVrCustomMaskEdit::RectBouton() const {
  if (!HasButton()) return {};
  const int marge = 2;
  const int cote = Height() - 2 * marge;
  return Rect(Width() - marge - cote, marge, Width() - marge, Height() - marge);
}

void TVrCustomMaskEdit::FocusSiPossible() {
  if (CanFocus()) SetFocus();
}

void TVrCustomMaskEdit::ValidateEdit() {
  if (OnValidation) {
    bool accepte = false;
    OnValidation(this, accepte);
    if (accepte) return;
    ValidateError();
    throw EDBEditError(RS_SaisieMasqueInvalide);
  }
  TCustomMaskEdit::ValidateEdit();
}

void TVrCustomMaskEdit::ShowInfoTip(const std::string& ATexte) {
  std::string t = ATexte;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  if (t.empty()) {
    ArreterMoniteur(1);
    return;
  }
  if (!Focused()) return;
  FInfoTip = t;
  DemarrerMoniteur(1);
}

void TVrCustomMaskEdit::DemarrerMoniteur(uint8_t ABit) {
  if (FMoniteur & ABit) return;
  FMoniteur |= ABit;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetInterval(KIntervalleMoniteur);
    FTimer->OnTimer = [this] { Tic(); };
  }
  if (!FTimer->GetEnabled()) FTimer->SetEnabled(true);
  FCompteur = 0;
}

void TVrCustomMaskEdit::ArreterMoniteur(uint8_t ABit) {
  if (ABit == 1) {
    FMoniteur &= static_cast<uint8_t>(~1u);
    FInfoTip.clear();
  } else if (ABit == 2 && (FMoniteur & 2)) {
    FMoniteur &= static_cast<uint8_t>(~2u);
    DoButtonUp();
  }
  if (FMoniteur == 0 && FTimer) FTimer->SetEnabled(false);
}

void TVrCustomMaskEdit::Tic() {
  FCompteur += KIntervalleMoniteur;
  if (FCompteur >= KDureeMoniteur) {
    ArreterMoniteur(1);
    ArreterMoniteur(2);
    return;
  }
  // A hidden edit keeps its tip; only the hold is watched.
  if (FMoniteur & 2) {
    const TPoint s = TSystemeFenetres::Courant()->PositionSouris();
    const int d = MulDiv96(KDistanceDoubleClic, PPIDe(*this));
    if (std::abs(s.X - FPointAppui.X) > d || std::abs(s.Y - FPointAppui.Y) > d) ArreterMoniteur(2);
  }
}

void TVrCustomMaskEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TVrCustomMaskEdit::DoButtonUp() {
  FPointAppui = {};
  if (OnButtonUp) OnButtonUp(this);
}

void TVrCustomMaskEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_VR_BOUTON_ENFONCE:
      if (Enabled()) {
        ArreterMoniteur(1);
        DoButtonDown();
        DemarrerMoniteur(2);
      }
      return;
    case WM_VR_BOUTON_RELACHE:
      ArreterMoniteur(2);
      return;
    case CM_EXIT:
      ArreterMoniteur(1);
      ArreterMoniteur(2);
      break;
    case WM_KEYDOWN:
      if (static_cast<uint16_t>(M.WParam) == VK_RETURN) {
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
    FPointAppui = ClientToScreen({AX, AY});
    FAppuiBouton = true;
    SetMouseCapture(true);
    Application().PostMessage(this, WM_VR_BOUTON_ENFONCE);
    return;
  }
  TCustomMaskEdit::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  const int64_t maintenant = TickCountMs();
  if (AShift & ssDouble) {
    FDernierDoubleClic = maintenant;
    return;
  }
  if (FDernierDoubleClic != 0 && maintenant - FDernierDoubleClic <= KTempsDoubleClic) SelectAll();
  FDernierDoubleClic = 0;
}

void TVrCustomMaskEdit::MouseMove(TShiftState AShift, int AX, int AY) {
  if (FAppuiBouton) return;
  TCustomMaskEdit::MouseMove(AShift, AX, AY);
}

void TVrCustomMaskEdit::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  if (FAppuiBouton) {
    // Released on the button: the focus stays where it was.
    FAppuiBouton = false;
    SetMouseCapture(false);
    Application().PostMessage(this, WM_VR_BOUTON_RELACHE);
    return;
  }
  TCustomMaskEdit::MouseUp(AButton, AShift, AX, AY);
}

void TVrCustomMaskEdit::Paint() {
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
  const TRect b = RectBouton();
  c.Brush.Color = CouleurFondSaisie(!Enabled() || ReadOnly);
  c.FillRect(b);
  if (!IsButtonVisible()) return;
  c.Font = Font();
  c.Font.Color = FCouleurGlyphe == clNone ? CouleurTexteParDefaut(true) : FCouleurGlyphe;
  const TRect g = Rect(b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1);
  DessinerSarpFontCode(c, g, FGlypheBouton, taCenter, taVerticalCenter, clNone, clNone);
}
