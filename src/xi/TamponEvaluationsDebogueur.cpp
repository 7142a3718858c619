/*
 * Keeps numbered texts in one map, created on first use and dropped by Finaliser. Etat hands out
 * the state: GVerrouCreation guards its creation and removal, the state's own lock guards the map.
 * Once finalised, the buffer does not come back and calls raise.
 */
#include "xi/TamponEvaluationsDebogueur.h"

#include <map>
#include <mutex>

#include "core/ClasseFinalisable.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Utf16.h"

namespace xi {

namespace {
struct TEtat {
  std::mutex Verrou;
  std::map<int32_t, std::string> Textes;
};
std::mutex GVerrouCreation;
TEtat* GEtat = nullptr;  // plain pointer: filed for early finalisation
int32_t GProchain = 0;

TEtat& Etat() {
  std::lock_guard<std::mutex> g(GVerrouCreation);
  if (!GEtat) {
    // GProchain is 0 until the first creation and stays non-zero after Finaliser, which tells a
    // destroyed buffer from one not yet created.
    if (GProchain != 0) throw Exception(LoadResString(TamponEvaluations_RS_DejaDetruit));
    GEtat = new TEtat;
    GProchain = 1;
    TClasseFinalisable::Recenser<TTamponEvaluationsDebogueur>(cfFinalisationPrecoce);
  }
  return *GEtat;
}
}  // namespace

int32_t TTamponEvaluationsDebogueur::AjouterEvaluation(const std::string& AEvaluation) {
  TEtat& e = Etat();
  if (AEvaluation.empty()) return 0;
  std::lock_guard<std::mutex> g(e.Verrou);
  int32_t id = GProchain++;
  e.Textes.emplace(id, AEvaluation);
  return id;
}

std::string TTamponEvaluationsDebogueur::GetEvaluation(int32_t AIndice) {
  TEtat& e = Etat();
  if (AIndice == 0) return "";
  std::lock_guard<std::mutex> g(e.Verrou);
  auto it = e.Textes.find(AIndice);
  if (it == e.Textes.end()) throw EListError("Item not found");
  return std::string(it->second);
}

int32_t TTamponEvaluationsDebogueur::TailleEvaluation(int32_t AIndice) {
  std::string t = GetEvaluation(AIndice);
  int32_t quotes = 0;
  for (char c : t)
    if (c == '\'') ++quotes;
  // For "l'an": 4 UTF-16 units, 1 doubled quote and 2 outer quotes make 7.
  return int32_t(LongueurUtf16(t)) + quotes + 2;
}

void TTamponEvaluationsDebogueur::Finaliser() {
  std::lock_guard<std::mutex> g(GVerrouCreation);
  delete GEtat;
  GEtat = nullptr;
}

// "photo.jpg" becomes "photo_dupl.jpg".
void AjouterSuffixeDoublon(std::string& ATexte) {
  size_t p = ATexte.rfind('.');
  if (p == std::string::npos)
    ATexte += "_dupl";
  else
    ATexte.insert(p, "_dupl");
}

}  // namespace xi
