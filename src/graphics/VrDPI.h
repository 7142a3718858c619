#pragma once
// DPI arithmetic of the painters: layouts are given at 96 pixels per inch and scaled to the current
// resolution, truncating toward zero; a record remembers a width and a height with the resolution
// at which each was set.

#include "platform/canvas/Canvas.h"

inline constexpr int KDPIReference = 96;

// What a scale record needs of its control: its current resolution, and whether it is being designed.
class IControleEchelle {
 public:
  virtual ~IControleEchelle() = default;
  virtual int PPICourant() const = 0;
  virtual bool EnConception() const { return false; }
};

struct TypeEchelleDPI {
  int PPILargeur = KDPIReference;
  int PPIHauteur = KDPIReference;
  int Largeur = 0;
  int Hauteur = 0;
  const IControleEchelle* Controle = nullptr;  // not owned
};

void InitialiserEchelleDPI(TypeEchelleDPI& AEchelle, const IControleEchelle* AControle);
void ViderEchelleDPI(TypeEchelleDPI& AEchelle);
void FixerLargeurEchelle(TypeEchelleDPI& AEchelle, int ALargeur);
void FixerHauteurEchelle(TypeEchelleDPI& AEchelle, int AHauteur);
int LargeurMiseAEchelle(const TypeEchelleDPI& AEchelle);
int HauteurMiseAEchelle(const TypeEchelleDPI& AEchelle);

// The current resolution: the main window's, set by the window layer (96 until then).
int DPIEcranCourant();
void DefinirDPIEcranCourant(int APixelsParPouce);
bool EstHautDPI();
int MulDiv96(int AValeur, int APixelsParPouce);
int ScaleDPI(int AValeur);
int MargeStandardDPI();
// Height of a menu check mark at the current resolution.
int TailleIconeSysteme();
int TailleSelonPoliceParDefaut(int AValeur);
