#pragma once
// The window benchmarks' bench: an Xvfb display started once per program, the GTK window system of
// the forms on it, and a GtkTreeView in its own window beside them, so that a benchmark times our
// list and the toolkit's view on the same display in the same run.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "forms/ServicesFormes.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "xvfb/ServeurX.h"

namespace benchecran {
using THorlogeReelle = std::chrono::steady_clock;
inline double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

// The display of the program's one X server, started at the first call ("" when none could start).
inline std::string AffichageX() {
  static TServeurX* serveur = new TServeurX();
  static bool arret = (std::atexit([] { delete serveur; }), true);
  (void)arret;
  return serveur->Affichage();
}

// Until the form's window has shown more than AApres pictures.
inline void AttendreImage(TSystemeFenetres& S, TForm& F, uint32_t AApres) {
  while (!F.FenetreCreee() || F.Fenetre().ImagesAffichees() <= AApres) (void)S.TraiterUnMessage(1);
}

// The GTK window system on the X server and the forms' services; false (and the benchmark skipped)
// without a server.
inline bool Preparer(benchmark::State& AEtat, std::unique_ptr<TSystemeFenetres>& S) {
  const std::string affichage = AffichageX();
  if (affichage.empty()) {
    AEtat.SkipWithError("no X server could start");
    return false;
  }
  setenv("DISPLAY", affichage.c_str(), 1);
  S = CreerSystemeFenetresGtk();
  InstallerServicesFormes();
  return true;
}

inline void Finir() {
  DesinstallerServicesFormes();
  LibererApplication();
}

// A GtkTreeView in a scrolled 640×480 window, counting the window's pictures.
struct TEcranGtk {
  GtkWidget* Fenetre = nullptr;
  GtkWidget* Vue = nullptr;
  int Images = 0;
  // Shows AVue (a tree view whose model is filled) in a new window.
  void Monter(GtkWidget* AVue) {
    Vue = AVue;
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(Vue), TRUE);
    GtkWidget* defil = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(defil), Vue);
    Fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(Fenetre), 640, 480);
    gtk_container_add(GTK_CONTAINER(Fenetre), defil);
    g_signal_connect_after(Fenetre, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer p) -> gboolean {
                             ++static_cast<TEcranGtk*>(p)->Images;
                             return FALSE;
                           }),
                           this);
    gtk_widget_show_all(Fenetre);
  }
  void Demonter() {
    gtk_widget_destroy(Fenetre);
    Fenetre = Vue = nullptr;
    Images = 0;
  }
  void AttendreImage(TSystemeFenetres& S, int AApres) {
    while (Images <= AApres) (void)S.TraiterUnMessage(1);
  }
};

// Until neither window has shown a picture for 25 ms (a frame and a half at 60 Hz). Each window's
// frame clock shows at most one picture a frame, counted from its last one: a step timed from there
// waits for no frame the clock still owes to what came before (the other window's step, a picture
// of its own that followed the last step).
inline void AttendreRepos(TSystemeFenetres& S, TForm& F, const TEcranGtk& G) {
  constexpr auto KRepos = std::chrono::milliseconds(25);
  uint32_t nous = F.Fenetre().ImagesAffichees();
  int gtk = G.Images;
  auto depuis = THorlogeReelle::now();
  while (THorlogeReelle::now() - depuis < KRepos) {
    (void)S.TraiterUnMessage(1);
    if (F.Fenetre().ImagesAffichees() != nous || G.Images != gtk) {
      nous = F.Fenetre().ImagesAffichees();
      gtk = G.Images;
      depuis = THorlogeReelle::now();
    }
  }
}

// When a window's next picture is drawn: the end of the toolkit's "draw" of its top-level window,
// for our form as for the tree view's window, so that both sides are timed at the same point and
// not when the waiting loop, which may sleep a millisecond after a frame, looks again.
struct THorodatageImage {
  bool Arme = false;
  THorlogeReelle::time_point Image{};
  void Brancher(GtkWidget* AFenetre) {
    g_signal_connect_after(AFenetre, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer P) -> gboolean {
                             auto* h = static_cast<THorodatageImage*>(P);
                             if (h->Arme) h->Image = THorlogeReelle::now();
                             h->Arme = false;
                             return FALSE;
                           }),
                           this);
  }
  // Seconds from AT0 to the picture (to now when none was stamped).
  double Depuis(THorlogeReelle::time_point AT0) const { return Secondes((Arme ? THorlogeReelle::now() : Image) - AT0); }
};

// The toolkit's top-level window titled ATitre (null when there is none).
inline GtkWidget* FenetreGtkTitree(const std::string& ATitre) {
  GtkWidget* r = nullptr;
  GList* l = gtk_window_list_toplevels();
  for (GList* i = l; i && !r; i = i->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(i->data));
    if (t && ATitre == t) r = GTK_WIDGET(i->data);
  }
  g_list_free(l);
  return r;
}

// A fixed-width column of a tree view, showing attribute AAttribut of model column AColonne.
inline void AjouterColonneGtk(GtkWidget* AVue, GtkCellRenderer* ARendu, const char* ATitre, const char* AAttribut,
                              int AColonne, int ALargeur) {
  GtkTreeViewColumn* col = gtk_tree_view_column_new_with_attributes(ATitre, ARendu, AAttribut, AColonne, nullptr);
  gtk_tree_view_column_set_sizing(col, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_fixed_width(col, ALargeur);
  gtk_tree_view_append_column(GTK_TREE_VIEW(AVue), col);
}

// The first picture, ours against the toolkit's, at ALignes rows: TEcran::Monter(ALignes) builds our
// form (not shown), ACreerVue(ALignes) the filled tree view. Sets the counter ratio_gtktreeview.
template <class TEcran, class FVue>
void MesurerPremiereImage(benchmark::State& AEtat, int ALignes, FVue ACreerVue) {
  std::unique_ptr<TSystemeFenetres> s;
  if (!Preparer(AEtat, s)) return;
  double liste = 0, gtk = 0;
  for (auto _ : AEtat) {
    auto t0 = THorlogeReelle::now();
    TEcran e;
    e.Monter(ALignes);
    e.Forme->Show();
    AttendreImage(*s, *e.Forme, 0);
    liste += Secondes(THorlogeReelle::now() - t0);
    e.Demonter();
    t0 = THorlogeReelle::now();
    TEcranGtk g;
    g.Monter(ACreerVue(ALignes));
    g.AttendreImage(*s, 0);
    gtk += Secondes(THorlogeReelle::now() - t0);
    g.Demonter();
    for (int i = 0; i < 20; ++i) (void)s->TraiterUnMessage(0);
  }
  AEtat.counters["ratio_gtktreeview"] = liste / gtk;
  Finir();
}
}  // namespace benchecran
