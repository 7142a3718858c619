// Nodes of the HTML tree: box model, colours, attributes, style declarations and inheritance.
#include "html/VrDrawHTML.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/FragmentSgml.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/TableHtml.h"
#include "graphics/VrRessourcesImages.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Nombres.h"
#include "platform/rtl/Ressources.h"
#include "platform/rtl/Utf16.h"

namespace {

// Trims from both ends each byte up to and including the space, so tabs and line ends go too. The
// cast to unsigned char keeps the bytes of non-ASCII UTF-8 text, which are 0x80 and above, from
// reading as negative and being cut off.
std::string Rogne(std::string_view T) {
  while (!T.empty() && static_cast<unsigned char>(T.front()) <= ' ') T.remove_prefix(1);
  while (!T.empty() && static_cast<unsigned char>(T.back()) <= ' ') T.remove_suffix(1);
  return std::string(T);
}

// Splits at each single space and keeps the empty items: "a  b" with two spaces gives "a", "" and
// "b", and an empty text gives one empty item. Callers therefore test items for emptiness, or go
// through ItemsBoite, which drops them.
std::vector<std::string> DecouperEspaces(const std::string& ATexte) {
  std::vector<std::string> items;
  size_t debut = 0;
  while (true) {
    const size_t p = ATexte.find(' ', debut);
    items.push_back(ATexte.substr(debut, p == std::string::npos ? std::string::npos : p - debut));
    if (p == std::string::npos) break;
    debut = p + 1;
  }
  return items;
}

// The items of a box shorthand: blanks separate, runs of blanks count once.
std::vector<std::string> ItemsBoite(const std::string& ATexte) {
  std::vector<std::string> items;
  for (auto& i : DecouperEspaces(ATexte))
    if (!i.empty()) items.push_back(i);
  return items;
}

}  // namespace

// Integer reading as the run-time library does it, then "%" against ABase.
int ParseIntValue(const std::string& ATexte, int ABase) {
  // Reads leading spaces, a sign, then decimal digits, or hexadecimal ones after "$" or "0x".
  // Reading stops at the first other character, so "12px" gives 12 and "1.5px" gives 1, and a text
  // without digits gives 0.
  size_t i = 0;
  while (i < ATexte.size() && ATexte[i] == ' ') ++i;
  bool negatif = false;
  if (i < ATexte.size() && (ATexte[i] == '-' || ATexte[i] == '+')) negatif = ATexte[i++] == '-';
  int64_t n = 0;
  const size_t debutChiffres = i;
  int base = 10;
  if (i < ATexte.size() && ATexte[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < ATexte.size() && ATexte[i] == '0' && (ATexte[i + 1] == 'x' || ATexte[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  bool chiffre = false;
  for (; i < ATexte.size(); ++i) {
    const char c = ATexte[i];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) v = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else break;
    chiffre = true;
    // Once n reaches 100000000 the further digits are skipped, not rejected. The largest results
    // are 999999999 in decimal and 99999999 * 16 + 15 = 1599999999 in hexadecimal, so the
    // conversion to int at the end cannot overflow.
    if (n < 100000000) n = n * base + v;
  }
  if (!chiffre && i == debutChiffres) return 0;
  if (negatif) n = -n;
  // The percent sign must follow the digits directly. With a base of 200, "25%" gives 50. Callers
  // that want the bare percentage pass 100 as the base, which returns the number unchanged.
  if (i < ATexte.size() && ATexte[i] == '%') return static_cast<int>(std::lround(static_cast<double>(n) * ABase / 100.0));
  return static_cast<int>(n);
}

// Converts to int with both ends held at KLongueurMax, because converting an out-of-range double
// to int is undefined in C++. The first test is written as a negation so that a NaN enters it as
// well: it then comes out as 0, and a very low value as -KLongueurMax.
int LongueurEntiere(double APixels) {
  if (!(APixels > -KLongueurMax)) return APixels != APixels ? 0 : -KLongueurMax;
  if (APixels > KLongueurMax) return KLongueurMax;
  return static_cast<int>(APixels);
}

int ParseAbsIntValue(const std::string& ATexte) { return std::abs(ParseIntValue(ATexte, 0)); }

// Walks back from the end to a digit and compares what follows it with the known units. "12px"
// stops at the 2 and finds "px". The unit must touch the number and end the text: "12 px" or a
// plain "12" gives puNotDefined, and callers treat that as a length without a unit.
TypeParamUnit ParseUnit(const std::string& ATexte) {
  for (size_t i = ATexte.size(); i-- > 0;) {
    if (ATexte[i] >= '0' && ATexte[i] <= '9') {
      const std::string suite = EnMinusculesAscii(ATexte.substr(i + 1));
      if (suite.empty()) continue;
      if (suite == "pt") return puPt;
      if (suite == "px") return puPx;
      if (suite == "%") return puPerCent;
    }
  }
  return puNotDefined;
}

namespace {

// Writes just the output that matches the unit and leaves the other one as the caller had it, so
// callers set both beforehand. Points and pixels are multiplied by ARatio here, which is why
// stored lengths later need the zoom alone. At ratio 1, "12pt" gives 12 * 96 / 72 = 16. A number
// without a unit is taken unscaled when AAllowUnitless is set, and the result is still
// puNotDefined.
TypeParamUnit ParseSizeValue(double ARatio, const std::string& ATexte, int& APixels, int& APercent, bool AAllowUnitless) {
  const int n = ParseIntValue(ATexte, 100);
  const TypeParamUnit u = ParseUnit(ATexte);
  switch (u) {
    case puPt: APixels = LongueurEntiere((n * ARatio) * 96 / 72); break;
    case puPx: APixels = LongueurEntiere(n * ARatio); break;
    case puPerCent: APercent = n; break;
    case puNotDefined:
      if (AAllowUnitless) APixels = n;
      break;
  }
  return u;
}

// The cases are positions in BorderStyleNames, so reordering that table changes the pens. Several
// styles share the solid pen. An unknown word returns false and leaves AStyle untouched, which
// lets ParseBorderValue try each word of a declaration in turn.
bool ParseBorderStyle(const std::string& ATexte, TPenStyle& AStyle) {
  switch (ChercherNom(BorderStyleNames, ATexte)) {
    case 0: AStyle = TPenStyle::psDot; return true;
    case 1: AStyle = TPenStyle::psDash; return true;
    case 2: case 3: case 4: case 5: case 6: case 7: AStyle = TPenStyle::psSolid; return true;
    case 8: case 9: AStyle = TPenStyle::psClear; return true;
    default: return false;
  }
}

// CSS box shorthand: one value for the four sides, two for top/bottom and left/right, three for
// top, left/right and bottom, four clockwise from the top.
bool ParseBoxValues(double ARatio, const std::string& ATexte, TBorderPixels& APixels, TRect& APercent) {
  // Both outputs are cleared before the text is looked at, so an empty declaration resets the box
  // even though the result is false.
  APixels = {0, 0, 0, 0};
  APercent = {};
  const auto items = ItemsBoite(ATexte);
  if (items.empty()) return false;
  int px[4] = {0, 0, 0, 0}, pc[4] = {0, 0, 0, 0};
  const size_t n = std::min<size_t>(items.size(), 4);
  for (size_t i = 0; i < n; ++i) ParseSizeValue(ARatio, items[i], px[i], pc[i], true);
  // Each missing side points to the index of the side it copies: bottom falls back to top, and
  // left falls back to right. With "1px 2px 3px" at ratio 1 the result is top 1, right 2, bottom 3
  // and left 2. Items after the fourth are ignored.
  const size_t haut = 0, droite = n > 1 ? 1 : 0, bas = n > 2 ? 2 : 0, gauche = n > 3 ? 3 : droite;
  APixels[bTop] = px[haut];
  APixels[bRight] = px[droite];
  APixels[bBottom] = px[bas];
  APixels[bLeft] = px[gauche];
  APercent = {pc[gauche], pc[haut], pc[droite], pc[bas]};
  return true;
}

// Takes the words of a border in any order. The first one that starts with a digit is the width,
// then the first known style and the first readable colour among the rest are used. A missing
// style becomes solid and a missing colour becomes CouleurBordure(). Without a width it returns
// false before writing any output.
bool ParseBorderValue(double ARatio, const std::string& ATexte, int& AWidth, TPenStyle& AStyle, TColor& AColor) {
  auto items = DecouperEspaces(ATexte);
  if (items.size() == 1) items[0] = EnMinusculesAscii(items[0]);
  size_t i = 0;
  for (; i < items.size(); ++i)
    if (!items[i].empty() && std::isdigit(static_cast<unsigned char>(items[i][0]))) break;
  if (i == items.size()) return false;
  int pc = 0;
  ParseSizeValue(ARatio, items[i], AWidth, pc, false);
  // The width is removed from the list, and later the style, so that neither word can be tried
  // again as a colour.
  items.erase(items.begin() + static_cast<long>(i));
  bool style = false;
  for (size_t k = 0; k < items.size(); ++k)
    if (!items[k].empty() && ParseBorderStyle(items[k], AStyle)) {
      items.erase(items.begin() + static_cast<long>(k));
      style = true;
      break;
    }
  if (!style) AStyle = TPenStyle::psSolid;
  bool couleur = false;
  for (auto& item : items)
    if (!item.empty() && TexteVersCouleur(item, AColor, clNone)) {
      couleur = true;
      break;
    }
  if (!couleur) AColor = CouleurBordure();
  return true;
}

// Spreads one parsed border over the four sides. When no width is found, all sides are set to zero
// width, a clear pen and no colour, and this is how "border: none" removes a border set earlier.
bool ParseBorderShorthand(double ARatio, const std::string& ATexte, TBorderPixels& APixels, TBorderStyles& AStyles,
                          TBorderColors& AColors) {
  int w = 0;
  TPenStyle s = TPenStyle::psSolid;
  TColor c = clNone;
  if (ParseBorderValue(ARatio, ATexte, w, s, c)) {
    APixels.fill(w);
    AStyles.fill(s);
    AColors.fill(c);
    return true;
  }
  APixels.fill(0);
  AStyles.fill(TPenStyle::psClear);
  AColors.fill(clNone);
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// THtmlContent

THtmlContent::THtmlContent() = default;
THtmlContent::~THtmlContent() = default;

// A node that is not attached to a document works at a ratio of 1, so lengths can be parsed before
// it has one.
double THtmlContent::Ratio() const { return FDocument ? FDocument->FCnvsFontRatio : 1.0; }

// Applies the zoom alone. It suits lengths that were already multiplied by Ratio() when their
// attribute or style was read; using RealDPISize on those would apply the ratio twice.
int THtmlContent::RealSize(int ASize) const {
  if (!FDocument) return ASize;
  return LongueurEntiere(static_cast<double>(ASize) * static_cast<double>(FDocument->ZoomFactor()));
}

// For lengths kept as written in the markup, such as the cell padding: applies both the zoom and
// the screen ratio. At zoom 2 and ratio 1.5, a stored 4 becomes 12.
int THtmlContent::RealDPISize(int ASize) const {
  if (!FDocument || FDocument->FCnvsFontRatio == 1.0) return RealSize(ASize);
  return LongueurEntiere(static_cast<double>(ASize) * static_cast<double>(FDocument->ZoomFactor()) * FDocument->FCnvsFontRatio);
}

// A pixel length wins over a percentage, and zero in either one means not set. The product is made
// in 64 bits, since a large base times a percentage could overflow an int.
int THtmlContent::ResolveSize(int APixels, int APercent, int ABase) const {
  if (APixels != 0) return RealSize(APixels);
  if (APercent != 0) return static_cast<int>(static_cast<int64_t>(ABase) * APercent / 100);
  return 0;
}

// Returns the widest of the four sides. Layout reserves this same width on each side, even when
// the sides differ.
int THtmlContent::BorderWidth() const {
  return RealSize(*std::max_element(FBorderPixels.begin(), FBorderPixels.end()));
}

// A width or height of zero in the result means not set, unless AUseRect asks for the room to be
// filled instead. Pixel sizes are limited to the given room. A percentage height is taken from the
// ancestor that InheritStyles stored in FRelativeHCHeight, so that method must have run before a
// percentage can count here.
TSize THtmlContent::CalcSize(const TRect& ARect, bool AUseRect) {
  TSize s;
  if (FWidth >= 1) s.cx = std::min(RealSize(FWidth), ARect.Width());
  else if (FWidthPerCent > 0) s.cx = LongueurEntiere(FWidthPerCent / 100.0 * ARect.Width());
  if (FHeight >= 1) s.cy = std::min(RealSize(FHeight), ARect.Height());
  else if (FRelativeHCHeight) s.cy = LongueurEntiere(FHeightPerCent / 100.0 * RealSize(FRelativeHCHeight->FHeight));
  else if (AUseRect) s.cy = ARect.Height();
  if (s.cx < 0) s.cx = 0;
  else if (s.cx == 0 && AUseRect) s.cx = ARect.Width();
  return s;
}

// Uses the line height of the nearest block, the node itself included, and does not look further
// up. Pixels come first, then the percentage, then the factor. The percentage leaves AExtra out
// while the factor includes it: with a font height of 20 and an extra of 4, 150% gives 30 and a
// factor of 1.5 gives 36.
int THtmlContent::GetLineHeight(int AFontHeight, int AExtra) const {
  const THtmlContent* n = this;
  while (n && !n->EstBlock()) n = n->FParent;
  if (!n) return AFontHeight + AExtra;
  if (n->FLineHeight != 0) return RealSize(n->FLineHeight);
  if (n->FLineHPerCent != 0) return n->FLineHPerCent * AFontHeight / 100;
  if (n->FLineHFactor != 0) return LongueurEntiere(n->FLineHFactor * (AFontHeight + AExtra));
  return AFontHeight + AExtra;
}

int THtmlContent::PaddingLeft(int ABase) const { return ResolveSize(FPaddingPixels[bLeft], FPaddingPerCent.Left, ABase); }
int THtmlContent::PaddingRight(int ABase) const { return ResolveSize(FPaddingPixels[bRight], FPaddingPerCent.Right, ABase); }
int THtmlContent::PaddingTop() const { return FPaddingPixels[bTop]; }
int THtmlContent::PaddingBottom() const { return FPaddingPixels[bBottom]; }

// A node without a document throws instead of answering no, because the methods that add children
// use FDocument right after this check.
bool THtmlContent::CanAddChild() const {
  if (!FDocument) throw Exception(LoadResString(VrDrawHTML_RS_ErrorDocumentNil));
  return FState == opened;
}

bool THtmlContent::HasBorders() const { return !BorduresNulles(FBorderPixels); }

// Clipping needs a height that is known in advance, either in pixels or relative to an ancestor.
// When FModeImpression is set nothing is clipped and the content runs on.
bool THtmlContent::ClipsContent() const {
  return FOverflowAttribute == oaHidden && (FHeight >= 1 || FRelativeHCHeight) && FDocument &&
         !FDocument->FModeImpression;
}

// The order of the tests decides the colour: a disabled document first, then the selection, the
// document's override, the node's own colour and at last the document's default. An override of
// zero means that there is none. Apart from the disabled case, the choice passes through MapColor.
TColor THtmlContent::ColorFont() const {
  if (!FDocument) return FColors[fcsFont];
  if (!FDocument->VCLEnabled()) return FDocument->DisabledTextColor();
  TColor c;
  if (FSelected) c = CouleurTexteSelection();
  else if (FDocument->FOverrideFtClr != 0) c = FDocument->FOverrideFtClr;
  else if (FColors[fcsFont] != clNone) c = FColors[fcsFont];
  else c = FDocument->FColors[fcsFont];
  return FDocument->MapColor(c);
}

TColor THtmlContent::ColorFrame() const {
  if (!FDocument) return FColors[fcsFrame];
  if (!FDocument->VCLEnabled()) return FDocument->GrayColor();
  return FDocument->MapColor(FSelected ? CouleurTexteSelection() : FColors[fcsFrame]);
}

// Alignment, text angle and URL are copied once, at the moment of attachment. A later change on
// the parent does not reach children that already exist, so the parent's attributes have to be
// applied before its children are added. The other styles come through InheritStyles, which reads
// the ancestors when it runs.
void THtmlContent::SetParent(THtmlContent* AParent) {
  FParent = AParent;
  if (AParent) {
    FVAlign = AParent->FVAlign;
    FHAlign = AParent->FHAlign;
    FTextAngle = AParent->FTextAngle;
    FURL = AParent->FURL;
  }
}

// Falls back to the document, which is itself a block, when no ancestor is one. The result is null
// just when the node has no document either.
THtmlBlock* THtmlContent::ParentBlock() const {
  for (THtmlContent* n = FParent; n; n = n->FParent)
    if (n->EstBlock()) return static_cast<THtmlBlock*>(n);
  return FDocument;
}

// A node with rectangles of its own returns their union and does not look at its children;
// otherwise the union of the children's zones is built recursively. The vide flag makes the first
// rectangle replace u: joining it with the initial zero rectangle would stretch the zone to the
// origin.
TRect THtmlContent::ZoneRect() const {
  auto unir = [](TRect& u, const TRect& r, bool& vide) {
    if (vide) {
      u = r;
      vide = false;
    } else {
      u = {std::min(u.Left, r.Left), std::min(u.Top, r.Top), std::max(u.Right, r.Right), std::max(u.Bottom, r.Bottom)};
    }
  };
  TRect u{};
  bool vide = true;
  if (!FRects.empty()) {
    for (const auto& r : FRects) unir(u, r, vide);
    return u;
  }
  for (const auto& c : FChildNodes) {
    const TRect z = c->ZoneRect();
    if (!z.IsEmpty()) unir(u, z, vide);
  }
  return u;
}

std::string THtmlContent::Title() const { return DecoderEntitesXmlSimples(FTitle, true); }

// The markup carries a number and not a pointer. The object is looked up in the document's
// registry on each call, and the result is null when the id, the document or the registry is
// absent.
void* THtmlContent::NodeData() const {
  if (!FNodeDataId || !FDocument || !FDocument->RegistreObjets()) return nullptr;
  return FDocument->RegistreObjets()->Objet(FNodeDataId);
}

// Creates the child, gives it the defaults of its tag and files it in two lists. FChildNodes owns
// it, while FFlatChildNodes holds a bare pointer, so a child that is destroyed before the document
// must first be taken out of the flat list, as SetClearText does.
THtmlInLine* THtmlContent::AddInlineChild(TypeHtmlInLine AType) {
  if (!CanAddChild()) throw Exception(LoadResString(VrDrawHTML_RS_ErrorNoeudInterdit));
  auto n = std::make_unique<THtmlInLine>(AType);
  THtmlInLine* hi = n.get();
  // Must come before the defaults below, because it copies the parent's vertical alignment, which
  // hiSub and hiSup then replace with their own.
  hi->SetParent(this);
  hi->FDocument = FDocument;
  switch (AType) {
    // These types are leaves. Closing them at once makes CanAddChild refuse any child.
    case hiText: case hiBr: case hiHr: case hiInput: case hiImg: case hiSarpFont: hi->FState = closed; break;
    default: break;
  }
  switch (AType) {
    case hiA: hi->FUrlType = FDocument->UrlType(); break;
    case hiSub: hi->FVAlign = vaAlignBottom; break;
    case hiSup: hi->FVAlign = vaAlignTop; break;
    case hiStrong: case hiB: hi->FftStyles |= fsBold; hi->FFontWeight = fwBold; break;
    case hiEm: case hiI: case hiDfn: case hiCite: case hiVar: case hiAddress:
      hi->FftStyles |= fsItalic;
      hi->FFontStyle = ftsItalic;
      break;
    case hiDel: hi->FftStyles |= fsStrikeOut; break;
    case hiIns: hi->FftStyles |= fsUnderline; break;
    case hiMark: hi->FColors[fcsBkg] = 0x0000FFFF; break;
    case hiCode: case hiKbd: case hiSamp: case hiPre: hi->FftName = "Courier New"; break;
    case hiHr: hi->FColors[fcsFrame] = clSystemColor | 21; break;
    case hiInput: hi->FBorderPixels = {1, 1, 1, 1}; break;
    default: break;
  }
  hi->InitDrawFunc();
  FDocument->FFlatChildNodes.push_back(hi);
  FChildNodes.push_back(std::move(n));
  return hi;
}

// Reads the attributes of a tag from left to right and hands each known one to the virtual
// ApplyAttribute, so inline nodes and blocks add their own handling. With border="2" hidden, the
// first name is applied with the value 2, and the second reaches the end of the text and is
// applied as a flag.
void THtmlContent::ParseAttributes(const std::string& T) {
  size_t i = 0;
  const size_t n = T.size();
  while (i < n) {
    while (i < n && (T[i] == ' ' || T[i] == '\t' || T[i] == '\r' || T[i] == '\n')) ++i;
    const size_t debut = i;
    while (i < n && T[i] != ' ' && T[i] != '/' && T[i] != '=' && T[i] != '>' && T[i] != '\t' && T[i] != '\n' && T[i] != '\r') ++i;
    const std::string nom = EnMinusculesAscii(T.substr(debut, i - debut));
    const int a = ChercherNom(HtmlAttributeNames, nom);
    // The name ran up to the end of the text, so there is no value to read and it can only be a
    // flag.
    if (i >= n) {
      if (a >= 0) ApplyAttribute({}, static_cast<TypeHtmlAttribute>(a), {}, true);
      break;
    }
    if (a >= 0) {
      const char c = T[i];
      if (c == '=') {
        if (i + 1 >= n || T[i + 1] != '"') return;  // unquoted and single-quoted values end the list
        const size_t valeur = i + 2;
        const size_t fin = T.find('"', valeur);
        if (fin == std::string::npos) return;
        // An attribute with an empty value is passed over without calling ApplyAttribute, so the
        // node keeps what it had.
        if (fin > valeur) {
          const std::string v = T.substr(valeur, fin - valeur);
          if (a == haStyle) {
            // Cuts the style text into declarations at the semicolons and sends each one as its
            // own haStyle call, with the property name in lower case as the first argument.
            // "color: red; width: 5px" gives two calls, for color with "red" and for width with
            // "5px".
            size_t p = 0;
            while (p < v.size()) {
              const size_t deux = v.find(':', p);
              if (deux == std::string::npos) break;
              const std::string propriete = EnMinusculesAscii(Rogne(v.substr(p, deux - p)));
              size_t q = deux + 1;
              while (q < v.size() && v[q] == ' ') ++q;
              const size_t pv = v.find(';', q);
              const std::string valeurStyle = v.substr(q, pv == std::string::npos ? std::string::npos : pv - q);
              ApplyAttribute(propriete, haStyle, valeurStyle, false);
              if (pv == std::string::npos) break;
              p = pv + 1;
            }
          } else {
            size_t q = 0;
            while (q < v.size() && v[q] == ' ') ++q;
            ApplyAttribute({}, static_cast<TypeHtmlAttribute>(a), v.substr(q), false);
          }
        }
        i = fin + 1;
        continue;
      }
      // A bare name counts as a flag when it is followed by a blank, by the closing bracket or by
      // a slash that closes the tag. The step after this block then moves past that delimiter,
      // which guarantees that the loop advances.
      if (c == ' ' || c == '>' || c == '\t' || c == '\n' || c == '\r' || (c == '/' && i + 1 < n && T[i + 1] == '>'))
        ApplyAttribute({}, static_cast<TypeHtmlAttribute>(a), {}, true);
    }
    ++i;
  }
}

// Handles the attributes shared by inline nodes and blocks. Both derived versions call this one
// first and then treat their own. haStyle falls through to the default here because each derived
// class decides which of its types accept styles.
void THtmlContent::ApplyAttribute(const std::string&, TypeHtmlAttribute A, const std::string& V, bool AFlag) {
  if (AFlag) {
    // Attributes written alone act only when they are flags.
    switch (A) {
      case haHidden: FHidden = true; break;
      case haOverrideFtSize: FOverrideFtSize = true; break;
      default: break;
    }
    return;
  }
  switch (A) {
    case haId: FId = V; break;
    case haTObject: {
      // An id filed in the registry of whoever built the markup; anything else names nothing.
      char* fin = nullptr;
      const unsigned long long id = std::strtoull(V.c_str(), &fin, 10);
      // The whole value must be a decimal number. With any trailing character, or an empty value,
      // the id becomes 0, which NodeData reads as no object.
      FNodeDataId = (fin && *fin == 0 && !V.empty()) ? id : 0;
      break;
    }
    case haBorder: {
      const int b = ParseAbsIntValue(V);
      // A border of zero is ignored, so it does not take away one that a style has set. The width
      // is stored with the screen ratio already applied, and the zoom comes when it is drawn.
      if (b > 0) {
        FBorderPixels.fill(LongueurEntiere(b * Ratio()));
        FBorderStyles.fill(TPenStyle::psSolid);
        FBorderColors.fill(CouleurBordure());
      }
      break;
    }
    case haTitle: FTitle = V; break;
    case haClass:
      FClass = V;
      if (FDocument && FDocument->OnDecodeClass) FDocument->OnDecodeClass(V, this);
      break;
    case haOnClick: FOnClick = V; break;
    case haOnMouseOver: FOnMouseOver = V; break;
    case haOnMouseOut: FOnMouseOut = V; break;
    case haHidden: FHidden = true; break;
    case haOverrideFtSize: FOverrideFtSize = true; break;
    case haTag: {
      // Accepts decimal, or hexadecimal after a dollar sign: "$1F" gives 31. The tag is changed
      // only if the entire text was read and holds at least one character after the sign.
      const bool hexa = !V.empty() && V[0] == '$';
      char* fin = nullptr;
      const long long t = std::strtoll(V.c_str() + (hexa ? 1 : 0), &fin, hexa ? 16 : 10);
      if (fin && *fin == 0 && V.size() > (hexa ? 1u : 0u)) FNodeTag = t;
      break;
    }
    default: break;
  }
}

// Returns false for a declaration this class does not finish, which tells THtmlBlock::ApplyStyle
// to take over: list-style-type, transform and a line-height without a known unit. An empty value
// counts as done. Keywords that their table does not know mostly leave the field as it was.
bool THtmlContent::ApplyStyle(TypeHtmlStyle P, const std::string& V) {
  if (V.empty()) return true;
  const double r = Ratio();
  switch (P) {
    case hsFontFamily: {
      std::string nom;
      for (char c : V)
        if (c != '\'' && c != '"') nom += c;
      // Only the first family of the list is kept, with its quotes removed, so a list such as
      // 'Arial', sans-serif gives Arial.
      const size_t virgule = nom.find(',');
      if (virgule != std::string::npos) nom.resize(virgule);
      FftName = nom;
      break;
    }
    case hsFontSize: {
      // The ancestors' size must be known before the declaration is applied, because the entries
      // at 7 and 8 of FontSizeNames shift the inherited FDeltaFtSize by one step. The entries from
      // 0 to 6 replace it with a value from -2 to 4, and the one at 2 gives 0.
      InheritStyles();
      FAttrDecoded = true;
      const int k = ChercherNom(FontSizeNames, V);
      if (k >= 0 && k <= 6) FDeltaFtSize = k - 2;
      else if (k == 7) FDeltaFtSize -= 1;
      else if (k == 8) FDeltaFtSize += 1;
      else if (k < 0) {
        switch (ParseUnit(V)) {
          case puPt: FftSize = ParseAbsIntValue(V); FFtUnit = puPt; break;
          case puPx: {
            int px = 0, pc = 0;
            ParseSizeValue(r, V, px, pc, false);
            FftSize = px;
            FFtUnit = puPx;
            break;
          }
          default: FFtUnit = puNotDefined; break;
        }
      }
      break;
    }
    case hsFontStyle: {
      const int k = ChercherNom(FontStyleNames, V);
      if (k < 0) break;
      FFontStyle = static_cast<TypeFontStyle>(k);
      if (k == ftsNormal || k == ftsNone) FftStyles &= static_cast<TFontStyles>(~fsItalic);
      else if (k == ftsItalic || k == ftsOblique) FftStyles |= fsItalic;
      break;
    }
    case hsFontWeight: {
      const int k = ChercherNom(FontWeightNames, V);
      if (k >= 0) {
        FFontWeight = static_cast<TypeFontWeight>(k);
        if (k == fwNormal || k == fwLighter) FftStyles &= static_cast<TFontStyles>(~fsBold);
        else if (k == fwBold || k == fwBolder) FftStyles |= fsBold;
      } else if (std::isdigit(static_cast<unsigned char>(V[0]))) {
        // Numeric weights are reduced to two states: 400 and below is normal, and anything above,
        // such as 500, is bold.
        const bool gras = ParseIntValue(V, 0) > 400;
        FFontWeight = gras ? fwBold : fwNormal;
        if (gras) FftStyles |= fsBold;
        else FftStyles &= static_cast<TFontStyles>(~fsBold);
      }
      break;
    }
    case hsTextDecoration: {
      const int k = ChercherNom(TextDecorationNames, V);
      if (k < 0) break;
      // FTextDeco is a set of bits indexed by the keyword. Inherit replaces the whole set, and any
      // other keyword clears the inherit bit. InheritStyles tests that bit to decide whether to
      // take the underline and strike-out of the ancestors.
      if (k == tdInherit) {
        FTextDeco = 1u << tdInherit;
        break;
      }
      if (k == tdUnderline) FftStyles |= fsUnderline;
      if (k == tdLineThrough) FftStyles |= fsStrikeOut;
      if (k == tdNone) FftStyles &= static_cast<TFontStyles>(~(fsUnderline | fsStrikeOut));
      FTextDeco = static_cast<uint8_t>((FTextDeco & ~(1u << tdInherit)) | (1u << k));
      break;
    }
    case hsTextAlign: { const int k = ChercherNom(HAlignNames, V); if (k >= 0) FHAlign = static_cast<TypeHAlignment>(k); break; }
    case hsVerticalAlign: { const int k = ChercherNom(VAlignNames, V); if (k >= 0) FVAlign = static_cast<TypeVAlignment>(k); break; }
    // Pixels and a percentage exclude each other, so setting one clears the other. A number
    // without a unit returns false and is read as a factor by THtmlBlock::ApplyStyle.
    case hsLineHeight: {
      int px = 0, pc = 0;
      const auto u = ParseSizeValue(r, V, px, pc, false);
      if (u == puPx || u == puPt) {
        FLineHeight = px;
        FLineHPerCent = 0;
        return true;
      }
      if (u == puPerCent) {
        FLineHPerCent = pc;
        FLineHeight = 0;
        return true;
      }
      return false;
    }
    case hsColor: { TColor c; TexteVersCouleur(V, c, FDocument ? FDocument->FColors[fcsFont] : clNone); FColors[fcsFont] = c; break; }
    case hsBackgroundColor: { TColor c; TexteVersCouleur(V, c, clNone); FColors[fcsBkg] = c; break; }
    // ParseSizeValue fills only the field of the unit it found, and the signs are dropped because
    // a negative size has no use in CalcSize.
    case hsWidth: ParseSizeValue(r, V, FWidth, FWidthPerCent, false); FWidth = std::abs(FWidth); FWidthPerCent = std::abs(FWidthPerCent); break;
    case hsHeight: ParseSizeValue(r, V, FHeight, FHeightPerCent, false); FHeight = std::abs(FHeight); FHeightPerCent = std::abs(FHeightPerCent); break;
    case hsBorderWidth: { TRect pc; ParseBoxValues(r, V, FBorderPixels, pc); break; }
    case hsBorderStyle: { TPenStyle s; if (ParseBorderStyle(V, s)) FBorderStyles.fill(s); break; }
    case hsBorderColor: CouleursBorduresDepuisTexte(V, FBorderColors, CouleurBordure()); break;
    case hsBorderRadius: ParseSizeValue(r, V, FBorderRadius, FBorderRadius, true); break;
    case hsOutlineWidth: { TRect pc; ParseBoxValues(r, V, FOutlinePixels, pc); break; }
    // Only the top entry is set because DrawBorders reads the outline's style, width and colour
    // from the top side alone.
    case hsOutlineStyle: { TPenStyle s; if (ParseBorderStyle(V, s)) FOutlineStyles[bTop] = s; break; }
    case hsOutlineColor: CouleursBorduresDepuisTexte(V, FOutlineColors, CouleurBordure()); break;
    case hsOutline: ParseBorderShorthand(r, V, FOutlinePixels, FOutlineStyles, FOutlineColors); break;
    case hsMargin: ParseBoxValues(r, V, FMarginPixels, FMarginPerCent); break;
    case hsMarginLeft: ParseSizeValue(r, V, FMarginPixels[bLeft], FMarginPerCent.Left, true); break;
    case hsMarginTop: ParseSizeValue(r, V, FMarginPixels[bTop], FMarginPerCent.Top, true); break;
    case hsMarginRight: ParseSizeValue(r, V, FMarginPixels[bRight], FMarginPerCent.Right, true); break;
    case hsMarginBottom: ParseSizeValue(r, V, FMarginPixels[bBottom], FMarginPerCent.Bottom, true); break;
    case hsBorder: ParseBorderShorthand(r, V, FBorderPixels, FBorderStyles, FBorderColors); break;
    case hsBorderLeft: case hsBorderTop: case hsBorderRight: case hsBorderBottom: {
      const TypeBorder c = P == hsBorderLeft ? bLeft : P == hsBorderTop ? bTop : P == hsBorderRight ? bRight : bBottom;
      ParseBorderValue(r, V, FBorderPixels[c], FBorderStyles[c], FBorderColors[c]);
      break;
    }
    case hsPadding: ParseBoxValues(r, V, FPaddingPixels, FPaddingPerCent); break;
    case hsPaddingLeft: ParseSizeValue(r, V, FPaddingPixels[bLeft], FPaddingPerCent.Left, true); break;
    case hsPaddingTop: ParseSizeValue(r, V, FPaddingPixels[bTop], FPaddingPerCent.Top, true); break;
    case hsPaddingRight: ParseSizeValue(r, V, FPaddingPixels[bRight], FPaddingPerCent.Right, true); break;
    case hsPaddingBottom: ParseSizeValue(r, V, FPaddingPixels[bBottom], FPaddingPerCent.Bottom, true); break;
    case hsTextShadow: {
      // SetOff differs from NotDefined: it records an explicit refusal, so InheritStyles does not
      // bring back the shadow of an ancestor.
      if (V.find("none") != std::string::npos) {
        FShadowText = SetOff;
        break;
      }
      FShadowText = SetOn;
      // The items are read by position: horizontal offset, vertical offset, then colour. "2px 3px
      // red" gives the offsets 2 and 3. Offsets that are left out stay at zero, and a missing
      // colour stays at 0.
      const auto items = DecouperEspaces(V);
      FShadowSize = {};
      FShadowClr = 0;
      if (items.size() > 0) FShadowSize.cx = ParseIntValue(items[0], 100);
      if (items.size() > 1) FShadowSize.cy = ParseIntValue(items[1], 100);
      if (items.size() > 2) TexteVersCouleur(Rogne(items[2]), FShadowClr, 0);
      break;
    }
    case hsOverflow: { const int k = ChercherNom(OverflowNames, V); if (k >= 0) FOverflowAttribute = static_cast<TypeOverflowAttribute>(k); break; }
    case hsTextOverflow: { const int k = ChercherNom(TxtOverflowNames, V); if (k >= 0) FTxtOverflowAttribute = static_cast<TypeTxtOverflowAttr>(k); break; }
    case hsWhiteSpace: { const int k = ChercherNom(WhiteSpaceNames, V); if (k >= 0) FWhiteSpace = static_cast<TypeWhiteSpace>(k); break; }
    case hsListStyleType: case hsTransform: return false;
  }
  return true;
}

// Walks from the parent up to the root and fills what the node has not set. Since a field is
// filled only while it still has its unset value, the nearest ancestor that defines it wins. The
// parents' own fields are read as they are, whether or not they have inherited yet, because the
// walk goes on to the top.
void THtmlContent::InheritStyles() {
  FRelativeHCHeight = nullptr;
  FCumulDeltaFtSize = false;
  FPreStyle = false;
  for (THtmlContent* a = FParent; a; a = a->FParent) {
    if (FftSize == 0 && a->FftSize > 0) {
      FftSize = a->FftSize;
      FFtUnit = a->FFtUnit;
    }
    if (FDeltaFtSize == 0) FDeltaFtSize = a->FDeltaFtSize;
    // Bold and italic are added from any ancestor that has them, as long as the node's own weight
    // or style is still set to inherit. An explicit normal on the node therefore holds against a
    // bold ancestor.
    if (FFontWeight == fwInherit && (a->FftStyles & fsBold)) FftStyles |= fsBold;
    if (FFontStyle == ftsInherit && (a->FftStyles & fsItalic)) FftStyles |= fsItalic;
    if (FTextDeco & (1u << tdInherit)) FftStyles |= a->FftStyles & (fsUnderline | fsStrikeOut);
    if (FOlAttribute == Numeric) FOlAttribute = a->FOlAttribute;
    if (FftName.empty()) FftName = a->FftName;
    if (InheritsFontColor() && FColors[fcsFont] == clNone) FColors[fcsFont] = a->FColors[fcsFont];
    if (FShadowText == NotDefined) {
      FShadowText = a->FShadowText;
      if (a->FShadowText == SetOn) {
        FShadowSize = a->FShadowSize;
        FShadowClr = a->FShadowClr;
      }
    }
    if (!FOverrideFtSize) FOverrideFtSize = a->FOverrideFtSize;
    if (!a->EstBlock()) {
      const auto t = static_cast<THtmlInLine*>(a)->FInLineType;
      if (t == hiSub || t == hiSup) {
        FDeltaFtSize -= 1;
        FCumulDeltaFtSize = true;
      }
      if (t == hiPre) FPreStyle = true;
    } else if (static_cast<THtmlBlock*>(a)->FBlockType == hbTh) {
      FftStyles |= fsBold;
    }
    if (FOverflowAttribute == oaInherit) FOverflowAttribute = a->FOverflowAttribute;
    if (FTxtOverflowAttribute == toaInherit) FTxtOverflowAttribute = a->FTxtOverflowAttribute;
    if (FWhiteSpace == whsInherit) FWhiteSpace = a->FWhiteSpace;
    // A percentage height needs an ancestor with a height in pixels, and the nearest one is kept
    // for CalcSize. If a table without such a height comes first, the percentage is dropped and
    // the search ends. It is also dropped below when the walk finds no base at all.
    if (FHeightPerCent >= 1 && !FRelativeHCHeight) {
      if (a->FHeight >= 1) FRelativeHCHeight = a;
      else if (a->EstBlock() && static_cast<THtmlBlock*>(a)->FBlockType == hbTable) FHeightPerCent = 0;
    }
  }
  if (!FRelativeHCHeight) FHeightPerCent = 0;
}

// Draws around the rectangles that the virtual GetBorderRects supplies. If the four sides are
// alike, one rectangle is drawn, rounded if a radius is set; otherwise each side with a width
// becomes its own line. The pen's style and width are put back to solid and 1 at the end, since
// the canvas is shared with the rest of the drawing.
void THtmlContent::DrawBorders(TContexteDisposition& ACtx) {
  std::vector<TRect> rects;
  if (!GetBorderRects(rects) || !FDocument || !ACtx.Canvas) return;
  TCanvas& c = *ACtx.Canvas;
  c.Brush.Style = TBrushStyle::bsClear;
  for (TRect r : rects) {
    if (BorduresNulles(FBorderPixels)) continue;
    if (BorduresUniformes(FBorderPixels, FBorderColors, FBorderStyles)) {
      c.Pen.Color = CouleurSysteme(FBorderColors[bTop] == clNone ? CouleurBordure() : FBorderColors[bTop]);
      c.Pen.Style = FBorderStyles[bTop];
      c.Pen.Width = std::max(1, RealSize(FBorderPixels[bTop]));
      if (FBorderRadius != 0) FDocument->RoundRectangle(ACtx, r, FBorderRadius);
      else FDocument->Rectangle(ACtx, r);
    } else {
      // The right and bottom edges lie just outside the area, so they move in by one pixel for the
      // separate lines to fall on its last column and row.
      r.Right -= 1;
      r.Bottom -= 1;
      auto cote = [&](TypeBorder b, TPoint p1, TPoint p2) {
        if (FBorderPixels[b] == 0) return;
        c.Pen.Color = CouleurSysteme(FBorderColors[b] == clNone ? CouleurBordure() : FBorderColors[b]);
        c.Pen.Style = FBorderStyles[b];
        c.Pen.Width = std::max(1, RealSize(FBorderPixels[b]));
        FDocument->Line(ACtx, p1, p2);
      };
      cote(bLeft, {r.Left, r.Top}, {r.Left, r.Bottom});
      cote(bTop, {r.Left, r.Top}, {r.Right, r.Top});
      cote(bRight, {r.Right, r.Bottom}, {r.Right, r.Top});
      cote(bBottom, {r.Right, r.Bottom}, {r.Left, r.Bottom});
    }
  }
  if (FOutlineStyles[bTop] != TPenStyle::psClear && FOutlinePixels[bTop] != 0 && FOutlineColors[bTop] != clNone) {
    c.Pen.Width = std::max(1, RealSize(FOutlinePixels[bTop]));
    c.Pen.Color = CouleurSysteme(FOutlineColors[bTop]);
    c.Pen.Style = FOutlineStyles[bTop];
    for (TRect r : rects) {
      // The outline is pushed outwards by half its width: a width of 4 grows the rectangle by 2 on
      // each side.
      r.Inflate(FOutlinePixels[bTop] / 2, FOutlinePixels[bTop] / 2);
      c.Rectangle(r);
    }
  }
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
}

// ---------------------------------------------------------------------------------------------
// THtmlInLine

int THtmlInLine::BorderWidth() const {
  // Inline borders are held to the document's MinLineWidth(), so a thick border does not push
  // apart the text of a line.
  const int b = THtmlContent::BorderWidth();
  return FDocument ? std::min(b, FDocument->MinLineWidth()) : b;
}

// Stores the member function of THtmlDocument that draws this type. It depends on the type alone
// and is chosen once, when the node is added to its parent.
void THtmlInLine::InitDrawFunc() {
  switch (FInLineType) {
    case hiText: FDrawFunc = &THtmlDocument::DrawHiText; break;
    case hiBr: FDrawFunc = &THtmlDocument::DrawHiBr; break;
    case hiHr: FDrawFunc = &THtmlDocument::DrawHiHr; break;
    case hiImg: FDrawFunc = &THtmlDocument::DrawHiImg; break;
    case hiSarpFont: FDrawFunc = &THtmlDocument::DrawHiSarpFont; break;
    case hiInput: case hiSelect: case hiTextArea: FDrawFunc = &THtmlDocument::DrawHiInput; break;
    default: FDrawFunc = &THtmlDocument::DrawHiContainer; break;
  }
}

TSize THtmlInLine::CalcSize(const TRect& ARect, bool AUseRect) {
  // Only a text area with a canvas at hand is sized from its text. The other types use the general
  // rule, and so does a text area before the document has a canvas.
  if (FInLineType != hiTextArea || !FDocument || !FDocument->FCanvas) return THtmlContent::CalcSize(ARect, AUseRect);
  const TSize m = FDocument->FCanvas->TextExtent("M");
  TSize s;
  if (FCols > 0) s.cx = std::min(FCols * m.cx, ARect.Width());
  // For a text area the rows and columns come first, then the sizes from the style, then a default
  // of 25 by 2 letters M. Two rows are added to the requested height: with 3 rows and an M of 15
  // pixels the height is 5 * 15 = 75.
  if (FRows > 0) s.cy = (FRows + 2) * m.cy;
  // The room is not used as a fallback here; if it were, the result would never be zero and the
  // default size below could not apply.
  const TSize h = THtmlContent::CalcSize(ARect, false);
  if (s.cx == 0) s.cx = h.cx;
  if (s.cy == 0) s.cy = h.cy;
  if (s.cx == 0) s.cx = 25 * m.cx;
  if (s.cy == 0) s.cy = 2 * m.cy;
  return s;
}

TRect THtmlInLine::ContentRect(const TRect& ARect, TPoint APos) {
  const TSize s = CalcSize(ARect, true);
  TRect r;
  r.Left = APos.X + PaddingLeft(s.cx);
  r.Top = APos.Y + PaddingTop();
  r.Right = r.Left + s.cx - PaddingRight(s.cx);
  r.Bottom = r.Top + s.cy - PaddingBottom();
  return r;
}

int THtmlInLine::GetLineHeight(int AFontHeight, int AExtra) const {
  return FInLineType == hiTextArea ? AFontHeight : THtmlContent::GetLineHeight(AFontHeight, AExtra);
}

bool THtmlInLine::CanAddChild() const {
  return THtmlContent::CanAddChild() && FInLineType != hiText && FInLineType != hiInput;
}

bool THtmlInLine::HasBorders() const {
  switch (FInLineType) {
    case hiSpan: case hiA: case hiSub: case hiSup: case hiDel: case hiIns: case hiMark: case hiDfn: case hiCode:
    case hiCite: case hiVar: case hiKbd: case hiSamp: case hiAddress: case hiPre: case hiImg: case hiSarpFont:
      return THtmlContent::HasBorders();
    default: return false;
  }
}

void THtmlInLine::PaintBorders(TContexteDisposition& ACtx, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!HasBorders()) return;
  // While measuring nothing is drawn, but the position still moves on by two pixels below. Both
  // passes must advance by the same amount, or the drawn text would not fall where it was
  // measured.
  if (!ACtx.EnMesure()) DrawBorders(ACtx);
  FDocument->MoveToX(ACurrentPos, ACurrentPos.X + 2, AMaxXPos);
}

namespace {
// Gathers the rectangles of all descendants in document order and joins neighbours with the same
// top, which gives one box for each line of text. Pieces from 10 to 40 and from 40 to 90 on one
// line become a box from 10 to 90. The comparison is with the last box alone, so it relies on that
// order. Line breaks are left out.
void CollectBorderRects(const THtmlContent* AHC, std::vector<TRect>& ARects) {
  for (const auto& c : AHC->FChildNodes) {
    const bool br = !c->EstBlock() && static_cast<const THtmlInLine*>(c.get())->FInLineType == hiBr;
    if (!br)
      for (const auto& r : c->FRects) {
        if (r.IsEmpty()) continue;
        if (!ARects.empty() && ARects.back().Top == r.Top) {
          ARects.back().Right = std::max(ARects.back().Right, r.Right);
          ARects.back().Bottom = std::max(ARects.back().Bottom, r.Bottom);
        } else {
          ARects.push_back(r);
        }
      }
    CollectBorderRects(c.get(), ARects);
  }
}
}  // namespace

// The descendants' boxes are preferred, then the node's own rectangles, then the stored border
// rectangle. Each box is then widened by the padding and by half the border plus one pixel, so
// that the line stays clear of the text: a border of 2 gives a margin of 2.
bool THtmlInLine::GetBorderRects(std::vector<TRect>& ARects) {
  ARects.clear();
  CollectBorderRects(this, ARects);
  if (ARects.empty()) ARects = FRects;
  if (ARects.empty() && FDrawBorderRect.Height() > 0) ARects.push_back(FDrawBorderRect);
  if (ARects.empty()) return false;
  const int w = BorderWidth() / 2 + 1;
  const int b = FBckUpDrawingRect.Width();
  for (auto& r : ARects) {
    r.Left -= PaddingLeft(b) + w;
    r.Top -= PaddingTop() + w;
    r.Right += PaddingRight(b) + w;
    r.Bottom += PaddingBottom() + w;
  }
  return true;
}

// Adds the background to the common inheritance. The search stops at the first enclosing block, so
// text takes the colour of a span around it but not that of its paragraph. A hiSarpFont node is
// the exception and goes on through the blocks.
void THtmlInLine::InheritStyles() {
  THtmlContent::InheritStyles();
  if (FColors[fcsBkg] != clNone) return;
  for (THtmlContent* a = FParent; a; a = a->FParent) {
    if (a->EstBlock() && FInLineType != hiSarpFont) break;
    if (a->FColors[fcsBkg] != clNone) {
      FColors[fcsBkg] = a->FColors[fcsBkg];
      break;
    }
  }
}

void THtmlInLine::ApplyAttribute(const std::string& AName, TypeHtmlAttribute A, const std::string& AValeur, bool AFlag) {
  // The common part receives the value still escaped. The decoding below concerns only the text
  // attributes handled in this class.
  THtmlContent::ApplyAttribute(AName, A, AValeur, AFlag);
  // Texts and glyph codes are written escaped by the text builders.
  const bool texte = A == haValue || A == haSarpCode || A == haFfSarpCode || A == haSarpSupTxt || A == haName;
  const std::string V = texte ? DecoderEntitesTolerant(AValeur, GetEntitesHtmlParDefaut()) : AValeur;
  if (AFlag) {
    switch (A) {
      case haChecked: FChecked = true; break;
      case haDisabled: FDisabled = true; break;
      case haReadOnly: FReadOnly = true; break;
      case haSarpDtrFr: FSarpDetourForce = true; break;
      case haSarpBlcDs: FSarpFontRondBlancEnDessous = true; break;
      case haFfSarpDtr: FFullFrmDetour = true; break;
      default: break;
    }
    return;
  }
  switch (A) {
    case haStyle:
      switch (FInLineType) {
        case hiSpan: case hiA: case hiHr: case hiInput: case hiSelect: case hiTextArea: case hiPre: case hiImg: case hiSarpFont: {
          const int p = ChercherNom(HtmlStyleNames, AName);
          // The value is put in lower case so that units, keywords and colour names match their
          // tables. An unknown property name is ignored.
          if (p >= 0) ApplyStyle(static_cast<TypeHtmlStyle>(p), EnMinusculesAscii(V));
          break;
        }
        default: break;
      }
      break;
    case haHref:
      if (FInLineType != hiA) break;
      FURL = DecoderEntitesXmlSimples(V, false);
      if (!FURL.empty()) {
        // The link is styled here and again when its class is read, because the attributes may
        // come in either order. In both places a URL that starts with "#" gets the disabled text
        // colour afterwards, so that this colour is the one that stays.
        StyleLienUrl(FUrlType, FftStyles, FColors[fcsFont]);
        if (FURL[0] == '#') FColors[fcsFont] = FDocument->DisabledTextColor();
      }
      break;
    case haClass:
      if (FInLineType != hiA) break;
      FUrlType = TypeUrlDepuisNom(V);
      StyleLienUrl(FUrlType, FftStyles, FColors[fcsFont]);
      if (!FURL.empty() && FURL[0] == '#') FColors[fcsFont] = FDocument->DisabledTextColor();
      break;
    case haType:
      if (FInLineType != hiInput) break;
      if (const int k = ChercherNom(InputTypeNames, V); k >= 0) FInputAttribute = static_cast<TypeInputAttribute>(k);
      // Only an alignment that is still inherited is changed, so one set by an earlier style or
      // copied from the parent is kept.
      if (FHAlign == haInherit) FHAlign = haRight;
      break;
    case haValue: FValue = V; break;
    case haChecked: FChecked = true; break;
    case haDisabled: FDisabled = true; break;
    case haDown: FDown = true; break;
    case haReadOnly: FReadOnly = true; break;
    case haName: FName = V; break;
    // The limit of 1000 on rows, columns and size keeps the products with the letter size in
    // CalcSize within an int.
    case haRows: FRows = std::min(ParseAbsIntValue(V), 1000); break;
    case haCols: FCols = std::min(ParseAbsIntValue(V), 1000); break;
    case haMaxLength: FMaxLength = ParseAbsIntValue(V); break;
    case haSize: FInputSize = std::min(ParseAbsIntValue(V), 1000); break;
    case haSrc: {
      if (FInLineType != hiImg) break;
      // Set before any decoding, so that a picture that was asked for but could not be loaded is
      // told apart from a node where none was requested.
      FImageDemandee = true;
      std::string v;
      // Line ends are removed first because long encoded data is often wrapped over several lines,
      // and the prefix is compared from the very first character.
      for (char c : V)
        if (c != '\r' && c != '\n') v += c;
      for (size_t f = 0; f < DataUriPrefixes.size(); ++f) {
        const std::string_view prefixe = DataUriPrefixes[f];
        if (v.compare(0, prefixe.size(), prefixe) != 0) continue;
        std::vector<uint8_t> octets;
        if (!Base64Decoder(std::string_view(v).substr(prefixe.size()), octets)) break;
        try {
          // The picture is moved into the node only after it was decoded and found to have a real
          // size. Otherwise FImage keeps its former value.
          auto image = std::make_unique<TImage>(TImage::DepuisOctets(octets));
          if (image->Width() <= 0 || image->Height() <= 0) break;
          // A bitmap is transparent where it has the colour of its bottom-left pixel.
          if (f == ifBmp) image->RendreTransparente(image->Couleur(0, image->Height() - 1));
          FImage = std::move(image);
        } catch (const Exception&) {
          // An unreadable picture leaves the node without one.
        }
        break;
      }
      break;
    }
    case haWidth:
    case haHeight: {
      if (FInLineType != hiImg) break;
      // A length in pixels, or for the width a percentage; anything else (negative, unreadable) counts as missing.
      const int n = ParseIntValue(V, 100);
      if (n <= 0) break;
      const bool pourcent = ParseUnit(V) == puPerCent;
      if (A == haHeight) {
        // Stored with the screen ratio applied; TailleAttributs adds the zoom. A height given as a
        // percentage is ignored, while a width as a percentage is kept apart and resolved against
        // the room.
        if (!pourcent) FHauteurAttribut = LongueurEntiere(n * Ratio());
      } else if (pourcent) {
        FLargeurAttributPourcent = n;
      } else {
        FLargeurAttribut = LongueurEntiere(n * Ratio());
      }
      break;
    }
    case haResourceId:
      FResourceId = V;
      if (V.empty() || !FDocument) break;
      FImageDemandee = FInLineType == hiImg;
      // A picture of the program's resources: its PNG through the image cache, else its JPEG,
      // else its bitmap.
      if (TrouverRessource(V, TVrPngImage::KTypeRessource) || !(TrouverRessource(V, "JPEG") || TrouverRessource(V, "BITMAP"))) {
        FPng = FDocument->ImageCache(V);
        break;
      }
      for (auto* charger : {&JPEGDepuisRessource, &BitmapDepuisRessource}) {
        try {
          // The exception is caught inside the loop, so a JPEG that fails to load still leaves the
          // bitmap its turn.
          auto image = (*charger)(V);
          if (image && image->Width() > 0 && image->Height() > 0) {
            FImage = std::move(image);
            break;
          }
        } catch (const Exception&) {
          // Missing or unreadable: the next kind, else no picture.
        }
      }
      break;
    case haSarpCode: {
      size_t p = 0;
      // Only the first character of the decoded text counts, and an empty value gives code 0.
      FSarpCode = V.empty() ? 0 : LireCodePoint(V, p);
      break;
    }
    case haSarpSupTxt: FSarpStateText = V; break;
    case haSarpSup:
      if (const int k = ChercherNomSarp(NomsSuperpositionsSarp, V); k >= 0) FSarpSuperPos = static_cast<TypeSarpFontSuperposition>(k);
      break;
    case haSarpSupClr:
      if (const int k = ChercherNomSarp(NomsCouleursSarp, V); k >= 0) FSarpSupClr = static_cast<TypeSarpFontColor>(k);
      break;
    case haFfSarpCode: FFullFrmSarpCode = V; break;
    case haFfSarpClr:
      if (const int k = ChercherNomSarp(NomsCouleursSarp, V); k >= 0) FFullFrmSarpClr = static_cast<TypeSarpFontColor>(k);
      break;
    case haFfSarpRatio:
      if (const int k = ChercherNomSarp(NomsRatiosSarp, V); k >= 0) FFullFrmSarpRatio = static_cast<TypeSarpFontRatio>(k);
      break;
    case haFfSarpDtr: FFullFrmDetour = true; break;
    case haSarpDtrFr: FSarpDetourForce = true; break;
    case haSarpBlcDs: FSarpFontRondBlancEnDessous = true; break;
    case haSarpDtrClr: TexteVersCouleur(V, FSarpDetourColor, clNone); break;
    default: break;
  }
}

// What is returned depends on the type: the node's own text, the text of its descendants for a
// span, or both for a text area. The types not named here give an empty text.
std::string THtmlInLine::ClearText() const {
  switch (FInLineType) {
    case hiText: case hiSelect: case hiOption: return FClearText;
    case hiSpan: {
      std::string t;
      CollectText(t);
      return t;
    }
    case hiTextArea: {
      std::string t = FClearText;
      CollectText(t);
      std::string r;
      for (char c : t) {
        // Text areas keep a lone carriage return as their line break, since SetClearText does not
        // list it among the characters to remove. It is widened to CR LF on the way out.
        if (c == '\r') r += "\r\n";
        else r += c;
      }
      return r;
    }
    default: return {};
  }
}

void THtmlInLine::SetClearText(const std::string& AText) {
  switch (FInLineType) {
    case hiText: case hiSelect: FClearText = SupprimerCaracteres(AText, "\t\n\r", false); break;
    case hiInput:
      if (FInputAttribute == iaText) SetValue(SupprimerCaracteres(AText, "\t\n\r", true));
      break;
    case hiTextArea: {
      if (!FDocument) break;
      // The flat list holds bare pointers to these children. They must leave it before clear()
      // destroys them, or the list would point to freed nodes.
      for (auto& c : FChildNodes) {
        auto& liste = FDocument->FFlatChildNodes;
        std::erase(liste, c.get());
      }
      FChildNodes.clear();
      const std::string t = SupprimerCaracteres(AText, "\t\n", true);
      if (!t.empty()) {
        // AddInlineChild throws on a node that is not opened, so the text area is opened for this
        // one call and closed again.
        FState = opened;
        AddInlineChild(hiText)->FClearText = t;
        FState = closed;
      }
      break;
    }
    case hiSpan:
      // Only the first text among the direct children is replaced. Other children stay as they
      // are, and a span without a text child is not changed.
      for (auto& c : FChildNodes)
        if (!c->EstBlock() && static_cast<THtmlInLine*>(c.get())->FInLineType == hiText) {
          static_cast<THtmlInLine*>(c.get())->FClearText = AText;
          break;
        }
      break;
    default: break;
  }
}

// The maximum length is counted in UTF-16 units and not in bytes, so accented letters count as
// one. The cut is made on reading and FValue keeps the full text.
std::string THtmlInLine::Value() const {
  if (FMaxLength >= 1 && LongueurUtf16(FValue) > static_cast<size_t>(FMaxLength)) return CopieUtf16(FValue, 0, static_cast<size_t>(FMaxLength));
  return FValue;
}

// FContentModified is set only by a real change, as in the three setters that follow. Attributes
// read from the markup write their fields directly, so the initial content does not count as
// modified.
void THtmlInLine::SetValue(const std::string& AValue) {
  if (FInLineType != hiInput || AValue == FValue) return;
  FValue = AValue;
  FContentModified = true;
}

void THtmlInLine::SetChecked(bool A) {
  if (FInLineType != hiInput || A == FChecked) return;
  FChecked = A;
  FContentModified = true;
}

void THtmlInLine::SetDisabled(bool A) {
  if (FInLineType != hiInput || A == FDisabled) return;
  FDisabled = A;
  FContentModified = true;
}

void THtmlInLine::SetDown(bool A) {
  if (FInLineType != hiInput || A == FDown) return;
  FDown = A;
  FContentModified = true;
}

// A disabled document disables each input in it, whatever the input's own flag says.
bool THtmlInLine::Disabled() const { return FDisabled || (FDocument && !FDocument->VCLEnabled()); }

// Walks the descendants depth first and appends each inline text. Blocks are skipped together with
// their content, and the node's own text is left to the caller.
void THtmlInLine::CollectText(std::string& AText) const {
  for (const auto& c : FChildNodes) {
    if (c->EstBlock()) continue;
    const auto* hi = static_cast<const THtmlInLine*>(c.get());
    AText += hi->FClearText;
    hi->CollectText(AText);
  }
}

// A picture decoded for this node comes before the one from the image cache. The pointer is only
// lent: the caller must not free it or keep it beyond the node's picture.
const TImage* THtmlInLine::Picture() const {
  if (FImage) return FImage.get();
  if (FPng) return &FPng->Image();
  return nullptr;
}

// Builds the glyph description from the attributes: the basic glyph in the font colour, then the
// outline, the overlay and the full-frame overlay. ABaseColor makes the ordinary overlay follow
// the glyph's colour, but does not affect the full-frame one.
TypeInfoChar THtmlInLine::GetGlyphInfo(bool ABaseColor) const {
  TypeInfoChar info = TypeInfoChar::CreateBasic(static_cast<TypeCodeChar>(FSarpCode), ColorFont(), efsNormal, rNormal);
  info.DetourageForce = FSarpDetourForce;
  if (FSarpDetourColor != clNone) info.DetourageColor = FSarpDetourColor;
  info.AvecRondBlancDessous = FSarpFontRondBlancEnDessous;
  // The overlay: its text, else its kind, placed by the element's vertical alignment.
  const TVerticalAlignment va = FVAlign == vaAlignBottom   ? taAlignBottom
                                : FVAlign == vaAlignCenter ? taVerticalCenter
                                                           : taAlignTop;
  const TypeSarpFontColor couleur = ABaseColor ? fcBaseColor : FSarpSupClr;
  if (!FSarpStateText.empty()) (void)info.UpdateSuperpositionText(FSarpStateText, couleur, va);
  else if (FSarpSuperPos != fsNone) (void)info.UpdateSuperposition(FSarpSuperPos, couleur, va);
  if (!FFullFrmSarpCode.empty()) {
    size_t p = 0;
    auto ff = TypeFullFrameSuperpositionInfoChar::CreateFFBasic(static_cast<TypeCodeChar>(LireCodePoint(FFullFrmSarpCode, p)),
                                                                FFullFrmSarpRatio, FFullFrmSarpClr);
    ff.Detoure = FFullFrmDetour;
    info.FullFrameSuperpositionInfo = {ff};
  }
  return info;
}

// A zero in either dimension means that the attribute was not given. The height is limited to the
// room, while the width is returned as asked and may exceed it.
TSize THtmlInLine::TailleAttributs(const TRect& ARect) const {
  TSize s;
  if (FLargeurAttribut > 0) s.cx = RealSize(FLargeurAttribut);
  else if (FLargeurAttributPourcent > 0) s.cx = LongueurEntiere(FLargeurAttributPourcent / 100.0 * ARect.Width());
  if (FHauteurAttribut > 0) s.cy = std::min(RealSize(FHauteurAttribut), ARect.Height());
  return s;
}

// ---------------------------------------------------------------------------------------------
// THtmlBlock

THtmlBlock::THtmlBlock(TypeHtmlBlock AType) : FBlockType(AType) {}
THtmlBlock::~THtmlBlock() = default;

// Types without an entry here, such as table rows and cells, get a null function, so code that
// draws children has to expect it.
void THtmlBlock::InitDrawFunc() {
  switch (FBlockType) {
    case hbDiv: case hbP: FDrawFunc = &THtmlDocument::DrawHbDivP; break;
    case hbTable: FDrawFunc = &THtmlDocument::DrawHbTable; break;
    case hbH1: case hbH2: case hbH3: case hbH4: case hbH5: case hbH6: FDrawFunc = &THtmlDocument::DrawHbHeading; break;
    case hbUl: case hbOl: FDrawFunc = &THtmlDocument::DrawHbList; break;
    case hbLi: FDrawFunc = &THtmlDocument::DrawHbLi; break;
    case hbBlockquote: FDrawFunc = &THtmlDocument::DrawHbBlockquote; break;
    case hbFieldSet: FDrawFunc = &THtmlDocument::DrawHbFieldSet; break;
    case hbCaption: FDrawFunc = &THtmlDocument::DrawHbCaption; break;
    default: FDrawFunc = nullptr; break;
  }
}

// The counterpart of AddInlineChild for blocks, with the same double filing: owned by FChildNodes,
// and listed by bare pointer in the document's flat list.
THtmlBlock* THtmlBlock::AddBlockChild(TypeHtmlBlock AType) {
  if (!CanAddChild()) throw Exception(LoadResString(VrDrawHTML_RS_ErrorNoeudInterdit));
  auto n = std::make_unique<THtmlBlock>(AType);
  THtmlBlock* hb = n.get();
  hb->SetParent(this);
  hb->FDocument = FDocument;
  switch (AType) {
    case hbTh: hb->FHAlign = haCenter; break;
    case hbCaption: hb->FHAlign = haCenter; break;
    case hbH1: case hbH2: case hbH3: case hbH4: case hbH5: case hbH6: {
      static constexpr int KDelta[] = {8, 6, 4, 2, 1, 0};
      hb->FftStyles |= fsBold;
      // The index is the distance from hbH1, so the six heading types must stay consecutive in the
      // enumeration. hbH1 gives 8, hbH3 gives 4 and hbH6 gives 0.
      hb->FDeltaFtSize = KDelta[AType - hbH1];
      break;
    }
    case hbFieldSet:
      hb->FBorderStyles.fill(TPenStyle::psSolid);
      hb->FBorderColors.fill(CouleurBordure());
      hb->FBorderPixels = {1, 1, 1, 1};
      hb->FPaddingPixels = {7, 0, 7, 7};
      break;
    default: break;
  }
  hb->InitDrawFunc();
  FDocument->FFlatChildNodes.push_back(hb);
  FChildNodes.push_back(std::move(n));
  return hb;
}

// Cells add the padding of their table to their own. FCellPadding is stored as written in the
// markup, hence RealDPISize, which applies the screen ratio as well as the zoom. The three other
// sides follow the same rule.
int THtmlBlock::PaddingLeft(int ABase) const {
  const int p = THtmlContent::PaddingLeft(ABase);
  return (FBlockType == hbTd || FBlockType == hbTh) ? p + RealDPISize(FCellPadding) : p;
}
int THtmlBlock::PaddingRight(int ABase) const {
  const int p = THtmlContent::PaddingRight(ABase);
  return (FBlockType == hbTd || FBlockType == hbTh) ? p + RealDPISize(FCellPadding) : p;
}
int THtmlBlock::PaddingTop() const {
  const int p = THtmlContent::PaddingTop();
  return (FBlockType == hbTd || FBlockType == hbTh) ? p + RealDPISize(FCellPadding) : p;
}
int THtmlBlock::PaddingBottom() const {
  const int p = THtmlContent::PaddingBottom();
  return (FBlockType == hbTd || FBlockType == hbTh) ? p + RealDPISize(FCellPadding) : p;
}

TRect THtmlBlock::ContentRect(const TRect& ARect, TPoint APos) {
  const TSize s = CalcSize(ARect, true);
  const int w = s.cx;
  TRect r;
  r.Left = ARect.Left + MarginLeft(w) + PaddingLeft(w) + BorderWidth();
  r.Top = APos.Y + MarginTop() + PaddingTop() + BorderWidth();
  r.Right = std::min(r.Left + w, ARect.Right - MarginRight(w) - PaddingRight(w)) - BorderWidth();
  // The height of a block is normally known only once its content is laid out, so the bottom stays
  // at that of the given area. Only a block that clips has a fixed bottom, held between its own
  // top and the end of the area.
  r.Bottom = ARect.Bottom;
  if (ClipsContent())
    r.Bottom = std::clamp(r.Top + s.cy - MarginBottom() - PaddingBottom() - BorderWidth(), r.Top, ARect.Bottom);
  return r;
}

void THtmlBlock::PaintBorders(TContexteDisposition& ACtx, TPoint&, int&) {
  if (!ACtx.EnMesure() && HasBorders()) DrawBorders(ACtx);
}

// Yields at most one rectangle. The stored border rectangle comes first; failing that, tables,
// rows and cells use their first rectangle and other blocks their second, which means no border
// for these until they have two.
bool THtmlBlock::GetBorderRects(std::vector<TRect>& ARects) {
  ARects.clear();
  if (!FDrawBorderRect.IsEmpty()) ARects.push_back(FDrawBorderRect);
  else if ((FBlockType == hbTable || FBlockType == hbTr || FBlockType == hbTd || FBlockType == hbTh) && !FRects.empty())
    ARects.push_back(FRects[0]);
  else if (FRects.size() > 1) ARects.push_back(FRects[1]);
  return !ARects.empty();
}

bool THtmlBlock::ApplyStyle(TypeHtmlStyle P, const std::string& V) {
  // The common version goes first. Only a declaration it left unfinished arrives below, so a
  // line-height seen here carries no known unit.
  if (THtmlContent::ApplyStyle(P, V) || V.empty()) return true;
  switch (P) {
    case hsLineHeight: {
      std::string t = V;
      // A comma is accepted as the decimal sign: "1,5" is read as 1.5. Zero, negative, unreadable
      // or non-finite numbers and those from 100 up give a factor of 0, which GetLineHeight treats
      // as not set.
      std::replace(t.begin(), t.end(), ',', '.');
      const size_t blancs = std::min(t.find_first_not_of(" \t\r\n"), t.size());
      double f = 0;
      const bool lu = LireReel(std::string_view(t).substr(blancs), f) > 0;
      FLineHFactor = (lu && std::isfinite(f) && f > 0 && f < 100) ? f : 0;
      FLineHeight = 0;
      return true;
    }
    case hsListStyleType:
      if (const int k = ChercherNom(UlTypeNames, V); k >= 0) FUlAttribute = static_cast<TypeUlAttribute>(k);
      return true;
    case hsTransform: {
      const size_t p = V.find("rotate(");
      // Reads up to three characters after the bracket, sign included: "rotate(90deg)" passes
      // "90d", which gives 90. The remainder keeps the angle within one turn.
      if (p != std::string::npos) FTextAngle = ParseIntValue(V.substr(p + 7, 3), 0) % 360;
      return true;
    }
    default: return false;
  }
}

void THtmlBlock::InheritStyles() {
  THtmlContent::InheritStyles();
  if (FBlockType != hbTable && FBlockType != hbTr && FBlockType != hbTd && FBlockType != hbTh) return;
  // The nearest background of the cell, its row or its table; a header cell without one of its
  // own takes the grid's colour until its row or table gives one.
  for (THtmlContent* n = this; n; n = n->FParent) {
    if (!n->EstBlock()) continue;
    auto* b = static_cast<THtmlBlock*>(n);
    // The walk ends at the first table met, so a nested table does not take its background from
    // the cell or the table around it.
    if (b->FBlockType == hbTable) {
      if (b->FColors[fcsBkg] != clNone) FColors[fcsBkg] = b->FColors[fcsBkg];
      if (b != this) FCellPadding = b->FCellPadding;
      break;
    }
    if (b->FBlockType != hbTr && b->FBlockType != hbTd && b->FBlockType != hbTh) continue;
    if (b->FColors[fcsBkg] != clNone) {
      FColors[fcsBkg] = b->FColors[fcsBkg];
      break;
    }
    if (b->FBlockType == hbTh) {
      // This colour is provisional: the walk continues, and a row or table with its own background
      // replaces it. The font colour is filled only if the cell has none.
      FColors[fcsBkg] = CouleurGrilleSeparateur();
      if (FColors[fcsFont] == clNone) FColors[fcsFont] = CouleurTexteParDefaut(true);
    }
  }
}

void THtmlBlock::ApplyAttribute(const std::string& AName, TypeHtmlAttribute A, const std::string& V, bool AFlag) {
  THtmlContent::ApplyAttribute(AName, A, V, AFlag);
  // Attributes written alone were already handled by the common version, and blocks add no flags
  // of their own.
  if (AFlag) return;
  switch (A) {
    case haStyle: {
      if (FBlockType == hbHead || FBlockType == hbMeta || FBlockType == hbScript || FBlockType == hbLink || FBlockType == hbCaption) break;
      const int p = ChercherNom(HtmlStyleNames, AName);
      if (p >= 0) ApplyStyle(static_cast<TypeHtmlStyle>(p), EnMinusculesAscii(V));
      break;
    }
    case haType:
      if (FBlockType == hbUl) {
        if (const int k = ChercherNom(UlTypeNames, V); k >= 0) FUlAttribute = static_cast<TypeUlAttribute>(k);
      } else if (FBlockType == hbOl) {
        if (const int k = ChercherNom(OlTypeNames, V); k >= 0) FOlAttribute = static_cast<TypeOlAttribute>(k);
      }
      break;
    // A span below 2 is stored as 0, so zero means an ordinary cell: "1" gives 0 and "3" gives 3.
    // The limit of 1000 keeps a huge number in the markup from blowing up the grid.
    case haRowSpan: { const int n = std::min(ParseAbsIntValue(V), 1000); FRowSpan = n < 2 ? 0 : n; break; }
    case haColSpan: { const int n = std::min(ParseAbsIntValue(V), 1000); FColSpan = n < 2 ? 0 : n; break; }
    case haCellPadding: FCellPadding = std::min(ParseAbsIntValue(V), 1000); break;
    default: break;
  }
}

// Must run before the lines of the block are gone through. The line list is emptied only when
// measuring, because the drawing pass reads the lines that the measuring pass recorded; the
// counters restart in both cases.
void THtmlBlock::ResetLines(const TContexteDisposition& ACtx) {
  if (ACtx.EnMesure()) FLinesInfo.clear();
  FLinesIndex = 0;
  FWordsCount = 0;
  FBkpLinesRect = {};
  FOffsetNextInline = true;
  FLigneCourante = nullptr;
}

void THtmlBlock::RestoreLineModulos() {
  // TmpLineModulo is the working copy. It is refilled from LineModulo, which keeps the measured
  // value for the next pass.
  for (auto& l : FLinesInfo) l.TmpLineModulo = l.LineModulo;
}

TypeLineInfo* THtmlBlock::NextLineInfo(TContexteDisposition& ACtx) {
  static TypeLineInfo zero;
  TypeLineInfo* r;
  if (FLinesIndex >= 0 && static_cast<size_t>(FLinesIndex) < FLinesInfo.size()) r = &FLinesInfo[static_cast<size_t>(FLinesIndex)];
  else {
    zero = {};
    r = &zero;
  }
  // The index advances even past the end of the list, so it goes on counting the lines requested.
  // The line handed out also becomes the current one.
  ++FLinesIndex;
  ACtx.FirstOfTheLine = true;
  FLigneCourante = r;
  return r;
}

void THtmlBlock::ClearLinesForCalc(const TContexteDisposition& ACtx) {
  // Does nothing while drawing, when the measured lines are still needed. Unlike ResetLines it
  // leaves the counters alone.
  if (ACtx.EnMesure()) FLinesInfo.clear();
}
