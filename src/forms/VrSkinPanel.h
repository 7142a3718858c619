#pragma once
// Skinned panels and frames: containers that take their skin lazily from their nearest skinned
// ancestor (when given a parent and before their background is erased) and paint it from the theme.
// A frame is the reusable pane (message bodies, the steps of the launcher); a panel groups controls.

#include <string>
#include <vector>

#include "forms/I_InfoDebug.h"
#include "forms/PostResizeDiffere.h"
#include "forms/VrGroupBox.h"
#include "forms/VrSkin.h"
#include "forms/VrToastControle.h"
#include "forms/VrUtilitairesControles.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/ui/Controles.h"
#include "platform/ui/ScrollBox.h"

// The effect a file drop would have, as the desktop shows it.
enum class TDragCursor : uint8_t { dcCopy, dcLink, dcMove };
class TVrSkinPanel;
using TFileDragAction = std::function<bool(TVrSkinPanel* ASender, TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor)>;
using TFileDragLeave = std::function<bool(TVrSkinPanel* ASender)>;
using TFileCustomDrag = std::function<void(TVrSkinPanel* ASender, TPoint AMousePos, TRect& ADragRect)>;

class TVrSkinPanel : public TCustomControl,
                     public ISkinnable,
                     public IInfoDebug,
                     public ICommandesDebug,
                     public ITransmetteurActivable {
 public:
  explicit TVrSkinPanel(TComponent* AOwner, const char* AElement = "panneau.fond") : TCustomControl(AOwner), FElement(AElement) {
    FSkinnable.OnInitialiseSkinData = [this](TVrSkinData* ASkinData) { SurInitialisationSkinData(ASkinData); };
  }
  VR_SKINNABLE_PAR_DETENTEUR
  // Each time the panel receives a skin (when it joins a skinned parent, or an ancestor gets one),
  // with that skin: what must be placed or coloured once the skin is there is done here.
  TEventInitSkinData OnPostInitSkinData;
  void SetParent(TWinControl* AParent) override;
  // With GestionActivation, the panel's enabled state goes down to what it holds (a disabled
  // panel's children look and act disabled).
  bool GestionActivation = false;
  void SetEnabled(bool AEnabled) override;
  TEvenementControle GetSurActivation() const override { return FTransmetteur.GetSurActivationB(); }
  void SetSurActivation(TEvenementControle A) override { FTransmetteur.SetSurActivationB(std::move(A)); }
  void MAJActivationDesDescandants(bool AValeur) override { FTransmetteur.MAJActivationDesDescandants(AValeur); }
  // Paints the parent's background colour instead of its own.
  bool ParentBackground = false;
  TEvenementControle OnPeindre;


  // The panel's toast, as the skinned form's.
  void AfficherToast(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) { FToast.Afficher(AGenre, ATexte, ADansLeCoin); }
  void AfficherToastTemporaire(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin, uint32_t ADureeMs) {
    FToast.AfficherTemporaire(AGenre, ATexte, ADansLeCoin, ADureeMs);
  }
  void MasquerToast() { FToast.Masquer(); }
  bool ToastVisible() const { return FToast.Visible(); }

  // Under dgErreur a panel without skin data; under dgInfos the skin's colour set, and where the
  // caption was drawn while it is shown.
  TypeDicoDebug InfosDebug(TypeDebugGeneriques AGenres) override;
  // The spy's commands: the caption shown or not.
  TDbgCommandList CommandesDebug() override;

  // The panel's own caption (its Caption), drawn over its background while AfficherCaption is on
  // (off by default) in CaptionFormat, placed by the two alignments; a font given to the panel
  // draws it from then on (CaptionFormat becomes pcfCustomized).
  bool AfficherCaption() const { return FAfficherCaption; }
  void SetAfficherCaption(bool AValeur);
  TypePCaptionFormat CaptionFormat() const { return FCaptionFormat; }
  void SetCaptionFormat(TypePCaptionFormat AFormat);
  void SetAlignementCaption(TAlignment AH, TVerticalAlignment AV);
  // Where the caption was last drawn (empty while it is not shown).
  const TRect& RectCaptionPanneau() const { return FRectCaptionPanneau; }

  // OnPreResize before each size change; OnPostResize once after a burst of them, once the
  // messages pending are handled (at once when the panel shows meanwhile).
  TEvenementControle OnPreResize;
  TEvenementControle OnPostResize;
  bool PostResizeEnAttente() const { return FPostResize.EnAttente(); }

  // Files dragged from the desktop: only existing files count; a drag without any is refused
  // before any handler runs. Without handlers the files are taken as a copy, the frame covering
  // the whole panel. The handlers read the files from FichiersGlisses.
  TFileDragAction OnFileDragEnter, OnFileDrop, OnFileDragOver;
  TFileDragLeave OnFileDragLeave;
  TFileCustomDrag OnFileCustomDrag;
  const std::vector<std::string>& FichiersGlisses() const { return FFichiersGlisses; }
  // The frame veiled while files are over the panel (empty when none), and the last answer.
  const TRect& CadreGlisser() const { return FCadreGlisser; }
  bool GlisserAccepte() const { return FGlisserAccepte; }
  void WndProc(TMessage& AMessage) override;

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;
  virtual bool DoFileDragEnter(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor);
  virtual bool DoFileDrop(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor);
  virtual bool DoFileDragOver(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor, bool& AAfficherCadre);
  virtual bool DoFileDragLeave();
  virtual void DoPreResize();
  virtual void DoPostResize();
  virtual void SurInitialisationSkinData(TVrSkinData* ASkinData) {
    if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
  }
  // Run once, when the panel first joins a parent (its window comes to be): what needs the
  // panel's skin and metrics is set up here.
  virtual void ChangementSkin() {}

 private:
  bool FChangementSkinFait = false;
  bool FAfficherCaption = false;
  TypePCaptionFormat FCaptionFormat = pcfDefault;
  TAlignment FAlignementCaption = taCenter;
  TVerticalAlignment FAlignementVCaption = taVerticalCenter;
  TRect FRectCaptionPanneau;
  TPostResizeDiffere FPostResize{[this] { DoPostResize(); }};
  void LireFichiersGlisses(const std::vector<std::string>& AFichiers);
  void GlisserFichiers(TGlisserFichiers& AGlisser);
  TVrCustomSkinnable FSkinnable{this};
  const char* FElement;
  TVrTransmetteurActivation FTransmetteur{this};
  TVrToastControle FToast{*this};
  std::vector<std::string> FFichiersGlisses;
  TRect FCadreGlisser;
  bool FGlisserAccepte = false;
};

class TVrSkinFrame : public TVrSkinPanel, public IControleDefilant {
 public:
  explicit TVrSkinFrame(TComponent* AOwner) : TVrSkinPanel(AOwner, "cadre.fond") { InitialiserDefilement(); }

  // A text drawn over the whole client area, which then takes the frame's colour; empty: none.
  const std::string& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const std::string& ATexte);
  void SetShowCaptionHAlign(TAlignment AAlignement);
  void SetShowCaptionVAlign(TVerticalAlignment AAlignement);
  // pcfDefault: the theme's default font; pcfMainInformation: bold; pcfCustomized: the frame's own.
  void SetShowCaptionFormat(TypePCaptionFormat AFormat);
  // Where the text was last drawn (empty when none).
  const TRect& RectCaption() const { return FRectCaption; }
  // The panel's texts, and under dgInfos where the caption was drawn when there is one.
  TypeDicoDebug InfosDebug(TypeDebugGeneriques AGenres) override;

  // Scroll bars in step with the content: each shown exactly when its range exceeds the frame's
  // width or height. The owner sets the ranges, or AutoScroll takes them from the children.
  TDefilement& Defilement() override { return FDefilement; }
  TControlScrollBar& HorzScrollBar() { return FDefilement.HorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return FDefilement.VertScrollBar; }
  void SetAutoScroll(bool AValeur);
  // The scroll code and the position, which the handler may change.
  std::function<void(TControl* ASender, uint8_t ACode, int& APosition)> OnDefilementHorizontal;
  std::function<void(TControl* ASender, uint8_t ACode, int& APosition)> OnDefilementVertical;
  void ScaleBy(int AM, int AD) override;
  void WndProc(TMessage& AMessage) override;
  void SetParent(TWinControl* AParent) override;
  ~TVrSkinFrame() override;

  // Life-cycle events: OnCreate once the frame is built and first joins a parent (its owner has
  // set it up by then), OnShowingChanged each time the frame starts or stops being shown (itself,
  // or an ancestor, shown or hidden), OnDestroy before it goes.
  std::function<void()> OnCreate;
  std::function<void()> OnShowingChanged;
  std::function<void()> OnDestroy;
 protected:
  void Paint() override;
  virtual void DoShowingChanged();
  // After a burst of size changes a frame with a caption text is painted again.
  void DoPostResize() override;

  void AlignControls(TRect& ARect) override;
  void ControleDeplace(TControl* AControl) override { FDefilement.ControleDeplace(AControl); }
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void TraiterDefilement(TMessage& AMessage);

 private:
  std::string FShowCaption;
  TAlignment FShowCaptionHAlign = taCenter;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  TypePCaptionFormat FShowCaptionFormat = pcfDefault;
  TRect FRectCaption;
  void InitialiserDefilement();
  void VerifierShowing();
  TDefilement FDefilement{*this};
  bool FCree = false, FShowingConnu = false;
};
