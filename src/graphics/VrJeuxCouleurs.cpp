/*
 * Supplies the colours and fonts of the controls, choosing between a light and a dark variant from
 * one global option. That option is read again on each request, so nothing here has to be rebuilt
 * when the mode changes. The predefined colour sets live in one static table, which is copied out
 * with its names loaded and is also searched backwards to describe a colour as text. System
 * colours follow the same mode once the resolver at the end has been installed.
 */
#include "graphics/VrJeuxCouleurs.h"

#include "core/OptionsLibrairies.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"

// The colour table below keeps the addresses of these strings and loads the text only when the
// list is built.
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurFramboise, "Framboise");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurFraise, "Fraise");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurCitrouille, "Citrouille");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurMandarine, "Mandarine");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurMure, "Mûre");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurLavande, "Lavande");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurPrune, "Prune");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurBleu, "Bleu");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurBleuOcean, "Bleu océan");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurBleuCanard, "Bleu canard");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurEmeraude, "Emeraude");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurFeuille, "Feuille");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurTaupe, "Taupe");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurChocolat, "Chocolat");
RESOURCESTRING(VrJeuxCouleurs_RS_VrConstantesCouleurOru, "Oru");

namespace {
// Each row fills exactly one of the two names: Nom for a loadable string, NomFixe for a literal.
// Colours are stored as 0x00BBGGRR, so pure red is 0x000000FF.
struct TJeuStatique {
  const TResourceString* Nom;
  const char* NomFixe;
  TColor C[4];
};

// Row order matters when a colour is looked up, because the first match wins: 0x00F2E5DA opens
// both the Bleu and the Bleu océan rows and is therefore reported as Bleu.
const TJeuStatique KJeux[] = {
    {nullptr, "GRIS", {0x00C7C7C7, 0x00B3B3B3, 0x00737373, 0x00555555}},
    {nullptr, "NEUTRE", {0x00E2E2E2, 0x00DCDBD9, 0x00776E6B, 0x004B4B4B}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurFramboise, nullptr, {0x00DBD5ED, 0x00CDC2F8, 0x005F33B9, 0x00421C91}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurFraise, nullptr, {0x00D9D7F1, 0x00B9B5FF, 0x00443BC2, 0x00282097}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurCitrouille, nullptr, {0x00CCD7EE, 0x009DB9FA, 0x002257D0, 0x001140AC}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurMandarine, nullptr, {0x00BDDBF1, 0x0080CAFF, 0x000084E1, 0x000361B9}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurMure, nullptr, {0x00E3D7EA, 0x00D8C1E4, 0x007F449D, 0x004E176B}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurLavande, nullptr, {0x00EEDFE9, 0x00F7C5DC, 0x00A35588, 0x0088326A}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurPrune, nullptr, {0x00EDD9DC, 0x00F6BAC8, 0x00B15C70, 0x008C3549}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurBleu, nullptr, {0x00F2E5DA, 0x00F9D6B5, 0x00B57332, 0x00884B11}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurBleuOcean, nullptr, {0x00F2E5DA, 0x00F0E0AA, 0x00A68102, 0x00795F04}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurBleuCanard, nullptr, {0x00E9E9D4, 0x00DCDE9E, 0x00868715, 0x00656609}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurEmeraude, nullptr, {0x00DAE9D1, 0x00C6E5A1, 0x006A9B0A, 0x00547C05}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurFeuille, nullptr, {0x00C8E4DB, 0x0093E8CD, 0x00009A69, 0x00047A54}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurTaupe, nullptr, {0x00DDDAE4, 0x00C2BECC, 0x00797387, 0x0060596F}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurChocolat, nullptr, {0x00CDDCE2, 0x0095CBDE, 0x00337A93, 0x0021637A}},
    {&VrJeuxCouleurs_RS_VrConstantesCouleurOru, nullptr, {0x00279FD3, 0x00338EB5, 0x000D5C7A, 0x000D5C7A}},
};

bool Sombre() { return OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre; }
}  // namespace

// Builds a new list on each call, in table order; callers own their copy and can change it without
// touching the table.
std::vector<TJeuxCouleurs> JeuxCouleursPredefinis() {
  std::vector<TJeuxCouleurs> r;
  for (const auto& j : KJeux)
    r.push_back({j.C[0], j.C[1], j.C[2], j.C[3], j.Nom ? LoadResString(*j.Nom) : std::string(j.NomFixe)});
  return r;
}

bool ThemeSombreActif() { return Sombre(); }
// The flag is true for the inactive state, the reverse of AActif in the two text functions that
// follow.
TColor CouleurFondSaisie(bool AInactif) {
  return Sombre() ? (AInactif ? 0x00776E6B : 0x00000000) : (AInactif ? 0x00EDEDED : 0x00FFFFFF);
}
// Light active text stays the symbolic clWindowText, so its final value depends on system colour
// resolution; the other three results are fixed values.
TColor CouleurTexteParDefaut(bool AActif) {
  return Sombre() ? (AActif ? 0x00FFFFFF : 0x00808080) : (AActif ? clWindowText : 0x00776E6B);
}
TColor CouleurTexteBouton(bool AActif) {
  return Sombre() ? (AActif ? 0x00FFFFFF : 0x00776E6B) : (AActif ? 0x004B4B4B : 0x00C5C5C5);
}
TColor CouleurFondSelection() { return Sombre() ? 0x00EF8958 : 0x00D25214; }
// This function and the five accent colours after it return their dark-theme variant in two cases:
// the dark mode is on, or the caller paints on a dark background while the theme is light.
TColor CouleurGrisee(bool ASurFondSombre) { return (Sombre() || ASurFondSombre) ? 0x00DCDBD9 : 0x00776E6B; }
TColor CouleurOrange(bool ASurFondSombre) { return (Sombre() || ASurFondSombre) ? 0x00507FFF : 0x0000A5FF; }
TColor CouleurRouge(bool ASurFondSombre) { return (Sombre() || ASurFondSombre) ? 0x00918BF5 : 0x001E00DC; }
TColor CouleurVerte(bool ASurFondSombre) { return (Sombre() || ASurFondSombre) ? 0x00C0DCC0 : 0x00008000; }
TColor CouleurBleue(bool ASurFondSombre) { return (Sombre() || ASurFondSombre) ? 0x00FACE87 : 0x00FF0000; }
TColor CouleurBleuClair(bool ASurFondSombre) { return (Sombre() || ASurFondSombre) ? 0x00E6D8AD : 0x00D5780E; }
TColor CouleurBordureFocus() { return 0x00E47501; }
TColor CouleurTexteSelection() { return clHighlightText; }
TColor CouleurBordureSaisie() { return Sombre() ? 0x00F6F6F6 : 0x00776E6B; }
TColor CouleurFondMenu() { return 0x00F9F9F9; }
TColor CouleurBordure() { return Sombre() ? 0x00FFFFFF : 0x00C5C5C5; }
TColor CouleurBlancOuNoir() { return Sombre() ? 0x00FFFFFF : 0x00000000; }
TColor CouleurNoirOuBlanc() { return Sombre() ? 0x00000000 : 0x00FFFFFF; }
TColor CouleurFondFenetre() { return Sombre() ? 0x00776E6B : 0x00FFFFFF; }
TColor CouleurGrilleSeparateur() { return Sombre() ? 0x004B4B4B : 0x00E2E2E2; }
TColor CouleurFondForme() { return Sombre() ? 0x00000000 : 0x00F8F8F8; }

// ACouleurs needs nine entries: 0 to 3 for cells that are not editable, 4 to 7 for editable ones,
// 8 for deactivated ones. The tests run in priority order, so deactivation beats everything and an
// alternate row beats a fixed cell. A fixed cell that is not editable takes entry 2; an editable
// one flagged both gdAlternate1 and gdFixed takes entry 4.
TColor CouleurEtatSelonFlags(TListOruDrawState AEtat, const TCouleursCellules& ACouleurs) {
  auto a = [AEtat](TOruDrawState e) { return (AEtat & EtatCellule(e)) != 0; };
  if (a(gdDeactivate)) return ACouleurs[8];
  const size_t base = a(gdNotEditable) ? 0 : 4;
  if (a(gdAlternate1)) return ACouleurs[base];
  if (a(gdAlternate2)) return ACouleurs[base + 1];
  if (a(gdFixed)) return ACouleurs[base + 2];
  return ACouleurs[base + 3];
}

void InitialiserPolice(TFont* AFont, TFontStyles AStyle, int ATaille, TColor AColor) {
  if (!AFont) return;
  AFont->Name = "Arial";
  AFont->SetSize(ATaille);
  AFont->Style = AStyle;
  AFont->Color = AColor;
}

void InitialiserPoliceParDefaut(TFont* AFont) { InitialiserPolice(AFont, 0, 8, CouleurTexteParDefaut(true)); }
void InitialiserPoliceControle(TFont* AFont, TColor AColor) {
  // clWindowText acts as a request for the theme's own text colour: it turns white in dark mode
  // and stays as it is in light mode, while another colour passes through unchanged.
  InitialiserPolice(AFont, fsBold, 8, AColor == clWindowText ? CouleurTexteParDefaut(true) : AColor);
}
void InitialiserPoliceTitre(TFont* AFont) { InitialiserPolice(AFont, 0, 9, clWindowText); }
void InitialiserPoliceListe(TFont* AFont) {
  InitialiserPolice(AFont, 0, DecalageTaillePolice(PasTaillePoliceCourant(), fontDefault), CouleurTexteParDefaut(true));
}
// With the step fixed at 0, list fonts get exactly the base size of their kind.
uint8_t PasTaillePoliceCourant() { return 0; }
// AGenre indexes the table directly and must lie within 0 to 2. The step adds at most 3 points: a
// base of 8 with step 5 gives 11.
int DecalageTaillePolice(uint8_t APas, TypeFontName AGenre) {
  static constexpr int Base[] = {8, 7, 8};
  return Base[AGenre] + std::min<int>(APas, 3);
}

bool FormaterNomJeuCouleurs(std::string& ANom, TColor AColor, TColor ACandidat, const std::string& ARole,
                            const std::string& ANomJeu) {
  // ANom is left untouched on a mismatch, which lets callers chain attempts on the same string and
  // stop at the first true.
  if (AColor != ACandidat) return false;
  ANom = Format("[JC%s] %s", {ANomJeu, ARole});
  return true;
}

// Compares exact values, so symbolic system colours are found under their own names without being
// resolved. A colour outside the table is printed as eight hexadecimal digits: 0x00282097 gives
// $00282097.
std::string TexteCouleur(TColor AColor) {
  struct TNom {
    TColor C;
    const char* Nom;
  };
  static constexpr TNom Noms[] = {
      {0x000000, "clBlack"},   {0x000080, "clMaroon"}, {0x008000, "clGreen"},      {0x008080, "clOlive"},
      {0x800000, "clNavy"},    {0x800080, "clPurple"}, {0x808000, "clTeal"},       {0x808080, "clGray"},
      {0xC0C0C0, "clSilver"},  {0x0000FF, "clRed"},    {0x00FF00, "clLime"},       {0x00FFFF, "clYellow"},
      {0xFF0000, "clBlue"},    {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},      {0xFFFFFF, "clWhite"},
      {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
      {clNone, "clNone"},      {clDefault, "clDefault"}, {clWindowText, "clWindowText"}, {clHighlightText, "clHighlightText"},
      {clWindow, "clWindow"},  {clBtnFace, "clBtnFace"}, {clHighlight, "clHighlight"}};
  for (const auto& n : Noms)
    if (n.C == AColor) return n.Nom;
  return Format("$%.8x", {static_cast<uint32_t>(AColor)});
}

std::string DecrireCouleur(TColor AColor) {
  std::string nom;
  bool trouve = false;
  // Short-circuit evaluation and the break keep the first set and role that match; a later set
  // sharing the colour is not reported.
  for (const auto& j : JeuxCouleursPredefinis()) {
    if (FormaterNomJeuCouleurs(nom, AColor, j.CouleurClaire, "Claire", j.Nom) ||
        FormaterNomJeuCouleurs(nom, AColor, j.CouleurMoyen, "Moyen", j.Nom) ||
        FormaterNomJeuCouleurs(nom, AColor, j.CouleurFoncee, "Fonce", j.Nom) ||
        FormaterNomJeuCouleurs(nom, AColor, j.CouleurSombre, "Sombre", j.Nom)) {
      trouve = true;
      break;
    }
  }
  if (!trouve) {
    // Neutral shades are tried only after the predefined sets have failed, so a colour present in
    // both is tagged with the set's name. Index 3 is not tested.
    const std::pair<size_t, const char*> neutres[] = {{0, "Light"}, {1, "Legere"}, {2, "Legere2"}, {4, "Moyen1"}, {5, "Moyen2"}};
    for (const auto& [i, role] : neutres)
      if (FormaterNomJeuCouleurs(nom, AColor, CouleursNeutres[i], role, "Neutre")) break;
  }
  // When nothing matched, nom is still empty and the text is the colour followed by a space.
  return Format("%s %s", {TexteCouleur(AColor), nom});
}

// Dark mode overrides six system colour numbers; the others, and light mode as a whole, go to the
// default resolver. Window text, number 8, becomes white to stay readable on the black of number
// 5.
TColor CouleurSystemeTheme(int ANumero) {
  if (!Sombre()) return CouleurSystemeParDefaut(ANumero);
  switch (ANumero) {
    case 5: return 0x00000000;   // window
    case 8: return 0x00FFFFFF;   // window text
    case 15: return 0x004B4B4B;  // button face
    case 18: return 0x00FFFFFF;  // button text
    case 17: return 0x00C5C5C5;  // grey text
    // Hovered buttons, tabs and tool buttons: a shade lighter than the face, under light text.
    case 20: return 0x00646464;  // button highlight
    default: return CouleurSystemeParDefaut(ANumero);
  }
}

// Registers the function itself rather than computed colours, so the mode is checked at resolution
// time and not at installation.
void InstallerCouleursSystemeTheme() { DefinirResolveurCouleurSysteme(CouleurSystemeTheme); }
