#include "forms/VrPanelTitre.h"

#include "forms/Theme.h"
#include "graphics/VrDrawSarpFont.h"

TVrPanelTitre::TVrPanelTitre(TComponent* AOwner) : TVrSkinPanel(AOwner) {
  SetHeight(ThemeCourant().Metrique("titre.hauteur"));
  Font().SetSize(9);
  Font().Style = fsBold;
}

void TVrPanelTitre::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = CouleurPanneau != clNone ? CouleurPanneau : ThemeCourant().Couleur("panneau.fond");
  ACanvas.FillRect(ClientRect());
}

void TVrPanelTitre::Paint() {
  TCanvas& c = Canvas();
  const TColor texte = ThemeCourant().Couleur("titre.texte");
  int x = 8;
  if (FIcone) {
    const TypeInfoChar i = TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(FIcone), texte, efsNormal, rNormal);
    const TRect r = DessinerSarpFont(c, Rect(6, 0, 6 + Height(), Height()), i, taCenter, taVerticalCenter);
    x = std::max(x, r.Right + 6);
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = texte;
  TRect z = Rect(x, 0, Width() - 6, Height());
  c.DrawText(Caption(), z, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}
