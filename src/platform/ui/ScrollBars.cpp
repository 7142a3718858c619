/*
 * Turns arrows, track, thumb, keys and wheel into scroll codes, and codes into positions within a
 * range. Input handled by the control becomes a code that goes through Defiler: the model works
 * out the target, Scroll may alter it, and SetPosition clamps and stores it, repaints and reports
 * the change. Geometry is not kept: painting, hit testing and dragging each compute it afresh from
 * the client rectangle and the model, so it follows the latest position. Between a press and its
 * release, FEnfonce, FPrise and FPositionGlisse carry the state, and a timer repeats arrow and
 * track steps.
 */
#include "platform/ui/ScrollBars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {
constexpr uint32_t KDelaiRepetition = 400;  // ms before a held arrow or track repeats
constexpr uint32_t KIntervalleRepetition = 50;
constexpr int KLignesParCran = 3;
}  // namespace

// ---- the model ----

int TModeleDefilement::PositionMax() const { return PageSize > 0 ? std::max(Min, Max - PageSize + 1) : std::max(Min, Max); }

// PositionMax is at least Min, so the bounds given to clamp are in order even when Max is below
// Min. With 0 .. 100 and a page of 10 the last position is 91, which shows 91 to 100.
int TModeleDefilement::Borner(int APosition) const { return std::clamp(APosition, Min, PositionMax()); }

// An explicit LargeChange wins. Otherwise a page step is the page size, but no less than one line,
// so a bar without a page still moves when its track is clicked.
int TModeleDefilement::PasPage() const {
  if (LargeChange > 0) return LargeChange;
  return std::max(std::max(1, SmallChange), PageSize);
}

// Line and page codes start from the stored Position; APosition counts for scTrack and scPosition
// only. From position 5 in 0 .. 100 with a page of 10, scPageUp aims at -5 and gives 0.
int TModeleDefilement::Cible(TScrollCode ACode, int APosition) const {
  switch (ACode) {
    case TScrollCode::scLineUp: return Borner(Position - std::max(1, SmallChange));
    case TScrollCode::scLineDown: return Borner(Position + std::max(1, SmallChange));
    case TScrollCode::scPageUp: return Borner(Position - PasPage());
    case TScrollCode::scPageDown: return Borner(Position + PasPage());
    case TScrollCode::scPosition:
    case TScrollCode::scTrack: return Borner(APosition);
    case TScrollCode::scTop: return Min;
    case TScrollCode::scBottom: return PositionMax();
    case TScrollCode::scEndScroll: break;
  }
  return Borner(Position);
}

// A positive delta lowers the position. The division drops fractions: at 3 units a notch a delta
// of 60 moves 1 unit and a delta of 30 none. The result is brought into the range of int before it
// is narrowed, then into the bar's range.
int TModeleDefilement::ApresMolette(int ADelta, int APasParCran) const {
  // Wide integers: a large delta times a large step must not overflow.
  const int64_t deplacement = static_cast<int64_t>(ADelta) * APasParCran / KCranMolette;
  return Borner(static_cast<int>(std::clamp<int64_t>(Position - deplacement, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

// Arrows across the bar's direction give no code, so the caller can leave them to something else.
// The paging keys, Home and End give the same code for both kinds.
std::optional<TScrollCode> CodeDeTouche(uint16_t AKey, TScrollBarKind AKind) {
  const bool h = AKind == TScrollBarKind::sbHorizontal;
  switch (AKey) {
    case VK_UP: return h ? std::nullopt : std::optional(TScrollCode::scLineUp);
    case VK_DOWN: return h ? std::nullopt : std::optional(TScrollCode::scLineDown);
    case VK_LEFT: return h ? std::optional(TScrollCode::scLineUp) : std::nullopt;
    case VK_RIGHT: return h ? std::optional(TScrollCode::scLineDown) : std::nullopt;
    case VK_PRIOR: return TScrollCode::scPageUp;
    case VK_NEXT: return TScrollCode::scPageDown;
    case VK_HOME: return TScrollCode::scTop;
    case VK_END: return TScrollCode::scBottom;
    default: return std::nullopt;
  }
}

// ---- geometry and painting ----

TGeometrieBarre TGeometrieBarre::Calculer(const TRect& B, TScrollBarKind AKind, const TModeleDefilement& M) {
  TGeometrieBarre g;
  g.Kind = AKind;
  g.Barre = B;
  const bool h = AKind == TScrollBarKind::sbHorizontal;
  const int longueur = h ? B.Width() : B.Height();
  // Arrows are square, but share the bar when it is shorter than two of them.
  const int fleche = std::min(h ? B.Height() : B.Width(), longueur / 2);
  if (h) {
    g.FlecheAvant = Rect(B.Left, B.Top, B.Left + fleche, B.Bottom);
    g.FlecheApres = Rect(B.Right - fleche, B.Top, B.Right, B.Bottom);
    g.Piste = Rect(B.Left + fleche, B.Top, B.Right - fleche, B.Bottom);
  } else {
    g.FlecheAvant = Rect(B.Left, B.Top, B.Right, B.Top + fleche);
    g.FlecheApres = Rect(B.Left, B.Bottom - fleche, B.Right, B.Bottom);
    g.Piste = Rect(B.Left, B.Top + fleche, B.Right, B.Bottom - fleche);
  }
  const int piste = h ? g.Piste.Width() : g.Piste.Height();
  // Leaving here keeps Pouce empty, which hit testing and painting read as nothing to scroll. Past
  // this test PositionMax exceeds Min, so the division by course below is never by zero, and piste
  // is at least PouceMin, as the clamp needs.
  if (!M.Defilable() || piste < g.PouceMin) return g;
  const int64_t etendue = static_cast<int64_t>(M.Max) - M.Min + 1;
  // The thumb takes the same share of the track as the page takes of the range. A 16 by 132
  // vertical bar has a 100-pixel track; with 0 .. 99 and a page of 25 the thumb is 25 pixels long.
  // Without a page the 0 is raised to PouceMin.
  int taille = M.PageSize > 0 ? static_cast<int>(static_cast<int64_t>(piste) * M.PageSize / etendue) : 0;
  taille = std::clamp(taille, g.PouceMin, piste);
  const int64_t course = static_cast<int64_t>(M.PositionMax()) - M.Min;
  // The free track is shared over the positions that can be reached, so the last one puts the
  // thumb against the far arrow. In the same example position 30 gives 75 * 30 / 75 = 30 pixels
  // from the start of the track.
  const int debut = static_cast<int>((piste - taille) * (static_cast<int64_t>(M.Borner(M.Position)) - M.Min) / course);
  if (h)
    g.Pouce = Rect(g.Piste.Left + debut, B.Top, g.Piste.Left + debut + taille, B.Bottom);
  else
    g.Pouce = Rect(B.Left, g.Piste.Top + debut, B.Right, g.Piste.Top + debut + taille);
  return g;
}

TPartieBarre TGeometrieBarre::PartieAuPoint(TPoint P) const {
  if (!Barre.Contains(P)) return TPartieBarre::pbAucune;
  if (FlecheAvant.Contains(P)) return TPartieBarre::pbFlecheAvant;
  if (FlecheApres.Contains(P)) return TPartieBarre::pbFlecheApres;
  if (!Pouce.IsEmpty() && Pouce.Contains(P)) return TPartieBarre::pbPouce;
  // With no thumb there is no before or after on the track, so a press there yields no code.
  if (Pouce.IsEmpty()) return TPartieBarre::pbAucune;
  return Le(P) < DebutPouce() ? TPartieBarre::pbPisteAvant : TPartieBarre::pbPisteApres;
}

// The inverse of the thumb placement in Calculer; M must be the model the geometry was computed
// from. With a 100-pixel track, 0 .. 9 and a page of 5, the thumb is 50 long and 50 pixels cover 5
// positions: an offset of 14 gives (70 + 25) / 50 = 1, an offset of 15 gives 2.
int TGeometrieBarre::PositionPourPouce(int ADebut, const TModeleDefilement& M) const {
  const bool h = Kind == TScrollBarKind::sbHorizontal;
  const int piste = h ? Piste.Width() : Piste.Height();
  const int taille = h ? Pouce.Width() : Pouce.Height();
  const int libre = piste - taille;
  // A thumb as long as the track cannot move, and the division below would be by zero.
  if (libre <= 0) return M.Min;
  const int decalage = std::clamp(ADebut - (h ? Piste.Left : Piste.Top), 0, libre);
  const int64_t course = static_cast<int64_t>(M.PositionMax()) - M.Min;
  // Rounded to the nearest position, so a thumb put back where it was gives the same position.
  return M.Borner(M.Min + static_cast<int>((course * decalage + libre / 2) / libre));
}

namespace {
// A filled triangle pointing up, down, left or right in the middle of R.
void Triangle(TCanvas& C, const TRect& R, TScrollBarKind AKind, bool AAvant, TColor ACouleur) {
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  // A 16-pixel arrow gives d = 4: a base 8 across and a tip 5 away from it. The minimum of 2 keeps
  // a shape in very small arrows.
  const int d = std::max(2, std::min(R.Width(), R.Height()) / 4);
  std::array<TPoint, 3> p;
  if (AKind == TScrollBarKind::sbVertical)
    p = AAvant ? std::array<TPoint, 3>{TPoint{cx - d, cy + d / 2}, {cx + d, cy + d / 2}, {cx, cy - d / 2 - 1}}
               : std::array<TPoint, 3>{TPoint{cx - d, cy - d / 2}, {cx + d, cy - d / 2}, {cx, cy + d / 2 + 1}};
  else
    p = AAvant ? std::array<TPoint, 3>{TPoint{cx + d / 2, cy - d}, {cx + d / 2, cy + d}, {cx - d / 2 - 1, cy}}
               : std::array<TPoint, 3>{TPoint{cx - d / 2, cy - d}, {cx - d / 2, cy + d}, {cx + d / 2 + 1, cy}};
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = ACouleur;
  C.Pen.Style = TPenStyle::psSolid;
  C.Pen.Color = ACouleur;
  C.Polygon(p);
}
}  // namespace

void DessinerBarreDefilement(TCanvas& C, const TGeometrieBarre& G, const TCouleursBarre& K, TPartieBarre ASurvol,
                             TPartieBarre AEnfonce, bool AActive) {
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = K.Fond;
  C.FillRect(G.Barre);
  // A disabled bar and one with nothing to scroll look alike: both arrows in the disabled colour
  // and no thumb.
  const bool defile = AActive && !G.Pouce.IsEmpty();
  auto couleurFleche = [&](TPartieBarre APartie) {
    if (!defile) return K.Desactive;
    // Pressed is tested before hovered, since the pointer is usually over the part it holds down.
    return APartie == AEnfonce ? K.PouceEnfonce : APartie == ASurvol ? K.FlecheSurvol : K.Fleche;
  };
  Triangle(C, G.FlecheAvant, G.Kind, true, couleurFleche(TPartieBarre::pbFlecheAvant));
  Triangle(C, G.FlecheApres, G.Kind, false, couleurFleche(TPartieBarre::pbFlecheApres));
  if (!defile) return;
  // The thumb is inset from the bar's sides, as thin bars of current desktops are.
  TRect p = G.Pouce;
  // A fifth of the thickness on each side: 16 pixels lose 3 and 3 and leave a thumb 10 wide. Only
  // the drawing shrinks; hit testing keeps the full thickness.
  const int retrait = std::max(1, (G.Kind == TScrollBarKind::sbVertical ? p.Width() : p.Height()) / 5);
  if (G.Kind == TScrollBarKind::sbVertical) {
    p.Left += retrait;
    p.Right -= retrait;
  } else {
    p.Top += retrait;
    p.Bottom -= retrait;
  }
  C.Brush.Color = AEnfonce == TPartieBarre::pbPouce ? K.PouceEnfonce
                  : ASurvol == TPartieBarre::pbPouce ? K.PouceSurvol
                                                     : K.Pouce;
  C.FillRect(p);
}

// ---- the control ----

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  TabStop = false;
  SetBounds(0, 0, 121, KEpaisseurBarreDefilement);
}

// The timer's callback holds this, so the timer is dropped before the members Repeter reads.
TScrollBar::~TScrollBar() { FRepetition.reset(); }

void TScrollBar::SetKind(TScrollBarKind AKind) {
  // Without this test, setting the same kind again would swap width and height.
  if (AKind == FKind) return;
  FKind = AKind;
  // A bar turned keeps its thickness across.
  SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TScrollBar::SetPosition(int APosition) {
  const int p = FModele.Borner(APosition);
  // Compared after clamping, so a request beyond an end already reached neither repaints nor fires
  // OnChange.
  if (p == FModele.Position) return;
  FModele.Position = p;
  Invalidate();
  Change();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  FModele.Min = AMin;
  FModele.Max = std::max(AMin, AMax);
  const int ancienne = FModele.Position;
  FModele.Position = FModele.Borner(APosition);
  // Repainted even when the position stays, because a new range alone changes the thumb's place
  // and length.
  Invalidate();
  if (FModele.Position != ancienne) Change();
}

void TScrollBar::SetPageSize(int APage) {
  FModele.PageSize = std::clamp(APage, 0, std::max(0, FModele.Max - FModele.Min + 1));
  // A larger page lowers the last position. With 0 .. 100 at position 95, a page of 20 brings the
  // position to 81 and fires OnChange.
  SetPosition(FModele.Position);
  Invalidate();
}

void TScrollBar::Scroll(TScrollCode ACode, int& APosition) {
  if (OnScroll) OnScroll(this, ACode, APosition);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

// Scroll receives the target by reference, and whatever it leaves there is clamped again by
// SetPosition. scEndScroll is only announced and moves nothing. Destroying is asked after the
// handler, which may have begun the bar's destruction.
void TScrollBar::Defiler(TScrollCode ACode, int APosition) {
  int p = FModele.Cible(ACode, APosition);
  Scroll(ACode, p);
  if (ACode != TScrollCode::scEndScroll && !Destroying()) SetPosition(p);
}

TGeometrieBarre TScrollBar::Geometrie() const { return TGeometrieBarre::Calculer(ClientRect(), FKind, FModele); }

void TScrollBar::Paint() { DessinerBarreDefilement(Canvas(), Geometrie(), Couleurs(), FSurvol, FEnfonce, Enabled()); }

std::optional<TScrollCode> TScrollBar::CodeDePartie(TPartieBarre APartie) const {
  switch (APartie) {
    case TPartieBarre::pbFlecheAvant: return TScrollCode::scLineUp;
    case TPartieBarre::pbFlecheApres: return TScrollCode::scLineDown;
    case TPartieBarre::pbPisteAvant: return TScrollCode::scPageUp;
    case TPartieBarre::pbPisteApres: return TScrollCode::scPageDown;
    default: return std::nullopt;
  }
}

void TScrollBar::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft || !Enabled()) return;
  const TGeometrieBarre g = Geometrie();
  // The pressed part stays fixed until the release; Repeter compares the pointer's part with it,
  // and MouseUp uses it to decide whether an scEndScroll is due.
  FEnfonce = g.PartieAuPoint({AX, AY});
  FDernierPoint = {AX, AY};
  Invalidate();
  if (FEnfonce == TPartieBarre::pbPouce) {
    FGlisse = true;
    // Keeps the thumb from jumping to the pointer. Taken at 46 with its edge at 40, it is held 6
    // pixels in, and a pointer at 60 later puts the edge at 54.
    FPrise = g.Le({AX, AY}) - g.DebutPouce();
    FPositionGlisse = FModele.Position;
    return;
  }
  if (auto code = CodeDePartie(FEnfonce)) {
    // The first step is immediate; the timer adds the next after 400 ms, then one every 50 ms.
    Defiler(*code);
    if (!FRepetition) {
      FRepetition = std::make_unique<TTimer>();
      FRepetition->OnTimer = [this] { Repeter(); };
    }
    // Repeter leaves the short interval in the timer, so each press has to restore the long one.
    FRepetition->SetInterval(KDelaiRepetition);
    FRepetition->SetEnabled(true);
  }
}

void TScrollBar::Repeter() {
  FRepetition->SetInterval(KIntervalleRepetition);
  // Computed on each tick because the thumb moves under a still pointer. The timer runs on when
  // the parts differ, so a held arrow resumes once the pointer is back on it.
  const TPartieBarre ici = Geometrie().PartieAuPoint(FDernierPoint);
  // The track stops paging once the thumb reaches the pointer.
  if (ici != FEnfonce) return;
  if (auto code = CodeDePartie(FEnfonce)) Defiler(*code);
}

void TScrollBar::ArreterRepetition() {
  if (FRepetition) FRepetition->SetEnabled(false);
}

void TScrollBar::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  FDernierPoint = {AX, AY};
  if (FGlisse) {
    const TGeometrieBarre g = Geometrie();
    const int p = g.PositionPourPouce(g.Le({AX, AY}) - FPrise, FModele);
    // Compared with the last dragged position, so scTrack is sent once per new position and not
    // for each pixel. FModele.Position would not do, since a scroll handler may have set another
    // value.
    if (p != FPositionGlisse) {
      FPositionGlisse = p;
      Defiler(TScrollCode::scTrack, p);
    }
    // The hovered part is left alone during a drag.
    return;
  }
  const TPartieBarre survol = Geometrie().PartieAuPoint({AX, AY});
  if (survol != FSurvol) {
    FSurvol = survol;
    Invalidate();
  }
}

void TScrollBar::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  // Read before FEnfonce is cleared. A press that hit no part sends no scEndScroll on release.
  const bool enfonce = FEnfonce != TPartieBarre::pbAucune;
  ArreterRepetition();
  if (FGlisse) {
    // Cleared before the final scPosition, so a handler that asks PouceTenu already finds the
    // thumb released.
    FGlisse = false;
    Defiler(TScrollCode::scPosition, FPositionGlisse);
  }
  FEnfonce = TPartieBarre::pbAucune;
  Invalidate();
  if (enfonce && !Destroying()) Defiler(TScrollCode::scEndScroll);
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
}

void TScrollBar::MouseLeave() {
  if (FSurvol != TPartieBarre::pbAucune) {
    FSurvol = TPartieBarre::pbAucune;
    Invalidate();
  }
  TCustomControl::MouseLeave();
}

void TScrollBar::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The inherited handling comes first; if it sets the key to 0, no code is found below.
  TCustomControl::KeyDown(AKey, AShift);
  if (auto code = CodeDeTouche(AKey, FKind)) {
    Defiler(*code);
    // A held key may arrive here many times, but its release sends a single scEndScroll. The flag
    // also keeps KeyUp silent for a key that was not pressed in this bar.
    FToucheTenue = true;
    AKey = 0;
  }
}

void TScrollBar::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  if (FToucheTenue && CodeDeTouche(AKey, FKind)) {
    FToucheTenue = false;
    Defiler(TScrollCode::scEndScroll);
  }
}

bool TScrollBar::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  if (TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos)) return true;
  // Answering false leaves the wheel to the caller when this bar cannot move.
  if (!Enabled() || !FModele.Defilable()) return false;
  const int crans = ADelta / KCranMolette;
  if (crans == 0) return true;
  const TScrollCode code = crans > 0 ? TScrollCode::scLineUp : TScrollCode::scLineDown;
  // Each line is a code of its own: a delta of 240 is 2 notches, hence 6 scLineUp and as many
  // calls of Scroll, then one scEndScroll. Destroying is asked before each because a handler may
  // begin the bar's destruction.
  for (int i = 0; i < std::abs(crans) * KLignesParCran && !Destroying(); ++i) Defiler(code);
  if (!Destroying()) Defiler(TScrollCode::scEndScroll);
  return true;
}
