/*
 * Draws a list's text cells, and finds and highlights the search words in them. A painter such as
 * DrawStdCell offers its text to AjouterTexteExport first and stops there if it is taken;
 * otherwise it fills the background, sets the font colour and calls DessinerTexteCellule, which
 * places the text and returns the rectangle it wrote. The painters share the host's canvas and
 * leave its brush and font changed, so a step may rely on colours set by the one before.
 * NormaliserRecherche folds search words and cell texts alike, and PlagesRecherche turns matches
 * back into byte ranges of the unfolded text.
 */
#include "list/PeintreCellules.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>

#include "core/Chaine.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/OutilsAdresseMail.h"
#include "core/ParametresRegionaux.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrPNGImage.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "list/MetaInfosCellule.h"
#include "list/PeintreCellulesOutils.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

using namespace peintre_cellules;

namespace {

// Blank means no byte above 0x20, so an empty string, spaces and line breaks all count. The bytes
// are read unsigned: as signed values, UTF-8 bytes from 0x80 up would be negative and a lone
// accented letter would pass for blank.
bool TexteVide(const std::string& S) {
  for (unsigned char c : S)
    if (c > 0x20) return false;
  return true;
}

// Restores the canvas brush style on every way out.
class TGardeStyleBrosse {
 public:
  explicit TGardeStyleBrosse(TCanvas& C) : FC(C), FStyle(C.Brush.Style) {}
  ~TGardeStyleBrosse() { FC.Brush.Style = FStyle; }
  TGardeStyleBrosse(const TGardeStyleBrosse&) = delete;
  TGardeStyleBrosse& operator=(const TGardeStyleBrosse&) = delete;

 private:
  TCanvas& FC;
  TBrushStyle FStyle;
};

// The text cells cut a text too long for them with an ellipsis: the reader sees it goes on.
constexpr uint8_t KModeTexteCellule = 0;

}  // namespace

// ---- text cells ----

TRect TPeintreCellules::DrawStdCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                    TAlignment AAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond,
                                    TVerticalAlignment AVAlign, int AMarge) {
  // A fixed cell leaves before the guard is taken, as DrawFixedCell takes its own. AMarge is not
  // passed on: fixed cells keep the standard margin.
  if (Dans(AState, gdFixed)) return DrawFixedCell(ARect, ATexte, AState, AAlign, AStyle, ACouleur, AStyleFond, AVAlign);
  TGardePeintre garde(*this, "DrawStdCell");
  const int m = AMarge != -1 ? FMetriques.Echelle(AMarge) : FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, ACouleur, FPalette.CouleurFondEtat(EtatSansSelection(AState))))
    return R;
  TCanvas& c = FHote.CanvasPeinture();
  if (AStyleFond != TBrushStyle::bsClear) {
    c.Brush.Style = AStyleFond;
    c.Brush.Color = FPalette.CouleurFondEtat(AState);
    c.FillRect(ARect);
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
  }
  c.Font.Color = FPalette.CouleurTexteEtat(AState, ACouleur);
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, AVAlign, AStyle, KModeTexteCellule);
}

TRect TPeintreCellules::DrawFixedCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                      TAlignment AAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond,
                                      TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawFixedCell");
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, ACouleur,
                         FPalette.CouleurFondEtat(Avec(EtatSansSelection(AState), gdNotEditable))))
    return R;
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Color = FPalette.CouleurTexteEtat(AState, ACouleur);
  if (AStyleFond != TBrushStyle::bsClear) {
    c.Brush.Style = AStyleFond;
    // Adding gdNotEditable picks that state's background even for an editable cell;
    // DessinerFondFixe then receives this colour for its two strips.
    c.Brush.Color = FPalette.CouleurFondEtat(Avec(AState, gdNotEditable));
    c.FillRect(ARect);
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
  }
  // An editable fixed cell is painted as an input field between two strips. This path does not use
  // AVAlign: the text is centred vertically.
  if (!Dans(AState, gdNotEditable) && AStyleFond != TBrushStyle::bsClear)
    return DessinerFondFixe(ARect, ATexte, AState, c.Brush.Color, AAlign, ACouleur, AStyle);
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, AVAlign, AStyle, KModeTexteCellule);
}

void TPeintreCellules::FillStdCell(const TRect& ARect, TListOruDrawState AState) {
  TGardePeintre garde(*this, "FillStdCell");
  if (EstPeintureSansHandle()) return;
  TCanvas& c = FHote.CanvasPeinture();
  // The guard gives back the brush style only; the colour set below stays on the canvas after the
  // call.
  TGardeStyleBrosse style(c);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FPalette.CouleurFondEtat(AState);
  c.FillRect(ARect);
}

TRect TPeintreCellules::DessinerFondFixe(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                         TColor ACouleurFond, TAlignment AAlign, TColor ACouleur, TFontStyles AStyle) {
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, ACouleur, ACouleurFond)) return R;
  TCanvas& c = FHote.CanvasPeinture();
  c.Brush.Style = TBrushStyle::bsSolid;
  if (Dans(AState, gdSelected)) {
    c.Brush.Color = FPalette.FCouleurSelection;
    c.FillRect(ARect);
  } else {
    // The whole cell gets the input colour, then a strip of m pixels at the top and bottom is
    // covered with ACouleurFond. In a cell 20 high with m = 3, rows 0 to 2 and 17 to 19 are strips
    // and the 14 between keep the input colour.
    c.Brush.Color = CouleurFondSaisie(false);
    c.FillRect(ARect);
    c.Brush.Color = ACouleurFond;
    c.FillRect({ARect.Left, ARect.Top, ARect.Right, ARect.Top + m});
    c.FillRect({ARect.Left, ARect.Bottom - m, ARect.Right, ARect.Bottom});
  }
  if (ATexte.empty()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Font.Color = FPalette.CouleurTexteEtat(AState, ACouleur);
  c.Brush.Style = TBrushStyle::bsClear;
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, taVerticalCenter, AStyle, KModeTexteCellule);
}

TRect TPeintreCellules::DrawShadeCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                      TAlignment AAlign, TFontStyles AStyle, int AMarge) {
  TGardePeintre garde(*this, "DrawShadeCell");
  const int m = AMarge != -1 ? FMetriques.Echelle(AMarge) : FMetriques.MargeStd();
  TCanvas& c = FHote.CanvasPeinture();
  TRect R;
  // The export receives the canvas colours as the caller left them. Moved below the fill, this
  // call would pass on the grey ones instead.
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, c.Font.Color, c.Brush.Color)) return R;
  if (Dans(FHote.Options(), goCellSelect) && Dans(AState, gdSelected)) {
    // FillStdCell does not touch the font colour, so a selected shaded cell is written in the
    // colour the caller had set.
    FillStdCell(ARect, AState);
  } else {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = FPalette.FCouleurFondGrise;
    c.Font.Color = FPalette.FCouleurTexteGrise;
    c.FillRect(ARect);
  }
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, taVerticalCenter, AStyle, KModeTexteCellule);
}

TypeResultatPicto TPeintreCellules::DrawPicShadeCell(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                                     TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                                     const std::string& ATexte, TAlignment AAlign, TFontStyles AStyle,
                                                     int AMarge) {
  TGardePeintre garde(*this, "DrawPicShadeCell");
  TypeResultatPicto r;
  // The shading is painted first, with an empty text; picture and text then go over it with a
  // clear brush, which keeps it. The font colour is read after that first call, so it is the one
  // DrawShadeCell left.
  if (AImage) {
    (void)DrawShadeCell(ARect, {}, AState, AAlign, AStyle, AMarge);
    return DrawPicCell(ARect, AImage, 0, APicHAlign, APicVAlign, ATexte, AAlign, AStyle,
                       FHote.CanvasPeinture().Font.Color, TBrushStyle::bsClear);
  }
  r.RectTexte = DrawShadeCell(ARect, ATexte, AState, AAlign, AStyle, AMarge);
  return r;
}

void TPeintreCellules::DrawDeactivatedCell(const TRect& ARect) {
  TGardePeintre garde(*this, "DrawDeactivatedCell");
  if (EstPeintureSansHandle()) return;
  TCanvas& c = FHote.CanvasPeinture();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FPalette.FCouleursEtats[8];
  c.FillRect(ARect);
  c.Pen.Color = FPalette.FCouleurLigne;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  const int w = ARect.Width(), h = ARect.Height();
  const int cx = ARect.Left + w / 2, cy = ARect.Top + h / 2;
  c.MoveTo(cx - 4, cy);
  // The end depends on the width's parity to keep the dash centred: counted from the cell's left,
  // w = 20 gives 6 to 14 and w = 21 gives 6 to 15, leaving 6 on either side both times.
  c.LineTo(EstPair(w) ? cx + 4 : cx + 5, cy);
}

namespace {
// The locale of the regional settings, built again only when they change.
const icu::Locale& LocaleRegionale() {
  // One copy per thread, so this cache needs no lock. The returned reference is to that copy,
  // which is overwritten in place at the next call after the setting changes.
  thread_local std::string nom;
  thread_local icu::Locale locale = icu::Locale::getRoot();
  const std::string& courant = ParametresRegionaux().Locale;
  if (courant != nom) {
    UErrorCode statut = U_ZERO_ERROR;
    locale = icu::Locale::forLanguageTag(courant, statut);
    if (U_FAILURE(statut)) locale = icu::Locale::getRoot();
    // The name is kept even when the tag was refused, so a bad tag is parsed once and not again at
    // each call.
    nom = courant;
  }
  return locale;
}
}  // namespace

// Gives the form in which texts are compared: upper case and, outside pure ASCII, without
// diacritics. Both sides of a comparison must pass through here. The length may change ("é", two
// bytes in UTF-8, becomes "E"), so an offset in the result does not apply to ATexte.
std::string TPeintreCellules::NormaliserRecherche(const std::string& ATexte) {
  // ASCII letters and digits fold alone; everything else through the locale's rules.
  bool ascii = true;
  for (unsigned char ch : ATexte)
    if (ch >= 0x80) ascii = false;
  if (ascii) {
    std::string r = ATexte;
    for (char& ch : r)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return r;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(ATexte);
  u.toUpper(LocaleRegionale());
  std::string majuscules;
  u.toUTF8String(majuscules);
  return SupprimerDiacritiques(majuscules);
}

std::vector<std::pair<size_t, size_t>> TPeintreCellules::PlagesRecherche(const std::string& ATexte,
                                                                         const std::vector<std::string>& AMots) {
  // The text is folded character by character with the same normaliser as the words; each byte of
  // the folded text remembers the character of the text it came from.
  std::vector<std::pair<size_t, size_t>> caracteres;  // byte range of each character of ATexte
  // For "aßb" the characters take bytes 0-1, 1-3 and 3-4, plie is "ASSB" and origine is 0, 1, 1,
  // 2. The word "ss" is found at 1, both its bytes lead to character 1, and the range is 1-3, the
  // whole letter.
  std::string plie;
  std::vector<size_t> origine;  // for each byte of plie, the index of its character
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    (void)LireCodePoint(ATexte, p);
    const std::string piece = NormaliserRecherche(ATexte.substr(debut, p - debut));
    plie += piece;
    // The index is the count before the character is added below. A character folded to nothing
    // adds no byte here but still takes its place in caracteres, which keeps the later indices
    // right.
    origine.insert(origine.end(), piece.size(), caracteres.size());
    caracteres.emplace_back(debut, p);
  }
  std::vector<std::pair<size_t, size_t>> plages;
  for (const std::string& motBrut : AMots) {
    const std::string mot = NormaliserRecherche(motBrut);
    // An empty word must be skipped: find would return the same q for ever, and mot.size() - 1
    // would wrap around.
    if (mot.empty()) continue;
    size_t q = plie.find(mot);
    while (q != std::string::npos) {
      const size_t premier = origine[q], dernier = origine[q + mot.size() - 1];
      plages.emplace_back(caracteres[premier].first, caracteres[dernier].second);
      // Matches of one word do not overlap in plie, but ranges of different words may. They are
      // sorted and not merged, which is enough for a caller that asks whether a byte lies in one
      // of them.
      q = plie.find(mot, q + mot.size());
    }
  }
  std::sort(plages.begin(), plages.end());
  return plages;
}

// Measures a text ahead of its painting and drops the results: the calls serve to have the text
// laid out in the canvas's cache, for rows next to those shown. The two strings measured, "0" and
// the whole text, are those the drawing of a single line asks for.
void TPeintreCellules::MesurerTexteCellule(TypeInfosCell& AInfos) {
  if (!AInfos.FLeftElementInfos.empty() || !AInfos.FRightElementInfos.empty() || !AInfos.FCenterElementInfos.empty())
    return;
  if (!EcritUnTexteStandard(AInfos.FDrawCell)) return;
  const std::string texte = AInfos.ToString(iceDefault);
  if (TexteVide(texte) || texte.size() > KLimiteTexteLigneUnique || texte.find_first_of("\r\n") != std::string::npos)
    return;
  TCanvas& c = FHote.CanvasPeinture();
  const TFont police = c.Font;
  FHote.PreparerPoliceCellule(c, false);
  AppliquerPoliceCellule(AInfos.FontName);
  c.Font.Style = AInfos.FFontStyle;
  (void)c.TextHeight("0");
  (void)c.TextWidth(texte);
  c.Font = police;
}

// On false nothing is drawn and AEcrit is untouched, so the caller can go on with the general
// layout. On true AEcrit is the rectangle of the text itself, not of the place offered to it.
bool TPeintreCellules::EcrireLigneQuiTient(TCanvas& C, int AX, int AY, int ALargeur, int AHauteur, int ALigne,
                                           const std::string& ATexte, TAlignment AAlign, uint8_t AMode, TRect& AEcrit) {
  // On the grid's own bitmap, a text on one line that fits its width is placed as the general
  // layout places it (no ellipsis, no break, the line's height clipped) with one measure of its
  // width, and written once. Anything else (prefixes, a halo, a line break, an empty width, a text
  // past the one-line limit, a text wider than its place) takes the general layout.
  if (!FHote.PeintSurSonBitmap() || !(AMode & odtLigneUnique) || (AMode & (odtHalo | odtPrefixes)) || ALargeur <= 0 ||
      ALigne <= 0 || ATexte.size() > KLimiteTexteLigneUnique || ATexte.find_first_of("\r\n") != std::string::npos)
    return false;
  const int largeur = C.TextWidth(ATexte);
  if (largeur > ALargeur) return false;
  const int h = (AHauteur != 0 && AHauteur < ALigne) ? AHauteur : ALigne;
  // With AX = 10, ALargeur = 100 and a text 30 wide, x is 10 at the left, 80 at the right and 45
  // centred. The clip ends with the text for left alignment, at the place's right edge for the
  // others.
  int x = AX, gauche = AX, droite = AX + largeur;
  if (AAlign == taRightJustify) {
    x = AX + ALargeur - largeur;
    droite = AX + ALargeur;
  } else if (AAlign == taCenter) {
    x = AX + (ALargeur - largeur) / 2;
    droite = AX + ALargeur;
  }
  const int niveau = C.Save();
  C.IntersectClipRect({gauche, AY, droite, AY + ALigne});
  C.TextOut(x, AY, ATexte);
  C.Restore(niveau);
  AEcrit = {x, AY, x + largeur, AY + h};
  return true;
}

TRect TPeintreCellules::DessinerTexteCellule(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                             int AMarge, TAlignment AAlign, TVerticalAlignment AVAlign,
                                             TFontStyles AStyle, uint8_t AMode) {
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Style = AStyle;
  if (TexteVide(ATexte)) return {};
  const std::vector<std::string>& mots = FHote.MotsRecherche();
  const bool surlignage = !mots.empty() && !FHote.CanvasExpliciteInstalle();
  const int L = c.TextHeight("0");
  const int m = FMetriques.MargeStd();
  const int demi = m / 2;
  TRect r = ARect;
  // A cell too low for the half margins keeps its full height, and its text is centred whatever
  // alignment was asked.
  if (TMetriquesListe::HauteurSuffisante(r, demi, L)) {
    r.Top += demi;
    r.Bottom -= demi;
  } else {
    AVAlign = taVerticalCenter;
  }
  // AMarge itself only moves the left side of left-aligned text. Other alignments take the
  // standard margin on both sides, or none when AMarge is -1, as titles pass it.
  if (AAlign == taLeftJustify) {
    r.Left += AMarge;
    r.Right -= m;
  } else if (AMarge != -1) {
    r.Left += m;
    r.Right -= m;
  }
  const bool multiLigne = r.Height() >= 2 * L;
  int T = L;
  if (multiLigne) {
    TRect mesure{0, 0, std::max(r.Width(), 1), 0};
    (void)c.DrawText(ATexte, mesure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    T = mesure.Height();
    // For its vertical placement, a text higher than the cell counts as the whole lines that fit:
    // a height of 50 with L = 16 gives 48, three lines, and centred text starts 1 pixel down.
    if (T > r.Height()) T = r.Height() - r.Height() % std::max(L, 1);
  }
  const int top = AVAlign == taAlignBottom ? r.Bottom - T
                  : AVAlign == taVerticalCenter ? r.Top + (r.Height() - T) / 2
                                                : r.Top;
  r = {r.Left, top, r.Right, r.Bottom};
  if (!multiLigne) AMode |= 1;
  if (multiLigne && surlignage) {
    // The highlighting at the end of this method writes a single line, so a text that takes more
    // goes through an HTML document given the canvas's font. A text that measures exactly one line
    // carries on below.
    const TRect plie = CalculerRectTexte(c, 0, 0, r.Width(), ATexte, VersAlignement(AAlign), AStyle, 0);
    if (plie.Height() != L) {
      const std::string alignement = AAlign == taRightJustify ? "text-align: right;"
                                     : AAlign == taCenter     ? "text-align: center;"
                                                              : "";
      const std::string source =
          Format("<div style=\"%s\">%s</div>", {alignement, TexteCrLfVersBr(ATexte)});
      THtmlDocument& doc = DocumentHtmlPartage(source);
      doc.SetDefaultFont(c.Font.Name, c.Font.Size(), AStyle);
      doc.SetLineSpacing(lsMemo);
      return DessinerHtml(r, doc, AState, 2, TBrushStyle::bsClear);
    }
    AMode = 3;
  }
  std::vector<std::pair<size_t, size_t>> plages;
  if (surlignage) plages = PlagesRecherche(ATexte, mots);
  if (plages.empty()) {
    if (TRect ecrit; EcrireLigneQuiTient(c, r.Left, top, r.Width(), r.Bottom - top, L, ATexte, AAlign, AMode, ecrit))
      return ecrit;
    return DessinerTexteAligne(c, r.Left, top, r.Width(), r.Bottom - top, ATexte, VersAlignement(AAlign), AStyle, AMode,
                               clNone);
  }
  // Search highlight, one line.
  const int largeurTexte = c.TextWidth(ATexte);
  const int x0 = AAlign == taRightJustify ? r.Right - largeurTexte
                 : AAlign == taCenter     ? r.Left + (r.Width() - largeurTexte) / 2
                                          : r.Left;
  // Characters outside a match are filled too, so their colour must be the one already behind the
  // text. A clear brush does not tell it, and the state's background is used.
  const TColor B = c.Brush.Style == TBrushStyle::bsClear ? FPalette.CouleurFondEtat(AState) : c.Brush.Color;
  c.Brush.Style = TBrushStyle::bsSolid;
  int x = x0;
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    (void)LireCodePoint(ATexte, p);
    bool dedans = false;
    for (const auto& pl : plages)
      if (debut >= pl.first && debut < pl.second) dedans = true;
    c.Brush.Color = dedans ? KCouleurSurlignageRecherche : B;
    const int w = c.TextWidth(std::string_view(ATexte).substr(debut, p - debut));
    if (x + w >= r.Right) {
      c.FillRect({x, top, r.Right, top + L});
      break;
    }
    // A character that starts left of the cell is filled from the edge: r.Left = 10, x = 6 and w =
    // 8 fill 10 to 14. This happens when right-aligned or centred text is wider than its place.
    if (x > r.Left) c.FillRect({x, top, x + w, top + L});
    else if (x + w > r.Left) c.FillRect({r.Left, top, x + w, top + L});
    x += w;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  {
    // The text is written in one piece after the fills, which would otherwise cover it.
    TSauvegardeCanvas garde(c);
    c.IntersectClipRect(r);
    c.TextOut(x0, top, ATexte);
  }
  c.Brush.Color = B;
  return {std::max(x0, r.Left), top, std::min(x0 + largeurTexte, r.Right), top + L};
}
