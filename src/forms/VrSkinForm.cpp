#include "forms/VrSkinForm.h"

#include <algorithm>

#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/MonsieurFiche.h"
#include "forms/VrPanelTitre.h"
#include "forms/Theme.h"
#include "forms/VrStdCtrls.h"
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
  bool ascenseurs = true;
  AutoriserAscenseurs(ascenseurs);
  if (r.Width() > zone.Width()) {
    if (ascenseurs) {
      AdapterBordureAuStyle();
      // The bar takes room at the bottom: the form grows by it, within the work area.
      if (!FAscenseurHAjoute) r.Bottom = r.Top + std::min(r.Height() + FDefilement.Epaisseur(), zone.Height());
      FAscenseurHAjoute = true;
      HorzScrollBar().SetRange(ClientRect().Width());
      HorzScrollBar().SetPosition(0);
    }
    r.Left = zone.Left;
    r.Right = zone.Right;
    drapeaux = 5;
  } else if (FAscenseurHAjoute && HorzScrollBar().Range() <= ClientRect().Width()) {
    MasquerAscenseurHorizontal();
    r = Rect(r.Left, r.Top, r.Right, r.Top + Height());
  }
  if (r.Height() > zone.Height()) {
    if (ascenseurs) {
      AdapterBordureAuStyle();
      if (!FAscenseurVAjoute) r.Right = r.Left + std::min(r.Width() + FDefilement.Epaisseur(), zone.Width());
      FAscenseurVAjoute = true;
      VertScrollBar().SetRange(ClientRect().Height());
    }
    r.Top = zone.Top;
    r.Bottom = zone.Bottom;
    drapeaux |= 10;
  } else if (FAscenseurVAjoute && VertScrollBar().Range() <= ClientRect().Height()) {
    MasquerAscenseurVertical();
    r = Rect(r.Left, r.Top, r.Left + Width(), r.Bottom);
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
      if (FAscenseurVAjoute && VertScrollBar().Range() != ClientRect().Height()) MasquerAscenseurVertical();
      (void)AjusterPositionEtTaille();
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      (void)TraiterDefilement(AMessage);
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

// ---- scroll bars ----

void TVrSkinForm::AutoriserAscenseurs(bool& AAutoriser) {
  if (FenetreCreee() && Fenetre().Etat() == TFenetreSysteme::TEtatFenetre::efMaximise) AAutoriser = false;
}

void TVrSkinForm::AdapterBordureAuStyle() {
  // Under the theme the style does not draw the bars: the form scrolls with the wheel itself.
  FDefilementMolette = true;
  if (!FDefilement.FabriqueBarre)
    FDefilement.FabriqueBarre = [](TWinControl* AHote) -> TScrollBar* { return new TVrScrollBar(AHote); };
}

void TVrSkinForm::AjusterAscenseurs() {
  if (FDefilement.AjusterAscenseurs()) Realign();
}

void TVrSkinForm::MasquerAscenseurHorizontal() {
  if (!FAscenseurHAjoute) return;
  FAscenseurHAjoute = false;
  const int e = FDefilement.Epaisseur();
  HorzScrollBar().SetPosition(0);
  HorzScrollBar().SetRange(0);
  SetBounds(Left(), Top(), Width(), std::max(0, Height() - e));
  Realign();
}

void TVrSkinForm::MasquerAscenseurVertical() {
  if (!FAscenseurVAjoute) return;
  FAscenseurVAjoute = false;
  const int e = FDefilement.Epaisseur();
  VertScrollBar().SetPosition(0);
  VertScrollBar().SetRange(0);
  SetBounds(Left(), Top(), std::max(0, Width() - e), Height());
  Realign();
}

void TVrSkinForm::AlignControls(TRect& ARect) {
  FDefilement.UseWheelForScrolling = false;
  FDefilement.AvantAlignement(ARect);
  TForm::AlignControls(ARect);
  FDefilement.ApresAlignement();
}

bool TVrSkinForm::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (TForm::DoMouseWheel(AShift, ADelta, AMousePos)) return true;
  if (!FDefilementMolette || !VertScrollBar().IsScrollBarVisible()) return false;
  VertScrollBar().SetPosition(VertScrollBar().Position() + (ADelta < 0 ? KCranMolette : -KCranMolette));
  return true;
}

bool TVrSkinForm::TraiterDefilement(TMessage& M) {
  const TEvenementDefilement& e = M.Msg == WM_HSCROLL ? OnDefilementHorizontal : OnDefilementVertical;
  if (e) {
    int position = static_cast<int>(M.LParam);
    e(this, static_cast<uint8_t>(M.WParam), position);
    M.LParam = position;
  }
  return FDefilement.TraiterMessage(M);
}
