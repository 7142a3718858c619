#pragma once
// Developer tools of the lists, run only when the diagnostics ask: the cell inspection hint (how
// the cell under the mouse was obtained: its column, its position, the row provider's view of the
// row, its grouping information and its description with the elements it is drawn from), the paint
// spy shared by every grid, the debug commands of a list and its structure description (column
// tables, column groups, the report on the panel's SurAccederHint). The report is written to the
// user's private temporary folder and opened with the default program through the safe opener.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/I_InfoDebug.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

class TTremalinListe;
class TVrCustomSkinListe;
class TWinControl;

RESOURCESTRING(InspectionListe_RS_RapportImpossible_SS, "Le rapport %0:s n'a pas pu être écrit (%1:s).");
RESOURCESTRING(InspectionListe_RS_OuvertureImpossible_S, "Le rapport %0:s n'a pas pu être ouvert.");

// ---- The paint spy: one switch for every grid ----
[[nodiscard]] bool EspionPeinturesActif();
void DefinirEspionPeintures(bool AActif);

// ---- The cell inspection hint ----
[[nodiscard]] std::string LigneInfo(const std::string& ALibelle, const std::string& AValeur);
[[nodiscard]] std::string EnTeteInfo(const std::string& ATitre);
// A row listing the elements (glyphs, shapes, pictures, drawn controls); empty when none says anything.
[[nodiscard]] std::string LigneElementsInfo(const std::string& ALibelle, const std::vector<TElementInfo>& AElements);
// The first character of a glyph string: its code, a colon and its glyph name ("#f00d:Croix").
[[nodiscard]] std::string CodeEtNomGlyphe(const std::string& ATexte);
// AHint (plain or marked HTML) followed by the table describing the cell under (AX, AY), the
// grid's client coordinates, as marked HTML. Every text of the data is escaped.
void HintInspectionCellule(TTremalinListe& AGrille, std::string& AResultat, const std::string& AHint, int32_t AX,
                           int32_t AY);
// The names of the cell kinds and of the grouping drawings, as the code writes them.
[[nodiscard]] const char* NomTypeDrawCell(TypeDrawCell AType);
[[nodiscard]] const char* NomTypeDessinCumul(TypeDessinCumul AType);

// ---- Debug commands and descriptions ----
struct TCommandeDebugListe {
  std::string Name;       // the caption shown
  std::string ClassName;  // a class whose source unit the diagnostics open
  std::function<void(const TCommandeDebugListe&)> Execute;
  int32_t Tag = 0;
};
class TCommandesDebugListe {
 public:
  void AjouterCommande(const std::string& ANom, std::function<void(const TCommandeDebugListe&)> AExecute, int32_t ATag = 0);
  void AjouterCommandeUnite(const std::string& ANom, const std::string& AClassName);
  const std::vector<TCommandeDebugListe>& Commandes() const { return FCommandes; }

 private:
  std::vector<TCommandeDebugListe> FCommandes;
};

// Opens the report file with the user's default program; true when done. The safe opener of the
// program by default (an existing file, no shell); tests put a stand-in.
using TOuvreurRapport = std::function<bool(const std::string& AChemin)>;
void DefinirOuvreurRapport(TOuvreurRapport AOuvreur);

// The debug commands of a list, in order: paint spy on and off, the most painted cell, the units
// of the column classes and of the table, and the report on SurAccederHint when it is assigned.
[[nodiscard]] TCommandesDebugListe CommandesDebug(TVrCustomSkinListe& AListe);
// The description of a list for the kinds asked.
[[nodiscard]] TypeDicoDebug InfosDebugListe(TVrCustomSkinListe& AListe, TypeDebugGeneriques AGenres);
// The panel's description: the skinned panel's texts and the grid's description (InfosDebugListe),
// then under dgInfos the title heights the grid does not compute, the fixed bottom rows, under
// dgInfosColonnes the table of the fixed right columns, under dgInfos the sort keys, and with
// dgInfosMenu the popup menu (the panel's, else the list's own) as an HTML table. Texts of the data
// are escaped.
[[nodiscard]] TypeDicoDebug InfosDebugPanneau(TVrCustomSkinListe& AListe, TypeDebugGeneriques AGenres);
// Whether SurAccederHint adds anything to the hints the list computes itself, column by column.
[[nodiscard]] std::string RapportSurAccederHint(TVrCustomSkinListe& AListe);
// Writes the report to <private temporary folder>/<list's name>.html and opens it; the path, or
// empty when it failed (the list shows why).
std::string ExporterRapportSurAccederHint(TVrCustomSkinListe& AListe);

// The images a window painted: the trace is emptied, AControle and every window control under it
// are painted again (with the structure spy's tracing on, the trace fills), then one table of the
// glyph strings (code and name of each character, the glyph), the resource pictures (name,
// picture, size) and the traced plain texts; AImagesIntegrees embeds the pictures as PNG data.
// Empty when nothing was traced.
void GenererHtmlImages(std::string& AHtml, TWinControl* AControle, bool AImagesIntegrees);
