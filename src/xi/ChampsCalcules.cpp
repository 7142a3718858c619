/*
 * Keeps two kinds of derived field current in a table: a rank giving each article's place under a
 * comparison, and a Boolean computed from the record. Nothing happens until MettreAJour is called;
 * it reads the live records, copies an article into a scratch buffer when its field must change,
 * and hands the copy to Modifier. The ranking class keeps its last order between calls so that an
 * unchanged table costs one pass without a sort. The variants with a parent field change only the
 * order: Comparer is overridden to follow the tree, and the Boolean update computes parents first.
 */
#include "xi/ChampsCalcules.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/rtl/Format.h"
#include "xi/MergeSort.h"

RESOURCESTRING(ChampsCalcules_RS_ChampRangInvalide_S, "Le champ de rang \"%s\" n'est pas un entier de 32 bits");

namespace xi {

namespace {
// The constructor of TChampTri has already checked that the field is a 4-byte integer, so copying
// 4 bytes stays inside it. The copy makes no demand on the field's alignment.
int32_t LireRang(const xi::TInfoChamp* c, const void* r) {
  int32_t v;
  std::memcpy(&v, c->Adresse(r), 4);
  return v;
}
}  // namespace

TChampTri::TChampTri(TCustomXi* ATable, xi::TInfoChamp* AChampRang, TComparaisonEnregistrements AComparaison)
    : TObjetInterfacable(true), FTable(ATable), FChampRang(AChampRang), FComparaison(std::move(AComparaison)) {
  // The rank is written into the field: anything but a 32-bit integer would be corrupted.
  if (!FChampRang || !FChampRang->EstEntier32())
    throw EExceptionErreurCreationIndex(Format(LoadResString(ChampsCalcules_RS_ChampRangInvalide_S),
                                               {FChampRang ? FChampRang->NomChamp() : std::string("(nil)")}));
}

int32_t TChampTri::Comparer(uint32_t A, uint32_t B) {
  const void* a = FTable->EnregistrementParNumero(A);
  const void* b = FTable->EnregistrementParNumero(B);
  return a && b ? FComparaison(a, b) : 0;
}

// With fewer than two articles there is nothing to order, so a lone article keeps whatever rank it
// has.
void TChampTri::MettreAJour() {
  if (FTable->NbArticles() < 2) return;
  // FOrdre came from the table's own numbers, so an equal count with every number still present
  // means the same set of articles. After an insertion or a deletion the list is taken afresh.
  bool valide = FOrdre.size() == FTable->NbArticles() &&
                std::all_of(FOrdre.begin(), FOrdre.end(), [&](uint32_t n) { return FTable->ArticleExiste(n); });
  if (!valide) FOrdre = FTable->NumerosArticles();
  // Equal articles are ordered by number, exactly as in the sort below. If the two rules differed,
  // a freshly sorted table could fail this test and be sorted again at each call.
  auto avant = [&](uint32_t p, uint32_t c) {
    int32_t r = Comparer(p, c);
    return r < 0 || (r == 0 && p < c);
  };
  // Ranks need only increase, not follow one another: 1, 3, 7 passes if the comparison agrees, and
  // nothing is written.
  bool enOrdre = true;
  for (size_t i = 1; i < FOrdre.size() && enOrdre; ++i) {
    uint32_t p = FOrdre[i - 1], c = FOrdre[i];
    enOrdre = LireRang(FChampRang, FTable->EnregistrementParNumero(c)) >
                  LireRang(FChampRang, FTable->EnregistrementParNumero(p)) &&
              avant(p, c);
  }
  if (enOrdre) return;
  TMergeSort<uint32_t>::Sort(FOrdre, [&](uint32_t a, uint32_t b) {
    int32_t r = Comparer(a, b);
    return r != 0 ? r : (a < b ? -1 : (a > b ? 1 : 0));
  });
  TTamponEnregistrement tampon(FTable);
  for (size_t i = 0; i < FOrdre.size(); ++i) {
    int32_t rang = int32_t(i + 1);
    if (!FTable->LireArticle(FOrdre[i], tampon.get())) continue;
    // Only ranks that moved are written. If the order 7, 4, 9 becomes 7, 9, 4, article 7 keeps
    // rank 1, while 9 gets 2 and 4 gets 3.
    if (LireRang(FChampRang, tampon.get()) == rang) continue;
    std::memcpy(FChampRang->Adresse(tampon.get()), &rang, 4);
    (void)FTable->Modifier(FOrdre[i], tampon.get());  // a veto leaves the article as it was
  }
}

TChampTriAvecParente::TChampTriAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChampRang, xi::TInfoChamp* AChampPere,
                                           TComparaisonEnregistrements AComparaison)
    : TChampTri(ATable, AChampRang, std::move(AComparaison)), FChampPere(AChampPere) {}

// 0 means no parent. GetCardinal also answers 0 when the parent field is not a uint32_t, in which
// case every article counts as a root.
uint32_t TChampTriAvecParente::Pere(uint32_t ANumero) const {
  const void* r = FTable->EnregistrementParNumero(ANumero);
  return r ? FChampPere->GetCardinal(r) : 0;
}

// Fills AChaine from the article itself up to its root; it stays empty when the article is not in
// the table.
void TChampTriAvecParente::Chaine(uint32_t ANumero, std::vector<uint32_t>& AChaine) const {
  AChaine.clear();
  // A parent that is no longer in the table ends the chain, like a root.
  for (uint32_t n = ANumero; n != 0 && FTable->ArticleExiste(n);) {
    if (std::find(AChaine.begin(), AChaine.end(), n) != AChaine.end()) break;  // a parent cycle
    AChaine.push_back(n);
    n = Pere(n);
  }
}

// Two articles are ordered by their ancestors just below the point where their chains part. With
// chains 5, 2, 1 and 7, 3, 1, the common root 1 is skipped and 2 is compared with 3. FChaine1 and
// FChaine2 are shared scratch space, so calls on one object must not overlap.
int32_t TChampTriAvecParente::Comparer(uint32_t A, uint32_t B) {
  if (Pere(A) == Pere(B)) return TChampTri::Comparer(A, B);
  Chaine(A, FChaine1);
  if (std::find(FChaine1.begin(), FChaine1.end(), B) != FChaine1.end()) return 1;  // B is an ancestor of A
  Chaine(B, FChaine2);
  if (std::find(FChaine2.begin(), FChaine2.end(), A) != FChaine2.end()) return -1;
  auto i = FChaine1.rbegin();
  auto j = FChaine2.rbegin();
  while (i != FChaine1.rend() && j != FChaine2.rend() && *i == *j) {
    ++i;
    ++j;
  }
  if (i == FChaine1.rend() || j == FChaine2.rend()) return 0;
  // The base comparison is named explicitly: the override could refill the two chains while i and
  // j still point into them.
  int32_t r = TChampTri::Comparer(*i, *j);
  if (r != 0) return r;
  // The tie is settled here, not left to the caller, which would use the numbers of A and B and
  // mix the two subtrees. If 2 and 3 are equal, child 9 of 2 still comes before child 5 of 3.
  return *i >= *j ? 1 : -1;
}

TCalculChampBool::TCalculChampBool(TCustomXi* ATable, xi::TInfoChamp* AChamp, TCalculBooleen ACalcul)
    : TObjetInterfacable(true), FTable(ATable), FChamp(AChamp), FCalcul(std::move(ACalcul)) {}

// An unchanged value returns before any buffer is allocated or any modification is made, so
// repeated updates touch only the articles whose result differs.
void TCalculChampBool::Calculer(uint32_t ANumero) {
  const void* r = FTable->EnregistrementParNumero(ANumero);
  if (!r) return;
  bool v = FCalcul(ANumero, r);
  if (v == FChamp->GetBoolean(r)) return;
  TTamponEnregistrement tampon(FTable);
  (void)FTable->LireArticle(ANumero, tampon.get());
  FChamp->SetBoolean(tampon.get(), v);
  (void)FTable->Modifier(ANumero, tampon.get());
}

void TCalculChampBool::MettreAJour() {
  for (uint32_t n : FTable->NumerosArticles()) Calculer(n);
}

TCalculChampBoolAvecParente::TCalculChampBoolAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChamp,
                                                         xi::TInfoChamp* AChampPere, TCalculBooleen ACalcul)
    : TCalculChampBool(ATable, AChamp, std::move(ACalcul)), FChampPere(AChampPere) {}

// Climbs with an explicit stack, so a deep tree does not deepen the call stack. For 3 under 2
// under 1, the stack grows to 3, 2, 1 and the computing order is 1, 2, 3.
void TCalculChampBoolAvecParente::MettreAJour() {
  // 1: entered (its parents are being computed), 2: done.
  std::unordered_map<uint32_t, uint8_t> etat;
  std::vector<uint32_t> pile;
  for (uint32_t n : FTable->NumerosArticles()) {
    if (etat[n] == 2) continue;
    pile.push_back(n);
    while (!pile.empty()) {
      uint32_t c = pile.back();
      // This reference survives the insertions made by etat[p], since an unordered_map never moves
      // its elements.
      uint8_t& e = etat[c];
      if (e == 2) {
        pile.pop_back();
        continue;
      }
      const void* r = FTable->EnregistrementParNumero(c);
      uint32_t p = r ? FChampPere->GetCardinal(r) : 0;
      // State 1 on returning to an article stops a second climb. If 1 and 2 are each other's
      // parent and 1 comes first, 2 finds 1 already entered and is computed, then 1.
      if (e == 0 && p != 0 && FTable->ArticleExiste(p) && etat[p] == 0) {
        etat[c] = 1;
        pile.push_back(p);
        continue;
      }
      // Parent done, absent, or on the path being climbed (a cycle, cut here).
      Calculer(c);
      etat[c] = 2;
      pile.pop_back();
    }
  }
}

// Callers get only the interface, so Ordre() is out of their reach.
IPtr<IChampTri> CreerChampTri(TCustomXi* ATable, xi::TInfoChamp* AChamp, TComparaisonEnregistrements AComparaison) {
  return CreerInterface<IChampTri, TChampTri>(ATable, AChamp, std::move(AComparaison));
}
IPtr<IChampTri> CreerChampTriAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChamp, xi::TInfoChamp* AChampPere,
                                         TComparaisonEnregistrements AComparaison) {
  return CreerInterface<IChampTri, TChampTriAvecParente>(ATable, AChamp, AChampPere, std::move(AComparaison));
}
IPtr<IMajChampBool> CreerCalculChampBool(TCustomXi* ATable, xi::TInfoChamp* AChamp, TCalculBooleen ACalcul) {
  return CreerInterface<IMajChampBool, TCalculChampBool>(ATable, AChamp, std::move(ACalcul));
}
IPtr<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChamp,
                                                    xi::TInfoChamp* AChampPere, TCalculBooleen ACalcul) {
  return CreerInterface<IMajChampBool, TCalculChampBoolAvecParente>(ATable, AChamp, AChampPere, std::move(ACalcul));
}

}  // namespace xi
