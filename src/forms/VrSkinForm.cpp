#include "forms/VrSkinForm.h"

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/Theme.h"

TVrSkinForm::TVrSkinForm(TComponent* AOwner, int AGenreSkin, TGenreFenetre AGenre) : TForm(AOwner, AGenre) {
  if (AGenreSkin >= 0) {
    IPtr<IGestionSkin> g;
    if (TSingletonDictionnaireExtensions::TryGet(g)) FSkinnable.SetVrSkinData(g->SkinData(AGenreSkin));
  }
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
  if (!FSansBordure || LargeurBordure <= 0) return;
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurBordure != clNone ? CouleurBordure : ThemeCourant().Couleur("forme.bordure");
  const TRect r = ClientRect();
  const int b = LargeurBordure;
  c.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + b));
  c.FillRect(Rect(r.Left, r.Bottom - b, r.Right, r.Bottom));
  c.FillRect(Rect(r.Left, r.Top, r.Left + b, r.Bottom));
  c.FillRect(Rect(r.Right - b, r.Top, r.Right, r.Bottom));
}
