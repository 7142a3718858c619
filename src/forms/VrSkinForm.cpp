#include "forms/VrSkinForm.h"

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/Theme.h"
#include "platform/ui/Application.h"

TVrSkinForm::TVrSkinForm(TComponent* AOwner, int AGenreSkin, TGenreFenetre AGenre) : TForm(AOwner, AGenre) {
  if (AGenreSkin >= 0) {
    IPtr<IGestionSkin> g;
    if (TSingletonDictionnaireExtensions::TryGet(g)) FSkinnable.SetVrSkinData(g->SkinData(AGenreSkin));
  }
}

TVrSkinForm::~TVrSkinForm() = default;

void TVrSkinForm::Release() {
  if (TApplication* a = ApplicationSiCreee()) a->PostMessage(this, CM_BASE + 33);  // CM_RELEASE
}

void TVrSkinForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool taille = AWidth != Width() || AHeight != Height();
  TForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!taille || !OnPostResize || !TSystemeFenetres::Courant()) return;
  if (!FTimerPostResize) {
    FTimerPostResize = std::make_unique<TTimer>();
    FTimerPostResize->SetInterval(KDelaiPostResize);
    FTimerPostResize->OnTimer = [this] {
      FTimerPostResize->SetEnabled(false);
      if (OnPostResize) OnPostResize(this);
      if (!ShowCaption.empty()) Invalidate();
    };
  }
  FTimerPostResize->SetEnabled(false);
  FTimerPostResize->SetEnabled(true);
}

void TVrSkinForm::SetSansBordure(bool AValeur) {
  FSansBordure = AValeur;
  BorderStyle = AValeur ? TFormBorderStyle::bsNone : TFormBorderStyle::bsDialog;
  Invalidate();
}

void TVrSkinForm::CentrerSur(TForm* AForme) {
  TRect zone = AForme ? AForme->BoundsRect() : TSystemeFenetres::Courant()->ZoneTravail();
  SetBounds(zone.Left + (zone.Right - zone.Left - Width()) / 2, zone.Top + (zone.Bottom - zone.Top - Height()) / 2, Width(),
            Height());
}

void TVrSkinForm::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ThemeCourant().Couleur("forme.fond");
  ACanvas.FillRect(ClientRect());
}

void TVrSkinForm::Paint() {
  TCanvas& c = Canvas();
  if (!ShowCaption.empty()) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font = Font();
    c.Font.Color = ThemeCourant().Couleur("forme.texte");
    TRect z = ClientRect();
    c.DrawText(ShowCaption, z, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  }
  if (!FSansBordure || LargeurBordure <= 0) return;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurBordure != clNone ? CouleurBordure : ThemeCourant().Couleur("forme.bordure");
  const TRect r = ClientRect();
  const int b = LargeurBordure;
  c.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + b));
  c.FillRect(Rect(r.Left, r.Bottom - b, r.Right, r.Bottom));
  c.FillRect(Rect(r.Left, r.Top, r.Left + b, r.Bottom));
  c.FillRect(Rect(r.Right - b, r.Top, r.Right, r.Bottom));
}

TForm* FichePremierPlan() {
  TApplication& a = Application();
  if (TForm* f = a.ActiveForm()) return f;
  return a.MainForm();
}
