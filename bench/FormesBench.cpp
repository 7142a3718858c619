// The skinned windows' costs on the headless screen, as ratios against a peer in the same run:
//  - from the request to the first painted frame (and the close) of a message box with an HTML
//    body, against a plain form with a label shown and closed the same way;
//  - the same first frame on a real GTK window under Xvfb (the frame the desktop has shown), a
//    message box with an HTML body against a plain form with a label, in the same run;
//  - a theme switch with 20 open windows (new theme, every window repainted), against repainting
//    the same 20 windows without a switch (the switch should cost little more than the repaint).

#include <benchmark/benchmark.h>

#include <chrono>

#include "core/I_MessageSimple.h"
#include "forms/GestionSkin.h"
#include "forms/ServicesFormes.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrSkinForm.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "platform/ws/Timer.h"
#include "xvfb/ServeurX.h"

namespace {
using THorlogeReelle = std::chrono::steady_clock;

double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

struct TEnvironnement {
  TEcranVirtuel E;
  TEnvironnement() { InstallerServicesFormes(); }
  ~TEnvironnement() { DesinstallerServicesFormes(); }
};

// The peer of the message box: a plain form of the same size with the text in a label.
void RemplirPair(TForm& AForme) {
  AForme.SetBounds(0, 0, 466, 137);
  auto* l = new TLabel(&AForme);
  l->SetBounds(10, 10, 400, 40);
  l->SetCaption("Le certificat 4242 a été installé.");
  l->SetParent(&AForme);
}

void BM_MessageHtmlJusquALaPremiereImage(benchmark::State& AEtat) {
  TEnvironnement env;
  double message = 0, pair = 0;
  for (auto _ : AEtat) {
    auto t0 = THorlogeReelle::now();
    env.E.Systeme.Poster([&] { env.E.Pilote.Touche(VK_ESCAPE); });
    AfficherMessageSimple(true, "Le certificat <b>4242</b> a été installé.\nOuvrir la console ?", "Installation", 2, 12,
                          nullptr, false, true, false, true);
    message += Secondes(THorlogeReelle::now() - t0);
    t0 = THorlogeReelle::now();
    {
      TForm f(nullptr, TGenreFenetre::gfDialogue);
      RemplirPair(f);
      auto* b = new TButton(&f);
      b->SetBounds(380, 100, 75, 24);
      b->SetCaption("Fermer");
      b->Cancel = true;
      b->ModalResult = mrCancel;
      b->SetParent(&f);
      env.E.Systeme.Poster([&] { env.E.Pilote.Touche(VK_ESCAPE); });
      (void)f.ShowModal();
    }
    pair += Secondes(THorlogeReelle::now() - t0);
  }
  AEtat.counters["ratio_au_pair"] = message / pair;
}
BENCHMARK(BM_MessageHtmlJusquALaPremiereImage)->Unit(benchmark::kMicrosecond);

// Xvfb on a display of its own for the whole run.
std::string AffichageX() {
  static TServeurX* serveur = new TServeurX();  // stopped at exit
  static bool arret = (std::atexit([] { delete serveur; }), true);
  (void)arret;
  return serveur->Affichage();
}

TVrCustomBoiteDeDialogue* DialogueVisible() {
  for (TForm* f : Application().Formes())
    if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(f); d && d->Visible()) return d;
  return nullptr;
}

void BM_MessageHtmlPremiereImageXvfb(benchmark::State& AEtat) {
  const std::string affichage = AffichageX();
  if (affichage.empty()) {
    AEtat.SkipWithError("no X server could start");
    return;
  }
  setenv("DISPLAY", affichage.c_str(), 1);
  std::unique_ptr<TSystemeFenetres> s = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  double message = 0, pair = 0;
  THorlogeReelle::time_point t0;
  // Watches for the message's first frame on the screen, then closes it.
  TTimer guet;
  guet.SetInterval(1);
  guet.OnTimer = [&] {
    TVrCustomBoiteDeDialogue* d = DialogueVisible();
    if (!d || !d->FenetreCreee() || d->Fenetre().ImagesAffichees() == 0) return;
    message += Secondes(THorlogeReelle::now() - t0);
    guet.SetEnabled(false);
    d->Echapper();
  };
  for (auto _ : AEtat) {
    t0 = THorlogeReelle::now();
    guet.SetEnabled(true);
    AfficherMessageSimple(true, "Le certificat <b>4242</b> a été installé.\nOuvrir la console ?", "Installation", 2, 12,
                          nullptr, false, true, false, true);
    t0 = THorlogeReelle::now();
    {
      TForm f(nullptr, TGenreFenetre::gfDialogue);
      RemplirPair(f);
      f.Show();
      while (f.Fenetre().ImagesAffichees() == 0) (void)s->TraiterUnMessage(1);
      pair += Secondes(THorlogeReelle::now() - t0);
      f.Hide();
    }
    // What the closed windows leave pending is not the next round's.
    for (int i = 0; i < 20; ++i) (void)s->TraiterUnMessage(0);
  }
  AEtat.counters["ratio_au_pair"] = message / pair;
  DesinstallerServicesFormes();
  LibererApplication();
}
BENCHMARK(BM_MessageHtmlPremiereImageXvfb)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ChangementThemeVingtFenetres(benchmark::State& AEtat) {
  TEnvironnement env;
  IPtr<IGestionSkin> skin;
  if (!TSingletonDictionnaireExtensions::TryGet(skin)) return;
  for (int i = 0; i < 20; ++i) {
    auto* f = Application().CreateForm<TVrSkinForm>(0);
    f->SetBounds(10 + i, 10 + i, 300, 200);
    for (int j = 0; j < 5; ++j) {
      auto* b = new TVrButton(f);
      b->SetBounds(10, 10 + 30 * j, 100, 24);
      b->SetCaption("Bouton " + std::to_string(j));
      b->SetParent(f);
    }
    f->Show();
  }
  env.E.Pilote.JusquAuRepos();
  bool sombre = false;
  double changement = 0, pair = 0;
  for (auto _ : AEtat) {
    auto t0 = THorlogeReelle::now();
    sombre = !sombre;
    skin->SetThemeSombre(sombre);
    env.E.Pilote.JusquAuRepos();
    changement += Secondes(THorlogeReelle::now() - t0);
    t0 = THorlogeReelle::now();
    for (TForm* f : Application().Formes()) f->Invalidate();
    env.E.Pilote.JusquAuRepos();
    pair += Secondes(THorlogeReelle::now() - t0);
  }
  skin->SetThemeSombre(false);
  AEtat.counters["ratio_au_repeint"] = changement / pair;
}
BENCHMARK(BM_ChangementThemeVingtFenetres)->Unit(benchmark::kMillisecond);
}  // namespace
