#include "forms/VrHint.h"

#include <algorithm>

#include "forms/Theme.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"

namespace {
constexpr int KLargeurHtml = 450;
constexpr int KLargeurTip = 250;

TColor Fond() { return ThemeCourant().Couleur("bulle.fond"); }

// The hint colour (white, given by the hint manager and the drawing zones) around the picture,
// where the hint's text reads on it; the dark theme's light text would not, and there the
// theme's hint background stands in.
TColor FondLisible(TColor ACouleur) {
  if (ACouleur == clNone || ACouleur < 0) return Fond();
  return RapportContraste(ACouleur, ThemeCourant().Couleur("bulle.texte")) >= 4.5 ? ACouleur : Fond();
}

void PoliceHint(TFont& AFont) {
  AFont.Name = "Tahoma";
  AFont.SetSize(8);
  AFont.Style = 0;
  AFont.Color = ThemeCourant().Couleur("bulle.texte");
}
}  // namespace

TVrHintCommun::TVrHintCommun(TComponent* AOwner) : THintWindow(AOwner), FDocument(std::make_unique<THtmlDocument>()) {
  BorderStyle = TFormBorderStyle::bsNone;
  SetColor(clWhite);
  FDocument->SetDocMargin(0);
}

TVrHintCommun::~TVrHintCommun() = default;

TRect TVrHintCommun::CalcHintRect(int AMaxWidth, const std::string& AHint) {
  TApplication& a = Application();
  if (!a.ActiveForm()) return {};
  FMargeH = ScaleDPI(3);
  FMargeV = ScaleDPI(1);
  TFont police;
  PoliceHint(police);
  // The work area of the monitor the active form is on: a hint over a second screen is cut to
  // that screen, not to the primary one.
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravailPres(a.ActiveForm()->BoundsRect());
  FCoupeLargeur = FCoupeHauteur = false;
  if (EstContenuHtml(AHint)) {
    int largeur = 0;
    const std::string source = ExtraireContenuHtml(AHint, largeur, KLargeurHtml);
    if (largeur <= 0) largeur = KLargeurHtml;
    // A width beyond the screen would only be cut again.
    largeur = std::min(ScaleDPI(largeur), std::max(1, travail.Width()));
    const bool change = source != FSource || FImage.Empty();
    TRect besoin = FRectHint;
    if (change) {
      FSource = source;
      FDocument->SetHTMLString(source);
      FDocument->SetColorBack(Fond());
      FDocument->SetColorFont(police.Color);
      FDocument->SetDefaultFont(police.Name, 8, 0);
      FDocument->SetDocMargin(FMargeH);
      TImage i(1, 1);
      TCanvasImage c(i);
      TypeDrawErrors e = 0;
      const TRect r = FDocument->Draw(c, Rect(0, 0, largeur, travail.Height()),
                                      Options({doForceFontSize, doCompactMode, doCalcSize}), e);
      besoin = Rect(0, 0, std::max(1, std::min(largeur, r.Width())), std::max(1, r.Height()));
    }
    FRectHint = besoin;
    Limiter(travail);
    if (change || FImage.Width() != FRectHint.Width() || FImage.Height() != FRectHint.Height()) {
      FImage = TImage(FRectHint.Width(), FRectHint.Height(), Fond());
      TCanvasImage c(FImage);
      TypeDrawErrors e = 0;
      FDocument->Draw(c, FRectHint, Options({doForceFontSize, doCompactMode}), e);
      // The space the layout leaves under its last line would stand as an empty band at the
      // bottom; a hint cut in height does not show its last line.
      if (!FCoupeHauteur && FDocument->LineSpacingPx() > 0 && FRectHint.Height() > FDocument->LineSpacingPx()) {
        FRectHint.Bottom -= FDocument->LineSpacingPx();
        FImage = FImage.Extraire(FRectHint);
      }
      ++FRendus;
      MarquerCoupures();
    }
    return FRectHint;
  }
  FSource.clear();
  const int largeur = std::min(AMaxWidth, ScaleDPI(KLargeurHtml));
  TImage i(1, 1);
  TCanvasImage cm(i);
  cm.Font = police;
  TRect r = Rect(0, 0, largeur, 0);
  cm.DrawText(AHint, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  FRectHint = Rect(0, 0, r.Width() + 2 * FMargeH, r.Height() + 2 * FMargeV);
  Limiter(travail);
  FImage = TImage(FRectHint.Width(), FRectHint.Height(), Fond());
  TCanvasImage c(FImage);
  c.Font = police;
  c.Brush.Style = TBrushStyle::bsClear;
  TRect t = FRectHint;
  t.Inflate(-FMargeH, -FMargeV);
  c.DrawText(AHint, t, DT_WORDBREAK | DT_NOPREFIX);
  ++FRendus;
  MarquerCoupures();
  return FRectHint;
}

void TVrHintCommun::Limiter(const TRect& ATravail) {
  if (ATravail.Width() * 3 / 4 <= FRectHint.Width()) {
    FRectHint.Right = FRectHint.Left + ATravail.Width() * 3 / 4;
    FCoupeLargeur = true;
  }
  if (ATravail.Height() <= FRectHint.Height()) {
    FRectHint.Bottom = FRectHint.Top + ATravail.Height();
    FCoupeHauteur = true;
  }
}

void TVrHintCommun::MarquerCoupures() {
  if (!FCoupeLargeur && !FCoupeHauteur) return;
  const int w = FImage.Width(), h = FImage.Height();
  const TColor rouge = ThemeCourant().Couleur("bulle.coupure");
  TCanvasImage c(FImage);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = rouge;
  if (FCoupeHauteur) {
    c.FillRect(Rect(50, h - 6, w - 50, h - 3));
    DessinerFlecheAlignee(c, Rect(0, 0, w, h), 20, 3, 2, 1, ThemeCourant().Couleur("bulle.coupure.contour"), rouge);  // centred at the bottom
  }
  if (FCoupeLargeur) {
    c.FillRect(Rect(w - 6, 50, w - 3, h - 50));
    DessinerFlecheAlignee(c, Rect(0, 0, w, h), 20, 1, 1, 2, ThemeCourant().Couleur("bulle.coupure.contour"), rouge);  // at the right, centred
  }
}

void TVrHintCommun::ActivateHint(const TRect& ARect, const std::string& AHint) {
  TSystemeFenetres& s = *TSystemeFenetres::Courant();
  const TPoint p = s.PositionSouris();
  const TRect travail = s.ZoneTravailPres(RectTaille(p.X, p.Y, 1, 1));
  TRect t = ARect;
  t.SetLocation(p.X, p.Y);
  bool ajuste = false;
  if (t.Bottom > travail.Bottom) {
    t.SetLocation(t.Left, p.Y - t.Height());
    ajuste = true;
  }
  if (t.Right > travail.Right) {
    t.SetLocation(p.X - t.Width(), t.Top);
    ajuste = true;
  }
  if (t.Left < travail.Left || t.Top < travail.Top) {
    t.SetLocation(std::max(t.Left, travail.Left), std::max(t.Top, travail.Top));
    ajuste = true;
  }
  if (t.Width() > travail.Width() || t.Height() > travail.Height()) {
    t.Right = t.Left + std::min(t.Width(), travail.Width());
    t.Bottom = t.Top + std::min(t.Height(), travail.Height());
    ajuste = true;
  }
  THintWindow::ActivateHint(ajuste ? t : ARect, AHint);
  Invalidate();
}

void TVrHintCommun::Paint() {
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FondLisible(Color());
  c.FillRect(client);
  if (client.Width() <= FImage.Width() || client.Height() <= FImage.Height())
    c.Draw(0, 0, FImage);
  else
    c.Draw((client.Width() - FRectHint.Width()) / 2, (client.Height() - FRectHint.Height()) / 2, FImage);
  c.Brush.Color = ThemeCourant().Couleur("bulle.cadre");
  c.FrameRect(client);
}

// ---- hint manager ----

THintManager::THintManager() {
  Application().HintColor = clWhite;
  Application().OnShowHint = [](std::string& AHint, bool&, THintInfo& AInfo) {
    if (!AHint.empty()) AInfo.HintWindowClass = &TVrHintCommun::Creer;
  };
}

THintManager::~THintManager() {
  if (TApplication* a = ApplicationSiCreee()) a->OnShowHint = nullptr;
}

// ---- info tip ----

TInfoTipWindow::TInfoTipWindow(TControl* AControl) : TVrHintCommun(AControl), FControl(AControl) {}

TPoint TInfoTipWindow::DisplayHint(const std::string& ATexte, const TRect& AZone, TPoint APoint) {
  const TRect r = CalcHintRect(ScaleDPI(KLargeurTip), ATexte);
  if (r.IsEmpty()) return ClientOrigin();
  const int l = r.Width(), h = r.Height();
  if (APoint.X + l > AZone.Right) {
    if (APoint.Y - h > AZone.Top)
      APoint.Y -= h;
    else
      APoint.Y += Height();
  }
  // Beside the control, wherever the pointer rests: the hints' fitting to the pointer (a hint that
  // would pass the work area moves to the mouse) is not for a tip that follows its edit.
  THintWindow::ActivateHint(RectTaille(APoint.X, APoint.Y, l, h), ATexte);
  Invalidate();
  return ClientOrigin();
}
