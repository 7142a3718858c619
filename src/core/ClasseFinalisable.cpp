#include "core/ClasseFinalisable.h"

#include <cstddef>
#include <vector>

namespace {

using TListe = std::vector<TClasseFinalisable::TClasseRef>;

// The lists are never destroyed: the late finalisation runs among the static destructors, in an
// order no unit controls, and must still find them (and any singleton storage must likewise be
// trivially destructible, a plain pointer, never an object with a destructor).
TListe& ListePrecoce() {
  static auto* l = new TListe;
  return *l;
}
TListe& ListeTardive() {
  static auto* l = new TListe;
  return *l;
}
TListe& ListeThread() {
  thread_local TListe* l = nullptr;
  if (!l) l = new TListe;
  return *l;
}

// The unit's finalisation: releases the late genre at process end.
struct TFinalisationUnite {
  ~TFinalisationUnite() {
    TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
    ListePrecoce().clear();
    ListeTardive().clear();
  }
};
void AssurerFinalisationUnite() { static TFinalisationUnite finalisation; }

constexpr int CMaxCroissances = 100;

void Traiter(TListe& l) {
  int croissances = 0;
  while (!l.empty()) {
    size_t n = l.size();
    TClasseFinalisable::TClasseRef classe = l.back();
    l.pop_back();
    try {
      classe();
    } catch (...) {
      // A singleton that fails to release must not keep the others alive.
    }
    if (l.size() > n - 1) {
      if (++croissances > CMaxCroissances) return;
    }
  }
}

}  // namespace

void TClasseFinalisable::Recenser(TClasseRef AClasse, TypeGenreClasseFinalisable AGenre) {
  AssurerFinalisationUnite();
  switch (AGenre) {
    case cfFinalisationPrecoce:
      ListePrecoce().push_back(AClasse);
      break;
    case cfFinalisationTardive:
      ListeTardive().push_back(AClasse);
      break;
    case cfFinalisationThread:
      ListeThread().push_back(AClasse);
      break;
    default:
      break;
  }
}

void TClasseFinalisable::FinaliserTout(TypeGenreClasseFinalisable AGenre) {
  switch (AGenre) {
    case cfFinalisationPrecoce:
      Traiter(ListePrecoce());
      Traiter(ListeThread());
      break;
    case cfFinalisationTardive:
      Traiter(ListePrecoce());
      Traiter(ListeThread());
      Traiter(ListeTardive());
      break;
    case cfFinalisationThread:
      Traiter(ListeThread());
      break;
    default:
      break;
  }
}

int TClasseFinalisable::Nombre(TypeGenreClasseFinalisable AGenre) {
  switch (AGenre) {
    case cfFinalisationPrecoce:
      return static_cast<int>(ListePrecoce().size());
    case cfFinalisationTardive:
      return static_cast<int>(ListeTardive().size());
    case cfFinalisationThread:
      return static_cast<int>(ListeThread().size());
  }
  return 0;
}
