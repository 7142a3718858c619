#pragma once
// A 2-D point or vector of doubles, and a straight line given by a direction and one of its points:
// the little geometry the charts and the colour palette need.

#include <array>

class TPoint2D {
 public:
  TPoint2D() = default;
  TPoint2D(double AX, double AY) : FCoord{AX, AY} {}

  double X() const { return FCoord[0]; }
  double Y() const { return FCoord[1]; }
  void SetX(double AValeur) { FCoord[0] = AValeur; }
  void SetY(double AValeur) { FCoord[1] = AValeur; }

  void Assign(const TPoint2D& ASource) { FCoord = ASource.FCoord; }
  [[nodiscard]] TPoint2D Moins(const TPoint2D& AP) const { return {X() - AP.X(), Y() - AP.Y()}; }
  void SetNull() { FCoord = {0, 0}; }
  [[nodiscard]] bool EstVecteurNul() const { return FCoord[0] == 0 && FCoord[1] == 0; }

 private:
  std::array<double, 2> FCoord{0, 0};
};

class TDroite2D {
 public:
  const TPoint2D& Vecteur() const { return FVecteur; }
  const TPoint2D& Point() const { return FPoint; }
  void SetVecteur(const TPoint2D& AValeur) { FVecteur.Assign(AValeur); }
  void SetPoint(const TPoint2D& AValeur) { FPoint.Assign(AValeur); }

  void ConstructFrom2Point(const TPoint2D& AP1, const TPoint2D& AP2);
  // A·x + B·y + C = 0; false (and all zero) for a null direction.
  [[nodiscard]] bool GetEquationForme(double& A, double& B, double& C) const;
  // False for a horizontal or degenerate line.
  [[nodiscard]] bool CalcXFromY(double AY, double& AX) const;

 private:
  TPoint2D FVecteur;
  TPoint2D FPoint;
};
