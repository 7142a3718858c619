#pragma once
// Scroll bars of the class library.
//  - TModeleDefilement: what a bar shows (Min .. Max, a page, a position, the line and page
//    steps) and where each scroll code, key or wheel turn leads. Pure: controls that draw their own
//    bars (lists, viewers, editors) use it as the scroll bar control does.
//  - TGeometrieBarre / DessinerBarreDefilement: the arrows, track and thumb of a bar in a
//    rectangle, the part under a point, the position a dragged thumb stands for, and the picture.
//  - TScrollBar: the control. The arrows step a line, the track pages towards the pointer (both
//    repeat while held), the thumb drags (scTrack while moving, scPosition then scEndScroll on
//    release), the wheel turns three lines a notch (120 of delta), and with the focus the arrows,
//    Page Up/Down, Home and End scroll. Every press or key ends with scEndScroll.
// Scrolled windows (ScrollBox.h) receive the codes as WM_HSCROLL / WM_VSCROLL.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Controles.h"
#include "platform/ws/Timer.h"

enum class TScrollCode : uint8_t { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
// ScrollPos: the position the code leads to; the handler may change it.
using TScrollEvent = std::function<void(TControl* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// WParam: the TScrollCode; LParam: the position it leads to (a handler of the window may change it).
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;

// One notch of the wheel.
inline constexpr int KCranMolette = 120;
// A bar's thickness at 96 pixels per inch.
inline constexpr int KEpaisseurBarreDefilement = 16;

struct TModeleDefilement {
  int Min = 0;
  int Max = 100;
  // The visible part, in units of the range (0: no page; the thumb then has its minimum length).
  int PageSize = 0;
  int Position = 0;
  int SmallChange = 1;
  // 0: the page size (at least one line).
  int LargeChange = 0;

  int PositionMax() const;
  int Borner(int APosition) const;
  // Something to scroll: the page does not show the whole range.
  bool Defilable() const { return PositionMax() > Min; }
  int PasPage() const;
  // The position a scroll code leads to from Position (APosition: the thumb's, for scTrack and
  // scPosition).
  [[nodiscard]] int Cible(TScrollCode ACode, int APosition = 0) const;
  // The position after ADelta of wheel (positive: towards Min) at APasParCran units a notch.
  [[nodiscard]] int ApresMolette(int ADelta, int APasParCran) const;
};

// The code of a key for a bar of that kind (arrows of its direction, Page Up/Down, Home, End).
std::optional<TScrollCode> CodeDeTouche(uint16_t AKey, TScrollBarKind AKind);

enum class TPartieBarre : uint8_t { pbAucune, pbFlecheAvant, pbPisteAvant, pbPouce, pbPisteApres, pbFlecheApres };

struct TGeometrieBarre {
  TScrollBarKind Kind = TScrollBarKind::sbVertical;
  TRect Barre, FlecheAvant, FlecheApres, Piste, Pouce;  // Pouce is empty when nothing scrolls
  int PouceMin = 8;

  static TGeometrieBarre Calculer(const TRect& ABarre, TScrollBarKind AKind, const TModeleDefilement& AModele);
  TPartieBarre PartieAuPoint(TPoint AP) const;
  // The position that puts the thumb's leading edge at ADebut (pixels along the bar).
  int PositionPourPouce(int ADebut, const TModeleDefilement& AModele) const;
  // Along the bar: x for a horizontal bar, y for a vertical one.
  int Le(TPoint AP) const { return Kind == TScrollBarKind::sbHorizontal ? AP.X : AP.Y; }
  int DebutPouce() const { return Kind == TScrollBarKind::sbHorizontal ? Pouce.Left : Pouce.Top; }
};

struct TCouleursBarre {
  TColor Fond = clBtnFace;
  TColor Fleche = clBtnText;
  TColor FlecheSurvol = clBtnShadow;
  TColor Pouce = clBtnShadow;
  TColor PouceSurvol = clGrayText;
  TColor PouceEnfonce = clBtnText;
  TColor Desactive = clGrayText;
};

void DessinerBarreDefilement(TCanvas& ACanvas, const TGeometrieBarre& AGeometrie, const TCouleursBarre& ACouleurs,
                             TPartieBarre ASurvol, TPartieBarre AEnfonce, bool AActive);

class TScrollBar : public TCustomControl {
 public:
  explicit TScrollBar(TComponent* AOwner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind AKind);
  const TModeleDefilement& Modele() const { return FModele; }
  int Min() const { return FModele.Min; }
  int Max() const { return FModele.Max; }
  int Position() const { return FModele.Position; }
  int PageSize() const { return FModele.PageSize; }
  int SmallChange() const { return FModele.SmallChange; }
  int LargeChange() const { return FModele.LargeChange; }
  // Sets the position (kept within the range); OnChange when it moved.
  void SetPosition(int APosition);
  // Range and position together; OnChange when the position moved. Never OnScroll.
  void SetParams(int APosition, int AMin, int AMax);
  void SetPageSize(int APage);
  void SetSmallChange(int A) { FModele.SmallChange = std::max(1, A); }
  void SetLargeChange(int A) { FModele.LargeChange = std::max(0, A); }
  // Runs a scroll code as the user's input does (Scroll, then the position).
  void Defiler(TScrollCode ACode, int APosition = 0);
  TGeometrieBarre Geometrie() const;
  TPartieBarre PartieSurvolee() const { return FSurvol; }
  TPartieBarre PartieEnfoncee() const { return FEnfonce; }
  bool PouceTenu() const { return FGlisse; }

  TScrollEvent OnScroll;
  TEvenementControle OnChange;

 protected:
  // OnScroll: may change APosition, which then becomes the position (not for scEndScroll).
  virtual void Scroll(TScrollCode ACode, int& APosition);
  virtual void Change();
  virtual TCouleursBarre Couleurs() const { return {}; }
  void Paint() override;
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyUp(uint16_t& AKey, TShiftState AShift) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTARROWS; }

 private:
  void Repeter();
  void ArreterRepetition();
  std::optional<TScrollCode> CodeDePartie(TPartieBarre APartie) const;
  TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
  TModeleDefilement FModele;
  TPartieBarre FSurvol = TPartieBarre::pbAucune;
  TPartieBarre FEnfonce = TPartieBarre::pbAucune;
  bool FGlisse = false;
  bool FToucheTenue = false;
  int FPrise = 0;  // from the thumb's leading edge to the pointer when the drag began
  int FPositionGlisse = 0;
  TPoint FDernierPoint;
  std::unique_ptr<TTimer> FRepetition;
};
