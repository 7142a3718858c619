#pragma once
// The column descriptor of a selection list: one per shown content column, plus the column named
// "Check" that shows the rows' check boxes and the general check box in its title. It asks the list
// (and through it the content provider) for each cell it describes; it keeps no cell state.

#include <cstdint>
#include <string>

#include "list/TypeInfoColonne.h"

class TListeSelec;

inline constexpr const char* KNomColonneCoches = "Check";

class TInfoColonneListeSelec : public TInfoColonne {
 public:
  TInfoColonneListeSelec(TListeSelec* AListeSelec, int32_t AColContenu) : FListeSelec(AListeSelec), FColContenu(AColContenu) {}
  // Runs the column base's creation by name, then records the editable flag.
  void Creer(const std::string& ANom, int32_t ALargeur, const std::string& AHint, bool AEditable);

  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& AInfosCell) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) override;
  // In-place editing: on the new-row line one step of the creation, elsewhere the edit of the cell.
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;

  [[nodiscard]] int32_t ColContenu() const { return FColContenu; }
  [[nodiscard]] bool EstColonneCoches() const { return Nom == KNomColonneCoches; }

 private:
  TListeSelec* FListeSelec;  // the list that owns the column
  int32_t FColContenu;
};
