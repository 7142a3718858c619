#pragma once
// Drawing of the symbol-font icons from their descriptions (TypeInfoChar): the main glyph or short
// text, an overlay in a corner (a small glyph from a fixed table, or a short text) with its own
// colour and background, full-frame overlays, colours by state, an outline halo and a white disc
// underneath; measuring, rendering into a bitmap, drawing inside a shape. "No background" is
// clNone, never black: black is a colour like any other.

#include <array>
#include <string>
#include <vector>

#include "graphics/VrDrawText.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrSarpFontCombinaisons.h"

struct TEntreeSuperposition {
  TypeCodeChar Code;
  TypeSarpFillMode Remplissage;
  TypeSarpFontColor CouleurDefaut;
};
const std::array<TEntreeSuperposition, KNombreSuperpositions>& TableSuperpositions();

struct TypeDrawInfo {
  TRect ZoneRect;
  TPoint Origin;
  TSize Size;
  int FontHeight = 0;
  std::string FontName;
  TFontStyles FontStyles = 0;
  std::string Texte;
  bool Detoure = false;
  int TexteWidth = 0;

  void HAlign(TAlignment AAlignH, TypeSarpFontHorsCadre AHorsCadre);
  void VAlign(TVerticalAlignment AAlignV);
};

TRect DessinerSarpFont(TCanvas& C, const TRect& ARect, const TypeInfoChar& AInfo, TAlignment AAlignH,
                       TVerticalAlignment AAlignV, TColor ACouleurDerriere = clNone);
TRect DessinerSarpFontCode(TCanvas& C, const TRect& ARect, const std::string& ATexte, TAlignment AAlignH,
                           TVerticalAlignment AAlignV, TColor ACouleurDerriere, TColor ACouleurFond);
TRect MesurerInfoChar(TCanvas& C, const TRect& ARect, const TypeInfoChar& AInfo);
TRect DessinerSarpFontComplet(TCanvas& C, const TRect& ARect, const std::string& ATexte, TAlignment AAlignH,
                              TVerticalAlignment AAlignV, const TypeInfoSuperpositionInternalReserved& ASuperposition,
                              const std::vector<TypeFullFrameSuperpositionInfoChar>& APleinCadre,
                              TColor ACouleurDerriere, TColor ACouleurFond, TColor ACouleurContour, bool ARondBlanc,
                              bool AMesureSeule);
TImage GlypheVersBitmap(const TypeInfoChar& AInfo, TSize ATaille, TColor ACouleurTransparente);
TypeResultatForme DessinerFormeSarpFont(TCanvas& C, const TRect& ARect, const TypeInfoChar& AInfo, TypeCharShape AForme,
                                        const TCtrlColors& ACouleurs, TypePerimetre APerimetre, bool AMesureSeule,
                                        bool ALisse);
void ResoudreSuperposition(TCanvas& C, TypeInfoSuperpositionInternalReserved& ASuperposition, TypeSarpFontState AEtat);
TColor CouleurSarpFont(TypeSarpFontColor ACouleur, TypeSarpFontState AEtat);
TypeSarpFontColor CouleurSuperpositionDefaut(TypeSarpFontSuperposition ASuperposition);
bool SuperpositionRougeParDefaut(TypeSarpFontSuperposition ASuperposition);
std::string PoliceTexteSuperpose(const std::string& ATexte);
bool ContientGlyphe(const std::string& ATexte);
bool MesurerGlyphe(TCanvas& C, TSize& ATaille, const std::string& ATexte);
void MesurerCaractereGlyphe(TCanvas& C, TSize ABoite, TypeDrawInfo& AInfo);
void MesurerTexteSuperpose(TCanvas& C, TSize ABoite, TypeDrawInfo& AInfo);
void AjusterRectDetourage(TypeDrawInfo& AInfo);
