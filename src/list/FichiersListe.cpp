/*
 * Turns a point of the grid into the cell that can take files and the rectangle to veil, and
 * paints that veil.
 */
#include "list/FichiersListe.h"

#include <algorithm>

#include "graphics/VrDrawFunctions.h"
#include "list/TremalinListe.h"

TCibleFichiers CibleFichiers(TTremalinListe& AGrille, TPoint APoint) {
  TCibleFichiers r;
  if (!AGrille.ClientRect().Contains(APoint)) return r;
  AGrille.CalculerInfosDessin();
  const TListCoord c = AGrille.CoordDepuisPoint(APoint.X, APoint.Y);
  if (c.X < 0 || c.Y < 0) return r;
  if (c.Y < AGrille.FixedRows()) {
    if (!AGrille.EstLigneCreation(c)) return r;
    r.Cellule = c;
    r.Rect = AGrille.RectCellule(c.X, c.Y, true);
    const TListOruDrawInfo& info = AGrille.DrawInfo();
    // When a column is cut off at the right, ListBoundaryX is the whole list width; the minimum
    // stops the veil after the last column shown in full.
    r.Rect.Left = 0;
    r.Rect.Right = std::min(info.ListBoundaryX, info.FullVisBoundaryX);
    return r;
  }
  r.Cellule = c;
  r.Rect = AGrille.RectCellule(c.X, c.Y, true);
  return r;
}

void VoilerCibleFichiers(TTremalinListe& AGrille, const TRect& ARect, bool AAccepte) {
  if (!AGrille.BitmapPeinture().Empty()) AGrille.Canvas().Draw(0, 0, AGrille.BitmapPeinture());
  if (!ARect.IsEmpty()) VoilerRectCouleur(AGrille.Canvas(), ARect, AAccepte ? 1 : 0);
}
