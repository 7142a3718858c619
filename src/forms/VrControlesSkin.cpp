/*
 * Paints the push button from the theme and computes its natural width; the label only receives
 * its default alignment flags here. Etat names the button's state, and Paint uses that name to
 * look up the background, border and text colours. Caption, glyph and font changes lead to
 * AjusterTaille while automatic sizing is on.
 */
#include "forms/VrControlesSkin.h"

#include <algorithm>

#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "platform/canvas/CanvasCairo.h"

TVrButton::TVrButton(TComponent* AOwner) : TButton(AOwner), FPoliceDimensionnee(PoliceDeMesure(Font())) {
  PreparerBouton(this);
  SetHeight(ThemeCourant().Metrique("bouton.hauteur"));
}

int TVrButton::LargeurNaturelle() {
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font = Font();
  const TTheme& t = ThemeCourant();
  const TSize texte = c.TextExtent(Caption());
  return std::max(t.Metrique("bouton.largeur.min"), texte.cx + LargeurGlyphe(texte.cy) + 2 * t.Metrique("bouton.marge.texte"));
}

void TVrButton::SetGlyphe(const std::string& AGlyphe) {
  if (FGlyphe == AGlyphe) return;
  FGlyphe = AGlyphe;
  FMesure.PPI = 0;  // measured again with the glyph
  if (FAutoSize) AjusterTaille();
  Invalidate();
}

// The glyph's square, a little taller than the text, and the gap after it.
int TVrButton::LargeurGlyphe(int AHauteurTexte) const {
  // For text 16 high, the square is 16 + 4 = 20 and the gap 5, so 25 in all; without a glyph,
  // nothing is added.
  return FGlyphe.empty() ? 0 : AHauteurTexte + AHauteurTexte / 4 + AHauteurTexte / 3;
}

void TVrButton::WndProc(TMessage& AMessage) {
  // Returns before the base class sees the key and marks it handled, so Enter clicks the focused
  // button alone.
  if (AMessage.Msg == CM_DIALOGKEY && static_cast<uint16_t>(AMessage.WParam) == VK_RETURN && Focused() && Enabled()) {
    Click();
    AMessage.Result = 1;
    return;
  }
  TButton::WndProc(AMessage);
  if (!FAutoSize) return;
  // A font change that only recolours the caption (the spy's font colour, a theme's text colour)
  // keeps the size the window gave the button.
  if (AMessage.Msg == CM_TEXTCHANGED || (AMessage.Msg == CM_FONTCHANGED && PoliceDeMesure(Font()) != FPoliceDimensionnee))
    AjusterTaille();
}

// Disabled wins over pressed, and pressed over hot. The words are parts of theme keys, so a new
// state needs its colours in the theme.
const char* TVrButton::Etat() const {
  if (!Enabled()) return "desactive";
  if (Pressed()) return "enfonce";
  return Hot() ? "survol" : "normal";
}

void TVrButton::Paint() {
  const TTheme& t = ThemeCourant();
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const char* e = Etat();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("bouton", e, "fond");
  c.FillRect(r);
  c.Brush.Color = (Focused() || Default) && Enabled() ? t.Couleur("bouton.focus.bordure") : t.Couleur("bouton", e, "bordure");
  c.FrameRect(r);
  // A second frame just inside the first makes the border two pixels thick, which tells a focused
  // button from one that is merely the default.
  if (Focused()) c.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = t.Couleur("bouton", e, "texte");
  TRect z = r;
  if (FGlyphe.empty()) {
    c.DrawText(Caption(), z, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  // The glyph and the caption, centred together.
  const TSize texte = c.TextExtent(Caption());
  // With text 50 by 16, the group is 25 + 50 = 75 wide; in a button 100 wide it starts at 12. If
  // the button is too narrow, max keeps the start at the left edge.
  const int cote = texte.cy + texte.cy / 4, largeur = LargeurGlyphe(texte.cy) + texte.cx;
  const int x = r.Left + std::max(0, (r.Width() - largeur) / 2), y = r.Top + (r.Height() - cote) / 2;
  (void)DessinerSarpFontCode(c, Rect(x, y, x + cote, y + cote), FGlyphe, taCenter, taVerticalCenter, clNone, clNone);
  c.Brush.Style = TBrushStyle::bsClear;
  z.Left = x + LargeurGlyphe(texte.cy);
  c.DrawText(Caption(), z, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

TVrLabel::TVrLabel(TComponent* AOwner) : TVrCustomLabel(AOwner) { Alignement = DT_LEFT | DT_WORDBREAK; }
