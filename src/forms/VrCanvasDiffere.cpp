/*
 * Records drawing calls as a list of operations and plays back those that meet a band of rows.
 * Each drawing method goes through Ajouter, which captures the pen, brush, font, modes and clip of
 * the moment with the rows the drawing may touch, then fills in the arguments of its kind. Rejouer
 * first brings the summaries of the runs up to date, then uses them to pass over whole runs, and
 * finally filters single operations. The list only grows until Vider empties it, and both the
 * summaries and the clip indexes rely on that.
 */
#include "forms/VrCanvasDiffere.h"

#include <algorithm>
#include <climits>

// One record serves the whole set of kinds, and Genre tells which fields mean something. A and B
// hold a position for texts and images and the corner sizes for a rounded rectangle; D1 and D2
// hold the start and sweep of a pie or an arc.
struct TCanvasDiffere::TOperation {
  TGenre Genre;
  int Haut, Bas;  // rows the operation may touch; INT_MIN / INT_MAX when unknown
  TPen Pen;
  TBrush Brush;
  TFont Font;
  bool Lisse = false, DemiPixel = true;
  TRect R{};
  int A = 0, B = 0;
  double D1 = 0, D2 = 0;
  uint8_t Alpha = 255;
  TColor Couleur = clNone;
  std::string Texte;
  std::vector<TPoint> Points;
  std::shared_ptr<const TImage> Image;
  std::shared_ptr<const TChemin> Chemin;
  size_t Clip = 0;  // the clip in force (index of FClips; 0: none)
  TRemplissageLisse Remplissage;
  TTraitLisse Trait;
};

namespace {
// With no points this stays at INT_MAX while BasDe stays at INT_MIN: the extent is inverted, so an
// empty polygon meets no ordinary band and is skipped.
int HautDe(std::span<const TPoint> P) {
  int h = INT_MAX;
  for (const TPoint& p : P) h = std::min(h, p.Y);
  return h;
}
int BasDe(std::span<const TPoint> P) {
  int b = INT_MIN;
  for (const TPoint& p : P) b = std::max(b, p.Y);
  return b;
}
// Rebuilds the path segment by segment, moved up by ADy. Points are kept in the corner of Boite;
// an arc moves its box and keeps its angles.
TChemin Decaler(const TChemin& AChemin, double ADy) {
  TChemin c;
  for (const auto& s : AChemin.Segments()) {
    switch (s.Type) {
      case TChemin::TypeSegment::sgDebut: c.Debut(s.Boite.X, s.Boite.Y - ADy); break;
      case TChemin::TypeSegment::sgLigne: c.Ligne(s.Boite.X, s.Boite.Y - ADy); break;
      case TChemin::TypeSegment::sgArc: {
        TRectF b = s.Boite;
        b.Y -= ADy;
        c.Arc(b, s.Debut, s.Balayage);
        break;
      }
      case TChemin::TypeSegment::sgFermer: c.Fermer(); break;
    }
  }
  return c;
}
TRect Haut(TRect R, int ADy) {
  R.Top -= ADy;
  R.Bottom -= ADy;
  return R;
}
}  // namespace

namespace {
// Half the integer range on each side: the width is 1073741823 + 1073741824 = 2147483647, which
// still fits an int, and a shift by ADy has room left.
constexpr TRect KSansClip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
}

// Ajouter and ClipRect read the top of the clip stack, so the stack must hold its first entry from
// construction on.
TCanvasDiffere::TCanvasDiffere() { Vider({0, 0}); }
// Defined here and not in the header, because destroying the vector needs the complete TOperation.
TCanvasDiffere::~TCanvasDiffere() = default;
size_t TCanvasDiffere::NombreOperations() const { return FOperations.size(); }

// The summaries go with the operations they describe, and clip 0 is put back as "no clip". Saved
// clip levels are dropped as well; the current pen, brush and font are left as they are.
void TCanvasDiffere::Vider(TSize ATaille) {
  FOperations.clear();
  FTroncons.clear();
  FResumees = 0;
  FTaille = ATaille;
  FClips.assign(1, KSansClip);
  FPileClip.assign(1, 0);
}

TCanvas& TCanvasDiffere::Mesure() {
  // The measuring canvas is created at the first need and kept. The font is copied again at each
  // call, since it may have changed between two measures.
  if (!FMesure) FMesure = std::make_unique<TCanvasImage>(FImageMesure);
  FMesure->Font = Font;
  return *FMesure;
}

// Returns the new operation for the caller to complete at once: the next call may move the
// vector's storage and leave the reference dangling.
TCanvasDiffere::TOperation& TCanvasDiffere::Ajouter(TGenre AGenre, int AHaut, int ABas) {
  TOperation& o = FOperations.emplace_back();
  o.Genre = AGenre;
  o.Haut = AHaut;
  o.Bas = ABas;
  o.Pen = Pen;
  o.Brush = Brush;
  o.Font = Font;
  o.Lisse = ModeLisse();
  o.DemiPixel = DemiPixel();
  o.Clip = FPileClip.back();
  return o;
}

void TCanvasDiffere::FillRect(const TRect& ARect) { Ajouter(TGenre::FillRect, ARect.Top, ARect.Bottom).R = ARect; }
void TCanvasDiffere::FrameRect(const TRect& ARect) { Ajouter(TGenre::FrameRect, ARect.Top, ARect.Bottom).R = ARect; }
void TCanvasDiffere::Rectangle(const TRect& ARect) {
  // The outline may spill over the rectangle, so the rows are widened by the pen's width on both
  // sides; too narrow an extent would make the shape vanish at the edge of a band.
  Ajouter(TGenre::Rectangle, ARect.Top - Pen.Width, ARect.Bottom + Pen.Width).R = ARect;
}
void TCanvasDiffere::RoundRect(const TRect& ARect, int AX, int AY) {
  TOperation& o = Ajouter(TGenre::RoundRect, ARect.Top - Pen.Width, ARect.Bottom + Pen.Width);
  o.R = ARect;
  o.A = AX;
  o.B = AY;
}
void TCanvasDiffere::Ellipse(const TRect& ARect) { Ajouter(TGenre::Ellipse, ARect.Top - Pen.Width, ARect.Bottom + Pen.Width).R = ARect; }
void TCanvasDiffere::Pie(const TRect& ARect, double ADebut, double ABalayage) {
  TOperation& o = Ajouter(TGenre::Pie, ARect.Top - Pen.Width, ARect.Bottom + Pen.Width);
  o.R = ARect;
  o.D1 = ADebut;
  o.D2 = ABalayage;
}
void TCanvasDiffere::Arc(const TRect& ARect, double ADebut, double ABalayage) {
  TOperation& o = Ajouter(TGenre::Arc, ARect.Top - Pen.Width, ARect.Bottom + Pen.Width);
  o.R = ARect;
  o.D1 = ADebut;
  o.D2 = ABalayage;
}
void TCanvasDiffere::Polygon(std::span<const TPoint> APoints) {
  Ajouter(TGenre::Polygon, HautDe(APoints) - Pen.Width, BasDe(APoints) + Pen.Width).Points.assign(APoints.begin(), APoints.end());
}
void TCanvasDiffere::Polyline(std::span<const TPoint> APoints) {
  Ajouter(TGenre::Polyline, HautDe(APoints) - Pen.Width, BasDe(APoints) + Pen.Width).Points.assign(APoints.begin(), APoints.end());
}

// The rows are estimated generously from the font's height: for a height of -16, h is 2 * 16 + 8 =
// 40, and a text at row 100 is kept for rows 98 to 140.
void TCanvasDiffere::TextOut(int AX, int AY, std::string_view ATexte) {
  // A turned text may reach anywhere around its origin: it is always played.
  const int h = 2 * std::abs(Font.Height) + 8;
  TOperation& o = Font.Orientation != 0 ? Ajouter(TGenre::TextOut, INT_MIN, INT_MAX) : Ajouter(TGenre::TextOut, AY - 2, AY + h);
  o.A = AX;
  o.B = AY;
  o.Texte = ATexte;
}
TSize TCanvasDiffere::TextExtent(std::string_view ATexte) { return Mesure().TextExtent(ATexte); }
std::vector<int> TCanvasDiffere::PositionsCaracteres(std::string_view ATexte) { return Mesure().PositionsCaracteres(ATexte); }
std::optional<TRect> TCanvasDiffere::LimitesEncre(std::string_view ATexte) { return Mesure().LimitesEncre(ATexte); }

void TCanvasDiffere::InverserRect(const TRect& ARect) { Ajouter(TGenre::Inverser, ARect.Top, ARect.Bottom).R = ARect; }
void TCanvasDiffere::MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) {
  TOperation& o = Ajouter(TGenre::Melanger, ARect.Top, ARect.Bottom);
  o.R = ARect;
  o.Couleur = AColor;
  o.Alpha = AAlpha;
}
void TCanvasDiffere::Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha) {
  TOperation& o = Ajouter(TGenre::Draw, AY, AY + AImage.Height());
  o.A = AX;
  o.B = AY;
  o.Alpha = AAlpha;
  // The operation holds its own image object, so the caller's may be gone by the time of the
  // replay; the shared pointer keeps the record cheap to move when the list grows.
  o.Image = std::make_shared<const TImage>(AImage);
}
void TCanvasDiffere::StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha) {
  TOperation& o = Ajouter(TGenre::StretchDraw, ARect.Top, ARect.Bottom);
  o.R = ARect;
  o.Alpha = AAlpha;
  o.Image = std::make_shared<const TImage>(AImage);
}
void TCanvasDiffere::RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) {
  // The extent of a path is not computed: unlimited rows make it play in any band, and keep its
  // whole run from being skipped.
  TOperation& o = Ajouter(TGenre::RemplirChemin, INT_MIN, INT_MAX);
  o.Chemin = std::make_shared<const TChemin>(AChemin);
  o.Remplissage = ARemplissage;
}
void TCanvasDiffere::TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) {
  TOperation& o = Ajouter(TGenre::TracerChemin, INT_MIN, INT_MAX);
  o.Chemin = std::make_shared<const TChemin>(AChemin);
  o.Trait = ATrait;
}
void TCanvasDiffere::IntersectClipRect(const TRect& ARect) {
  TRect c = FClips[FPileClip.back()];
  c.Left = std::max(c.Left, ARect.Left);
  c.Top = std::max(c.Top, ARect.Top);
  c.Right = std::min(c.Right, ARect.Right);
  c.Bottom = std::min(c.Bottom, ARect.Bottom);
  // A new entry is added instead of changing the current one, because operations already recorded
  // refer to theirs by index. Only the top of the stack moves to it, so restoring brings the wider
  // clip back.
  FClips.push_back(c);
  FPileClip.back() = FClips.size() - 1;
}
TRect TCanvasDiffere::ClipRect() const { return FClips[FPileClip.back()]; }
void TCanvasDiffere::SauverPropre() { FPileClip.push_back(FPileClip.back()); }
void TCanvasDiffere::RestaurerPropre() {
  // The bottom level stays, so an unmatched restore cannot leave the stack empty.
  if (FPileClip.size() > 1) FPileClip.pop_back();
}

void TCanvasDiffere::Resumer() const {
  if (FResumees == FOperations.size()) return;
  // Operations are only ever added; the last run may have grown since it was summed up.
  if (FResumees % KTroncon != 0) FTroncons.pop_back();
  for (size_t debut = FTroncons.size() * KTroncon; debut < FOperations.size(); debut += KTroncon) {
    TTroncon t{INT_MAX, INT_MIN};
    for (size_t i = debut; i < std::min(FOperations.size(), debut + KTroncon); ++i) {
      t.Haut = std::min(t.Haut, FOperations[i].Haut);
      t.Bas = std::max(t.Bas, FOperations[i].Bas);
    }
    FTroncons.push_back(t);
  }
  FResumees = FOperations.size();
}

void TCanvasDiffere::Rejouer(TCanvas& C, int ADy, int AHaut, int ABas) const {
  Resumer();
  const TSauvegardeCanvas garde(C);
  // The state without any recorded clip, to which each change of clip comes back.
  int niveau = C.Save();
  size_t clip = 0;
  for (size_t i = 0; i < FOperations.size(); ++i) {
    if (i % KTroncon == 0) {
      const TTroncon& t = FTroncons[i / KTroncon];
      if (t.Bas < AHaut || t.Haut >= ABas) {
        // Jumps to the last operation of the run; the loop's own increment then reaches the next
        // one.
        i += KTroncon - 1;
        continue;
      }
    }
    const TOperation& o = FOperations[i];
    // The bottom is compared strictly, so an operation ending exactly on AHaut is still played:
    // one too many costs little, one too few would leave a hole.
    if (o.Bas < AHaut || o.Haut >= ABas) continue;
    if (o.Clip != clip) {
      // Clips can only be narrowed by intersection, so the previous one is undone by a restore
      // before the next is applied. The pen, brush and font are set after this, since a restore
      // may bring older ones back.
      C.Restore(niveau);
      niveau = C.Save();
      clip = o.Clip;
      if (clip != 0) C.IntersectClipRect(Haut(FClips[clip], ADy));
    }
    C.Pen = o.Pen;
    C.Brush = o.Brush;
    C.Font = o.Font;
    C.SetModeLisse(o.Lisse);
    C.SetDemiPixel(o.DemiPixel);
    const TRect r = Haut(o.R, ADy);
    switch (o.Genre) {
      case TGenre::FillRect: C.FillRect(r); break;
      case TGenre::FrameRect: C.FrameRect(r); break;
      case TGenre::Rectangle: C.Rectangle(r); break;
      case TGenre::RoundRect: C.RoundRect(r, o.A, o.B); break;
      case TGenre::Ellipse: C.Ellipse(r); break;
      case TGenre::Pie: C.Pie(r, o.D1, o.D2); break;
      case TGenre::Arc: C.Arc(r, o.D1, o.D2); break;
      case TGenre::Polygon:
      case TGenre::Polyline: {
        // Shifts a copy: the recorded points must stay in document coordinates for the next
        // replay, with another offset.
        std::vector<TPoint> p = o.Points;
        for (TPoint& q : p) q.Y -= ADy;
        if (o.Genre == TGenre::Polygon) C.Polygon(p);
        else C.Polyline(p);
        break;
      }
      case TGenre::TextOut: C.TextOut(o.A, o.B - ADy, o.Texte); break;
      case TGenre::Inverser: C.InverserRect(r); break;
      case TGenre::Melanger: C.MelangerRect(r, o.Couleur, o.Alpha); break;
      case TGenre::Draw: C.Draw(o.A, o.B - ADy, *o.Image, o.Alpha); break;
      case TGenre::StretchDraw: C.StretchDraw(r, *o.Image, o.Alpha); break;
      case TGenre::RemplirChemin: C.RemplirChemin(Decaler(*o.Chemin, ADy), o.Remplissage); break;
      case TGenre::TracerChemin: C.TracerChemin(Decaler(*o.Chemin, ADy), o.Trait); break;
    }
  }
}
