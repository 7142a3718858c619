#pragma once
// Windowless drawn controls: small objects without a window that paint on a canvas someone else
// owns and react to the mouse calls their owner forwards (the list control's cells, the
// double-buffered host). The base fixes the common state, the paint protocol (normal look on
// Canvas, hot look on the second canvas), the press-and-click protocol and the command interface.
//
// A drawn control is freed by its owner (Liberer), never by its last interface reference.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "graphics/I_ActionCommande.h"
#include "graphics/VrDraw6Etats.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrGestionPngImage.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/Canvas.h"
#include "platform/ws/SystemeFenetres.h"

class TDrawControl;
using TEvenementDessin = std::function<void(TDrawControl* Sender)>;
using TEvenementDessinBooleen = std::function<bool(TDrawControl* Sender)>;
using TEvenementEchelle = std::function<double(TDrawControl* Sender)>;
using TCurseur = int16_t;

inline constexpr uint8_t EtatSurvol = 1;         // the mouse is over the control
inline constexpr uint8_t EtatSecondCanvas = 2;   // the control always draws on its second canvas

class TDrawControl : public TObjetInterfacable, public IActionCmd {
 public:
  TDrawControl(void* AProprietaire, TCanvas* ACanvas, TCanvas* ACanvasSurvol, bool ASecondCanvas,
               TCurseur ACurseur = crDefault);
  ~TDrawControl() override;
  // Runs the creation hooks (InitialiserControle); called by Creer once the object is complete.
  void Construire();
  // Creates a control of class T and runs its creation hooks; a failing hook frees it again.
  template <class T, class... A>
  static T* Creer(A&&... AArgs) {
    T* c = new T(std::forward<A>(AArgs)...);
    try {
      c->Construire();
    } catch (...) {
      c->Liberer();
      throw;
    }
    return c;
  }

  void Initialiser(void* AProprietaire, TCanvas* ACanvas, TCanvas* ACanvasSurvol, bool ASecondCanvas);
  void FixerCanvas(TCanvas* ACanvas, TCanvas* ACanvasSurvol);
  bool UtiliseCanvas(const TCanvas* ACanvas) const { return FCanvas == ACanvas; }
  void FixerOrigine(TPoint P) { FOrigine = P; }
  void FixerCouleurs(const TCtrlColors& AColors);
  const TCtrlColors& Couleurs() const { return FCouleurs; }
  void FixerBornes(int X, int Y, int W, int H);
  void FixerBornesVisible(int X, int Y, int W, int H);
  void FixerRectVisible(const TRect& R) { FixerBornesVisible(R.Left, R.Top, R.Width(), R.Height()); }
  // The surface to draw on now: the second canvas while hot or when created so.
  TCanvas* Canvas() const;
  void PreparerCanvas();
  int MettreAEchelle(int V);
  int LargeurParDefaut();
  TColor CouleurTexte(bool AEnabled) const;
  bool ContientPoint(TPoint P);
  void DessinerEtat(bool AHot, const TSize& ATailleZero);
  void RedessinerEtat();
  void DessinerAuPoint(TPoint P, bool AHot);
  void AnnulerAppui();
  TPoint PositionEcran();
  TPoint PointSousControle();
  std::string HintSelonTaille(const std::string& AHint, const std::string& ACaption, const TRect& ARect);
  uint8_t Etat() const { return FEtat; }
  bool Appuye() const { return FAppuye; }
  TPoint PointAppui() const { return FPointAppui; }
  const TRect& RectTexte() const { return FRectTexte; }
  const TRect& RectPicto() const { return FRectPicto; }
  const TSize& TailleZero() const { return FTailleZero; }
  void* Proprietaire() const { return FProprietaire; }
  void FixerLargeurBase(int A) { FLargeurBase = A; }
  void FixerAutoTaille(bool A) { FAutoTaille = A; }
  void FixerDisposition(uint8_t A) { FDisposition = A; }
  void FixerNom(const std::string& A) { FNom = A; }
  void FixerTag(int A) { FTag = A; }
  void FixerData(intptr_t A) { FData = A; }
  void FixerNumero(int A) { FNumero = A; }

  // Virtual operations.
  virtual void MettreAJourMetriques() {}
  virtual TCurseur Curseur() { return FCurseur; }
  virtual TColor CouleurFondCanvas();
  virtual void DessinerContenu() = 0;
  virtual void DessinerFond();
  virtual void EffacerFond();
  virtual TPoint Position() { return FPosition; }
  virtual std::string Nom() { return FNom; }
  virtual std::string Caption() { return FCaption; }
  virtual std::string Hint() { return FHint; }
  virtual bool Enabled() { return FEnabled; }
  virtual bool Visible() { return FVisible; }
  virtual int Tag() { return FTag; }
  virtual intptr_t Data() { return FData; }
  virtual int Numero() { return FNumero; }
  virtual int Largeur();
  virtual int Hauteur() { return FHauteur; }
  virtual TRect Bornes();
  virtual bool Marque() { return FMarque; }
  virtual int LargeurNaturelle() = 0;
  virtual void FixerMarque(bool B) { FMarque = B; }
  virtual void FixerPosition(TPoint P);
  virtual void FixerCaption(const std::string& S);
  virtual void FixerHint(const std::string& S) { FHint = S; }
  virtual void FixerEnabled(bool B);
  virtual void FixerVisible(bool B);
  virtual void FixerLargeur(int W) { FLargeur = W; }
  virtual void FixerHauteur(int H) { FHauteur = H; }
  virtual void FixerRect(const TRect& R) { FixerBornes(R.Left, R.Top, R.Width(), R.Height()); }
  virtual void InitialiserControle() {}
  virtual void LibererRessources() {}
  virtual void Dessiner();
  virtual void MouseDown(TShiftState AShift, int X, int Y);
  virtual void MouseMove(TShiftState AShift, int X, int Y);
  virtual bool MouseUp(TShiftState AShift, int X, int Y);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual bool HitTest(int& X, int& Y) { return ContientPoint({X, Y}); }
  virtual bool CaptureSouris() { return true; }
  virtual std::string HintAuPoint(int X, int Y) { return HintSelonTaille(FHint, FCaption, FRectTexte); }
  virtual TCurseur CurseurAuPoint(int X, int Y, TCurseur ADefaut) { return FEnabled ? Curseur() : ADefaut; }
  virtual void Click();

  // IActionCmd.
  void SetEnabled(bool AValeur) override { FixerEnabled(AValeur); }
  void SetVisible(bool AValeur) override { FixerVisible(AValeur); }
  void SetOnClick(TNotifyEvent AEvenement) override;
  void SetHint(const std::string& AValeur) override { FHint = AValeur; }
  void SetShowHint(bool) override {}
  void SetOnDestroy(TNotifyEvent AEvenement) override;
  void ActiverSurbrillance() override;
  void DesactiverSurbrillance() override;
  TRect RectEcran() override;
  bool PointSousControle(TPoint APointEcran) override { return RectEcran().Contains(APointEcran); }

  TEvenementDessin OnClick;
  TEvenementDessinBooleen OnAvantDessin;
  TEvenementDessinBooleen OnAvantDeplacement;
  TEvenementDessin OnApresDessin;
  TEvenementEchelle OnEchelle;
  TEvenementDessin OnPolice;
  TEvenementDessin OnDestruction;

 protected:
  // OnClick (then AApres), then the end of the press and, with ARedessiner, a repaint; the press
  // ends also when the event raises.
  void ClicPuisRelacher(bool ARedessiner, const std::function<void()>& AApres = {});

  TCanvas* FCanvas = nullptr;
  TCanvas* FCanvasSurvol = nullptr;
  uint8_t FEtat = 0;
  TPoint FPosition;
  TPoint FOrigine;
  bool FMarque = false;
  int FHauteurPolice = 0;
  TRect FRectTexte;
  TRect FRectPicto;
  TSize FTailleTexte;
  TSize FTailleZero;
  std::string FCaption;
  std::string FNom;
  std::string FHint;
  bool FEnabled = true;
  bool FVisible = false;
  void* FProprietaire = nullptr;
  TCtrlColors FCouleurs;
  bool FCouleurClientFixee = false;
  int FLargeur = 0;
  int FHauteur = 0;
  int FLargeurBase = 0;
  TCurseur FCurseur = crDefault;
  bool FAppuye = false;
  TPoint FPointAppui{-1, -1};
  bool FSurbrillanceForcee = false;
  bool FAutoTaille = true;
  bool FMesurerAvantDessin = false;
  intptr_t FData = 0;
  int FTag = 0;
  int FNumero = 0;
  uint8_t FDisposition = 0;

 private:
  void MesurerTailleZero();
  bool HorsDuClip();
};

// ---- pictos: images, buttons, click zones ----

class TDrawPictoClass : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void FixerTaillePicto(int AHauteur, int ALargeur);
  void FixerTailleDessin(const TSize& ATaille) { FTaillePicto = ATaille; }
  void FixerGlyphe(TypeCodeChar ACode, int AHauteur, int ALargeur);
  void FixerInfoChar(const TypeInfoChar& AInfo, int AHauteur, int ALargeur);
  void FixerInfoChars(const TypeInfoChar& AInfo, const TypeInfoChar& AInfoAlt, int AHauteur, int ALargeur);
  void FixerImage(const std::string& AResourceName);
  void FixerSixEtats(bool A) { FSixEtats = A; }
  void FixerEnfonce(bool A) { FEnfonce = A; }
  bool Enfonce() const { return FEnfonce; }
  const TSize& TaillePicto() const { return FTaillePicto; }
  const TypeInfoChar& InfoChar() const { return FInfoChar; }
  void LibererRessources() override;

 protected:
  bool FSixEtats = false;
  std::unique_ptr<TVrPngImage> FImage;
  TypeInfoChar FInfoChar = TypeInfoChar::Empty();
  TypeInfoChar FInfoCharAlt = TypeInfoChar::Empty();
  TSize FTaillePicto;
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
  TGraphicsEtats FImagesEtats;
  void* FMenu = nullptr;
  int FMarge = 2;
  uint8_t FAlignementTexte = 2;
  uint8_t FAlignementPicto = 2;
  bool FCoche = false;
  uint8_t FOptionPlacement = 0;
};

class TTransparentZoneClick : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void DessinerContenu() override {}
  void Dessiner() override {}
  int LargeurNaturelle() override { return 0; }
};

// ---- check boxes, radio buttons, toggle switch ----

class TDrawCBRB : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int LargeurNaturelle() override;
  virtual void DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) = 0;
  virtual void FixerCoche(bool B) { FCoche = B; }
  bool Coche() const { return FCoche; }
  void FixerStylePolice(TFontStyles A) { FStylePolice = A; }

 protected:
  bool FCoche = false;
  TFontStyles FStylePolice = 0;
};

class TDrawCheckbox : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  int Hauteur() override;
  void DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) override;
  void Click() override;
};

class TDrawRadioButton : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  int Hauteur() override;
  void DessinerCase(const TRect& R, const TypeEtatCaseACocher& AEtat) override;
  void FixerCoche(bool B) override;
  void Click() override;
  void FixerGroupe(int AGroupe);
  int Groupe() const { return FGroupe; }
  TEvenementDessin OnChange;

 private:
  int FGroupe = 0;
};

class TDrawToggleSwitch : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  std::string HintAuPoint(int X, int Y) override;
  void Click() override;
  void FixerActif(bool B);
  bool Actif() const { return FActif; }
  void FixerLibelles(const std::string& AInactif, const std::string& AActif);
  const std::string& LibelleInactif() const { return FLibelleInactif; }
  const std::string& LibelleActif() const { return FLibelleActif; }
  const TRect& RectLibelleInactif() const { return FRectLibelleInactif; }
  const TRect& RectLibelleActif() const { return FRectLibelleActif; }

 private:
  bool FActif = false;
  TRect FRectLibelleInactif;
  TRect FRectLibelleActif;
  TSize FTailleInactifNormal, FTailleActifNormal, FTailleInactifGras, FTailleActifGras;
  std::string FLibelleInactif;
  std::string FLibelleActif;
};

// ---- combo box ----

using TDrawItemEvent = std::function<void(void* Sender, int AIndex, const TRect& ARect, uint32_t AEtat)>;

// The drop-down list of a drawn combo box: a real window supplied from outside.
class TAbstractAutoCloseListBox {
 public:
  virtual ~TAbstractAutoCloseListBox() = default;
  virtual std::function<void()> GetOnSelection() = 0;
  virtual void SetOnSelection(std::function<void()> AEvenement) = 0;
  virtual std::function<void()> GetOnFermeture() = 0;
  virtual void SetOnFermeture(std::function<void()> AEvenement) = 0;
  virtual TDrawItemEvent GetOnDrawItem() = 0;
  virtual void SetOnDrawItem(TDrawItemEvent AEvenement) = 0;
  virtual int GetElementChoisi() = 0;
  virtual void SetElementChoisi(int AValeur) = 0;
  virtual TFont& GetFont() = 0;
  virtual TCanvas& GetCanvas() = 0;
  virtual void SetDropDownCount(int AValeur) = 0;
  virtual void SetBornesListe(const TRect& ARect) = 0;
  virtual void SetRectProprietaire(const TRect& ARect) = 0;
  virtual bool DroppedDown() = 0;
  virtual void Hide() = 0;
  virtual void DropDown(TPoint P, const std::vector<std::string>& AItems, int AWidth, int AHeight, int AChoisi) = 0;
};

class TDrawCombobox : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void MettreAJourMetriques() override;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void InitialiserControle() override;
  void MouseDown(TShiftState AShift, int X, int Y) override;
  std::string HintAuPoint(int X, int Y) override;
  void Click() override;

  std::string TexteSelection() const;
  void Derouler();
  void SurSelection();
  void SurFermeture();
  void DessinerElementListe(void* Sender, int N, const TRect& ARect, uint32_t AEtat);
  std::vector<std::string>& Items() { return FItems; }
  int ElementChoisi() const { return FElementChoisi; }
  void FixerElementChoisi(int N) { FElementChoisi = N; }
  void FixerListe(TAbstractAutoCloseListBox* AListe) { FListe = AListe; }
  bool Deroulee() const { return FDeroulee; }

  std::function<void(TDrawControl* Sender, int ANumero)> OnChange;
  std::function<void(TDrawControl* Sender, bool AInList, TCanvas& ACanvas, int ANumero, const TRect& ARect)> OnDrawItem;
  std::function<void(TDrawControl* Sender, TPoint& P)> OnPlacerListe;

 private:
  int FElementChoisi = -1;
  int FLargeurCaracteres = 15;
  std::vector<std::string> FItems;
  TAbstractAutoCloseListBox* FListe = nullptr;
  bool FDeroulee = false;
};

// ---- edit field (shows a value; its owner opens a real editor) ----

class TDrawEdit : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  TCurseur Curseur() override { return FEnabled ? TCurseur(crIBeam) : TCurseur(crDefault); }
  void DessinerContenu() override;
  int LargeurNaturelle() override;
  int Hauteur() override;
  void InitialiserControle() override;

  int MargeH() const;
  int MargeV() const;
  std::string FormaterNombre(double V) const;
  std::string TexteAffiche() const;
  void FixerTexte(const std::string& A) { FTexte = A; }
  void FixerGenre(uint8_t A) { FGenre = A; }
  void FixerValeur(double A) { FValeur = A; }
  void FixerDecimales(int A) { FDecimales = A; }
  void FixerAlignement(TAlignment A) { FAlignement = A; }
  void FixerGlyphe(const TypeInfoChar& A) { FGlyphe = A; }
  void FixerLargeurCaracteres(int A) { FLargeurCaracteres = A; }

 private:
  std::string FTexte;
  TAlignment FAlignement = taLeftJustify;
  int FMargeBase = 2;
  int FLargeurCaracteres = 0;
  uint8_t FGenre = 0;
  double FValeur = 0;
  TypeInfoChar FGlyphe = TypeInfoChar::Empty();
  int FDecimales = 0;
};

// ---- group of buttons ----

enum TGroupButtonColor : uint8_t {
  clrRed, clrLightRed, clrOrange, clrLightOrange, clrGreen, clrLightGreen, clrBlue, clrLightBlue, clrGray
};

struct TGroupButton {
  TRect FRect;
  TRect FDrawTextRect;
  TRect FDrawPicRect;
  TGroupButtonColor FActiveClr = clrBlue;
  std::string FCaption;
  std::string FHint;
  TAlignment FTextAlign = taCenter;
  TAlignment FPicHAlign = taCenter;
  bool FEnabled = true;
  bool FChecked = false;
  uint32_t FNumero = 0;
  int FTag = 0;
  void* FData = nullptr;
  int FCompteurMulti = 0;
  TypeInfoChar FInfoChar = TypeInfoChar::Empty();
  bool FPictoLeftPos = false;
};

class TDrawGroupButtons : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void EffacerFond() override;
  void DessinerContenu() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void MouseDown(TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  std::string HintAuPoint(int X, int Y) override;
  TCurseur CurseurAuPoint(int X, int Y, TCurseur ADefaut) override;

  int NbBoutons() const { return static_cast<int>(FBoutons.size()); }
  bool BoutonCoche(int N) const;
  std::string LibelleBouton(int N) const;
  void FixerBoutonCoche(int N, bool B);
  int BoutonAuPoint(int X, int Y) const;
  void PlacerBoutons();
  int Espacement() const;
  TColor CouleurBouton(int N) const;
  std::vector<TGroupButton>& Boutons() { return FBoutons; }
  void FixerModeCoche(uint8_t A) { FModeCoche = A; }
  int BoutonSurvol() const { return FBoutonSurvol; }

  std::function<void(TDrawControl* Sender, int AButton, bool& AAccept)> OnClicBouton;

 private:
  std::vector<TGroupButton> FBoutons;
  int FBoutonSurvol = -1;
  uint8_t FModeCoche = 0;
};

// ---- zone strip ----

using TZoneStates = uint8_t;
inline constexpr TZoneStates zsSelected = 1;
inline constexpr TZoneStates zsDisabled = 2;
inline constexpr TZoneStates zsInvisible = 4;
inline constexpr TZoneStates zsFerie = 8;

struct TZoneRect {
  TRect FRect;
  TColor FColor = clNone;
  std::string FCaption;
  TAlignment FPicHAlign = taCenter;
  TAlignment FTxtHAlign = taCenter;
  std::string FNumCaption;
  std::string FHint;
  TypeInfoChar FSarpFont = TypeInfoChar::Empty();
  TZoneStates FStates = 0;
  double FValue = 0;
  int FNumeroAffiche = 0;
  TBrushStyle FBrushStyle = TBrushStyle::bsSolid;
  TColor FHatchColor = clBlack;
  uint32_t FNumero = 0;
  int FTag = 0;
  void* FData = nullptr;
};

// A strip of coloured zones (proportional, fixed-width, equal-width or calendar layout) in which
// the user selects one zone, a range, or toggles zones with the mouse.
class TDrawZoneRects : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void InitialiserControle() override;
  void LibererRessources() override;
  void DessinerContenu() override;
  int Largeur() override;
  int Hauteur() override;
  int LargeurNaturelle() override;
  void MouseDown(TShiftState AShift, int X, int Y) override;
  void MouseMove(TShiftState AShift, int X, int Y) override;
  bool MouseUp(TShiftState AShift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HitTest(int& X, int& Y) override;
  std::string HintAuPoint(int X, int Y) override;
  TCurseur CurseurAuPoint(int X, int Y, TCurseur ADefaut) override;
  void Click() override;

  void CalculerLibelles();
  static std::string FormaterValeur(double V, int ADecimales);
  void SelectionnerZone(int N);
  int ZoneAuPoint(int X, int Y) const;
  void DessinerZone(const TZoneRect& Z, TColor AColor);
  void DessinerCadreSelection(const TRect& R);

  std::vector<TZoneRect>& Zones() {
    FLibellesPerimes = true;
    return FZones;
  }
  void FixerModeDisposition(uint8_t A) { FModeDisposition = A; }
  void FixerModeSelection(uint8_t A) { FModeSelection = A; }
  void FixerAfficherNumeros(bool A) { FAfficherNumeros = A; }
  void FixerTexteReference(const std::string& A) { FTexteReference = A; }
  void FixerCouleursCalendrier(TColor APaire, TColor AImpaire, TColor AInactive) {
    FCouleurPaire = APaire;
    FCouleurImpaire = AImpaire;
    FCouleurInactive = AInactive;
  }
  // The drawn button after the zones (equal widths); owned.
  void FixerBouton(TDrawPictoClass* ABouton);
  bool Tronque() const { return FTronque; }
  double Total() const { return FTotal; }

  std::function<void(TDrawControl* Sender, int AZone)> OnFinSelection;
  std::function<void(TDrawControl* Sender, int APremiere, int ADerniere, bool ASelectionnee)> OnSelection;

 private:
  bool SurBouton(int X, int Y);
  std::vector<TZoneRect> FZones;
  std::vector<TZoneRect> FZonesAppui;
  int FZoneSurvol = -1;
  int FZoneAppui = -1;
  bool FAfficherNumeros = false;
  bool FLibellesPerimes = true;
  double FTotal = 0;
  TColor FCouleurPaire = clNone;
  TColor FCouleurImpaire = clNone;
  TColor FCouleurInactive = clNone;
  uint8_t FModeDisposition = 0;
  int FLargeurTotale = 0;
  int FLargeurZone = 0;
  std::string FTexteReference;
  TDrawPictoClass* FBouton = nullptr;
  uint8_t FModeSelection = 0;
  bool FTronque = false;
};
