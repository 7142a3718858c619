/*
 * Declares a tagged value, the tree that holds such values, and an enumerator that flattens the
 * tree into pairs of full path and leaf. The two types are mutually recursive: a tree stores
 * values directly, and a value may point to another tree. Callers build values with the De...
 * factories, store them with Ajouter or Affecter, and read them back with the As... readers, or
 * use Lier to do either with one call per variable.
 */
#pragma once
// TProprietes: a tree of named, typed values addressed by dotted paths ("Reseau.Proxy.Port").
// Names are compared without regard to case in the user's locale and kept sorted at each level.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EncodageSetOf.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(SauvegardeurProprietes_RS_ProprieteNonTrouvee_S, "Propriété non trouvée : %s");
RESOURCESTRING(SauvegardeurProprietes_RS_IndexHorsLimites_D, "Index propriété hors limites (%d)");
RESOURCESTRING(SauvegardeurProprietes_RS_TypeMismatch_DD, "Type mismatch : %d attendu %d trouvé");
RESOURCESTRING(SauvegardeurProprietes_RS_SeparateurMalPlace_SS, "Séparateur \"%s\" mal placé dans \"%s\"");
RESOURCESTRING(SauvegardeurProprietes_RS_PathInvalide_DD, "Path invalide : sous-propriété de type %d et non %d (tvProprietes)");
RESOURCESTRING(SauvegardeurProprietes_RS_PathInvalideAffectation_DD,
               "Path invalide : sous-propriete de type %d et non %d (tvProprietes)");

// Catching this base covers type, path and lookup errors, but not a duplicate name, which raises
// EListError.
VR_DECLARE_EXCEPTION(EExceptionPropriete, Exception);
VR_DECLARE_EXCEPTION(EExceptionProprieteTypeMismatch, EExceptionPropriete);
VR_DECLARE_EXCEPTION(EExceptionProprieteInexistante, EExceptionPropriete);
VR_DECLARE_EXCEPTION(EExceptionProprietePathInvalide, EExceptionPropriete);
VR_DECLARE_EXCEPTION(EExceptionSauvegardeur, EExceptionPropriete);

using TDateTime = double;

// Declared ahead because a value holds a pointer to a tree whose class in turn needs the complete
// value type.
class TProprietes;

// The error messages print these ordinals, so reordering changes their meaning: reading a string
// (4) as an integer (0) reports "0 attendu 4 trouvé".
enum TypeTypeProp { tvInteger, tvCardinal, tvInt64, tvDouble, tvString, tvBoolean, tvProprietes, tvSet, tvBlob, tvTDateTime };
// sLire copies from the tree to the variable, sEcrire from the variable to the tree.
enum TypeSensLiaison { sLire, sEcrire };

// One value. A sub-tree is shared by copies of the value (the tree that holds it owns it).
struct TypeValeurProp {
  // Says which field below is meaningful; tvDouble and tvTDateTime both use VDouble. A
  // default-constructed value is the integer 0.
  TypeTypeProp TypeProp = tvInteger;
  std::string VString;
  int32_t VInteger = 0;
  uint32_t VCardinal = 0;
  int64_t VInt64 = 0;
  double VDouble = 0;
  bool VBoolean = false;
  TypeByteSet VSet{};
  std::vector<uint8_t> VBlob;
  std::shared_ptr<TProprietes> VProprietes;

  static TypeValeurProp DeInteger(int32_t V);
  static TypeValeurProp DeCardinal(uint32_t V);
  static TypeValeurProp DeInt64(int64_t V);
  static TypeValeurProp DeDouble(double V);
  static TypeValeurProp DeDateTime(TDateTime V);
  static TypeValeurProp DeString(const std::string& V);
  static TypeValeurProp DeBoolean(bool V);
  static TypeValeurProp DeSet(const void* ASet, int32_t ATaille);
  static TypeValeurProp DeBlob(const void* ATampon, int32_t ATaille);
  static TypeValeurProp DeProprietes(std::shared_ptr<TProprietes> A);

  // Typed readers: raise EExceptionProprieteTypeMismatch on another type.
  int32_t AsInteger() const;
  uint32_t AsCardinal() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  TDateTime AsDateTime() const;
  std::string AsString() const;
  bool AsBoolean() const;
  TypeByteSet AsSet() const;
  void VerifierType(TypeTypeProp AAttendu) const;
};

// Equal types and payloads: doubles within 1e-12 relative, strings case-sensitive in the user's
// locale, sub-trees the same object.
bool ValeursProprietesEgales(const TypeValeurProp& A, const TypeValeurProp& B);

// The path is complete from the tree where the enumeration started, so it can be passed back to
// that tree's lookups.
struct TypeCoupleEnumere {
  std::string PathProp;
  TypeValeurProp ValeurProp;
};

class TProprietes {
 public:
  // Visits leaves only, using one nested enumerator per level of depth.
  class TEnumerateurProprietes {
   public:
    TEnumerateurProprietes(const TProprietes& ATree, std::string APrefixe);
    bool MoveNext();
    TypeCoupleEnumere Current() const;

   private:
    // Held by reference: the tree must outlive the enumerator and should not be modified during
    // the walk, as positions are plain indexes.
    const TProprietes& FTree;
    int FPosition = -1;
    std::string FPrefixe;
    std::unique_ptr<TEnumerateurProprietes> FImbrique;
  };

  TProprietes() = default;
  // A member-wise copy would leave two trees sharing the same sub-trees, so a change under one
  // would appear in the other.
  TProprietes(const TProprietes&) = delete;
  TProprietes& operator=(const TProprietes&) = delete;

  // A sub-tree survives this if a copied value still points to it.
  void Vider() { FEntrees.clear(); }
  void SetValeur(const std::string& APath, const TypeValeurProp& AValeur, bool ARemplacer);
  // Raises EListError when the last name already exists at its level; Affecter overwrites it
  // instead.
  void Ajouter(const std::string& APath, const TypeValeurProp& AValeur) { SetValeur(APath, AValeur, false); }
  void AjouterSet(const std::string& APath, const void* ASet, int32_t ATaille);
  void Affecter(const std::string& APath, const TypeValeurProp& AValeur) { SetValeur(APath, AValeur, true); }

  void Lier(const std::string& APath, int32_t& AVariable, TypeSensLiaison ASens);
  void Lier(const std::string& APath, uint32_t& AVariable, TypeSensLiaison ASens);
  void Lier(const std::string& APath, int64_t& AVariable, TypeSensLiaison ASens);
  void Lier(const std::string& APath, double& AVariable, TypeSensLiaison ASens);
  void LierDateTime(const std::string& APath, TDateTime& AVariable, TypeSensLiaison ASens);
  void Lier(const std::string& APath, std::string& AVariable, TypeSensLiaison ASens);
  void Lier(const std::string& APath, bool& AVariable, TypeSensLiaison ASens);
  void LierEnum(const std::string& APath, uint8_t& AVariable, TypeSensLiaison ASens);
  void LierSet(const std::string& APath, void* ASet, int32_t ATaille, TypeSensLiaison ASens);
  bool GetSet(const std::string& APath, void* ASet, int32_t ATaille) const;

  TypeValeurProp GetAvecException(const std::string& APath) const;
  bool ProprieteExiste(const std::string& APath) const;
  // Counts this level only, a sub-tree being one entry; these are the bounds for GetPropNumero.
  int NbProprietes() const { return static_cast<int>(FEntrees.size()); }
  void GetPropNumero(int APosition, std::string& ANom, TypeValeurProp& AValeur) const;
  TEnumerateurProprietes GetEnumerator() const { return TEnumerateurProprietes(*this, ""); }
  // Every leaf in enumeration order.
  std::vector<TypeCoupleEnumere> Feuilles() const;

 private:
  const TypeValeurProp* Trouver(const std::string& APath, bool ALever) const;
  int Position(const std::string& ANom, bool& ATrouve) const;
  // Kept sorted by ComparerNoms with no two names equal under it; the binary search in Position
  // depends on this, so insertions must use the index it gives.
  std::vector<std::pair<std::string, TypeValeurProp>> FEntrees;
};
