#pragma once
// Plain drawing of the kit: layout and drawing of a button's content (a picto - symbol-font glyph,
// picture or three dots - beside a caption), crisp check boxes and radio buttons, triangle arrows
// and arrows with a shaft, bullet markers, and semi-transparent veils over a rectangle.

#include <cstdint>
#include <string>

#include "graphics/VrDrawSarpFont.h"

struct TPinceauStylo {
  TColor CouleurStylo = 0;
  TColor CouleurPinceau = 0;
  TBrushStyle StylePinceau = TBrushStyle::bsSolid;
  TPenStyle StyleStylo = TPenStyle::psSolid;
};

// A canvas shape routine taking a rectangle: &TCanvas::Rectangle or &TCanvas::Ellipse.
using TRoutineForme = void (TCanvas::*)(const TRect&);

enum : uint8_t { dfGauche = 0, dfDroite = 1, dfHaut = 2, dfBas = 3, dfCoin = 4 };

struct TRectsContenuBouton {
  TRect Texte;
  TRect Picto;
};

void SauverPinceauStylo(const TCanvas& C, TPinceauStylo& AInstantane);
void RestaurerPinceauStylo(TCanvas& C, const TPinceauStylo& AInstantane);
void VoilerRect(TCanvas& C, uint8_t AAlpha, const TRect& ARect, TColor ACouleurCadre, TColor AColor);
void VoilerRectCouleur(TCanvas& C, const TRect& ARect, int AGenre);
TRect DessinerCadreRappel(TCanvas& C, int AX, int AY, int ALargeur, int AHauteur, TRoutineForme AForme,
                          TColor ACouleurStylo, TColor ACouleurPinceau);
TRect DessinerCadreCaseACocher(TCanvas& C, int AX, int AY, int ATaille, TRoutineForme AForme,
                               const TypeEtatCaseACocher& AEtat, TColor& ACouleurMarque);
TRect DessinerCaseEtMarqueGDI(TCanvas& C, int AX, int AY, int ATaille, int ARetrait, TRoutineForme AForme,
                              const TypeEtatCaseACocher& AEtat);
TRect DessinerRadioGDI(TCanvas& C, int AX, int AY, int ATaille, const TypeEtatCaseACocher& AEtat);
TRect DessinerCocheGDI(TCanvas& C, int AX, int AY, int ATaille, const TypeEtatCaseACocher& AEtat);
TSize TailleFleche(int ATaille, int ADirection);
TRect DessinerFlecheAlignee(TCanvas& C, const TRect& ARect, int ATaille, int ADirection, int AAlignH, int AAlignV,
                            TColor ACouleurStylo, TColor ACouleurPinceau);
TRect DessinerFleche(TCanvas& C, int AX, int AY, int ATaille, int ADirection, TColor ACouleurStylo, TColor ACouleurPinceau);
TRect DessinerFlecheAvecTige(TCanvas& C, int AX, int AY, int ATaille, int ADirection, TColor ACouleurStylo,
                             TColor ACouleurPinceau);
TRect DessinerBoutonFleche(TCanvas& C, int AX, int AY, int ATaille, int AGenre, TColor ACouleurStylo,
                           TColor ACouleurPinceau);

struct TParamContenuBouton {
  TRect Bouton;
  std::string Libelle;
  TypeInfoChar Glyphe = TypeInfoChar::Empty();
  const TImage* Image = nullptr;
  int Espacement = 0;
  TSize TailleTexte;
  bool TroisPoints = false;
  bool LargeurTexte = false;
  int Mode = 0;
  int AlignementTexte = 0;  // 0 left, 1 right, 2 centre
  int AlignementPicto = 0;
  bool PictoDabord = false;
  // DessinerContenuBouton only:
  TColor CouleurDerriere = clNone;
  TypeOptionsDessinTexte OptionsTexte = odtLigneUnique;
};

TRectsContenuBouton PlacerContenuBouton(TCanvas& C, const TParamContenuBouton& AParam);
TRectsContenuBouton DessinerContenuBouton(TCanvas& C, const TParamContenuBouton& AParam);
