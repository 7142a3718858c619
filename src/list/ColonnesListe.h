#pragma once
// The column tables of a grid: every column in the order it was added (owning; a column's Numero is
// its 1-based position there), every column in display order, the shown columns in display order
// (grid column k shows entry k), the columns edited when a row is created, and the column groups.
// Tables hold references: a column is found by identity; names compare exactly. The operations
// that project the tables onto the grid's count and widths are the grid's (TTremalinListe).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "list/TypesListeTremalin.h"

class TAbstractInfoColonne;

class TColonnesListe {
 public:
  TColonnesListe();
  ~TColonnesListe();
  TColonnesListe(const TColonnesListe&) = delete;
  TColonnesListe& operator=(const TColonnesListe&) = delete;

  // Registers a column at the end of every table (shown); returns its number.
  int32_t Ajouter(std::unique_ptr<TAbstractInfoColonne> AColonne);
  // Releases and frees every column, empties the groups (the creation list stays).
  void Vider();

  [[nodiscard]] int32_t NombreColonnes() const { return static_cast<int32_t>(FColonnes.size()); }
  [[nodiscard]] int32_t NombreVisibles() const { return static_cast<int32_t>(FVisibles.size()); }
  [[nodiscard]] TAbstractInfoColonne* GetInfoColonne(int32_t ANumero) const;
  [[nodiscard]] TAbstractInfoColonne* ColonneAffichee(int32_t ARang) const { return InfoColonneVisible(ARang - 1); }
  [[nodiscard]] TAbstractInfoColonne* InfoColonneVisible(int32_t AIndice) const;
  [[nodiscard]] TAbstractInfoColonne* InfoColonneOrdonnee(int32_t AIndice) const;
  [[nodiscard]] TAbstractInfoColonne* InfoColonneVisibleParNom(const std::string& ANom) const;
  [[nodiscard]] TAbstractInfoColonne* InfoColonneOrdonneeParNom(const std::string& ANom) const;
  [[nodiscard]] TAbstractInfoColonne* InfoColonneParNom(const std::string& ANom) const;
  [[nodiscard]] int32_t NumeroColonne(const std::string& ANom) const;
  [[nodiscard]] int32_t NumeroColonneAffichee(int32_t ARang) const;
  [[nodiscard]] int32_t NumeroColonneOrdonnee(int32_t ARang) const;
  [[nodiscard]] int32_t IndiceColonneAffichee(const std::string& ANom) const;
  [[nodiscard]] int32_t RangColonneAffichee(int32_t ANumero) const;
  [[nodiscard]] int32_t RangColonneOrdonnee(int32_t ANumero) const;
  [[nodiscard]] std::string NomColonne(int32_t ANumero) const;
  [[nodiscard]] std::string NomColonneAffichee(int32_t ARang) const;
  [[nodiscard]] bool EstColonneVisible(int32_t ANumero) const { return RangColonneAffichee(ANumero) > 0; }
  [[nodiscard]] bool ColonneVisible(const std::string& ANom) const { return InfoColonneVisibleParNom(ANom) != nullptr; }
  // Position (0-based) of a column among the shown ones; -1 when hidden.
  [[nodiscard]] int32_t IndiceVisible(const TAbstractInfoColonne* AColonne) const;

  // Shown table changes (the grid projects them afterwards).
  // Hides (unless always visible) or shows (when allowed) a column; True when the table changed.
  bool ChangerVisibilite(TAbstractInfoColonne* AColonne, bool AVisible);
  // Moves a column to a display position (0-based target); True when it moved.
  bool DeplacerDansOrdre(TAbstractInfoColonne* AColonne, int32_t ACible);
  // Replaces the display order and the shown set; False when the arrays differ in length.
  bool DefinirOrdre(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AVisibles);
  // Moves shown entry AFrom to ATo, and the display order the same way.
  bool DeplacerVisible(int32_t AFrom, int32_t ATo);
  // Refills the shown table in display order with the columns it held that are still allowed.
  void ReconstruireVisibles();

  // The layout column: the display position (0-based grid column) of the column the grid shows a
  // row with when it brings the row into view; -1 none (the columns shown stay). Kept when the
  // columns are emptied. ColonneMiseEnPage(AColCount): that grid column among AColCount (a
  // position past them gives the last), -1 none.
  void SetParametreMiseEnPage(int32_t APosition) { FColonneMiseEnPage = APosition < 0 ? -1 : APosition; }
  [[nodiscard]] int32_t ParametreMiseEnPage() const { return FColonneMiseEnPage; }
  [[nodiscard]] int32_t ColonneMiseEnPage(int32_t AColCount) const;

  // Creation columns.
  const std::vector<int32_t>& ColonnesCreation() const { return FCreation; }
  // Entry ARang (1-based) becomes ANumero; a negative ARang counts from the end; a larger one does nothing.
  void DefinirColonneCreation(int32_t ANumero, int32_t ARang);

  // Column groups.
  const std::vector<TGroupeColonne>& Groupes() const { return FGroupes; }
  [[nodiscard]] bool AvecGroupesColonnes() const { return !FGroupes.empty(); }
  // Puts a column in the group (AID, ARow), creating it; returns the group's index; AChange: a name was added.
  int32_t AjouterColonneAuGroupe(const std::string& ANomColonne, int32_t AID, int32_t ARow, const std::string& ATitre,
                                 bool& AChange);
  void DefinirTitreGroupe(int32_t AID, const std::string& ATitre, int32_t ARow);
  [[nodiscard]] bool ChercherGroupe(int32_t AID, TGroupeColonne& AGroupe, int32_t ARow) const;
  [[nodiscard]] bool GroupeDeColonne(const std::string& ANom, TGroupeColonne& AGroupe, int32_t ARow) const;
  void ModifierGroupe(const TGroupeColonne& AGroupe);

 private:
  std::vector<std::unique_ptr<TAbstractInfoColonne>> FColonnes;
  std::vector<TAbstractInfoColonne*> FOrdonnees;
  std::vector<TAbstractInfoColonne*> FVisibles;
  std::vector<int32_t> FCreation;
  int32_t FColonneMiseEnPage = -1;
  std::vector<TGroupeColonne> FGroupes;
};
