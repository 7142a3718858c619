// The list control against GTK 3's GtkTreeView (fixed-height mode over a GtkListStore), on real
// windows of an Xvfb display, same rows and columns (10^5 rows: three texts and three numbers),
// as ratios in the same run:
//  - the first frame: fill the table, bind the list (or fill the store, build the view), show the
//    window, until the desktop has shown its first picture;
//  - one scroll step's frame: one row down, until the next picture is drawn (the end of the
//    toolkit's "draw" of the top-level window, on both sides), each step taken on windows at rest
//    (no picture for a frame and a half). Each window's frame clock shows one picture a frame at
//    most, counted from its own last one; steps taken back to back (the list's right after the
//    view's picture, and so on) leave each side waiting for whatever its clock still owes to the
//    step before and to the other window's timing, and the ratio read the phase between the two
//    clocks (0.2 to 2.4 from one run to the next with the same program), not either side's work.
//    That reading, timed as it was when the waiting loop sees the picture, is kept as
//    ratio_gtktreeview_enchaine.
// And, on the same list, the paint's cost against the row count: cells described per frame at
// 10^6 rows over 10^3 rows (goal ≤ 1.1), and the list's own memory beyond the table's (its extents
// and selection) at both sizes.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>

#include "EcranGtkBench.h"
#include "forms/VrSkinForm.h"
#include "list/VrSkinListe.h"
#include "TableClientsBench.h"

using benchliste::TTableClients;

namespace {
using namespace benchecran;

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
    benchliste::AjouterColonnesClients(*Liste, *Table);
    Liste->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table->Interfaceur()));
  }
  void Demonter() {
    delete Forme;
    Forme = nullptr;
    Liste = nullptr;
    Table.reset();
  }
};

// The same rows in a GtkListStore, six fixed-width text columns.
GtkWidget* VueGtk(int ALignes) {
  GtkListStore* store =
      gtk_list_store_new(6, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT, G_TYPE_INT);
  GtkTreeIter it;
  for (int i = 0; i < ALignes; ++i) {
    gtk_list_store_insert_with_values(store, &it, -1, 0, Texte("Client ", i).c_str(), 1, Texte("Ville ", i % 97).c_str(),
                                      2, Texte("C", i * 7).c_str(), 3, i * 3, 4, i % 100, 5, i, -1);
  }
  GtkWidget* vue = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  const char* noms[] = {"Nom", "Ville", "Code", "Montant", "Quantite", "Rang"};
  for (int c = 0; c < 6; ++c) AjouterColonneGtk(vue, gtk_cell_renderer_text_new(), noms[c], "text", c, 90);
  return vue;
}

constexpr int KLignes = 100000;

void BM_PremiereImage100000x6(benchmark::State& AEtat) { MesurerPremiereImage<TEcranListe>(AEtat, KLignes, VueGtk); }
BENCHMARK(BM_PremiereImage100000x6)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ImageDUnPasDeDefilement(benchmark::State& AEtat) {
  std::unique_ptr<TSystemeFenetres> s;
  if (!Preparer(AEtat, s)) return;
  THorodatageImage hListe, hGtk;
  TEcranListe e;
  e.Monter(KLignes);
  e.Forme->SetCaption("ListeBench");
  e.Forme->Show();
  AttendreImage(*s, *e.Forme, 0);
  TEcranGtk g;
  g.Monter(VueGtk(KLignes));
  g.AttendreImage(*s, 0);
  GtkWidget* fenetreListe = FenetreGtkTitree("ListeBench");
  if (!fenetreListe) {
    AEtat.SkipWithError("the list's window is not a GTK window");
    g.Demonter();
    e.Demonter();
    Finir();
    return;
  }
  hListe.Brancher(fenetreListe);
  hGtk.Brancher(g.Fenetre);
  GtkAdjustment* adj = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(g.Vue));
  // Seconds of each side's steps: taken at rest [0], back to back [1].
  double liste[2] = {0, 0}, gtk[2] = {0, 0};
  auto pasListe = [&](int AMesure) {
    const uint32_t avant = e.Forme->Fenetre().ImagesAffichees();
    hListe.Arme = true;
    const auto t0 = THorlogeReelle::now();
    e.Liste->AscenseurV().ScrollBar().Defiler(TScrollCode::scLineDown);
    AttendreImage(*s, *e.Forme, avant);
    liste[AMesure] += AMesure == 0 ? hListe.Depuis(t0) : Secondes(THorlogeReelle::now() - t0);
  };
  auto pasGtk = [&](int AMesure) {
    const int avant = g.Images;
    hGtk.Arme = true;
    const auto t0 = THorlogeReelle::now();
    gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) + gtk_adjustment_get_step_increment(adj));
    g.AttendreImage(*s, avant);
    gtk[AMesure] += AMesure == 0 ? hGtk.Depuis(t0) : Secondes(THorlogeReelle::now() - t0);
  };
  for (auto _ : AEtat) {
    AttendreRepos(*s, *e.Forme, g);
    pasListe(0);
    AttendreRepos(*s, *e.Forme, g);
    pasGtk(0);
  }
  AttendreRepos(*s, *e.Forme, g);
  for (int i = 0; i < AEtat.iterations(); ++i) {
    pasListe(1);
    pasGtk(1);
  }
  AEtat.counters["ms_liste"] = 1000 * liste[0] / static_cast<double>(AEtat.iterations());
  AEtat.counters["ms_gtktreeview"] = 1000 * gtk[0] / static_cast<double>(AEtat.iterations());
  AEtat.counters["ratio_gtktreeview"] = liste[0] / gtk[0];
  AEtat.counters["ratio_gtktreeview_enchaine"] = liste[1] / gtk[1];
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
