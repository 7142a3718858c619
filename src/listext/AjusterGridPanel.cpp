/*
 * Sizes a grid in two passes. The scan over the cells records the largest need of each row and
 * column, and puts aside the controls that span several. Appliquer then writes the single needs
 * into the panel's sizes and settles the spans against them, so the scan must be complete first.
 * The panel's own bounds come last, from the sums of those sizes plus its frame.
 */
#include "listext/AjusterGridPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "forms/VrPanneauxDisposition.h"

namespace {

// A need over several rows or columns: from APremier to ADernier.
struct TEtendue {
  int Premier = 0, Dernier = 0;
  double Besoin = 0;
};

// Each row (column) absolute at its need, then the spans spread over their last one.
void Appliquer(std::vector<TVrGridPanel::TTaille>& ATailles, const std::vector<double>& ABesoins,
               const std::vector<TEtendue>& AEtendues, bool AGarderDerniere) {
  // A row or column without a control has a need of 0 and collapses. The kept last column retains
  // both its value and its sizing mode.
  for (size_t i = 0; i < ATailles.size(); ++i) {
    if (AGarderDerniere && i + 1 == ATailles.size()) continue;
    ATailles[i] = {ABesoins[i], false};
  }
  // A span needing 100 over rows of 30, 40 and 20 leaves 70, then 30, so the last row grows from
  // 20 to 30. Spans are settled in turn, each seeing the growth left by the ones before it.
  for (const TEtendue& e : AEtendues) {
    double reste = e.Besoin;
    bool couvert = false;
    for (int i = e.Premier; i < e.Dernier; ++i) {
      const double valeur = ATailles[static_cast<size_t>(i)].Valeur;
      // The rows before the last already hold the whole need, so the last one must stay as it is.
      if (reste <= valeur) {
        couvert = true;
        break;
      }
      reste = std::nearbyint(reste - valeur);  // to the nearest, halves to even
    }
    if (couvert) continue;
    auto& derniere = ATailles[static_cast<size_t>(e.Dernier)];
    derniere.Valeur = std::max(derniere.Valeur, reste);
  }
}

double Somme(const std::vector<TVrGridPanel::TTaille>& ATailles) {
  double s = 0;
  for (const auto& t : ATailles) s += t.Valeur;
  return s;
}

}  // namespace

void AjusterGridPanel(TVrGridPanel* P) {
  if (!P || !P->Visible()) return;
  const TAlign a = P->Align();
  const bool largeurImposee = a == TAlign::alTop || a == TAlign::alBottom || a == TAlign::alClient;
  const int nc = static_cast<int>(P->Colonnes.size()), nl = static_cast<int>(P->Lignes.size());
  if (nc == 0 || nl == 0) return;
  std::vector<double> besoinsL(static_cast<size_t>(nl), 0), besoinsC(static_cast<size_t>(nc), 0);
  std::vector<TEtendue> etenduesL, etenduesC;
  for (int c = 0; c < nc; ++c)
    for (int r = 0; r < nl; ++r) {
      const auto& cellules = P->Cellules();
      const auto it = std::find_if(cellules.begin(), cellules.end(), [&](const TVrGridPanel::TCellule& X) {
        return X.Colonne == c && X.Ligne == r && X.Controle;
      });
      if (it == cellules.end()) continue;
      const TVrGridPanel::TCellule& cel = *it;
      const double hauteur = cel.Controle->Height() + cel.MargeHaut + cel.MargeBas;
      // The end of a span is clamped to the grid: from row 2 over 3 rows in a grid of 4, it stops
      // at row 3.
      if (cel.EtendueLignes < 2) besoinsL[static_cast<size_t>(r)] = std::max(besoinsL[static_cast<size_t>(r)], hauteur);
      else etenduesL.push_back({r, std::min(nl, r + cel.EtendueLignes) - 1, hauteur});
      if (largeurImposee && c == nc - 1) continue;
      const double largeur = cel.Controle->Width() + cel.MargeGauche + cel.MargeDroite;
      if (cel.EtendueColonnes < 2) {
        besoinsC[static_cast<size_t>(c)] = std::max(besoinsC[static_cast<size_t>(c)], largeur);
      } else {
        const int derniere = std::min(nc, c + cel.EtendueColonnes) - 1;
        // A span reaching the kept column is dropped, since that column may not grow to take the
        // remainder.
        if (!(largeurImposee && derniere == nc - 1)) etenduesC.push_back({c, derniere, largeur});
      }
    }
  Appliquer(P->Lignes, besoinsL, etenduesL, false);
  Appliquer(P->Colonnes, besoinsC, etenduesC, largeurImposee);
  // The panel holds its rows whole (the spread spans included), and its columns unless its width
  // comes from its alignment.
  const int cadreH = P->Height() - P->ClientRect().Height(), cadreL = P->Width() - P->ClientRect().Width();
  const int hauteur = static_cast<int>(std::lround(Somme(P->Lignes))) + cadreH;
  const int largeur = largeurImposee ? P->Width() : static_cast<int>(std::lround(Somme(P->Colonnes))) + cadreL;
  P->SetBounds(P->Left(), P->Top(), largeur, hauteur);
  P->Realign();
}
