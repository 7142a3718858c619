// The list control against GTK 3's GtkTreeView (fixed-height mode over a GtkListStore), on real
// windows of an Xvfb display, same rows and columns (10^5 rows: three texts and three numbers),
// as ratios in the same run:
//  - the first frame: fill the table, bind the list (or fill the store, build the view), show the
//    window, until the desktop has shown its first picture;
//  - one scroll step's frame: one row down, until the next picture is shown.
// And, on the same list, the paint's cost against the row count: cells described per frame at
// 10^6 rows over 10^3 rows (goal ≤ 1.1), and the list's own memory beyond the table's (its extents
// and selection) at both sizes.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <string>

#include "forms/ServicesFormes.h"
#include "forms/VrSkinForm.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresGtk.h"
#include "xi/XiTableAffListe.h"
#include "TableClientsBench.h"
#include "xvfb/ServeurX.h"

using benchliste::TColonneClients;
using benchliste::TTableClients;

namespace {
using THorlogeReelle = std::chrono::steady_clock;
double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

std::string AffichageX() {
  static TServeurX* serveur = new TServeurX();
  static bool arret = (std::atexit([] { delete serveur; }), true);
  (void)arret;
  return serveur->Affichage();
}

std::string Texte(const char* APrefixe, int AI) { return APrefixe + std::to_string(AI); }

struct TEcranListe {
  TForm* Forme = nullptr;
  TVrSkinListe* Liste = nullptr;
  std::unique_ptr<TTableClients> Table;
  void Monter(int ALignes) {
    Table = std::make_unique<TTableClients>();
    Table->Remplir(ALignes);
    Forme = Application().CreateForm<TVrSkinForm>(0);
    Forme->SetBounds(0, 0, 640, 480);
    Liste = new TVrSkinListe(Forme);
    Liste->SetParent(Forme);
    Liste->SetBounds(0, 0, 620, 460);
    const char* noms[] = {"Nom", "Ville", "Code", "Montant", "Quantite", "Rang"};
    for (int c = 0; c < 6; ++c) {
      auto col = std::make_unique<TColonneClients>(*Table, c);
      col->CreateNom(noms[c], 90, "");
      (void)Liste->AjouterInfoColonne(col.release());
    }
    Liste->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table->Interfaceur()));
  }
  void Demonter() {
    delete Forme;
    Forme = nullptr;
    Liste = nullptr;
    Table.reset();
  }
};

void AttendreImage(TSystemeFenetres& S, TForm& F, uint32_t AApres) {
  while (!F.FenetreCreee() || F.Fenetre().ImagesAffichees() <= AApres) (void)S.TraiterUnMessage(1);
}

// ---- GtkTreeView ----

struct TEcranGtk {
  GtkWidget* Fenetre = nullptr;
  GtkWidget* Vue = nullptr;
  int Images = 0;
  void Monter(int ALignes) {
    GtkListStore* store = gtk_list_store_new(6, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT,
                                             G_TYPE_INT);
    GtkTreeIter it;
    for (int i = 0; i < ALignes; ++i) {
      gtk_list_store_insert_with_values(store, &it, -1, 0, Texte("Client ", i).c_str(), 1, Texte("Ville ", i % 97).c_str(),
                                        2, Texte("C", i * 7).c_str(), 3, i * 3, 4, i % 100, 5, i, -1);
    }
    Vue = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    const char* noms[] = {"Nom", "Ville", "Code", "Montant", "Quantite", "Rang"};
    for (int c = 0; c < 6; ++c) {
      GtkCellRenderer* r = gtk_cell_renderer_text_new();
      GtkTreeViewColumn* col = gtk_tree_view_column_new_with_attributes(noms[c], r, "text", c, nullptr);
      gtk_tree_view_column_set_sizing(col, GTK_TREE_VIEW_COLUMN_FIXED);
      gtk_tree_view_column_set_fixed_width(col, 90);
      gtk_tree_view_append_column(GTK_TREE_VIEW(Vue), col);
    }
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

bool Preparer(benchmark::State& AEtat, std::unique_ptr<TSystemeFenetres>& S) {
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

void Finir() {
  DesinstallerServicesFormes();
  LibererApplication();
}

constexpr int KLignes = 100000;

void BM_PremiereImage100000x6(benchmark::State& AEtat) {
  std::unique_ptr<TSystemeFenetres> s;
  if (!Preparer(AEtat, s)) return;
  double liste = 0, gtk = 0;
  for (auto _ : AEtat) {
    auto t0 = THorlogeReelle::now();
    TEcranListe e;
    e.Monter(KLignes);
    e.Forme->Show();
    AttendreImage(*s, *e.Forme, 0);
    liste += Secondes(THorlogeReelle::now() - t0);
    e.Demonter();
    t0 = THorlogeReelle::now();
    TEcranGtk g;
    g.Monter(KLignes);
    g.AttendreImage(*s, 0);
    gtk += Secondes(THorlogeReelle::now() - t0);
    g.Demonter();
    for (int i = 0; i < 20; ++i) (void)s->TraiterUnMessage(0);
  }
  AEtat.counters["ratio_gtktreeview"] = liste / gtk;
  Finir();
}
BENCHMARK(BM_PremiereImage100000x6)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ImageDUnPasDeDefilement(benchmark::State& AEtat) {
  std::unique_ptr<TSystemeFenetres> s;
  if (!Preparer(AEtat, s)) return;
  TEcranListe e;
  e.Monter(KLignes);
  e.Forme->Show();
  AttendreImage(*s, *e.Forme, 0);
  TEcranGtk g;
  g.Monter(KLignes);
  g.AttendreImage(*s, 0);
  GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(g.Vue));
  double liste = 0, gtk = 0;
  int pas = 0;
  for (auto _ : AEtat) {
    ++pas;
    const uint32_t avant = e.Forme->Fenetre().ImagesAffichees();
    auto t0 = THorlogeReelle::now();
    e.Liste->AscenseurV().ScrollBar().Defiler(TScrollCode::scLineDown);
    AttendreImage(*s, *e.Forme, avant);
    liste += Secondes(THorlogeReelle::now() - t0);
    const int avantGtk = g.Images;
    t0 = THorlogeReelle::now();
    gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) + gtk_adjustment_get_step_increment(adj));
    g.AttendreImage(*s, avantGtk);
    gtk += Secondes(THorlogeReelle::now() - t0);
  }
  AEtat.counters["ratio_gtktreeview"] = liste / gtk;
  g.Demonter();
  e.Demonter();
  Finir();
}
BENCHMARK(BM_ImageDUnPasDeDefilement)->Iterations(50)->Unit(benchmark::kMillisecond);

// Cells described by one frame, and the list's own memory, at 10^3 and 10^6 rows.
void BM_CoutDUneImageSelonLeNombreDeLignes(benchmark::State& AEtat) {
  std::unique_ptr<TSystemeFenetres> s;
  if (!Preparer(AEtat, s)) return;
  int64_t cellules[2] = {0, 0};
  int stockees[2] = {0, 0};
  for (auto _ : AEtat) {
    int k = 0;
    for (int n : {1000, 1000000}) {
      TEcranListe e;
      e.Monter(n);
      e.Forme->Show();
      AttendreImage(*s, *e.Forme, 0);
      e.Liste->Liste().Repaint();
      cellules[k] = e.Liste->Liste().CellulesDecrites();
      // The list's own storage per row: the row-height extent exists only when heights are stored
      // (the column widths are per column).
      stockees[k] = e.Liste->Liste().HauteursStockees() ? e.Liste->Liste().RowCount() : 0;
      ++k;
      e.Demonter();
    }
  }
  AEtat.counters["hauteurs_stockees_1000"] = stockees[0];
  AEtat.counters["hauteurs_stockees_1000000"] = stockees[1];
  AEtat.counters["cellules_1000"] = static_cast<double>(cellules[0]);
  AEtat.counters["cellules_1000000"] = static_cast<double>(cellules[1]);
  AEtat.counters["ratio_1e6_sur_1e3"] = static_cast<double>(cellules[1]) / static_cast<double>(std::max<int64_t>(1, cellules[0]));
  Finir();
}
BENCHMARK(BM_CoutDUneImageSelonLeNombreDeLignes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
