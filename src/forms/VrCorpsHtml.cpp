/*
 * Shows an HTML text through a document object that both measures and draws it. SetHTML gives the
 * document the text wrapped in a coloured block, whereas FHtml keeps the caller's text without
 * that wrapper.
 */
#include "forms/VrCorpsHtml.h"

#include "forms/Theme.h"
#include "html/VrDrawHTML.h"
#include "platform/canvas/CanvasCairo.h"

TVrCorpsHtml::TVrCorpsHtml(TComponent* AOwner) : TCustomControl(AOwner), FDocument(std::make_unique<THtmlDocument>()) {}

TVrCorpsHtml::~TVrCorpsHtml() = default;

void TVrCorpsHtml::SetHTML(const std::string& AHtml) {
  FHtml = AHtml;
  // The theme's text colour, so the body reads on both themes.
  FDocument->SetHTMLString("<div style=\"color:" + std::string(ThemeCourant().Sombre() ? "#EDEDED" : "#4B4B4B") + "\">" + AHtml +
                           "</div>");
  Invalidate();
}

// Lays the text out on a throwaway canvas with doCalcSize, in the same compact mode as Paint so
// that both heights agree.
int TVrCorpsHtml::HauteurPourLargeur(int ALargeur, int AHauteurMax) {
  TImage i(1, 1);
  TCanvasImage c(i);
  TypeDrawErrors e = 0;
  const TRect r = FDocument->Draw(c, Rect(0, 0, ALargeur, AHauteurMax), Options({doCalcSize, doCompactMode}), e);
  return std::min(AHauteurMax, r.Bottom - r.Top);
}

// Keeps the characters outside angle brackets; entities stay as written, and no line break is
// added for block elements.
std::string TVrCorpsHtml::TexteVisible() const {
  std::string r;
  bool balise = false;
  for (char c : FHtml) {
    if (c == '<') balise = true;
    else if (c == '>') balise = false;
    else if (!balise) r += c;
  }
  return r;
}

void TVrCorpsHtml::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ThemeCourant().Couleur("forme.fond");
  ACanvas.FillRect(ClientRect());
}

void TVrCorpsHtml::Paint() {
  TypeDrawErrors e = 0;
  // EffacerFond has filled the background, hence the option that keeps the engine from erasing it.
  FDocument->Draw(Canvas(), ClientRect(), Options({doCompactMode, doDoNotEraseBkg}), e);
}
