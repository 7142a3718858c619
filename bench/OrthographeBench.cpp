// Live spell checking of a long French text: the whole first check side by side with the hunspell
// command on the same text (the ratio should stay near 1: the dictionary's own cost dominates), and
// the cost of one keystroke, in the checking alone and in the entry with its painting, which must not
// grow with the length of the text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "inputs/SystemeTremalinSpellChecker.h"
#include "inputs/VerificationEnDirect.h"
#include "inputs/VrSpellRichEdit.h"
#include "platform/thread/Horloge.h"
#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetresVirtuel.h"

namespace {

// Paragraphs of about a hundred words, a few of them misspelt.
std::string TexteFrancais(int AMots) {
  static const char* phrase =
      "Le jardinier arrose les rosiers du parc chaque matin avant que la chaleur ne devienne trop forte, "
      "puis il range ses outils dans la cabanne au fond de l'allée où les enfants jouent souvent. ";
  std::string r;
  int mots = 0, dansParagraphe = 0;
  while (mots < AMots) {
    r += phrase;
    mots += 33;
    dansParagraphe += 33;
    if (dansParagraphe >= 99) {
      r += "\n";
      dansParagraphe = 0;
    }
  }
  return r;
}

void Installer() {
  static bool fait = false;
  if (fait) return;
  TOptionsCorrecteurSysteme o;
  o.DossierOrthographe = "/nonexistent";
  o.LanguePreferee = "fr-FR";
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  fait = true;
}

void BM_VerificationComplete20000Mots(benchmark::State& AEtat) {
  Installer();
  std::string texte = TexteFrancais(20000);
  for (auto _ : AEtat) {
    TVerificationEnDirect v;
    v.SetTexte(texte);
    if (!v.VerifierOrthographe()) AEtat.SkipWithError("no French dictionary");
    benchmark::DoNotOptimize(v.Erreurs().size());
  }
}
BENCHMARK(BM_VerificationComplete20000Mots)->Unit(benchmark::kMillisecond);

void BM_CommandeHunspell20000Mots(benchmark::State& AEtat) {
  std::string fichier = "/tmp/solvard-orthographe-bench-" + std::to_string(::getpid()) + ".txt";
  std::ofstream(fichier) << TexteFrancais(20000);
  std::string commande = "hunspell -d fr_FR -l < " + fichier;
  for (auto _ : AEtat) {
    FILE* p = ::popen(commande.c_str(), "r");
    if (!p) AEtat.SkipWithError("hunspell cannot be run");
    char tampon[4096];
    size_t n = 0;
    while (p && (n = std::fread(tampon, 1, sizeof tampon, p)) > 0) benchmark::DoNotOptimize(n);
    if (p) ::pclose(p);
  }
  std::remove(fichier.c_str());
}
BENCHMARK(BM_CommandeHunspell20000Mots)->Unit(benchmark::kMillisecond);

// One character typed in the middle of the text, then the check that follows it.
void BM_Frappe(benchmark::State& AEtat) {
  Installer();
  TVerificationEnDirect v;
  v.SetTexte(TexteFrancais(static_cast<int>(AEtat.range(0))));
  (void)v.VerifierOrthographe();
  size_t ligne = v.NombreLignes() / 2;
  bool inserer = true;
  for (auto _ : AEtat) {
    if (inserer) v.Remplacer(ligne, 3, 0, "x");
    else v.Remplacer(ligne, 3, 1, "");
    inserer = !inserer;
    (void)v.VerifierOrthographe();
    benchmark::DoNotOptimize(v.LignesVerifieesDerniereFois());
  }
}
BENCHMARK(BM_Frappe)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One character typed in the middle of the text of the spell-checking entry, with its painting,
// on the headless screen: the same cost in a 2,000- and a 20,000-word text.
void BM_FrappeControle(benchmark::State& AEtat) {
  Installer();
  THorlogeVirtuelle horloge{1'000'000, 0};
  THorlogeInstallee installee{horloge};
  TSystemeFenetresVirtuel systeme;
  TPiloteVirtuel pilote{systeme};
  {
    TForm* f = Application().CreateForm<TForm>();
    f->SetBounds(0, 0, 500, 400);
    auto* ed = new TVrSpellRichEdit(f);
    ed->SetParent(f);
    ed->SetBounds(10, 10, 480, 380);
    f->Show();
    ed->SetTexte(TexteFrancais(static_cast<int>(AEtat.range(0))));
    ed->SetFocus();
    ed->SetSel(ed->LongueurTexte() / 2, 0);
    pilote.JusquAuRepos();
    bool inserer = true;
    for (auto _ : AEtat) {
      if (inserer) ed->Perform(WM_CHAR, 'x');
      else ed->Perform(WM_KEYDOWN, VK_BACK);
      inserer = !inserer;
      f->Update();
    }
    AEtat.counters["paragraphes"] = ed->NombreParagraphes();
  }
  LibererApplication();
}
BENCHMARK(BM_FrappeControle)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
