#pragma once
// The paint pass of the grid: it lays out the grid, builds for the visible part of the list one
// TypeMetaInfosCell per visible cell (the cell described by its column and the row provider, its
// state, rectangle, lines and colours), then draws each record on the off-screen bitmap through the
// cell painters and copies the bitmap to the screen once. Rows are walked once, in display order,
// through the owner's sequential events. Only the visible cells are described, so a paint costs the
// same for a thousand rows as for a million.
//
// A paint after a change of the data, when nothing else moved since the last paint, describes the
// visible cells again and draws only the rows whose records differ from the last paint's; what it
// cannot compare (cells drawn by their owner, drawn controls, kept documents, overlays drawn over
// the rows) is drawn again, or the whole paint runs.

#include <cstdint>

#include "list/MetaInfosCellule.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

class TTremalinListe;
class TCanvas;
class TAbstractInfoColonne;

RESOURCESTRING(PeintureListe_RS_VoirSourceHtml, "Voir le source HTML de la cellule");

// The diagnostic button a paint puts in the corner of each HTML document it drew, with the libraries'
// debug option on: its click opens the document's source.
inline constexpr const char* KNomBoutonSourceHtml = "DebugHtml";

class TPeintureListe {
 public:
  explicit TPeintureListe(TTremalinListe& AGrille) : G(AGrille) {}

  // The whole pass (the grid's Paint).
  void Peindre();
  // The list has the focus: a cell is edited, or the form's active control is the grid, its panel or
  // a control inside the panel (the search edit); the selection then takes the focus colour.
  [[nodiscard]] bool FocusDansListe();
  // Lays out in the text cache the texts of the rows just past each end of the last picture, so
  // that the row a scroll step brings in finds its texts shaped. It only measures: nothing is
  // drawn, no cell is counted, no event, hint or control of a cell is raised.
  void PreparerTextesVoisins();
  // The canvas of the off-screen bitmap (kept by the grid while the bitmap keeps its size).
  TCanvas& CanvasBitmap();
  // Builds the records of the visible cells from the current draw information into AT.
  void ConstruireMetaCellules(TTableMetaInfosCells& AT);
  // Builds again one data row of the table (AIndex: its place among the table's rows), described anew.
  void DecrireLigne(TTableMetaInfosCells& AT, size_t AIndex);
  // The animated overlay: dashed frames moving by one pixel at each tick.
  void DessinerRectsAnimes(TCanvas& ACanvas);
  // The accent frame around a marked cell, with the bands that lead from it to its column's title
  // and its row's start.
  void DessinerCadreAccent(TCanvas& ACanvas, const TRect& ARect);
  // Draws one row of records on the bitmap.
  void DessinerLigne(TLigneMetaInfosCells& ALigne);
  // Fills the row's cell backgrounds at once, one rectangle per run of touching cells of one colour;
  // false (nothing filled) when a cell's rectangle is empty or overlaps the next one's.
  [[nodiscard]] bool RemplirFondsLigne(TCanvas& C, const TLigneMetaInfosCells& ALigne);
  // One cell described for an article (0: none) and painted on a canvas; the export passes use them.
  void DecrireCellule(TypeMetaInfosCell& AMeta, uint32_t ANumero, const TypeInfoCumul& ACumul, bool AAvecCumul);
  void DessinerCellule(TypeMetaInfosCell& AMeta, TCanvas& ACanvas);
  // Completes a row's grouping information for one cell of column AColonne (grid column ACol): the
  // cell's role in a row grouped by cells, the column's own completion, then where the prefix goes
  // beside the check-box column, the role again, and the statistics mode's selectable cells. The
  // paint and the grid's cell queries both go through it, so a click meets the prefix and buttons
  // where they are drawn.
  [[nodiscard]] bool CompleterInfosCumulCellule(TAbstractInfoColonne& AColonne, int32_t ACol, TypeInfoCumul& AInfos,
                                                TypeInfosCell& ACellule);

 private:
  struct TBloc {
    int32_t C1, C2, R1, R2;  // grid columns and rows
    int32_t J1, I1;          // first positions in the table
    int32_t X, Y;            // where the block starts
    bool Fixe;               // lines and state of fixed cells
    TOruDrawState AlternanceAvant = gdAlternate2;  // the alternation before the block's first row
  };
  void RemplirBloc(TTableMetaInfosCells& AT, const TBloc& ABloc);
  // Merged cells: a cell whose ColSpan covers its neighbours to the right within the block.
  void FusionnerCellules(TLigneMetaInfosCells& ALigne, int32_t AJ1, int32_t AJ2);
  void TerminerLigne(TLigneMetaInfosCells& ALigne, TLigneMetaInfosCells* ALigneDessous);
  // A shown column's borders, kept between neighbours only when both sides have them.
  [[nodiscard]] TypeCellBorders BorduresColonne(int32_t ACol, bool ALignesVerticales) const;
  [[nodiscard]] bool RepeindrePartiellement();
  // The feedback of a sizing or moving gesture, over the last paint: an accent veil over the sized
  // column or the target slot, a line at the sized row's edge.
  void DessinerGeste(TCanvas& ACanvas);
  // Over the rows, in the brush's style: the part right of the columns and the part below the rows
  // of a paint AW x AH, in the fixed background colour, and the check-box column's line.
  void DessinerHorsLignes(TCanvas& ACanvas, int32_t AW, int32_t AH);
  // The line under the titles and the sort arrows of the sort keys' columns.
  void DessinerTitresEtTris(TCanvas& ACanvas);
  // The creation row's label: a circled plus and the long label (the short one when it does not fit).
  void DessinerLibelleCreation(TCanvas& ACanvas);
  [[nodiscard]] int32_t DebutLibelleCreation();
  // The frame of the cell being edited: 2 pixels of the accent colour, at the list's resolution, around its rectangle.
  void DessinerCadreCelluleCourante(TCanvas& ACanvas);
  // With the debug option: a source button in the bottom-right corner of each cached document drawn.
  void PlacerBoutonsSourceHtml();

  TTremalinListe& G;
};
