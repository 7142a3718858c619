#pragma once
// The toolkit's flat push button: a PNG cut into per-state pictures, a symbol-font glyph (normal
// and down), or a round badge; an optional caption under, beside or centred with the image; a face
// drawn for the six visual states; radio-like groups (GroupIndex), auto-repeat, an image zone
// clickable on its own and a drop-down menu.
//
// State bits: 1 enabled, 2 disabled, 4 pressed, 8 down, 16 hot, 32 pointer over the image zone.
// The visual state follows one table: disabled; pressed → click; down → down-hot or down; hot →
// hot; else normal.

#include <functional>
#include <memory>
#include <string>

#include "forms/InterfacesComposant.h"
#include "graphics/I_VrFlatBoutonImage.h"
#include "graphics/VrGestionPngImage.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ws/Timer.h"

enum TypeFlatTextLayout : uint8_t { ftlBottom, ftlRight, ftlLeft, ftlCenter };
enum TypeButtonStates : uint8_t { bs1Etat, bs6Etats };

// A drop-down menu shown at a screen point (the popup menu's Popup).
using TMenuDeroulant = std::function<void(TPoint APointEcran)>;
using TOnHint = std::function<void(TControl* ASender, THintInfo& AInfo)>;
using TPrcCustomBkg = std::function<bool(TControl* ASender, TCanvas& ACanvas, EnumFBITypeImage AEtat)>;

inline constexpr int KCurseurClic = 25;
inline constexpr uint32_t WM_VR_LIBERATION_DIFFEREE = 0x3400;

class TPopupMenu;

class TVrFlatBoutonImage : public TCustomControl, public IVrFlatBoutonImage {
 public:
  enum TypeFaceStyle : uint8_t { fsRect, fsRoundRect, fsRounded };
  enum TypeImage : uint8_t { tiGlyphes, tiPng, tiChaine, tiPastille };
  static constexpr uint8_t BitActif = 1, BitInactif = 2, BitAppuye = 4, BitEnfonce = 8, BitSurvol = 16, BitZoneImage = 32;

  explicit TVrFlatBoutonImage(TComponent* AOwner);
  ~TVrFlatBoutonImage() override;

  VR_INTERFACES_COMPOSANT(IVrFlatBoutonImage)

  // IVrFlatBoutonImage.
  void SetImageRessource(const std::string& ANom) override;
  void SetGlyphe(TypeCodeChar ACode, TColor ACouleur) override;
  void SetGlyphes(TypeCodeChar ACodeNormal, TypeCodeChar ACodeEnfonce, TColor ACouleurNormal,
                  TColor ACouleurEnfonce) override;
  void SetGlypheChaine(const std::string& AChaine) override;
  void SetImage(const TypeInfoChar& AGlyphe) override;
  void SetImages(const TypeInfoChar& ANormal, const TypeInfoChar& AEnfonce) override;
  void SetSuperposition(TypeSarpFontSuperposition ASuperposition, TypeSarpFontColor ACouleur,
                        TVerticalAlignment AAlignV) override;
  void SetTexteSuperposition(const std::string& ATexte, TypeSarpFontColor ACouleur, TVerticalAlignment AAlignV) override;
  void InitialiserStyleJournal() override;
  void PrendreFocus() override;
  void SetEnfonceSansEvenement(bool AValeur) override;
  TPoint PointSousBouton() override;
  TEvenementControle GetOnClick() override { return OnClick; }
  void SetOnClickControle(TEvenementControle AEvenement) override { OnClick = std::move(AEvenement); }

  // IActionCmd.
  void SetEnabled(bool AValeur) override;
  void SetVisible(bool AValeur) override;
  void SetOnClick(TNotifyEvent AEvenement) override;
  void SetHint(const std::string& AValeur) override { Hint = AValeur; }
  void SetShowHint(bool AValeur) override { ShowHint = AValeur; }
  void SetOnDestroy(TNotifyEvent AEvenement) override { FOnDestruction = std::move(AEvenement); }
  void ActiverSurbrillance() override;
  void DesactiverSurbrillance() override;
  TRect RectEcran() override;
  bool PointSousControle(TPoint APointEcran) override { return RectEcran().Contains(APointEcran); }

  void SetEnfonce(bool AValeur);
  bool EstEnfonce() const { return FEtats & BitEnfonce; }
  void SetMenuDeroulant(TMenuDeroulant AMenu);
  // A popup menu (not owned: forgotten when it goes first) opened under the button.
  void SetMenuDeroulant(TPopupMenu* AMenu);
  bool Occupe() const { return FOccupe; }
  uint8_t Etats() const { return FEtats; }
  EnumFBITypeImage EtatVisuel() const { return FEtatVisuel; }
  TypeImage GenreImage() const { return FGenre; }
  const TypeInfoChar& GlypheNormal() const { return FGlypheNormal; }
  const TypeInfoChar& GlypheEnfonce() const { return FGlypheEnfonce; }
  // The source picture (null while none is loaded).
  const TVrPngImage* ImageSource() const { return FSource.get(); }
  int ChargementsImage() const { return FChargements; }

  bool AutoRepeat() const { return FAutoRepeat; }
  void SetAutoRepeat(bool AValeur);
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValeur);
  int GroupIndex = 0;
  int CaptionLineCount = 2;
  TypeFlatTextLayout CaptionLayout = ftlBottom;
  TypeButtonStates ButtonStates = bs6Etats;
  TypeFaceStyle FaceStyle = fsRect;
  TColor FaceColor = clNone;
  void SetFaceColor(TColor AValeur);
  TypeSarpFontRatio SarpFontRatio() const { return FRatio; }
  void SetSarpFontRatio(TypeSarpFontRatio AValeur);
  bool DrawButtonFace() const { return FDrawButtonFace; }
  void SetDrawButtonFace(bool AValeur);
  // Set by derived buttons: the hint while down, and otherwise.
  std::string HintEnfonce, HintNormal;
  bool TexteClair = false;

  TEvenementControle OnPaint;
  TEvenementControle OnImageClick;
  TOnHint OnHint;
  TPrcCustomBkg OnCustomBkg;

  // Geometry (pure functions of state, bounds and the canvas font's metrics).
  bool AvecLibelle() const { return !Caption().empty() && Caption() != Name; }
  bool AutoSizeApplicable() const;
  virtual int MargeLibelle();
  TRect RectFace();
  TRect ZoneImage();
  void AjusterTaille();

  void WndProc(TMessage& AMessage) override;
  // Scaled bounds, then the size the content takes at the new resolution (a caption measured
  // again is not cut by the rounding of a plain scaling).
  void ScaleBy(int AM, int AD) override;

 protected:
  virtual bool EffacerFondPermis() { return true; }
  virtual bool CadreFocusVisible();
  virtual bool FondPersonnalise(TCanvas& ACanvas, EnumFBITypeImage AEtat);
  virtual void EtatsChanges() {}
  void Paint() override;
  void Click() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void EffacerFond(TCanvas& ACanvas) override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  intptr_t TouchesVoulues() const override { return 0; }

 private:
  struct TMetriques {
    int LargeurZero = 0, HauteurZero = 0, LargeurGlyphe = 0, HauteurGlyphe = 0;
  };
  void Metriques(TCanvas& ACanvas);
  void MetriquesHorsPeinture();
  void RecalculerEtat();
  void ChangerBit(uint8_t ABit, bool AValeur);
  void Diffuser();
  void SourceOuRemplacement();
  TVrPngImage* ImageEtat(EnumFBITypeImage AEtat);
  void ViderEtats();
  void DemarrerRepetition();
  void ArreterRepetition();
  void TicRepetition();
  void MargesCotes(int AMarge, int& AA, int& AB) const;
  TColor FondFace(EnumFBITypeImage AEtat) const;
  int PPI() const;
  int Echelle(int A) const;

  uint8_t FEtats = BitActif;
  EnumFBITypeImage FEtatVisuel = FBITI_Normal;
  TypeImage FGenre = tiPng;
  bool FAutoRepeat = false;
  bool FAutosize = true;
  bool FAllowAllUp = false;
  bool FOccupe = false;
  bool FAvalerClic = false;
  bool FDrawButtonFace = true;
  TypeSarpFontRatio FRatio = rNormal;
  int FCompteurRepetition = 0;
  std::unique_ptr<TTimer> FRepetition;
  std::unique_ptr<TVrPngImage> FSource;
  TGraphicsEtats FImagesEtats;
  std::string FNomRessource;
  int FChargements = 0;
  TypeInfoChar FGlypheNormal = TypeInfoChar::Empty();
  TypeInfoChar FGlypheEnfonce = TypeInfoChar::Empty();
  TMetriques FMetriques;
  TMenuDeroulant FMenu;
  TPopupMenu* FPopupMenu = nullptr;
  TNotifyEvent FOnDestruction;
};
