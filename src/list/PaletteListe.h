#pragma once
// The list's palette, state colours and scaled metrics. Every painter of the list takes its colours
// from one TPaletteListe (built from a named colour set and the greys of the theme active when it
// is built) and its margins from TMetriquesListe (screen resolution and list zoom).

#include <array>
#include <cstdint>

#include "graphics/TypeJeuCouleur.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/TypesListeTremalin.h"
#include "platform/canvas/Couleur.h"
#include "platform/canvas/Geometrie.h"

inline constexpr TColor KCouleurFocusListe = 0xE47501;
inline constexpr TColor KCouleurSurlignageRecherche = 0xE6D8AD;

class TPaletteListe {
 public:
  TPaletteListe();
  // Builds the palette from a colour set for the theme active now. AFondFixe is the form
  // background of the theme.
  void DefinirJeuCouleurs(const TJeuxCouleurs& AJeu, TColor AFondFixe);

  [[nodiscard]] TColor CouleurFondEtat(TListOruDrawState AState) const;
  [[nodiscard]] TColor CouleurTexteEtat(TListOruDrawState AState, TColor AColor) const;
  void CouleursTotal(TColor& AFond, TColor& ATexte, TListOruDrawState AState, TypeTotalStyle AStyle) const;
  // ANbNiveaux -1: NombreNiveaux.
  [[nodiscard]] TColor CouleurFondCumul(TListOruDrawState AState, int32_t ANiveau, int32_t ANbNiveaux) const;
  [[nodiscard]] TColor CouleurTexteCumul(TListOruDrawState AState, int32_t ANiveau, int32_t ANbNiveaux) const;
  [[nodiscard]] bool NiveauColore(int32_t ANiveau, int32_t ANbNiveaux) const;
  [[nodiscard]] TColor CouleurTexteTitre() const { return FCouleurTexteTitre; }
  [[nodiscard]] TColor CouleurAccent() const { return FCouleurAccent; }
  [[nodiscard]] bool Sombre() const { return FSombre; }

  // The selection background now: the focus colour when the list has the focus (or edits a cell),
  // G7 otherwise. The grid sets it at the start of every paint.
  static TColor CouleurSelectionSelonFocus(bool AFocus) { return AFocus ? KCouleurFocusListe : CouleursNeutres[7]; }

  TJeuxCouleurs FJeuCouleurs;
  std::array<TColor, 10> FCouleursNiveaux{};
  std::array<TColor, 11> FCouleursBoutonsCumul{};
  std::array<TColor, 12> FCouleursTotaux{};
  TColor FCouleurFondGrise = 0;
  TColor FCouleurTexteGrise = 0;
  TColor FCouleurFondTitre = 0;
  TColor FCouleurTexteTitre = 0;
  TColor FCouleurAccent = 0;
  std::array<TColor, 9> FCouleursEtats{};
  TColor FCouleurFondFixe = 0;
  TColor FCouleurLigne = 0;
  TColor FCouleurCadreTitre = 0;
  TColor FCouleurSelection = CouleursNeutres[7];
  // A list may ask for colours that follow the theme (CouleursSelonTheme): the group rows of a
  // one-level grouping take FCouleurFondGroupe (the set's light colour, its dark one in the dark
  // theme) and the first alternation of editable rows FCouleurFondAlternee (a dark grey in the dark
  // theme, under light text). Other lists keep the set's light colour and the cells' states.
  TColor FCouleurFondGroupe = 0;
  TColor FCouleurFondAlternee = 0;
  bool CouleursSelonTheme = false;
  int32_t NombreNiveaux = 0;

 private:
  bool FSombre = false;
};

// Sizes of the painters: given at 96 dots per inch, scaled to the screen and multiplied by the zoom.
struct TMetriquesListe {
  double Zoom = 1.0;
  int PPI = 96;
  int HauteurCaractere = 13;  // height of "0" in the cell font at the current zoom (h0)
  int LargeurCaractere = 7;   // its width (the indentation step of grouping rows)

  // p at PPI (the list's own resolution, truncated) x Zoom, halves to even.
  [[nodiscard]] int Echelle(int APixels) const;
  // p x Zoom, halves to even.
  [[nodiscard]] int EchelleZoom(int APixels) const;
  [[nodiscard]] int PetiteMarge() const { return Echelle(2); }
  [[nodiscard]] int MargeBouton() const { return Echelle(3); }
  [[nodiscard]] int MargeStd() const { return Echelle(4); }
  [[nodiscard]] int HauteurAvecMarges(int AHauteur) const;
  [[nodiscard]] static bool HauteurSuffisante(const TRect& ARect, int AMarge, int AHauteur) {
    return ARect.Height() >= AHauteur + 2 * AMarge;
  }
};
