#pragma once
// The mouse on the grid, one small state machine (TEtatGrille): a press selects by the click rules,
// starts sizing a column or row on its edge, moving a column by its title or a row by its fixed
// cell, or a range selection; a move beyond the double-click rectangle of the press makes a gesture
// visible; the release ends it (sizing and moving apply only when the gesture really moved), acts
// on grouping prefixes and, on a title click, sorts through the panel. The wheel scrolls a row a
// notch, Ctrl with the wheel zooms one step.
//
// | From          | Event                                                | To                   |
// |---------------|------------------------------------------------------|----------------------|
// | egNormal      | left press on a column or row edge, accepted         | egRedimColonne/Ligne |
// | egNormal      | left press in the fixed columns on a data row, goRowMoving | egDeplacementLigne |
// | egNormal      | left press in the titles on a scrollable column, goColMoving | egDeplacementColonne |
// | egNormal      | range drag, or Shift with a movement key             | egSelection          |
// | any           | release of a button                                  | egNormal             |

#include <cstdint>

#include "list/TypesListeTremalin.h"

class THtmlInLine;

class TTremalinListe;

class TSourisListe {
 public:
  explicit TSourisListe(TTremalinListe& AGrille) : G(AGrille) {}

  void Appui(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY);
  void Deplacement(TShiftState AShift, int32_t AX, int32_t AY);
  void Relachement(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY);
  void DoubleClic();
  [[nodiscard]] bool Molette(TShiftState AShift, int32_t ADelta);

  // The resize zone under a point: 1 a row edge, 2 a column edge, 0 none; with ADemarrer the
  // gesture starts (state, target, position and offset).
  int32_t ZonesRedimensionnement(int32_t AX, int32_t AY, bool ADemarrer);
  [[nodiscard]] bool AuDelaSeuilX(int32_t AX) const;
  [[nodiscard]] bool AuDelaSeuilY(int32_t AY) const;
  [[nodiscard]] bool EstClic(int32_t AX, int32_t AY) const;
  // After a move from AFrom to ATo, where an index lands.
  static void AjusterIndexApresDeplacement(int32_t& AIndex, int32_t AFrom, int32_t ATo);

 private:
  bool PreparerAppui(int32_t AX, int32_t AY);
  // The cell's edit action fires on this press (the column's GetActionEdition).
  [[nodiscard]] bool ActionEditionDeclenchee(const TListCoord& ACell, TShiftState AShift);
  void RelacherFin(TBoutonSouris AButton, TShiftState AShift, int32_t AX, int32_t AY, bool ATriPermis, bool AClic);
  // The link of an HTML cell painted by the last paint under (AX, AY); null when none.
  [[nodiscard]] THtmlInLine* LienHtmlAuPoint(int32_t AX, int32_t AY) const;
  // The painted HTML documents are tried in turn: the first with parts under (AX, AY) that the
  // owner takes (through ARelais, the release's or the move's) ends the search; True then.
  bool EvenementNoeudHtml(const TListCoord& ACell, int32_t AX, int32_t AY, bool AMouvement);

  TTremalinListe& G;
};
