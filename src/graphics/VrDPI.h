#pragma once
// DPI arithmetic of the painters: layouts are given at 96 pixels per inch and scaled to the current
// resolution, truncating toward zero; a record remembers a width and a height with the resolution
// at which each was set.

#include "platform/canvas/Canvas.h"

inline constexpr int KDPIReference = 96;

class TControl;
class TForm;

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

// The current resolution: the main form's once it is on the screen (it follows the form to a
// monitor of another scale), else the screen's, 96 without a window system.
int DPIEcranCourant();
// Pins the current resolution (tests, and pictures drawn for another screen); 0 follows the main
// form and the screen again.
void DefinirDPIEcranCourant(int APixelsParPouce);
bool EstHautDPI();
// The resolution a control lays itself out at: 96 while it is on no form, else its form's (the 96
// pixels per inch it is designed at until it shows, when the form scales it with everything else;
// then its monitor's, also when the desktop moves that form alone to a monitor of another scale).
int PPIMiseEnPage(const TControl& AControle);
int MulDiv96(int AValeur, int APixelsParPouce);
int ScaleDPI(int AValeur);
int MargeStandardDPI();
// Height of a menu check mark at the current resolution.
int TailleIconeSysteme();
int TailleSelonPoliceParDefaut(int AValeur);

// The window-system style elements a skinned control lets the system draw.
using TStyleElements = uint8_t;
inline constexpr TStyleElements seFont = 1;
inline constexpr TStyleElements seClient = 2;
inline constexpr TStyleElements seBorder = 4;

// The skin state of a control that lets the window system draw parts of it. Our own controls have
// none of it: each paints its whole rectangle itself, over its parent and in the colour it holds
// (never its parent's background), into the one back-store of its form that is shown in a single
// copy (no buffer of its own to switch off), with no style engine drawing any of its parts. The
// preparation below sets this state only on a control that carries it.
class IControleSkinne {
 public:
  virtual ~IControleSkinne() = default;
  virtual void SetParentBackground(bool AValeur) = 0;
  virtual void SetParentDoubleBuffered(bool AValeur) = 0;
  virtual void SetDoubleBuffered(bool AValeur) = 0;
  virtual TStyleElements StyleElements() const = 0;
  virtual void SetStyleElements(TStyleElements AValeur) = 0;
  // Makes the window again so that the window system draws it with the new elements (forms).
  virtual void RecreerFenetre() {}
};

// Prepares a new control for the skin; nothing for a null control.
void PreparerControleSkinne(TControl* AControle, TStyleElements AElements);
// The same, then the default size of an edit-like control, 60 x 20 at 96 pixels per inch, scaled
// to the resolution of the control's form (left and top stay). Sizing the control does later (a
// standard height, AutoSize) wins over it.
void PreparerControleSaisie(TControl* AControle, TStyleElements AElements);
// The same for a push button, client and border styled, 69 x 22.
void PreparerBouton(TControl* AControle);
// The default look of every new form of the program: the theme's form colour, layout at 96 pixels
// per inch (a form not yet shown is scaled back to it; once it knows the screen's resolution it
// keeps it), "Arial" 8 points at a height of -11 pixels in the theme's text colour. A form that
// lets the window system draw parts of it (IControleSkinne) keeps only the border with visual
// styles, nothing without them (its window then made again).
void InitialiserFormeParDefaut(TForm& AForme);
