#pragma once
// Locale-aware string comparison through ICU collation. The manager hands out comparers for a
// locale and a strength, and routes every locale-aware comparison of the program
// (CompareStringLocale) to ICU while it is loaded; without it, comparisons are native (case and
// accent folding, then code point order).

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionIcu_RS_ExceptionIcu_DS, "Erreur dans le composant ICU (%1:s, code %0:d)");

// Comparison flags of the platform's string comparison.
inline constexpr uint32_t NORM_IGNORECASE = 1;
inline constexpr uint32_t NORM_IGNORENONSPACE = 2;
inline constexpr uint32_t LOCALE_INVARIANT = 127;
// Results of the platform's string comparison.
inline constexpr int CSTR_LESS_THAN = 1, CSTR_EQUAL = 2, CSTR_GREATER_THAN = 3;

class IComparateurChaines : public virtual IInterface {
 public:
  VR_INTERFACE(IComparateurChaines, "{4CBA2F67-38AF-48BC-BA80-7499D9F4C46D}");
  virtual int Compare(std::string_view A, std::string_view B) = 0;
  virtual int ComparerCaracteres(const char16_t* A, int32_t ALongueurA, const char16_t* B, int32_t ALongueurB) = 0;
};

class IGestionIcu : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionIcu, "{44B5EEF8-E09E-4EC9-BEFB-D4F22BDC7FA6}");
  virtual bool IcuCharge() = 0;
  virtual IPtr<IComparateurChaines> CreerComparateurLcid(uint32_t AForce, uint32_t ALcid) = 0;
  virtual IPtr<IComparateurChaines> CreerComparateur(uint32_t AForce, const std::string& ALocale) = 0;
};

class TIntercepteurCompareStringIcu;

class TGestionIcu : public TObjetInterfacable, public virtual IGestionIcu {
 public:
  // AComparaisonsParIcu: the library option; False loads nothing and installs no routing.
  explicit TGestionIcu(bool AComparaisonsParIcu = true);
  ~TGestionIcu() override;
  bool IcuCharge() override { return FCharge; }
  IPtr<IComparateurChaines> CreerComparateurLcid(uint32_t AForce, uint32_t ALcid) override;
  IPtr<IComparateurChaines> CreerComparateur(uint32_t AForce, const std::string& ALocale) override;

 private:
  bool FCharge = false;
  TIntercepteurCompareStringIcu* FIntercepteur = nullptr;
};

class TComparateurChainesNatif : public TObjetInterfacable, public virtual IComparateurChaines {
 public:
  TComparateurChainesNatif(uint32_t AForce, const std::string& ALocale);
  int Compare(std::string_view A, std::string_view B) override;
  int ComparerCaracteres(const char16_t* A, int32_t ALongueurA, const char16_t* B, int32_t ALongueurB) override;

 private:
  std::string FLocale;
  uint32_t FDrapeaux;
};

struct UCollator;
class TComparateurChainesIcu : public TObjetInterfacable, public virtual IComparateurChaines {
 public:
  TComparateurChainesIcu(IGestionIcu* AGestion, uint32_t AForce, const std::string& ALocale);
  ~TComparateurChainesIcu() override;
  int Compare(std::string_view A, std::string_view B) override;
  int ComparerCaracteres(const char16_t* A, int32_t ALongueurA, const char16_t* B, int32_t ALongueurB) override;

 private:
  IPtr<IGestionIcu> FGestion;
  UCollator* FCollateur = nullptr;
  IPtr<IComparateurChaines> FDepartage;
};

// The locale name of a Windows locale identifier (1036 -> "fr-FR"); raises for an unknown one.
std::string NomLocaleDeLcid(uint32_t ALcid);
// The Windows locale identifier of a locale name ("fr-FR" -> 1036), 0 when unknown.
uint32_t LcidDeNomLocale(const std::string& ALocale);
bool EchecIcu(int AStatut);

// Every locale-aware comparison of the program: ALocale null for the user's locale, empty for the
// invariant one. Returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN.
int CompareStringLocale(const std::string* ALocale, uint32_t ADrapeaux, std::string_view A, std::string_view B);
// Makes the user's locale (case counts) the order of every TypeEnsemble<std::string>; the program's
// entry calls it once at start-up, before any set of strings is filled.
void InstallerComparateurEnsembleChaines();
// Makes the user's locale (case counts) the order of the program's sorted string lists
// (TypeListe<std::string>, the toolkit's default string comparer); the program's entry calls it
// once at start-up, before any list is sorted.
void InstallerComparateurListeChaines();
int CompareStringLcid(uint32_t ALcid, uint32_t ADrapeaux, std::string_view A, std::string_view B);
