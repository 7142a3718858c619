/*
 * Hands out spare width in two passes over the table: the first adds up the shares of the visible
 * columns, the second gives out what is left in proportion and takes the served share off the
 * total. Width refused by a maximum thus goes to the columns after it.
 */
#include "inputs/ElargissementColonne.h"

#include <algorithm>
#include <limits>

void TTableElargissementsColonnes::DefinirElargissement(const std::string& ANom, int ACoeff, int AMaximum) {
  if (ACoeff == 0) return;
  const double priorite = AMaximum == 0 ? std::numeric_limits<double>::infinity()
                                        : static_cast<double>(AMaximum) / ACoeff;
  FEntrees.push_back({ANom, ACoeff, AMaximum, priorite});
}

int TTableElargissementsColonnes::Elargir(IListeColonnes& AListe, int ALargeur) {
  int64_t total = 0;
  bool avecMaximum = false;
  for (const TypeElargissementColonne& e : FEntrees)
    if (AListe.ColonneVisible(e.Nom)) {
      total += e.Coeff;
      avecMaximum = avecMaximum || e.Maximum != 0;
    }
  if (total == 0) return 0;
  // The tightest limit per share first, the unlimited ones last; the table keeps the order.
  if (avecMaximum)
    std::stable_sort(FEntrees.begin(), FEntrees.end(),
                     [](const TypeElargissementColonne& A, const TypeElargissementColonne& B) { return A.Priorite < B.Priorite; });
  int64_t reste = ALargeur;
  for (const TypeElargissementColonne& e : FEntrees) {
    if (!AListe.ColonneVisible(e.Nom)) continue;
    if (total == 0) break;  // shares that cancel out (negative ones) leave nothing to divide by
    // With 100 to share between two shares of 1, the first limited to 20, the first part is 50,
    // cut to 20; the second gets 80 * 1 / 1 = 80.
    int64_t part = reste * e.Coeff / total;
    if (e.Maximum != 0 && part > e.Maximum) part = e.Maximum;
    AListe.SetLargeurColonne(e.Nom, AListe.LargeurColonne(e.Nom) + static_cast<int>(part));
    reste -= part;
    total -= e.Coeff;
  }
  return static_cast<int>(ALargeur - reste);
}
