/*
 * Converts between the program's values and HTML or CSS text: colours, font styles, margins,
 * borders, glyph descriptions and pictures become attributes, styles or elements, and colours,
 * marked contents and tagged text are read back. The builders nest: element functions call the
 * style functions, which write colours through CouleurVersHtml, and clNone means that a colour is
 * left out. In the other direction TexteVersCouleur sends plain names and numbers to
 * TexteVersCouleurNommee and handles written functions itself. Most functions keep no state; only
 * TRegistreObjetsHtml holds data between calls, a table from numbers to object pointers.
 */
#include "html/VrHTMLUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "core/FragmentSgml.h"
#include "html/EntiteHtml.h"
#include "platform/canvas/CouleursCss.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Utf16.h"

// The sizes of these first tables come from constants declared elsewhere. One name too many does
// not compile, but one too few leaves a null pointer at the end, so a constant and its table must
// change together.
const std::array<const char*, KNbHtmlBlock> HtmlBlockNames = {
    "div", "p", "table", "tr", "td", "th", "head", "meta", "script", "link", "h1", "h2",
    "h3", "h4", "h5", "h6", "ul", "ol", "li", "blockquote", "fieldset", "legend", "caption"};
const std::array<const char*, KNbHtmlInLine> HtmlInLineNames = {
    "span", "a", "sub", "sup", "strong", "em", "txt", "b", "i", "br", "hr", "del", "ins", "mark",
    "dfn", "code", "cite", "var", "kbd", "samp", "address", "input", "select", "option", "textarea", "pre", "img", "sarpfont"};
const std::array<const char*, KNbHtmlStyle> HtmlStyleNames = {
    "font-family", "font-size", "font-style", "font-weight", "text-decoration", "text-align", "vertical-align",
    "line-height", "color", "background-color", "width", "height", "border-width", "border-style", "border-color",
    "border-radius", "outline-width", "outline-style", "outline-color", "outline", "margin", "margin-left",
    "margin-top", "margin-right", "margin-bottom", "border", "border-left", "border-top", "border-right",
    "border-bottom", "padding", "padding-left", "padding-top", "padding-right", "padding-bottom", "list-style-type",
    "text-shadow", "transform", "overflow", "text-overflow", "white-space"};
const std::array<const char*, KNbHtmlAttribute> HtmlAttributeNames = {
    "id", "style", "tobject", "href", "type", "value", "border", "checked", "disabled", "down", "readonly", "name",
    "title", "rows", "cols", "maxlength", "size", "src", "rowspan", "colspan", "class", "onclick", "onmouseover",
    "onmouseout", "hidden", "cellpadding", "resourceid", "sarpcode", "sarpsup", "sarpsuptxt", "sarpsupclr",
    "sarpdtrfr", "sarpdtrclr", "sarpblcds", "ffsarpcode", "ffsarpclr", "ffsarpratio", "ffsarpdtr", "overrideftsize", "tag",
    "width", "height"};
const std::array<const char*, 4> TextDecorationNames = {"inherit", "underline", "line-through", "none"};
const std::array<const char*, 5> FontStyleNames = {"normal", "italic", "oblique", "none", "inherit"};
const std::array<const char*, 12> FontSizeNames = {"xx-small", "x-small", "small", "medium", "large", "x-large",
                                                   "xx-large", "smaller", "larger", "length", "%", "inherit"};
const std::array<const char*, 6> FontWeightNames = {"normal", "bold", "bolder", "lighter", "inherit", "size"};
const std::array<const char*, 5> OlTypeNames = {"1", "A", "a", "I", "i"};
const std::array<const char*, 6> UlTypeNames = {"disc", "square", "circle", "dash", "arrow", ""};
const std::array<const char*, 9> InputTypeNames = {"text", "submit", "button", "checkbox", "radio", "toggleswitch", "chips", "flat", "hidden"};
const std::array<const char*, 5> HAlignNames = {"left", "right", "center", "justify", "inherit"};
const std::array<const char*, 4> VAlignNames = {"inherit", "top", "center", "bottom"};
const std::array<const char*, 3> OverflowNames = {"visible", "hidden", "inherit"};
const std::array<const char*, 3> TxtOverflowNames = {"clip", "ellipsis", "inherit"};
const std::array<const char*, 3> WhiteSpaceNames = {"normal", "nowrap", "inherit"};
const std::array<const char*, 4> ParamUnitNames = {"pt", "px", "%", ""};
const std::array<const char*, 10> BorderStyleNames = {"dotted", "dashed", "solid", "double", "groove",
                                                      "ridge", "inset", "outset", "none", "hidden"};
// TypeUrlDepuisNom casts the position found here straight to TypeUrlType, so the order must follow
// that enumeration.
const std::array<const char*, 3> UrlTypeNames = {"default", "over", "clair"};
// BaliseImgBase64 indexes this table with a TypeImageFormat, so a format added or moved in the
// enumeration needs the same change here.
const std::array<const char*, 7> DataUriPrefixes = {
    "data:image/png;base64,", "data:image/jpg;base64,", "data:image/gif;base64,", "data:image/tiff;base64,",
    "data:image/bmp;base64,", "data:image/x-wmf;base64,", "data:image/x-emf;base64,"};

std::string EncoderTexteHtml(std::string_view ATexte) { return EchapperEntitesXml(ATexte, true); }

std::string EncoderTexteHtmlCompact(std::string_view ATexte) { return EncoderTexteHtml(ATexte); }

// Escaping comes first, so that the "<br/>" added afterwards stays markup. In the escaped text a
// CR is dropped and a LF gives the break: "a\r\nb" and "a\nb" both become "a<br/>b".
std::string TexteVersHtmlAvecBr(std::string_view ATexte) {
  std::string r;
  for (char c : EncoderTexteHtml(ATexte)) {
    if (c == '\r') continue;
    if (c == '\n') r += "<br/>";
    else r += c;
  }
  return r;
}

// Unlike TexteVersHtmlAvecBr, only the pair CR LF makes a break; a CR or LF standing alone is
// copied as it is.
std::string TexteCrLfVersBr(std::string_view ATexte) {
  const std::string e = EncoderTexteHtml(ATexte);
  std::string r;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] == '\r' && i + 1 < e.size() && e[i + 1] == '\n') {
      r += "<br/>";
      ++i;
    } else {
      r += e[i];
    }
  }
  return r;
}

// clNone gives "white" here, so callers that want no colour at all must test for clNone before
// calling, as CouleursVersCss does. Other colours give a CSS name when one exists, otherwise
// "#RRGGBB".
std::string CouleurVersHtml(TColor AColor) {
  if (AColor == clNone) return "white";
  const TColor c = CouleurSysteme(AColor);
  std::string nom;
  if (NomCssDepuisCouleur(c, nom)) {
    // The arithmetic turns a lower-case ASCII initial into a capital, "red" into "Red"; it relies
    // on the name being non-empty and starting with a letter from a to z.
    nom[0] = static_cast<char>(nom[0] - 'a' + 'A');
    return nom;
  }
  // Exactly enough room: "#", six hexadecimal digits and the terminating zero.
  char tampon[8];
  std::snprintf(tampon, sizeof tampon, "#%02X%02X%02X", RougeDe(c), VertDe(c), BleuDe(c));
  return tampon;
}

// Tries the keywords and CSS forms first, then a number. AColor receives ADefaut before anything
// is read, so it is usable even when the result is false.
bool TexteVersCouleurNommee(std::string_view ATexte, TColor& AColor, TColor ADefaut) {
  AColor = ADefaut;
  std::string t(ATexte);
  if (t.empty()) return false;
  // "#RRGGBB" and "#RGB" are CSS; "xRRGGBB" is a hexadecimal number like "$RRGGBB".
  if (t[0] == 'x' || t[0] == 'X') t[0] = '$';
  TColor c;
  if (t[0] != '$') {
    // Keywords, with or without the "cla" of the program's colour names; "Null" is black.
    std::string nom = EnMinusculesAscii(t);
    // "claRed" is looked up as "red". The length test keeps a bare "cla" from becoming an empty
    // name.
    if (nom.rfind("cla", 0) == 0 && nom.size() > 3) nom.erase(0, 3);
    if (nom == "null") {
      AColor = 0;
      return true;
    }
    // The text as written is tried before the shortened name, so a CSS colour that happened to
    // start with "cla" would keep its own meaning.
    if (LireCouleurCss(t, c) || LireCouleurCss(nom, c)) {
      AColor = c;
      return true;
    }
  }
  // A number, decimal or hexadecimal after "$": alpha, red, green, blue from the high byte down.
  const bool hexa = t[0] == '$';
  const char* debut = t.data() + (hexa ? 1 : 0);
  const char* fin = t.data() + t.size();
  // from_chars accepts no minus sign for an unsigned type, so the sign is skipped here and applied
  // after the reading.
  if (debut < fin && *debut == '-' && !hexa) ++debut;
  uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(debut, fin, v, hexa ? 16 : 10);
  // The whole text must be consumed: "12ab", a lone "$" and a number too large for 64 bits are all
  // refused, with AColor still at ADefaut.
  if (ec != std::errc() || ptr != fin || debut == fin) return false;
  // Negation in two's complement keeps the low bytes meaningful: "-1" becomes all ones, hence 255,
  // 255, 255.
  if (!hexa && t[0] == '-') v = static_cast<uint64_t>(-static_cast<int64_t>(v));
  // Only the low three bytes count and the high byte is ignored: "$FF102030" gives red 16, green
  // 32, blue 48.
  AColor = RGBCouleur(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
  return true;
}

// Text without a parenthesis goes to TexteVersCouleurNommee. With one, the strict CSS reading is
// tried, then a tolerant one that picks out the numbers. Whichever path is taken, AColor has a
// value on return.
bool TexteVersCouleur(std::string_view ATexte, TColor& AColor, TColor ADefaut) {
  const size_t paren = ATexte.find('(');
  if (paren == std::string_view::npos) return TexteVersCouleurNommee(ATexte, AColor, ADefaut);
  if (LireCouleurCss(ATexte, AColor)) return true;
  // A written function the strict reading refuses ("rgb(1,2,3" without its parenthesis, "rgb(1;2;3)"):
  // the runs of digits after the function's name, a run that reaches the end of the text not taken.
  AColor = ADefaut;
  // Both function names have three letters, so a parenthesis any earlier cannot follow one of
  // them.
  if (paren < 3) return false;
  size_t f = ATexte.find("rgb");
  const bool rgb = f != std::string_view::npos;
  if (!rgb) f = ATexte.find("hsl");
  if (f == std::string_view::npos) return false;
  // Components that are not found stay at 0: "rgb(1,2,3" gives 1, 2, 0 because its last run
  // touches the end of the text, while "rgb(1;2;3)" gives 1, 2, 3.
  int composantes[3] = {0, 0, 0};
  int n = 0;
  std::string_view reste = ATexte.substr(f + 3);
  for (size_t i = 0; i < reste.size() && n < 3;) {
    if (!std::isdigit(static_cast<unsigned char>(reste[i]))) {
      ++i;
      continue;
    }
    size_t k = i;
    int v = 0;
    // The cap is applied at every digit, so v * 10 plus a digit never goes much above a million
    // and an int cannot overflow, however long the run is.
    for (; k < reste.size() && std::isdigit(static_cast<unsigned char>(reste[k])); ++k) v = std::min(v * 10 + (reste[k] - '0'), 100000);
    if (k == reste.size()) break;
    composantes[n++] = v;
    i = k;
  }
  if (rgb) {
    // Components above 255 are held at 255, as in the strict reading.
    AColor = RGBCouleur(static_cast<uint8_t>(std::min(composantes[0], 255)), static_cast<uint8_t>(std::min(composantes[1], 255)),
                        static_cast<uint8_t>(std::min(composantes[2], 255)));
  } else {
    // Saturation and lightness are written as percentages and passed on as fractions:
    // "hsl(120;50%;25%)" gives 120, 0.5 and 0.25.
    AColor = HslVersRgb(composantes[0], composantes[1] / 100.0, composantes[2] / 100.0);
  }
  return true;
}

// Cuts the text at spaces outside parentheses and reads up to four colours; further items are
// ignored. The result is true only if each colour read was understood, and one that was not takes
// ADefaut.
bool CouleursBorduresDepuisTexte(std::string_view ATexte, TBorderColors& AColors, TColor ADefaut) {
  std::vector<std::string> items;
  std::string courant;
  int profondeur = 0;
  for (char c : ATexte) {
    if (c == '(') ++profondeur;
    if (c == ')') --profondeur;
    // Spaces within a function do not cut it: "rgb(1, 2, 3) red" gives two items. The test is "<=
    // 0" so that a stray closing parenthesis does not stop the cutting.
    if (c == ' ' && profondeur <= 0) {
      if (!courant.empty()) items.push_back(courant);
      courant.clear();
    } else {
      courant += c;
    }
  }
  if (!courant.empty()) items.push_back(courant);
  if (items.empty()) {
    AColors.fill(ADefaut);
    return false;
  }
  TColor lues[4];
  bool ok = true;
  // The call stands before "&& ok" on purpose: the other way round, one failure would skip the
  // remaining calls and leave their entries of lues uninitialised.
  for (size_t i = 0; i < 4 && i < items.size(); ++i) ok = TexteVersCouleur(items[i], lues[i], ADefaut) && ok;
  // CSS order: top, right, bottom, left; missing sides repeat their opposite.
  const size_t n = std::min<size_t>(items.size(), 4);
  AColors[bTop] = lues[0];
  AColors[bRight] = n > 1 ? lues[1] : lues[0];
  AColors[bBottom] = n > 2 ? lues[2] : lues[0];
  // The left side copies AColors[bRight], so the right side must be set before it. "red blue"
  // gives red for top and bottom, blue for right and left.
  AColors[bLeft] = n > 3 ? lues[3] : AColors[bRight];
  return ok;
}

void InitCouleursHtml(TColorsArray& AColors) { AColors.fill(clNone); }
TColorsArray CouleursHtml(TColor ABkg, TColor AFont, TColor AFrame) { return {ABkg, AFont, AFrame}; }
// AEntree is used as the index, and the two other entries stay at clNone, which CouleursVersCss
// leaves out.
TColorsArray CouleursHtmlUne(TColor AColor, TypeFontColorStyle AEntree) {
  TColorsArray c{clNone, clNone, clNone};
  c[AEntree] = AColor;
  return c;
}

std::string StylesPoliceVersCss(TFontStyles AStyles) {
  // No style at all undoes what an enclosing element may have set.
  if (AStyles == 0) return "text-decoration:none; font-weight: normal; font-style: normal;";
  // The weight is written even when it is not bold, so that a bold enclosing element does not show
  // through.
  std::string r = (AStyles & fsBold) ? "font-weight:bold;" : "font-weight:normal;";
  if (AStyles & fsItalic) r += " font-style:italic;";
  if (AStyles & fsUnderline) r += " text-decoration:underline;";
  if (AStyles & fsStrikeOut) r += " text-decoration:line-through;";
  return r;
}

// Each colour is tested for clNone before conversion, since CouleurVersHtml would turn it into
// "white". With three clNone the result is empty, which SpanStyle relies on to avoid a leading
// space.
std::string CouleursVersCss(const TColorsArray& AColors) {
  std::string r;
  if (AColors[fcsFont] != clNone) r += "color: " + CouleurVersHtml(AColors[fcsFont]) + ";";
  if (AColors[fcsBkg] != clNone) r += "background-color: " + CouleurVersHtml(AColors[fcsBkg]) + ";";
  if (AColors[fcsFrame] != clNone) r += "border: 1px " + CouleurVersHtml(AColors[fcsFrame]) + " solid;";
  return r;
}

// The sides are written in CSS order: Left 1, Top 2, Right 3, Bottom 4 gives "margin: 2px 3px 4px
// 1px;". Four zero margins give an empty string, without even the attribute.
std::string MargesVersCss(const TRect& AMarges, bool AAvecAttributStyle) {
  if (AMarges.Left == 0 && AMarges.Top == 0 && AMarges.Right == 0 && AMarges.Bottom == 0) return {};
  const std::string t = "margin: " + std::to_string(AMarges.Top) + "px " + std::to_string(AMarges.Right) + "px " +
                        std::to_string(AMarges.Bottom) + "px " + std::to_string(AMarges.Left) + "px;";
  return AAvecAttributStyle ? "style=\"" + t + "\"" : t;
}

// AHtml is inserted without escaping, so it must already be markup; it comes back unchanged when
// there is neither style nor colour. With a colour but no font style, the span also carries the
// resets written by StylesPoliceVersCss.
std::string SpanStyle(std::string_view AHtml, TFontStyles AStyles, const TColorsArray& AColors) {
  if (AStyles == 0 && AColors[0] == clNone && AColors[1] == clNone && AColors[2] == clNone) return std::string(AHtml);
  std::string style = CouleursVersCss(AColors);
  style = style.empty() ? StylesPoliceVersCss(AStyles) : style + " " + StylesPoliceVersCss(AStyles);
  return "<span style=\"" + style + "\">" + std::string(AHtml) + "</span>";
}

// AAttributs is copied as it is, so its values must already be escaped. It belongs to the span:
// without any colour there is no span, and the attributes are not written.
std::string SpanAttributsStyle(std::string_view AHtml, const TColorsArray& AColors, std::string_view AAttributs) {
  if (AColors[0] == clNone && AColors[1] == clNone && AColors[2] == clNone) return std::string(AHtml);
  return "<span " + std::string(AAttributs) + " style=\"" + CouleursVersCss(AColors) + "\">" + std::string(AHtml) +
         "</span>";
}

// The id and title are escaped here, while ABase64 is copied directly and must already be encoded.
// Empty id, title or margins leave out their attribute.
std::string BaliseImgBase64(std::string_view ABase64, TypeImageFormat AFormat, const TRect& AMarges,
                            std::string_view ATitre, std::string_view AId) {
  const std::string id = AId.empty() ? std::string() : "id=\"" + EncoderTexteHtmlCompact(AId) + "\" ";
  const std::string titre = ATitre.empty() ? std::string() : "title=\"" + EncoderTexteHtmlCompact(ATitre) + "\" ";
  return "<img " + id + titre + MargesVersCss(AMarges, true) + " src=\"" + DataUriPrefixes[AFormat] +
         std::string(ABase64) + "\"/>";
}

std::string BaliseSarpFontGlyphe(uint16_t ACode, TColor AColor, int ATaille, std::string_view ATitre,
                                 std::string_view ATexteSuperpose) {
  TypeInfoChar info = TypeInfoChar::CreateBasic(ACode, AColor, efsNormal, rNormal);
  info.InfoSuperposition.SuperposText = std::string(ATexteSuperpose);
  return BaliseSarpFont(info, ATitre, ATaille, {}, {});
}

// Only the start of the text is put in lower case, so the marker is recognised in any case as long
// as the constant itself is in lower case.
bool EstContenuHtml(std::string_view ATexte) {
  if (ATexte.size() < KMarqueurContenuHtml.size()) return false;
  return EnMinusculesAscii(ATexte.substr(0, KMarqueurContenuHtml.size())) == KMarqueurContenuHtml;
}

// Writes the marker, the number in brackets, then the text, the form that ExtraireContenuHtml
// takes apart. Empty text stays empty and gets no marker.
std::string MarquerContenuHtml(std::string_view ATexte, int ANombre) {
  if (ATexte.empty()) return {};
  return std::string(KMarqueurContenuHtml) + "[" + std::to_string(ANombre) + "]" + std::string(ATexte);
}

// Removes as many characters as the marker has without comparing them, so the caller should first
// have checked the text with EstContenuHtml. A "[" without its "]" is left in the text.
std::string ExtraireContenuHtml(std::string_view ATexte, int& ANombre, int ADefaut) {
  ANombre = 0;
  std::string_view reste = ATexte.size() >= KMarqueurContenuHtml.size() ? ATexte.substr(KMarqueurContenuHtml.size()) : ATexte;
  if (!reste.empty() && reste[0] == '[') {
    const size_t fin = reste.find(']');
    if (fin != std::string_view::npos) {
      int n = 0;
      size_t i = 1;
      bool negatif = i < fin && reste[i] == '-';
      if (negatif) ++i;
      // The bound is tested before each digit is added, so n ends at 999999999 at most, which fits
      // a 32-bit int.
      for (; i < fin && std::isdigit(static_cast<unsigned char>(reste[i])) && n < 100000000; ++i) n = n * 10 + (reste[i] - '0');
      ANombre = negatif ? -n : n;
      reste = reste.substr(fin + 1);
    }
  }
  // Zero stands for "no number", so a written "[0]" also gives ADefaut.
  if (ANombre == 0) ANombre = ADefaut;
  return std::string(reste);
}

namespace {
// These are prefixes of what follows "<", compared with case: "ol" also covers an "ol" tag with
// attributes.
constexpr std::array<const char*, 11> KBalisesSeparatrices = {"br /", "ol", "/ol", "ul", "/ul", "/li", "p", "/p", "div", "/div", "br/"};

// Trims control characters as well as spaces. The unsigned cast matters: with a signed char, UTF-8
// bytes from 0x80 up would be negative and be cut off too.
std::string_view Rogner(std::string_view T) {
  while (!T.empty() && static_cast<unsigned char>(T.front()) <= ' ') T.remove_prefix(1);
  while (!T.empty() && static_cast<unsigned char>(T.back()) <= ' ') T.remove_suffix(1);
  return T;
}
}  // namespace

std::string HtmlVersTexte(std::string_view AHtml) { return SupprimerBalises(AHtml, KBalisesSeparatrices, " "); }
std::string HtmlVersLignes(std::string_view AHtml) { return SupprimerBalises(AHtml, KBalisesSeparatrices, "\n"); }

std::string SupprimerBalises(std::string_view AHtml, std::span<const char* const> ADebuts, std::string_view ARemplacement) {
  // One pass over the source: what a tag is replaced by is never read again as markup (a
  // replacement that holds a tag ends like any other), and the text is copied once.
  std::string t;
  t.reserve(AHtml.size());
  size_t pos = 0;
  while (true) {
    const size_t debut = AHtml.find('<', pos);
    if (debut == std::string_view::npos) break;
    const size_t fin = AHtml.find('>', debut);
    // A "<" that is never closed ends the search, and the rest is kept as text.
    if (fin == std::string_view::npos) break;
    // Only the first six characters of a tag are compared, so a longer entry in ADebuts could
    // never match.
    const std::string_view tete = AHtml.substr(debut + 1, std::min<size_t>(6, fin - debut - 1));
    bool remplacee = false;
    for (const char* b : ADebuts)
      if (tete.substr(0, std::string_view(b).size()) == b) {
        remplacee = true;
        break;
      }
    t.append(AHtml.substr(pos, debut - pos));
    // Tags outside the list vanish without a trace: with a space as replacement, "a<b>c</b><br/>d"
    // becomes "ac d".
    if (remplacee) t.append(ARemplacement);
    pos = fin + 1;
  }
  t.append(AHtml.substr(pos));
  // Entities are decoded only once the tags are gone, so "&lt;b&gt;" ends as the visible text
  // "<b>" and is not removed as a tag.
  t = DecoderEntitesTolerant(t, GetEntitesHtmlParDefaut());
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    // C2 A0 is the no-break space in UTF-8. It becomes a plain space before the trimming, which
    // would otherwise leave it at the ends.
    if (static_cast<unsigned char>(t[i]) == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xA0) {
      r += ' ';
      ++i;
    } else {
      r += t[i];
    }
  }
  return std::string(Rogner(r));
}

// Only runs of the space character are reduced to one; tabs and line ends inside the text stay.
std::string CompacterEspaces(std::string_view ATexte) {
  const std::string_view t = Rogner(ATexte);
  std::string r;
  for (char c : t)
    if (!(c == ' ' && !r.empty() && r.back() == ' ')) r += c;
  return r;
}

// Works byte by byte through a lookup table, so ACaracteres should hold ASCII characters: a
// multi-byte one would mark each of its bytes separately.
std::string SupprimerCaracteres(std::string_view ATexte, std::string_view ACaracteres, bool AGarderEspaces) {
  std::array<bool, 256> retire{};
  for (char c : ACaracteres) retire[static_cast<unsigned char>(c)] = true;
  std::string r(ATexte.size(), '\0');
  size_t n = 0;
  for (char c : ATexte) {
    if (retire[static_cast<unsigned char>(c)]) continue;
    // The comparison is with the last character kept, not the last one read, so removing "-" from
    // "a - b" gives "a b" with one space.
    if (!AGarderEspaces && c == ' ' && n > 0 && r[n - 1] == ' ') continue;
    r[n++] = c;
  }
  r.resize(n);
  return r;
}

// An unknown name falls back to utDefault.
TypeUrlType TypeUrlDepuisNom(std::string_view ANom) {
  const int i = ChercherNom(UrlTypeNames, ANom);
  return i < 0 ? utDefault : static_cast<TypeUrlType>(i);
}

// Changes only the underline bit and keeps the caller's other styles, whereas AColor is
// overwritten.
void StyleLienUrl(TypeUrlType AType, TFontStyles& AStyles, TColor& AColor) {
  if (AType == utRollOver) AStyles = static_cast<TFontStyles>(AStyles & ~fsUnderline);
  else AStyles = static_cast<TFontStyles>(AStyles | fsUnderline);
  AColor = AType == utDefaultClair ? TColor(0x00FFFD74) : TColor(0x00D25214);
}

// Compares width, colour and style of each side with the left one; a true result lets one side
// speak for all four.
bool BorduresUniformes(const TBorderPixels& APixels, const TBorderColors& AColors, const TBorderStyles& AStyles) {
  for (int i = 0; i < 4; ++i)
    if (APixels[size_t(i)] != APixels[bLeft] || AColors[size_t(i)] != AColors[bLeft] || AStyles[size_t(i)] != AStyles[bLeft]) return false;
  return true;
}

bool BorduresNulles(const TBorderPixels& APixels) {
  return APixels[0] == 0 && APixels[1] == 0 && APixels[2] == 0 && APixels[3] == 0;
}

// Touches only A to Z, whatever the locale, so the length and the bytes of UTF-8 characters are
// unchanged.
std::string EnMinusculesAscii(std::string_view ATexte) {
  std::string r(ATexte);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Each call takes the next number, even for an object already registered. Numbers are not handed
// out again after Retirer, so an old one finds nothing rather than another object.
uint64_t TRegistreObjetsHtml::Enregistrer(void* AObjet) {
  const uint64_t id = FSuivant++;
  FObjets[id] = AObjet;
  return id;
}
// Forgets the pointer without destroying the object, whose lifetime stays with its owner. It
// should be called before the object goes away, or Objet would still return its address.
void TRegistreObjetsHtml::Retirer(uint64_t AId) { FObjets.erase(AId); }
void* TRegistreObjetsHtml::Objet(uint64_t AId) const {
  auto it = FObjets.find(AId);
  return it == FObjets.end() ? nullptr : it->second;
}

// ---- glyph elements, pictures, borders ----

const std::array<const char*, KNombreSuperpositions> NomsSuperpositionsSarp = {
    "fsNone", "fsCheckNone", "fsCheckPartial", "fsCheckAll", "fsDelete", "fsLock", "fsUnlock", "fsAsterisk", "fsQuestion",
    "fsExclamation", "fsExclamationRond", "fsInformation", "fsMail", "fsPJ", "fsIndividu", "fsNet", "fsPastille",
    "fsNePasDeranger", "fsCircle", "fsAjouter", "fsLien", "fsEtoile", "fsRepeat", "fsRefresh", "fsResizeV", "fsResizeH",
    "fsArrowLeft", "fsArrowRight", "fsArrowUp", "fsArrowDown", "fsConfig", "fsVS", "fsHeure", "fsParam", "fsAbsent",
    "fsEntreprise", "fsReply", "fsEditer", "fsLoupe", "fsEleve", "fsSablier", "fsAlternance", "fsPourCent", "fsListe",
    "fsCloche", "fsLaurier", "fsPremierSecours", "fsSensInterdit", "fsFicheTVide", "fsFicheTPleine", "fsMegaphone",
    "fsJeuExterieur", "fsBulleVide", "fsDeploye", "fsReploye", "fsPartage", "fsOeil", "fsEnvoyer", "fsFood"};
// AttributsSarpFont indexes this table and the next with enumeration values, so their order must
// follow those enumerations.
const std::array<const char*, 10> NomsCouleursSarp = {"fcNone",   "fcRed",   "fcGreen", "fcBlue",  "fcLightBlue",
                                                      "fcOrange", "fcGrayed", "fcWhite", "fcBlack", "fcBaseColor"};
const std::array<const char*, 4> NomsRatiosSarp = {"rGrand", "rNormal", "rMoyen", "rPetit"};

// The comparison is exact, including case, and -1 means not found, so the result must be tested
// before it is used as an index.
int ChercherNomSarp(std::span<const char* const> ANoms, std::string_view ANom) {
  for (size_t i = 0; i < ANoms.size(); ++i)
    if (ANom == ANoms[i]) return static_cast<int>(i);
  return -1;
}

// Collects the attributes in a, each followed by a space, then the CSS in style, and joins them at
// the end. Values equal to their "none" setting are left out, but sarpcode and style are always
// written.
std::string AttributsSarpFont(const TypeInfoChar& AInfo, std::string_view ATitre, int ATaille, std::string_view AStyle) {
  std::string a;
  // The value is written as given, so free text must be escaped by the caller; names taken from
  // the tables need no escaping.
  auto attribut = [&](const char* ANom, const std::string& AValeur) { a += std::string(ANom) + "=\"" + AValeur + "\" "; };
  if (!ATitre.empty()) attribut("title", EncoderTexteHtmlCompact(ATitre));
  if (AInfo.DetourageForce) a += "sarpdtrfr ";
  // A basic glyph's outline colour is black (0): it is written too.
  if (AInfo.DetourageColor != clNone) attribut("sarpdtrclr", CouleurVersHtml(AInfo.DetourageColor));
  if (AInfo.AvecRondBlancDessous) a += "sarpblcds ";
  const TypeInfoSuperposition& sup = AInfo.InfoSuperposition;
  // A superposed text takes precedence: when there is one, the superposed symbol is not written.
  if (!sup.SuperposText.empty())
    attribut("sarpsuptxt", EncoderTexteHtmlCompact(sup.SuperposText));
  else if (sup.Superposition != fsNone)
    attribut("sarpsup", NomsSuperpositionsSarp[sup.Superposition]);
  if (sup.SuperposClr != fcNone) attribut("sarpsupclr", NomsCouleursSarp[sup.SuperposClr]);
  // Only the first entry of the list is written, and only if it is initialised; the emptiness test
  // must come first because front() needs an element.
  if (!AInfo.FullFrameSuperpositionInfo.empty() && AInfo.FullFrameSuperpositionInfo.front().FFInitialized()) {
    const TypeFullFrameSuperpositionInfoChar& ff = AInfo.FullFrameSuperpositionInfo.front();
    attribut("ffsarpcode", EncoderTexteHtmlCompact(ff.FullFrameCharsString()));
    if (ff.Ratio != rGrand) attribut("ffsarpratio", NomsRatiosSarp[ff.Ratio]);
    if (ff.SarpFontColor != fcNone) attribut("ffsarpclr", NomsCouleursSarp[ff.SarpFontColor]);
    if (ff.Detoure) a += "ffsarpdtr ";
  }
  std::string style;
  if (ATaille != 0) style += "font-size: " + std::to_string(ATaille) + "pt;";
  if (AInfo.FontColor != clNone) style += "color: " + CouleurVersHtml(AInfo.FontColor) + "; ";
  if (sup.SuperposVAlign == taAlignBottom) style += "vertical-align: bottom;";
  else if (sup.SuperposVAlign == taVerticalCenter) style += "vertical-align: center;";
  if (AInfo.BkgColor != clNone) style += "background-color: " + CouleurVersHtml(AInfo.BkgColor) + ";";
  // AStyle comes last, so by the CSS rule that the later declaration wins, it can override the
  // size and colours set above.
  return a + "sarpcode=\"" + EncoderTexteHtmlCompact(AInfo.CharsString()) + "\" style=\"" + style + std::string(AStyle) + "\"";
}

// AAttributs goes in unescaped just before the closing "/>", so it must be ready-made attribute
// text.
std::string BaliseSarpFont(const TypeInfoChar& AInfo, std::string_view ATitre, int ATaille, std::string_view AStyle,
                           std::string_view AAttributs) {
  return "<sarpfont " + AttributsSarpFont(AInfo, ATitre, ATaille, AStyle) + " " + std::string(AAttributs) + "/>";
}

// Returns an empty string, never a broken element, for a null pointer, an image without area, a
// failed encoding or empty data, so callers can append the result without a test.
std::string ImageVersBaliseImg(const TImage* AImage, TypeImageFormat AFormat, const TRect& AMarges, std::string_view ATitre,
                               std::string_view AId) {
  if (!AImage || AImage->Width() <= 0 || AImage->Height() <= 0) return {};
  // The data must be in the format the element names: a format we cannot write (GIF, metafiles)
  // gives no element, as a missing picture does.
  std::vector<uint8_t> octets;
  try {
    switch (AFormat) {
      case ifPng: octets = AImage->VersPng(); break;
      case ifJpg: octets = AImage->VersFormat("jpeg"); break;
      case ifTiff: octets = AImage->VersFormat("tiff"); break;
      case ifBmp: octets = AImage->VersFormat("bmp"); break;
      case ifGif:
      case ifWmf:
      case ifEmf: return {};
    }
  } catch (const EImageInvalide&) {
    // An image that cannot be encoded is treated as a missing one, and the exception goes no
    // further.
    return {};
  }
  if (octets.empty()) return {};
  return BaliseImgBase64(Base64Encoder(octets, 76), AFormat, AMarges, ATitre, AId);
}

// These three fill the arrays by position, in the order top, right, bottom, left, which must agree
// with the bTop, bRight, bBottom and bLeft indices used above.
TBorderColors CreerCouleursBordures(TColor ATop, TColor ARight, TColor ABottom, TColor ALeft) { return {ATop, ARight, ABottom, ALeft}; }
TBorderPixels CreerPixelsBordures(int ATop, int ARight, int ABottom, int ALeft) { return {ATop, ARight, ABottom, ALeft}; }
TBorderStyles CreerStylesBordures(TPenStyle ATop, TPenStyle ARight, TPenStyle ABottom, TPenStyle ALeft) {
  return {ATop, ARight, ABottom, ALeft};
}
