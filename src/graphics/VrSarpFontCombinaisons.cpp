/*
 * Builds glyph descriptions, reads their text and updates their overlay. The factories all pass
 * through CreateBasic, which sets the common starting values, and then fill in only what differs.
 * The two update methods share one helper that reports whether anything changed, so a caller can
 * tell if there is something to refresh. Everything works on plain values, and no call here draws.
 */
#include "graphics/VrSarpFontCombinaisons.h"

TypeFullFrameSuperpositionInfoChar TypeFullFrameSuperpositionInfoChar::Empty() { return {}; }

TypeFullFrameSuperpositionInfoChar TypeFullFrameSuperpositionInfoChar::CreateFFBasic(TypeCodeChar ACodeChar,
                                                                                   TypeSarpFontRatio ARatio,
                                                                                   TypeSarpFontColor ASarpFontColor) {
  TypeFullFrameSuperpositionInfoChar r = Empty();
  r.FFFCodeChar = ACodeChar;
  r.Ratio = ARatio;
  r.SarpFontColor = ASarpFontColor;
  return r;
}

// A non-empty string wins over the single code; the code is converted to UTF-8 only when there is
// no string.
std::string TypeFullFrameSuperpositionInfoChar::FullFrameCharsString() const {
  return FFFSarpString.empty() ? TexteCodeChar(FFFCodeChar) : FFFSarpString;
}

bool TypeFullFrameSuperpositionInfoChar::FFInitialized() const { return FFFCodeChar != 0 || !FFFSarpString.empty(); }

// Returns to the member defaults, which are not those of Empty(): the ratio becomes rGrand instead
// of rNormal, and the font colour 0 instead of clNone.
void TypeInfoChar::Reset() { *this = TypeInfoChar(); }

TypeInfoChar TypeInfoChar::CreateBasic(TypeCodeChar ACodeChar, TColor AColor, TypeSarpFontState AState,
                                       TypeSarpFontRatio ARatio) {
  TypeInfoChar r;
  r.FCodeChar = ACodeChar;
  r.FontColor = AColor;
  r.PictoState = AState;
  r.FRatio = ARatio;
  r.BkgColor = clNone;
  r.InfoSuperposition.Superposition = fsNone;
  return r;
}

// The code stays 0, so the glyph counts as initialized only if ASarpString is not empty.
TypeInfoChar TypeInfoChar::CreateBaseString(const std::string& ASarpString, TColor AColor, TypeSarpFontState AState) {
  TypeInfoChar r = CreateBasic(0, AColor, AState, rNormal);
  if (!ASarpString.empty()) r.FSarpString = ASarpString;
  return r;
}

// The font colour is left at clNone; ASuperposColor colours the overlay, not the main glyph.
TypeInfoChar TypeInfoChar::CreateFull(TypeCodeChar ACodeChar, TypeSarpFontSuperposition ASuperposition,
                                      TVerticalAlignment ASupVAlign, TypeSarpFontColor ASuperposColor,
                                      TypeSarpFontState AState) {
  TypeInfoChar r = CreateBasic(ACodeChar, clNone, AState, rNormal);
  r.InfoSuperposition.Superposition = ASuperposition;
  r.InfoSuperposition.SuperposVAlign = ASupVAlign;
  r.InfoSuperposition.SuperposClr = ASuperposColor;
  return r;
}

TypeInfoChar TypeInfoChar::CreateFullSupText(TypeCodeChar ACodeChar, const std::string& ASuperposText,
                                             TVerticalAlignment ASupVAlign, TypeSarpFontColor ASuperposColor,
                                             TypeSarpFontState AState) {
  // CreateBasic leaves the overlay kind at fsNone, so here the overlay is described by its text
  // alone.
  TypeInfoChar r = CreateBasic(ACodeChar, clNone, AState, rNormal);
  r.InfoSuperposition.SuperposText = ASuperposText;
  r.InfoSuperposition.SuperposVAlign = ASupVAlign;
  r.InfoSuperposition.SuperposClr = ASuperposColor;
  return r;
}

// Holds neither code nor string, so Initialized() is false, but it does not compare equal to a
// default TypeInfoChar because the font colours differ.
TypeInfoChar TypeInfoChar::Empty() { return CreateBasic(0, clNone, efsNormal, rNormal); }

std::string TypeInfoChar::CharsString() const { return FSarpString.empty() ? TexteCodeChar(FCodeChar) : FSarpString; }

bool TypeInfoChar::Initialized() const { return FCodeChar != 0 || !FSarpString.empty(); }

namespace {
// The overlay's kind or text, its alignment and its colour change together; fcNone keeps the colour.
template <class T>
bool MettreAJourSuperposition(TypeInfoSuperposition& S, T TypeInfoSuperposition::*AChamp, const T& AValeur,
                              TypeSarpFontColor ACouleur, TVerticalAlignment AAlignement) {
  if (S.*AChamp == AValeur && S.SuperposVAlign == AAlignement && (ACouleur == fcNone || ACouleur == S.SuperposClr))
    return false;
  if (ACouleur != fcNone) S.SuperposClr = ACouleur;
  S.*AChamp = AValeur;
  S.SuperposVAlign = AAlignement;
  return true;
}
}  // namespace

// Leaves any overlay text in place: kind and text are separate members, and setting one does not
// clear the other.
bool TypeInfoChar::UpdateSuperposition(TypeSarpFontSuperposition ASuperposition, TypeSarpFontColor ASuperposColor,
                                       TVerticalAlignment ASupVAlign) {
  return MettreAJourSuperposition(InfoSuperposition, &TypeInfoSuperposition::Superposition, ASuperposition, ASuperposColor,
                                  ASupVAlign);
}

bool TypeInfoChar::UpdateSuperpositionText(const std::string& ASuperposText, TypeSarpFontColor ASuperposColor,
                                           TVerticalAlignment ASupVAlign) {
  return MettreAJourSuperposition(InfoSuperposition, &TypeInfoSuperposition::SuperposText, ASuperposText, ASuperposColor,
                                  ASupVAlign);
}

// Two glyphs that differ only in ratio or background are equal, so this test alone cannot show
// that those have changed.
bool operator==(const TypeInfoChar& A, const TypeInfoChar& B) {
  const auto& a = A.InfoSuperposition;
  const auto& b = B.InfoSuperposition;
  return A.FCodeChar == B.FCodeChar && a.Superposition == b.Superposition && a.SuperposVAlign == b.SuperposVAlign &&
         a.SuperposText == b.SuperposText && a.SuperposClr == b.SuperposClr &&
         a.SuperposHorsCadre == b.SuperposHorsCadre && A.FSarpString == B.FSarpString && A.FontColor == B.FontColor &&
         A.PictoState == B.PictoState;
}
