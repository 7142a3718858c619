// The type-ahead search of a list, per keystroke, at 10^5 and 10^6 rows: characters typed on the
// focused grid search the column of the first sort key, the found row is selected and shown, and
// the list repaints. The column's cells are described at the first keystroke and kept; the
// following keystrokes of the same search and of the next ones read what was kept. Arguments: the
// rows, and 0 for a number column ("Rang", sorted) or 1 for a text column ("Nom"). Counters:
// ms_premiere (the first keystroke, which describes the column), ms (the mean of the next ones;
// goal < 16 at 10^6 rows, and flat: about the same at 10^5), cellules (cells described over the
// whole run: the rows once). A third argument of 1 declares the column's kind (numbers, text): the
// first keystroke then describes only the rows the search walks through (goal: ms_premiere < 50 at
// 10^5 rows), and the rows past them are described in blocks while the program waits for the next
// key. A fourth argument gives the pause between keys in ms on the program's clock (0: keys back
// to back, the reading ahead has no time; 150: a quick typist). ms_pire: the slowest keystroke
// after the first. The text typed names the row 13 before the last, the worst case of a walk
// from the first row. On a declared column the reading ahead also sorts the column's texts (and
// values) block by block, and a key then finds its row from them: octets_index_ligne, what that
// index costs a row; octets_recherche_ligne, all that the type-ahead keeps of its column a row.
// A fifth argument (ms) makes every run begin with the grid taking the focus over rows just
// changed, then waiting that long on the program's clock before the keys come back to back: 0, the
// keys follow the focus at once (the grid has read nothing ahead); 5000, a user who looks at the
// list for 5 s before typing (the focused grid reads its searched column while it waits);
// s_lecture, the longest the reading took in real time, its slices and the 1 ms the program leaves
// between two (-1: not done when the keys came, which then walk the rows not read). Every run
// ends with a correction, Backspace and the last character again; ms_pire_apres: the slowest key
// after the slowest one of its run (in the keys back to back after the focus, the keys after the
// first that goes far down, before the reading is done). BM_RechercheClavierColonneTriee: the same
// over rows their provider keeps in the order of the searched column's cells, as the column declares
// (its kind declared; "Nom": the table sorts the clients by their names as type-ahead compares them,
// "Rang": their numbers, in the order of the rows): keys find where the walk stops by halving the
// rows. cellules_lues: the cells the keys read (kept or described), a key on average.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "forms/ServicesFormes.h"
#include "list/TypeInfoColonne.h"
#include "list/VrSkinListe.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/Formes.h"
#include "platform/ui/StdCtrls.h"
#include "FenetreListeClientsBench.h"

namespace {
using THorlogeReelle = std::chrono::steady_clock;
double Secondes(THorlogeReelle::duration D) { return std::chrono::duration<double>(D).count(); }

struct TListeClavier : benchliste::TFenetreListeClients {
  TListeClavier(TEcranVirtuel& AEcran, int ALignes, const char* AColonne, TypeDrawCell AGenre, bool ATriee = false)
      : TFenetreListeClients(AEcran, ALignes, [AColonne, AGenre, ATriee](TVrSkinListe& L) {
          L.SetNombreTris(1);
          L.SetNomColonneTri(1, AColonne);
          if (TAbstractInfoColonne* c = L.Liste().Colonnes().InfoColonneParNom(AColonne)) {
            c->GenreCellules = AGenre;
            c->CellulesTriees = ATriee;
          }
        }) {
    if (ATriee && std::string(AColonne) == "Nom") {
      Table.ParNom = true;
      Table.Reinitialiser();
    }
    Autre = new TEdit(Forme);
    Autre->SetParent(Forme);
    Autre->SetBounds(0, 460, 100, 20);
    Liste->Liste().SetFocus();
    AEcran.Pilote.JusquAuRepos();
  }
  // The rows change (a re-sort) while another control has the focus, then the grid takes it.
  void PrendreFocus(TEcranVirtuel& AEcran) {
    Autre->SetFocus();
    Liste->Liste().DonneesChangees();
    AEcran.Pilote.JusquAuRepos();
    Liste->Liste().SetFocus();
    AEcran.Pilote.JusquAuRepos();
  }
  TEdit* Autre = nullptr;
  // One keystroke on the grid and the paint that follows.
  double Frappe(TEcranVirtuel& AEcran, const std::string& ACaractere, int APause) {
    if (APause > 0) {
      AEcran.Pilote.Avancer(APause);
      AEcran.Pilote.JusquAuRepos();
    }
    const auto t0 = THorlogeReelle::now();
    AEcran.Pilote.Taper(ACaractere);
    AEcran.Pilote.JusquAuRepos();
    return Secondes(THorlogeReelle::now() - t0);
  }
  // The typed text forgotten (the search's timer), the kept cells not.
  void Attendre(TEcranVirtuel& AEcran) {
    AEcran.Pilote.Avancer(3000);
    AEcran.Pilote.JusquAuRepos();
  }
};

void MesurerFrappes(benchmark::State& AEtat, bool ATriee) {
  TEcranVirtuel ecran;
  InstallerServicesFormes();
  const int lignes = static_cast<int>(AEtat.range(0));
  const bool texte = AEtat.range(1) == 1;
  const TypeDrawCell genre = AEtat.range(2) == 0 ? dwDefault : texte ? dwTexte : dwNombre;
  const int pause = static_cast<int>(AEtat.range(3));
  const int64_t repos = AEtat.range(4);
  auto liste = std::make_unique<TListeClavier>(ecran, lignes, texte ? "Nom" : "Rang", genre, ATriee);
  // A row near the end, the worst case of a walk from the first row.
  const std::string fin = std::to_string(lignes - 13);
  const std::string tape = texte ? "client " + fin : fin;
  // The text, then the correction.
  std::vector<std::string> touches;
  for (size_t k = 0; k < tape.size(); ++k) touches.push_back(tape.substr(k, 1));
  touches.push_back("\b");
  touches.push_back(tape.substr(tape.size() - 1));
  double premiere = 0, suivantes = 0, pire = 0, pireApres = 0;
  int64_t frappes = 0;
  double lecture = 0;
  int64_t lues = 0;
  bool inacheve = false;  // still reading when the keys came
  bool debut = true;
  for (auto _ : AEtat) {
    if (repos >= 0) {
      AEtat.PauseTiming();
      liste->PrendreFocus(ecran);
      // The wait: the program's clock moves on while the reading ahead works, until the real time
      // spent (its slices, and the 1 ms the program leaves between two) reaches the wait, then
      // by what is left of it.
      const auto t0 = THorlogeReelle::now();
      int64_t passe = 0;
      auto ecoule = [&] { return Secondes(THorlogeReelle::now() - t0) + static_cast<double>(passe) / 1000; };
      while (liste->Liste->Liste().LectureAvanceRechercheActive() && ecoule() * 1000 < static_cast<double>(repos)) {
        ecran.Pilote.Avancer(1);
        ++passe;
      }
      if (liste->Liste->Liste().LectureAvanceRechercheActive()) {
        inacheve = true;
      } else {
        lecture = std::max(lecture, ecoule());
        if (passe < repos) ecran.Pilote.Avancer(repos - passe);
      }
      ecran.Pilote.JusquAuRepos();
      AEtat.ResumeTiming();
    }
    double pireRun = 0, apresRun = 0;
    for (size_t k = 0; k < touches.size(); ++k) {
      const int64_t avant = liste->Liste->Liste().CellulesLuesRecherche();
      const double t = liste->Frappe(ecran, touches[k], k == 0 ? 0 : pause);
      lues += liste->Liste->Liste().CellulesLuesRecherche() - avant;
      // After a focus, the first key of every run is a first key: the slowest is kept.
      if (debut || (k == 0 && repos >= 0)) {
        premiere = std::max(premiere, t);
        debut = false;
      } else {
        suivantes += t;
        pire = std::max(pire, t);
        ++frappes;
        if (t > pireRun) {
          pireRun = t;
          apresRun = 0;
        } else {
          apresRun = std::max(apresRun, t);
        }
      }
    }
    pireApres = std::max(pireApres, apresRun);
    liste->Attendre(ecran);
  }
  AEtat.counters["ms_premiere"] = 1000 * premiere;
  AEtat.counters["ms"] = 1000 * suivantes / static_cast<double>(std::max<int64_t>(frappes, 1));
  AEtat.counters["ms_pire"] = 1000 * pire;
  AEtat.counters["ms_pire_apres"] = 1000 * pireApres;
  AEtat.counters["cellules"] = static_cast<double>(liste->Liste->Liste().CellulesRecherchees());
  if (ATriee)
    AEtat.counters["cellules_lues"] =
        static_cast<double>(lues) / static_cast<double>(std::max<int64_t>(frappes + (repos >= 0 ? AEtat.iterations() : 1), 1));
  if (repos > 0) AEtat.counters["s_lecture"] = inacheve ? -1 : lecture;
  AEtat.counters["octets_index_ligne"] =
      static_cast<double>(liste->Liste->Liste().OctetsIndexRecherche()) / static_cast<double>(lignes);
  AEtat.counters["octets_recherche_ligne"] =
      static_cast<double>(liste->Liste->Liste().OctetsRecherche()) / static_cast<double>(lignes);
  liste.reset();
  DesinstallerServicesFormes();
}

void BM_RechercheClavierParFrappe(benchmark::State& AEtat) { MesurerFrappes(AEtat, false); }
void BM_RechercheClavierColonneTriee(benchmark::State& AEtat) { MesurerFrappes(AEtat, true); }

BENCHMARK(BM_RechercheClavierParFrappe)
    ->Args({100000, 0, 0, 0, -1})
    ->Args({1000000, 0, 0, 0, -1})
    ->Args({100000, 1, 0, 0, -1})
    ->Args({1000000, 1, 0, 0, -1})
    ->Args({100000, 0, 1, 0, -1})
    ->Args({1000000, 0, 1, 0, -1})
    ->Args({100000, 1, 1, 0, -1})
    ->Args({1000000, 1, 1, 0, -1})
    ->Args({100000, 0, 1, 150, -1})
    ->Args({1000000, 0, 1, 150, -1})
    ->Args({100000, 1, 1, 150, -1})
    ->Args({1000000, 1, 1, 150, -1})
    ->Args({100000, 0, 0, 150, -1})
    ->Args({1000000, 0, 0, 150, -1})
    ->Args({100000, 1, 0, 150, -1})
    ->Args({1000000, 1, 0, 150, -1})
    // Back to back right after the focus, and after 5 s of focus.
    ->Args({100000, 0, 1, 0, 0})
    ->Args({1000000, 0, 1, 0, 0})
    ->Args({100000, 1, 1, 0, 0})
    ->Args({1000000, 1, 1, 0, 0})
    ->Args({1000000, 1, 0, 0, 0})
    ->Args({100000, 0, 1, 0, 5000})
    ->Args({1000000, 0, 1, 0, 5000})
    ->Args({100000, 1, 1, 0, 5000})
    ->Args({1000000, 1, 1, 0, 5000})
    ->Args({100000, 0, 0, 0, 5000})
    ->Args({1000000, 0, 0, 0, 5000})
    ->Args({100000, 1, 0, 0, 5000})
    ->Args({1000000, 1, 0, 0, 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_RechercheClavierColonneTriee)
    ->Args({100000, 0, 1, 0, -1})
    ->Args({1000000, 0, 1, 0, -1})
    ->Args({100000, 1, 1, 0, -1})
    ->Args({1000000, 1, 1, 0, -1})
    ->Args({100000, 0, 1, 0, 0})
    ->Args({1000000, 0, 1, 0, 0})
    ->Args({100000, 1, 1, 0, 0})
    ->Args({1000000, 1, 1, 0, 0})
    ->Args({100000, 0, 1, 0, 5000})
    ->Args({1000000, 0, 1, 0, 5000})
    ->Args({100000, 1, 1, 0, 5000})
    ->Args({1000000, 1, 1, 0, 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
