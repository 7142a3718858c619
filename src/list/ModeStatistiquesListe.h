#pragma once
// The statistics mode of a list panel ("Tableur et statistiques"): the list shows column letters
// above and row numbers to the left of its cells, lets the user select cells, columns and rows, and
// a statistics window (made by the factory the shell registers, I_InstanciateursServicesListe.h,
// placed at the panel's top-right corner) computes figures on the selected cells through the list's
// statistics source.
//
// Entering saves the grid's options and allows range and cell selection; leaving (only once the
// window is closed) restores them exactly. Closing the window is the way out of the mode. Without a
// registered factory the mode cannot be entered.

#include <cstdint>
#include <string>

#include "list/I_InstanciateursServicesListe.h"
#include "list/StatistiquesListe.h"
#include "list/TypesListeTremalin.h"
#include "platform/rtl/ResourceString.h"

class TVrCustomSkinListe;
class TTremalinListe;
class TCanvas;

RESOURCESTRING(ModeStatistiquesListe_RS_Activer, "Activer le mode \"Tableur et statistiques\"");
RESOURCESTRING(ModeStatistiquesListe_RS_Quitter, "Quitter le mode \"Tableur et statistiques\"");

class TModeStatistiquesListe {
 public:
  explicit TModeStatistiquesListe(TVrCustomSkinListe& APanneau);
  ~TModeStatistiquesListe();
  TModeStatistiquesListe(const TModeStatistiquesListe&) = delete;
  TModeStatistiquesListe& operator=(const TModeStatistiquesListe&) = delete;

  [[nodiscard]] bool Actif() const { return FModeStatistiques; }
  [[nodiscard]] bool FenetreOuverte() const { return static_cast<bool>(FFenetreStatistiques); }
  [[nodiscard]] IFenetreStatistiquesListe* Fenetre() const { return FFenetreStatistiques.get(); }
  [[nodiscard]] TGenStatsObjectListe* Source() const { return FStatsObjetListe.get(); }
  // The text of the statistics command: to activate, or to leave while the window is open.
  [[nodiscard]] std::string LibelleCommande() const;

  // The statistics command: closes the window when one is open, else enters the mode and opens it.
  void Basculer();
  // With a factory and no window open: enters the mode and opens the window at the panel's
  // top-right corner; without a factory, nothing.
  void BasculerModeStatistiques();
  // Closes the open window (its closing notification removed first) and leaves the mode.
  void FermerFenetreStatistiques();
  void EntrerModeStatistiques();
  // Only in the mode and with no window open.
  void QuitterModeStatistiques();
  // Every column's statistics cells emptied and unselected (nothing while the panel is destroyed).
  void ReinitialiserColonnes();
  void Recalculer();
  void Rafraichir();
  // The selected cells, as statistics texts, become the source's cells (every level); the window
  // refreshes.
  void RafraichirSelection();
  // A press of the left button on the headers (panel coordinates); True when it was on them. The
  // corner selects every row; a column letter selects its column (with Shift, the columns from the
  // first selected one; with Ctrl, toggles it); a row number selects every cell of its row (with
  // Shift, the rows from the first selected cell's row; with Ctrl, adds the row's cells, or takes
  // them away when its first cell is selected). The pressed header starts a selecting drag.
  bool AppuiEnTetes(TShiftState AShift, int32_t AX, int32_t AY);
  // A move over the panel (panel coordinates); True when the headers took it. Without the button
  // the corner, the column letter or the row number under the pointer is hot (veiled in the
  // selection colour); with the left button held since a press on a header, the rows or columns
  // from that header to the pointer are selected, handed to the statistics on release.
  bool SurvolEnTetes(TShiftState AShift, int32_t AX, int32_t AY);
  // The left button released: a selecting drag from the headers hands its cells to the statistics.
  void RelacherEnTetes();
  // A key went up: a selection stretched with Shift and the movement keys goes to the statistics and
  // the grid leaves its selection state.
  void ToucheRelachee();
  // The pointer left the panel: nothing is hot any more.
  void OublierSurvol();
  // What is hot under the pointer.
  enum class TEnTeteSurvole : uint8_t { Aucun, Coin, Colonne, Ligne };
  [[nodiscard]] TEnTeteSurvole EnTeteSurvole() const { return FEnTeteSurvole; }
  // The hot column or row (grid coordinates); -1 for none or the corner.
  [[nodiscard]] int32_t IndiceSurvole() const { return FIndiceSurvole; }
  // Left of the grid and above its first data row.
  [[nodiscard]] bool DansCoin(int32_t AX, int32_t AY) const;
  // The grid's left and top margins in the mode (0 and 0 outside).
  void Marges(int32_t& ALeft, int32_t& ATop) const;
  // The row numbers and column letters around the grid, on the panel's canvas.
  void DessinerEnTetes(TCanvas& ACanvas);

 private:
  TTremalinListe& Grille() const;
  // The grid's column under X (grid coordinates), -1 when none; the shown row under Y likewise.
  [[nodiscard]] int32_t ColonneAuX(int32_t AX) const;
  [[nodiscard]] int32_t LigneAuY(int32_t AY) const;
  void DefinirSurvol(TEnTeteSurvole AGenre, int32_t AIndice);

  TVrCustomSkinListe& FPanneau;
  bool FModeStatistiques = false;
  bool FFermeture = false;
  IPtr<IFenetreStatistiquesListe> FFenetreStatistiques;
  IPtr<TGenStatsObjectListe> FStatsObjetListe;
  TListOptions FOptionsAvantStatistiques = 0;
  TOruOptions FOruOptionsAvantStatistiques = 0;
  // The header the last press was on: (column, 0) for a letter, (0, row) for a row number.
  TListCoord FCelluleTitreSurvolee = TListCoord::Aucune();
  // The cell of the last handled move; (-2, -2) for the corner.
  TListCoord FCelluleFixeSurvolee = TListCoord::Aucune();
  TEnTeteSurvole FEnTeteSurvole = TEnTeteSurvole::Aucun;
  int32_t FIndiceSurvole = -1;
};
