/*
 * Estimates the time left of a long operation and paints it inside a progress ring. SetProgression
 * stores the start time and the range, and asks for a redraw only after a visible advance.
 * DessinerTampon then paints from those stored values and reads the clock itself, so the seconds
 * shown are those of the moment of drawing.
 */
#include "forms/VrHourglass.h"

#include <cmath>

#include "forms/Theme.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"
#include "platform/thread/Horloge.h"

RESOURCESTRING(VrHourglass_RS_TempsRestant, "%ds restante(s)");

// The time per unit done so far is applied to the units left: 10000 ms for 25 of 0..100 gives 10 *
// 75 / 25 = 30, answered as 31. A position at or below AMin, or an empty range, gives no value.
std::optional<int> SecondesRestantes(int64_t AEcouleMs, double AMin, double AMax, double APosition) {
  if (!(APosition > AMin) || !(AMax > AMin)) return std::nullopt;
  const double restant = static_cast<double>(AEcouleMs) / 1000.0 * (AMax - APosition) / (APosition - AMin);
  return static_cast<int>(std::lround(restant)) + 1;
}

THourglass::THourglass(TComponent* AOwner) : TVrDoubleBufferedCtrl(AOwner) {
  Font().SetSize(7);
  Font().Style = fsBold;
}

void THourglass::SetProgression(int64_t ADebutMs, double AMin, double AMax, double APosition) {
  FDebutMs = ADebutMs;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  // FDernierePosition moves only with a redraw, so small steps add up until they pass 1/90 of the
  // range, 4 degrees of the ring.
  if (AMax > AMin && Visible() && (APosition - FDernierePosition) / (AMax - AMin) > 1.0 / 90) {
    FDernierePosition = APosition;
    ++FRepeints;
    Redessiner();
  }
}

void THourglass::DessinerTampon(int W, int H) {
  TCanvas& c = CanvasDessin();
  const TTheme& t = ThemeCourant();
  const int s = std::min(W, H);
  TRect r = Rect(0, 0, s, s);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("forme.fond");
  c.FillRect(Rect(0, 0, W, H));
  c.Brush.Color = t.Couleur("lien.texte");
  c.FrameRect(r);
  r = Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
  c.Pen.Style = TPenStyle::psClear;
  c.Brush.Color = CouleursNeutres[2];
  c.Ellipse(r);
  if (FMax > FMin) {
    const double balayage = (FPosition - FMin) * 360 / (FMax - FMin);
    c.Brush.Color = CouleursNeutres[5];
    // One slice is drawn for each 10 degrees begun: half the range sweeps 180 degrees, thus 18
    // slices.
    for (double a = 0; a < balayage; a += 10) c.Pie(r, a + 270, 8);
  }
  // A smaller disc in the background disc's colour covers the middle of the slices and leaves a
  // ring.
  const int i = s / 7;
  c.Brush.Color = CouleursNeutres[2];
  c.Ellipse(Rect(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i));
  const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xE975, CouleursNeutres[6], efsNormal, rNormal);
  const int g = s / 3;
  (void)DessinerSarpFont(c, Rect(g, g - 4, s - g, s - g - 4), glyphe, taCenter, taVerticalCenter);
  // No time is drawn before any progress: there is nothing to estimate it from yet.
  if (const auto reste = SecondesRestantes(HorlogeCourante().TickCountMs() - FDebutMs, FMin, FMax, FPosition)) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font = Font();
    c.Font.Color = t.Couleur("sablier.texte");
    TRect z = Rect(0, s - g - 2, s, s - 4);
    c.DrawText(FormatRes(VrHourglass_RS_TempsRestant, {*reste}), z, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
}
