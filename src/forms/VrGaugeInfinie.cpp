#include "forms/VrGaugeInfinie.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "forms/Theme.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"

struct TVrGaugeInfinie::TEtat {
  std::mutex Verrou;
  std::condition_variable Reveil;
  bool Arret = false;
  TImage Image{1, 1};
  bool ImagePrete = false;
  int Images = 0;
  int PositionDessin = 0;
  TProgressionAnimation Type = at3Carres;
  // The thread draws with its own copy: a theme switch on the main thread never races it.
  TTheme Theme = ThemeCourant();
  // Set while a repaint request is queued, so the loop never piles them up.
  std::atomic<bool> DemandeEnAttente{false};
  TVrGaugeInfinie* Jauge = nullptr;  // read on the main thread only
};

void DessinerImageJauge(TImage& AImage, const TTheme& t, TProgressionAnimation AType, int APositionDessin) {
  TCanvasImage c(AImage);
  const int w = AImage.Width(), h = AImage.Height();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("jauge.fond");
  c.FillRect(Rect(0, 0, w, h));
  c.Brush.Color = t.Couleur("jauge.cadre");
  c.FrameRect(Rect(0, 0, w, h));
  const int cote = std::max(1, h - 4);
  if (AType == at3Carres) {
    for (int i = 0; i < 3; ++i) {
      const int x = APositionDessin + i * (cote + 2);
      const TRect r = RectTaille(x, 2, cote, cote);
      c.Brush.Color = t.Couleur("jauge.carre.contour");
      c.FillRect(r);
      c.Brush.Color = t.Couleur("jauge.carre");
      c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      c.Brush.Color = t.Couleur("jauge.carre.clair");
      c.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 3));
    }
  } else {
    // A ring of twelve segments, one of them dark, turning with the draw position.
    const int d = std::min(w, h) - 4;
    const TRect r = RectTaille((w - d) / 2, (h - d) / 2, d, d);
    c.Pen.Style = TPenStyle::psClear;
    for (int i = 0; i < 12; ++i) {
      c.Brush.Color = (i == (APositionDessin / 30) % 12) ? t.Couleur("jauge.carre") : t.Couleur("jauge.cadre");
      c.Pie(r, -90 + i * 30, 20);
    }
    c.Brush.Color = t.Couleur("jauge.fond");
    c.Ellipse(Rect(r.Left + d / 5, r.Top + d / 5, r.Right - d / 5, r.Bottom - d / 5));
  }
  c.Terminer();
}

TVrGaugeInfinie::TVrGaugeInfinie(TComponent* AOwner) : TCustomControl(AOwner), FEtat(std::make_shared<TEtat>()) {
  SetBounds(0, 0, 100, 20);
}

TVrGaugeInfinie::~TVrGaugeInfinie() { Arreter(); }

void TVrGaugeInfinie::Demarrer() {
  if (FThread.joinable() || Width() <= 0 || Height() <= 0) return;
  FEtat = std::make_shared<TEtat>();
  FEtat->Image = TImage(Width(), Height());
  FEtat->Type = AnimationType;
  FEtat->Jauge = this;
  TSystemeFenetres* systeme = TSystemeFenetres::Courant();
  FThread = std::thread([e = FEtat, systeme, cote = std::max(1, Height() - 4)] {
    std::unique_lock<std::mutex> v(e->Verrou);
    while (!e->Arret) {
      DessinerImageJauge(e->Image, e->Theme, e->Type, e->PositionDessin);
      e->ImagePrete = true;
      ++e->Images;
      if (e->Type == at3Carres) {
        e->PositionDessin += 2;
        if (e->PositionDessin >= e->Image.Width()) e->PositionDessin = -3 * cote;
      } else {
        e->PositionDessin = (e->PositionDessin + 30) % 360;
      }
      if (systeme && !e->DemandeEnAttente.exchange(true))
        systeme->Poster([e] {
          e->DemandeEnAttente = false;
          if (e->Jauge) e->Jauge->Invalidate();
        });
      e->Reveil.wait_for(v, std::chrono::milliseconds(e->Type == at3Carres ? 20 : e->Type == atAlternate ? 200 : 40),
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

int TVrGaugeInfinie::ImagesDessinees() const {
  std::lock_guard<std::mutex> v(FEtat->Verrou);
  return FEtat->Images;
}

void TVrGaugeInfinie::SetProgression(int AMin, int AMax, int APosition) {
  FMin = std::min(AMin, AMax);
  FMax = std::max(AMin, AMax);
  FPosition = FMin == FMax ? APosition : std::clamp(APosition, FMin, FMax);
  Invalidate();
}

void TVrGaugeInfinie::SetVisible(bool AVisible) {
  TCustomControl::SetVisible(AVisible);
  if (!AVisible) Arreter();
  else if (StartAuto) Demarrer();
}

void TVrGaugeInfinie::Paint() {
  {
    std::lock_guard<std::mutex> v(FEtat->Verrou);
    if (FThread.joinable() && FEtat->ImagePrete) {
      Canvas().Draw(0, 0, FEtat->Image);
      return;
    }
  }
  TImage i(std::max(1, Width()), std::max(1, Height()));
  DessinerImageJauge(i, ThemeCourant(), AnimationType, 0);
  Canvas().Draw(0, 0, i);
}
