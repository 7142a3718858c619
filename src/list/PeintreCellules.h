#pragma once
// The cell paint pipeline and the painters of the list. The grid's paint pass prepares one
// TypeMetaInfosCell per visible cell and hands each to DessinerMetaCellule, which decides whether it
// is a title, the creation cell, a grouping cell or an ordinary cell, protects the columns' own
// painters (a cell whose painter raises shows the error cell) and picks the painter of an ordinary
// cell by its kind (DessinerInfosCell). Every painter returns the rectangle it used.
//
// The same painters serve exports and measures: when the host says the pass has no device
// (EstPeintureSansHandle), a painter hands its text to the host (AjouterTexteExport) and draws
// nothing.
//
// The painters' code lives in one unit per family: the pipeline, hints and export hooks here
// (PeintreCellules.cpp), text cells (PeintreCellulesTextes.cpp), pictures, glyphs, shapes and check
// marks (PeintreCellulesImages.cpp), HTML cells and their cache (PeintreCellulesHtml.cpp), titles
// (PeintreCellulesTitres.cpp), grouping rows and totals (PeintreCellulesCumuls.cpp).
//
// The painters know the grid only through IHoteCellules, so they run on a test host without a grid.
// The painter owns the palette and the metrics; the grid updates them (zoom, resolution, colour set,
// selection colour at each paint).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/VrDrawText.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "list/PaletteListe.h"
#include "list/TypesListeTremalin.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/ResourceString.h"

struct TypeMetaInfosCell;
class TAbstractInfoColonne;
class THtmlDocument;
class THtmlContent;
class TDrawControl;

RESOURCESTRING(PeintreCellules_RS_Erreur, "Erreur");
RESOURCESTRING(PeintreCellules_RS_X, "X");

// A hint zone declared during a paint.
struct TypeDrawHint {
  bool FPicto = false;
  std::string FTexte;
  TRect FRect;
};

// Result of the picture painters.
struct TypeResultatPicto {
  TRect RectTexte;
  TRect RectPicto;
  bool TexteDebordant = false;
  bool TexteTronque = false;
};

// What the painters need of the grid that owns them.
class IHoteCellules {
 public:
  virtual ~IHoteCellules() = default;
  // The canvas painted now (the grid's painting canvas, or an export canvas).
  virtual TCanvas& CanvasPeinture() = 0;
  // An export or measuring pass: texts go to AjouterTexteExport, nothing is drawn.
  virtual bool EstPeintureSansHandle() { return false; }
  // Hands a text to the export canvas at a point with its style and colours; answers its size
  // (cx 0 when the export canvas reports none).
  virtual TSize AjouterTexteExportCanvas(int AX, int AY, const std::string& ATexte, TFontStyles AStyle,
                                         TColor ACouleurTexte, TColor ACouleurFond) {
    return {};
  }
  // The export canvas's mode is CSV (a CustomExportCSV replaces the cell's text).
  virtual bool EstExportCSV() { return false; }
  virtual int32_t FixedRows() = 0;
  virtual int32_t FixedCols() = 0;
  virtual TListOptions Options() = 0;
  virtual TOruOptions OruOptions() = 0;
  virtual bool ColonneCoches() { return false; }
  // The list has column groups (a group's header spans the titles of several columns).
  virtual bool AvecGroupesColonnes() { return false; }
  // The list's font-size step (added to the base size of every cell font).
  virtual int32_t TaillePolice() { return 1; }
  // Selects the title font (bold) or the regular cell font on the canvas.
  virtual void PreparerPoliceCellule(TCanvas& ACanvas, bool ATitre) = 0;
  // The side of the list's standard pictogram and the pictogram box of a glyph size class.
  virtual int TaillePicto() = 0;
  virtual TRect RectPictoRatio(TypeSarpFontRatio ARatio) = 0;
  // The resolution the cells are laid out at, which their pictures follow (0: the screen's).
  virtual int PPIGrille() { return 0; }
  // Relays of the owning panel.
  virtual void DoDrawCell(int32_t ACol, int32_t ARow, const TRect& ARect, TListOruDrawState AState) {}
  virtual bool DoAutoriserChangerTailleColonne(int32_t ACol) { return true; }
  // The smart-search words (upper case, no diacritics) and whether an explicit canvas is installed
  // (then no highlight is drawn).
  virtual const std::vector<std::string>& MotsRecherche() = 0;
  virtual bool CanvasExpliciteInstalle() { return false; }
  // The paint draws on the grid's own bitmap (no explicit or export canvas): a one-line text that
  // fits its cell may then be written straight, without the general text layout's passes.
  virtual bool PeintSurSonBitmap() { return false; }
  // Grid geometry the grouping rows read: the width of a grid column (0 when it is not shown), the
  // vertical line width, the standard row height, the first scrolled column.
  virtual int LargeurColonne(int32_t ACol) = 0;
  virtual int EpaisseurLigneVerticale() { return 1; }
  virtual int HauteurLigneStandard() = 0;
  virtual int32_t LeftCol() { return FixedCols(); }
  // Whether a grid column is on screen in this paint: not scrolled out to the left, and not past the
  // last visible column.
  [[nodiscard]] virtual bool ColonneALEcran(const TListOruDrawInfo& AInfo, int32_t ACol) const { return true; }
  // Whether the row's article may have children (always when the provider is not a tree).
  virtual bool LigneAvecFils(uint32_t ANumero) { return true; }
  // The keyboard focus mark goes on this grouping row's triangle: the grid has the focus with the
  // keyboard, its current row is this article's, that row is not selected and cannot be.
  virtual bool MarqueClavierCumul(uint32_t ANumero) { return false; }
  // The panel is in statistics mode and a selected cell of the cell selection lies on this row.
  virtual bool CelluleSelectionneeSurLigne(int32_t ARow) { return false; }
};

class TPeintreCellules {
 public:
  explicit TPeintreCellules(IHoteCellules& AHote);
  ~TPeintreCellules();
  TPeintreCellules(const TPeintreCellules&) = delete;
  TPeintreCellules& operator=(const TPeintreCellules&) = delete;

  TPaletteListe& Palette() { return FPalette; }
  TMetriquesListe& Metriques() { return FMetriques; }
  const TPaletteListe& Palette() const { return FPalette; }
  const TMetriquesListe& Metriques() const { return FMetriques; }
  IHoteCellules& Hote() { return FHote; }

  // ---- pipeline ----
  // Paints one prepared cell (its rectangle already filled with its brush colour by the paint pass).
  void DessinerMetaCellule(const TListOruDrawInfo& ADrawInfo, TypeMetaInfosCell& ACell);
  // The paint pass has just filled ARect of ACanvas with AColor and drawn nothing over it: the
  // description painted next in that rectangle of that canvas need not fill it again with that colour.
  void FondDejaRempli(const TCanvas& ACanvas, const TRect& ARect, TColor AColor) {
    FFondRempli = {&ACanvas, ARect, AColor};
  }
  // Paints a cell description in its FCellRect by its kind; public for the columns' own painters.
  void DessinerInfosCell(TypeInfosCell& AInfos, TListOruDrawState AState, bool AAvecCouleursCumul);
  void DessinerCelluleErreur(const TRect& ARect, const std::string& AMessage);
  // Lays out in the text cache the text a data cell of this description would write, in the font
  // its paint gives it, and draws nothing: the text kinds without elements beside them. The
  // canvas's font is given back.
  void MesurerTexteCellule(TypeInfosCell& AInfos);
  // The rectangles of the parts of a split cell.
  [[nodiscard]] std::vector<TRect> RectsCellulesScindees(const TypeInfosCell& AInfos, const TRect& ARect);

  // ---- export pass ----
  [[nodiscard]] bool EstPeintureSansHandle() { return FHote.EstPeintureSansHandle(); }
  bool AjouterTexteExport(const TRect& ARect, TRect& AResultat, int AMarge, const std::string& ATexte,
                          TFontStyles AStyle, TColor ACouleurTexte, TColor ACouleurFond);
  bool AjouterTexteExportXY(int AX, int AY, const std::string& ATexte, TFontStyles AStyle, TColor ACouleurTexte,
                            TColor ACouleurFond);

  // ---- paint spy and hints ----
  void EntrerPeintre(const char* ANom);
  void SortirPeintre();
  bool EspionActif = false;
  // Takes the spy's counts off this grid's cells until the spy is switched on again for it.
  void EffacerMarquesEspion();
  [[nodiscard]] const std::vector<std::string>& PeintresCellule() const { return FPeintresCellule; }
  int32_t FMaxPeintres = 0;
  TListCoord FCelluleMaxPeintres = TListCoord::Aucune();
  void DeclarerHint(const std::string& ATexte, const TRect& ARect, bool APicto);
  void DeclarerHintGlyphe(const TypeInfoChar& AInfoChar, const TRect& ARect);
  void DeclarerHintForme(const TShapeInfos& AForme, const TRect& ARect);
  [[nodiscard]] const std::vector<TypeDrawHint>& Hints() const { return FHints; }
  // The paint pass empties the hint zones and the drawn cached documents at the start of each paint.
  void ViderHints() { FHints.clear(); }
  // The hint zones of a part of the bitmap painted again, which its painters give anew.
  void RetirerHints(const TRect& AZone) {
    std::erase_if(FHints, [&](const TypeDrawHint& AH) { return !IntersectionRect(AH.FRect, AZone).IsEmpty(); });
  }
  void DebutPeinture() {
    ViderHints();
    ViderCacheHtml();
  }

  // ---- text cells ----
  TRect DrawStdCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TAlignment AAlign,
                    TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond, TVerticalAlignment AVAlign,
                    int AMarge = -1);
  TRect DrawFixedCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TAlignment AAlign,
                      TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond, TVerticalAlignment AVAlign);
  void FillStdCell(const TRect& ARect, TListOruDrawState AState);
  TRect DessinerFondFixe(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TColor ACouleurFond,
                         TAlignment AAlign, TColor ACouleur, TFontStyles AStyle);
  TRect DrawShadeCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TAlignment AAlign,
                      TFontStyles AStyle, int AMarge = -1);
  TypeResultatPicto DrawPicShadeCell(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                     TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                     const std::string& ATexte, TAlignment AAlign, TFontStyles AStyle, int AMarge = -1);
  void DrawDeactivatedCell(const TRect& ARect);
  // The text renderer every painter ends in. AMode: bit 0 single line, bit 1 no ellipsis.
  TRect DessinerTexteCellule(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, int AMarge,
                             TAlignment AAlign, TVerticalAlignment AVAlign, TFontStyles AStyle, uint8_t AMode);
  // Writes a one-line text that fits ALargeur at AX, AY (line height ALigne) when it may be written
  // straight, with the rectangle the general layout answers in AEcrit; false when it may not.
  [[nodiscard]] bool EcrireLigneQuiTient(TCanvas& C, int AX, int AY, int ALargeur, int AHauteur, int ALigne,
                                         const std::string& ATexte, TAlignment AAlign, uint8_t AMode, TRect& AEcrit);
  // The character ranges (byte offsets into ATexte, [debut, fin)) that match the search words, both
  // sides folded by one normaliser (upper case, no diacritics) and offsets mapped back to the text.
  [[nodiscard]] static std::vector<std::pair<size_t, size_t>> PlagesRecherche(const std::string& ATexte,
                                                                              const std::vector<std::string>& AMots);
  // The normaliser of the search: upper case (locale rules), diacritics removed.
  [[nodiscard]] static std::string NormaliserRecherche(const std::string& ATexte);

  // ---- pictures, glyphs, shapes, check marks ----
  TypeResultatPicto DessinerPictoEtTexte(const TRect& ARect, const TImage* AImage, const TypeInfoChar& AGlyphe,
                                         const TShapeInfos& AForme, TAlignment APicHAlign,
                                         TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                         const std::string& ATexte, TAlignment ATexteAlign, TFontStyles AStyle,
                                         TColor ACouleur, TBrushStyle AStyleFond, bool AAvecMarge);
  TypeResultatPicto DrawPicCell(const TRect& ARect, const TImage* AImage, TListOruDrawState AState,
                                TAlignment APicHAlign, TVerticalAlignment APicVAlign, const std::string& ATexte,
                                TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond);
  TypeResultatPicto DrawSarpFontCell(const TRect& ARect, const TypeInfoChar& AGlyphe, TListOruDrawState AState,
                                     TAlignment APicHAlign, TVerticalAlignment APicVAlign, const std::string& ATexte,
                                     TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                     TBrushStyle AStyleFond);
  TypeResultatPicto DrawShapeCell(const TRect& ARect, const TShapeInfos& AForme, TListOruDrawState AState,
                                  TAlignment APicHAlign, TVerticalAlignment APicVAlign, const std::string& ATexte,
                                  TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond);
  TRect DrawSarpFontType(const TRect& ARect, const TypeInfoChar& AGlyphe, TListOruDrawState AState, TAlignment AHAlign,
                         TVerticalAlignment AVAlign, TColor ACouleurFond = clNone);
  TRect DrawShapeSarpFont(const TRect& ARect, const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                          TAlignment AHAlign, TVerticalAlignment AVAlign);
  TRect DrawShapeText(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TypeCharShape AShape,
                      const TCtrlColors& AColors, TypePerimetre APerimetre, TAlignment AHAlign,
                      TVerticalAlignment AVAlign);
  // AAvecCadre false: the mark alone (a passive or frameless check), nothing for an empty box.
  TRect DrawStdCoche(const TRect& ARect, TypeCocheSelec ACoche, bool APetite, bool AAvecCadre = true);
  TRect DrawStdCocheTitle(const TRect& ARect, TypeCocheSelec ACoche);
  [[nodiscard]] static std::string NomImageCoche(TypeCocheSelec ACoche, bool APetite);

 private:
  // The mark centred in an area; the check-box
  // column's background under a cell of that column.
  TRect DessinerCocheDansZone(const TRect& AZone, TypeCocheSelec ACoche, bool APetite, bool AAvecCadre);
  void FondColonneCoches(const TRect& ARect);

 public:

  // ---- HTML cells ----
  TRect DrawStdHTML(const TRect& ARect, const std::string& AHtml, TListOruDrawState AState, TBrushStyle AStyleFond);
  // ANoeud: the node shown selected in a selected cell (null: the whole document).
  TRect DrawStdHTMLCache(const TRect& ARect, THtmlDocument* ADoc, TListOruDrawState AState, TBrushStyle AStyleFond,
                         THtmlContent* ANoeud = nullptr);
  // Row heights a cell needs: an HTML source or a text laid out in ALargeur (margins added, at least
  // the standard row height). MesurerHtml answers False when the layout did not finish.
  bool MesurerHtml(int ALargeur, const std::string& ASource, int& AHauteur);
  [[nodiscard]] int HauteurHtml(int ALargeur, const std::string& ASource);
  [[nodiscard]] int HauteurTexte(int ALargeur, const std::string& ATexte, TFontStyles AStyle);
  // The cached documents drawn during the current paint.
  [[nodiscard]] size_t TailleCacheHtml() const;
  void ViderCacheHtml();
  // The cached documents drawn on screen since the cache was last emptied, each with the cell area
  // it was drawn in (the documents are the provider's: look them up again before touching one).
  struct TZoneHtml {
    THtmlDocument* Document;
    TRect Rect;
  };
  [[nodiscard]] const std::vector<TZoneHtml>& ZonesHtml() const;
  // Set while the source window of a cell's document is open: the paints leave the source buttons
  // (the one clicked among them) in place.
  bool SourceHtmlOuverte = false;

  // ---- titles ----
  void DrawTitleBackground(const TRect& ARect, TListOruDrawState AState, bool AGroupe);
  // Draws the long title, or the short one when the long one does not fit; returns the text's rectangle.
  TRect DrawTitleExt(const TRect& ARect, const std::string& ATitreLong, const std::string& ATitreCourt,
                     TListOruDrawState AState, bool AGroupe, const TCtrlColors* ACouleurs, TFontStyles AStyle);
  TypeResultatPicto DrawTitlePicto(const TRect& ARect, const TImage* AImage, const TypeInfoChar& AGlyphe,
                                   const TShapeInfos& AForme, TPicTextPosition APosition,
                                   const std::string& ATitreLong, const std::string& ATitreCourt,
                                   TListOruDrawState AState);

 // The shared document of plain HTML cells and of the text renderer's HTML fallback.
  THtmlDocument& DocumentHtmlPartage(const std::string& ASource);
  void PreparerDocumentHtml(THtmlDocument& ADoc);
  // AMode: 0 plain, 1 cached, 2 text-renderer fallback.
  TRect DessinerHtml(const TRect& ARect, THtmlDocument& ADoc, TListOruDrawState AState, int AMode,
                     TBrushStyle AStyleFond, THtmlContent* ANoeud = nullptr);
  // A cached document was drawn since the paint began. The set only compares addresses: the row
  // provider may free a document at any time, so the grid hit-tests only the documents the provider
  // gives again for the cell under the pointer (TTremalinListe::DocumentsHtmlAuPoint).
  [[nodiscard]] bool DocumentCacheDessine(THtmlDocument* ADoc) const;
  // The title painter with its alignment, border and colours.
  TRect DrawTitleExtAligne(const TRect& ARect, const std::string& ATexte, TColor ABordure, TAlignment AAlign,
                           TVerticalAlignment AVAlign, bool AAvecCouleurs, TColor ACouleurTexte, TColor ACouleurFond,
                           TFontStyles AStyle);

  // ---- grouping rows and totals ----
  void DessinerCumul(TypeMetaInfosCell& ACell, const TListOruDrawInfo& ADrawInfo);
  void DessinerCelluleCumul(TRect& ARect, const TypeInfoCumul& ACumul, TypeInfosCell& AInfos, TListOruDrawState AState);
  TRect DrawStdCumul(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, int32_t ANiveau,
                     int32_t ANbNiveaux, TAlignment AAlign, TFontStyles AStyle, TColor ACouleur);
  TRect DrawEditableCumul(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TAlignment AAlign,
                          int32_t ANiveau, int32_t ANbNiveaux, TFontStyles AStyle);
  TypeResultatPicto DrawPicCumul(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                 TVerticalAlignment APicVAlign, TListOruDrawState AState, const std::string& ATexte,
                                 int32_t ANiveau, int32_t ANbNiveaux, TAlignment ATexteAlign);
  TypeResultatPicto DrawPicEditableCumul(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                         TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                         const std::string& ATexte, int32_t ANiveau, int32_t ANbNiveaux,
                                         TAlignment AAlign, TFontStyles AStyle);
  TRect DrawTotalCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState, TAlignment AAlign,
                      TypeTotalStyle ATotalStyle, TFontStyles AStyle, TColor ACouleur, TVerticalAlignment AVAlign);
  TRect DrawEditableTotalCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                              TAlignment AAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle, TColor ACouleur);
  // The kind most cells have (dwDefault cells and empty texts not counted, a tie going to the kind
  // declared first), dwDefault when none counts; the type-ahead search and the column statistics
  // both go by it.
  [[nodiscard]] static TypeDrawCell TypeDessinDominant(const std::vector<TypeInfosCell>& ACellules);
  // The same rule counted cell by cell: a cell of kind AGenre (ATexteVide: a text cell without text).
  using TCompteGenres = std::array<int32_t, KNombreTypeDrawCell>;
  static void CompterGenre(TCompteGenres& ACompte, TypeDrawCell AGenre, bool ATexteVide) {
    if (AGenre != dwDefault && !(AGenre == dwTexte && ATexteVide)) ++ACompte[AGenre];
  }
  [[nodiscard]] static TypeDrawCell GenreDominant(const TCompteGenres& ACompte);
  // The x where a grouping text starts after the prefix (and buttons) painted in ARect, whose left
  // edge is the row's.
  int DebutTexteCumul(const TRect& ARect, const TypeInfoCumul& ACumul, const TypeInfosCell& AInfos,
                      TListOruDrawState AState);

  // ---- grouping prefix and buttons ----
  [[nodiscard]] int IndentationCumul(const TypeInfoCumul& ACumul, bool AAvecMarge);
  [[nodiscard]] int LargeurPrefixeCumul(const TypeInfoCumul& ACumul);
  [[nodiscard]] int TailleBoutonCumul(bool AMoinsUn) const;
  [[nodiscard]] bool DansPrefixeCumul(const TypeInfoCumul& ACumul, int X);
  // A repetition or deepest-level cell's text rectangle after the level indentation, for a cell of
  // the grid column APositionColonne (its place among the shown columns).
  [[nodiscard]] TRect RectTexteCumul(int32_t APositionColonne, const TRect& ARect, const TypeInfoCumul& ACumul);
  [[nodiscard]] int LargeurBoutonCumul();
  [[nodiscard]] int PositionBoutonCumul(const TypeInfoCumul& ACumul, TypeBoutonCumul ABouton);
  [[nodiscard]] int FinBoutonCumul(const TypeInfoCumul& ACumul, TypeBoutonCumul ABouton) {
    return PositionBoutonCumul(ACumul, ABouton) + LargeurBoutonCumul();
  }
  [[nodiscard]] int FinBoutonsCumul(const TypeInfoCumul& ACumul);
  [[nodiscard]] int BoutonCumulEnX(const TypeInfoCumul& ACumul, int X, TypeBoutonCumul& ABouton);
  TRect DessinerPrefixeCumul(TCanvas& ACanvas, uint32_t ANumeroArticle, const TRect& ARectCellule,
                             const TypeInfoCumul& ACumul, TListOruDrawState AState, bool ASurvol);
  TRect DessinerBoutonsCumul(const TRect& ARectCellule, const TypeInfoCumul& ACumul, TListOruDrawState AState);
  void DessinerBoutonCumul(TCanvas& ACanvas, const TRect& ARect, const TypeInfoCumul& ACumul, TListOruDrawState AState,
                           TypeBoutonCumul ABouton, bool ASurvol);

 private:
  struct TCacheHtml;
  // ALargeurControle: the share of the cell's width each element may take, which caps a drawn
  // control at its default width (0: no cap). ACentrerControles: drawn controls are centred in ARect
  // rather than placed in the direction.
  void DessinerElements(const std::vector<TElementInfo>& AElements, bool AVersLaGauche, TRect& ARect,
                        TListOruDrawState AState, int ALargeurControle, bool ACentrerControles = false);
  void DessinerContenuCellule(TypeMetaInfosCell& ACell, const TRect& ARect);
  void AppliquerPoliceCellule(TypeFontName AFontName);

  struct TFondRempli {
    const TCanvas* Canvas = nullptr;  // none: nothing known
    TRect Rect;
    TColor Couleur = 0;
  };

  IHoteCellules& FHote;
  // What FondDejaRempli said, until the cell's description is painted or something else is drawn.
  TFondRempli FFondRempli;
  TPaletteListe FPalette;
  TMetriquesListe FMetriques;
  std::vector<TypeDrawHint> FHints;
  std::vector<std::string> FPeintresCellule;
  int32_t FProfondeurPeintres = 0;
  std::unique_ptr<TCacheHtml> FCacheHtml;
};

// Enters a painter for the paint spy and leaves it on every way out.
class TGardePeintre {
 public:
  TGardePeintre(TPeintreCellules& APeintre, const char* ANom) : FPeintre(APeintre) { FPeintre.EntrerPeintre(ANom); }
  ~TGardePeintre() { FPeintre.SortirPeintre(); }
  TGardePeintre(const TGardePeintre&) = delete;
  TGardePeintre& operator=(const TGardePeintre&) = delete;

 private:
  TPeintreCellules& FPeintre;
};
