#pragma once
// In-place editing in the grid: the grid marks a cell as being edited (its rectangle, in client and
// screen coordinates, is what the editor window is placed on), lets the column's edit procedure
// run, and walks from cell to cell as the owner directs (its SurContinuerEdition, else the default
// step of the final key): the edition walk over existing rows, the creation walk over the creation
// row's columns. A walk ends as soon as the grid is hidden.

#include <cstdint>
#include <set>

#include "list/TypeInfoColonne.h"
#include "list/TypesListeTremalin.h"

class TTremalinListe;

// Which parts of a split cell an edit takes: every part, the parts under the point (their
// identifiers are noted), or the parts whose identifier was noted (the rest of a walk that began
// on a part stays on that part).
enum TypeEditionParties : uint8_t { epToutes, epSousPoint, epMemesParties };

class TEditionListe {
 public:
  explicit TEditionListe(TTremalinListe& AGrille) : G(AGrille) {}

  void DebuterEdition(const TListCoord& ACell);
  void FinirEdition();
  // The edition walk from ACell; False when the cell could not be edited.
  bool EditerCellule(TListCoord ACell, bool AParSouris, int32_t AX, int32_t AY);
  // The creation walk, started on the creation row at column ACol.
  void CreerLigne(int32_t ACol);
  // The step after an edit ended with AToucheFinale, when the owner does not choose it.
  [[nodiscard]] static TListCoord PasParDefaut(TypeToucheDeValidation AToucheFinale, bool ACreation);

 private:
  [[nodiscard]] TListCoord Pas(const TListCoord& ACell, TypeToucheDeValidation ATouche, bool ACreation);
  // Runs the column's edit procedure on a cell; AContinuer: the walk goes on.
  void Editer(const TListCoord& ACell, TypeEditionParties AMode, int32_t AX, int32_t AY,
              std::set<int32_t>& AParties, TypeToucheDeValidation& ATouche, bool& AContinuer);

  TTremalinListe& G;
};
