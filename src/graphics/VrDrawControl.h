#pragma once
// Windowless drawn controls: small objects without a window that paint on a canvas someone else
// owns and react to the mouse calls their owner forwards (the list control's cells, the
// double-buffered host). The base fixes the common state, the paint protocol (normal look on
// Canvas, hot look on the second canvas), the press-and-click protocol and the command interface.
//
// A drawn control is freed by its owner (Liberer), never by its last interface reference.
// Main thread only.

#include <functional>
#include <string>

#include "core/ObjetInterfacable.h"
#include "graphics/I_ActionCommande.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrDrawTypes.h"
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
  // How a host places the control in a cell: with half the standard padding around it
  // (AvecMarge), at its default width (AvecLargeurParDefaut, on after creation), or across the
  // whole cell (PleineLargeur, centred).
  bool AvecMarge() const { return FAvecMarge; }
  void FixerAvecMarge(bool A) { FAvecMarge = A; }
  bool AvecLargeurParDefaut() const { return FAvecLargeurParDefaut; }
  void FixerAvecLargeurParDefaut(bool A) { FAvecLargeurParDefaut = A; }
  bool PleineLargeur() const { return FPleineLargeur; }
  void FixerPleineLargeur(bool A) { FPleineLargeur = A; }
  TColor CouleurTexte(bool AEnabled) const;
  bool ContientPoint(TPoint P);
  void DessinerEtat(bool AHot, const TSize& ATailleZero);
  void RedessinerEtat();
  void DessinerAuPoint(TPoint P, bool AHot);
  // Moves the control without asking anyone or repainting: for a control that another one lays
  // out and paints as part of its own paint.
  void DeplacerSansDessin(TPoint P) { FPosition = P; }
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
  // Releases what the control holds; the first step of its destruction.
  virtual void LibererRessources() {}
  // The control draws itself (a change of state, of caption), when its host lets it.
  virtual void Dessiner();
  // The host draws the control as a step of its own paint: the host is not asked and not told.
  virtual void DessinerPourHote();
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
  void BeforeDestruction() override;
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
  bool FAvecMarge = false;
  bool FAvecLargeurParDefaut = true;
  bool FPleineLargeur = false;

 private:
  void PeindreSurCanvas();
  void MesurerTailleZero();
  bool HorsDuClip();
};
