#include "list/HintsListe.h"

#include <algorithm>

#include "list/TremalinListe.h"

std::string HintZoneAuPoint(const std::vector<TypeDrawHint>& AZones, TPoint AP, int AWidth) {
  const TypeDrawHint* texte = nullptr;
  for (auto it = AZones.rbegin(); it != AZones.rend(); ++it) {
    TRect r = it->FRect;
    r.Right = std::min(r.Right, AWidth);
    if (!r.Contains(AP)) continue;
    if (it->FPicto) return it->FTexte;
    if (!texte) texte = &*it;
  }
  return texte ? texte->FTexte : std::string();
}

bool PointMenuContextuel(TTremalinListe& AGrille, TPoint AEcran, TPoint& APoint) {
  const bool cellules = AGrille.AOption(goCellSelect);
  const bool clavier = AEcran.X == -1 && AEcran.Y == -1;
  const TPoint client = clavier ? TPoint{-1, -1} : AGrille.ScreenToClient(AEcran);
  if (!clavier && AGrille.ClientRect().Contains(client)) {
    AGrille.CalculerInfosDessin();
    const TListCoord c = AGrille.CoordDepuisPoint(client.X, client.Y);
    if (c.X < 0 || c.Y < AGrille.FixedRows()) return false;
    const bool selectionnee = cellules ? AGrille.CellsSelection().Contient(AGrille.OrigineFusion(c))
                                       : AGrille.EstLigneSelectionnee(c.Y - AGrille.FixedRows() + 1);
    if (!selectionnee) return false;
    APoint = AEcran;
    return true;
  }
  TListCoord c = TListCoord::Aucune();
  if (!cellules && AGrille.NombreLignesSelectionnees() > 0)
    c = {0, static_cast<int32_t>(AGrille.LigneSelectionnee(1)) + AGrille.FixedRows() - 1};
  else if (cellules && !AGrille.CellsSelection().Vide())
    c = AGrille.CellsSelection()[0];
  if (c.Y < 0) return false;
  const TRect r = AGrille.RectCellule(c.X, c.Y, false);
  APoint = AGrille.ClientToScreen({r.Right, r.Bottom});
  return true;
}
