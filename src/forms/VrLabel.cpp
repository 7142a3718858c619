/*
 * Draws a caption in one of several preset looks and keeps its colours in step with the theme.
 * AppliquerStyle turns the chosen preset into a font, colours and cursor; it runs on a style
 * change, on pointer entry and exit for links, and from Paint once the theme has changed. WndProc
 * also decides whether the automatic hint is worth showing.
 */
#include "forms/VrLabel.h"

#include "core/ProcessusExterne.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"

namespace {
constexpr int KCurseurClic = 25;
}

TVrCustomLabel::TVrCustomLabel(TComponent* AOwner) : TLabel(AOwner) {
  SetWidth(20);
  AppliquerStyle(false);
}

void TVrCustomLabel::SetLblStyle(TypeLblStyle AStyle) {
  FLblStyle = AStyle;
  AppliquerStyle(false);
}

// From here on caption changes leave Hint alone, and CM_HINTSHOW no longer clears it when the
// caption fits.
void TVrCustomLabel::SetHint(const std::string& AHint) {
  Hint = AHint;
  FHintAutomatique = false;
}

void TVrCustomLabel::AppliquerStyle(bool AChaud) {
  // Setting the font below can come back through CM_FONTCHANGED; this flag stops the preset from
  // being applied again inside itself.
  if (FApplication) return;
  FApplication = true;
  TFont f = Font();
  switch (FLblStyle) {
    case TypeLblStyle::lDefault:
      InitialiserPolice(&f, 0, 8, CouleurTexteParDefaut(true));
      break;
    case TypeLblStyle::LMainInformation:
      InitialiserPolice(&f, fsBold, 8, CouleurTexteParDefaut(true));
      break;
    case TypeLblStyle::lDark:
      InitialiserPolice(&f, 0, 8, CouleurTexteParDefaut(true));
      SetColor(CouleurGrilleSeparateur());
      break;
    case TypeLblStyle::lWarning:
      InitialiserPolice(&f, fsBold | fsItalic, 8, CouleurRouge(ThemeSombreActif()));
      break;
    case TypeLblStyle::lHyperText:
      // The text colour, or the link colour of the theme the preset last saw, becomes this theme's.
      if (f.Color == clWindowText || f.Color == CouleurTexteParDefaut(true) || f.Color == FCouleurPreset)
        f.Color = CouleurFondSelection();
      f.Style = AChaud && Enabled() ? (f.Style | fsUnderline) : (f.Style & ~fsUnderline);
      Cursor = KCurseurClic;
      break;
    case TypeLblStyle::lBaseConnaissance:
      f.Color = CouleurFondSelection();
      f.Style |= fsUnderline;
      Transparent = !(AChaud && Enabled());
      if (!Transparent) SetColor(CouleurGrilleSeparateur());
      Cursor = KCurseurClic;
      break;
  }
  if (FLblStyle != TypeLblStyle::lBaseConnaissance) Transparent = FLblStyle != TypeLblStyle::lDark;
  SetFont(f);
  // Paint compares these two with the current state: a font colour that still equals the preset's
  // is renewed when the theme changes, one set since by the caller is kept.
  FCouleurPreset = f.Color;
  FPresetSombre = ThemeSombreActif();
  FApplication = false;
  Invalidate();
}

void TVrCustomLabel::WndProc(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FChaud = M.Msg == CM_MOUSEENTER;
      if (EstLien()) AppliquerStyle(FChaud);
      break;
    case CM_FONTCHANGED:
      // A font given to a link keeps the link's colour and underlining.
      if (EstLien() && !FApplication) {
        AppliquerStyle(FChaud);
        return;
      }
      break;
    case CM_TEXTCHANGED:
      if (FHintAutomatique) Hint = Caption();
      break;
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      if (info && info->HintStr && FHintAutomatique && *info->HintStr == Caption()) {
        TImage i(1, 1);
        TCanvasImage c(i);
        c.Font = Font();
        TRect r = ClientRect();
        // Only the wrapping and prefix flags are kept for measuring; alignment does not change the
        // size.
        c.DrawText(Caption(), r, DT_CALCRECT | (FormatTexte() & (DT_NOPREFIX | DT_WORDBREAK)));
        const bool uneLigne = r.Height() <= c.TextHeight("0");
        // The hint is dropped when the caption is wholly visible. A single line counts as fitting
        // in height even in a label lower than its font.
        if (r.Width() <= Width() && (r.Height() <= Height() || uneLigne)) info->HintStr->clear();
      }
      // OnHint runs after that test, so it can fill in a hint that was just cleared.
      if (info && OnHint) OnHint(this, *info);
      break;
    }
    default:
      break;
  }
  TLabel::WndProc(M);
}

void TVrCustomLabel::Click() {
  TLabel::Click();
  if (EstLien() && !Adresse.empty()) OuvrirUrl(Adresse, true);
}

uint32_t TVrCustomLabel::FormatTexte() const {
  // Wrapping and single-line drawing exclude each other, so exactly one of the two flags is added.
  const bool coupe = WordWrap || (Alignement & DT_WORDBREAK);
  return Alignement | DT_NOPREFIX | (coupe ? DT_WORDBREAK : DT_SINGLELINE);
}

void TVrCustomLabel::Paint() {
  if (FPresetSombre != ThemeSombreActif() && Font().Color == FCouleurPreset) AppliquerStyle(false);
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  if (!Transparent) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Color();
    c.FillRect(r);
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  if (!Enabled()) c.Font.Color = CouleurTexteParDefaut(false);
  TRect t = r;
  c.DrawText(Caption(), t, FormatTexte());
}
