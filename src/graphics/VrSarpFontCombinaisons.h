/*
 * Holds the value types that describe a glyph, from the main character down to its overlays.
 * TypeInfoChar is the root: it contains one overlay description by value and a list of full-frame
 * overlays, so copying it copies the whole tree and no part is shared. Each glyph can be given as
 * one code or as a string, and the string takes precedence when both are set. Colours come in two
 * forms, a role from the enumeration for overlays and a direct TColor for the main glyph.
 */
#pragma once
// The description of a symbol-font glyph passed between buttons, list cells, drawn controls and the
// HTML glyph element: the glyph (a code or a string of codes), its colours, size ratio, state, an
// optional overlay glyph or text placed on it, and full-frame overlay glyphs.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VrSarpFontCodes.h"
#include "platform/canvas/Couleur.h"

// fcNone is the absence of a choice, not a colour: the overlay updates read it as "keep the
// present one".
enum TypeSarpFontColor : uint8_t { fcNone, fcRed, fcGreen, fcBlue, fcLightBlue, fcOrange, fcGrayed, fcWhite, fcBlack, fcBaseColor };
enum TypeSarpFillMode : uint8_t { fmRect, fmWideRect, fmEllipse, fmCircle, fmDetoure };
enum TypeSarpFontState : uint8_t { efsNormal, efsDisabled, efsDown };
enum TypeSarpFontRatio : uint8_t { rGrand, rNormal, rMoyen, rPetit };
enum TypeSarpFontHorsCadre : uint8_t { hcNone, hcMoins1_3, hcMoins1_4, hcACote };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

// Values follow the order of the list from 0, so inserting an entry shifts every later one.
enum TypeSarpFontSuperposition : uint8_t {
  fsNone, fsCheckNone, fsCheckPartial, fsCheckAll, fsDelete, fsLock, fsUnlock, fsAsterisk, fsQuestion, fsExclamation,
  fsExclamationRond, fsInformation, fsMail, fsPJ, fsIndividu, fsNet, fsPastille, fsNePasDeranger, fsCircle, fsAjouter,
  fsLien, fsEtoile, fsRepeat, fsRefresh, fsResizeV, fsResizeH, fsArrowLeft, fsArrowRight, fsArrowUp, fsArrowDown,
  fsConfig, fsVS, fsHeure, fsParam, fsAbsent, fsEntreprise, fsReply, fsEditer, fsLoupe, fsEleve, fsSablier,
  fsAlternance, fsPourCent, fsListe, fsCloche, fsLaurier, fsPremierSecours, fsSensInterdit, fsFicheTVide,
  fsFicheTPleine, fsMegaphone, fsJeuExterieur, fsBulleVide, fsDeploye, fsReploye, fsPartage, fsOeil, fsEnvoyer, fsFood
};
// The count relies on fsFood staying last: its value is 58, giving 59 kinds, fsNone included. An
// entry added after it would not be counted.
inline constexpr int KNombreSuperpositions = fsFood + 1;

// One glyph of the full-frame list, with its own colour role and ratio, independent of the main
// glyph's.
struct TypeFullFrameSuperpositionInfoChar {
  TypeCodeChar FFFCodeChar = 0;
  std::string FFFSarpString;
  TypeSarpFontColor SarpFontColor = fcNone;
  TypeSarpFontRatio Ratio = rNormal;
  // CreateFFBasic does not take this as a parameter, so its results have it set until the caller
  // clears it.
  bool Detoure = true;

  static TypeFullFrameSuperpositionInfoChar Empty();
  static TypeFullFrameSuperpositionInfoChar CreateFFBasic(TypeCodeChar ACodeChar, TypeSarpFontRatio ARatio,
                                                          TypeSarpFontColor ASarpFontColor);
  std::string FullFrameCharsString() const;
  // True as soon as there is a code or a string; colour and ratio alone do not count.
  bool FFInitialized() const;
};

// Kind and text are independent members, and both may be set at once. The defaults describe no
// overlay: fsNone and an empty text.
struct TypeInfoSuperposition {
  TypeSarpFontSuperposition Superposition = fsNone;
  TVerticalAlignment SuperposVAlign = taAlignTop;
  std::string SuperposText;
  TypeSarpFontColor SuperposClr = fcNone;
  TypeSarpFontHorsCadre SuperposHorsCadre = hcNone;
};

// Sets a character, a direct colour and a fill mode beside Origin, a full copy of an overlay
// description that does not follow later changes to its source.
struct TypeInfoSuperpositionInternalReserved {
  TypeCodeChar SuperposChar = 0;
  TColor SuperposTColor = 0;
  TypeSarpFillMode FillMode = fmRect;
  TypeInfoSuperposition Origin;
};

struct TypeInfoChar {
  TypeCodeChar FCodeChar = 0;
  std::string FSarpString;
  // This default applies only to a directly declared or reset value; the factories that take no
  // ratio set rNormal.
  TypeSarpFontRatio FRatio = rGrand;
  TypeInfoSuperposition InfoSuperposition;
  // The default 0 is black, while the factories without a colour parameter store clNone.
  TColor FontColor = 0;
  TColor BkgColor = clNone;  // black is a colour: clNone is "no background"
  TColor DetourageColor = 0;
  TypeSarpFontState PictoState = efsNormal;
  bool DetourageForce = false;
  bool AvecRondBlancDessous = false;
  // Left out of equality, so adding or removing an entry does not make two descriptions differ.
  std::vector<TypeFullFrameSuperpositionInfoChar> FullFrameSuperpositionInfo;
  std::string HintSarpFont;

  void Reset();
  static TypeInfoChar CreateBasic(TypeCodeChar ACodeChar, TColor AColor, TypeSarpFontState AState,
                                  TypeSarpFontRatio ARatio);
  static TypeInfoChar CreateBaseString(const std::string& ASarpString, TColor AColor, TypeSarpFontState AState);
  static TypeInfoChar CreateFull(TypeCodeChar ACodeChar, TypeSarpFontSuperposition ASuperposition,
                                 TVerticalAlignment ASupVAlign, TypeSarpFontColor ASuperposColor,
                                 TypeSarpFontState AState);
  static TypeInfoChar CreateFullSupText(TypeCodeChar ACodeChar, const std::string& ASuperposText,
                                        TVerticalAlignment ASupVAlign, TypeSarpFontColor ASuperposColor,
                                        TypeSarpFontState AState);
  // Use Initialized() to recognise this value, since the test looks only at the code and the
  // string.
  static TypeInfoChar Empty();
  std::string CharsString() const;
  bool Initialized() const;
  // Both update methods return true only when a member was changed, and fcNone leaves the overlay
  // colour as it was.
  bool UpdateSuperposition(TypeSarpFontSuperposition ASuperposition, TypeSarpFontColor ASuperposColor,
                           TVerticalAlignment ASupVAlign);
  bool UpdateSuperpositionText(const std::string& ASuperposText, TypeSarpFontColor ASuperposColor,
                               TVerticalAlignment ASupVAlign);
  // Whether the overlay has a colour of its own or by default (defined with the glyph painter).
  bool SuperpositionColoree() const;

  // Equality leaves out the ratio, background, outline, disc, full-frame overlays and hint.
  friend bool operator==(const TypeInfoChar& A, const TypeInfoChar& B);
};
