#pragma once
// The vocabulary every piece of the list shares: the description of one cell (TypeInfosCell) that a
// column fills at each paint and the painters, exports and statistics read; the grouping record;
// the element, coordinate and column-group records; the option sets and draw states; the method
// types of the list's events and the list's extent error.
//
// The list stores no cells: a TypeInfosCell lives from one paint to the next. Its only state across
// calls is the text cache of ToString. The HTML document and the drawn controls it names are
// borrowed, never freed by the record.
//
// Sets are bit sets: a value V of an enumeration is in the set when (set & (1 << V)) != 0; the
// helpers Dans / Avec / Sans below say so.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/DateFormat.h"
#include "core/DateHeure.h"
#include "core/Duree.h"
#include "core/GenericsEnsemble.h"
#include "core/Type_Note.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/Alignement.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Couleur.h"
#include "platform/canvas/Geometrie.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/I_InterfaceurListe.h"

class TDrawControl;
class TDrawButton;
class THtmlDocument;
class TComponent;
class TControl;
class TDragControlTremalin;

RESOURCESTRING(TypesListeTremalin_RS_Xxx, "xxx");
RESOURCESTRING(TypesListeTremalin_RS_CocheVerte, "[X]");
RESOURCESTRING(TypesListeTremalin_RS_CocheGrise, "[/]");

// Errors of the grid's extent (a row or column out of range, a negative count).
VR_DECLARE_EXCEPTION(EInvalidListOperation, Exception);

// ---- bit-set helpers ----
template <class S, class E>
constexpr bool Dans(S AEnsemble, E AValeur) {
  return (static_cast<uint32_t>(AEnsemble) & (1u << static_cast<uint32_t>(AValeur))) != 0;
}
template <class S, class E>
constexpr S Avec(S AEnsemble, E AValeur) {
  return static_cast<S>(static_cast<uint32_t>(AEnsemble) | (1u << static_cast<uint32_t>(AValeur)));
}
template <class S, class E>
constexpr S Sans(S AEnsemble, E AValeur) {
  return static_cast<S>(static_cast<uint32_t>(AEnsemble) & ~(1u << static_cast<uint32_t>(AValeur)));
}

// Fixed-point amount with four decimals (1.5 is 15000).
using Currency = int64_t;
using TypeCoefficient = double;

// ---- services the cells read (the program's marks settings and duration formatter) ----
enum TypeFormatDureeEnChaine : uint8_t { fdcHeuresMinutes, fdcHeuresCentiemes, fdcSequences, fdcPersonnalise };

class IOutilDureeCP : public virtual IInterface {
 public:
  VR_INTERFACE(IOutilDureeCP, "{6E0C0B9D-2F55-4E8C-9A07-51A4E3B4D2C1}");
  virtual std::string DureeEnChaine(TypeDuree ADuree) = 0;
  virtual std::string DureeEnChaineFormat(TypeDuree ADuree, TypeFormatDureeEnChaine AFormat) = 0;
};

class IParametresNotes : public virtual IInterface {
 public:
  VR_INTERFACE(IParametresNotes, "{0F7C9A41-6B2E-4D3A-8E15-C2B7D9A0E6F3}");
  virtual TypeNote BaremeGeneral() = 0;
  virtual bool AvecFelicitations() = 0;
  virtual int32_t NbDecimalesASaisir() = 0;
};

// ---- enumerations ----
enum TypeDrawCell : uint8_t {
  dwDefault, dwTexte, dwNombre, dwCurrency, dwDate, dwPeriode, dwTime, dwImage, dwShapeTxt, dwSarpFont, dwHtml,
  dwDuree, dwCoche, dwValTexte, dwCustom, dwTel, dwMail, dwLink, dwDrawCtrl, dwNote, dwNoteBareme, dwCoeff,
  dwBareme, dwBonus, dwSplittedCell
};
inline constexpr int KNombreTypeDrawCell = dwSplittedCell + 1;

enum TListOption : uint8_t {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goRowSizing, goColSizing, goRowMoving,
  goColMoving, goEditing, goTabs, goCellSelect, goThumbTracking
};
using TListOptions = uint16_t;

enum TOruOption : uint8_t {
  AvecMultiSelec, AvecDragMulti, AvecCreation, AvecSuppression, AvecModification, SansSelection, AvecDragDrop,
  AvecSelectionFixedCol
};
using TOruOptions = uint8_t;

// TOruDrawState / TListOruDrawState (the draw states of a cell) come from graphics/VrJeuxCouleurs.h.

enum TypeTotalStyle : uint8_t { tsDarkTotal, tsLightTotal, tsAverage };
enum TypeLookCell : uint8_t { lcStd, lcTotal };
enum TypeInfoCellExport : uint8_t { iceDefault, iceStat, iceParseur, iceCsv };
enum TypeAffichageZero : uint8_t { azVide, azDefaut, azTiret };
enum TypeSens : uint8_t { sVertical, sHorizontal };
enum TypeCellBorder : uint8_t { cbLeft, cbTop, cbRight, cbBottom };
using TypeCellBorders = uint8_t;
inline constexpr TypeCellBorders KToutesBordures = 0x0F;
enum TypeBrushHatch : uint8_t { cbhNot, cbhBDiagonal, cbhDiagCross };
enum TypeCocheSelec : uint8_t {
  csPasDeCoche, csCocheVerteAvecCadre, csCocheGriseAvecCadre, csCocheVideAvecCadre, csCocheVerteInactiveAvecCadre,
  csCocheGriseInactiveAvecCadre, csCocheVideInactiveAvecCadre
};
enum TElementInfoKind : uint8_t { pkEmpty, pkSarp, pkShapeEF, pkShapeTxt, pkPng, pkDrawCtrl };
enum TypeActionEdition : uint8_t { aeDblClick, aeClick, aeAucune };
enum TypeCellSelectKind : uint8_t { ctkRow, ctkCol, ctkCell, ctkNoSelection };
enum TypeSelectRectDrawing : uint8_t { srdCellOverlay, srdLeftColOverlay, srdLeftColFixedDraw };
enum TypeDrawCtrlKind : uint8_t { dckInnerCells, dckInnerCellsOverlay, dckFixedBottomCells, dckFixedRightCells };
enum TDropTargetInfo : uint8_t { dtiExchangePos, dtiReceiveDrop, dtiOuterDrop };
enum TPicTextPosition : uint8_t { ptpLeftPicCenterTxt, ptpRightPicCenterTxt, ptpCenterPicLeftTxt, ptpCenterPicRightTxt };
enum TypeFixedCellKind : uint8_t { fckFixedRow, fckFixedBottomRow, fckFixedRightCol, fckFooter };

// The grouping vocabulary is shared with the tables that feed a list.
using xi::TypeDessinCumul;
using xi::dcLigne;
using xi::dcLigneCustom;
using xi::dcTitre;
using xi::dcCellule;
using xi::dcCustom;
using xi::TypeCelluleCumul;
using xi::ccNonDefinie;
using xi::ccPremiereCelluleDeNiveau;
using xi::ccRepetition;
using xi::TypeGestionFlecheSansFils;
using xi::gfssInvisible;
using xi::gfssGrisee;
using xi::gfssACalculer;
using xi::TypeOptionCumul;
using xi::TypeOptionsCumul;
using xi::ocSelectionnable;
using xi::ocEditable;
using xi::ocDeployable;
using xi::ocDraggable;
using xi::TypeBoutonCumul;
using xi::bcPlus;
using xi::TypeInfoCumul;

// Run when a link cell is activated, with the article number of the cell's row and its address.
using TLinkProc = std::function<void(uint32_t ANumero, const std::string& ALien)>;

// ---- records ----

// One picture placed in a cell.
struct TElementInfo {
  TypeInfoChar FInfoChar;
  TShapeInfos FInfoShape;
  std::string FText;     // resource name of a PNG image
  std::string FHintPng;  // hint of the image
  TElementInfoKind FKind = pkEmpty;
  TVerticalAlignment FVAlign = taAlignTop;
  TDrawControl* FDrawCtrl = nullptr;  // borrowed

  static TElementInfo CreatePng(const std::string& AResName, const std::string& AHintPng, TVerticalAlignment AVAlign);
  static TElementInfo CreateSarpFont(const TypeInfoChar& AInfoChar, TVerticalAlignment AVAlign);
  static TElementInfo CreateShapeText(const TShapeInfos& AInfoShape, TVerticalAlignment AVAlign);
  static TElementInfo CreateShapeSarpFont(const TShapeInfos& AInfoShape, const TypeInfoChar& AInfoChar,
                                          TVerticalAlignment AVAlign);
  static TElementInfo CreateDrawControl(TDrawControl* ADrawCtrl, TVerticalAlignment AVAlign);
  // Replaces the glyph of a pkSarp or pkShapeEF element; nothing for other kinds.
  void FixerInfoChar(const TypeInfoChar& AInfoChar);
  // The element's text for a purpose (only iceStat and iceCsv give one).
  [[nodiscard]] std::string Texte(TypeInfoCellExport AType) const;
};

// Size of one part of a split cell.
struct TypeInfoSplit {
  std::string FChaineRef;
  int32_t FRatioPerCent = 0;
  static TypeInfoSplit CreateChaineRef(const std::string& ARef);
  static TypeInfoSplit CreateRatioPerCent(int32_t ARatio);
};

// The text a drawn control contributes to exports and statistics (checked buttons as "[caption]",
// box and radio marks, combo selection, switch caption).
[[nodiscard]] std::vector<std::string> TextesDrawControl(TDrawControl* ACtrl);
// 1 or 0: the checked state of a check box, radio button or toggle switch; 0 otherwise.
[[nodiscard]] int ValeurCocheDrawControl(TDrawControl* ACtrl);

// The description of one cell. The fields before Alterne are set by the constructors and setters
// below and read by the painters, exports and statistics; screens do not write them directly.
struct TypeInfosCell {
  TypeDrawCell FDrawCell = dwDefault;
  THtmlDocument* FHtmlDoc = nullptr;  // borrowed
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  TypeLookCell FLookCell = lcStd;
  std::string FToString;
  std::string FStringForParseur;
  std::string FTexte;
  std::string FSuffix;
  std::string FPrefix;
  std::string FHint;
  std::string FNomRes;
  double FValue = 0;
  double FStopValue = 0;
  Currency FCurrency = 0;
  TypeAffichageZero FAffZero = azVide;
  TypeDateTimeFormat FDateFormat = 0;
  int32_t FDigit = 0;
  TAlignment FTxtHAlign = taLeftJustify;
  TVerticalAlignment FVAlign = taVerticalCenter;
  bool FThousandSep = false;
  TypeSens FSens = sVertical;
  TypeNote FNote;
  bool FAvecZero = false;
  int32_t FNbDecimalesASaisir = 0;
  TypeNote FBaremeGeneral;
  bool FAvecFelicitations = false;
  bool FAuFormatIDNB = false;
  bool FAfficherDecimale = false;
  bool FAuFormatSIDI = false;
  TypeNote FBareme;
  TypeCoefficient FCoefficient = 0;
  IPtr<IOutilDureeCP> FIOutilDuree;
  bool FAvecFormatDuree = false;
  TypeFormatDureeEnChaine FFormatDuree = fdcHeuresMinutes;
  std::vector<TElementInfo> FLeftElementInfos;
  std::vector<TElementInfo> FRightElementInfos;
  std::vector<TElementInfo> FCenterElementInfos;
  bool FCocheFille = false;
  bool FCocheSansCadre = false;  // the mark without its box
  TypeCocheSelec FTypeCoche = csPasDeCoche;
  TRect FCellRect;
  TPoint FCellPos;
  TFontStyles FFontStyle = 0;
  TColor FFontColor = 0;
  TColor FCustomBkgColor = 0;
  TLinkProc FLinkProc;
  TAlignment FSinglePicHAlign = taLeftJustify;
  TElementInfo FSingleElementInfo;
  std::vector<TypeInfosCell> FSplittedCells;
  std::vector<TypeInfoSplit> FInfosSplit;
  bool FXXX = false;
  // Public fields.
  bool Alterne = false;
  bool NonEditable = false;
  TypeFontName FontName = fontDefault;
  int32_t Level = 0;
  TypeCellBorders Borders = KToutesBordures;
  int32_t ColSpan = 0;
  std::string CustomExportCSV;
  TypeBrushHatch BrushHatch = cbhNot;
  TColor HatchColor = 0;
  int32_t CustomIdEditionSplitted = -1;

  // Constructors: each resets the record (keeping its Borders), then sets the kind and its fields.
  void CreateStd(const std::string& ATexte, TAlignment ATxtAlign, const std::string& AHint);
  void CreateNombre(double AValue, int32_t APrecision, TypeAffichageZero AZero, bool AAvecSeparateurMilliers);
  void CreateMonetaire(Currency AValue, int32_t APrecision, const std::string& ASuffix, bool AAvecSeparateurMilliers);
  void CreateDate(TDateTime ADate, TypeDateTimeFormat AFormat, TDateTime ADateFin);
  void CreateTime(TDateTime ATime);
  void CreateDuree(TypeDuree ADuree, const IPtr<IOutilDureeCP>& AIOutilDuree, TypeAffichageZero AZero);
  void CreateDureeAvecFormat(TypeDuree ADuree, const IPtr<IOutilDureeCP>& AIOutilDuree, TypeFormatDureeEnChaine AFormat,
                             TypeAffichageZero AZero);
  void CreateImage(const std::string& ANomRessource, TAlignment APicHAlign, const std::string& AHint,
                   TVerticalAlignment APicVAlign);
  void CreateSarpFontInfos(const TypeInfoChar& AInfoChar, TAlignment APicHAlign, TVerticalAlignment APicVAlign);
  void CreateShapeText(const TShapeInfos& AInfoShape, TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                       const std::string& ATexte, TAlignment ATxtHAlign);
  void CreateHtmlStd(const std::string& AHTML);
  void CreateHtmlCache(THtmlDocument* ADoc);
  void CreateValTexte(double AValue, const std::string& ASuffix, const std::string& AOrigin, int32_t APrecision,
                      TypeAffichageZero AZero);
  void CreateNote(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ANote, bool AAvecZero, bool AAuFormatIDNB,
                  bool AAfficherDecimale, bool AAuFormatSIDI);
  void CreateNoteBareme(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ANote, TypeNote ABareme);
  void CreateCoefficient(const IPtr<IParametresNotes>& AParametresNotes, TypeCoefficient ACoefficient, bool AAvecZero);
  void CreateBareme(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ABareme, bool AAfficherDecimale);
  void CreateBonus(const IPtr<IParametresNotes>& AParametresNotes, TypeNote ABonus);
  void DefaultInfoCell(const TRect& ARect, const TPoint& APos);
  void CreateSplit(const std::vector<TypeInfosCell>& ASplitCells, const std::vector<TypeInfoSplit>& AInfosSplit,
                   TypeSens ASens);
  void CreateTel(const std::string& AInd, const std::string& ATelNum, const std::string& AMasque);
  void CreateMail(const std::string& AMail);
  void CreateLink(const std::string& ALink, TLinkProc ALinkProc);
  void CreateCoche(TypeCocheSelec ACoche, bool AFille, bool AAvecCadre = true);
  void CreateDrawControl(TDrawControl* ADC, TAlignment AHAlign, TVerticalAlignment AVAlign);

  // Other operations.
  void AddElementsToCell(const std::vector<TElementInfo>& AElementInfos, TAlignment AHAlign);
  void DefaultsProps(const TRect& ARect, const TPoint& APos);
  void AppliquerLookTotal(TypeTotalStyle AStyle);
  void ConvertToStat();
  // The cell's text for a purpose; the first text computed is cached (see the .cpp).
  [[nodiscard]] std::string ToString(TypeInfoCellExport AType = iceDefault);
  // The same text without touching the cache (for a cell the caller may not change).
  [[nodiscard]] std::string ToString(TypeInfoCellExport AType = iceDefault) const;
  [[nodiscard]] std::string ToHint();
  [[nodiscard]] bool Initialized() const { return FDrawCell != dwDefault; }
  [[nodiscard]] double GetStatDouble() const;
  [[nodiscard]] int ValeurCoche() const;
  void SetFontStyle(TFontStyles AStyle);
  void SetFontColor(TColor AColor) { FFontColor = AColor; }
  void SetCustomBkgColor(TColor AColor) { FCustomBkgColor = AColor; }
  void FixerSingleElementInfo(const TElementInfo& AElement);
  // A description as freshly made, to start one again without building a new one.
  [[nodiscard]] static const TypeInfosCell& Vide();
  // Back to an empty description, Borders kept; texts and lists keep their storage.
  void Reinitialiser();
  // As a fresh description, Borders included, without making one.
  void RemettreANeuf() {
    Reinitialiser();
    Borders = KToutesBordures;
  }

 private:
  [[nodiscard]] std::string CalculerTexte(TypeInfoCellExport AType) const;
};

// Guesses a typed cell from a text (number, fraction, date, time, duration, value with a unit).
[[nodiscard]] TypeInfosCell InfosCellDepuisTexte(const std::string& ATexte);
// The caption of a grouping-level button: the level arrow glyph followed by the level.
[[nodiscard]] std::string LibelleBoutonNiveau(int32_t ANiveau);

// A cell of the grid: column X, row Y; (-1, -1) means no cell.
struct TListCoord {
  int32_t X = 0;
  int32_t Y = 0;
  static constexpr TListCoord Create(int32_t AX, int32_t AY) { return {AX, AY}; }
  static constexpr TListCoord Aucune() { return {-1, -1}; }
  friend constexpr bool operator==(const TListCoord&, const TListCoord&) = default;
};

// A title spanning several columns.
struct TGroupeColonne {
  int32_t ID = 0;
  int32_t Index = 0;
  std::string Titre;
  TRect Rect;
  TDrawButton* BtnParametres = nullptr;  // owned by the grid's drawn controls
  TDrawButton* BtnAction = nullptr;
  TDrawButton* BtnPopup = nullptr;
  TypeEnsemble<std::string> NomsColonnes;
  int32_t Row = 0;
  bool PeintureOk = false;
  void* Data = nullptr;
  int32_t Tag = 0;
  uint32_t Numero = 0;
};

// Geometry of the grid as last laid out.
struct TListOruDrawInfo {
  int32_t EffectiveHorzLineWidth = 0;
  int32_t EffectiveVertLineWidth = 0;
  int32_t FixedBoundaryX = 0;
  int32_t FixedBoundaryY = 0;
  int32_t ListBoundaryX = 0;
  int32_t ListBoundaryY = 0;
  int32_t CoinFixeDroitX = 0;
  int32_t CoinFixeDroitY = 0;
  int32_t ListHeight = 0;
  int32_t ListWidth = 0;
  int32_t LastFullVisibleCol = 0;
  int32_t LastFullVisibleRow = 0;
  int32_t LastColVisible = 0;
  int32_t LastRowVisible = 0;
  int32_t FullVisBoundaryX = 0;
  int32_t FullVisBoundaryY = 0;
};

// ---- event types (methods of the owner screen) ----
enum TDragStateListe : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

using TMovedEvent = std::function<void(TComponent* Sender, int32_t FromIndex, int32_t ToIndex)>;
using TCountEvent = std::function<void(TComponent* Sender)>;
using TTopLeftEvent = std::function<void(TComponent* Sender, const TListCoord& OldTopLeft, const TListCoord& NewTopLeft)>;
using TOruDrawCellEvent =
    std::function<void(TComponent* Sender, int32_t Col, int32_t Row, TRect& Rect, TListOruDrawState State)>;
using TSizeEvent = std::function<void(TComponent* Sender, int32_t Numero)>;
using TKeyDownEvent = std::function<void(TComponent* Sender, uint16_t& Key, TShiftState Shift)>;
using TDragInfosEvent = std::function<void(TComponent* Sender, TDragControlTremalin* ADragInfos, TDragStateListe AState,
                                           const TListCoord& AOrigin, const TListCoord& ADestination)>;
using TDropInfosEvent = std::function<void(TComponent* Sender, TDragControlTremalin* ADragInfos,
                                           TDropTargetInfo ATargetInfo, const TListCoord& AOrigin,
                                           const TListCoord& ADestination)>;
using TDragCreateEvent =
    std::function<bool(TControl* Sender, const TListCoord& AOrigin, TDragControlTremalin* ACustomDragCtrl)>;
using TOnCalcColWidth = std::function<void(TComponent* Sender, int32_t ACol, int32_t& AColWidth, bool& AAccept)>;
using TRequeteEvent = std::function<bool(TComponent* Sender, const TListCoord& Cellule)>;
using TCreationEvent = std::function<bool(TComponent* Sender)>;
using TParseurEvent = std::function<int32_t(TComponent* Sender, const std::string& Chaine)>;
using TChaineEvent = std::function<std::string(TComponent* Sender, int32_t ACol, int32_t ARow)>;
using TDeploiementEvent = std::function<void(TComponent* Sender, bool ADeployer)>;
using TProcBoutonClick =
    std::function<void(TComponent* ASender, uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ABoundsRect)>;
using TFuncBoutonHint = std::function<std::string(uint32_t ANumero, TypeBoutonCumul ABouton)>;
using TAutoriserSizeEvent = std::function<void(TComponent* Sender, int32_t ACol, bool& AAccept)>;
using TAutoriserMoveEvent = std::function<bool(TComponent* Sender, int32_t ACol, int32_t APosColDest)>;
using TSurAccederHintEvent = std::function<std::string(TComponent* Sender, int32_t AColonne, int32_t ALigne,
                                                       const std::string& ANomCol, int32_t& ALargeurSup)>;
using TSurForcerHintEvent =
    std::function<bool(TComponent* Sender, int32_t ANumLigne, const std::string& ANomCol)>;
