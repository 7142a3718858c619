/*
 * Declares the controls built around a picture: a base that keeps a glyph or an image with its
 * size, a plain picture, a button, and an unpainted zone that takes clicks. The button turns its
 * flags into one of the six states, which selects both the face and the picture. The glyph setters
 * redraw at once, while the inline setters store a value that shows at the next paint.
 */
#pragma once
// Drawn pictures, buttons and transparent click zones.

#include <memory>
#include <string>

#include "graphics/VrDraw6Etats.h"
#include "graphics/VrDrawControl.h"
#include "graphics/VrGestionPngImage.h"
#include "graphics/VrSarpFontCombinaisons.h"

class TDrawPictoClass : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void FixerTaillePicto(int AHauteur, int ALargeur);
  // Stores the size without a redraw and leaves FHauteur and FLargeur alone, unlike
  // FixerTaillePicto.
  void FixerTailleDessin(const TSize& ATaille) { FTaillePicto = ATaille; }
  void FixerGlyphe(TypeCodeChar ACode, int AHauteur, int ALargeur);
  void FixerInfoChar(const TypeInfoChar& AInfo, int AHauteur, int ALargeur);
  void FixerInfoChars(const TypeInfoChar& AInfo, const TypeInfoChar& AInfoAlt, int AHauteur, int ALargeur);
  void FixerImage(const std::string& AResourceName);
  // Set this before FixerImage, which reads the flag to decide whether the image width covers one
  // picture or six.
  void FixerSixEtats(bool A) { FSixEtats = A; }
  void FixerEnfonce(bool A) { FEnfonce = A; }
  bool Enfonce() const { return FEnfonce; }
  const TSize& TaillePicto() const { return FTaillePicto; }
  const TypeInfoChar& InfoChar() const { return FInfoChar; }
  void LibererRessources() override;

 protected:
  bool FSixEtats = false;
  // Owned; null until FixerImage is called and again after LibererRessources.
  std::unique_ptr<TVrPngImage> FImage;
  TypeInfoChar FInfoChar = TypeInfoChar::Empty();
  // Shown by a button in its pushed states; when it is empty, FInfoChar serves there too.
  TypeInfoChar FInfoCharAlt = TypeInfoChar::Empty();
  // Kept before the OnEchelle factor is applied. A button fills in a zero dimension when it
  // paints.
  TSize FTaillePicto;
  // The lasting pushed-in look, independent of FAppuye, which ends with the mouse press.
  bool FEnfonce = false;
  bool FBordure = false;
};

class TDrawImage : public TDrawPictoClass {
 public:
  using TDrawPictoClass::TDrawPictoClass;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  bool CaptureSouris() override { return false; }
};

class TDrawButton : public TDrawPictoClass {
 public:
  using TDrawPictoClass::TDrawPictoClass;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int Largeur() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void FixerCaption(const std::string& S) override;
  void InitialiserControle() override;
  void LibererRessources() override;
  void Click() override;
  virtual void AfficherMenu(int X, int Y) {}

  EnumFBITypeImage EtatImage(bool AEnabled, bool AAppuye, bool AEnfonce, uint8_t AEtat) const;
  // A forced highlight counts as a press, so an enabled button shows FBITI_Click, or FBITI_Down
  // when pushed in, and not the hot face.
  EnumFBITypeImage EtatCourant() const { return EtatImage(FEnabled, FAppuye || FSurbrillanceForcee, FEnfonce, FEtat); }
  void MettreAJourImageEtat(EnumFBITypeImage AEtat);
  int Marge() const;
  void FixerCoche(bool B);
  bool Coche() const { return FCoche; }
  TPoint PointMenu() { return TDrawControl::PointSousControle(); }
  // Any object: when set, a click also calls AfficherMenu.
  void FixerMenu(void* AMenu) { FMenu = AMenu; }
  void FixerMarge(int A) { FMarge = A; }
  void FixerAlignements(uint8_t ATexte, uint8_t APicto) {
    FAlignementTexte = ATexte;
    FAlignementPicto = APicto;
  }

 protected:
  // Indexed by EnumFBITypeImage; the entry of a state is requested when that state is painted.
  TGraphicsEtats FImagesEtats;
  // Not owned and never dereferenced here: Click only tests it for null.
  void* FMenu = nullptr;
  // In unscaled units; Marge scales it and returns at least 2.
  int FMarge = 2;
  uint8_t FAlignementTexte = 2;
  uint8_t FAlignementPicto = 2;
  bool FCoche = false;
  uint8_t FOptionPlacement = 0;
};

// The painting methods are empty, but presses and clicks still work as in TDrawControl. The
// natural width is 0, so the zone needs a set width or a base width to cover anything.
class TTransparentZoneClick : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void DessinerContenu() override {}
  void Dessiner() override {}
  void DessinerPourHote() override {}
  int LargeurNaturelle() override { return 0; }
};
