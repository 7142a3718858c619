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
  // The reading ahead of the searched column's index for the next keys, started when it is not
  // under way or done for the grid's rows and anchor (the grid took the focus, or was repainted).
  void PreparerLecture();
  // The cells of the index's searches kept for the next keystrokes.
  static constexpr size_t KDecritsGardes = 16384;
  // The cell as the parser reads it (what the grid's cell reading for the parser gives), for a
  // row its provider does not group and a cell its column describes: false otherwise, and then
  // the general reading answers. AFusions: a cell covered by a merged cell at its left is empty.
  [[nodiscard]] bool DecrireSansCumul(int32_t ACol, int32_t ARow, bool AFusions, TypeInfosCell& AInfos);

 private:
  bool GroupeCourant(TypeInfoCumul& ACumul);
  void DeplacerVers(TListCoord N, TListCoord T, TShiftState AShift, uint16_t& AKey);
  [[nodiscard]] int32_t ChercherLigne(const std::string& ATexte, int32_t APremiere, int32_t ADerniere);
  // In a tree, the rows searched from an anchor row: its siblings (a selectable group, a detail
  // row), or a group's own children; AGroupee and the level of the candidates.
  void PlageRecherche(int32_t AAncre, int32_t& APremiere, int32_t& ADerniere, bool& AGroupee, int32_t& ANiveau);
  // The level of those candidates: false outside a tree; AArticle, the anchor's article, and
  // AEnfants when the range is a group's own children.
  bool NiveauRecherche(int32_t AAncre, bool& AGroupee, int32_t& ANiveau, uint32_t& AArticle, bool& AEnfants);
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
  // ANiveau), or by halving the rows of a column of a declared kind whose provider keeps them in
  // its cells' order; nullopt without candidates.
  [[nodiscard]] std::optional<TMatchParse> ChercherParIndex(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol,
                                                            const std::string& ATexte, int32_t APremiere,
                                                            int32_t ADerniere, bool AGroupee, int32_t ANiveau,
                                                            TypeDrawCell AGenre);
  // The index made for the candidates of AGroupee and ANiveau, and read ahead.
  void PreparerIndex(TTremalinListe::TCacheRechercheColonne& ACache, bool AGroupee, int32_t ANiveau);
  // The first selected row or cell, else the first selectable row after APremiere - 1; -1 none.
  [[nodiscard]] int32_t AncreRecherche(int32_t ACol, int32_t APremiere);
  // Row ARow is a candidate of the index's searches (at its level, shown).
  [[nodiscard]] bool EstCandidatIndex(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ARow);
  // Row ARow's cell when the cache keeps it, else nullptr.
  [[nodiscard]] const TCandidatParseur* CelluleGardee(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ARow);
  // Row ARow's cell for a search from the index: kept, or described and kept a while.
  const TCandidatParseur& CelluleCherchee(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol, int32_t ARow);
  [[nodiscard]] TCandidatParseur Decrire(int32_t ACol, int32_t ARow, bool ADeclare);
  // A merged cell at the left of column ACol covers row ARow's cell (article ANumero).
  [[nodiscard]] bool CouverteParFusion(int32_t ACol, int32_t ARow, uint32_t ANumero);
  // A column that does not declare its kind, searched where the index cannot answer: every cell
  // described and kept; false when they were already.
  bool DecrireTout(TTremalinListe::TCacheRechercheColonne& ACache, int32_t ACol);
  // The reading ahead from the first block in the search's order.
  void DebutLecture(TTremalinListe::TCacheRechercheColonne& ACache);
  // The rows of block AB as the reading ahead takes them, APremiere..AFin.
  void BornesBlocLu(const TTremalinListe::TCacheRechercheColonne& ACache, int32_t AB, int32_t& APremiere,
                    int32_t& AFin) const;
  // Block AB sorted for the column's index from the cells read for it (kept, or the reading's).
  void IndexerBlocLu(TTremalinListe::TCacheRechercheColonne& ACache, int32_t AB);
  friend class TCandidatsColonne;
  friend class TCellulesBlocLu;
  friend class TCellulesGrille;

  TTremalinListe& G;
  // Kept from one cell to the next: a description is large, made once a reading and emptied in
  // place for each cell.
  TypeInfosCell FCellule, FVoisine;
  TypeInfoCumul FCumul;
  // The last row whose reading found its provider does not group it (-1 none).
  int32_t FLigneSansCumul = -1;
};
