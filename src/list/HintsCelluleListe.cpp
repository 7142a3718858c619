/*
 * Decides whether a cell gets a hint and builds its HTML. A title row takes its text from the
 * caller or the column; a data row tries the caller, then the cell's link, hint or text, then what
 * the grid paints. Except for links, a data row's hint is shown only when forced or when the
 * content does not fit the cell.
 */
#include "list/HintsCelluleListe.h"

#include <algorithm>

#include "graphics/VrDrawText.h"
#include "html/VrHTMLUtils.h"
#include "list/ExportListe.h"
#include "list/HintsHtmlListe.h"
#include "list/HintsListe.h"
#include "list/TremalinListe.h"

namespace {

constexpr TColorsArray KSansCouleurs = {clNone, clNone, clNone};

// True for an empty string. The unsigned char keeps UTF-8 bytes above 0x7F from turning negative
// and passing as blanks.
bool QueDesBlancs(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](unsigned char c) { return c <= 0x20; });
}

std::string FormeHint(TTremalinListe& G, const std::string& ATexteHtml, int ALargeur = 0) {
  return TexteHtmlStyle(ATexteHtml, KSansCouleurs, 0, ALargeur, G.TaillePoliceCellules());
}

std::string FormeHintTexte(TTremalinListe& G, const std::string& ATexte) {
  return HintHtmlControle(ATexte, KSansCouleurs, 0, G.TaillePoliceCellules());
}

int LargeurPlusLongMot(TCanvas& ACanvas, const std::string& ATexte) {
  int largeur = 0;
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find_first_of(" \t\r\n", debut);
    if (fin == std::string::npos) fin = ATexte.size();
    // Two separators in a row give an empty word, which is not measured.
    if (fin > debut) largeur = std::max(largeur, ACanvas.TextWidth(ATexte.substr(debut, fin - debut)));
    debut = fin + 1;
  }
  return largeur;
}

// The text the grid paints in the cell and its width, measured on the export canvas.
std::string TextePeint(TTremalinListe& G, const TListCoord& ACell, int& ALargeur) {
  // The guard stays alive through the painting and the reading of its results.
  TGardeCanvasExport garde(G, meCalcInfoCell);
  TypeMetaInfosCell m;
  TExportListe(G).PeindreCellule(ACell.X, ACell.Y, {0, 0, G.GetColWidths(ACell.X), G.GetRowHeights(ACell.Y)}, m);
  ALargeur = G.LargeurExport();
  return G.TexteExport();
}

}  // namespace

std::string HintLienCellule(const TypeInfosCell& ACell) {
  // An empty result tells HintCellule to go on with the cell's other texts.
  if ((ACell.FDrawCell != dwMail && ACell.FDrawCell != dwLink) || ACell.FTexte.empty()) return {};
  const TColor couleur = (ACell.FFontColor == clNone || ACell.FFontColor == 0x1FFFFFFF) ? KCouleurLienHint
                                                                                         : ACell.FFontColor;
  return MarquerContenuHtml(
      SpanStyle(TexteCrLfVersBr(ACell.FTexte), fsUnderline, CouleursHtml(clNone, couleur, clNone)), 0);
}

bool HintCellule(TTremalinListe& G, const TListCoord& ACell, const TSourceHintCellule& S, std::string& ATexte,
                 std::string& AHint) {
  ATexte.clear();
  AHint.clear();
  if (ACell.X < 0 || ACell.Y < 0) return false;
  TAbstractInfoColonne* colonne = G.InfoColonneVisible(ACell.X);
  // The creation row is fixed but is not a title: 2 fixed rows with AvecCreation leave 1 title
  // row, and row 1 gets no hint.
  const int32_t titres = G.FixedRows() - (G.AOruOption(AvecCreation) ? 1 : 0);
  if (ACell.Y < titres) {
    if (G.AOption(goColSizing) && G.Cursor == KCurseurRedimColonne) {
      AHint = FormeHintTexte(G, LoadResString(HintsCelluleListe_RS_RedimensionnerColonne));
    } else if (S.ShowHintTitre) {
      if (S.HintTitre) AHint = FormeHintTexte(G, S.HintTitre(ACell.X, ACell.Y));
      if (AHint.empty() && colonne) AHint = FormeHintTexte(G, colonne->HintCelluleTitre());
    }
    ATexte = AHint;
    return !AHint.empty();
  }
  if (ACell.Y < G.FixedRows() || !colonne) return false;
  // A data row.
  const int32_t rang = ACell.Y - G.FixedRows() + 1;
  const std::string& nom = colonne->Nom;
  const TListCoord origine = G.OrigineFusion(ACell);
  // A merged cell's rectangle runs over the columns it covers.
  TRect rect = G.CellRect(origine.X, origine.Y);
  for (int32_t x = origine.X + 1; x < G.ColCount() && G.OrigineFusion({x, origine.Y}).X == origine.X; ++x)
    rect.Right = G.CellRect(x, origine.Y).Right;
  const int marge = G.MargeStd();
  int disponible = rect.Width() - marge;
  int extra = 0;
  int largeurPicto = 0;
  if (S.AccederHint) AHint = S.AccederHint(ACell.X + 1, rang, nom, extra);
  if (AHint.empty() && G.InterfaceurListe()) {
    TypeInfosCell cellule;
    TRect r = rect;
    if (G.GetInfosCellule(origine.X, origine.Y, cellule, r)) {
      const std::string lien = HintLienCellule(cellule);
      if (!lien.empty()) {
        ATexte = cellule.FTexte;
        // A link is shown without checking whether it fits.
        AHint = lien;
        return true;
      }
      AHint = !cellule.FHint.empty() ? cellule.FHint : cellule.ToString();
      largeurPicto = G.LargeurElementsCellule(cellule);
    }
    TypeInfoCumul cumul;
    TypeInfosCell cumulCellule;
    if (G.InfosCumulCellule(origine.X, origine.Y, cumul, cumulCellule))
      disponible -= G.Peintre()->LargeurPrefixeCumul(cumul);
  }
  bool force = S.ForcerHint && S.ForcerHint(rang, nom);
  if (AHint.empty()) {
    int largeur = 0;
    AHint = TextePeint(G, origine, largeur);
    // The painted text is compared with the width left after the margin and any cumul prefix.
    if (largeur > disponible) force = true;
  }
  if (QueDesBlancs(AHint)) {
    AHint.clear();
    return false;
  }
  // Holds the text before its HTML dressing, and stays filled even when the answer is False
  // because everything fits.
  ATexte = AHint;
  const int hauteurLigne = G.GetRowHeights(origine.Y);
  if (EstContenuHtml(AHint)) {
    int largeurHtml = 0;
    const std::string contenu = ExtraireContenuHtml(AHint, largeurHtml, 0);
    // HTML is shown when the width reported by the caller exceeds the space, or when the content
    // laid out in the cell is higher than the row.
    if (!force)
      force = (extra > 0 && extra > disponible) ||
              G.Peintre()->HauteurHtml(disponible + 2 * marge, contenu) > hauteurLigne;
    if (!force) return false;
    AHint = FormeHint(G, contenu, largeurHtml);
    return true;
  }
  if (!force) {
    TCanvas& c = G.GetCanvasPeinture();
    G.PreparerPolice(c);
    // The margin and prefix can use up the whole width, hence the minimum of 1.
    const TRect mesure = CalculerRectTexte(c, 0, 0, std::max(1, disponible), AHint, atGauche, 0, 0);
    // A word longer than the width is not broken: the text is as wide as its widest word.
    const int largeur = std::max(mesure.Width(), LargeurPlusLongMot(c, AHint));
    // Pictures count in the width: a text of 90 with 16 of pictures exceeds 100. Height matters
    // only beyond one line, so a single line in a low row does not bring up a hint.
    force = largeur + largeurPicto > disponible ||
            (mesure.Height() > c.TextHeight("0") &&
             G.Peintre()->Metriques().HauteurAvecMarges(mesure.Height()) > hauteurLigne);
  }
  if (!force) return false;
  AHint = FormeHint(G, TexteCrLfVersBr(AHint));
  return true;
}
