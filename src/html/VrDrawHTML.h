#pragma once
// The HTML engine: the node tree (inline nodes, blocks, the document), its parsing from markup,
// its layout and drawing on a canvas in two passes over the same code (a measuring pass that paints
// nothing, then a painting pass), multi-page printing, hit testing and word search.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Chaine.h"
#include "graphics/I_GestionCacheImages.h"
#include "html/ContexteDisposition.h"
#include "html/EntiteHtml.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrDrawHTML_RS_ErrorNoeudInterdit, "Ajout noeud interdit !");
RESOURCESTRING(VrDrawHTML_RS_ErrorDocumentNil, "Impossible d'affecter un document !");
RESOURCESTRING(VrDrawHTML_RS_NullContent, "Null content !");
RESOURCESTRING(VrDrawHTML_RS_NouvellePage, "new page !");
RESOURCESTRING(VrDrawHTML_RS_IndexPage, "Index page incorrect !");
RESOURCESTRING(VrDrawHTML_RS_PagesInconnues,
               "Il faut d'abord faire appel à GetPagesHeights avant d'utiliser le mode multi-pages");
RESOURCESTRING(VrDrawHTML_RS_DepassementImpression, "Dépassement de taille lors de l'impression !");

class THtmlDocument;
class THtmlBlock;
class THtmlInLine;
class TTableManager;

// A length computed in floating point, truncated toward zero and kept within ±KLongueurMax, so that
// the sums of lengths that layout makes stay within int whatever the markup asks.
inline constexpr int KLongueurMax = 100'000'000;
int LongueurEntiere(double APixels);

constexpr TypeDrawOptions Options(std::initializer_list<TypeDrawOption> A) {
  TypeDrawOptions e = 0;
  for (auto o : A) e |= 1u << o;
  return e;
}
enum TypeDrawError : uint8_t { deNotFinished };
using TypeDrawErrors = uint32_t;
enum TypeLineSpacing : uint8_t { lsTiny, lsNormal, lsLarge, lsMemo };

class THtmlContent {
 public:
  THtmlContent();
  virtual ~THtmlContent();
  THtmlContent(const THtmlContent&) = delete;
  THtmlContent& operator=(const THtmlContent&) = delete;

  virtual bool EstBlock() const { return false; }
  virtual int BorderWidth() const;
  virtual void InitDrawFunc() = 0;
  virtual TSize CalcSize(const TRect& ARect, bool AUseRect);
  virtual TRect ContentRect(const TRect& ARect, TPoint APos) = 0;
  virtual int GetLineHeight(int AFontHeight, int AExtra) const;
  virtual int PaddingLeft(int ABase) const;
  virtual int PaddingRight(int ABase) const;
  virtual int PaddingTop() const;
  virtual int PaddingBottom() const;
  virtual bool CanAddChild() const;
  virtual bool HasBorders() const;
  virtual void PaintBorders(TContexteDisposition& ACtx, TPoint& ACurrentPos, int& AMaxXPos) = 0;
  virtual bool GetBorderRects(std::vector<TRect>& ARects) = 0;
  virtual bool ApplyStyle(TypeHtmlStyle AProperty, const std::string& AValue);
  virtual void InheritStyles();
  virtual bool InheritsFontColor() const = 0;
  virtual void ApplyAttribute(const std::string& AName, TypeHtmlAttribute AAttribute, const std::string& AValue, bool AFlag);
  virtual std::string TypeToString() const = 0;
  virtual void DrawBorders(TContexteDisposition& ACtx);
  // Descriptions for the layout debugger.
  virtual std::string InfosToString() const;
  virtual std::string DebugLine(bool AParentTree) const;
  std::string GetDepth() const;
  THtmlInLine* AddInlineChild(TypeHtmlInLine AInLineType);

  int RealSize(int ASize) const;
  int RealDPISize(int ASize) const;
  int ResolveSize(int APixels, int APercent, int ABase) const;
  int MarginLeft(int ABase) const { return ResolveSize(FMarginPixels[bLeft], FMarginPerCent.Left, ABase); }
  int MarginRight(int ABase) const { return ResolveSize(FMarginPixels[bRight], FMarginPerCent.Right, ABase); }
  int MarginTop() const { return RealSize(FMarginPixels[bTop]); }
  int MarginBottom() const { return RealSize(FMarginPixels[bBottom]); }
  int LostBottom() const { return PaddingBottom() + BorderWidth() + MarginBottom(); }
  bool IsAligned() const { return FHAlign == haRight || FHAlign == haCenter || FHAlign == haJustify; }
  bool ClipsContent() const;
  void ParseAttributes(const std::string& ATexte);

  TColor ColorBack() const { return FColors[fcsBkg]; }
  void SetColorBack(TColor A) { FColors[fcsBkg] = A; }
  TColor ColorFont() const;
  void SetColorFont(TColor A) { FColors[fcsFont] = A; }
  TColor ColorFrame() const;
  THtmlContent* Parent() const { return FParent; }
  void SetParent(THtmlContent* AParent);
  THtmlBlock* ParentBlock() const;
  THtmlDocument* Document() const { return FDocument; }
  const std::vector<std::unique_ptr<THtmlContent>>& ChildNodes() const { return FChildNodes; }
  const std::vector<TRect>& Rects() const { return FRects; }
  const std::vector<TRect>& CalcRects() const { return FCalcRects; }
  TRect ZoneRect() const;
  std::string Title() const;
  const std::string& URL() const { return FURL; }
  const std::string& Id() const { return FId; }
  const std::string& NodeClass() const { return FClass; }
  int64_t NodeTag() const { return FNodeTag; }
  // The object filed under the node's "tobject" id in the document's registry; nullptr otherwise.
  void* NodeData() const;
  bool FullyVisible() const { return FFullyVisible; }
  bool Hidden() const { return FHidden; }
  std::string FontName() const { return FftName; }
  int FontSize() const { return FftSize; }
  TFontStyles FontStyles() const { return FftStyles; }
  TypeHAlignment HAlign() const { return FHAlign; }
  int TextAngle() const { return FTextAngle; }

  // Fields of the node's computed style, read and written by the engine.
  THtmlContent* FParent = nullptr;
  bool FSelected = false;
  bool FHidden = false;
  int FBorderRadius = 0;
  bool FOverrideFtSize = false;
  bool FFullyVisible = true;
  bool FAttrDecoded = false;
  THtmlDocument* FDocument = nullptr;
  TRect FDrawBorderRect{};
  bool FInternalUse = false;
  std::string FId, FResourceId, FClass, FOnClick, FOnMouseOver, FOnMouseOut;
  TypeVAlignment FVAlign = vaInherit;
  TypeHAlignment FHAlign = haInherit;
  int FTextAngle = 0;
  TColor FBckUpBrushColor = 0;
  TPoint FBckUpTopLeftPos{};
  TRect FBckUpDrawingRect{};
  int FBckUpLineSize = 0, FBckUpIncreaseLineInputTop = 0, FBckUpIncreaseLineInputBottom = 0;
  bool FBckUpFirstOfTheLine = false;
  std::vector<TRect> FCalcRects;
  std::vector<TRect> FRects;
  std::vector<std::unique_ptr<THtmlContent>> FChildNodes;
  TypeBlockState FState = opened;
  TColorsArray FColors{clNone, clNone, clNone};
  TypeOlAttribute FOlAttribute = Numeric;
  TypeUlAttribute FUlAttribute = ulNone;
  TypeOverflowAttribute FOverflowAttribute = oaInherit;
  TypeTxtOverflowAttr FTxtOverflowAttribute = toaInherit;
  TypeWhiteSpace FWhiteSpace = whsInherit;
  bool FContentModified = false;
  bool FCumulDeltaFtSize = false;
  std::string FTitle;
  std::string FURL;
  int FDeltaFtSize = 0;
  std::string FftName;
  int FftSize = 0;
  TypeParamUnit FFtUnit = puNotDefined;
  TFontStyles FftStyles = 0;
  uint8_t FTextDeco = 1u << tdInherit;
  TypeFontWeight FFontWeight = fwInherit;
  TypeFontStyle FFontStyle = ftsInherit;
  int FLineHeight = 0, FLineHPerCent = 0;
  double FLineHFactor = 0;
  int FWidth = 0, FHeight = 0, FWidthPerCent = 0, FHeightPerCent = 0;
  THtmlContent* FRelativeHCHeight = nullptr;
  TBorderPixels FMarginPixels{0, 0, 0, 0};
  TRect FMarginPerCent{};
  TBorderPixels FBorderPixels{0, 0, 0, 0};
  TBorderColors FBorderColors{clNone, clNone, clNone, clNone};
  TBorderStyles FBorderStyles{TPenStyle::psClear, TPenStyle::psClear, TPenStyle::psClear, TPenStyle::psClear};
  TBorderPixels FPaddingPixels{0, 0, 0, 0};
  TRect FPaddingPerCent{};
  TypeOnOffNot FShadowText = NotDefined;
  TSize FShadowSize{};
  TColor FShadowClr = 0;
  bool FPreStyle = false;
  TBorderColors FOutlineColors{clNone, clNone, clNone, clNone};
  TBorderPixels FOutlinePixels{0, 0, 0, 0};
  TBorderStyles FOutlineStyles{TPenStyle::psClear, TPenStyle::psClear, TPenStyle::psClear, TPenStyle::psClear};
  int64_t FNodeTag = 0;
  uint64_t FNodeDataId = 0;

 protected:
  double Ratio() const;
};

class THtmlInLine : public THtmlContent {
 public:
  using TDrawHiNodeFunc = bool (THtmlDocument::*)(TContexteDisposition&, THtmlInLine*, const TRect&, TPoint&, int&);

  explicit THtmlInLine(TypeHtmlInLine AType) : FInLineType(AType) {}
  int BorderWidth() const override;
  void InitDrawFunc() override;
  TSize CalcSize(const TRect& ARect, bool AUseRect) override;
  TRect ContentRect(const TRect& ARect, TPoint APos) override;
  int GetLineHeight(int AFontHeight, int AExtra) const override;
  bool CanAddChild() const override;
  bool HasBorders() const override;
  void PaintBorders(TContexteDisposition& ACtx, TPoint& ACurrentPos, int& AMaxXPos) override;
  bool GetBorderRects(std::vector<TRect>& ARects) override;
  void InheritStyles() override;
  bool InheritsFontColor() const override { return FInLineType != hiInput && FInLineType != hiTextArea; }
  void ApplyAttribute(const std::string& AName, TypeHtmlAttribute AAttribute, const std::string& AValue, bool AFlag) override;
  std::string TypeToString() const override { return HtmlInLineNames[FInLineType]; }
  std::string InfosToString() const override;
  std::string DebugLine(bool AParentTree) const override;

  std::string ClearText() const;
  void SetClearText(const std::string& AText);
  std::string Value() const;
  void SetValue(const std::string& AValue);
  bool Checked() const { return FChecked; }
  void SetChecked(bool A);
  bool Disabled() const;
  void SetDisabled(bool A);
  bool Down() const { return FDown; }
  void SetDown(bool A);
  TypeHtmlInLine InLineType() const { return FInLineType; }
  TypeInputAttribute InputType() const { return FInputAttribute; }
  const std::vector<std::string>& TextArray() const { return FTextArray; }
  const std::string& Name() const { return FName; }
  void CollectText(std::string& AText) const;
  // The picture the node shows (data URI or image cache); nullptr when none.
  const TImage* Picture() const;
  // The description of the node's glyph with its overlays, in the normal state: the overlay in the
  // text colour the glyph is drawn with (ABaseColor) or in its own colour.
  TypeInfoChar GetGlyphInfo(bool ABaseColor) const;
  // The size an img's width and height attributes give (0 where one is missing; a width in
  // percent of ARect's, a height within ARect's).
  TSize TailleAttributs(const TRect& ARect) const;

  std::string FValue;
  TDrawHiNodeFunc FDrawFunc = nullptr;
  std::string FClearText;
  std::vector<std::string> FTextArray;
  TypeHtmlInLine FInLineType;
  TypeInputAttribute FInputAttribute = iaText;
  TypeUrlType FUrlType = utDefault;
  bool FDown = false, FChecked = false, FDisabled = false;
  std::string FName;
  std::unique_ptr<TImage> FImage;  // decoded from a data: URI; owned
  // An img that named a picture (src or resourceid): one that cannot be read keeps its given box.
  bool FImageDemandee = false;
  // An img's width and height attributes: pixels (scaled like the style's) or a percentage of the width.
  int FLargeurAttribut = 0, FLargeurAttributPourcent = 0, FHauteurAttribut = 0;
  TVrPngImage* FPng = nullptr;     // from the image cache; the cache owns it
  int FInputGraphicWidth = 0;
  int FRows = 0, FCols = 0;
  bool FReadOnly = false;
  int FMaxLength = 1024;
  int FInputSize = 0;
  char32_t FSarpCode = 0;
  std::string FSarpStateText;
  bool FSarpDetourForce = false;
  TColor FSarpDetourColor = clNone;
  bool FSarpFontRondBlancEnDessous = false;
  // The overlay of a glyph element (its kind and colour) and its full-frame overlay glyph.
  TypeSarpFontSuperposition FSarpSuperPos = fsNone;
  TypeSarpFontColor FSarpSupClr = fcNone;
  std::string FFullFrmSarpCode;
  TypeSarpFontColor FFullFrmSarpClr = fcNone;
  TypeSarpFontRatio FFullFrmSarpRatio = rGrand;
  bool FFullFrmDetour = false;
  bool Over = false;
};

struct TypeLineInfo {
  int LineOffsetX = 0;
  int WordSpacingX = 0;
  int LineModulo = 0;
  int TmpLineModulo = 0;
};

class THtmlBlock : public THtmlContent {
 public:
  using TDrawHbNodeFunc = bool (THtmlDocument::*)(TContexteDisposition&, THtmlBlock*, const TRect&, TPoint&, int&);

  explicit THtmlBlock(TypeHtmlBlock AType = hbDiv);
  ~THtmlBlock() override;
  bool EstBlock() const override { return true; }
  void InitDrawFunc() override;
  TRect ContentRect(const TRect& ARect, TPoint APos) override;
  int PaddingLeft(int ABase) const override;
  int PaddingRight(int ABase) const override;
  int PaddingTop() const override;
  int PaddingBottom() const override;
  void PaintBorders(TContexteDisposition& ACtx, TPoint& ACurrentPos, int& AMaxXPos) override;
  bool GetBorderRects(std::vector<TRect>& ARects) override;
  bool ApplyStyle(TypeHtmlStyle AProperty, const std::string& AValue) override;
  void InheritStyles() override;
  bool InheritsFontColor() const override { return true; }
  void ApplyAttribute(const std::string& AName, TypeHtmlAttribute AAttribute, const std::string& AValue, bool AFlag) override;
  std::string TypeToString() const override { return HtmlBlockNames[FBlockType]; }
  std::string DebugLine(bool AParentTree) const override;
  THtmlBlock* AddBlockChild(TypeHtmlBlock ABlockType);
  TypeHtmlBlock BlockType() const { return FBlockType; }

  void ResetLines(const TContexteDisposition& ACtx);
  void RestoreLineModulos();
  TypeLineInfo* NextLineInfo(TContexteDisposition& ACtx);
  void ClearLinesForCalc(const TContexteDisposition& ACtx);

  TDrawHbNodeFunc FDrawFunc = nullptr;
  TypeHtmlBlock FBlockType;
  int FRowSpan = 0, FColSpan = 0;
  int FCellPadding = 1;
  std::unique_ptr<TTableManager> FTM;
  std::vector<TypeLineInfo> FLinesInfo;
  int FLinesIndex = 0;
  TRect FBkpLinesRect{};
  bool FOffsetNextInline = false;
  int FWordsCount = 0;
  bool FEndingBlock = false;
  TypeLineInfo* FLigneCourante = nullptr;
};

class THtmlDocument : public THtmlBlock {
 public:
  THtmlDocument();
  ~THtmlDocument() override;
  std::string TypeToString() const override { return "html"; }

  void Reset();
  const std::string& HTMLString() const { return FHTMLString; }
  void SetHTMLString(const std::string& AHtml);
  bool PrepareDocument();
  bool AppendDocument(const std::string& AHtml);
  bool DocumentReady() const { return !FFlatChildNodes.empty(); }
  bool DocumentLoaded() const { return FLoaded; }
  const std::vector<THtmlContent*>& FlatChildNodes() const { return FFlatChildNodes; }
  std::string ToPlainText(bool AForceDecode, bool AFiltrerIndentations);
  // Writes the source text (UTF-8); raises when the file cannot be written.
  void SaveToFile(const std::string& AFileName) const;
  // Frames the rectangles of the last painting Draw: blocks by kind, inlines in green.
  void ShowDebugBorders(TCanvas& ACanvas, bool ABlocks, bool AInlines) const;
  void SetDefaultFont(const std::string& AFontName, int AFontSize, TFontStyles AFontStyles);
  float ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(float AZoom);
  int DocMargin() const;
  void SetDocMargin(int A) { FDocMargin = A; }
  void SetLineSpacing(TypeLineSpacing A) { FLineSpacing = A; }
  int LineSpacingPx() const { return FLineSpacingPx; }
  void SetVCLEnabled(bool A) { FVClEnabled = A; }
  bool VCLEnabled() const { return FVClEnabled; }
  void SetOverrideFontColor(TColor A) { FOverrideFtClr = A; }
  bool CouleursAuto() const { return FCouleursAuto; }
  void SetCouleursAuto(bool A);
  TypeUrlType UrlType() const { return FUrlType; }
  void SetUrlType(TypeUrlType A) { FUrlType = A; }
  TCanvas* Canvas() const { return FCanvas; }
  bool WordsSelected() const { return FWordsSelected; }
  // Expires when the document is freed: whoever keeps something about a document it does not own
  // keeps this with it, so that a later document at the same address is not taken for it.
  [[nodiscard]] std::weak_ptr<const void> Jeton() const { return FJeton; }
  // Durations of the last preparation and of the last Draw, in milliseconds.
  double PrepareTime() const { return FPrepareTime; }
  double LastDrawingTime() const { return FDrawingTime; }

  // Images of img elements with a "resourceid"; without one set, the registered cache is asked.
  void SetCacheImages(IPtr<IGestionCacheImages> ACache) { FCacheImages = std::move(ACache); }
  TVrPngImage* ImageCache(const std::string& ANom);
  // Objects the markup's "tobject" ids name; owned by whoever built the markup.
  void SetRegistreObjets(const TRegistreObjetsHtml* ARegistre) { FRegistreObjets = ARegistre; }
  const TRegistreObjetsHtml* RegistreObjets() const { return FRegistreObjets; }
  std::function<void(const std::string&, THtmlContent*)> OnDecodeClass;
  // Called once the background is painted (the host may paint its own; the document's is then unset).
  std::function<void(THtmlDocument&, TCanvas&, const TRect&)> OnBackgroundReady;

  // Lays out (doCalcSize) or paints the document in ARect; returns the rectangle used.
  TRect Draw(TCanvas& ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErrors);
  // Heights of the pages to paint and the page height of the measuring pass of a multi-page print.
  void GetPagesHeights(const std::vector<int>& APagesHeights, int APageSize);
  const std::vector<int>& PagesHeights() const { return FPagesHeights; }
  // The state the last pass ended in: its page index and last page position, its suggested cuts.
  const TContexteDisposition& DernierePasse() const { return FDernierePasse; }
  void ReDrawNode(THtmlContent* AHC);

  bool TestBlockType(const THtmlContent* AHC, TypeHtmlsBlock ATypes) const;
  bool TestInLineType(const THtmlContent* AHC, TypeHtmlsInLine ATypes) const;

  bool HitTest(int AX, int AY, THtmlContent*& AHtmlContent);
  bool HitTestBlock(int AX, int AY, TypeHtmlsBlock ABlockTypes, THtmlBlock*& AHtmlBlock);
  bool HitTestInline(int AX, int AY, TypeHtmlsInLine AInlineTypes, THtmlInLine*& AHtmlInLine);
  void GetContentsAt(TPoint APt, std::vector<THtmlBlock*>& ABlocks, std::vector<THtmlInLine*>& AInlines);
  THtmlContent* GetAHrefParent(THtmlContent* AHC) const;
  std::string GetNodeText(const THtmlContent* AHC) const;
  std::vector<THtmlContent*> SearchWords(const std::vector<std::string>& AWords, TypeSearchSensitives ASensitives);

  // Colour roles.
  TColor LightColor() const;
  TColor GrayColor() const;
  TColor DisabledTextColor() const;
  TColor TextColor() const;
  TColor MapColor(TColor AColor) const;
  int MinLineWidth() const;

  // Layout machinery shared by the node kinds.
  bool DrawNode(TContexteDisposition& ACtx, THtmlContent* AHC, const TRect& ARect, TPoint& APos, int& AMaxX, bool ANoLineInfo);
  bool LayoutChildNodes(TContexteDisposition& ACtx, THtmlContent* AHC, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool NewLine(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool TestPageOverflow(TContexteDisposition& ACtx, int ATop, int ABottom, const TRect& ARect);
  void RaisePageBreak(TContexteDisposition& ACtx, int AY);
  void SetNodeFont(TContexteDisposition& ACtx, THtmlContent* AHC);
  int NodeFontSize(TContexteDisposition& ACtx, THtmlContent* AHC);
  int CurrentLineHeight(TContexteDisposition& ACtx);
  void MoveToX(TPoint& APos, int AX, int& AMaxX);
  void WidenMaxX(const TRect& AParentRect, const TRect& AInnerRect, int AX, int& AMaxX);
  void ClearFullyVisible(THtmlContent* AHC);
  void EndLine(THtmlBlock* ABlock, THtmlInLine* AInline, const TRect& ARect, const TPoint& APos);
  void SetBrushColor(TContexteDisposition& ACtx, TColor AColor);
  void Rectangle(TContexteDisposition& ACtx, const TRect& ARect);
  void RoundRectangle(TContexteDisposition& ACtx, const TRect& ARect, int ARadius);
  void Line(TContexteDisposition& ACtx, TPoint A, TPoint B);
  void Ellipse(TContexteDisposition& ACtx, const TRect& ARect);

  // Block routines.
  bool DrawHbDivP(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbHeading(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbList(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbLi(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbBlockquote(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbFieldSet(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbCaption(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHbTable(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  // Inline routines.
  bool DrawHiText(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiTextTourne(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiContainer(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiBr(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiHr(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiImg(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiSarpFont(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool DrawHiInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, TPoint& APos, int& AMaxX);
  // The form fields, by kind: their size, their rectangles, then their drawing.
  TSize MesurerCaseInput(TContexteDisposition& ACtx, const THtmlInLine* AHI) const;
  TSize MesurerChampInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ARect, std::string& ALegende);
  void PlacerRectsInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite, int ABouton, int AEpaisseur);
  void DessinerInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite, const std::string& ALegende, const TSize& ATaille);
  void DessinerInterrupteurInput(TContexteDisposition& ACtx, const THtmlInLine* AHI, const TRect& ABoite, bool AInactif);
  void DessinerCaseInput(TContexteDisposition& ACtx, const THtmlInLine* AHI, const TRect& ABoite, int ACote, bool AInactif);
  void DessinerBoutonInput(TContexteDisposition& ACtx, const THtmlInLine* AHI, const TRect& ABoite, const std::string& ALegende,
                           bool AInactif);
  void DessinerChampInput(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite, const std::string& ALegende, int ABouton);

  std::vector<THtmlContent*> FFlatChildNodes;
  const TEntitesHtml* FEntitesHtml = nullptr;
  // What outlives a pass: the canvas and scale of the last Draw (node sizes and ReDrawNode use
  // them between draws), its line spacing and whether it printed.
  TCanvas* FCanvas = nullptr;
  double FCnvsFontRatio = 1.0;
  int FLineSpacingPx = 0;
  bool FModeImpression = false;

 private:
  friend class THtmlContent;
  std::shared_ptr<const int> FJeton = std::make_shared<const int>(0);
  bool LayoutTextPiece(TContexteDisposition& ACtx, THtmlInLine* AHI, const std::string& APiece, const TRect& ARect,
                       TPoint& APos, int& AMaxX, THtmlBlock* AJustifie, bool& ANewLineAfter, bool& AStop);
  void Tokeniser(const std::string& ASource);
  // The text of a text area, laid out inside its box.
  void DisposerTexteZone(TContexteDisposition& ACtx, THtmlInLine* AHI, const TRect& ABoite);
  // The frame and cross of a picture that could not be shown.
  THtmlContent* OpenTag(const std::string& AName);
  void CloseTag(const std::string& AName);
  void AddTextNode(const std::string& AText);
  THtmlContent* GetCurrentNode();
  bool EjectTableNode(THtmlContent* AHC);
  void RetirerDeLaListe(THtmlContent* AHC);
  void BeginBlockRects(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, const TPoint& APos);
  void EndBlockRects(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, const TRect& AContent, TPoint& APos, int& AMaxX);
  bool NewLineIfNeeded(TContexteDisposition& ACtx, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool NewLineEndingBlock(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool BlockLineBreak(TContexteDisposition& ACtx, THtmlBlock* AHB, bool ABefore, const TRect& ARect, TPoint& APos, int& AMaxX);
  bool NeedsBackgroundPass(TContexteDisposition& ACtx, THtmlBlock* AHB);
  void PaintBlockBackground(TContexteDisposition& ACtx, THtmlBlock* AHB, bool AActif, const TRect& AContent, size_t APremier);
  // Bottom of the block's boxes, its background pass and its borders; gives back AOk.
  bool FinirBloc(TContexteDisposition& ACtx, THtmlBlock* AHB, const TRect& ARect, const TRect& AContenu, TPoint& APos,
                 int& AMaxX, bool AFond, bool AOk);

  std::string FHTMLString, FPlainText;
  bool FLoaded = false, FVClEnabled = true, FWordsSelected = false, FCouleursAuto = true;
  TColor FOverrideFtClr = 0;
  double FPrepareTime = 0, FDrawingTime = 0;
  int FDocMargin = -1;
  TypeLineSpacing FLineSpacing = lsTiny;
  float FZoomFactor = 1.0f;
  TypeUrlType FUrlType = utDefault;
  int FPageSize = 0;
  std::vector<int> FPagesHeights;
  TContexteDisposition FDernierePasse;
  IPtr<IGestionCacheImages> FCacheImages;
  const TRegistreObjetsHtml* FRegistreObjets = nullptr;
  std::vector<THtmlContent*> FOuverts;  // opened nodes while tokenizing, in creation order
  // While tokenizing: the last thing read was inline content (text, an inline element opened or
  // closed), and white space read after it waits to see whether inline content follows.
  bool FDernierEnLigne = false, FBlancEnAttente = false;
};

// Layout dump: one line per node (depth, kind, rectangles, texts of text pieces), for tests and
// the layout debugger.
std::string DumpDisposition(const THtmlDocument& ADocument);

// Prints the document on pages of APage (pixels at 96 per inch) with a margin, one PDF page per
// page; returns the number of pages.
class TCanvasPdf;
int ImprimerDocumentPdf(THtmlDocument& ADocument, TCanvasPdf& ACanvas, TSize APage, int AMarge);
