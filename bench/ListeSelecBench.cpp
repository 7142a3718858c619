// The selection list against GTK 3's GtkTreeView over a GtkListStore with a toggle column, on
// real windows of an Xvfb display, same rows (10^4: a check box and a text), as ratios in the same
// run:
//  - the first frame: attach the contents and bind the list (or fill the store, build the view),
//    show the window, until the desktop has shown its first picture;
// and, on the selection list alone, checking every row with the general check box, then
// unchecking them, at 10^3 and 10^4 rows: the time per row at 10^4 over the time per row at 10^3
// (linear when about 1).

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "EcranGtkBench.h"
#include "forms/VrSkinForm.h"
#include "list/VrSkinListe.h"
#include "listext/ContenuSelec.h"
#include "listext/VrListeSelec.h"

namespace {
using namespace benchecran;

// Rows "Client i", every tenth checked by the contents themselves.
class TContenuBench : public TContenuSelec {
 public:
  explicit TContenuBench(int ALignes) : TContenuSelec(false) {
    Textes.reserve(static_cast<size_t>(ALignes));
    for (int i = 0; i < ALignes; ++i) Textes.push_back("Client " + std::to_string(i));
  }
  bool Valider(TListeSelec*, const TypeRangs&, const TypeRangs&) override { return true; }
  bool Charger(TListeSelec*, TypeRangs&, TypeRangs&, int32_t& N, bool) override {
    N = static_cast<int32_t>(Textes.size());
    return false;
  }
  TypeEtatCoche GetEtatCoche(TListeSelec*, int32_t R) override { return R % 10 == 0 ? cEtatCoche : cEtatDecoche; }
  std::string GetTexteCellule(TListeSelec*, int32_t, int32_t R) override {
    return R >= 0 && R < static_cast<int32_t>(Textes.size()) ? Textes[static_cast<size_t>(R)] : std::string();
  }
  std::vector<std::string> Textes;
};

struct TEcranSelection {
  TForm* Forme = nullptr;
  std::unique_ptr<TContenuBench> Contenu;
  std::unique_ptr<TListeSelec> Selec;
  void Monter(int ALignes) {
    Contenu = std::make_unique<TContenuBench>(ALignes);
    Selec = std::make_unique<TListeSelec>();
    Selec->NombreLignesFixes = 1;
    Selec->Initialiser({0}, {200});
    (void)Selec->DefinirContenu(Contenu.get(), {cSelecAvecCheck});
    Forme = Application().CreateForm<TVrSkinForm>(0);
    Forme->SetBounds(0, 0, 640, 480);
    auto* l = new TVrSkinListe(Forme);
    l->SetParent(Forme);
    l->SetBounds(0, 0, 620, 460);
    Selec->AttacherListeChoix(l);
  }
  void Demonter() {
    Selec->DetacherListeChoix();
    delete Forme;
    Forme = nullptr;
    Selec.reset();
    Contenu.reset();
  }
};

// The same rows in a GtkListStore: a toggle column and a text column.
GtkWidget* VueGtk(int ALignes) {
  GtkListStore* store = gtk_list_store_new(2, G_TYPE_BOOLEAN, G_TYPE_STRING);
  GtkTreeIter it;
  for (int i = 0; i < ALignes; ++i)
    gtk_list_store_insert_with_values(store, &it, -1, 0, i % 10 == 0, 1, ("Client " + std::to_string(i)).c_str(), -1);
  GtkWidget* vue = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  AjouterColonneGtk(vue, gtk_cell_renderer_toggle_new(), "", "active", 0, 18);
  AjouterColonneGtk(vue, gtk_cell_renderer_text_new(), "", "text", 1, 200);
  return vue;
}

constexpr int KLignes = 10000;

void BM_PremiereImageSelection10000(benchmark::State& AEtat) {
  MesurerPremiereImage<TEcranSelection>(AEtat, KLignes, VueGtk);
}
BENCHMARK(BM_PremiereImageSelection10000)->Iterations(5)->Unit(benchmark::kMillisecond);

// Two presses on the general check box (all checked, then all unchecked), without a window.
void BM_CocheGeneraleSelonLeNombreDeLignes(benchmark::State& AEtat) {
  double parLigne[2] = {0, 0};
  const int tailles[2] = {1000, 10000};
  for (auto _ : AEtat) {
    for (int k = 0; k < 2; ++k) {
      TContenuBench contenu(tailles[k]);
      TListeSelec selec;
      (void)selec.DefinirContenu(&contenu, {cSelecAvecCheck});
      const auto t0 = THorlogeReelle::now();
      selec.ClicSouris(-1, -1, 0, 1);
      selec.ClicSouris(-1, -1, 0, 2000);
      parLigne[k] += Secondes(THorlogeReelle::now() - t0) / tailles[k];
      benchmark::DoNotOptimize(selec.GetSelection().Nombre());
    }
  }
  AEtat.counters["ratio_par_ligne_1e4_sur_1e3"] = parLigne[1] / parLigne[0];
}
BENCHMARK(BM_CocheGeneraleSelonLeNombreDeLignes)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
