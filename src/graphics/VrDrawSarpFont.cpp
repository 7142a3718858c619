/*
 * Draws and measures symbol-font icons in three stages: resolve the overlay's glyph and colour,
 * fit each piece of text to a box, then align and paint. DessinerSarpFontComplet does the main
 * work, and the drawing and measuring entry points differ mostly in the arguments they give it.
 * Each piece is carried in a TypeDrawInfo, which the measuring functions fill, HAlign and VAlign
 * place, and AppliquerPolice puts back on the canvas. The canvas font is shared working state:
 * measuring changes it, so it must be set again before each piece is painted and restored at the
 * end.
 */
#include "graphics/VrDrawSarpFont.h"

#include <cmath>

#include "graphics/DebuggerListeImage.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Polices.h"
#include "platform/rtl/Utf16.h"

namespace {
// nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5 gives
// 2 and 3.5 gives 4. Centred positions depend on this.
int Arrondi(double v) { return static_cast<int>(std::nearbyint(v)); }
}

// ResoudreSuperposition indexes this table with the overlay's enum value, so the rows must stay in
// the order of that enum. A code may appear twice, as 0xF00C does, because the row stands for the
// overlay and not for the glyph. Code 0 in the first row means that no overlay glyph is drawn.
const std::array<TEntreeSuperposition, KNombreSuperpositions>& TableSuperpositions() {
  static const std::array<TEntreeSuperposition, KNombreSuperpositions> t = {{
      {0, fmDetoure, fcNone},          {0xE98A, fmDetoure, fcRed},     {0xF00C, fmDetoure, fcGrayed},
      {0xF00C, fmDetoure, fcGreen},    {0xF00D, fmDetoure, fcRed},     {0xF023, fmEllipse, fcNone},
      {0xF09C, fmEllipse, fcNone},     {0xF069, fmEllipse, fcNone},    {0xF128, fmRect, fcNone},
      {0xF12A, fmDetoure, fcNone},     {0xF06A, fmEllipse, fcNone},    {0xE99C, fmRect, fcNone},
      {0xF1FA, fmEllipse, fcNone},     {0xE974, fmEllipse, fcNone},    {0xF007, fmEllipse, fcNone},
      {0xE9B8, fmEllipse, fcNone},     {0xE9AC, fmEllipse, fcNone},    {0xE9C2, fmEllipse, fcNone},
      {0xE9B7, fmEllipse, fcNone},     {0xF067, fmEllipse, fcNone},    {0xE9ED, fmEllipse, fcNone},
      {0xF005, fmEllipse, fcNone},     {0xF01E, fmEllipse, fcNone},    {0xF021, fmEllipse, fcNone},
      {0xF07D, fmEllipse, fcNone},     {0xF07E, fmEllipse, fcNone},    {0xF060, fmEllipse, fcNone},
      {0xF061, fmEllipse, fcNone},     {0xF062, fmEllipse, fcNone},    {0xF063, fmEllipse, fcNone},
      {0xE9F8, fmEllipse, fcNone},     {0xE916, fmRect, fcRed},        {0xF017, fmEllipse, fcNone},
      {0xF013, fmEllipse, fcNone},     {0xE935, fmEllipse, fcNone},    {0xE928, fmRect, fcNone},
      {0xF112, fmEllipse, fcNone},     {0xF040, fmRect, fcNone},       {0xF002, fmEllipse, fcNone},
      {0xE927, fmEllipse, fcNone},     {0xE975, fmDetoure, fcNone},    {0xEA14, fmRect, fcNone},
      {0xEA0F, fmEllipse, fcNone},     {0xF03A, fmRect, fcNone},       {0xF0A2, fmEllipse, fcNone},
      {0xEA08, fmEllipse, fcNone},     {0xF0FA, fmRect, fcNone},       {0xE945, fmEllipse, fcNone},
      {0xEA17, fmRect, fcNone},        {0xE9D0, fmRect, fcNone},       {0xF0A1, fmEllipse, fcNone},
      {0xF1E3, fmEllipse, fcNone},     {0xEA1F, fmEllipse, fcNone},    {0xE96C, fmEllipse, fcNone},
      {0xE9AA, fmEllipse, fcNone},     {0xE970, fmEllipse, fcNone},    {0xF06E, fmEllipse, fcNone},
      {0xF1D9, fmEllipse, fcNone},     {0xF0F5, fmDetoure, fcNone},
  }};
  return t;
}

// The disabled state wins over any colour asked for. Otherwise efsDown selects the variant
// obtained with true, and every other state the one obtained with false; fcWhite and fcBlack
// ignore the state once it is not disabled.
TColor CouleurSarpFont(TypeSarpFontColor ACouleur, TypeSarpFontState AEtat) {
  if (AEtat == efsDisabled) return CouleurTexteBouton(false);
  const bool sombre = AEtat == efsDown;
  switch (ACouleur) {
    case fcRed: return CouleurRouge(sombre);
    case fcGreen: return CouleurVerte(sombre);
    case fcBlue: return CouleurBleue(sombre);
    case fcLightBlue: return CouleurBleuClair(sombre);
    case fcOrange: return CouleurOrange(sombre);
    case fcGrayed: return CouleurGrisee(sombre);
    case fcWhite: return CouleurNoirOuBlanc();
    case fcBlack: return CouleurBlancOuNoir();
    case fcNone:
    case fcBaseColor: return sombre ? CouleurNoirOuBlanc() : CouleurTexteBouton(true);
  }
  // Reached only by a value outside the listed colours, which is then treated like fcBaseColor in
  // its normal state.
  return CouleurTexteBouton(true);
}

// These defaults are strong: ResoudreSuperposition lets them override a requested named colour.
// fcNone means the overlay has no such default.
TypeSarpFontColor CouleurSuperpositionDefaut(TypeSarpFontSuperposition S) {
  switch (S) {
    case fsCheckNone:
    case fsDelete:
    case fsVS: return fcRed;
    case fsCheckPartial: return fcGrayed;
    case fsCheckAll: return fcGreen;
    default: return fcNone;
  }
}

// A weaker default than the one above: the red applies only when the description asks for no
// colour of its own.
bool SuperpositionRougeParDefaut(TypeSarpFontSuperposition S) { return S == fsLock || S == fsNePasDeranger; }

// True as soon as one of the three colour sources answers. A request for fcBaseColor counts as
// coloured too, since it differs from fcNone.
bool TypeInfoChar::SuperpositionColoree() const {
  return InfoSuperposition.SuperposClr != fcNone || CouleurSuperpositionDefaut(InfoSuperposition.Superposition) != fcNone ||
         SuperpositionRougeParDefaut(InfoSuperposition.Superposition);
}

// Fills in glyph, fill mode and final colour from S.Origin, which must be set first and whose
// Superposition must be a valid table index. Priority is fcBaseColor, then the strong default,
// then the requested colour, then the weak red. So fsCheckAll with fcBlue comes out green, fsLock
// with fcBlue stays blue, and fsLock with fcNone becomes red.
void ResoudreSuperposition(TCanvas& C, TypeInfoSuperpositionInternalReserved& S, TypeSarpFontState AEtat) {
  const auto& e = TableSuperpositions()[S.Origin.Superposition];
  S.SuperposChar = e.Code;
  S.FillMode = e.Remplissage;
  if (S.Origin.SuperposClr == fcBaseColor) {
    // Reads the canvas font colour at this moment, so a caller with its own icon colour must set
    // it before calling.
    S.SuperposTColor = AEtat == efsDisabled ? CouleurTexteBouton(false) : C.Font.Color;
    return;
  }
  TypeSarpFontColor nom = CouleurSuperpositionDefaut(S.Origin.Superposition);
  if (nom == fcNone) nom = S.Origin.SuperposClr;
  if (nom == fcNone && SuperpositionRougeParDefaut(S.Origin.Superposition)) nom = fcRed;
  S.SuperposTColor = CouleurSarpFont(nom, AEtat);
}

// Only the first byte decides: "12" and an empty text get Calibri, "A1" gets Tahoma.
std::string PoliceTexteSuperpose(const std::string& ATexte) {
  return (!ATexte.empty() && !(ATexte[0] >= '0' && ATexte[0] <= '9')) ? "Tahoma" : "Calibri";
}

// One code point from 0xE001 upwards makes the whole text count as a glyph, which then selects the
// symbol font and the glyph measuring path. LireCodePoint moves p forward, which is what ends the
// loop.
bool ContientGlyphe(const std::string& ATexte) {
  size_t p = 0;
  while (p < ATexte.size())
    if (LireCodePoint(ATexte, p) >= 0xE001) return true;
  return false;
}

// Top and bottom alignment cut the zone to the measured height. Centring moves only Top: a zone
// from 0 to 20 with a height of 10 becomes 5 to 20. Code that needs the real height must therefore
// use Size.cy, not the zone. A piece taller than the zone gives a negative shift and starts above
// it.
void TypeDrawInfo::VAlign(TVerticalAlignment AAlignV) {
  switch (AAlignV) {
    case taAlignTop: ZoneRect.Bottom = ZoneRect.Top + Size.cy; break;
    case taAlignBottom: ZoneRect.Top = ZoneRect.Bottom - Size.cy; break;
    case taVerticalCenter: ZoneRect.Top += Arrondi((ZoneRect.Height() - Size.cy) / 2.0); break;
  }
}

// W is the zone's width before any change. AHorsCadre matters only for right alignment, where it
// lets the piece run past the right edge. With a zone from 0 to 30 and a piece 12 wide, hcNone
// gives 18 to 30, hcMoins1_3 gives 20 to 32, hcMoins1_4 gives 23 to 35 and hcACote gives 30 to 42.
void TypeDrawInfo::HAlign(TAlignment AAlignH, TypeSarpFontHorsCadre AHorsCadre) {
  const int w = Size.cx, W = ZoneRect.Width();
  switch (AAlignH) {
    case taLeftJustify: ZoneRect.Right = ZoneRect.Left + w; break;
    case taCenter:
      ZoneRect.Left += Arrondi((W - w) / 2.0);
      ZoneRect.Right = ZoneRect.Left + w;
      break;
    case taRightJustify:
      switch (AHorsCadre) {
        case hcNone: ZoneRect.Left = ZoneRect.Right - w; break;
        case hcMoins1_3: ZoneRect.Left = ZoneRect.Right - W / 3; ZoneRect.Right = ZoneRect.Left + w; break;
        case hcMoins1_4: ZoneRect.Left = ZoneRect.Right - W / 4; ZoneRect.Right = ZoneRect.Left + w; break;
        case hcACote: ZoneRect.Left = ZoneRect.Right; ZoneRect.Right = ZoneRect.Left + w; break;
      }
      break;
  }
}

// Size goes in as the box and comes back as the measured extent, because AjusterPoliceALaLargeur
// uses cx as the limit and cy as the starting height. Origin is left at zero: glyphs are placed by
// their extent, not by their ink. The canvas font stays changed on return.
void MesurerCaractereGlyphe(TCanvas& C, TSize ABoite, TypeDrawInfo& AInfo) {
  C.Font.Style = 0;
  C.Font.Name = KNomPoliceSymboles;
  AInfo.Size = ABoite;
  AjusterPoliceALaLargeur(C, AInfo.Size, AInfo.Texte);
  AInfo.FontName = C.Font.Name;
  AInfo.FontStyles = C.Font.Style;
  // The height recorded is that of the measured extent, and AppliquerPolice later sets it as the
  // font height.
  AInfo.FontHeight = AInfo.Size.cy;
  TDebuggerListeImage::TraceSarpFontChar(AInfo.Texte);
}

// Sizes a short text so that its ink, not its line height, fills the box. A first fit gives a font
// height, the ink limits are read at that height, then everything is scaled by one ratio. The font
// style is kept from the canvas, unlike for glyphs.
void MesurerTexteSuperpose(TCanvas& C, TSize ABoite, TypeDrawInfo& AInfo) {
  C.Font.Name = PoliceTexteSuperpose(AInfo.Texte);
  AInfo.FontName = C.Font.Name;
  AInfo.FontStyles = C.Font.Style;
  AInfo.Size = ABoite;
  if (!AInfo.Texte.empty()) {
    AjusterPoliceALaLargeur(C, AInfo.Size, AInfo.Texte);
    LimitesEncreTexte(C, AInfo.Texte, AInfo.Size, AInfo.Origin);
  }
  // The box height sets the ratio, and the width can lower it only when the ink is wider than
  // tall. Box 45 by 20 with ink 30 by 10: the smaller of 2 and 1.5 is 1.5, so a font height of 12
  // becomes 18 and the ink height 15. A zero height keeps the ratio at 1.
  double ratio = AInfo.Size.cy > 0 ? double(ABoite.cy) / AInfo.Size.cy : 1.0;
  if (AInfo.Size.cy < AInfo.Size.cx && AInfo.Size.cx > 0) ratio = std::min(ratio, double(ABoite.cx) / AInfo.Size.cx);
  C.Font.Height = static_cast<int>(std::trunc(C.Font.Height * ratio));
  AInfo.TexteWidth = C.TextWidth(AInfo.Texte);
  // The width is measured again at the new font height instead of being scaled. An empty text
  // would measure 0, so it keeps the box width.
  AInfo.Size.cx = AInfo.Texte.empty() ? static_cast<int>(std::trunc(AInfo.Size.cx * ratio)) : AInfo.TexteWidth;
  AInfo.Origin.X = static_cast<int>(std::trunc(AInfo.Origin.X * ratio));
  AInfo.Origin.Y = static_cast<int>(std::trunc(AInfo.Origin.Y * ratio));
  AInfo.Size.cy = static_cast<int>(std::trunc(AInfo.Size.cy * ratio));
  AInfo.FontHeight = C.Font.Height;
  TDebuggerListeImage::TraceTexteBrut(AInfo.Texte);
}

// Takes away the ink offset so that the ink, rather than the text origin, lands on the zone's
// corner. The lower FontHeight changes only the record; it reaches the canvas only if
// AppliquerPolice runs afterwards.
void AjusterRectDetourage(TypeDrawInfo& AInfo) {
  AInfo.ZoneRect.Offset(-AInfo.Origin.X, -AInfo.Origin.Y);
  if (AInfo.Detoure) {
    AInfo.FontHeight -= 2;
    AInfo.ZoneRect.Offset(1, 1);
  }
}

namespace {
// Needed before each piece is painted, since measuring another piece has left its own font on the
// canvas. The colour is not touched.
void AppliquerPolice(TCanvas& C, const TypeDrawInfo& I) {
  C.Font.Name = I.FontName;
  C.Font.Height = I.FontHeight;
  C.Font.Style = I.FontStyles;
}
}  // namespace

// Measures the main text and the overlay, places both, and then paints background, disc, main
// text, overlay and full-frame entries in that order, each over the previous ones. The returned
// zone is fixed before any outline shift, so measuring and drawing report the same rectangle.
TRect DessinerSarpFontComplet(TCanvas& C, const TRect& R, const std::string& T, TAlignment AAlignH,
                              TVerticalAlignment AAlignV, const TypeInfoSuperpositionInternalReserved& Ov,
                              const std::vector<TypeFullFrameSuperpositionInfoChar>& APleinCadre,
                              TColor ACouleurDerriere, TColor ACouleurFond, TColor ACouleurContour, bool ARondBlanc,
                              bool AMesureSeule) {
  TRect res = R;
  // An empty text paints nothing at all, not even the background or the full-frame entries, and
  // returns R unchanged.
  if (T.empty()) return res;
  // Measuring already alters the font, so the state is saved before it, and both exits below must
  // call restaurer.
  const TFont police = C.Font;
  const TColor stylo = C.Pen.Color;
  const TBrush pinceau = C.Brush;
  auto restaurer = [&] {
    C.Font = police;
    C.Pen.Color = stylo;
    C.Brush = pinceau;
  };
  TypeDrawInfo principal;
  principal.Texte = T;
  principal.Detoure = ACouleurContour != clNone;
  principal.ZoneRect = R;
  const TSize boite{R.Width(), R.Height()};
  if (ContientGlyphe(T))
    MesurerCaractereGlyphe(C, boite, principal);
  else
    MesurerTexteSuperpose(C, boite, principal);

  TypeDrawInfo dessus;
  bool avecDessus = false;
  TypeSarpFillMode remplissage = Ov.FillMode;
  const auto& origine = Ov.Origin;
  // A text overlay takes precedence over a glyph overlay.
  if (!origine.SuperposText.empty()) {
    avecDessus = true;
    dessus.Texte = origine.SuperposText;
    TSize b;
    if (origine.SuperposHorsCadre != hcNone) {
      // Outside the frame the box grows with the text, a third of the height per UTF-16 unit: "12"
      // at height 30 gets 20 by 15.
      b = {static_cast<int>(LongueurUtf16(dessus.Texte)) * R.Height() / 3, R.Height() / 2};
    } else {
      b = {R.Width() / 2, R.Height() / 2};
      // A text inside the frame covers part of the icon, so it is given a rectangular backing
      // whatever the table says.
      remplissage = fmRect;
    }
    MesurerTexteSuperpose(C, b, dessus);
  } else if (Ov.SuperposChar != 0) {
    avecDessus = true;
    dessus.Texte = TexteCodeChar(Ov.SuperposChar);
    MesurerCaractereGlyphe(C, {R.Width() / 2, R.Height() / 2}, dessus);
  }

  // The main piece must be placed first: the overlay is aligned on its zone, so it hugs the drawn
  // icon and not the edges of R.
  principal.VAlign(AAlignV);
  principal.HAlign(AAlignH, hcNone);
  if (avecDessus) {
    dessus.ZoneRect = principal.ZoneRect;
    dessus.HAlign(taRightJustify, origine.SuperposHorsCadre);
    dessus.VAlign(origine.SuperposVAlign);
  }
  res = principal.ZoneRect;
  // Only an overlay outside the frame can extend the result, and only to the right.
  if (avecDessus && origine.SuperposHorsCadre != hcNone) res.Right = dessus.ZoneRect.Right;
  if (AMesureSeule) {
    restaurer();
    return res;
  }

  // The face, height and style are set before the outline adjustment: an outlined text moves by
  // (1, 1) to leave room for its halo, at the height it was measured at.
  AppliquerPolice(C, principal);
  AjusterRectDetourage(principal);
  // The fill covers the whole of R, not just the icon's zone; clNone leaves what is already there.
  if (ACouleurFond != clNone) {
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = ACouleurFond;
    C.FillRect(R);
  }
  C.Brush.Style = TBrushStyle::bsClear;
  if (ARondBlanc) {
    DessinerForme(C, csCircle, principal.ZoneRect, TCtrlColors::CreateMulti(C.Font.Color, clWhite, clWhite, clNone), "",
                  pSans, false, true);
    // Set again so that the text below is drawn with a clear brush, whatever drawing the disc
    // left.
    C.Brush.Style = TBrushStyle::bsClear;
  }
  if (!ContientGlyphe(T)) {
    DessinerTexteDansRect(C, principal.ZoneRect, T, taCenter, principal.Detoure ? 7 : 3,
                          principal.Detoure ? ACouleurContour : clNone);
  } else if (principal.Detoure) {
    DessinerTexteAligneRect(C, principal.ZoneRect, T, atGauche, C.Font.Style, 7, ACouleurContour);
  } else {
    C.TextOut(principal.ZoneRect.Left, principal.ZoneRect.Top, T);
  }

  if (avecDessus) {
    // The overlay's backing must match what lies behind it: the white disc first, then the colour
    // given by the caller, then the background just filled, and last the brush colour saved on
    // entry, as the current brush has changed since.
    const TColor fond = ARondBlanc ? clWhite
                                   : (ACouleurDerriere != clNone ? ACouleurDerriere
                                                                 : (ACouleurFond != clNone ? ACouleurFond : pinceau.Color));
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = fond;
    C.Pen.Color = fond;
    const TRect& z = dessus.ZoneRect;
    switch (remplissage) {
      case fmRect:
      case fmWideRect: {
        // The bottom comes from Size.cy because a vertically centred zone keeps the lower edge of
        // the main piece.
        TRect r = Rect(z.Left, z.Top, z.Right, z.Top + dessus.Size.cy);
        if (remplissage == fmRect)
          r.Inflate(1, 1);
        else
          r.Inflate(2, 1);
        C.Rectangle(r);
        break;
      }
      case fmEllipse: {
        TRect r = Rect(z.Left, z.Top, z.Left + dessus.Size.cx, z.Top + dessus.Size.cy);
        // A margin of a tenth of the size, cut to whole pixels: 12 by 15 gains 1 on each side, and
        // a size under 10 gains nothing.
        r.Inflate(static_cast<int>(std::trunc(0.1 * dessus.Size.cx)), static_cast<int>(std::trunc(0.1 * dessus.Size.cy)));
        TGraphicsGDIPlus g(C);
        EllipsePleineGDIPlus(g, C, r, 0, KHachureSolide);
        break;
      }
      case fmCircle: {
        const int cx = z.Left + dessus.Size.cx / 2, cy = z.Top + dessus.Size.cy / 2;
        // Half the diagonal of a square on the longer side, so the disc encloses the glyph: 10 by
        // 8 gives 7.07, cut to 7.
        const int rayon = static_cast<int>(std::trunc(std::sqrt(2.0) * std::max(dessus.Size.cx, dessus.Size.cy) / 2));
        TGraphicsGDIPlus g(C);
        EllipsePleineGDIPlus(g, C, Rect(cx - rayon, cy - rayon, cx + rayon, cy + rayon), 0, KHachureSolide);
        break;
      }
      // No backing shape here: the halo drawn with the text in the colour fond separates it from
      // the icon.
      case fmDetoure: break;
    }
    AppliquerPolice(C, dessus);
    C.Font.Color = Ov.SuperposTColor;
    C.Brush.Style = TBrushStyle::bsClear;
    TRect zone = dessus.ZoneRect;
    zone.Offset(-dessus.Origin.X, -dessus.Origin.Y);
    // The zone fits the ink closely; doubling it gives the text room to the right and below while
    // its top left corner stays put.
    zone.SetWidth(zone.Width() * 2);
    zone.SetHeight(zone.Height() * 2);
    DessinerTexteAvecHalo(C, zone, dessus.Texte, DT_NOPREFIX, remplissage == fmDetoure ? 7 : 3, fond);
  }

  for (const auto& ff : APleinCadre) {
    if (!ff.FFInitialized()) continue;
    const std::string texte = ff.FullFrameCharsString();
    // The base colour comes from the saved font, since the canvas may now hold the overlay's
    // colour. Other colours are taken in the normal state, even when the icon is disabled.
    C.Font.Color = ff.SarpFontColor == fcBaseColor ? police.Color : CouleurSarpFont(ff.SarpFontColor, efsNormal);
    C.Brush.Style = TBrushStyle::bsClear;
    // These glyphs go straight to the corner of R, with no fitting or centring; texts, outlined
    // entries and the other ratios take the measured path below.
    if ((ff.Ratio == rGrand || ff.Ratio == rNormal) && !ff.Detoure && ContientGlyphe(texte)) {
      C.Font.Name = KNomPoliceSymboles;
      C.TextOut(R.Left, R.Top, texte);
      continue;
    }
    // Indexed by ff.Ratio, so the order must follow that enum. Only the height is reduced: R 30
    // high at index 2 gives 25.5, cut to 25.
    static constexpr double Facteurs[] = {0.95, 0.9, 0.85, 0.6};
    TypeDrawInfo info;
    info.Texte = texte;
    info.Detoure = ff.Detoure;
    info.ZoneRect = R;
    const int h = static_cast<int>(std::trunc(R.Height() * Facteurs[ff.Ratio]));
    if (ContientGlyphe(texte))
      MesurerCaractereGlyphe(C, {R.Width(), h}, info);
    else
      MesurerTexteSuperpose(C, {R.Width(), h}, info);
    info.VAlign(taVerticalCenter);
    info.HAlign(taCenter, hcNone);
    AppliquerPolice(C, info);
    AjusterRectDetourage(info);
    // If both colours are clNone, DessinerTexteAvecHalo picks one that contrasts with the text.
    const TColor halo = ACouleurContour != clNone ? ACouleurContour : ACouleurFond;
    DessinerTexteDansRect(C, info.ZoneRect, texte, taCenter, ff.Detoure ? 7 : 3, halo);
  }
  restaurer();
  return res;
}

// The font colour is set before the overlay is resolved, because an overlay in the base colour
// copies it. The inner call restores only what it found, which is that colour, so the caller's own
// is put back here.
TRect DessinerSarpFont(TCanvas& C, const TRect& ARect, const TypeInfoChar& AInfo, TAlignment AAlignH,
                       TVerticalAlignment AAlignV, TColor ACouleurDerriere) {
  const TColor couleur = C.Font.Color;
  if (AInfo.FontColor != clNone) C.Font.Color = AInfo.FontColor;
  TypeInfoSuperpositionInternalReserved ov;
  ov.Origin = AInfo.InfoSuperposition;
  ResoudreSuperposition(C, ov, AInfo.PictoState);
  const TColor contour = AInfo.DetourageForce ? AInfo.DetourageColor : clNone;
  const TRect r = DessinerSarpFontComplet(C, ARect, AInfo.CharsString(), AAlignH, AAlignV, ov,
                                          AInfo.FullFrameSuperpositionInfo, ACouleurDerriere, AInfo.BkgColor, contour,
                                          AInfo.AvecRondBlancDessous, false);
  C.Font.Color = couleur;
  return r;
}

TRect DessinerSarpFontCode(TCanvas& C, const TRect& ARect, const std::string& ATexte, TAlignment AAlignH,
                           TVerticalAlignment AAlignV, TColor ACouleurDerriere, TColor ACouleurFond) {
  return DessinerSarpFontComplet(C, ARect, ATexte, AAlignH, AAlignV, {}, {}, ACouleurDerriere, ACouleurFond, clNone,
                                 false, false);
}

// Uses the same path as drawing but stops before painting. The overlay still has to be resolved,
// since one outside the frame widens the result.
TRect MesurerInfoChar(TCanvas& C, const TRect& ARect, const TypeInfoChar& AInfo) {
  TypeInfoSuperpositionInternalReserved ov;
  ov.Origin = AInfo.InfoSuperposition;
  ResoudreSuperposition(C, ov, AInfo.PictoState);
  return DessinerSarpFontComplet(C, ARect, AInfo.CharsString(), taLeftJustify, taAlignTop, ov,
                                 AInfo.FullFrameSuperpositionInfo, clNone, AInfo.BkgColor,
                                 AInfo.DetourageForce ? AInfo.DetourageColor : clNone, AInfo.AvecRondBlancDessous, true);
}

// The transparent colour serves as bitmap fill and as the colour behind the overlay, so the gap
// around an overlay becomes transparent too, unless a white disc lies beneath. The inner block
// ends the canvas before the bitmap is converted.
TImage GlypheVersBitmap(const TypeInfoChar& AInfo, TSize ATaille, TColor ACouleurTransparente) {
  TImage b(ATaille.cx, ATaille.cy, ACouleurTransparente);
  {
    TCanvasImage c(b);
    DessinerSarpFont(c, Rect(0, 0, ATaille.cx, ATaille.cy), AInfo, taCenter, taVerticalCenter, ACouleurTransparente);
    c.Terminer();
  }
  b.RendreTransparente(ACouleurTransparente);
  return b;
}

// Without an overlay, one call draws shape and glyph together. With one, a measuring pass finds
// where the text would go, the shape is drawn empty, and the icon with its overlay is drawn into
// that place. The result comes from the measuring pass.
TypeResultatForme DessinerFormeSarpFont(TCanvas& C, const TRect& ARect, const TypeInfoChar& AInfo, TypeCharShape AForme,
                                        const TCtrlColors& ACouleurs, TypePerimetre APerimetre, bool AMesureSeule,
                                        bool ALisse) {
  const std::string nom = C.Font.Name;
  C.Font.Name = KNomPoliceSymboles;
  TypeResultatForme r;
  const bool avecDessus =
      AInfo.InfoSuperposition.Superposition != fsNone || !AInfo.InfoSuperposition.SuperposText.empty();
  if (!avecDessus) {
    r = DessinerForme(C, AForme, ARect, ACouleurs, AInfo.CharsString(), APerimetre, AMesureSeule, ALisse);
  } else {
    r = DessinerForme(C, AForme, ARect, ACouleurs, AInfo.CharsString(), APerimetre, true, ALisse);
    if (!AMesureSeule) {
      C.Font.Name = KNomPoliceSymboles;
      DessinerForme(C, AForme, ARect, ACouleurs, "", APerimetre, false, ALisse);
      TRect t = r.RectTexte;
      // The icon gets a square on the longer side, from the same top left corner: 12 by 18 becomes
      // 18 by 18.
      const int cote = std::max(t.Width(), t.Height());
      t.SetWidth(cote);
      t.SetHeight(cote);
      TypeInfoChar info = AInfo;
      info.FontColor = ACouleurs.FFontColor;
      C.Font.Name = KNomPoliceSymboles;
      // The shape's inner colour is passed as the colour behind, so the overlay's backing blends
      // into the shape.
      DessinerSarpFont(C, t, info, taCenter, taVerticalCenter, ACouleurs.FClientColor);
    }
  }
  C.Font.Name = nom;
  return r;
}

// ATaille carries the box in and the measured extent out. The result is false when the text is
// still too wide at the smallest height tried.
bool MesurerGlyphe(TCanvas& C, TSize& ATaille, const std::string& ATexte) {
  const std::string nom = C.Font.Name;
  const int hauteur = C.Font.Height;
  C.Font.Name = KNomPoliceSymboles;
  C.Font.Style = ContientGlyphe(ATexte) ? 0 : fsBold;
  const bool r = AjusterPoliceALaLargeur(C, ATaille, ATexte);
  C.Font.Name = nom;
  C.Font.Height = hauteur;
  return r;
}
