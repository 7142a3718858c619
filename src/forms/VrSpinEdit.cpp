#include "forms/VrSpinEdit.h"

#include <algorithm>

#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"

namespace {
const std::string KGlypheHaut = "\xEF\x81\xB7";  // U+F077
const std::string KGlypheBas = "\xEF\x81\xB8";   // U+F078
}  // namespace

void TVrSpinNumericEdit::WndProc(TMessage& M) {
  if (M.Msg == WM_KEYDOWN) {
    const auto k = static_cast<uint16_t>(M.WParam);
    if (k == VK_ESCAPE || k == VK_RETURN || k == VK_TAB)
      if (auto* s = dynamic_cast<TVrSpinEdit*>(Parent())) s->DoSpecialKey(k);
  }
  TVrNumericEdit::WndProc(M);
}

// ---- the buttons ----

TVrBoutonSpin::TVrBoutonSpin(TComponent* AOwner, const std::string& AGlyphe) : TCustomControl(AOwner), FGlyphe(AGlyphe) {
  TabStop = false;
}

TVrBoutonSpin::~TVrBoutonSpin() { FTimer.reset(); }

void TVrBoutonSpin::Repeter() {
  if (!FEnfonce) return;
  FTimer->SetInterval(KIntervalleRepetition);
  if (FDedans) TCustomControl::Click();
}

void TVrBoutonSpin::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft || !Enabled()) return;
  FEnfonce = FDedans = true;
  Invalidate();
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] { Repeter(); };
  }
  FTimer->SetInterval(KDelaiRepetition);
  FTimer->SetEnabled(true);
  // The first step comes with the press (a double click steps twice).
  TCustomControl::Click();
}

void TVrBoutonSpin::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  FEnfonce = false;
  if (FTimer) FTimer->SetEnabled(false);
  Invalidate();
}

void TVrBoutonSpin::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  const bool dedans = ClientRect().Contains({AX, AY});
  if (dedans != FDedans && FEnfonce) Invalidate();
  FDedans = dedans;
}

void TVrBoutonSpin::MouseEnter() {
  FSurvol = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TVrBoutonSpin::MouseLeave() {
  FSurvol = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

void TVrBoutonSpin::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const std::string etat = !Enabled() ? "desactive" : (FEnfonce && FDedans ? "enfonce" : (FSurvol ? "survol" : ""));
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = etat.empty() ? CouleurFondSaisie(!Enabled()) : ThemeCourant().Couleur("bouton", etat, "fond");
  c.FillRect(r);
  c.Font = Font();
  c.Font.Color = etat.empty() ? CouleurTexteParDefaut(Enabled()) : ThemeCourant().Couleur("bouton", etat, "texte");
  DessinerSarpFontCode(c, r, FGlyphe, taCenter, taVerticalCenter, clNone, clNone);
}

// ---- the spin box ----

TVrSpinEdit::TVrSpinEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = false;
  SetColor(CouleurFondSaisie(false));
  FEdit = new TVrSpinNumericEdit(this);
  FEdit->SetParent(this);
  FEdit->TabStop = true;
  FEdit->OnChange = [this](TControl* S) {
    if (OnChange) OnChange(S);
  };
  FEdit->OnEnter = [this](TControl* S) {
    if (OnEditEnter) OnEditEnter(S);
  };
  FEdit->OnExit = [this](TControl* S) {
    if (OnEditExit) OnEditExit(S);
  };
  FEdit->OnKeyDown = [this](TControl* S, uint16_t& K, TShiftState Sh) {
    if (OnEditKeyDown) OnEditKeyDown(S, K, Sh);
  };
  FEdit->OnKeyUp = [this](TControl* S, uint16_t& K, TShiftState Sh) {
    if (OnEditKeyUp) OnEditKeyUp(S, K, Sh);
  };
  FEdit->OnKeyPress = [this](TControl* S, uint32_t& K) {
    if (OnEditKeyPress) OnEditKeyPress(S, K);
  };
  FEdit->OnValueUp = [this](TControl*) {
    if (OnUpButtonClick) OnUpButtonClick(this);
  };
  FEdit->OnValueDown = [this](TControl*) {
    if (OnDownButtonClick) OnDownButtonClick(this);
  };
  FHaut = new TVrBoutonSpin(this, KGlypheHaut);
  FBas = new TVrBoutonSpin(this, KGlypheBas);
  for (TVrBoutonSpin* b : {FHaut, FBas}) {
    b->SetParent(this);
    b->SetFont(FEdit->Font());
  }
  FHaut->OnClick = [this](TControl*) { Pas(FHaut, FEdit->Increment); };
  FBas->OnClick = [this](TControl*) { Pas(FBas, -FEdit->Increment); };
  SetBounds(0, 0, 60, FEdit->HauteurStandard());
}

void TVrSpinEdit::Pas(TVrBoutonSpin* ABouton, double APas) {
  if (!Enabled() || FEdit->ReadOnly) return;
  const double v = FEdit->Value() + APas;
  const int debut = FEdit->SelStart();
  FEdit->SetValue(v);
  FEdit->SetSel(debut, 0);
  if (FEdit->Value() != v) return;  // held at a bound
  TEvenementControle& e = APas > 0 ? OnUpButtonClick : OnDownButtonClick;
  if (e) e(ABouton);
}

void TVrSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, FEdit ? FEdit->HauteurStandard() : 20);
  Disposer();
}

void TVrSpinEdit::ScaleBy(int AM, int AD) {
  TCustomControl::ScaleBy(AM, AD);
  SetBounds(Left(), Top(), Width(), 0);
}

void TVrSpinEdit::Disposer() {
  if (!FEdit || !FHaut || !FBas) return;
  const int h = Height(), w = Width();
  const int b = 3 * h / 4, m = h / 2;
  FHaut->SetBounds(w - b, 1, b - 1, m - 1);
  FBas->SetBounds(w - b, h - m, b - 1, m - 1);
  FEdit->SetBounds(0, 0, std::max(0, w - b), FEdit->Height());
}

void TVrSpinEdit::SetEnabled(bool AEnabled) {
  TCustomControl::SetEnabled(AEnabled);
  FHaut->SetEnabled(AEnabled);
  FBas->SetEnabled(AEnabled);
  FEdit->SetEnabled(AEnabled);
}

void TVrSpinEdit::SetFocus() { FEdit->FocusSiPossible(); }

void TVrSpinEdit::DoSpecialKey(uint16_t) {}

void TVrSpinEdit::Paint() {
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(!Enabled());
  c.FillRect(ClientRect());
  c.Brush.Color = CouleurBordureSaisie();
  c.FrameRect(ClientRect());
}
