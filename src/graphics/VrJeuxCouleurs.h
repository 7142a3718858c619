#pragma once
// The program's colour vocabulary: the predefined colour sets, the neutral palette, the list
// cells' background tables, the colour of each role in the light and the dark theme (read from the
// library options on every call, never cached), the default fonts, and colour names for the spy.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/TypeJeuCouleur.h"
#include "platform/canvas/Canvas.h"

inline constexpr std::array<TColor, 9> CouleursNeutres = {0x00F8F8F8, 0x00F6F6F6, 0x00EDEDED, 0x00E2E2E2, 0x00DCDBD9,
                                                          0x00C5C5C5, 0x00949494, 0x00776E6B, 0x004B4B4B};
using TCouleursCellules = std::array<TColor, 9>;
inline constexpr TCouleursCellules CouleursFondCellulesClair = {0x00E2E2E2, 0x00EDEDED, 0x00E2E2E2, 0x00EDEDED, 0x00F8F8F8,
                                                                0x00FFFFFF, 0x00E2E2E2, 0x00FFFFFF, 0x00949494};
inline constexpr TCouleursCellules CouleursFondCellulesSombre = {0x004B4B4B, 0x00776E6B, 0x004B4B4B, 0x00776E6B, 0x009C9C9C,
                                                                 0x00000000, 0x004B4B4B, 0x00000000, 0x00C5C5C5};

// The seventeen predefined sets, in order, names translated; a new copy for the caller.
std::vector<TJeuxCouleurs> JeuxCouleursPredefinis();

bool ThemeSombreActif();
TColor CouleurFondSaisie(bool AInactif);
TColor CouleurTexteParDefaut(bool AActif);
TColor CouleurTexteBouton(bool AActif);
TColor CouleurFondSelection();
TColor CouleurGrisee(bool ASurFondSombre);
TColor CouleurOrange(bool ASurFondSombre);
TColor CouleurRouge(bool ASurFondSombre);
TColor CouleurVerte(bool ASurFondSombre);
TColor CouleurBleue(bool ASurFondSombre);
TColor CouleurBleuClair(bool ASurFondSombre);
TColor CouleurBordureFocus();
TColor CouleurTexteSelection();
TColor CouleurBordureSaisie();
TColor CouleurFondMenu();
TColor CouleurBordure();
TColor CouleurBlancOuNoir();
TColor CouleurNoirOuBlanc();
TColor CouleurFondFenetre();
TColor CouleurGrilleSeparateur();
TColor CouleurFondForme();

// Draw states of a list cell (bit values 1, 2, 4, 8, 16, 32).
enum TOruDrawState : uint8_t { gdSelected, gdFixed, gdAlternate1, gdAlternate2, gdNotEditable, gdDeactivate };
using TListOruDrawState = uint8_t;
constexpr TListOruDrawState EtatCellule(TOruDrawState AEtat) { return static_cast<TListOruDrawState>(1u << AEtat); }
TColor CouleurEtatSelonFlags(TListOruDrawState AEtat, const TCouleursCellules& ACouleurs);

enum TypeFontName : uint8_t { fontDefault, fontSmall, fontChasseFixe };
void InitialiserPolice(TFont* AFont, TFontStyles AStyle, int ATaille, TColor AColor);
void InitialiserPoliceParDefaut(TFont* AFont);
void InitialiserPoliceControle(TFont* AFont, TColor AColor);
void InitialiserPoliceTitre(TFont* AFont);
void InitialiserPoliceListe(TFont* AFont);
uint8_t PasTaillePoliceCourant();
int DecalageTaillePolice(uint8_t APas, TypeFontName AGenre);

bool FormaterNomJeuCouleurs(std::string& ANom, TColor AColor, TColor ACandidat, const std::string& ARole,
                            const std::string& ANomJeu);
std::string DecrireCouleur(TColor AColor);
// The window system's text of a colour: its "cl" name when it has one, else "$00BBGGRR".
std::string TexteCouleur(TColor AColor);

// Resolves system colours through the theme: installed as the canvas layer's resolver, so that
// negative colour values follow the dark theme.
TColor CouleurSystemeTheme(int ANumero);
void InstallerCouleursSystemeTheme();
