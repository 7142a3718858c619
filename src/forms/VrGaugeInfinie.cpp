/*
 * Moves an animation on in a worker thread and paints it on the main thread in two layers: shapes
 * in an off-screen image, then pictures and text on the canvas. Demarrer puts the settings in a
 * fresh shared state and starts the worker, which advances the draw position and the picture index
 * under the lock and requests repaints. Paint copies those two values and takes the rest from the
 * control's own fields, so a stopped gauge draws by the same path. Arreter has to run before the
 * thread object is destroyed.
 */
#include "forms/VrGaugeInfinie.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "forms/Theme.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Ressources.h"
#include "platform/ui/Application.h"

// Verrou guards Arret, Images and Dessin. Largeur is written before the thread starts and stays
// fixed for the run, so the loop reads the width here and not from the control.
struct TVrGaugeInfinie::TEtat {
  std::mutex Verrou;
  std::condition_variable Reveil;
  bool Arret = false;
  int Largeur = 1;
  int Images = 0;
  TImageJauge Dessin;
  // Set while a repaint request is queued, so the loop never piles them up.
  std::atomic<bool> DemandeEnAttente{false};
  TVrGaugeInfinie* Jauge = nullptr;  // read on the main thread only
};

std::string TexteProgression(const TImageJauge& A) {
  std::string s;
  char t[48];
  // The estimate follows the progress: elapsed time over the part of the range done.
  if ((A.Textes & pcElapsed) && A.EcouleMs >= 0 && A.Max > A.Min && A.Position > A.Min) {
    // With 2500 ms elapsed and position 25 in 0 to 100, total is 10000 ms and the text reads "3/11
    // s", as both figures are cut to seconds and raised by one. The 64-bit casts keep a wide range
    // from overflowing.
    const int64_t total = A.EcouleMs * (static_cast<int64_t>(A.Max) - A.Min) / (static_cast<int64_t>(A.Position) - A.Min);
    std::snprintf(t, sizeof t, "%d/%d s\r\n", static_cast<int>(A.EcouleMs / 1000 + 1), static_cast<int>(total / 1000 + 1));
    s = t;
  }
  // Nothing is written until the position has passed Min, and an empty range stops here before the
  // division below.
  if (!(A.Max > A.Min && A.Position > A.Min)) return s;
  if (A.Textes & pcPerCent) {
    // Progress that has begun shows at least 1: position 1 of 1000 gives 0, raised to 1 and padded
    // to "01%". The percentage wins when pcMinMax is set too.
    const int p = std::max(1, static_cast<int>((static_cast<int64_t>(A.Position) - A.Min) * 100 / (A.Max - A.Min)));
    std::snprintf(t, sizeof t, "%.2d%%", p);
    s += t;
  } else if (A.Textes & pcMinMax) {
    s += std::to_string(A.Position) + " / " + std::to_string(A.Max);
  }
  return s;
}

int NombreImagesSequence(TProgressionAnimation AType) {
  switch (AType) {
    case atComboPapillon:
    case atComboAbeille:
      return 10;
    case atCarreTremalin:
      return 26;
    default:
      return 0;
  }
}

TSize TailleImageSequence(TProgressionAnimation AType, int AW, int AH) {
  // Twice as wide as high and a fifth narrower than the room: for 300 x 50, w is 100 and v is 80,
  // giving 80 x 40. The width is made even so that halving it is exact.
  if (AType == atCarreTremalin) {
    const int w = AH < AW / 2 ? 2 * AH : AW;
    int v = w - w / 5;
    v -= v % 2;
    return {std::max(1, v), std::max(1, v / 2)};
  }
  const int s = AH;
  // Side of the square that fits in a circle of five sevenths of the height: for a height of 50
  // the circle is 36 and the side 25.
  const int c = std::max(1, static_cast<int>(std::sin(std::numbers::pi / 4) * (s - 2 * s / 7)));
  return {c, c};
}

// Returns either no picture or exactly NombreImagesSequence(AType) of them, since a missing or
// unreadable one is replaced by a glyph. Paint compares that count to tell whether the sequence
// has to be made.
std::vector<TImage> ChargerSequence(TProgressionAnimation AType, int AW, int AH, TColor AFond) {
  std::vector<TImage> v;
  const int n = NombreImagesSequence(AType);
  if (n == 0) return v;
  const TSize taille = TailleImageSequence(AType, AW, AH);
  const char* prefixe = AType == atComboPapillon ? "LoaderSequencePap" : AType == atComboAbeille ? "LoaderSequenceAb" : "LoaderSequenceCube";
  for (int i = 0; i < n; ++i) {
    TImage image(taille.cx, taille.cy);
    TCanvasImage c(image);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = AFond;
    c.FillRect(Rect(0, 0, taille.cx, taille.cy));
    char nom[32];
    std::snprintf(nom, sizeof nom, "%s%.2d", prefixe, i);
    bool chargee = false;
    if (auto r = TrouverRessource(nom, "RCDATA")) {
      try {
        TImage source = TImage::DepuisOctets(r->Octets);
        source.Redimensionner(taille.cx, taille.cy);
        c.Draw(0, 0, source);
        chargee = true;
      } catch (const std::exception&) {
        // An unreadable picture falls back to the glyph.
      }
    }
    if (!chargee) {
      const TypeInfoChar g = TypeInfoChar::CreateBasic(0xE971, 0x80CAFF, efsNormal, rNormal);
      (void)DessinerSarpFont(c, Rect(0, 0, taille.cx, taille.cy), g, taCenter, taVerticalCenter);
    }
    c.Terminer();
    v.push_back(std::move(image));
  }
  return v;
}

// The squares' outline: a dark red.
constexpr TColor KContourCarre = 0x00000080;

double AngleProgressionJauge(const TImageJauge& A) {
  const double v = (A.Textes & pcPerCent) ? A.Position : A.PositionDessin;
  // An empty range cannot be divided by, so the position itself then serves as the angle.
  // Otherwise 50 in 0 to 200 gives 90 - 90 = 0, a quarter turn from the top.
  if (!(A.Textes & pcPerCent) || A.Max == A.Min) return v - 90;
  return (v - A.Min) * 360.0 / (A.Max - A.Min) - 90;
}

void DessinerImageJauge(TImage& AImage, const TTheme& t, const TImageJauge& A) {
  TCanvasImage c(AImage);
  const int w = AImage.Width(), h = AImage.Height();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("jauge.fond");
  c.FillRect(Rect(0, 0, w, h));
  if (A.Type == at3Carres) {
    c.Brush.Color = CouleursNeutres[5];
    c.FrameRect(Rect(0, 0, w, h));
    // The squares keep 2 pixels free above and below. For a height of 20 the side is 16, and they
    // start at x, x + 18 and x + 36.
    const int cote = std::max(1, h - 4);
    const int bande = std::max(1, MulDiv96(2, A.PPI));
    for (int i = 0; i < 3; ++i) {
      const TRect r = RectTaille(A.PositionDessin + i * (cote + 2), 2, cote, cote);
      c.Brush.Color = KContourCarre;
      c.FillRect(r);
      c.Brush.Color = CouleurRouge(A.Sombre);
      c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      c.Brush.Color = CouleurRouge(true);
      // A band along the top of the square, its bottom limited to the inside of the outline when
      // the square is very small.
      c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, std::min(r.Bottom - 1, r.Top + 1 + bande)));
    }
    c.Terminer();
    return;
  }
  // A square area in the middle: a ring (segments, or a growing, turning and shrinking arc).
  const int d = std::max(4, std::min(w, h) - 2);
  const TRect r = RectTaille((w - d) / 2, (h - d) / 2, d, d);
  // Ring thickness of the arc types; the segmented rings use a fifth of the diameter instead.
  const int epaisseur = std::max(4, d / 12);
  c.Pen.Style = TPenStyle::psClear;
  if (A.Type == atRotate) {
    // The ring in the toolkit's light grey; the progress in the gauge's dark colour: the segments
    // below the progress angle, or two segments turning with the draw position.
    const double angle = AngleProgressionJauge(A);
    const bool pourcent = (A.Textes & pcPerCent) != 0;
    const TJeuxCouleurs neutre = JeuxCouleursPredefinis().at(1);
    // Twelve segments start 30 degrees apart and span 20, leaving gaps of 10. At 25% the angle is
    // 0, so those starting at -90, -60 and -30 are dark.
    for (int i = 0; i < 12; ++i) {
      const int debut = -90 + i * 30;
      c.Brush.Color = pourcent && debut < angle ? A.Jeu.CouleurSombre : neutre.CouleurClaire;
      c.Pie(r, debut, 20);
    }
    if (!pourcent) {
      // Snaps to the start of a segment, so the two dark pies cover grey ones exactly: draw
      // position 45 gives -45, truncated towards zero to -30, and the segments at -30 and 0 turn
      // dark.
      const double tronque = std::trunc(angle / 30) * 30;
      c.Brush.Color = A.Jeu.CouleurSombre;
      c.Pie(r, tronque, 20);
      c.Pie(r, tronque + 30, 20);
    }
    c.Brush.Color = t.Couleur("jauge.fond");
    // The pies reach the centre, so the disc in the background colour must come after them to
    // leave a ring.
    c.Ellipse(Rect(r.Left + d / 5, r.Top + d / 5, r.Right - d / 5, r.Bottom - d / 5));
  } else if (A.Type == atAlternate) {
    for (int i = 0; i < 12; ++i) {
      // The thread moves the position by 30 each step, which flips the parity: even segments are
      // dark at 0, odd ones at 30.
      const bool sombre = (i + A.PositionDessin / 30) % 2 == 0;
      c.Brush.Color = sombre ? A.Jeu.CouleurSombre : A.Jeu.CouleurClaire;
      c.Pie(r, -90 + i * 30, 20);
    }
    c.Brush.Color = t.Couleur("jauge.fond");
    c.Ellipse(Rect(r.Left + d / 5, r.Top + d / 5, r.Right - d / 5, r.Bottom - d / 5));
  } else if (A.Type != atCarreTremalin) {
    // Below 90 the arc grows from the top; up to 359 it turns with a constant 90 degrees; after
    // that its end stays at the top while its start catches up. At 200 it runs from 20 to 110, at
    // 400 from 220 to 270, and the phases join without a jump.
    const int a = A.PositionDessin % 450;
    double debut = -90, balayage = a;
    if (a >= 90 && a < 360) {
      debut = a - 180;
      balayage = 90;
    } else if (a >= 360) {
      debut = a - 180;
      balayage = 450 - a;
    }
    c.Brush.Color = A.Jeu.CouleurSombre;
    if (balayage > 0) c.Pie(r, debut, balayage);
    c.Brush.Color = t.Couleur("jauge.fond");
    c.Ellipse(Rect(r.Left + epaisseur, r.Top + epaisseur, r.Right - epaisseur, r.Bottom - epaisseur));
  }
  c.Terminer();
}

// Texts and glyphs go through pango, which only the main thread may use: the control draws them
// over the thread's frame.
void DessinerTextesJauge(TCanvas& c, const TTheme& t, const TImageJauge& A, int w, int h,
                         const std::vector<TImage>& ASequence) {
  if (A.Type == at3Carres) return;
  const int d = std::max(4, std::min(w, h) - 2);
  const TRect r = RectTaille((w - d) / 2, (h - d) / 2, d, d);
  TRect zoneImage = r;
  if (!ASequence.empty()) {
    // The thread's index keeps growing, so the modulo brings it back into the sequence.
    const TImage& image = ASequence[static_cast<size_t>(A.ImageSequence) % ASequence.size()];
    // An empty picture ends the frame.
    if (image.Width() == 0 || image.Height() == 0) return;
    if (A.Type == atCarreTremalin)
      zoneImage = RectTaille(1, (h - image.Height()) / 2, image.Width(), image.Height());
    else
      zoneImage = RectTaille(r.Left + (d - image.Width()) / 2, r.Top + (d - image.Height()) / 2, image.Width(), image.Height());
    c.Draw(zoneImage.Left, zoneImage.Top, image);
  }
  const std::string texte = TexteProgression(A);
  if (texte.empty()) return;
  std::vector<std::string> lignes;
  // Splits at the line breaks and drops empty pieces: "3/11 s" with its break and no second text
  // gives one line, not two.
  for (size_t debut = 0; debut < texte.size();) {
    size_t fin = texte.find("\r\n", debut);
    if (fin == std::string::npos) fin = texte.size();
    if (fin > debut) lignes.push_back(texte.substr(debut, fin - debut));
    debut = fin + 2;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Style = fsBold;
  // The set's darkest shade reads on a light theme; its lightest on a dark one.
  c.Font.Color = t.Sombre() ? A.Jeu.CouleurClaire : A.Jeu.CouleurSombre;
  if (A.Type == atCarreTremalin) {
    // One line beside the picture.
    const int hauteur = std::max(1, h / 2);
    c.Font.Height = hauteur;
    std::string uneLigne;
    for (const auto& l : lignes) uneLigne += (uneLigne.empty() ? "" : " ") + l;
    TRect z = Rect(zoneImage.Right + hauteur / 2, h - hauteur, w, h);
    c.DrawText(uneLigne, z, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    return;
  }
  // Under the picture, inside the ring: the lines share what the ring and the picture leave.
  const int epaisseur = std::max(4, d / 12);
  const int image = TailleImageSequence(A.Type, w, h).cy;
  const int n = static_cast<int>(lignes.size());
  // In a 100 x 100 control d is 98, the ring 8 and the picture 50, so two lines get (98 - 8 - 50)
  // / 2 / 2 = 10 pixels each. A non-empty text holds at least one line, so n is not zero.
  const int hauteur = std::max(6, (d - epaisseur - image) / 2 / n);
  c.Font.Height = hauteur;
  int y = r.Bottom - (epaisseur + hauteur * n + 2);
  // A one-pixel white outline keeps the text readable over the ring.
  for (const auto& l : lignes) {
    const TRect z = Rect(r.Left + epaisseur, y, r.Right - epaisseur, y + hauteur);
    (void)DessinerTexteDansRect(c, z, l, taCenter, odtLigneUnique | odtHalo, clWhite);
    y += hauteur;
  }
}

// A state exists from construction on, because SetProgression and ImagesDessinees lock it even
// when no thread has been started.
TVrGaugeInfinie::TVrGaugeInfinie(TComponent* AOwner)
    : TCustomControl(AOwner), JeuCouleur(JeuxCouleursPredefinis().at(1)), FEtat(std::make_shared<TEtat>()) {
  SetBounds(0, 0, 100, 20);
}

// Destroying a thread that is still joinable would end the program, so it is joined first.
TVrGaugeInfinie::~TVrGaugeInfinie() { Arreter(); }

void TVrGaugeInfinie::Demarrer() {
  if (FThread.joinable() || Width() <= 0 || Height() <= 0) return;
  // Each run gets its own state. A repaint request left over from an earlier run holds the old
  // one, where Jauge is null, and does nothing.
  FEtat = std::make_shared<TEtat>();
  FEtat->Largeur = Width();
  FEtat->Dessin = ImageCourante();
  FEtat->Jauge = this;
  FSequence = ChargerSequence(FType, Width(), Height(), ThemeCourant().Couleur("jauge.fond"));
  FDebut = std::chrono::steady_clock::now();
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  // The thread captures the shared state and plain values, not the control. It holds the lock for
  // the whole loop except during the wait, which is when the main thread can read or change the
  // frame.
  FThread = std::thread([e = FEtat, systeme, cote = std::max(1, Height() - 4)] {
    std::unique_lock<std::mutex> v(e->Verrou);
    while (!e->Arret) {
      ++e->Images;
      TImageJauge& d = e->Dessin;
      // The picture changes every fifth step, or every second one for atCarreTremalin: at 10 ms a
      // step, about every 50 or 20 ms.
      if (e->Images % (d.Type == atCarreTremalin ? 2 : 5) == 0) ++d.ImageSequence;
      if (d.Type == at3Carres) {
        d.PositionDessin += 2;
        // Once the first square passes the right edge, the row starts again almost wholly beyond
        // the left one.
        if (d.PositionDessin >= e->Largeur) d.PositionDessin = -3 * cote;
      } else if (d.Type == atAlternate) {
        d.PositionDessin = (d.PositionDessin + 30) % 360;
      } else if (d.Type == atRotate) {
        if (!(d.Textes & pcPerCent)) d.PositionDessin = d.PositionDessin + 2 > 360 ? 0 : d.PositionDessin + 2;
      } else {
        // The arc turns at 8 degrees a step but grows and shrinks at 4, which gives the change of
        // speed.
        d.PositionDessin = (d.PositionDessin + ((d.PositionDessin >= 90 && d.PositionDessin < 360) ? 8 : 4)) % 450;
      }
      if (systeme && !e->DemandeEnAttente.exchange(true))
        systeme->Poster([e] {
          // Cleared before the repaint, so a step taken from now on can queue the next request.
          e->DemandeEnAttente = false;
          if (e->Jauge) e->Jauge->Invalidate();
        });
      const auto t = e->Dessin.Type;
      // The wait releases the lock, and Arret ends it at once, so stopping does not last a full
      // step.
      e->Reveil.wait_for(v, std::chrono::milliseconds(t == at3Carres || t == atRotate ? 20 : t == atAlternate ? 200 : 10),
                         [&] { return e->Arret; });
    }
  });
}

void TVrGaugeInfinie::Arreter() {
  if (!FThread.joinable()) return;
  {
    // The flag is set under the lock so the thread cannot miss the wake-up between its test and
    // its wait. The lock is released before the join, since the thread needs it again to leave the
    // wait.
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    FEtat->Arret = true;
    FEtat->Jauge = nullptr;
  }
  FEtat->Reveil.notify_all();
  FThread.join();
  if (!Destroying() && Showing()) Invalidate();
}

// The draw position and picture index stay at 0 and the elapsed time at -1; Paint fills them in
// while the thread runs.
TImageJauge TVrGaugeInfinie::ImageCourante() const {
  TImageJauge d;
  d.Type = FType;
  d.Textes = FTextes;
  d.Min = FMin;
  d.Max = FMax;
  d.Position = FPosition;
  d.Jeu = JeuCouleur;
  d.PPI = PPIDe(*this);
  d.Sombre = ThemeSombreActif();
  return d;
}

// After a stop this still gives the last run's count, until Demarrer replaces the state.
int TVrGaugeInfinie::ImagesDessinees() const {
  std::lock_guard<std::mutex> v(FEtat->Verrou);
  return FEtat->Images;
}

void TVrGaugeInfinie::SetProgression(int AMin, int AMax, int APosition) {
  // Swapped bounds are put in order and the position is brought inside them: (10, 0, 12) becomes 0
  // to 10 at 10. With equal bounds it is kept as given.
  FMin = std::min(AMin, AMax);
  FMax = std::max(AMin, AMax);
  FPosition = FMin == FMax ? APosition : std::clamp(APosition, FMin, FMax);
  {
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    FEtat->Dessin.Min = FMin;
    FEtat->Dessin.Max = FMax;
    FEtat->Dessin.Position = FPosition;
  }
  Invalidate();
}

void TVrGaugeInfinie::SetAnimationType(TProgressionAnimation AType) {
  // Setting the same type again must not restart the animation from its first frame.
  if (AType == FType) return;
  FType = AType;
  Resynchroniser();
}

void TVrGaugeInfinie::SetProgressCaptions(TProgressCaptions ATextes) {
  if (ATextes == FTextes) return;
  FTextes = ATextes;
  Resynchroniser();
}

void TVrGaugeInfinie::Resynchroniser() {
  if (FThread.joinable()) {
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    FEtat->Dessin.Type = FType;
    FEtat->Dessin.Textes = FTextes;
    // The draw position means an x for the squares and an angle for the rings, so a value from the
    // old type cannot carry over.
    FEtat->Dessin.PositionDessin = 0;
    FEtat->Dessin.ImageSequence = 0;
  }
  // Made again for the control's size; a control without one yet makes it at its first painting.
  FSequence.clear();
  if (Width() > 0 && Height() > 0) FSequence = ChargerSequence(FType, Width(), Height(), ThemeCourant().Couleur("jauge.fond"));
  Invalidate();
}

void TVrGaugeInfinie::SetVisible(bool AVisible) {
  TCustomControl::SetVisible(AVisible);
  // Hiding joins the thread, so no steps are taken for a control that is not seen. Showing
  // restarts it only with StartAuto.
  if (!AVisible) Arreter();
  else if (StartAuto) Demarrer();
}

void TVrGaugeInfinie::Paint() {
  TImageJauge d = ImageCourante();
  if (FThread.joinable()) {
    // Just the animated values are copied under the lock; the drawing happens after its release
    // and does not hold the thread up.
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    d.PositionDessin = FEtat->Dessin.PositionDessin;
    d.ImageSequence = FEtat->Dessin.ImageSequence;
    d.EcouleMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FDebut).count();
  }
  // A still frame shows the first picture of the sequence.
  if (FSequence.size() != static_cast<size_t>(NombreImagesSequence(FType)))
    FSequence = ChargerSequence(FType, Width(), Height(), ThemeCourant().Couleur("jauge.fond"));
  // EffacerFond does nothing for this control, so the image covers the whole surface and goes on
  // in one draw, without a blank moment. The texts must follow it or they would be covered.
  TImage i(std::max(1, Width()), std::max(1, Height()));
  DessinerImageJauge(i, ThemeCourant(), d);
  Canvas().Draw(0, 0, i);
  DessinerTextesJauge(Canvas(), ThemeCourant(), d, Width(), Height(), FSequence);
}
