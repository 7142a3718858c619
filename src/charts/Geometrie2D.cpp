/*
 * Turns two points into a direction and an origin, then into line coefficients: (0,0) and (2,4)
 * give A = 4, B = -2, C = 0, so y = 2 yields x = 1.
 */
#include "charts/Geometrie2D.h"

void TDroite2D::ConstructFrom2Point(const TPoint2D& AP1, const TPoint2D& AP2) {
  FVecteur = AP2.Moins(AP1);
  FPoint = AP1;
}

bool TDroite2D::GetEquationForme(double& A, double& B, double& C) const {
  if (FVecteur.EstVecteurNul()) {
    A = B = C = 0;
    return false;
  }
  A = FVecteur.Y();
  B = -FVecteur.X();
  C = FVecteur.X() * FPoint.Y() - FPoint.X() * FVecteur.Y();
  return true;
}

bool TDroite2D::CalcXFromY(double AY, double& AX) const {
  double a = 0, b = 0, c = 0;
  if (!GetEquationForme(a, b, c) || a == 0) return false;
  AX = -(b * AY + c) / a;
  return true;
}
