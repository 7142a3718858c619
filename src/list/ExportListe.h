#pragma once
// The grid's passes that paint cells without showing them: the text export of a list, a level or a
// selection (lines of fields joined by a separator, quoted where needed, CR LF after every line), the
// information of every cell of a column, and the width a column needs for its content. All of them
// run the ordinary cell painters on the export canvas (TCanvasExportCSV): there is no second way of
// turning a cell into text.

#include <cstdint>
#include <string>
#include <vector>

#include "list/CanvasExportCSV.h"
#include "list/MetaInfosCellule.h"
#include "platform/rtl/ResourceString.h"

class TTremalinListe;
class TAbstractInfoColonne;
class TComponent;
class IFournisseurTexteRemplacementImage;

RESOURCESTRING(ExportListe_RS_ClipboardList, "La liste a été copiée dans le presse-papiers");
RESOURCESTRING(ExportListe_RS_ClipboardCumul, "Les lignes ont été copiées dans le presse-papiers");
RESOURCESTRING(ExportListe_RS_ClipboardCountOk, "La sélection a été copiée dans le presse-papiers");

// How long the message of a copy stays shown.
inline constexpr int32_t KDureeMessageCopie = 2500;

// One field as a line holds it: enclosed in double quotes, its own quotes doubled, when it holds a
// character of code 32 or less, a double quote or the separator.
[[nodiscard]] std::string ChampExport(std::string_view AChamp, char ASeparateur);
// The fields joined by the separator; a row of one empty field gives two double quotes.
[[nodiscard]] std::string LigneExport(const std::vector<std::string>& AChamps, char ASeparateur);
// Every line followed by CR LF, the last one included.
[[nodiscard]] std::string TexteLignesExport(const std::vector<std::string>& ALignes);

// Opens an export canvas on the grid for one pass and closes it at the end, also when a painter or
// an owner's event raises. A pass that finds a cell-information canvas open (a nested pass) uses it
// and leaves it open.
class TGardeCanvasExport {
 public:
  TGardeCanvasExport(TTremalinListe& AGrille, TModeExport AMode, bool AReutiliserInfosCell = false);
  ~TGardeCanvasExport();
  TGardeCanvasExport(const TGardeCanvasExport&) = delete;
  TGardeCanvasExport& operator=(const TGardeCanvasExport&) = delete;

 private:
  TTremalinListe& G;
  bool FOuvert = false;
};

// Where the text export finds the text of a cell that shows only a picture: the owner's event
// (asked first, with Emetteur as its sender), then the program's replacement texts; the columns
// whose pictures got neither are listed once each in ColonnesSansTexte. Each may be absent.
struct TSourcesTexteImage {
  TComponent* Emetteur = nullptr;
  IFournisseurTexteRemplacementImage* Fournisseur = nullptr;
  TSurAccederHintEvent SurTexteImage;
  std::vector<std::string>* ColonnesSansTexte = nullptr;
};

class TExportListe {
 public:
  explicit TExportListe(TTremalinListe& AGrille, TSourcesTexteImage ASources = {})
      : G(AGrille), FSources(std::move(ASources)) {}

  // The cell (ACol, ARow) painted onto the open export canvas in ARect; its description is left in
  // AMeta (FResultatGetInfosCell: the column described it).
  void PeindreCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeMetaInfosCell& AMeta);
  // The two halves of PeindreCellule: the cell described by its column and the row provider, then
  // painted.
  void DecrireCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeMetaInfosCell& AMeta);
  // The same for a row whose article and grouping information are already known.
  void DecrireCelluleArticle(int32_t ACol, int32_t ARow, const TRect& ARect, TypeMetaInfosCell& AMeta,
                             uint32_t ANumero, const TypeInfoCumul& ACumul, bool AAvecCumul);
  void PeindreDecrite(TypeMetaInfosCell& AMeta);
  // The text of a cell from its description: none for dwDefault, else its text for a CSV export.
  [[nodiscard]] static bool TexteInfosCell(const TypeInfosCell& AInfos, std::string& ATexte);

  // The description of a cell for a purpose (an export, the statistics, the parser): a cell inside
  // another's merged span is empty; a cell its column does not describe is painted onto the open
  // export canvas and guessed from the text (or taken from the HTML and pictures) it leaves there.
  // AFusions false: the cell is known not to be covered by a merged cell at its left (its column
  // declares every cell of its kind), the cells at its left are not read.
  void InfosCelluleUsage(const TListCoord& ACell, TypeInfosCell& AInfos, TypeInfoCellExport AUsage,
                         bool AFusions = true);
  void CollecterInfosColonne(int32_t ACol, uint8_t AMode);
  // The selected cells, in the order they were selected, described for a purpose within one
  // measuring pass.
  [[nodiscard]] std::vector<TypeInfosCell> CellulesSelectionnees(TypeInfoCellExport AUsage);
  [[nodiscard]] int32_t CalculerLargeurColonne(int32_t ACol, bool AAppliquer);
  // Widens ALargeur to what the column's cells of the fixed bottom rows need; ALargeurMax becomes
  // the width the panel leaves to the cells.
  void LargeurCellulesBasColonne(int32_t ACol, int32_t& ALargeur, int32_t& ALargeurMax);
  [[nodiscard]] std::vector<std::string> ExporterLignes(char ASeparateur, int32_t ANiveau, bool ASelectionSeule,
                                                        bool AVersPressePapiers);

 private:
  // The texts of a fixed right column: its title, its cell on a data row.
  [[nodiscard]] static std::string TexteTitreColonneDroite(TAbstractInfoColonne& ACol, int32_t ARow);
  [[nodiscard]] static std::string TexteColonneDroite(TAbstractInfoColonne& ACol, int32_t ARow, uint32_t ANumero,
                                                      const TypeInfoCumul& ACumul, bool AAvecCumul);
  // The painted text of a cell, as a title (title memory) or a data cell.
  [[nodiscard]] std::string TextePeint(int32_t ACol, int32_t ARow);
  // The same for a title cell; a title showing only a picture gives its replacement text, else its
  // column's title hint.
  [[nodiscard]] std::string TextePeintTitre(int32_t ACol, int32_t ARow);
  // The text of a data cell that painted only a picture (ARow a grid row), from the sources.
  [[nodiscard]] std::string TexteImage(int32_t ACol, int32_t ARow);

  TTremalinListe& G;
  TSourcesTexteImage FSources;
};
