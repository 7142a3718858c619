#pragma once
// The colour choice: the model of the picker (the HLS triple on 0..240, the red, green and blue
// fields, the honeycomb palette, the sixteen custom colours), the picker control that draws and
// drives it (palette, hue/saturation square, lightness gradient and arrow, swatches, custom slots),
// and the dialog component's colour, custom-colour lines and options.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VrCouleurs.h"
#include "platform/canvas/Image.h"
#include "platform/ui/Controles.h"

struct TCellulePalette {
  std::array<TPoint, 8> FPoints;
  TColor FColor = 0;
};

class TModeleCouleur {
 public:
  static constexpr int KNombreCases = 16;
  static constexpr TColor KCaseVide = 0x00FFFFFF;

  TModeleCouleur();

  // The 61 cells of the honeycomb, in drawing order, in the 234 x 196 palette.
  const std::vector<TCellulePalette>& Cellules() const { return FCellules; }
  const TypeHLS& HLS() const { return FHLS; }
  int Rouge() const { return FRouge; }
  int Vert() const { return FVert; }
  int Bleu() const { return FBleu; }
  TColor Nouvelle() const { return FNouvelle; }
  TColor Ancienne() const { return FAncienne; }
  const std::array<TColor, KNombreCases>& Cases() const { return FCases; }
  // The hexadecimal field: six digits of the value as stored (blue first).
  std::string TexteHexa() const;

  void Ouvrir(TColor AColor);
  void ChangerHLS(int AHue, int ASaturation, int ALuminance);
  void ChangerRGB(int ARouge, int AVert, int ABleu);
  void ChangerLuminance(int ALuminance);
  // False (nothing changed) outside every cell.
  bool ChoisirDansPalette(int AX, int AY);
  // A point of the 240 x 240 square: hue to the right, saturation upwards; the lightness stays.
  void ChoisirDansCarre(int AX, int AY);
  // False (nothing changed) for a text that is not hexadecimal.
  bool ChangerHexa(const std::string& ATexte);
  // False for a white (empty) slot.
  bool ChoisirCase(int AIndex);
  void AjouterAuxCases();
  // The first cell of the colour of the red, green and blue fields, or -1.
  int CelluleMarquee() const;

  // Custom-colour lines "ColorA=00FFFFFF": at most sixteen read; raises EConvertError on a value
  // that is not hexadecimal.
  void LireCouleursPerso(const std::vector<std::string>& ALignes);
  std::vector<std::string> EcrireCouleursPerso() const;

 private:
  void Montrer(TColor AColor);
  void RGBDepuisTriple();
  void RGBDepuisCouleur(TColor AColor);
  std::vector<TCellulePalette> FCellules;
  TypeHLS FHLS;
  int FRouge = 0, FVert = 0, FBleu = 0;
  TColor FNouvelle = 0x0000FF;
  TColor FAncienne = 0x0000FF;
  std::array<TColor, KNombreCases> FCases;
};

// The picker control: the honeycomb palette, the hue/saturation square, the lightness gradient with
// its arrow, the old and new swatches and the custom slots, laid out as the picker window's left
// and right parts (528 x 343 at 96 DPI).
class TVrSelecteurCouleur : public TCustomControl {
 public:
  explicit TVrSelecteurCouleur(TComponent* AOwner);
  TModeleCouleur Modele;
  std::function<void(TVrSelecteurCouleur*)> OnChange;
  // A double click on a palette cell or a custom slot (empty or not): the colour is accepted.
  std::function<void(TVrSelecteurCouleur*)> OnAccepter;

  static TRect RectPalette() { return Rect(6, 6, 240, 202); }
  static TRect RectCarre() { return Rect(248, 6, 488, 246); }
  static TRect RectDegrade() { return Rect(499, 6, 508, 246); }
  static TRect RectFleche() { return Rect(510, 0, 525, 252); }
  static TRect RectTemoins() { return Rect(248, 248, 325, 310); }
  static TRect RectCase(int AIndex) { return RectTaille(7 + 29 * (AIndex % 8), 245 + 20 * (AIndex / 8), 29, 20); }
  // The point of a colour's hue and saturation in the square, in client coordinates.
  TPoint PointDuCarre() const;
  int HautFleche() const;

 protected:
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;

 private:
  void Choisir(int AX, int AY);
  void Changer();
  TImage FPalette{234, 196};
  TImage FCarre{240, 240};
  enum class TZone : uint8_t { zAucune, zPalette, zCarre, zFleche } FZone = TZone::zAucune;
};

enum TColorDialogOption : uint8_t { cdFullOpen = 1, cdPreventFullOpen = 2, cdShowHelp = 4 };

// The dialog component: the colour shown at opening and chosen on OK, the custom colours kept
// between two choices, the options. The picker window hosting TVrSelecteurCouleur comes with the
// skinned forms; the component hands the model over and takes it back.
class TVrColorDialog : public TComponent {
 public:
  explicit TVrColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
  TColor Color = 0x0000FF;
  std::vector<std::string> CustomColors;
  uint8_t Options = 0;
  // What opening does to the picker's model (raises EConvertError on a bad custom-colour line).
  void PreparerModele(TModeleCouleur& AModele) const;
  // What OK does: the chosen colour and the sixteen custom-colour lines.
  void AccepterModele(const TModeleCouleur& AModele);
  // Shows the picker window; true (and the colour and custom colours taken) when accepted. The
  // window handle is not used: the owner form, if any, is the window's owner.
  [[nodiscard]] bool Execute(uintptr_t AParent = 0);
};
