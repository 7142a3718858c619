#pragma once
// The column descriptor of a selection list: one per shown content column, plus the column named
// "Check" that shows the rows' check boxes and the general check box in its title. It asks the list
// (and through it the content provider) for each cell it describes; it keeps no cell state but the
// extra width its pictures want.
//
// A text cell (in its font style and colour) is described to the list (GetInfosCell), so that the
// list's search, hints and copies read it; a cell with a picture, a glyph, cell buttons, merged
// columns or rows, margins or another kind than the standard one is painted by the column itself
// through the list's painters (DessinerCellule). The fixed bottom
// rows are always painted by the column, as total cells.

#include <cstdint>
#include <string>
#include <vector>

#include "list/TypeInfoColonne.h"
#include "listext/ContenuSelec.h"

class TListeSelec;
class TPeintreCellules;

inline constexpr const char* KNomColonneCoches = "Check";

class TInfoColonneListeSelec : public TInfoColonne {
 public:
  TInfoColonneListeSelec(TListeSelec* AListeSelec, int32_t AColContenu) : FListeSelec(AListeSelec), FColContenu(AColContenu) {}
  // Runs the column base's creation by name, then records the editable flag.
  void Creer(const std::string& ANom, int32_t ALargeur, const std::string& AHint, bool AEditable);

  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& AInfosCell) override;
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  // A title with a picture, a glyph, a check box, buttons or merged over columns is painted from
  // the provider's title options; any other title is the column's own (its titles as set).
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  // The new-row line: the provider's text of the row being created (row -1), plain and left-aligned;
  // the check column shows an empty cell there. The list's creation label is drawn over it while
  // no creation runs.
  void DessinerCelluleCreation(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  void DessinerCelluleOverlay(int32_t ACol, int32_t ARow, const TRect& ARect, TCanvas* ACanvasOverlay,
                              bool ASurLigneCreation, bool& ARefresh) override;
  // In-place editing: on the new-row line one step of the creation, elsewhere the edit of the cell.
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  // Grouping lines: the line's description from the provider's cell (CompleterInfosCumul), and the
  // cells the line leaves to the column (DessinerCumulPersonnalise).
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell& ASpecialiserCell) override;
  void DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                 TListOruDrawState AState, const TypeInfoCumul& AInfosCumul) override;
  void DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const TRect& ATitleRect, TListOruDrawState AState) override;
  void DessinerFixedBottomRow(int32_t ACol, int32_t ARow, const TRect& ACellRect, TListOruDrawState AState) override;
  void DoubleClickFixedBottomRow(int32_t ACol, int32_t ARow) override;
  std::string HintFixedBottomRow(int32_t ARow) override;

  [[nodiscard]] int32_t ColContenu() const { return FColContenu; }
  [[nodiscard]] bool EstColonneCoches() const { return Nom == KNomColonneCoches; }
  // The width the column's pictures want beyond their text (picture width + 8 scaled pixels).
  [[nodiscard]] int32_t MargeLargeurMaxCol() const { return FMargeLargeurMaxCol; }

  // The merging step: the rectangle of the cell of content row ARang widened over the merged
  // columns (a whole row, or the run of ColsContenuAFusionner that holds it) and rows, and the
  // content column whose text is shown there. ADecaler moves the runs one pixel right (bottom rows).
  void Fusionner(int32_t ARang, TRect& ARect, int32_t& AColAffichee, const TypeOptionsAffichageCellule& AOptions,
                 bool ADecaler);
  // The grid column that shows a content column (-1: hidden or unknown).
  [[nodiscard]] int32_t ColonneGrille(int32_t AColContenu) const;

 private:
  // What the cell painter needs of one cell.
  struct TContenuCellule {
    std::string Texte;
    TImage* Image = nullptr;
    TypeOptionsAffichageImageCellule OptionsImage;
    TypeInfoChar Glyphe;
    THtmlDocument* Document = nullptr;
  };
  [[nodiscard]] static bool EstCelluleSimple(const TypeOptionsAffichageCellule& AOptions);
  // A row's box keeps its frame unless it is pseudo-mixed, passive or frameless for the provider.
  [[nodiscard]] bool CocheAvecCadre(int32_t ARang);
  // A row's check cell: the empty cell, then the box, unless the row has none or the provider
  // paints it (AvantDessinCoche answers false).
  void PeindreCoche(TPeintreCellules& APeintre, int32_t ARang, const TRect& ACellule, TListOruDrawState AState);
  // Lays the cell buttons out in ARect and narrows it to what is left for the text.
  void DisposerBoutons(const std::vector<TypeBoutonCellule>& ABoutons, TRect& ARect, TypeDrawCtrlKind AGenre);
  // The painter shared by data cells and bottom rows.
  TContenuCellule LireContenuCellule(TContenuSelec& AContenu, TPeintreCellules& APeintre, int32_t AColonne, int32_t ARang,
                                     bool AAfficher, const TypeOptionsAffichageCellule& AOptions);
  void PeindreCellule(TPeintreCellules& APeintre, const TRect& ARect, TListOruDrawState AState,
                      const TypeOptionsAffichageCellule& AOptions, const TContenuCellule& ACellule);

  TListeSelec* FListeSelec;  // the list that owns the column
  int32_t FColContenu;
  int32_t FMargeLargeurMaxCol = 0;
};
