#pragma once
// Skinned panels and frames: containers that take their skin lazily from their nearest skinned
// ancestor (when given a parent and before their background is erased) and paint it from the theme.
// A frame is the reusable pane (message bodies, the steps of the launcher); a panel groups controls.

#include <string>
#include <vector>

#include "forms/I_InfoDebug.h"
#include "forms/VrSkin.h"
#include "forms/VrToastControle.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/ui/Controles.h"

// The effect a file drop would have, as the desktop shows it.
enum class TDragCursor : uint8_t { dcCopy, dcLink, dcMove };
class TVrSkinPanel;
using TFileDragAction = std::function<bool(TVrSkinPanel* ASender, TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor)>;
using TFileDragLeave = std::function<bool(TVrSkinPanel* ASender)>;
using TFileCustomDrag = std::function<void(TVrSkinPanel* ASender, TPoint AMousePos, TRect& ADragRect)>;

class TVrSkinPanel : public TCustomControl, public ISkinnable, public IInfoDebug {
 public:
  explicit TVrSkinPanel(TComponent* AOwner, const char* AElement = "panneau.fond") : TCustomControl(AOwner), FElement(AElement) {}
  VR_SKINNABLE_PAR_DETENTEUR
  void SetParent(TWinControl* AParent) override;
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

  std::vector<std::string> InfosDebug() override;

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

 private:
  void LireFichiersGlisses(const std::vector<std::string>& AFichiers);
  void GlisserFichiers(TGlisserFichiers& AGlisser);
  TVrCustomSkinnable FSkinnable{this};
  const char* FElement;
  TVrToastControle FToast{*this};
  std::vector<std::string> FFichiersGlisses;
  TRect FCadreGlisser;
  bool FGlisserAccepte = false;
};

class TVrSkinFrame : public TVrSkinPanel {
 public:
  explicit TVrSkinFrame(TComponent* AOwner) : TVrSkinPanel(AOwner, "cadre.fond") {}

  // A text drawn over the whole client area, which then takes the frame's colour; empty: none.
  const std::string& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const std::string& ATexte);
  void SetShowCaptionHAlign(TAlignment AAlignement);
  void SetShowCaptionVAlign(TVerticalAlignment AAlignement);
  // Where the text was last drawn (empty when none).
  const TRect& RectCaption() const { return FRectCaption; }

 protected:
  void Paint() override;

 private:
  std::string FShowCaption;
  TAlignment FShowCaptionHAlign = taCenter;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  TRect FRectCaption;
};
