#pragma once
// Skinned hints: one hint window class for every tooltip of the program, showing plain text or an
// HTML fragment (a text starting with the HTML content marker, optionally followed by its width in
// square brackets), sized to its content, cut to the work area with red marks where it was cut,
// in the theme's colours with a thin frame. The hint manager makes it the class of every hint.
// The info tip window shows an informative hint at a point for one control (the edits use it).

#include <memory>
#include <string>

#include "platform/canvas/Image.h"
#include "platform/ui/FenetreHint.h"

class THtmlDocument;

class TVrHintCommun : public THintWindow {
 public:
  explicit TVrHintCommun(TComponent* AOwner);
  ~TVrHintCommun() override;
  static THintWindow* Creer(TComponent* AOwner) { return new TVrHintCommun(AOwner); }

  TRect CalcHintRect(int AMaxWidth, const std::string& AHint) override;
  // Moves the rectangle next to the pointer when it would leave the work area.
  void ActivateHint(const TRect& ARect, const std::string& AHint) override;

  // The pre-rendered picture and the times it was rendered (the same HTML hint is not rendered twice).
  const TImage& Image() const { return FImage; }
  int NombreRendus() const { return FRendus; }
  bool CoupeEnLargeur() const { return FCoupeLargeur; }
  bool CoupeEnHauteur() const { return FCoupeHauteur; }

 protected:
  void Paint() override;

 private:
  void Limiter(const TRect& ATravail);
  void MarquerCoupures();
  std::unique_ptr<THtmlDocument> FDocument;
  std::string FSource;  // the HTML of the current hint; empty for a plain one
  TImage FImage;
  TRect FRectHint;
  int FMargeH = 3, FMargeV = 1;
  bool FCoupeLargeur = false, FCoupeHauteur = false;
  int FRendus = 0;
};

// Installs the skinned hint window for every hint of the application while it lives.
class THintManager {
 public:
  THintManager();
  ~THintManager();
  THintManager(const THintManager&) = delete;
  THintManager& operator=(const THintManager&) = delete;
};

class TInfoTipWindow : public TVrHintCommun {
 public:
  // Owned by the control it serves.
  explicit TInfoTipWindow(TControl* AControl);
  TControl* Control() const { return FControl; }
  // Shows the text at the point (above it when it does not fit on the right of the area);
  // answers the tip's client origin on the screen.
  TPoint DisplayHint(const std::string& ATexte, const TRect& AZone, TPoint APoint);

 private:
  TControl* FControl;
};
