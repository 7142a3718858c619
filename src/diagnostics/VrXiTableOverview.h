#pragma once
// The table viewer's data: a snapshot of any Xi table, one row per article and one typed value per
// field, that sorts and filters each field by its kind and groups rows by field values; and the
// list columns that draw these values.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "list/TypeInfoColonne.h"
#include "platform/rtl/ResourceString.h"
#include "xi/XiTableAffListe.h"

RESOURCESTRING(VrXiTableOverview_RS_Serialisation, "Sérialisation table...");
RESOURCESTRING(VrXiTableOverview_RS_Decoupage, "Découpage des données...");
RESOURCESTRING(VrXiTableOverview_RS_ReferenceInvalide, "Référence invalide");

// How a field's values are shown, sorted and filtered.
enum class TypeAffichable : uint8_t {
  sDate, sTime, sDuree, sColor, sFloat, sInt, sInt64, sUInt, sUInt64, sPointer, sString, sDynArray, sOther
};

// The display kind of a field of this type (nil: a field without type information). Dates, times,
// durations and colours are known by the types described under their names ("TDate", "TDateTime",
// "TTime", "TypeDuree", "TColor"), kept for old descriptions.
[[nodiscard]] TypeAffichable TypeAffichableDe(const TInfoType* AType);
// The display kind of a table's field: what the table says of the field first (its nature), else
// its type's kind.
[[nodiscard]] TypeAffichable TypeAffichableDe(const xi::TInfoChamp& AChamp);

// One cell value.
struct TChampInfo {
  std::string Champ;      // the value as the source table writes it
  std::string Vue;        // a display text that overrides the formatting when not empty
  bool RefInvalide = false;
  TypeAffichable TypeAff = TypeAffichable::sOther;
  double Value = 0;       // dates, times, durations, reals
  int32_t IntValue = 0;   // colours, integers
  uint32_t UIntValue = 0;
  int64_t Int64Value = 0; // 64-bit integers, pointers
  uint64_t UInt64Value = 0;
};

// The display text of a value; false when its kind has no formatting (the caller shows Champ).
bool FormaterChampInfo(const TChampInfo& AValeur, std::string& ATexte);
// Two values of one kind: <0, 0, >0.
[[nodiscard]] int32_t ComparerChampsInfo(const TChampInfo& A, const TChampInfo& B);
// Two reals count as equal within the larger of 1e-12 and 1e-12 times the smaller magnitude; a NaN counts as 0.
[[nodiscard]] int32_t ComparerReels(double A, double B);

namespace visutable {
// One row. The values of a data row are the table's FValeurs[FIndexValeurs]; a group row points at
// the values of the first row it grouped (its title is that row's value of FGroupByChamp).
VR_ENREGISTREMENT(TypeLigneTable, (int32_t, FChampTri), (bool, FVisible), (int32_t, FGroupByChamp),
                  (uint32_t, FNumeroPere), (bool, FEstDeploye), (bool, FFiltre), (int32_t, FCntFils),
                  (bool, FEstUnPere), (uint32_t, FNumeroDistant), (bool, FReference), (int32_t, FIndexValeurs));
}  // namespace visutable
using visutable::TypeLigneTable;

// Progress of a load: a text, a position and a total (position -1: finished).
using TProgressionChargement = std::function<void(const std::string& ATexte, int32_t APosition, int32_t ATotal)>;

// The display table: the rows of a snapshot of a source table, in a tree of group rows.
class TAffichageTableXi : public xi::TXiTableAffListe<TypeLigneTable> {
 public:
  explicit TAffichageTableXi(TProgressionChargement AProgression = nullptr);

  // Clears everything, copies the source's articles and fields, refreshes. A source without
  // articles gives an empty view and reports nothing.
  virtual void Charger(xi::TCustomXi& ASource);

  // The fields: 0 is the article number ("Numero", no description), then every described field.
  [[nodiscard]] int32_t NombreChamps() const { return static_cast<int32_t>(FNomsChamps.size()); }
  [[nodiscard]] const std::string& NomChamp(int32_t AChamp) const { return FNomsChamps.at(static_cast<size_t>(AChamp)); }
  // The field's description (nil for the number).
  [[nodiscard]] xi::TInfoChamp* InfoChamp(int32_t AChamp) const { return FInfosChamps.at(static_cast<size_t>(AChamp)); }
  [[nodiscard]] TypeAffichable TypeChamp(int32_t AChamp) const;

  // A row's value of a field; "#ErrField" beyond the row's fields.
  [[nodiscard]] const TChampInfo& Valeur(const TypeLigneTable& ALigne, int32_t AChamp) const;
  [[nodiscard]] const TChampInfo& Valeur(uint32_t ANumero, int32_t AChamp);

  void DefinirChampTri(int32_t AChamp);
  [[nodiscard]] int32_t ChampTri() const { return FChampTri; }
  // Adds grouping by the field at the deepest level, or removes it when present.
  void BasculerGroupement(int32_t AChamp);
  [[nodiscard]] bool EstGroupe(int32_t AChamp) const;
  [[nodiscard]] int32_t NbNiveaux() const { return static_cast<int32_t>(FGroupes.size()) + 1; }
  [[nodiscard]] const std::vector<int32_t>& Groupes() const { return FGroupes; }

  // Marks a data row filtered or not (group rows never are; call Actualiser after a batch);
  // AnnulerFiltres clears every mark.
  void Filtrer(uint32_t ANumero, bool AFiltre);
  // Visibility and order computed again.
  void Actualiser();
  void AnnulerFiltres();
  // The row of a source article (0: none).
  [[nodiscard]] uint32_t NumeroDeDistant(uint32_t ANumeroDistant) const;
  // Every data row's number, filtered ones included.
  [[nodiscard]] std::vector<uint32_t> LignesDonnees() const;

  int32_t Comparer(const TypeLigneTable& A, const TypeLigneTable& B) override;
  bool EstAffichable(const TypeLigneTable& E) override { return !E.FFiltre; }
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeLigneTable& E) override;

 private:
  void Vider();
  void GrouperSous(uint32_t APere, int32_t AChamp);
  void CompterFils();
  TProgressionChargement FProgression;
  std::vector<std::string> FNomsChamps;
  std::vector<xi::TInfoChamp*> FInfosChamps;
  std::vector<TypeAffichable> FTypes;
  std::vector<std::vector<TChampInfo>> FValeurs;
  std::unordered_map<uint32_t, uint32_t> FParDistant;
  std::vector<int32_t> FGroupes;
  int32_t FChampTri = 0;
};

// The column of one field.
class TInfoColXi : public TInfoColonne {
 public:
  TInfoColXi(TAffichageTableXi& ATable, int32_t AChamp);
  // The field name; for a described field, a line break and its type's name ("nil" without one).
  [[nodiscard]] static std::string Titre(const TAffichageTableXi& ATable, int32_t AChamp);
  // A width sample of the field's kind.
  [[nodiscard]] static std::string Echantillon(TypeAffichable AType);
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState& AEtat, TypeInfosCell& ACell) override;
  [[nodiscard]] int32_t Champ() const { return FChamp; }
  [[nodiscard]] TypeAffichable TypeAff() const { return FTypeAff; }
  [[nodiscard]] TAffichageTableXi& Table() const { return FAffichageXi; }

 private:
  TAffichageTableXi& FAffichageXi;
  int32_t FChamp;
  TypeAffichable FTypeAff;
};
