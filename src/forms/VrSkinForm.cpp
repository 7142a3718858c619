#include "forms/VrSkinForm.h"

#include <algorithm>

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/MonsieurFiche.h"
#include "forms/VrPanelTitre.h"
#include "forms/Theme.h"
#include "platform/ui/Application.h"

TVrSkinForm::TVrSkinForm(TComponent* AOwner, int AGenreSkin, TGenreFenetre AGenre) : TForm(AOwner, AGenre) {
  if (AGenreSkin >= 0) {
    IPtr<IGestionSkin> g;
    if (TSingletonDictionnaireExtensions::TryGet(g)) FSkinnable.SetVrSkinData(g->SkinData(AGenreSkin));
  }
}

TVrSkinForm::~TVrSkinForm() = default;

uint8_t TVrSkinForm::AjusterPositionEtTaille() {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  if (Parent() || !systeme) return 0;
  const TRect zone = ZoneTravailReference();
  TRect r = BoundsRect();
  uint8_t drapeaux = 0;
  if (r.Width() > zone.Width()) {
    r.Left = zone.Left;
    r.Right = zone.Right;
    drapeaux = 5;
  }
  if (r.Height() > zone.Height()) {
    r.Top = zone.Top;
    r.Bottom = zone.Bottom;
    drapeaux |= 10;
  }
  if (Position != TPosition::poScreenCenter && Position != TPosition::poMainFormCenter &&
      Position != TPosition::poOwnerFormCenter) {
    if (r.Right > zone.Right) {
      r.Offset(zone.Right - r.Right, 0);
      drapeaux |= 1;
    }
    if (r.Bottom > zone.Bottom) {
      r.Offset(0, zone.Bottom - r.Bottom);
      drapeaux |= 2;
    }
  }
  if (r.Left != Left() || r.Top != Top() || r.Width() != Width() || r.Height() != Height()) {
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Realign();
  }
  return drapeaux;
}

void TVrSkinForm::PosterMessageDiffere() { Application().PostMessage(this, WM_MESSAGEDIFFERE); }

void TVrSkinForm::SetVisible(bool AVisible) {
  const bool montrer = AVisible && !Visible();
  if (montrer) (void)AjusterPositionEtTaille();
  TForm::SetVisible(AVisible);
  // Once the window is up (the desktop may have placed it), it is kept inside its monitor.
  if (!Parent()) Application().PostMessage(this, WM_AJUSTERMONITEUR);
}

void TVrSkinForm::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_AJUSTERMONITEUR: {
      TSystemeFenetres* systeme = TSystemeFenetres::Courant();
      if (!Visible() || !systeme) return;
      const TRect zone = systeme->ZoneTravailPres(BoundsRect());
      int l = std::max(Left(), zone.Left), t = std::max(Top(), zone.Top);
      const int w = std::min(Width(), zone.Width()), h = std::min(Height(), zone.Height());
      if (l + w > zone.Right) l = zone.Right - w;
      if (t + h > zone.Bottom) t = zone.Bottom - h;
      if (l != Left() || t != Top() || w != Width() || h != Height()) SetBounds(l, t, w, h);
      return;
    }
    case WM_MESSAGEDIFFERE:
      (void)AjusterPositionEtTaille();
      return;
    default:
      TForm::WndProc(AMessage);
  }
}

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
  TRect zone = AForme ? AForme->BoundsRect() : TSystemeFenetres::Courant()->ZoneTravailPres(BoundsRect());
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

TRect TVrSkinForm::ZoneTravailReference() const {
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  // The monitor of the window this one belongs to, else of the foreground one, else its own.
  TForm* reference = FormeProprietaire ? FormeProprietaire : dynamic_cast<TForm*>(Owner());
  if (!reference || reference == this || !reference->Visible()) reference = FichePremierPlan();
  if (!reference || reference == this || !reference->Visible()) return systeme->ZoneTravailPres(BoundsRect());
  return systeme->ZoneTravailPres(reference->BoundsRect());
}

void TVrSkinForm::SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide) {
  FIdentifiantAide = AIdentifiant;
  if (!ABoutonAide) return;
  ABoutonAide->OnClick = [this](TControl* ASender) { AideDemandee(ASender); };
  const TypeInfoChar aide = TypeInfoChar::CreateBasic(0xF128, clNone, efsNormal, rNormal);
  ABoutonAide->SetImages(aide, aide);
}

void TVrSkinForm::AideDemandee(TControl* ASender) {
  IPtr<IMonsieurFiche> aide = AideFiches();
  if (!FIdentifiantAide.empty() && aide) {
    aide->AfficherAide(FIdentifiantAide);
    return;
  }
  if (OnBoutonAideTitreClick) OnBoutonAideTitreClick(ASender);
}

TForm* FichePremierPlan() {
  TApplication& a = Application();
  if (TForm* f = a.ActiveForm()) return f;
  return a.MainForm();
}
