/*
 * Fills tables of colours from a colour set and the active theme, then answers the painters by
 * looking up a slot for a cell's state, total style or grouping level. The constructor runs
 * DefinirJeuCouleurs once; the lookups only read what it stored, plus public fields such as the
 * selection colour and CouleursSelonTheme. The theme is sampled during that call, so a theme
 * change shows only after another one. TMetriquesListe shares nothing with the palette and
 * computes sizes from its own fields.
 */
#include "list/PaletteListe.h"

#include <cmath>

#include "graphics/VrCouleurs.h"

namespace {
constexpr TColor G(int N) { return CouleursNeutres[static_cast<size_t>(N)]; }
constexpr TColor KBlanc = 0xFFFFFF;
constexpr TColor KNoir = 0x000000;

int ArrondiPair(double AValeur) { return static_cast<int>(std::nearbyint(AValeur)); }
}  // namespace

TPaletteListe::TPaletteListe() {
  FCouleurFondFixe = CouleurFondForme();
  FCouleurLigne = CouleurGrilleSeparateur();
  FCouleurCadreTitre = FCouleurLigne;
  const std::vector<TJeuxCouleurs> jeux = JeuxCouleursPredefinis();
  DefinirJeuCouleurs(jeux.empty() ? TJeuxCouleurs() : jeux.front(), FCouleurFondFixe);
}

void TPaletteListe::DefinirJeuCouleurs(const TJeuxCouleurs& J, TColor AFondFixe) {
  FSombre = ThemeSombreActif();
  FJeuCouleurs = J;
  FCouleurFondFixe = AFondFixe;
  // Slot 0 serves groupings of fewer than three levels, slots 1 to 4 those of three to five, slots
  // 5 to 9 deeper ones; CouleurFondCumul relies on this layout.
  FCouleursNiveaux = {J.CouleurClaire, J.CouleurMoyen, J.CouleurClaire, G(4), G(3),
                      J.CouleurFoncee, J.CouleurMoyen, J.CouleurClaire, G(4), G(3)};
  FCouleursBoutonsCumul = {FSombre ? G(1) : G(7), KBlanc, G(7), G(8), G(7), G(7), KBlanc, J.CouleurFoncee, KBlanc,
                           G(4), G(5)};
  // Three runs of four, picked by total style in CouleursTotal: plain background, first
  // alternation, second alternation, text.
  FCouleursTotaux = {G(7), G(8), G(7), KBlanc, G(3), G(3), G(2), KNoir, G(3), G(3), G(2), KNoir};
  FCouleurFondGrise = FSombre ? G(5) : G(2);
  FCouleurTexteGrise = FSombre ? G(2) : G(5);
  FCouleurFondTitre = FSombre ? J.CouleurSombre : FCouleurFondFixe;
  FCouleurTexteTitre = FSombre ? KBlanc : J.CouleurFoncee;
  FCouleurAccent = FSombre ? J.CouleurClaire : J.CouleurFoncee;
  FCouleursEtats = FSombre ? CouleursFondCellulesSombre : CouleursFondCellulesClair;
  FCouleurFondGroupe = FSombre ? J.CouleurSombre : J.CouleurClaire;
  // Reads FCouleursEtats, so it must come after that table is filled.
  FCouleurFondAlternee = FSombre ? G(8) : FCouleursEtats[4];
}

TColor TPaletteListe::CouleurFondEtat(TListOruDrawState S) const {
  if (Dans(S, gdSelected)) return FCouleurSelection;
  if (Dans(S, gdDeactivate)) return FCouleursEtats[8];
  // Slots 0 to 3 are for non-editable cells and 4 to 7 for editable ones, each run ordered first
  // alternation, second alternation, fixed, other. An editable fixed cell takes 4 + 2 = slot 6.
  const size_t base = Dans(S, gdNotEditable) ? 0 : 4;
  if (Dans(S, gdAlternate1)) return CouleursSelonTheme && base == 4 ? FCouleurFondAlternee : FCouleursEtats[base];
  if (Dans(S, gdAlternate2)) return FCouleursEtats[base + 1];
  if (Dans(S, gdFixed)) return FCouleursEtats[base + 2];
  return FCouleursEtats[base + 3];
}

TColor TPaletteListe::CouleurTexteEtat(TListOruDrawState S, TColor AColor) const {
  const bool selection = Dans(S, gdSelected);
  if (!FSombre) {
    if (selection) return clHighlightText;
    if (AColor == clNone) return CouleurTexteParDefaut(true);
    return AColor;
  }
  // Pure green, red and blue are replaced by variants for the dark theme; a colour not tested here
  // passes unchanged, even on a selected cell.
  if (AColor == 0x008000) return CouleurVerte(selection);
  if (AColor == 0x0000FF) return CouleurRouge(selection);
  if (AColor == 0xFF0000) return CouleurBleue(selection);
  if (AColor == 0 || AColor == clWindowText || AColor == clNone)
    return selection ? clHighlightText : CouleurTexteParDefaut(true);
  return AColor;
}

void TPaletteListe::CouleursTotal(TColor& AFond, TColor& ATexte, TListOruDrawState S, TypeTotalStyle AStyle) const {
  if (Dans(S, gdSelected)) {
    AFond = FCouleurSelection;
    ATexte = clHighlightText;
    return;
  }
  const size_t k = AStyle == tsDarkTotal ? 0 : AStyle == tsLightTotal ? 8 : 4;
  AFond = Dans(S, gdAlternate1) ? FCouleursTotaux[k + 1] : Dans(S, gdAlternate2) ? FCouleursTotaux[k + 2]
                                                                                  : FCouleursTotaux[k];
  ATexte = FCouleursTotaux[k + 3];
}

bool TPaletteListe::NiveauColore(int32_t ANiveau, int32_t ANbNiveaux) const {
  const int32_t n = ANbNiveaux == -1 ? NombreNiveaux : ANbNiveaux;
  // The deepest level stays uncoloured: of 3 levels, 1 and 2 are coloured and 3 is not. Without
  // levels the answer is true.
  return n < 1 || n - ANiveau >= 1;
}

TColor TPaletteListe::CouleurFondCumul(TListOruDrawState S, int32_t ANiveau, int32_t ANbNiveaux) const {
  if (Dans(S, gdSelected)) return FCouleurSelection;
  const int32_t n = ANbNiveaux == -1 ? NombreNiveaux : ANbNiveaux;
  if (!NiveauColore(ANiveau, n)) return CouleurFondEtat(Avec(S, gdNotEditable));
  if (n < 3) return CouleursSelonTheme ? FCouleurFondGroupe : FCouleursNiveaux[0];
  if (n <= 5) return (ANiveau >= 1 && ANiveau <= 3) ? FCouleursNiveaux[static_cast<size_t>(ANiveau)] : FCouleursNiveaux[4];
  return (ANiveau >= 1 && ANiveau <= 4) ? FCouleursNiveaux[static_cast<size_t>(ANiveau + 4)] : FCouleursNiveaux[9];
}

TColor TPaletteListe::CouleurTexteCumul(TListOruDrawState S, int32_t ANiveau, int32_t ANbNiveaux) const {
  if (Dans(S, gdSelected)) return clHighlightText;
  return CouleurTexteContrastee(CouleurFondCumul(S, ANiveau, ANbNiveaux));
}

int TMetriquesListe::Echelle(int APixels) const {
  const int dpi = APixels * PPI / 96;  // truncated, as the resolution scaling does
  // At 120 dots per inch and zoom 1.5, 3 pixels become 360 / 96 = 3, then 4.5, rounded to 4.
  return ArrondiPair(dpi * Zoom);
}

int TMetriquesListe::EchelleZoom(int APixels) const { return ArrondiPair(APixels * Zoom); }

int TMetriquesListe::HauteurAvecMarges(int AHauteur) const {
  // Two character heights or more get two margins, less gets one. With the default metrics, 26
  // gives 34 and 25 gives 29.
  return AHauteur >= 2 * HauteurCaractere ? AHauteur + 2 * MargeStd() : AHauteur + MargeStd();
}
