/*
 * Lays out child controls in two ways: a flow that fills rows from left to right, and a grid that
 * turns column and row sizes into pixels. In the grid, Placer and DefinirMarges record what they
 * are given in FCellules and call Realign, whose layout pass asks RectCellule for each item's
 * rectangle, which in turn gets the sizes from Pixels. No rectangle is cached: painting computes
 * them again, so the frames follow the current sizes.
 */
#include "forms/VrPanneauxDisposition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "forms/Theme.h"

void TVrFlowPanel::ScaleBy(int AM, int AD) {
  // The product is taken in 64 bits so that it cannot overflow before the division, and the result
  // is cut: a gap of 5 scaled by 120/96 is 6.25, kept as 6.
  if (AD != 0 && AM != AD) Ecart = static_cast<int>(static_cast<int64_t>(Ecart) * AM / AD);
  TVrSkinPanel::ScaleBy(AM, AD);
  Realign();
}

void TVrFlowPanel::AlignControls(TRect& ARect) {
  int x = ARect.Left, y = ARect.Top, hauteurLigne = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    // The first child of a row stays there even when it is wider than the panel. With a width of
    // 100, a gap of 4 and children 60 and 50 wide, the second would end at 64 + 50 = 114, so it
    // wraps.
    if (x > ARect.Left && x + c->Width() > ARect.Right) {
      x = ARect.Left;
      y += hauteurLigne + Ecart;
      hauteurLigne = 0;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width() + Ecart;
    hauteurLigne = std::max(hauteurLigne, c->Height());
  }
}

// Shares are relative to their own sum, not to 100: shares of 1 and 3 over 200 free pixels give 50
// and 150. Each is rounded on its own, so three equal shares of 100 give 33 each and leave one
// pixel over.
std::vector<int> TVrGridPanel::Pixels(const std::vector<TTaille>& ATailles, int ADisponible) {
  std::vector<int> r(ATailles.size(), 0);
  int absolu = 0;
  double parts = 0;
  for (const auto& t : ATailles) {
    if (t.Pourcentage) parts += t.Valeur;
    else absolu += static_cast<int>(t.Valeur);
  }
  // When the absolute sizes already exceed the room, the shares get 0 and the items starting there
  // have an empty rectangle.
  const int reste = std::max(0, ADisponible - absolu);
  for (size_t i = 0; i < ATailles.size(); ++i)
    r[i] = ATailles[i].Pourcentage ? (parts > 0 ? static_cast<int>(std::lround(reste * ATailles[i].Valeur / parts)) : 0)
                                   : static_cast<int>(ATailles[i].Valeur);
  return r;
}

TRect TVrGridPanel::RectCellule(const TCellule& ACellule) const {
  const auto cols = Pixels(Colonnes, Width());
  const auto lignes = Pixels(Lignes, Height());
  if (ACellule.Colonne >= static_cast<int>(cols.size()) || ACellule.Ligne >= static_cast<int>(lignes.size())) return {};
  // The starting column and row decide: an item that starts in a collapsed one is empty even if
  // its span reaches visible ones.
  if (cols[static_cast<size_t>(ACellule.Colonne)] == 0 || lignes[static_cast<size_t>(ACellule.Ligne)] == 0) return {};
  const int x = std::accumulate(cols.begin(), cols.begin() + ACellule.Colonne, 0);
  const int y = std::accumulate(lignes.begin(), lignes.begin() + ACellule.Ligne, 0);
  // A span running past the grid's edge is cut there, which also keeps the sums below inside the
  // vectors.
  const int finC = std::min<int>(ACellule.Colonne + ACellule.EtendueColonnes, static_cast<int>(cols.size()));
  const int finL = std::min<int>(ACellule.Ligne + ACellule.EtendueLignes, static_cast<int>(lignes.size()));
  const int l = std::accumulate(cols.begin() + ACellule.Colonne, cols.begin() + finC, 0);
  const int h = std::accumulate(lignes.begin() + ACellule.Ligne, lignes.begin() + finL, 0);
  return RectTaille(x, y, l, h);
}

// Spans below 1 count as 1. Placing the same control again adds a second item, and the layout,
// going in order, leaves the control at the later one.
void TVrGridPanel::Placer(TControl* AControle, int AColonne, int ALigne, int AEtendueColonnes, int AEtendueLignes,
                          bool ATailleLibre) {
  AControle->SetParent(this);
  TCellule c{AControle, AColonne, ALigne, std::max(1, AEtendueColonnes), std::max(1, AEtendueLignes)};
  c.TailleLibre = ATailleLibre;
  FCellules.push_back(c);
  Realign();
}

void TVrGridPanel::DefinirMarges(TControl* AControle, int AMargeGauche, int AMargeHaut, int AMargeDroite, int AMargeBas) {
  for (auto& c : FCellules)
    if (c.Controle == AControle) {
      c.MargeGauche = AMargeGauche;
      c.MargeHaut = AMargeHaut;
      c.MargeDroite = AMargeDroite;
      c.MargeBas = AMargeBas;
    }
  Realign();
}

void TVrGridPanel::ScaleBy(int AM, int AD) {
  if (AD != 0 && AM != AD) {
    // Shares are left alone because they already follow the panel's size.
    for (auto* tailles : {&Colonnes, &Lignes})
      for (TTaille& t : *tailles)
        if (!t.Pourcentage) t.Valeur = t.Valeur * AM / AD;
    auto m = [&](int& V) { V = static_cast<int>(static_cast<int64_t>(V) * AM / AD); };
    for (TCellule& c : FCellules) {
      m(c.MargeGauche);
      m(c.MargeHaut);
      m(c.MargeDroite);
      m(c.MargeBas);
    }
  }
  TVrSkinPanel::ScaleBy(AM, AD);
  Realign();
}

void TVrGridPanel::AlignControls(TRect&) {
  for (const auto& c : FCellules) {
    const TRect r = RectCellule(c);
    // A control whose cells are empty keeps the bounds it had.
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    if (!c.TailleLibre) {
      c.Controle->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else if (c.Controle->Align() == TAlign::alClient) {
      c.Controle->SetBounds(r.Left + c.MargeGauche, r.Top + c.MargeHaut,
                            std::max(0, r.Width() - c.MargeGauche - c.MargeDroite),
                            std::max(0, r.Height() - c.MargeHaut - c.MargeBas));
    } else {
      c.Controle->SetBounds(r.Left + c.MargeGauche, r.Top + c.MargeHaut, c.Controle->Width(), c.Controle->Height());
    }
  }
}

void TVrGridPanel::Paint() {
  TVrSkinPanel::Paint();
  if (!DrawBorders) return;
  TCanvas& c = Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = ThemeCourant().Couleur("lien.texte");
  for (const auto& cell : FCellules) {
    TRect r = RectCellule(cell);
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    // Neighbours share one line: cells past the first column or row start one pixel earlier.
    if (cell.Colonne > 0) --r.Left;
    if (cell.Ligne > 0) --r.Top;
    c.FrameRect(r);
  }
}
