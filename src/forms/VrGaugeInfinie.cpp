#include "forms/VrGaugeInfinie.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "forms/Theme.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"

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
  if (!(A.Max > A.Min && A.Position > A.Min)) return {};
  if (A.Textes & pcPerCent) {
    const int p = std::max(1, static_cast<int>((static_cast<int64_t>(A.Position) - A.Min) * 100 / (A.Max - A.Min)));
    char t[16];
    std::snprintf(t, sizeof t, "%.2d%%", p);
    return t;
  }
  if (A.Textes & pcMinMax) return std::to_string(A.Position) + " / " + std::to_string(A.Max);
  return {};
}

void DessinerImageJauge(TImage& AImage, const TTheme& t, const TImageJauge& A) {
  TCanvasImage c(AImage);
  const int w = AImage.Width(), h = AImage.Height();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("jauge.fond");
  c.FillRect(Rect(0, 0, w, h));
  if (A.Type == at3Carres) {
    c.Brush.Color = t.Couleur("jauge.cadre");
    c.FrameRect(Rect(0, 0, w, h));
    const int cote = std::max(1, h - 4);
    for (int i = 0; i < 3; ++i) {
      const TRect r = RectTaille(A.PositionDessin + i * (cote + 2), 2, cote, cote);
      c.Brush.Color = t.Couleur("jauge.carre.contour");
      c.FillRect(r);
      c.Brush.Color = t.Couleur("jauge.carre");
      c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      c.Brush.Color = t.Couleur("jauge.carre.clair");
      c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 3));
    }
    c.Terminer();
    return;
  }
  // A square area in the middle: a ring (segments, or a growing, turning and shrinking arc).
  const int d = std::max(4, std::min(w, h) - 2);
  const TRect r = RectTaille((w - d) / 2, (h - d) / 2, d, d);
  const int epaisseur = std::max(4, d / 12);
  c.Pen.Style = TPenStyle::psClear;
  if (A.Type == atRotate || A.Type == atAlternate) {
    for (int i = 0; i < 12; ++i) {
      const bool sombre = A.Type == atRotate ? i == (A.PositionDessin / 30) % 12 || i == (A.PositionDessin / 30 + 1) % 12
                                             : ((i + A.PositionDessin / 30) % 2 == 0);
      c.Brush.Color = sombre ? A.Jeu.CouleurSombre : A.Jeu.CouleurClaire;
      c.Pie(r, -90 + i * 30, 20);
    }
    c.Brush.Color = t.Couleur("jauge.fond");
    c.Ellipse(Rect(r.Left + d / 5, r.Top + d / 5, r.Right - d / 5, r.Bottom - d / 5));
  } else {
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
void DessinerTextesJauge(TCanvas& c, const TTheme& t, const TImageJauge& A, int w, int h) {
  if (A.Type == at3Carres) return;
  const int d = std::max(4, std::min(w, h) - 2);
  const TRect r = RectTaille((w - d) / 2, (h - d) / 2, d, d);
  const std::string texte = TexteProgression(A);
  if ((A.Type == atComboPapillon || A.Type == atComboAbeille) && texte.empty()) {
    // The picture of the sequence: the program has none of its own, so its stand-in glyph.
    const TypeInfoChar g = TypeInfoChar::CreateBasic(0xE971, 0x80CAFF, efsNormal, rNormal);
    const int m = d / 4;
    (void)DessinerSarpFont(c, Rect(r.Left + m, r.Top + m, r.Right - m, r.Bottom - m), g, taCenter, taVerticalCenter);
  }
  if (!texte.empty()) {
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Style = fsBold;
    c.Font.Height = -std::max(8, d / 5);
    // The set's darkest shade reads on a light theme; its lightest on a dark one.
    c.Font.Color = t.Sombre() ? A.Jeu.CouleurClaire : A.Jeu.CouleurSombre;
    TRect z = r;
    c.DrawText(texte, z, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

TVrGaugeInfinie::TVrGaugeInfinie(TComponent* AOwner)
    : TCustomControl(AOwner), JeuCouleur(JeuxCouleursPredefinis().at(1)), FEtat(std::make_shared<TEtat>()) {
  SetBounds(0, 0, 100, 20);
}

TVrGaugeInfinie::~TVrGaugeInfinie() { Arreter(); }

void TVrGaugeInfinie::Demarrer() {
  if (FThread.joinable() || Width() <= 0 || Height() <= 0) return;
  FEtat = std::make_shared<TEtat>();
  FEtat->Largeur = Width();
  FEtat->Dessin = ImageCourante();
  FEtat->Jauge = this;
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  FThread = std::thread([e = FEtat, systeme, cote = std::max(1, Height() - 4)] {
    std::unique_lock<std::mutex> v(e->Verrou);
    while (!e->Arret) {
      ++e->Images;
      TImageJauge& d = e->Dessin;
      if (d.Type == at3Carres) {
        d.PositionDessin += 2;
        if (d.PositionDessin >= e->Largeur) d.PositionDessin = -3 * cote;
      } else if (d.Type == atRotate || d.Type == atAlternate) {
        d.PositionDessin = (d.PositionDessin + 30) % 360;
      } else {
        d.PositionDessin = (d.PositionDessin + ((d.PositionDessin >= 90 && d.PositionDessin < 360) ? 8 : 4)) % 450;
      }
      if (systeme && !e->DemandeEnAttente.exchange(true))
        systeme->Poster([e] {
          e->DemandeEnAttente = false;
          if (e->Jauge) e->Jauge->Invalidate();
        });
      const auto t = e->Dessin.Type;
      e->Reveil.wait_for(v, std::chrono::milliseconds(t == at3Carres || t == atRotate ? 20 : t == atAlternate ? 200 : 10),
                         [&] { return e->Arret; });
    }
  });
}

void TVrGaugeInfinie::Arreter() {
  if (!FThread.joinable()) return;
  {
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    FEtat->Arret = true;
    FEtat->Jauge = nullptr;
  }
  FEtat->Reveil.notify_all();
  FThread.join();
  if (!Destroying() && Showing()) Invalidate();
}

TImageJauge TVrGaugeInfinie::ImageCourante() const {
  TImageJauge d;
  d.Type = AnimationType;
  d.Textes = ProgressCaptions;
  d.Min = FMin;
  d.Max = FMax;
  d.Position = FPosition;
  d.Jeu = JeuCouleur;
  return d;
}

int TVrGaugeInfinie::ImagesDessinees() const {
  std::lock_guard<std::mutex> v(FEtat->Verrou);
  return FEtat->Images;
}

void TVrGaugeInfinie::SetProgression(int AMin, int AMax, int APosition) {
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

void TVrGaugeInfinie::SetVisible(bool AVisible) {
  TCustomControl::SetVisible(AVisible);
  if (!AVisible) Arreter();
  else if (StartAuto) Demarrer();
}

void TVrGaugeInfinie::Paint() {
  TImageJauge d = ImageCourante();
  if (FThread.joinable()) {
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    d.PositionDessin = FEtat->Dessin.PositionDessin;
  }
  TImage i(std::max(1, Width()), std::max(1, Height()));
  DessinerImageJauge(i, ThemeCourant(), d);
  Canvas().Draw(0, 0, i);
  DessinerTextesJauge(Canvas(), ThemeCourant(), d, Width(), Height());
}
