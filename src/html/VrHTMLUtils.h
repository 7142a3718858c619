#pragma once
// The HTML subset shared by the engine and the code that writes HTML for it: tags, style
// properties, attributes and keyword values with the names that spell them, the engine's
// exceptions, and the text builders (escaped texts, colours, spans, images, glyph elements, the
// content marker, tag stripping).

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/Exception.h"

enum TypeHtmlBlock : uint8_t {
  hbDiv, hbP, hbTable, hbTr, hbTd, hbTh, hbHead, hbMeta, hbScript, hbLink, hbH1, hbH2, hbH3, hbH4, hbH5, hbH6,
  hbUl, hbOl, hbLi, hbBlockquote, hbFieldSet, hbLegend, hbCaption
};
inline constexpr int KNbHtmlBlock = 23;
enum TypeHtmlInLine : uint8_t {
  hiSpan, hiA, hiSub, hiSup, hiStrong, hiEm, hiText, hiB, hiI, hiBr, hiHr, hiDel, hiIns, hiMark, hiDfn, hiCode,
  hiCite, hiVar, hiKbd, hiSamp, hiAddress, hiInput, hiSelect, hiOption, hiTextArea, hiPre, hiImg, hiSarpFont
};
inline constexpr int KNbHtmlInLine = 28;
using TypeHtmlsBlock = uint32_t;
using TypeHtmlsInLine = uint32_t;
constexpr TypeHtmlsBlock EnsembleBlocs(std::initializer_list<TypeHtmlBlock> A) {
  TypeHtmlsBlock e = 0;
  for (auto b : A) e |= 1u << b;
  return e;
}
constexpr TypeHtmlsInLine EnsembleInLines(std::initializer_list<TypeHtmlInLine> A) {
  TypeHtmlsInLine e = 0;
  for (auto b : A) e |= 1u << b;
  return e;
}

enum TypeInputAttribute : uint8_t { iaText, iaSubmit, iaButton, iaCheckbox, iaRadio, iaToggleSwitch, iaChips, iaFlat, iaHidden };
enum TypeFontColorStyle : uint8_t { fcsBkg, fcsFont, fcsFrame };
using TColorsArray = std::array<TColor, 3>;
enum TypeBlockState : uint8_t { opened, closed };
enum TypeOnOffNot : uint8_t { SetOn, SetOff, NotDefined };
enum TypeVAlignment : uint8_t { vaInherit, vaAlignTop, vaAlignCenter, vaAlignBottom };
enum TypeHAlignment : uint8_t { haLeft, haRight, haCenter, haJustify, haInherit };
enum TypeFontStyle : uint8_t { ftsNormal, ftsItalic, ftsOblique, ftsNone, ftsInherit };
enum TypeFontWeight : uint8_t { fwNormal, fwBold, fwBolder, fwLighter, fwInherit, fwSize };
enum TypeOlAttribute : uint8_t { Numeric, ABCUpper, ABCLower, RomanUpper, RomanLower };
enum TypeUlAttribute : uint8_t { Disc, Square, Circle, Dash, Arrow, ulNone };
enum TypeUrlType : uint8_t { utDefault, utRollOver, utDefaultClair };
enum TypeOverflowAttribute : uint8_t { oaVisible, oaHidden, oaInherit };
enum TypeTxtOverflowAttr : uint8_t { toaClip, toaEllipsis, toaInherit };
enum TypeWhiteSpace : uint8_t { whsNormal, whsNoWrap, whsInherit };
enum TypeParamUnit : uint8_t { puPt, puPx, puPerCent, puNotDefined };
enum TypeBorder : uint8_t { bTop, bRight, bBottom, bLeft };
using TBorderColors = std::array<TColor, 4>;
using TBorderStyles = std::array<TPenStyle, 4>;
using TBorderPixels = std::array<int, 4>;
enum TypeTextDecoration : uint8_t { tdInherit, tdUnderline, tdLineThrough, tdNone };
enum TypeImageFormat : uint8_t { ifPng, ifJpg, ifGif, ifTiff, ifBmp, ifWmf, ifEmf };

enum TypeHtmlStyle : uint8_t {
  hsFontFamily, hsFontSize, hsFontStyle, hsFontWeight, hsTextDecoration, hsTextAlign, hsVerticalAlign, hsLineHeight,
  hsColor, hsBackgroundColor, hsWidth, hsHeight, hsBorderWidth, hsBorderStyle, hsBorderColor, hsBorderRadius,
  hsOutlineWidth, hsOutlineStyle, hsOutlineColor, hsOutline, hsMargin, hsMarginLeft, hsMarginTop, hsMarginRight,
  hsMarginBottom, hsBorder, hsBorderLeft, hsBorderTop, hsBorderRight, hsBorderBottom, hsPadding, hsPaddingLeft,
  hsPaddingTop, hsPaddingRight, hsPaddingBottom, hsListStyleType, hsTextShadow, hsTransform, hsOverflow,
  hsTextOverflow, hsWhiteSpace
};
inline constexpr int KNbHtmlStyle = 41;
enum TypeHtmlAttribute : uint8_t {
  haId, haStyle, haTObject, haHref, haType, haValue, haBorder, haChecked, haDisabled, haDown, haReadOnly, haName,
  haTitle, haRows, haCols, haMaxLength, haSize, haSrc, haRowSpan, haColSpan, haClass, haOnClick, haOnMouseOver,
  haOnMouseOut, haHidden, haCellPadding, haResourceId, haSarpCode, haSarpSup, haSarpSupTxt, haSarpSupClr,
  haSarpDtrFr, haSarpDtrClr, haSarpBlcDs, haFfSarpCode, haFfSarpClr, haFfSarpRatio, haFfSarpDtr, haOverrideFtSize,
  haTag, haWidth, haHeight
};
inline constexpr int KNbHtmlAttribute = 42;

extern const std::array<const char*, KNbHtmlBlock> HtmlBlockNames;
extern const std::array<const char*, KNbHtmlInLine> HtmlInLineNames;
extern const std::array<const char*, KNbHtmlStyle> HtmlStyleNames;
extern const std::array<const char*, KNbHtmlAttribute> HtmlAttributeNames;
extern const std::array<const char*, 4> TextDecorationNames;
extern const std::array<const char*, 5> FontStyleNames;
extern const std::array<const char*, 12> FontSizeNames;
extern const std::array<const char*, 6> FontWeightNames;
extern const std::array<const char*, 5> OlTypeNames;
extern const std::array<const char*, 6> UlTypeNames;
extern const std::array<const char*, 9> InputTypeNames;
extern const std::array<const char*, 5> HAlignNames;
extern const std::array<const char*, 4> VAlignNames;
extern const std::array<const char*, 3> OverflowNames;
extern const std::array<const char*, 3> TxtOverflowNames;
extern const std::array<const char*, 3> WhiteSpaceNames;
extern const std::array<const char*, 4> ParamUnitNames;
extern const std::array<const char*, 10> BorderStyleNames;
extern const std::array<const char*, 3> UrlTypeNames;
extern const std::array<const char*, 7> DataUriPrefixes;

// Position of ANom in a name table (exact comparison, first match); -1 when absent or empty.
template <size_t N>
int ChercherNom(const std::array<const char*, N>& ATable, std::string_view ANom) {
  if (ANom.empty()) return -1;
  for (size_t i = 0; i < N; ++i)
    if (ANom == ATable[i]) return static_cast<int>(i);
  return -1;
}

class EMultiPageException : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EMultiPageException"; }
};
class EContentException : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EContentException"; }
};

inline constexpr std::string_view KMarqueurContenuHtml = "<tremalinhtml!>";

// Markup characters escaped (& first, then <, > and the double quote).
std::string EncoderTexteHtml(std::string_view ATexte);
std::string EncoderTexteHtmlCompact(std::string_view ATexte);
std::string TexteVersHtmlAvecBr(std::string_view ATexte);
std::string TexteCrLfVersBr(std::string_view ATexte);

// "white" for clNone, a CSS keyword when the colour has one, else "#RRGGBB".
std::string CouleurVersHtml(TColor AColor);
// Any CSS colour form (through the canvas layer's one colour reader) or a number.
bool TexteVersCouleurNommee(std::string_view ATexte, TColor& AColor, TColor ADefaut);
bool TexteVersCouleur(std::string_view ATexte, TColor& AColor, TColor ADefaut);
bool CouleursBorduresDepuisTexte(std::string_view ATexte, TBorderColors& AColors, TColor ADefaut);
void InitCouleursHtml(TColorsArray& AColors);
TColorsArray CouleursHtml(TColor ABkg, TColor AFont, TColor AFrame);
TColorsArray CouleursHtmlUne(TColor AColor, TypeFontColorStyle AEntree);
std::string StylesPoliceVersCss(TFontStyles AStyles);
std::string CouleursVersCss(const TColorsArray& AColors);
std::string MargesVersCss(const TRect& AMarges, bool AAvecAttributStyle);
std::string SpanStyle(std::string_view AHtml, TFontStyles AStyles, const TColorsArray& AColors);
std::string SpanAttributsStyle(std::string_view AHtml, const TColorsArray& AColors, std::string_view AAttributs);
// Title and id are escaped: they are attribute values.
std::string BaliseImgBase64(std::string_view ABase64, TypeImageFormat AFormat, const TRect& AMarges,
                            std::string_view ATitre, std::string_view AId);
// The identifiers of the glyph enumerations, as the glyph element writes and reads them
// ("fsCheckAll", "fcRed", "rGrand"); -1 for an unknown name.
extern const std::array<const char*, KNombreSuperpositions> NomsSuperpositionsSarp;
extern const std::array<const char*, 10> NomsCouleursSarp;
extern const std::array<const char*, 4> NomsRatiosSarp;
int ChercherNomSarp(std::span<const char* const> ANoms, std::string_view ANom);
// The attributes and style of a glyph element describing AInfo whole: title, outline, disc,
// overlay (its text, else its kind) and its colour, the first full-frame overlay; size, colours and
// the overlay's vertical alignment in the style.
std::string AttributsSarpFont(const TypeInfoChar& AInfo, std::string_view ATitre, int ATaille, std::string_view AStyle);
std::string BaliseSarpFont(const TypeInfoChar& AInfo, std::string_view ATitre, int ATaille, std::string_view AStyle,
                           std::string_view AAttributs);
// A picture as an img element with its data written in the given format (PNG, JPEG, TIFF or BMP);
// empty for a missing or empty picture, or a format not written here (GIF, metafiles).
std::string ImageVersBaliseImg(const TImage* AImage, TypeImageFormat AFormat, const TRect& AMarges,
                               std::string_view ATitre, std::string_view AId);
// The glyph element; an overlay text and the title are escaped.
std::string BaliseSarpFontGlyphe(uint16_t ACode, TColor AColor, int ATaille = 0, std::string_view ATitre = {},
                                 std::string_view ATexteSuperpose = {});

bool EstContenuHtml(std::string_view ATexte);
std::string MarquerContenuHtml(std::string_view ATexte, int ANombre);
std::string ExtraireContenuHtml(std::string_view ATexte, int& ANombre, int ADefaut);

// Tags stripped (separating tags become a blank), entities decoded (a lone "&" or an unknown
// reference stays as written), no-break spaces as blanks, trimmed.
std::string HtmlVersTexte(std::string_view AHtml);
// The same with each separating tag as a line feed instead of a blank.
std::string HtmlVersLignes(std::string_view AHtml);
// The same with the tag beginnings (up to six characters after "<", exact case) whose tags become
// ARemplacement; every other tag goes.
std::string SupprimerBalises(std::string_view AHtml, std::span<const char* const> ADebuts, std::string_view ARemplacement);
std::string CompacterEspaces(std::string_view ATexte);
// Deletes the characters of ACaracteres; unless AGarderEspaces, runs of spaces collapse to one.
std::string SupprimerCaracteres(std::string_view ATexte, std::string_view ACaracteres, bool AGarderEspaces);

TypeUrlType TypeUrlDepuisNom(std::string_view ANom);
void StyleLienUrl(TypeUrlType AType, TFontStyles& AStyles, TColor& AColor);
bool BorduresUniformes(const TBorderPixels& APixels, const TBorderColors& AColors, const TBorderStyles& AStyles);
bool BorduresNulles(const TBorderPixels& APixels);
// Four sides in CSS order: top, right, bottom, left.
TBorderColors CreerCouleursBordures(TColor ATop, TColor ARight, TColor ABottom, TColor ALeft);
TBorderPixels CreerPixelsBordures(int ATop, int ARight, int ABottom, int ALeft);
TBorderStyles CreerStylesBordures(TPenStyle ATop, TPenStyle ARight, TPenStyle ABottom, TPenStyle ALeft);

std::string EnMinusculesAscii(std::string_view ATexte);


// Objects named in markup ("tobject" attribute): the code that builds the markup files the object
// here and writes the id it gets; markup can then name only what its builder filed.
class TRegistreObjetsHtml {
 public:
  uint64_t Enregistrer(void* AObjet);
  void Retirer(uint64_t AId);
  // nullptr for an id never filed (or withdrawn).
  void* Objet(uint64_t AId) const;

 private:
  std::map<uint64_t, void*> FObjets;
  uint64_t FSuivant = 1;
};
