/*
 * Stands in for a drawing surface in tests: nothing is painted, and drawing calls become
 * TAppelCanvas entries appended to FAppels, to be read back whole, by name or as text. The drawing
 * methods flatten their geometry to integers and hand it to Noter, which adds a snapshot of the
 * drawing state. The measuring methods leave no entry and answer from the fixed metric. The clip
 * lives apart in FClip, with FPileClip as its save stack; it does not filter what is recorded.
 */
#include "platform/canvas/CanvasEnregistreur.h"

#include <cmath>
#include <cstdlib>

#include "platform/canvas/Image.h"
#include "platform/rtl/Utf16.h"

TCanvasEnregistreur::TCanvasEnregistreur(TSize ATaille) : FTaille(ATaille), FClip(Rect(0, 0, ATaille.cx, ATaille.cy)) {}

// Returns copies, so the result stays valid after Vider or further drawing. The name must match
// exactly, case included.
std::vector<TAppelCanvas> TCanvasEnregistreur::AppelsDe(std::string_view ANom) const {
  std::vector<TAppelCanvas> r;
  for (const auto& a : FAppels)
    if (a.Nom == ANom) r.push_back(a);
  return r;
}

// Pen, brush, font, flags and alpha are left out, so calls that differ only in those give
// identical lines; compare the entries themselves to check them. TextOut at (5, 7) of ab reads:
// TextOut 5 7 "ab".
std::string TCanvasEnregistreur::Journal() const {
  std::string r;
  for (const auto& a : FAppels) {
    r += a.Nom;
    for (int v : a.Valeurs) r += ' ' + std::to_string(v);
    if (!a.Texte.empty()) r += " \"" + a.Texte + '"';
    r += '\n';
  }
  return r;
}

// Each value is independent: one that is zero or negative falls back to the size derived from the
// font.
void TCanvasEnregistreur::SetMetrique(int ALargeurCaractere, int AHauteurLigne) {
  FLargeurCaractere = ALargeurCaractere;
  FHauteurLigne = AHauteurLigne;
}

int TCanvasEnregistreur::LargeurCaractere() const {
  // A font height of -13 gives (13 + 1) / 2 = 7. Height 0 would give 0, hence the floor of 1. The
  // font is read at each call, so changing it changes the measure.
  return FLargeurCaractere > 0 ? FLargeurCaractere : std::max(1, (std::abs(Font.Height) + 1) / 2);
}

int TCanvasEnregistreur::HauteurLigne() const {
  return FHauteurLigne > 0 ? FHauteurLigne : std::abs(Font.Height) + 2;
}

// Pen, Brush and Font are copied here, so changing them later does not alter past entries. The
// initialiser is positional and must follow the field order of TAppelCanvas.
void TCanvasEnregistreur::Noter(std::string ANom, std::vector<int> AValeurs, std::string ATexte, uint32_t AFlags,
                                int AAlpha) {
  FAppels.push_back({std::move(ANom), std::move(AValeurs), std::move(ATexte), Pen, Brush, Font, ModeLisse(), AFlags, AAlpha});
}

namespace {
std::vector<int> V(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
// Coordinates are interleaved X, Y, so n points give 2n values.
std::vector<int> VPoints(std::span<const TPoint> P) {
  std::vector<int> r;
  for (const auto& p : P) {
    r.push_back(p.X);
    r.push_back(p.Y);
  }
  return r;
}
// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Arrondi(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

void TCanvasEnregistreur::FillRect(const TRect& ARect) { Noter("FillRect", V(ARect)); }
void TCanvasEnregistreur::FrameRect(const TRect& ARect) { Noter("FrameRect", V(ARect)); }
void TCanvasEnregistreur::Rectangle(const TRect& ARect) { Noter("Rectangle", V(ARect)); }
void TCanvasEnregistreur::RoundRect(const TRect& ARect, int ALargeurCoin, int AHauteurCoin) {
  auto v = V(ARect);
  v.push_back(ALargeurCoin);
  v.push_back(AHauteurCoin);
  Noter("RoundRect", v);
}
void TCanvasEnregistreur::Ellipse(const TRect& ARect) { Noter("Ellipse", V(ARect)); }
// Both angles follow the four edges, rounded to whole numbers: 22.5 is recorded as 23.
void TCanvasEnregistreur::Pie(const TRect& ARect, double ADebut, double ABalayage) {
  auto v = V(ARect);
  v.push_back(Arrondi(ADebut));
  v.push_back(Arrondi(ABalayage));
  Noter("Pie", v);
}
void TCanvasEnregistreur::Arc(const TRect& ARect, double ADebut, double ABalayage) {
  auto v = V(ARect);
  v.push_back(Arrondi(ADebut));
  v.push_back(Arrondi(ABalayage));
  Noter("Arc", v);
}
void TCanvasEnregistreur::Polygon(std::span<const TPoint> APoints) { Noter("Polygon", VPoints(APoints)); }
void TCanvasEnregistreur::Polyline(std::span<const TPoint> APoints) { Noter("Polyline", VPoints(APoints)); }
void TCanvasEnregistreur::TextOut(int AX, int AY, std::string_view ATexte) {
  Noter("TextOut", {AX, AY}, std::string(ATexte));
}

// Counts UTF-16 units, so a character outside the basic plane is two advances wide. Line breaks
// are not interpreted, and empty text still has the height of a line.
TSize TCanvasEnregistreur::TextExtent(std::string_view ATexte) {
  return {static_cast<int>(LongueurUtf16(ATexte)) * LargeurCaractere(), HauteurLigne()};
}

// The base method takes ARect by non-const reference, so noting it first keeps the caller's values
// in the entry.
int TCanvasEnregistreur::DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags) {
  // Recorded first, then the lines it writes as TextOut calls.
  Noter("DrawText", V(ARect), std::string(ATexte), AFlags);
  return TCanvas::DrawText(ATexte, ARect, AFlags);
}

std::optional<TRect> TCanvasEnregistreur::LimitesEncre(std::string_view ATexte) {
  // Ink spans the non-blank characters, from a fifth of the line below its top to a fifth above
  // its bottom.
  const std::u16string t = VersUtf16(ATexte);
  const size_t debut = t.find_first_not_of(u" \t");
  // Only spaces and tabs count as blank. With 7-pixel characters and a 15-pixel line, " ab " has
  // its ink at (7, 3, 21, 12).
  if (debut == std::u16string::npos) return std::nullopt;
  const size_t fin = t.find_last_not_of(u" \t") + 1;
  const int l = LargeurCaractere(), h = HauteurLigne();
  return Rect(int(debut) * l, h / 5, int(fin) * l, h - h / 5);
}

// The colour goes into Flags as given, without resolving system colours.
void TCanvasEnregistreur::MelangerRect(const TRect& ARect, TColor AColor, uint8_t AAlpha) {
  Noter("MelangerRect", V(ARect), {}, static_cast<uint32_t>(AColor), AAlpha);
}

void TCanvasEnregistreur::InverserRect(const TRect& ARect) { Noter("InverserRect", V(ARect), {}, 0, 0); }

// Only the image's size is kept, not its pixels or a reference to it.
void TCanvasEnregistreur::Draw(int AX, int AY, const TImage& AImage, uint8_t AAlpha) {
  Noter("Draw", {AX, AY, AImage.Width(), AImage.Height()}, {}, 0, AAlpha);
}

void TCanvasEnregistreur::StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t AAlpha) {
  auto v = V(ARect);
  v.push_back(AImage.Width());
  v.push_back(AImage.Height());
  Noter("StretchDraw", v, {}, 0, AAlpha);
}

std::vector<int> TCanvasEnregistreur::ValeursChemin(const TChemin& AChemin) {
  // Points as given; an arc as its box, start and sweep.
  std::vector<int> v;
  for (const auto& s : AChemin.Segments()) {
    switch (s.Type) {
      case TChemin::TypeSegment::sgDebut:
      case TChemin::TypeSegment::sgLigne:
        v.push_back(Arrondi(s.Boite.X));
        v.push_back(Arrondi(s.Boite.Y));
        break;
      case TChemin::TypeSegment::sgArc:
        for (double d : {s.Boite.X, s.Boite.Y, s.Boite.Width, s.Boite.Height, s.Debut, s.Balayage}) v.push_back(Arrondi(d));
        break;
      // Closing adds no value, so an open and a closed path through the same points record the
      // same geometry.
      case TChemin::TypeSegment::sgFermer:
        break;
    }
  }
  return v;
}

void TCanvasEnregistreur::RemplirChemin(const TChemin& AChemin, const TRemplissageLisse& ARemplissage) {
  auto v = ValeursChemin(AChemin);
  // The path part varies in length, so the hatch is found as the last value, not at a fixed index.
  // The colour is in Flags.
  v.push_back(ARemplissage.Hachure);
  Noter("RemplirChemin", v, {}, static_cast<uint32_t>(ARemplissage.Color), ARemplissage.Alpha);
}

void TCanvasEnregistreur::TracerChemin(const TChemin& AChemin, const TTraitLisse& ATrait) {
  auto v = ValeursChemin(AChemin);
  v.push_back(Arrondi(ATrait.Width));
  Noter("TracerChemin", v, {}, static_cast<uint32_t>(ATrait.Color), ATrait.Alpha);
}

// The entry holds the rectangle asked for, while ClipRect() gives the narrowed result. Once the
// clip is empty, further calls keep it empty until a restore.
void TCanvasEnregistreur::IntersectClipRect(const TRect& ARect) {
  FClip = IntersectionRect(FClip, ARect);
  Noter("IntersectClipRect", V(ARect));
}

void TCanvasEnregistreur::RestaurerPropre() {
  // A restore without a matching SauverPropre leaves the clip as it is.
  if (FPileClip.empty()) return;
  FClip = FPileClip.back();
  FPileClip.pop_back();
}
