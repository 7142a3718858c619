#pragma once
// The keys of a focused grid: arrows, page keys, Home and End move the current cell and the
// selection; Ctrl+Up/Down scroll by one row; Shift extends the selection from its anchor; Left and
// Right (and + and -) collapse, expand and walk grouped lists; Space selects the current row (Ctrl
// toggles it); Delete deletes the selection through the owner; typed characters search the rows by
// the column of the first sort key (type-ahead), the typed text being forgotten after
// 1000 + 300 x min(5, length) ms on the program's clock.

#include <cstdint>
#include <optional>
#include <string>

#include "list/TremalinListe.h"
#include "list/TypesListeTremalin.h"

class TClavierListe {
 public:
  explicit TClavierListe(TTremalinListe& AGrille) : G(AGrille) {}

  void ToucheEnfoncee(uint16_t& AKey, TShiftState AShift);
  void Caractere(uint32_t& AKey);
  // One slice of the reading ahead of the searched column's cells: the next blocks described and
  // sorted for the column's index; false when there is nothing left to read (the column read to
  // its end, or changed since the keystroke).
  [[nodiscard]] bool LireEnAvance();

 private:
  bool GroupeCourant(TypeInfoCumul& ACumul);
  void DeplacerVers(TListCoord N, TListCoord T, TShiftState AShift, uint16_t& AKey);
  [[nodiscard]] int32_t ChercherLigne(const std::string& ATexte, int32_t APremiere, int32_t ADerniere);
  // In a tree, the rows searched from an anchor row: its siblings (a selectable group, a detail
  // row), or a group's own children; AGroupee and the level of the candidates.
  void PlageRecherche(int32_t AAncre, int32_t& APremiere, int32_t& ADerniere, bool& AGroupee, int32_t& ANiveau);
  [[nodiscard]] int32_t NiveauLigne(int32_t ARow);
  // The type-ahead's cells of column AColonne (grid column ACol), described again when stale.
  TTremalinListe::TCacheRechercheColonne& CacheColonne(const TAbstractInfoColonne& AColonne, int32_t ACol);
  [[nodiscard]] bool CacheAJour(const TAbstractInfoColonne& AColonne) const;
  // The column of the first sort key, and its grid column; nullptr without one.
  [[nodiscard]] TAbstractInfoColonne* ColonneRecherche(int32_t& ACol);
  // Row ARow of the kept column: its cell and its level read once.
  const TCandidatParseur& CelluleLue(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol, int32_t ARow);
  void LireNiveau(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ARow);
  // The parser's answer from the column's index (sorted for the candidates of AGroupee and
  // ANiveau); nullopt without candidates.
  [[nodiscard]] std::optional<TMatchParse> ChercherParIndex(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol,
                                                            const std::string& ATexte, int32_t APremiere,
                                                            int32_t ADerniere, bool AGroupee, int32_t ANiveau,
                                                            TypeDrawCell AGenre);
  // The index made for the candidates of AGroupee and ANiveau, and read ahead.
  void PreparerIndex(TTremalinListe::TCacheRechercheColonne& ACache, bool AGroupee, int32_t ANiveau);
  friend class TCandidatsColonne;
  friend class TCellulesGrille;

  TTremalinListe& G;
};
