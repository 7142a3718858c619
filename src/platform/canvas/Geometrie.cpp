/*
 * Intersects, subtracts and joins pixel rectangles; subtraction builds on the intersection.
 */
#include "platform/canvas/Geometrie.h"

TRect IntersectionRect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  // Rectangles apart give crossed edges; these become the all-zero rectangle.
  if (r.IsEmpty()) return {};
  return r;
}

int SoustraireRect(const TRect& A, const TRect& B, std::vector<TRect>& AReste) {
  if (A.IsEmpty()) return 0;
  const TRect i = IntersectionRect(A, B);
  if (i.IsEmpty()) {
    AReste.push_back(A);
    return 1;
  }
  // Taking (2,3,5,6) from (0,0,10,10) adds (0,0,10,3), (0,6,10,10), (0,3,2,6) and (5,3,10,6),
  // without overlap.
  const size_t avant = AReste.size();
  // The bands above and below the common part, then its left and right on its height.
  if (i.Top > A.Top) AReste.push_back(Rect(A.Left, A.Top, A.Right, i.Top));
  if (i.Bottom < A.Bottom) AReste.push_back(Rect(A.Left, i.Bottom, A.Right, A.Bottom));
  if (i.Left > A.Left) AReste.push_back(Rect(A.Left, i.Top, i.Left, i.Bottom));
  if (i.Right < A.Right) AReste.push_back(Rect(i.Right, i.Top, A.Right, i.Bottom));
  return static_cast<int>(AReste.size() - avant);
}

TRect UnionRect(const TRect& A, const TRect& B) {
  // Without these tests, an all-zero rectangle would stretch the union to the origin.
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  return Rect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom));
}
