#pragma once
// Integer geometry of the drawing layer: points, sizes and rectangles in pixels, as the drawing
// code of the program reasons about them (right and bottom edges are exclusive).

#include <algorithm>
#include <cstdint>
#include <vector>

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr void SetWidth(int AValeur) { Right = Left + AValeur; }
  constexpr void SetHeight(int AValeur) { Bottom = Top + AValeur; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr void Offset(int ADx, int ADy) {
    Left += ADx;
    Right += ADx;
    Top += ADy;
    Bottom += ADy;
  }
  constexpr void Inflate(int ADx, int ADy) {
    Left -= ADx;
    Right += ADx;
    Top -= ADy;
    Bottom += ADy;
  }
  // Moves the rectangle so that its top-left corner is at (AX, AY), keeping its size.
  constexpr void SetLocation(int AX, int AY) { Offset(AX - Left, AY - Top); }
  constexpr bool Contains(TPoint AP) const { return AP.X >= Left && AP.X < Right && AP.Y >= Top && AP.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int ALeft, int ATop, int ARight, int ABottom) { return {ALeft, ATop, ARight, ABottom}; }
constexpr TRect RectTaille(int ALeft, int ATop, int AWidth, int AHeight) {
  return {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
}
// The intersection; an empty rectangle (all zero) when they do not meet.
TRect IntersectionRect(const TRect& A, const TRect& B);
// The smallest rectangle holding both (an empty one counts for nothing).
TRect UnionRect(const TRect& A, const TRect& B);
// Adds to AReste the parts of A outside B (at most four rectangles, none when B holds A; A itself
// when they do not meet); answers how many it added.
int SoustraireRect(const TRect& A, const TRect& B, std::vector<TRect>& AReste);

// Floating-point geometry of the anti-aliased drawing (paths, arcs).
struct TPointF {
  double X = 0;
  double Y = 0;
};
struct TRectF {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};
