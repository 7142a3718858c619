#pragma once
// The page control of the class library: a row of tabs over a stack of tab sheets, one shown at a
// time. A click on a tab, Ctrl+Tab / Ctrl+Shift+Tab (anywhere inside the control) and, when the
// control has the focus, the left and right arrows switch pages; OnChanging may refuse.
// Subclasses paint the tabs and the frame in their own colours.

#include <functional>
#include <vector>

#include "platform/ui/Formes.h"

class TPageControl;

class TTabSheet : public TCustomControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  // Puts the sheet last in APageControl (and makes it its child); null takes it out.
  void SetPageControl(TPageControl* APageControl);
  int PageIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool AValeur);

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

class TPageControl : public TCustomControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int AIndex) const { return FPages.at(static_cast<size_t>(AIndex)); }
  TTabSheet* ActivePage() const { return FActive; }
  void SetActivePage(TTabSheet* APage);
  int ActivePageIndex() const;
  void SetActivePageIndex(int AIndex);
  // The next (or previous) page with a visible tab, wrapping round; through OnChanging.
  void SelectNextPage(bool AGoForward, bool ACheckTabVisible = true);

  // The tabs' height in pixels; 0: from the font.
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int AHauteur);
  int HauteurOnglets() const;
  // A tab's rectangle (empty for a hidden tab; AIndex a page, asserted), and the page whose tab is
  // at a point (-1: none).
  TRect RectOnglet(int AIndex) const;
  int OngletAuPoint(TPoint AP) const;
  int OngletSurvole() const { return FSurvol; }
  // Where the pages go.
  TRect DisplayRect() const;

  std::function<void(TPageControl* Sender, bool& AllowChange)> OnChanging;
  TEvenementControle OnChange;
  void WndProc(TMessage& AMessage) override;

 protected:
  // Answers whether the change went through (OnChanging, then the page, then OnChange).
  bool ChangerPage(TTabSheet* APage);
  void AlignControls(TRect& ARect) override;
  void Paint() override;
  virtual void PeindreOnglet(TCanvas& ACanvas, int AIndex, const TRect& ARect, bool AActif, bool ASurvol);
  virtual void PeindreCadre(TCanvas& ACanvas, const TRect& ADisplay);
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTARROWS; }

 private:
  friend class TTabSheet;
  void Inserer(TTabSheet* APage);
  void Retirer(TTabSheet* APage);
  void AfficherActive();
  bool FocusDedans() const;
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActive = nullptr;
  int FTabHeight = 0;
  int FSurvol = -1;
};
