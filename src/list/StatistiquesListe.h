#pragma once
// Statistics of a list's cells, for the statistics mode ("Tableur et statistiques").
//
// TXiStatsData keeps copies of numeric cells as lines of a small table, each with its column and
// grouping level; CalculerStatsColonne gives, for one kind, one column and one level, the minimum,
// maximum, sum, average and count as ready-to-paint cells of the column's own kind.
//
// TGenStatsObject is the source the statistics windows read: the cells under study, their texts,
// the statistics lines and the distribution of the values into groups (the slices of a pie), with
// the positions of the cells of each group. TGenStatsObjectListe binds it to a list: it gathers the
// cells of a column through the grid's measuring pass and points at cells in the grid.
//
// Levels: a negative level means every level, everywhere (the statistics, the distinct values and
// the groups use one filter). Numbers grouped by intervals fall in the interval floor(v / width),
// negative values included. Groups are ordered by their value, then by their key: an exact order.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "list/TypesListeTremalin.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"
#include "xi/XiTableAffListe.h"

class TTremalinListe;
class TAbstractInfoColonne;

RESOURCESTRING(StatistiquesListe_RS_Niveau, "Niveau %d");
RESOURCESTRING(StatistiquesListe_RS_GroupesPar, "groupés par %s");
RESOURCESTRING(StatistiquesListe_RS_Vide, "<vide>");

enum TFuncType : uint8_t { ftMin, ftMax, ftSum, ftAvg, ftCnt };
inline constexpr int KNombreFuncType = ftCnt + 1;
using TFuncResult = std::array<TypeInfosCell, KNombreFuncType>;

// One line of the statistics table: a cell with its column and level.
struct TLigneData {
  int32_t FChampTri = 0;  // display rank, written when the table is reordered
  int32_t FColonne = 0;   // the cell's FCellPos.X
  int32_t FLevel = 0;     // the cell's Level
  TypeDrawCell FType = dwDefault;
  TypeInfosCell FValue;  // the cell, converted for statistics
};
// The described fields are the four numbers; the cell travels with the record's own copy.
const TInfoType* VrInfoType(TLigneData*);

// The kinds that get statistics (numbers, amounts, dates, times, durations, marks...).
[[nodiscard]] bool EstTypeStatistique(TypeDrawCell AType);

class TXiStatsData : public xi::TXiTableAffListe<TLigneData> {
 public:
  TXiStatsData();
  // Empties the table and its counts by kind.
  void Vider();
  // A line for the cell (its column, level and kind; the value converted for statistics).
  uint32_t AjouterCellule(const TypeInfosCell& ACellule);
  // Kind, then column, then level.
  int32_t Comparer(const TLigneData& A, const TLigneData& B) override;
  [[nodiscard]] const TLigneData& Ligne(uint32_t ANumero) const {
    return *static_cast<const TLigneData*>(EnregistrementParNumero(ANumero));
  }
  std::array<int32_t, KNombreTypeDrawCell> FNbLignesParType{};
};

// The five results over the lines of kind AType, column AColonne (< 1: every column) and level
// ANiveau (< 0: every level), in the order the lines were added. False, with zero number cells,
// when AType is not a statistics kind or no value was counted (NaN values are not counted).
[[nodiscard]] bool CalculerStatsColonne(TXiStatsData& AStats, TypeDrawCell AType, int32_t AColonne, int32_t ANiveau,
                                        TFuncResult& AResultats);

// ---- the statistics source ----

// One group of values (one slice): its key, its value (the sum of the values for numbers, else the
// number of cells), its colour and the kind of the cell that opened it.
struct TGroupedValues {
  std::string FCaption;
  double FValue = 0;
  TColor FColor = 0;
  TypeDrawCell FType = dwDefault;
};

using TLignesParValeur = std::map<std::string, std::set<uint32_t>>;

class IDataAccess : public virtual IInterface {
 public:
  VR_INTERFACE(IDataAccess, "{3A2BB027-14CC-46B1-BC3B-3711F0AA1AEE}");
  virtual std::vector<std::string> GetTextes() = 0;
  virtual TXiStatsData& GetStatsData() = 0;
  virtual const std::vector<TGroupedValues>& GetValeursGroupees() = 0;
  virtual const std::vector<TypeInfosCell>& GetCellules() = 0;
  virtual const TLignesParValeur& GetLignesParValeur() = 0;
  virtual void Reserve() = 0;
};

class IDataSourceListe : public virtual IInterface {
 public:
  VR_INTERFACE(IDataSourceListe, "{24D2F7A6-5561-45EC-B997-638061354ECD}");
  virtual bool ChargerCellulesColonne(TAbstractInfoColonne* AColonne) = 0;
  virtual std::vector<TAbstractInfoColonne*> GetColonnes(std::string& ATitreTri1, std::string& ATitreTri2) = 0;
  virtual std::string ReferenceCellule(const TListCoord& APosition) = 0;
  virtual TAbstractInfoColonne* Colonne(int32_t AIndex) = 0;
  virtual std::vector<std::string> NomsNiveaux() = 0;
  virtual void SurlignerColonne(TAbstractInfoColonne* AColonneASelectionner, TAbstractInfoColonne* AColonneSurlignee) = 0;
  virtual void MontrerCellules(const std::vector<TListCoord>& ACellules) = 0;
  // The level studied (< 0: every level); with ACellules, a copy of them is studied from scratch.
  virtual void DefinirCellules(int32_t ANiveau, const std::vector<TypeInfosCell>* ACellules) = 0;
  virtual void Vider() = 0;
};

// Orders group keys by the value of their group, then by the key itself (never "equal" for two
// different keys, so any sort over it is deterministic).
class TDoubleComparer {
 public:
  explicit TDoubleComparer(const std::map<std::string, TGroupedValues>& ADico) : FDico(ADico) {}
  [[nodiscard]] int Compare(const std::string& ALeft, const std::string& ARight) const;

 private:
  const std::map<std::string, TGroupedValues>& FDico;
};

// The palette of the groups, by position modulo 10.
[[nodiscard]] TColor CouleurGroupe(size_t APosition);

class TGenStatsObject : public TObjetInterfacable, public virtual IDataAccess, public virtual IDataSourceListe {
 public:
  TGenStatsObject();

  // IDataAccess
  std::vector<std::string> GetTextes() override { return FTextes; }
  TXiStatsData& GetStatsData() override { return *FStatsData; }
  const std::vector<TGroupedValues>& GetValeursGroupees() override { return FValeursGroupees; }
  const std::vector<TypeInfosCell>& GetCellules() override { return FCellules; }
  const TLignesParValeur& GetLignesParValeur() override { return FLignesParValeur; }
  void Reserve() override {}

  // IDataSourceListe (the list binding is the derived class's)
  void DefinirCellules(int32_t ANiveau, const std::vector<TypeInfosCell>* ACellules) override;
  void Vider() override;

  [[nodiscard]] int32_t Niveau() const { return FNiveau; }
  [[nodiscard]] const std::string& LibelleGroupement() const { return FLibelleGroupement; }

 protected:
  void Calculer();

  std::vector<TypeInfosCell> FCellules;
  TLignesParValeur FLignesParValeur;
  std::vector<std::string> FTextes;
  std::unique_ptr<TXiStatsData> FStatsData;
  std::vector<TGroupedValues> FValeursGroupees;
  int32_t FNiveau = -1;
  std::string FLibelleGroupement;
};

class TGenStatsObjectListe : public TGenStatsObject {
 public:
  explicit TGenStatsObjectListe(TTremalinListe* AListe);

  bool ChargerCellulesColonne(TAbstractInfoColonne* AColonne) override;
  std::vector<TAbstractInfoColonne*> GetColonnes(std::string& ATitreTri1, std::string& ATitreTri2) override;
  std::string ReferenceCellule(const TListCoord& APosition) override;
  TAbstractInfoColonne* Colonne(int32_t AIndex) override;
  std::vector<std::string> NomsNiveaux() override;
  void SurlignerColonne(TAbstractInfoColonne* AColonneASelectionner, TAbstractInfoColonne* AColonneSurlignee) override;
  void MontrerCellules(const std::vector<TListCoord>& ACellules) override;

  // The hint of the level button in slot 0 to 9 of the list's button bar, empty when the slot has
  // no button (the panel supplies it; without it the levels keep their plain names).
  std::function<std::string(int32_t ASlot)> HintBoutonNiveau;

 private:
  TTremalinListe* FListe;
};

