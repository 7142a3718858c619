/*
 * Describes the content of a list cell and turns it into text for display, CSV export, statistics
 * and type-ahead, and also guesses a cell from a typed text. The Create methods of TypeInfosCell
 * first empty the description, then set FDrawCell and the fields which that kind uses;
 * CalculerTexte and GetStatDouble later switch on FDrawCell to read the same fields back. ToString
 * keeps the computed text inside the cell, so a cell has to be filled completely before its text
 * is asked for. InfosCellDepuisTexte works the other way: it tries number, fraction, date, time
 * and value with unit in turn, and falls back to plain text.
 */
#include "list/TypesListeTremalin.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Chaine.h"
#include "core/ParametresRegionaux.h"
#include "core/Times.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrSarpFontCodes.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Nombres.h"
#include "platform/rtl/Texte.h"
#include "platform/rtl/Utf16.h"

namespace {

constexpr TypeCodeChar KGlypheFlecheNiveau = 0xE95D;  // the level arrow of the symbol font

// Control characters count as blanks along with the space. The argument is unsigned so that the
// bytes of multi-byte UTF-8 characters, 0x80 and above, are not taken for blanks.
bool EstBlanc(unsigned char C) { return C <= 0x20; }

// A text made only of blanks stops with d equal to f and gives an empty string.
std::string Rogner(const std::string& S) {
  size_t d = 0, f = S.size();
  while (d < f && EstBlanc(static_cast<unsigned char>(S[d]))) ++d;
  while (f > d && EstBlanc(static_cast<unsigned char>(S[f - 1]))) --f;
  return S.substr(d, f - d);
}

// Works from the right, so that an insertion does not shift the positions still to come.
// "-1234567" gets a separator at 5, then at 2, and becomes "-1 234 567". With "-123" the first
// position is 1, which is not beyond the sign, so nothing is inserted.
void GrouperMilliers(std::string& AEntier, const std::string& ASeparateur) {
  size_t debut = (!AEntier.empty() && AEntier[0] == '-') ? 1 : 0;
  for (int i = static_cast<int>(AEntier.size()) - 3; i > static_cast<int>(debut); i -= 3)
    AEntier.insert(static_cast<size_t>(i), ASeparateur);
}

// A number with ADecimales fixed decimals, first rounded to 10 significant digits; scientific
// notation with 10 significant digits when the integer part has more than 10 digits.
std::string FormaterReel(double AValeur, int ADecimales, bool AMilliers) {
  const char decimal = ParametresRegionaux().DecimalSeparator;
  // Only NaN differs from itself, which tells it from the two infinities.
  if (!std::isfinite(AValeur)) return AValeur != AValeur ? "NAN" : (AValeur > 0 ? "INF" : "-INF");
  ADecimales = std::clamp(ADecimales, 0, 18);
  if (std::fabs(AValeur) >= 1e10) {
    std::string r = ReelEnTexte(AValeur, 'E', 9);
    for (char& c : r)
      if (c == '.') c = decimal;
      else if (c == 'e') c = 'E';
    return r;
  }
  // Rounding to 10 significant digits first removes the residue of binary arithmetic:
  // 1.49999999999 becomes 1.5 and then, without decimals, 2 instead of 1.
  double arrondi = AValeur;
  (void)TexteEnReel(ReelEnTexte(AValeur, 'e', 9), arrondi);
  std::string r = ReelEnTexte(arrondi, 'f', ADecimales);
  // A small negative value can round to nothing but zeros: -0.004 with two decimals gives "-0.00",
  // and the sign is removed to show "0.00".
  if (r == "-0" || (r.size() > 1 && r[0] == '-' && r.find_first_not_of("-0.") == std::string::npos)) r.erase(0, 1);
  // The text is split at the machine's point so that only the integer part is grouped; the
  // regional separator goes in when the halves are joined again.
  size_t point = r.find('.');
  std::string entier = point == std::string::npos ? r : r.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : r.substr(point + 1);
  if (AMilliers) GrouperMilliers(entier, " ");
  return fraction.empty() ? entier : entier + decimal + fraction;
}

// The user's locale for ICU, read again only when the regional settings name another one.
const icu::Locale& LocaleIcuRegionale(bool& AMajusculeIPointee) {
  // The cache belongs to the thread, so no lock is needed. Its starting value is no language tag,
  // so the first call loads the locale. The returned reference designates this cache, and a later
  // call on the same thread may change what it holds.
  thread_local std::string etiquette = "\x01";
  thread_local icu::Locale locale;
  thread_local bool iPointee = false;
  const std::string& courante = ParametresRegionaux().Locale;
  if (courante != etiquette) {
    etiquette = courante;
    UErrorCode statut = U_ZERO_ERROR;
    locale = icu::Locale::forLanguageTag(courante, statut);
    // A tag that ICU refuses falls back to the root locale, whose rules depend on no language.
    if (U_FAILURE(statut)) locale = icu::Locale::getRoot();
    // Turkish and Azeri lower-case the ASCII capital I as a dotless i.
    const std::string langue = locale.getLanguage();
    iPointee = langue == "tr" || langue == "az";
  }
  AMajusculeIPointee = iPointee;
  return locale;
}

bool EstAscii(std::string_view ATexte) {
  return std::all_of(ATexte.begin(), ATexte.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string EnMinusculesLocale(const std::string& ATexte) {
  // Without a capital I, an ASCII text is lower-cased alike in every locale: the locale is not
  // looked up (the type-ahead lower-cases a column's every cell).
  const bool ascii = EstAscii(ATexte);
  if (ascii && ATexte.find('I') == std::string::npos) return MinusculesAscii(ATexte);
  bool iPointee = false;
  const icu::Locale& locale = LocaleIcuRegionale(iPointee);
  if (!iPointee && ascii) return MinusculesAscii(ATexte);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(ATexte);
  u.toLower(locale);
  std::string r;
  u.toUTF8String(r);
  return r;
}

// The parser's text of a cell: lower-cased in the user's locale, without diacritics (an ASCII text
// has none).
std::string TexteParseur(const std::string& ATexte) {
  std::string minuscules = EnMinusculesLocale(ATexte);
  return EstAscii(minuscules) ? minuscules : SupprimerDiacritiques(minuscules);
}

// AContinuer tells the caller what the result means. False: the returned text is final, even when
// it is empty (azVide). True: the zero is to be formatted like any other value, and the returned
// text is to be ignored.
std::string TexteRegleZero(TypeAffichageZero AZero, bool& AContinuer) {
  AContinuer = false;
  switch (AZero) {
    case azVide: return {};
    case azTiret: return "-";
    case azDefaut: break;
  }
  AContinuer = true;
  return {};
}

std::string TexteDureeSansOutil(double AValeur) {
  const bool negatif = AValeur < 0;
  double v = std::fabs(AValeur);
  // The value is in days, so removing the whole days leaves the time within a day: 1.0625 days, or
  // 25h30, is written as 0.0625, or 1h30. The absolute value is used because floor would round a
  // negative duration away from zero.
  v -= std::floor(v);  // hours kept below 24
  std::string r = DureeEnChaine(v, 0);
  return negatif ? "-" + r : r;
}

}  // namespace

// ---- drawn controls as text ----

std::vector<std::string> TextesDrawControl(TDrawControl* ACtrl) {
  std::vector<std::string> r;
  if (!ACtrl) return r;
  // A group gives one bracketed text for each checked button, in button order: with A and C
  // checked out of A, B and C, the list is "[A]", "[C]". A control of a class not tested below
  // gives an empty list, as a null pointer does.
  if (auto* g = dynamic_cast<TDrawGroupButtons*>(ACtrl)) {
    for (int i = 0; i < g->NbBoutons(); ++i)
      if (g->BoutonCoche(i)) r.push_back(Format("[%s]", {g->LibelleBouton(i)}));
  } else if (auto* cb = dynamic_cast<TDrawCheckbox*>(ACtrl)) {
    r.push_back(cb->Coche() ? "\u25A1" : "\u25A0");
  } else if (auto* rb = dynamic_cast<TDrawRadioButton*>(ACtrl)) {
    r.push_back(rb->Coche() ? "\u25CF" : "\u25CB");
  } else if (auto* co = dynamic_cast<TDrawCombobox*>(ACtrl)) {
    r.push_back(co->TexteSelection());
  } else if (auto* ts = dynamic_cast<TDrawToggleSwitch*>(ACtrl)) {
    r.push_back(ts->Actif() ? ts->LibelleActif() : ts->LibelleInactif());
  }
  return r;
}

int ValeurCocheDrawControl(TDrawControl* ACtrl) {
  // A dynamic_cast of a null pointer yields null, so a missing control ends at 0 like one that
  // cannot be checked.
  if (auto* c = dynamic_cast<TDrawCBRB*>(ACtrl)) return c->Coche() ? 1 : 0;
  if (auto* ts = dynamic_cast<TDrawToggleSwitch*>(ACtrl)) return ts->Actif() ? 1 : 0;
  return 0;
}

// ---- TElementInfo ----

TElementInfo TElementInfo::CreatePng(const std::string& AResName, const std::string& AHintPng,
                                     TVerticalAlignment AVAlign) {
  // The factories set the kind and only the fields that go with it. For a picture FText holds the
  // resource name, which Texte later returns for statistics.
  TElementInfo r;
  r.FKind = pkPng;
  r.FText = AResName;
  r.FHintPng = AHintPng;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateSarpFont(const TypeInfoChar& AInfoChar, TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkSarp;
  r.FInfoChar = AInfoChar;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateShapeText(const TShapeInfos& AInfoShape, TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkShapeTxt;
  r.FInfoShape = AInfoShape;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateShapeSarpFont(const TShapeInfos& AInfoShape, const TypeInfoChar& AInfoChar,
                                               TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkShapeEF;
  r.FInfoShape = AInfoShape;
  r.FInfoChar = AInfoChar;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateDrawControl(TDrawControl* ADrawCtrl, TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkDrawCtrl;
  // The pointer is stored as given, and emptying the element only sets it to null without freeing
  // the control. The control must therefore stay valid for as long as the element may be read.
  r.FDrawCtrl = ADrawCtrl;
  r.FVAlign = AVAlign;
  return r;
}

// The call is ignored for kinds that carry no symbol character, so a caller may apply it to a
// mixed list of elements without testing them.
void TElementInfo::FixerInfoChar(const TypeInfoChar& AInfoChar) {
  if (FKind == pkSarp || FKind == pkShapeEF) FInfoChar = AInfoChar;
}

std::string TElementInfo::Texte(TypeInfoCellExport AType) const {
  // Elements have a text only for statistics and CSV. CSV takes readable words, such as a hint or
  // a label, while statistics take what identifies the element, such as the characters of a symbol
  // or a resource name.
  if (AType != iceStat && AType != iceCsv) return {};
  const bool csv = AType == iceCsv;
  switch (FKind) {
    case pkSarp:
    case pkShapeEF: return csv ? FInfoChar.HintSarpFont : FInfoChar.CharsString();
    case pkShapeTxt:
      // In CSV a shape labelled "A" gives "[A]"; without a label, and for statistics, its hint is
      // used.
      if (csv && !FInfoShape.FText.empty()) return "[" + FInfoShape.FText + "]";
      return FInfoShape.FHint;
    case pkPng: return csv ? FHintPng : FText;
    case pkDrawCtrl: {
      std::string r;
      for (const std::string& t : TextesDrawControl(FDrawCtrl)) {
        std::string p = Rogner(t);
        if (p.empty()) continue;
        if (!r.empty()) r += ' ';
        r += p;
      }
      return r;
    }
    case pkEmpty: break;
  }
  return {};
}

// ---- TypeInfoSplit ----

TypeInfoSplit TypeInfoSplit::CreateChaineRef(const std::string& ARef) {
  // Each of the two factories fills one field and leaves the other at its default.
  TypeInfoSplit r;
  r.FChaineRef = ARef;
  return r;
}

TypeInfoSplit TypeInfoSplit::CreateRatioPerCent(int32_t ARatio) {
  TypeInfoSplit r;
  r.FRatioPerCent = ARatio;
  return r;
}

// ---- TypeInfosCell: constructors ----

const TypeInfosCell& TypeInfosCell::Vide() {
  // Built on first use and shared by all callers; Reinitialiser takes its default values from it,
  // so it must stay unmodified.
  static const TypeInfosCell vide;
  return vide;
}

namespace {
// An element back to AVide's state (an empty element), its texts and lists emptied in place.
void ViderElement(TElementInfo& E, const TElementInfo& AVide) {
  // The sizes make the build stop when a new field enlarges one of these types. A field that fits
  // into existing padding does not change the size, so the list below has to be kept up by hand
  // even when the build passes. The sizes also depend on the standard library's own types.
  static_assert(sizeof(TElementInfo) == 336 && sizeof(TypeInfoChar) == 168 && sizeof(TShapeInfos) == 88 &&
                    sizeof(TypeInfoSuperposition) == 48,
                "a field added to an element must be emptied here");
  TypeInfoChar& c = E.FInfoChar;
  const TypeInfoChar& vc = AVide.FInfoChar;
  c.FCodeChar = vc.FCodeChar;
  c.FSarpString.clear();
  c.FRatio = vc.FRatio;
  TypeInfoSuperposition& s = c.InfoSuperposition;
  const TypeInfoSuperposition& vs = vc.InfoSuperposition;
  s.Superposition = vs.Superposition;
  s.SuperposVAlign = vs.SuperposVAlign;
  s.SuperposText.clear();
  s.SuperposClr = vs.SuperposClr;
  s.SuperposHorsCadre = vs.SuperposHorsCadre;
  c.FontColor = vc.FontColor;
  c.BkgColor = vc.BkgColor;
  c.DetourageColor = vc.DetourageColor;
  c.PictoState = vc.PictoState;
  c.DetourageForce = vc.DetourageForce;
  c.AvecRondBlancDessous = vc.AvecRondBlancDessous;
  c.FullFrameSuperpositionInfo.clear();
  c.HintSarpFont.clear();
  TShapeInfos& f = E.FInfoShape;
  f.FShape = AVide.FInfoShape.FShape;
  f.FPerimetre = AVide.FInfoShape.FPerimetre;
  f.FText.clear();
  f.FHint.clear();
  f.Colors = AVide.FInfoShape.Colors;
  E.FText.clear();
  E.FHintPng.clear();
  E.FKind = AVide.FKind;
  E.FVAlign = AVide.FVAlign;
  // The control is only forgotten here, not freed.
  E.FDrawCtrl = nullptr;
}
}  // namespace

// Field by field, as an assignment from an empty description would leave them (Borders kept):
// texts and lists are emptied in place and keep their storage, so a description that is already
// empty costs a few stores, not a copy of every member.
void TypeInfosCell::Reinitialiser() {
  static_assert(sizeof(TypeInfosCell) == 952, "a field added to TypeInfosCell must be reset here");
  const TypeInfosCell& v = Vide();
  FDrawCell = v.FDrawCell;
  // Only the pointer is dropped; the document itself is left alone.
  FHtmlDoc = nullptr;
  FTotalStyle = v.FTotalStyle;
  FLookCell = v.FLookCell;
  FToString.clear();
  FStringForParseur.clear();
  FTexte.clear();
  FSuffix.clear();
  FPrefix.clear();
  FHint.clear();
  FNomRes.clear();
  FValue = v.FValue;
  FStopValue = v.FStopValue;
  FCurrency = v.FCurrency;
  FAffZero = v.FAffZero;
  FDateFormat = v.FDateFormat;
  FDigit = v.FDigit;
  FTxtHAlign = v.FTxtHAlign;
  FVAlign = v.FVAlign;
  FThousandSep = v.FThousandSep;
  FSens = v.FSens;
  FNote = v.FNote;
  FAvecZero = v.FAvecZero;
  FNbDecimalesASaisir = v.FNbDecimalesASaisir;
  FBaremeGeneral = v.FBaremeGeneral;
  FAvecFelicitations = v.FAvecFelicitations;
  FAuFormatIDNB = v.FAuFormatIDNB;
  FAfficherDecimale = v.FAfficherDecimale;
  FAuFormatSIDI = v.FAuFormatSIDI;
  FBareme = v.FBareme;
  FCoefficient = v.FCoefficient;
  if (FIOutilDuree) FIOutilDuree = nullptr;
  FAvecFormatDuree = v.FAvecFormatDuree;
  FFormatDuree = v.FFormatDuree;
  FLeftElementInfos.clear();
  FRightElementInfos.clear();
  FCenterElementInfos.clear();
  FCocheFille = v.FCocheFille;
  FCocheSansCadre = v.FCocheSansCadre;
  FTypeCoche = v.FTypeCoche;
  FCellRect = v.FCellRect;
  FCellPos = v.FCellPos;
  FFontStyle = v.FFontStyle;
  FFontColor = v.FFontColor;
  FCustomBkgColor = v.FCustomBkgColor;
  if (FLinkProc) FLinkProc = nullptr;
  FSinglePicHAlign = v.FSinglePicHAlign;
  ViderElement(FSingleElementInfo, v.FSingleElementInfo);
  // Clearing destroys the sub-cells but keeps the vector's storage for the next split.
  FSplittedCells.clear();
  FInfosSplit.clear();
  FXXX = v.FXXX;
  Alterne = v.Alterne;
  NonEditable = v.NonEditable;
  FontName = v.FontName;
  Level = v.Level;
  ColSpan = v.ColSpan;
  CustomExportCSV.clear();
  BrushHatch = v.BrushHatch;
  HatchColor = v.HatchColor;
  CustomIdEditionSplitted = v.CustomIdEditionSplitted;
}

void TypeInfosCell::CreateStd(const std::string& ATexte, TAlignment ATxtAlign, const std::string& AHint) {
  // The string arguments are references, so they must not be this cell's own FTexte or FHint:
  // those are emptied here before the copies are made. The same holds for the other creations that
  // take strings, elements or vectors.
  Reinitialiser();
  FDrawCell = dwTexte;
  FTexte = ATexte;
  FTxtHAlign = ATxtAlign;
  FHint = AHint;
}

void TypeInfosCell::CreateNombre(double AValue, int32_t APrecision, TypeAffichageZero AZero,
                                 bool AAvecSeparateurMilliers) {
  Reinitialiser();
  FDrawCell = dwNombre;
  FValue = AValue;
  FDigit = APrecision;
  // This rule is consulted only when the value is exactly 0. A value such as 0.001 is formatted
  // with its decimals as usual.
  FAffZero = AZero;
  FThousandSep = AAvecSeparateurMilliers;
  FTxtHAlign = taRightJustify;
}

void TypeInfosCell::CreateMonetaire(Currency AValue, int32_t APrecision, const std::string& ASuffix,
                                    bool AAvecSeparateurMilliers) {
  Reinitialiser();
  FDrawCell = dwCurrency;
  // The amount is a whole number of ten-thousandths: 12.50 is held as 125000, and the readers
  // divide by 10000.
  FCurrency = AValue;
  FDigit = APrecision;
  FSuffix = ASuffix;
  FThousandSep = AAvecSeparateurMilliers;
  FTxtHAlign = taRightJustify;
}

void TypeInfosCell::CreateDate(TDateTime ADate, TypeDateTimeFormat AFormat, TDateTime ADateFin) {
  Reinitialiser();
  FDrawCell = dwDate;
  FValue = ADate;
  FDateFormat = AFormat;
  // An end date of 0 means a single date; CalculerTexte writes an interval only when it is above
  // 0.
  FStopValue = ADateFin;
  // The format is a set of bits. A date starting with a day name varies in length and is aligned
  // left, the others are centred.
  FTxtHAlign = (AFormat & (dfPrefixeNomJour | dfPrefixeNomJourLong)) ? taLeftJustify : taCenter;
}

void TypeInfosCell::CreateTime(TDateTime ATime) {
  Reinitialiser();
  FDrawCell = dwTime;
  FValue = ATime;
  FTxtHAlign = taRightJustify;
}

void TypeInfosCell::CreateDuree(TypeDuree ADuree, const IPtr<IOutilDureeCP>& AIOutilDuree, TypeAffichageZero AZero) {
  Reinitialiser();
  FDrawCell = dwDuree;
  // The duration is a fraction of a day, as for times: 12 hours is 0.5.
  FValue = ADuree;
  FIOutilDuree = AIOutilDuree;
  FAffZero = AZero;
  FAvecFormatDuree = false;
  FTxtHAlign = taRightJustify;
}

void TypeInfosCell::CreateDureeAvecFormat(TypeDuree ADuree, const IPtr<IOutilDureeCP>& AIOutilDuree,
                                          TypeFormatDureeEnChaine AFormat, TypeAffichageZero AZero) {
  // This must come first: it resets the whole cell and sets FAvecFormatDuree to false, so a format
  // stored before it would be lost.
  CreateDuree(ADuree, AIOutilDuree, AZero);
  FFormatDuree = AFormat;
  FAvecFormatDuree = true;
}

void TypeInfosCell::CreateImage(const std::string& ANomRessource, TAlignment APicHAlign, const std::string& AHint,
                                TVerticalAlignment APicVAlign) {
  Reinitialiser();
  FDrawCell = dwImage;
  FNomRes = ANomRessource;
  FSingleElementInfo = TElementInfo::CreatePng(ANomRessource, AHint, APicVAlign);
  FSinglePicHAlign = APicHAlign;
  FVAlign = APicVAlign;
}

void TypeInfosCell::CreateSarpFontInfos(const TypeInfoChar& AInfoChar, TAlignment APicHAlign,
                                        TVerticalAlignment APicVAlign) {
  Reinitialiser();
  FDrawCell = dwSarpFont;
  FSingleElementInfo = TElementInfo::CreateSarpFont(AInfoChar, APicVAlign);
  FSinglePicHAlign = APicHAlign;
  FVAlign = APicVAlign;
}

void TypeInfosCell::CreateShapeText(const TShapeInfos& AInfoShape, TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                    const std::string& ATexte, TAlignment ATxtHAlign) {
  Reinitialiser();
  FDrawCell = dwShapeTxt;
  FSingleElementInfo = TElementInfo::CreateShapeText(AInfoShape, APicVAlign);
  FSinglePicHAlign = APicHAlign;
  FVAlign = APicVAlign;
  FTexte = ATexte;
  FTxtHAlign = ATxtHAlign;
}

void TypeInfosCell::CreateHtmlStd(const std::string& AHTML) {
  Reinitialiser();
  FDrawCell = dwHtml;
  FTexte = AHTML;
}

void TypeInfosCell::CreateHtmlCache(THtmlDocument* ADoc) {
  Reinitialiser();
  FDrawCell = dwHtml;
  // The document is referenced, not copied, and must remain valid while the cell is in use. ToHint
  // reads its source in preference to FTexte.
  FHtmlDoc = ADoc;
}

void TypeInfosCell::CreateValTexte(double AValue, const std::string& ASuffix, const std::string& AOrigin,
                                   int32_t APrecision, TypeAffichageZero AZero) {
  // CreateNombre resets the cell, so the kind, suffix, original text and zero rule are set after
  // it. The number serves the statistics, while CalculerTexte shows AOrigin as it was written and
  // formats the number only when AOrigin is empty.
  CreateNombre(AValue, APrecision, azDefaut, false);
  FDrawCell = dwValTexte;
  FSuffix = ASuffix;
  FTexte = AOrigin;
  FAffZero = AZero;
  FVAlign = taVerticalCenter;
}

namespace {
void LireParametresNotes(TypeInfosCell& C, const IPtr<IParametresNotes>& P, bool AToutes) {
  // Without parameters the fields keep the defaults that Reinitialiser has just put there, so the
  // creations must reset the cell before calling this.
  if (!P) return;
  C.FNbDecimalesASaisir = P->NbDecimalesASaisir();
  // Coefficients and scales stop here, since their text uses only the number of decimals to enter.
  if (!AToutes) return;
  C.FBaremeGeneral = P->BaremeGeneral();
  C.FAvecFelicitations = P->AvecFelicitations();
}
}  // namespace

void TypeInfosCell::CreateNote(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ANote, bool AAvecZero,
                               bool AAuFormatIDNB, bool AAfficherDecimale, bool AAuFormatSIDI) {
  Reinitialiser();
  FDrawCell = dwNote;
  FNote = ANote;
  FAvecZero = AAvecZero;
  FAuFormatIDNB = AAuFormatIDNB;
  FAfficherDecimale = AAfficherDecimale;
  FAuFormatSIDI = AAuFormatSIDI;
  FTxtHAlign = taRightJustify;
  LireParametresNotes(*this, AParametresNotes, true);
}

void TypeInfosCell::CreateNoteBareme(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ANote, TypeNote ABareme) {
  Reinitialiser();
  FDrawCell = dwNoteBareme;
  FNote = ANote;
  FBareme = ABareme;
  FTxtHAlign = taRightJustify;
  LireParametresNotes(*this, AParametresNotes, true);
}

void TypeInfosCell::CreateCoefficient(const IPtr<IParametresNotes>& AParametresNotes, TypeCoefficient ACoefficient,
                                      bool AAvecZero) {
  Reinitialiser();
  FDrawCell = dwCoeff;
  FCoefficient = ACoefficient;
  FAvecZero = AAvecZero;
  FTxtHAlign = taRightJustify;
  LireParametresNotes(*this, AParametresNotes, false);
}

void TypeInfosCell::CreateBareme(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ABareme,
                                 bool AAfficherDecimale) {
  Reinitialiser();
  FDrawCell = dwBareme;
  FBareme = ABareme;
  FAfficherDecimale = AAfficherDecimale;
  FTxtHAlign = taRightJustify;
  LireParametresNotes(*this, AParametresNotes, false);
}

void TypeInfosCell::CreateBonus(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ABonus) {
  Reinitialiser();
  FDrawCell = dwBonus;
  // A bonus shares FNote with the marks; FDrawCell alone decides how it is written.
  FNote = ABonus;
  FTxtHAlign = taRightJustify;
  LireParametresNotes(*this, AParametresNotes, true);
}

void TypeInfosCell::DefaultInfoCell(const TRect& ARect, const TPoint& APos) {
  // Unlike DefaultsProps, which only places the cell and leaves its content, this also discards
  // what the cell described.
  Reinitialiser();
  FCellRect = ARect;
  FCellPos = APos;
}

void TypeInfosCell::CreateSplit(const std::vector<TypeInfosCell>& ASplitCells,
                                const std::vector<TypeInfoSplit>& AInfosSplit, TypeSens ASens) {
  Reinitialiser();
  FDrawCell = dwSplittedCell;
  // The sub-cells are copied, so later changes to the caller's vector have no effect here.
  FSplittedCells = ASplitCells;
  FInfosSplit = AInfosSplit;
  FSens = ASens;
}

void TypeInfosCell::CreateTel(const std::string& AInd, const std::string& ATelNum, const std::string& AMasque) {
  Reinitialiser();
  FDrawCell = dwTel;
  FPrefix = AInd;
  FTexte = ATelNum;
  FHint = AMasque;
}

void TypeInfosCell::CreateMail(const std::string& AMail) {
  Reinitialiser();
  FDrawCell = dwMail;
  FTexte = AMail;
  FFontStyle = fsUnderline;
  FFontColor = static_cast<TColor>(0xD25214);
}

void TypeInfosCell::CreateLink(const std::string& ALink, TLinkProc ALinkProc) {
  Reinitialiser();
  FDrawCell = dwLink;
  FTexte = ALink;
  FLinkProc = std::move(ALinkProc);
  FFontStyle = fsUnderline;
  FFontColor = static_cast<TColor>(0xD25214);
}

void TypeInfosCell::CreateCoche(TypeCocheSelec ACoche, bool AFille, bool AAvecCadre) {
  Reinitialiser();
  FDrawCell = dwCoche;
  FTypeCoche = ACoche;
  FCocheFille = AFille;
  // The flag is stored inverted, so that a reset cell and a framed check agree on what the
  // argument means.
  FCocheSansCadre = !AAvecCadre;
  FTxtHAlign = taCenter;
}

void TypeInfosCell::CreateDrawControl(TDrawControl* ADC, TAlignment AHAlign, TVerticalAlignment AVAlign) {
  Reinitialiser();
  FDrawCell = dwDrawCtrl;
  FSingleElementInfo = TElementInfo::CreateDrawControl(ADC, AVAlign);
  FSinglePicHAlign = AHAlign;
  FVAlign = AVAlign;
}

// ---- TypeInfosCell: other operations ----

void TypeInfosCell::AddElementsToCell(const std::vector<TElementInfo>& AElementInfos, TAlignment AHAlign) {
  // An alignment that is neither left nor right goes to the centre list. Elements are appended, so
  // the order of the calls is the order in which CalculerTexte writes them.
  std::vector<TElementInfo>& cible = AHAlign == taLeftJustify    ? FLeftElementInfos
                                     : AHAlign == taRightJustify ? FRightElementInfos
                                                                 : FCenterElementInfos;
  cible.insert(cible.end(), AElementInfos.begin(), AElementInfos.end());
  // A cell without a kind becomes dwCustom, which has no text of its own; a cell that has a kind
  // keeps it, and the elements are added to its content.
  if (FDrawCell == dwDefault) FDrawCell = dwCustom;
}

void TypeInfosCell::DefaultsProps(const TRect& ARect, const TPoint& APos) {
  FCellRect = ARect;
  FCellPos = APos;
}

void TypeInfosCell::AppliquerLookTotal(TypeTotalStyle AStyle) {
  FTotalStyle = AStyle;
  FLookCell = lcTotal;
  FFontColor = 0;
  FFontStyle = fsBold;
  FVAlign = taVerticalCenter;
  FTxtHAlign = taRightJustify;
}

void TypeInfosCell::ConvertToStat() {
  // The total look is applied to every kind first. The switch then puts back what some kinds need:
  // dates, times and durations are aligned left, while mails and links regain their underline and
  // colour. The kind and the value are not touched, so GetStatDouble still gives the same result.
  AppliquerLookTotal(tsDarkTotal);
  Alterne = false;
  NonEditable = false;
  ColSpan = 0;
  switch (FDrawCell) {
    case dwNombre:
    case dwValTexte:
      FTxtHAlign = taRightJustify;
      FFontColor = 0;
      break;
    case dwDate:
    case dwTime:
    case dwDuree:
      FTxtHAlign = taLeftJustify;
      FFontColor = 0;
      break;
    case dwMail:
    case dwLink:
      FTxtHAlign = taLeftJustify;
      FFontStyle = fsUnderline;
      FFontColor = static_cast<TColor>(0xD25214);
      break;
    default: break;
  }
}

void TypeInfosCell::SetFontStyle(TFontStyles AStyle) {
  // These kinds ignore the call; the underline of a mail or a link thus survives a style set for a
  // whole row.
  if (FDrawCell == dwTel || FDrawCell == dwMail || FDrawCell == dwLink) return;
  FFontStyle = AStyle;
}

void TypeInfosCell::FixerSingleElementInfo(const TElementInfo& AElement) {
  // For the other kinds the call does nothing, so a cell's kind has to be set by its creation
  // before an element is replaced.
  if (FDrawCell == dwImage || FDrawCell == dwSarpFont || FDrawCell == dwDrawCtrl) FSingleElementInfo = AElement;
}

int TypeInfosCell::ValeurCoche() const {
  // The four framed states, green or grey, active or not, count as 1 and all others as 0; summing
  // a column therefore counts its checked cells.
  if (FDrawCell == dwCoche)
    return (FTypeCoche == csCocheVerteAvecCadre || FTypeCoche == csCocheGriseAvecCadre ||
            FTypeCoche == csCocheVerteInactiveAvecCadre || FTypeCoche == csCocheGriseInactiveAvecCadre)
               ? 1
               : 0;
  // The element's kind is tested as well, because FixerSingleElementInfo can put an element of
  // another kind into a control cell.
  if (FDrawCell == dwDrawCtrl && FSingleElementInfo.FKind == pkDrawCtrl)
    return ValeurCocheDrawControl(FSingleElementInfo.FDrawCtrl);
  return 0;
}

double TypeInfosCell::GetStatDouble() const {
  switch (FDrawCell) {
    // Brings the ten-thousandths back to units: 125000 gives 12.5.
    case dwCurrency: return static_cast<double>(FCurrency) / 10000.0;
    case dwCoche:
    case dwDrawCtrl: return ValeurCoche();
    case dwNote:
    case dwBonus: return FNote;
    // A mark that is not a numeric value is passed on as it is, since multiplying it by the scale
    // would turn it into a meaningless number.
    case dwNoteBareme: return EstUneValeur(FNote) ? FNote * FBareme : static_cast<double>(FNote);
    case dwCoeff: return FCoefficient;
    case dwBareme: return FBareme;
    default: return FValue;
  }
}

std::string TypeInfosCell::CalculerTexte(TypeInfoCellExport AType) const {
  // A lone text or a whole number without elements around it is its one part, trimmed: the
  // common cells of a list are made without collecting parts.
  const bool sansElements = (AType != iceStat && AType != iceCsv) ||
                            (FLeftElementInfos.empty() && FCenterElementInfos.empty() && FRightElementInfos.empty());
  // FXXX and a CSV override replace the content, so neither may take the short way.
  if (sansElements && !FXXX && !(AType == iceCsv && !CustomExportCSV.empty())) {
    if (FDrawCell == dwTexte || FDrawCell == dwMail || FDrawCell == dwLink) return Rogner(FTexte);
    // Zero is left to the switch below, where the zero rule applies. NaN fails the comparison with
    // 1e10 and also goes the long way, so the conversion to an integer stays within range.
    if (FDrawCell == dwNombre && FValue != 0 && !FThousandSep && FDigit == 0 && std::fabs(FValue) < 1e10) {
      char t[24];
      // Going through an integer also loses the sign of a negative zero: -0.4 gives "0". The 24
      // characters are enough, as a 64-bit integer takes at most 20 with its sign.
      const auto fin = std::to_chars(t, t + sizeof t, static_cast<long long>(std::nearbyint(FValue))).ptr;
      return std::string(t, fin);
    }
  }
  std::vector<std::string> parties;
  if (AType == iceCsv && !CustomExportCSV.empty()) {
    // The override stands for the whole cell: neither its content nor its elements are added.
    parties.push_back(CustomExportCSV);
  } else {
    const bool avecElements = AType == iceStat || AType == iceCsv;
    // The text in the cell is ordered as left elements, content, centre elements, right elements.
    // Default and parser texts leave the elements out.
    if (avecElements)
      for (const TElementInfo& e : FLeftElementInfos) parties.push_back(e.Texte(AType));
    // The replacement hides only the content; for statistics and CSV the surrounding elements are
    // still written.
    if (FXXX) {
      parties.push_back(LoadResString(TypesListeTremalin_RS_Xxx));
    } else {
      bool continuer = true;
      switch (FDrawCell) {
        case dwDefault:
        case dwCustom:
        case dwPeriode: break;
        case dwTexte:
        case dwMail:
        case dwLink: parties.push_back(FTexte); break;
        case dwNombre: {
          std::string z = FValue == 0 ? TexteRegleZero(FAffZero, continuer) : std::string();
          // An empty text under azVide is pushed too, and the final loop drops it.
          if (!continuer) {
            parties.push_back(z);
          } else if (FThousandSep) {
            parties.push_back(FormaterReel(FValue, FDigit, true));
          } else if (FDigit == 0 && std::fabs(FValue) < 1e10) {
            // Rounded as "%.0f" rounds (to the nearest, halves to even); no "-0".
            char t[24];
            const auto fin = std::to_chars(t, t + sizeof t, static_cast<long long>(std::nearbyint(FValue))).ptr;
            parties.emplace_back(t, fin);
          } else {
            parties.push_back(FormaterReel(FValue, FDigit, false));
          }
          break;
        }
        case dwCurrency: {
          // An amount of 0 has no special rule and is written with its decimals. The suffix is
          // outside the number, so it is not affected by the grouping.
          std::string t = FormaterReel(static_cast<double>(FCurrency) / 10000.0, FDigit, FThousandSep);
          if (!FSuffix.empty()) t += " " + FSuffix;
          parties.push_back(t);
          break;
        }
        case dwDate:
          // A date of 0 or less means no date and adds no text.
          if (FValue > 0)
            parties.push_back(FStopValue > 0 ? FormaterIntervalleDates(FValue, FStopValue, FDateFormat)
                                             : FormaterDateHeure(FValue, FDateFormat));
          break;
        case dwTime: parties.push_back(FormaterHeure(FValue, 0)); break;
        case dwImage:
        case dwShapeTxt:
        case dwSarpFont:
          // The text stands before the picture when it is aligned left and after it otherwise; one
          // of the two tests around the element is true, so it is added once.
          if (FTxtHAlign == taLeftJustify) parties.push_back(FTexte);
          parties.push_back(FSingleElementInfo.Texte(AType));
          if (FTxtHAlign != taLeftJustify) parties.push_back(FTexte);
          break;
        case dwHtml:
          if (AType == iceCsv) parties.push_back(FTexte);
          break;
        case dwDuree: {
          // There are 86400000 milliseconds in a day, so a duration of one millisecond or less
          // counts as zero. This absorbs what remains after adding and subtracting fractions of a
          // day, which rarely cancel out exactly.
          std::string z = std::fabs(FValue) <= 1.0 / 86400000.0 ? TexteRegleZero(FAffZero, continuer) : std::string();
          if (!continuer) parties.push_back(z);
          else if (FIOutilDuree)
            parties.push_back(FAvecFormatDuree ? FIOutilDuree->DureeEnChaineFormat(FValue, FFormatDuree)
                                               : FIOutilDuree->DureeEnChaine(FValue));
          else parties.push_back(TexteDureeSansOutil(FValue));
          break;
        }
        case dwCoche:
          // Only the four framed states have a word; an unchecked cell adds nothing.
          if (FTypeCoche == csCocheVerteAvecCadre || FTypeCoche == csCocheVerteInactiveAvecCadre)
            parties.push_back(LoadResString(TypesListeTremalin_RS_CocheVerte));
          else if (FTypeCoche == csCocheGriseAvecCadre || FTypeCoche == csCocheGriseInactiveAvecCadre)
            parties.push_back(LoadResString(TypesListeTremalin_RS_CocheGrise));
          break;
        case dwValTexte: {
          std::string z = FValue == 0 ? TexteRegleZero(FAffZero, continuer) : std::string();
          if (!continuer) {
            parties.push_back(z);
          } else if (!FTexte.empty()) {
            parties.push_back(FTexte);
          } else {
            // Reached only when no original text was given. With a comma as decimal separator, 1.5
            // with two decimals and the suffix "kg" gives "1,50 kg". The number is neither grouped
            // nor first rounded to 10 digits.
            const int decimales = std::clamp(FDigit, 0, 18);
            std::string s = ReelEnTexte(FValue, 'f', decimales);
            for (char& c : s)
              if (c == '.') c = ParametresRegionaux().DecimalSeparator;
            if (!FSuffix.empty()) s += " " + FSuffix;
            parties.push_back(s);
          }
          break;
        }
        case dwTel:
          // A code of 33 with the number 612 gives "(+ 33) 612", and the code alone "+ 33".
          if (!FPrefix.empty() && !FTexte.empty()) parties.push_back(Format("(+ %s) %s", {FPrefix, FTexte}));
          else if (!FPrefix.empty()) parties.push_back(Format("+ %s", {FPrefix}));
          else parties.push_back(FTexte);
          break;
        case dwDrawCtrl:
          // For the default and parser texts a control cell stays empty, so type-ahead finds
          // nothing in it.
          if (AType == iceStat || AType == iceCsv)
            for (const std::string& t : TextesDrawControl(FSingleElementInfo.FDrawCtrl)) parties.push_back(t);
          break;
        case dwNote:
          parties.push_back(TUtilitaireNoteString::NoteToStr(FNote, FAvecZero, FNbDecimalesASaisir, FBaremeGeneral,
                                                             FAvecFelicitations, FAuFormatIDNB, FAfficherDecimale,
                                                             FAuFormatSIDI));
          break;
        case dwNoteBareme:
          parties.push_back(TUtilitaireNoteString::NoteToStrBareme(FNote, FBareme, FNbDecimalesASaisir, FBaremeGeneral,
                                                                   FAvecFelicitations));
          break;
        case dwCoeff:
          parties.push_back(TUtilitaireNoteString::CoefficientToStr(FCoefficient, FAvecZero, FNbDecimalesASaisir));
          break;
        case dwBareme:
          parties.push_back(TUtilitaireNoteString::BaremeToStr(FBareme, FAfficherDecimale, FNbDecimalesASaisir));
          break;
        case dwBonus:
          parties.push_back(
              TUtilitaireNoteString::BonusToStr(FNote, FNbDecimalesASaisir, FBaremeGeneral, FAvecFelicitations));
          break;
        case dwSplittedCell:
          // The sub-cells are constant here, so the const ToString is called: it uses a text they
          // already keep but stores none in them.
          for (const TypeInfosCell& c : FSplittedCells) parties.push_back(c.ToString(AType));
          break;
      }
    }
    if (avecElements) {
      for (const TElementInfo& e : FCenterElementInfos) parties.push_back(e.Texte(AType));
      for (const TElementInfo& e : FRightElementInfos) parties.push_back(e.Texte(AType));
    }
  }
  std::string r;
  // Trimming each part and skipping the empty ones leaves exactly one space between the parts and
  // none at the ends, whatever elements are missing.
  for (const std::string& p : parties) {
    std::string t = Rogner(p);
    if (t.empty()) continue;
    if (!r.empty()) r += ' ';
    r += t;
  }
  return r;
}

std::string TypeInfosCell::ToString(TypeInfoCellExport AType) {
  // The parser text has its own cache, as it is lower-cased and stripped of diacritics. Once kept,
  // a text no longer follows the fields; resetting the cell clears both caches. An empty result
  // looks the same as an unfilled cache and is computed again on each call.
  if (AType == iceParseur) {
    if (!FStringForParseur.empty()) return FStringForParseur;
    FStringForParseur = TexteParseur(CalculerTexte(iceParseur));
    return FStringForParseur;
  }
  if (!FToString.empty()) return FToString;
  FToString = CalculerTexte(AType);
  return FToString;
}

std::string TypeInfosCell::ToString(TypeInfoCellExport AType) const {
  // Reads the caches but cannot fill them, so repeated calls on a constant cell compute the text
  // each time unless the other overload has already kept it.
  if (AType == iceParseur) {
    if (!FStringForParseur.empty()) return FStringForParseur;
    return TexteParseur(CalculerTexte(iceParseur));
  }
  if (!FToString.empty()) return FToString;
  return CalculerTexte(AType);
}

std::string TypeInfosCell::ToHint() {
  // An explicit hint comes first, then the HTML source, then the cell's text; asking for a hint
  // may therefore fill the text cache.
  if (!FHint.empty()) return FHint;
  if (FDrawCell == dwHtml) {
    std::string source = FHtmlDoc ? FHtmlDoc->HTMLString() : FTexte;
    return MarquerContenuHtml(source, 0);
  }
  return ToString(iceDefault);
}

// ---- free functions ----

std::string LibelleBoutonNiveau(int32_t ANiveau) {
  return Format("%s%d", {TexteCodeChar(KGlypheFlecheNiveau), ANiveau});
}

// ---- guessing a cell from a text ----

namespace {

bool EstChiffre(char C) { return C >= '0' && C <= '9'; }

// A whole text as a floating-point number: sign, digits, one optional decimal separator ASep,
// optional exponent. Blanks at either end are allowed.
bool TexteVersReel(std::string_view ATexte, char ASep, double& AValeur) {
  // The number is rebuilt in c in machine form before conversion: "+1,5e3" with a comma as ASep
  // becomes "1.5e3", or 1500. AValeur is written only on success, so the caller's variable keeps
  // its value on failure.
  std::string t = Rogner(std::string(ATexte));
  if (t.empty()) return false;
  std::string c;
  size_t i = 0;
  if (t[i] == '-') c += t[i++];
  else if (t[i] == '+') ++i;  // a plus sign the machine form does not take
  size_t chiffres = 0;
  while (i < t.size() && EstChiffre(t[i])) c += t[i++], ++chiffres;
  if (i < t.size() && t[i] == ASep) {
    c += '.';
    ++i;
    while (i < t.size() && EstChiffre(t[i])) c += t[i++], ++chiffres;
  }
  // Digits on either side of the separator are counted together, so a lone sign or separator is
  // refused.
  if (chiffres == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) c += t[i++];
    size_t exp = 0;
    while (i < t.size() && EstChiffre(t[i])) c += t[i++], ++exp;
    // An exponent needs digits. "2e" is thus no number, and InfosCellDepuisTexte can read it as 2
    // followed by a unit.
    if (exp == 0) return false;
  }
  // Anything left over refuses the whole text; "1.5 kg" fails here and goes on to the later
  // attempts.
  if (i != t.size()) return false;
  double v = 0;
  // Well-formed digits can still exceed the range of a double, as in "1e999".
  if (!TexteEnReel(c, v) || !std::isfinite(v)) return false;
  AValeur = v;
  return true;
}

bool TexteVersEntier(std::string_view ATexte, int64_t& AValeur) {
  std::string t = Rogner(std::string(ATexte));
  // With 18 characters at most, sign included, the value fits in 64 bits and strtoll cannot
  // overflow.
  if (t.empty() || t.size() > 18) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (!EstChiffre(t[k])) return false;
  AValeur = std::strtoll(t.c_str(), nullptr, 10);
  return true;
}

// A full date in the regional order (three parts), checked against the calendar.
bool TexteVersDate(const std::string& ATexte, TDateTime& ADate) {
  const char sep = ParametresRegionaux().DateSeparator;
  std::vector<std::string> parties = DecouperChaine(ATexte, std::string(1, sep));
  if (parties.size() != 3) return false;
  for (const std::string& p : parties) {
    // Parts of one to four digits are accepted here; their order and the calendar are checked
    // further down.
    if (p.empty() || p.size() > 4) return false;
    for (char c : p)
      if (!EstChiffre(c)) return false;
  }
  uint16_t a = 0, m = 0, j = 0;
  if (!ChaineVersDate(ATexte, a, m, j)) return false;
  int annee = a;
  // Two-digit years are placed between 1950 and 2049: 49 gives 2049 and 50 gives 1950.
  if (annee < 100) annee += annee < 50 ? 2000 : 1900;
  static const int jours[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || j < 1 || j > jours[m - 1]) return false;
  const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
  // The table allows 29 days in February, so common years are refused here. 1900 is divisible by
  // 100 but not by 400 and has no 29 February, while 2000 has one.
  if (m == 2 && j == 29 && !bissextile) return false;
  ADate = EncodeDate(annee, m, j);
  return true;
}

bool TexteVersHeure(const std::string& ATexte, TDateTime& AHeure) {
  std::vector<std::string> parties = DecouperChaine(ATexte, ":");
  // Seconds are optional and stay 0: "8:05" is read as 8:05:00. The colon is fixed, whatever the
  // regional settings.
  if (parties.size() < 2 || parties.size() > 3) return false;
  int v[3] = {0, 0, 0};
  for (size_t k = 0; k < parties.size(); ++k) {
    const std::string& p = parties[k];
    if (p.empty() || p.size() > 2) return false;
    for (char c : p)
      if (!EstChiffre(c)) return false;
    v[k] = std::atoi(p.c_str());
  }
  // The hour is that of a clock, so "24:00" is refused and is not taken for a duration.
  if (v[0] > 23 || v[1] > 59 || v[2] > 59) return false;
  AHeure = EncodeTime(v[0], v[1], v[2]);
  return true;
}

}  // namespace

TypeInfosCell InfosCellDepuisTexte(const std::string& ATexte) {
  TypeInfosCell r;
  if (ATexte.empty()) return r;
  // The plain text cell is the fallback: each later return that has not called another creation
  // gives the text back unchanged. An empty text returns before this, with a cell that has no
  // kind.
  r.CreateStd(ATexte, taLeftJustify, {});
  // Only a text starting with a digit or a minus sign is examined; " 12" and "+5" stay texts.
  if (!EstChiffre(ATexte[0]) && ATexte[0] != '-') return r;
  const TParametresRegionaux& reg = ParametresRegionaux();

  // A number of the regional settings.
  double valeur = 0;
  if (TexteVersReel(ATexte, reg.DecimalSeparator, valeur)) {
    if (valeur != std::trunc(valeur)) {
      size_t p = ATexte.find(reg.DecimalSeparator);
      // The decimals are those that were typed: "1,50" keeps 2. A non-whole value without a
      // separator comes from an exponent, as in "15e-1", and gets 2. A whole value such as "2,00"
      // takes the other branch and has none.
      int n = p == std::string::npos ? 2 : 0;
      if (p != std::string::npos)
        for (size_t k = p + 1; k < ATexte.size() && EstChiffre(ATexte[k]); ++k) ++n;
      r.CreateNombre(valeur, n, azDefaut, false);
    } else {
      r.CreateNombre(valeur, 0, azDefaut, false);
    }
    return r;
  }

  // A fraction, "3/4" or "3/2 kg". A date written with "/" is not one.
  size_t barre = ATexte.find('/');
  // Requires a digit on both sides of the first slash, so a text such as "5 km/h" is not split
  // here.
  if (barre != std::string::npos && barre >= 1 && barre + 1 < ATexte.size() && EstChiffre(ATexte[barre - 1]) &&
      EstChiffre(ATexte[barre + 1])) {
    size_t fin = barre + 1;
    while (fin < ATexte.size() && EstChiffre(ATexte[fin])) ++fin;
    // Where the slash is the date separator, "1/2/2024" has a second slash followed by a digit
    // right after the denominator; it is then left to the date attempt instead of being read as
    // 1/2.
    const bool suiteDate = fin + 1 < ATexte.size() && ATexte[fin] == reg.DateSeparator && EstChiffre(ATexte[fin + 1]);
    int64_t numerateur = 0, denominateur = 0;
    if (!suiteDate && TexteVersEntier(std::string_view(ATexte).substr(0, barre), numerateur) &&
        TexteVersEntier(std::string_view(ATexte).substr(barre + 1, fin - barre - 1), denominateur) &&
        denominateur != 0) {
      std::string suffixe;
      if (fin < ATexte.size()) {
        // The character that ends the fraction is skipped as a whole code point, whatever its
        // length in bytes: "3/2 kg" leaves "kg".
        size_t apres = fin;
        (void)LireCodePoint(ATexte, apres);
        suffixe = ATexte.substr(apres);
      }
      // "3/4" has the value 0.75 and is still shown as typed, because the original text is passed
      // along.
      r.CreateValTexte(static_cast<double>(numerateur) / static_cast<double>(denominateur), suffixe, ATexte, 2,
                       azDefaut);
      return r;
    }
  }

  // A date, then a time.
  TDateTime dt = 0;
  if (TexteVersDate(ATexte, dt)) {
    r.CreateDate(dt, dfAnnee4Digits, 0);
    return r;
  }
  if (TexteVersHeure(ATexte, dt)) {
    r.CreateTime(dt);
    return r;
  }

  // A value followed by a unit, a duration "2h30", or a number with another decimal separator.
  std::string t = ATexte;
  // A plain blank stands here for the regional non-breaking group separator: it still ends a value.
  if (!reg.ThousandSeparator.empty() && reg.ThousandSeparator != " ") SupprimerCaracteres(t, reg.ThousandSeparator);
  // The text is cut at its first two characters that are not digits. The search starts at 1
  // because the first character is already known to be a digit or a minus sign. For "2h30",
  // premier is 1 and second stays at the end, 4.
  size_t premier = std::string::npos, second = t.size();
  for (size_t k = 1; k < t.size(); ++k)
    if (!EstChiffre(t[k])) {
      premier = k;
      break;
    }
  if (premier == std::string::npos) {
    // Only digits once the group separators are gone ("1 000" written with them): an integer.
    if (t.size() != ATexte.size() && TexteVersReel(t, reg.DecimalSeparator, valeur))
      r.CreateNombre(valeur, 0, azDefaut, false);
    return r;
  }
  // The unit may take several bytes in UTF-8: in "5°" the sign starts at 1 and ends at 3, the end
  // of the text.
  size_t apresPremier = premier;
  (void)LireCodePoint(t, apresPremier);
  for (size_t k = apresPremier; k < t.size(); ++k)
    if (!EstChiffre(t[k])) {
      second = k;
      break;
    }
  // A single character after the number is a unit: "5%" gives the value 5 with the suffix "%".
  // "2h" ends here too and is a value with a unit, not a duration.
  if (apresPremier == t.size()) {
    if (TexteVersReel(t.substr(0, premier), reg.DecimalSeparator, valeur))
      r.CreateValTexte(valeur, t.substr(premier), ATexte, 0, azDefaut);
    return r;
  }
  int64_t heures = 0, minutes = 0;
  if (t[premier] == TCustomTime::SeparateurHeure) {
    // Both sides must be whole integers. "2h30" gives 2/24 + 30/1440 of a day, while "2h30m" stays
    // a text because "30m" is not an integer.
    if (TexteVersEntier(t.substr(0, premier), heures) && TexteVersEntier(t.substr(premier + 1), minutes)) {
      r.CreateDuree(static_cast<double>(heures) / 24.0 + static_cast<double>(minutes) / 1440.0, nullptr, azDefaut);
      // The hours and minutes as typed are stored after CreateDuree, which would have emptied
      // them.
      r.FPrefix = t.substr(0, premier);
      r.FSuffix = t.substr(premier + 1);
    }
    return r;
  }
  if (apresPremier - premier != 1) return r;  // a separator is one character
  // The character found in the text is itself tried as the decimal separator. Where the regional
  // one is a comma, "1.5" gives 1.5 with one decimal, and "1.5 kg" gives the same value with the
  // suffix "kg".
  if (TexteVersReel(t.substr(0, second), t[premier], valeur)) {
    // The digits between the two cuts are the decimals: in "1.5 kg" they run from 2 to 3, so there
    // is one.
    const int decimales = static_cast<int>(second - apresPremier);
    std::string reste = second < t.size() ? Rogner(t.substr(second + 1)) : std::string();
    if (second < t.size()) r.CreateValTexte(valeur, reste, ATexte, decimales, azDefaut);
    else r.CreateNombre(valeur, decimales, azDefaut, false);
  }
  return r;
}
