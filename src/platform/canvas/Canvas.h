#pragma once
// The one drawing interface of the program. Everything the program shows is drawn through a
// TCanvas: controls, lists, the HTML engine, charts. Implementations: TCanvasCairo (cairo + pango on
// an image surface, TCanvasImage; PDF later) and TCanvasEnregistreur (records every call with its
// integer geometry, for tests).
//
// The canvas holds a pen, a brush and a font that the drawing calls use, as the program's drawing
// code expects. Two modes:
//  - crisp (the default): integer geometry, no anti-aliasing; a pixel (x, y) is the unit square
//    whose top-left corner is (x, y); right and bottom edges of rectangles are exclusive, and a
//    one-pixel outline of Rectangle(l, t, r, b) covers the pixels l..r-1 and t..b-1;
//  - anti-aliased (SetModeLisse(true)): geometry as given, anti-aliased, with the half-pixel
//    convention: coordinates name pixel edges, so (0, 0, 10, 10) covers exactly ten pixels.
//    SetDemiPixel(false) moves to pixel centres instead (a one-pixel line at y = 3 covers row 3).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Couleur.h"
#include "platform/canvas/Geometrie.h"

class TImage;

enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum class TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

using TFontStyles = uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

struct TTrait {
  TPoint Debut;
  TPoint Fin;
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TFont {
  std::string Name = "Arial";
  // Pixels: negative = character (em) height, positive = cell height (ascent + descent).
  int Height = -11;
  int PixelsPerInch = 96;
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  // Escapement, in tenths of a degree, counter-clockwise.
  int Orientation = 0;

  // Size in points at the font's own resolution.
  int Size() const;
  void SetSize(int APoints);
  friend bool operator==(const TFont&, const TFont&) = default;
};

// Text-drawing flags of DrawText (their values are those the drawing code of the program uses).
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;
inline constexpr uint32_t DT_BOTTOM = 0x8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;

// A path of the anti-aliased drawing; angles in degrees, 0 at three o'clock, positive clockwise.
class TChemin {
 public:
  enum class TypeSegment : uint8_t { sgDebut, sgLigne, sgArc, sgFermer };
  struct TSegment {
    TypeSegment Type;
    TRectF Boite;  // sgArc: the ellipse's box; sgDebut/sgLigne: X, Y of the point
    double Debut = 0;
    double Balayage = 0;
  };

  void Debut(double AX, double AY);
  void Ligne(double AX, double AY);
  // An arc of the ellipse inscribed in the box, joined to the current point by a line.
  void Arc(const TRectF& ABoite, double ADebut, double ABalayage);
  void Fermer();
  void Rectangle(const TRectF& ARect);
  void Ellipse(const TRectF& ARect);
  void Polygone(std::span<const TPointF> APoints);
  const std::vector<TSegment>& Segments() const { return FSegments; }
  bool Vide() const { return FSegments.empty(); }

 private:
  std::vector<TSegment> FSegments;
};

// A stroke of the anti-aliased drawing (its own colour, alpha, width and dash).
struct TTraitLisse {
  TColor Color = clBlack;
  uint8_t Alpha = 255;
  double Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

// A fill of the anti-aliased drawing: solid, or hatched in one of the hatch styles (0..52; 53 and
// above is solid) with the foreground colour on the background colour.
struct TRemplissageLisse {
  static constexpr int KSolide = 53;
  TColor Color = clWhite;
  uint8_t Alpha = 255;
  int Hachure = KSolide;
  TColor CouleurHachure = clBlack;
  uint8_t AlphaHachure = 255;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  bool ModeLisse() const { return FModeLisse; }
  void SetModeLisse(bool AValeur) { FModeLisse = AValeur; }
  bool DemiPixel() const { return FDemiPixel; }
  void SetDemiPixel(bool AValeur) { FDemiPixel = AValeur; }

  // Size of the drawing surface in pixels.
  virtual TSize Taille() const = 0;

  // Fills with the brush (nothing with a clear brush).
  virtual void FillRect(const TRect& ARect) = 0;
  // A one-pixel frame in the brush colour.
  virtual void FrameRect(const TRect& ARect) = 0;
  // Shapes filled with the brush and outlined with the pen.
  virtual void Rectangle(const TRect& ARect) = 0;
  virtual void RoundRect(const TRect& ARect, int ALargeurCoin, int AHauteurCoin) = 0;
  virtual void Ellipse(const TRect& ARect) = 0;
  virtual void Pie(const TRect& ARect, double ADebut, double ABalayage) = 0;
  virtual void Polygon(std::span<const TPoint> APoints) = 0;
  // Outlines with the pen.
  virtual void Arc(const TRect& ARect, double ADebut, double ABalayage) = 0;
  virtual void Polyline(std::span<const TPoint> APoints) = 0;
  void MoveTo(int AX, int AY) { PenPos = {AX, AY}; }
  void LineTo(int AX, int AY);
  // What MoveTo then LineTo of each segment in turn draw, which a canvas may stroke at once.
  virtual void Traits(std::span<const TTrait> ATraits);

  // Text in the font, its cell's top-left corner at (AX, AY); with a brush that is not clear the
  // cell is filled with the brush colour first.
  virtual void TextOut(int AX, int AY, std::string_view ATexte) = 0;
  // Several texts in the same font and brush, each at its own place (the words of a line): what a
  // TextOut of each in turn draws, which a canvas may draw at once.
  struct TMorceauTexte {
    int X = 0;
    int Y = 0;
    std::string_view Texte;
  };
  virtual void TextesOut(std::span<const TMorceauTexte> AMorceaux) {
    for (const TMorceauTexte& m : AMorceaux) TextOut(m.X, m.Y, m.Texte);
  }
  // Width of the text and height of the font's line.
  virtual TSize TextExtent(std::string_view ATexte) = 0;
  int TextWidth(std::string_view ATexte) { return TextExtent(ATexte).cx; }
  int TextHeight(std::string_view ATexte) { return TextExtent(ATexte).cy; }
  // Draws (or with DT_CALCRECT measures: the rectangle gets the size the text needs) a text laid
  // out in a rectangle; returns the height of the text.
  virtual int DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags);
  // The x offset of every UTF-16 position of the text (size: length + 1), for carets and
  // selections; the inner unit of a surrogate pair sits at its character's start.
  virtual std::vector<int> PositionsCaracteres(std::string_view ATexte);
  // Copies the part ASource of a picture into ADest (stretched when the sizes differ).
  void CopyRect(const TRect& ADest, const TImage& AImage, const TRect& ASource);
  // Ink bounds of the text written at (0, 0), from its glyph outlines; none for a text without ink.
  virtual std::optional<TRect> LimitesEncre(std::string_view ATexte) = 0;

  // Inverts every pixel of the rectangle (255 - value per channel); doing it twice gives the
  // pixels back, as the spy's highlight frame needs. Canvases that cannot raise EInvalidOperation.
  virtual void InverserRect(const TRect& ARect);
  // Blends a solid colour over the rectangle with a constant alpha (0..255).
  virtual void MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) = 0;
  // Pictures: copied at their size, or stretched into a rectangle; with a constant alpha.
  virtual void Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha = 255) = 0;
  virtual void StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha = 255) = 0;

  // Anti-aliased paths (the mode's pixel convention applies to their coordinates).
  virtual void RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) = 0;
  virtual void TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) = 0;

  // Clipping: narrows the drawable area; Save/Restore bring it back with pen, brush, font and modes.
  virtual void IntersectClipRect(const TRect& ARect) = 0;
  virtual TRect ClipRect() const = 0;
  // Returns the level to give to Restore (which also restores every later save).
  virtual int Save();
  virtual void Restore(int ANiveau);

 protected:
  struct TEtat {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    bool ModeLisse;
    bool DemiPixel;
  };
  // Implementations save and restore their own part (the clip) here.
  virtual void SauverPropre() {}
  virtual void RestaurerPropre() {}

 private:
  std::vector<TEtat> FPile;
  bool FModeLisse = false;
  bool FDemiPixel = true;
};

// Saves the canvas on construction and restores it on destruction.
class TSauvegardeCanvas {
 public:
  explicit TSauvegardeCanvas(TCanvas& ACanvas) : FCanvas(ACanvas), FNiveau(ACanvas.Save()) {}
  ~TSauvegardeCanvas() { FCanvas.Restore(FNiveau); }
  TSauvegardeCanvas(const TSauvegardeCanvas&) = delete;
  TSauvegardeCanvas& operator=(const TSauvegardeCanvas&) = delete;

 private:
  TCanvas& FCanvas;
  int FNiveau;
};
