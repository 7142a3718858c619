#pragma once
// Derived fields kept up to date in the articles of a table: the sort-rank key (the rank of every
// article under a comparison, written into an integer field, optionally in tree order) and the
// computed Boolean field (recomputed for every article, parents first in a tree).

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "xi/XiObj.h"

namespace xi {

using TComparaisonEnregistrements = std::function<int32_t(const void* AEnregistrement1, const void* AEnregistrement2)>;
using TCalculBooleen = std::function<bool(uint32_t ANumero, const void* AEnregistrement)>;

class IChampTri : public virtual IInterface {
 public:
  VR_INTERFACE(IChampTri, "{B2AA5DAD-EEF1-4960-BDFF-1587D550BBC6}");
  virtual void MettreAJour() = 0;
};

class IMajChampBool : public virtual IInterface {
 public:
  VR_INTERFACE(IMajChampBool, "{E91F686F-54AF-44E2-A6E2-406450699C37}");
  virtual void MettreAJour() = 0;
};

// The table must outlive the object: it keeps a plain reference to it.
class TChampTri : public TObjetInterfacable, public virtual IChampTri {
 public:
  // AChampRang: a 32-bit integer field receiving the rank (checked: anything else is refused).
  TChampTri(TCustomXi* ATable, xi::TInfoChamp* AChampRang, TComparaisonEnregistrements AComparaison);
  void MettreAJour() override;
  const std::vector<uint32_t>& Ordre() const { return FOrdre; }

 protected:
  virtual int32_t Comparer(uint32_t A, uint32_t B);
  TCustomXi* FTable;
  xi::TInfoChamp* FChampRang;
  TComparaisonEnregistrements FComparaison;
  std::vector<uint32_t> FOrdre;
};

// Tree order: every article after its parent, siblings by the comparison. Parent cycles end the
// climb at the first article met twice.
class TChampTriAvecParente : public TChampTri {
 public:
  TChampTriAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChampRang, xi::TInfoChamp* AChampPere,
                       TComparaisonEnregistrements AComparaison);

 protected:
  int32_t Comparer(uint32_t A, uint32_t B) override;

 private:
  uint32_t Pere(uint32_t ANumero) const;
  void Chaine(uint32_t ANumero, std::vector<uint32_t>& AChaine) const;
  xi::TInfoChamp* FChampPere;
  std::vector<uint32_t> FChaine1, FChaine2;
};

class TCalculChampBool : public TObjetInterfacable, public virtual IMajChampBool {
 public:
  TCalculChampBool(TCustomXi* ATable, xi::TInfoChamp* AChamp, TCalculBooleen ACalcul);
  void MettreAJour() override;

 protected:
  void Calculer(uint32_t ANumero);
  TCustomXi* FTable;
  xi::TInfoChamp* FChamp;
  TCalculBooleen FCalcul;
};

// Parents are computed before their children; an article in a parent cycle is computed once, with
// the cycle cut where it was entered.
class TCalculChampBoolAvecParente : public TCalculChampBool {
 public:
  TCalculChampBoolAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChamp, xi::TInfoChamp* AChampPere,
                              TCalculBooleen ACalcul);
  void MettreAJour() override;

 private:
  xi::TInfoChamp* FChampPere;
};

IPtr<IChampTri> CreerChampTri(TCustomXi* ATable, xi::TInfoChamp* AChamp, TComparaisonEnregistrements AComparaison);
IPtr<IChampTri> CreerChampTriAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChamp, xi::TInfoChamp* AChampPere,
                                         TComparaisonEnregistrements AComparaison);
IPtr<IMajChampBool> CreerCalculChampBool(TCustomXi* ATable, xi::TInfoChamp* AChamp, TCalculBooleen ACalcul);
IPtr<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* ATable, xi::TInfoChamp* AChamp,
                                                    xi::TInfoChamp* AChampPere, TCalculBooleen ACalcul);

// A record-sized scratch buffer of a table, given back when it goes out of scope.
class TTamponEnregistrement {
 public:
  explicit TTamponEnregistrement(TCustomXi* ATable) : FTable(ATable), FTampon(ATable->AllouerBuffer()) {}
  ~TTamponEnregistrement() { FTable->LibererBuffer(FTampon); }
  TTamponEnregistrement(const TTamponEnregistrement&) = delete;
  TTamponEnregistrement& operator=(const TTamponEnregistrement&) = delete;
  void* get() const { return FTampon; }

 private:
  TCustomXi* FTable;
  void* FTampon;
};

}  // namespace xi
