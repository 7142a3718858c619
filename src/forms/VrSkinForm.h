#pragma once
// The skinned form: every window of the program derives from it. It owns a skin holder, takes the
// skin of its kind from the skin manager when it is built, paints its background from the theme
// and, when borderless, draws its own frame (in its kind's colour when one is given).

#include <memory>

#include "forms/PostResizeDiffere.h"
#include "forms/VrFondu.h"
#include "forms/VrSkin.h"
#include "forms/VrToastControle.h"
#include "forms/VrUtilitairesControles.h"
#include "platform/ui/Formes.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ws/Timer.h"

// How other code places, shows, hides and frees a form without knowing its class.
class TVrBoutonTitre;

class IWindowForm {
 public:
  virtual ~IWindowForm() = default;
  virtual void SetDecalage(TPoint ADecalage) = 0;
  virtual void PositionnerPresDe(const TRect& ARect) = 0;
  virtual void SetPositionFiche(TPosition APosition) = 0;
  virtual void Liberer() = 0;
  virtual void Release() = 0;
  virtual void Montrer() = 0;
  virtual void Cacher() = 0;
  virtual void SetOnClose(std::function<void(TForm*, TCloseAction&)> AEvenement) = 0;
  virtual void SetOnHide(TEvenementControle AEvenement) = 0;
};

class IVrForm {
 public:
  virtual ~IVrForm() = default;
  // A forced close needs no confirmation: the close query is not asked.
  virtual void SetFermetureForcee(bool AValeur) = 0;
  virtual bool GetFermetureForcee() const = 0;
  virtual bool EstModale() const = 0;
};

// A scroll notification of a form or frame: the scroll code and the position, which it may change.
using TEvenementDefilement = std::function<void(TControl* ASender, uint8_t ACode, int& APosition)>;

class TVrSkinForm : public TForm, public ISkinnable, public IWindowForm, public IVrForm, public IControleDefilant {
 public:
  // Every ordinary window takes skin kind 1; AGenreSkin < 0: no skin asked.
  TVrSkinForm(TComponent* AOwner, int AGenreSkin = 1, TGenreFenetre AGenre = TGenreFenetre::gfDialogue);
  ~TVrSkinForm() override;
  VR_SKINNABLE_PAR_DETENTEUR

  // Asks for the form's top-left corner on the screen (ignored while maximised): applied at once
  // when the form was already placed, else when it first shows.
  void SetDecalage(TPoint ADecalage) override;
  // Beside ARect (screen): left of it, else right of it, else against the work area's edge on the
  // side with more room; below it, else above it, else likewise.
  void PositionnerPresDe(const TRect& ARect) override;
  // The default placements become poDesigned, the desktop's centre the screen's.
  void SetPositionFiche(TPosition APosition) override;
  void Liberer() override { delete this; }
  void Release() override;
  void Montrer() override { Show(); }
  void Cacher() override { Hide(); }
  void SetOnClose(std::function<void(TForm*, TCloseAction&)> AEvenement) override { OnClose = std::move(AEvenement); }
  void SetOnHide(TEvenementControle AEvenement) override { OnHide = std::move(AEvenement); }
  void SetFermetureForcee(bool AValeur) override { FFermetureForcee = AValeur; }
  bool GetFermetureForcee() const override { return FFermetureForcee; }
  bool EstModale() const override { return Modal(); }
  bool CloseQuery() override { return FFermetureForcee || TForm::CloseQuery(); }

  // Scroll bars: a form cut to the work area keeps its layout and scrolls over it.
  TDefilement& Defilement() override { return FDefilement; }
  TControlScrollBar& HorzScrollBar() { return FDefilement.HorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return FDefilement.VertScrollBar; }
  TEvenementDefilement OnDefilementHorizontal;
  TEvenementDefilement OnDefilementVertical;
  // The wheel scrolls the form 120 pixels a notch (set once the form was given scroll bars).
  bool DefilementMolette() const { return FDefilementMolette; }
  // Each bar is shown exactly when its range exceeds the client width or height.
  void AjusterAscenseurs();
  // Hide a shown bar and give its room back (the form shrinks by the bar).
  void MasquerAscenseurHorizontal();
  void MasquerAscenseurVertical();
  // Whether fitting may add scroll bars (not to a maximised form).
  virtual void AutoriserAscenseurs(bool& AAutoriser);
  virtual void AdapterBordureAuStyle();

  // Fired once after a burst of size changes, once the messages pending are handled (at once when
  // the form shows meanwhile); then a form with a caption text is painted again.
  TEvenementControle OnPostResize;
  bool PostResizeEnAttente() const { return FPostResize.EnAttente(); }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Embedded in another control, the form loses its frame and its place: no border, placed as
  // designed, at (0, 0) of its parent with its size kept.
  void SetParent(TWinControl* AParent) override;
  // A text drawn on the client area (empty: none), in its format and alignments; each setter
  // paints the form again.
  const std::string& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const std::string& ATexte);
  TypePCaptionFormat ShowCaptionFormat() const { return FShowCaptionFormat; }
  void SetShowCaptionFormat(TypePCaptionFormat AFormat);
  TAlignment ShowCaptionHAlign() const { return FShowCaptionHAlign; }
  void SetShowCaptionHAlign(TAlignment AAlignement);
  TVerticalAlignment ShowCaptionVAlign() const { return FShowCaptionVAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AAlignement);
  // Where the caption text was last drawn (empty when none).
  const TRect& RectCaption() const { return FRectCaption; }

  // Borderless: the desktop draws no frame, the form draws a line of LargeurBordure around itself.
  bool SansBordure() const { return FSansBordure; }
  void SetSansBordure(bool AValeur);
  // The line's width at 96 pixels per inch; it scales with the form (LargeurBordureEcran).
  int LargeurBordure = 1;
  [[nodiscard]] int LargeurBordureEcran() const;
  // The frame's colour; clNone: the theme's.
  TColor CouleurBordure = clNone;
  // Centres the form on another; null: on the main form, or in its own monitor's work area when
  // the main form is not shown.
  void CentrerSur(TForm* AForme);
  // Centres it on the form it belongs to, else on the main form.
  void CentrerSurParent();
  // Places the form at APoint inside the work area of its anchor's monitor (of the shown main
  // form's without anchor, else its own); (0, 0) does nothing and answers false.
  bool AppliquerDecalage(TPoint APoint);
  // The requested top-left corner, and whether one was requested.
  TPoint Decalage() const { return FDecalage; }
  bool ADecalage() const { return FADecalage; }
  // Placed after its first showing.
  bool Positionnee() const { return FPositionnee; }
  // The form this one is placed against: the foreground form when it showed (null once it went).
  TForm* Ancre() const;
  // Places the form after its first showing: at the place asked; over a modal anchor, centred on
  // it or at the mouse by its position kind; a modal form over another window, centred on it when
  // its kind says so; without an anchor, on the main form.
  virtual void Positionner();
  virtual bool AncreEstModale() const;

  // The user may resize the form (and maximise it with Maximiser); off by default.
  bool Resizeable() const { return FRedimensionnable; }
  void SetRedimensionnable(bool AValeur);
  bool Maximiser() const { return FMaximiser; }
  void SetMaximiser(bool AValeur);
  // Padding of at least 2 pixels on each side (the aligned children stand inside it); borderless,
  // the form then draws its own frame.
  bool MargesMinimales() const { return FMargesMinimales; }
  void SetMargesMinimales(bool AValeur);
  // The desktop moves the form with the mouse while the left button stays down (borderless message
  // and wait windows dragged by their body).
  void DeplacerALaSouris(TBoutonSouris ABouton);

  // Fits a top-level form into the work area: too wide or too high, it takes the area's width or
  // height; past the right or bottom edge it moves back (not when centred). Answers the flags
  // (bit 0 moved left, bit 1 moved up, bit 2 width fitted, bit 3 height fitted).
  uint8_t AjusterPositionEtTaille();
  // The work area it is fitted into: the monitor nearest to the form it belongs to, else to the
  // foreground form, else its own.
  TRect ZoneTravailReference() const;
  // The same once the messages pending now are handled.
  void PosterMessageDiffere();
  static constexpr uint32_t WM_AJUSTERMONITEUR = 0x3400;
  static constexpr uint32_t WM_MESSAGEDIFFERE = 0x3401;
  void SetVisible(bool AVisible) override;
  void WndProc(TMessage& AMessage) override;

 
  // The form's toast (from the application's toast factory; none while it has set none).
  void AfficherToast(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) { FToast.Afficher(AGenre, ATexte, ADansLeCoin); }
  // Hidden after ADureeMs.
  void AfficherToastTemporaire(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin, uint32_t ADureeMs) {
    FToast.AfficherTemporaire(AGenre, ATexte, ADansLeCoin, ADureeMs);
  }
  void MasquerToast() { FToast.Masquer(); }
  bool ToastVisible() const { return FToast.Visible(); }

  // Shows a hidden form, or hides a visible one, fading in 200 ms.
  void AfficherEnFondu() { FFondu.Afficher(); }
  void MasquerEnFondu() { FFondu.Masquer(); }
  bool Animation() const { return FFondu.EnCours(); }

  // The form's page of the help; with a title button, the button becomes the help button.
  virtual void SetIdentifiantAide(const std::string& AIdentifiant, TVrBoutonTitre* ABoutonAide = nullptr);
  const std::string& IdentifiantAide() const { return FIdentifiantAide; }
  // Help asked through the title's help button while no help page answers.
  TEvenementControle OnBoutonAideTitreClick;
  // Opens the form's help page, else calls OnBoutonAideTitreClick.
  void AideDemandee(TControl* ASender);

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;
  virtual void DoPostResize();

 private:
  TVrToastControle FToast{*this};
  TVrFondu FFondu{*this};
  std::string FIdentifiantAide;
  TVrCustomSkinnable FSkinnable{this};
  bool FSansBordure = false;
  bool FFermetureForcee = false;
  bool FRedimensionnable = false, FMaximiser = false, FMargesMinimales = false;
  bool FUneFoisMontree = false, FPositionnee = false, FADecalage = false;
  TPoint FDecalage;
  TPosition FPositionSauvee = TPosition::poDesigned;
  TForm* FAncre = nullptr;
  TRect FRectCaption;
  std::string FShowCaption;
  TypePCaptionFormat FShowCaptionFormat = pcfDefault;
  TAlignment FShowCaptionHAlign = taCenter;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  bool Maximisee() const;
  // At each showing: the point of the mouse (when no position was asked) and the anchor.
  void MemoriserAncre();
  // The work area a point is placed in: the anchor's monitor, else the main form's, else its own.
  TRect ZonePlacement() const;
  // Gives the desktop's frame the border style and the resizing asked.
  void AppliquerCadre() override;
  TPostResizeDiffere FPostResize{[this] { DoPostResize(); }};
  TDefilement FDefilement{*this};
  bool FDefilementMolette = false;
  // The bars fitting added (their room was added to the form).
  bool FAscenseurHAjoute = false, FAscenseurVAjoute = false;
  void AlignControls(TRect& ARect) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  // The form's scroll notifications, then the scrolling.
  bool TraiterDefilement(TMessage& AMessage);
};

// The form that owns new modal windows (FichePremierPlan of VrUtilitairesControles.h, excluding none).
TForm* FichePremierPlan();
