#include "list/HintsListe.h"

#include <algorithm>

#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "list/ExportListe.h"
#include "list/HintsHtmlListe.h"
#include "list/InspectionListe.h"
#include "list/SurvolListe.h"
#include "list/TremalinListe.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Messages.h"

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

std::string HintNoeudHtml(THtmlContent* ANoeud) {
  for (THtmlContent* n = ANoeud; n; n = n->Parent()) {
    if (n->Title().empty()) continue;
    const bool lien = !n->EstBlock() && static_cast<THtmlInLine*>(n)->FInLineType == hiA && !n->URL().empty();
    if (!lien) return n->Title();
    return MarquerContenuHtml(
        SpanStyle(TexteVersHtmlAvecBr(n->URL()), fsUnderline, CouleursHtml(clNone, KCouleurLienHint, clNone)), 0);
  }
  return {};
}

namespace {

// The painters of the cell under AP, in the order they drew it (the paint spy's inspection pass).
std::vector<std::string> PeintresCelluleAuPoint(TTremalinListe& G, TPoint AP) {
  G.CalculerInfosDessin();
  const TListCoord c = G.CoordDepuisPoint(AP.X, AP.Y);
  if (c.X < 0 || c.Y < 0 || !G.InfoColonneVisible(c.X)) return {};
  TGardeCanvasExport garde(G, meInfosCell);
  TypeMetaInfosCell m;
  TExportListe(G).PeindreCellule(c.X, c.Y, {0, 0, G.GetColWidths(c.X), G.GetRowHeights(c.Y)}, m);
  return G.Peintre()->PeintresCellule();
}

std::string AvecPeintres(const std::string& ATexte, const std::vector<std::string>& APeintres) {
  std::string t;
  if (EstContenuHtml(ATexte)) {
    int largeur = 0;
    t = ExtraireContenuHtml(ATexte, largeur, 0) + "<br/>";
  } else if (!ATexte.empty()) {
    t = Format("<p>%s</p>", {ATexte});
  }
  t += "<b><u>Liste des proc peinture</b></u><ol>";
  for (const std::string& p : APeintres) t += Format("<li>%s</li>", {p});
  t += "</ol>";
  return MarquerContenuHtml(t, 0);
}

}  // namespace

void ComposerHintGrille(TTremalinListe& G, THintInfo& AInfo) {
  if (!AInfo.HintStr) return;
  const TPoint p = AInfo.CursorPos;
  std::string texte;
  // 1. A titled or linked node of an HTML cell painted by the last paint.
  for (THtmlDocument* d : G.DocumentsHtmlAuPoint(p.X, p.Y)) {
    THtmlInLine* n = nullptr;
    if (d->HitTestInline(p.X, p.Y, ~TypeHtmlsInLine{0}, n) && n) {
      texte = HintNoeudHtml(n);
      break;
    }
  }
  // 2. A drawn control of the data cells, even a disabled one.
  if (texte.empty())
    if (TDrawControl* d = ControleDessineAuPoint(G.Controles(), p.X, p.Y, {dckInnerCells, dckInnerCellsOverlay}, true))
      texte = HintHtmlControle(d->HintAuPoint(p.X, p.Y), {clNone, clNone, clNone}, 0, G.TaillePoliceCellules());
  // 3. The zones the painters declared.
  if (texte.empty()) texte = HintZoneAuPoint(G.Peintre()->Hints(), p, G.Width());
  // 4. A grouping button of a group row: the owner's text is the whole hint.
  if (texte.empty()) {
    G.CalculerInfosDessin();
    const TListCoord c = G.CoordDepuisPoint(p.X, p.Y);
    TypeInfoCumul cumul;
    TypeBoutonCumul bouton{};
    if (c.Y >= G.FixedRows() && G.InfosCumulLigne(c.Y, cumul) && cumul.FLevel < cumul.FLevelMax &&
        G.Peintre()->BoutonCumulEnX(cumul, p.X, bouton) >= 0 &&
        G.Hote().DoBoutonCumulHint(cumul.NumeroArticle, bouton, texte)) {
      *AInfo.HintStr = texte;
      return;
    }
  }
  // 5. The panel's hint of the cell, unless a row or column is being sized or moved.
  const TEtatGrille etat = G.EtatGrille();
  if (texte.empty() && !(etat >= egRedimLigne && etat <= egDeplacementColonne)) {
    *AInfo.HintStr = std::string();
    G.Hote().HintCelluleAuPoint(AInfo);
    texte = *AInfo.HintStr;
  }
  // 6. The paint spy lists the cell's painters.
  if (G.Peintre()->EspionActif) {
    const std::vector<std::string> peintres = PeintresCelluleAuPoint(G, p);
    if (!peintres.empty()) texte = AvecPeintres(texte, peintres);
  }
  // 7. With the paint spy on, or a window following the selection, the hint tells how the cell
  // under the mouse was obtained.
  if (EspionPeinturesActif() || G.Hote().AvecSuiviSelection()) {
    std::string inspection;
    HintInspectionCellule(G, inspection, texte, p.X, p.Y);
    texte = inspection;
  }
  *AInfo.HintStr = texte;
  AInfo.ReshowTimeout = texte.empty() ? 0 : 400;
}
