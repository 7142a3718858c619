/*
 * Stores, finds, compares and enumerates typed values in a tree whose levels are sorted vectors.
 * Each path operation cuts off the first name, locates it by binary search and hands the rest of
 * the path to the sub-tree found there. SetValeur is the path-based way in for writes and Trouver
 * for reads; the Lier family sits on top of both, so one binding routine can load or save a
 * variable according to its direction argument. Values carry a type tag that the typed readers
 * check before giving out the payload.
 */
#include "core/SauvegardeurProprietes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GenericsCommun.h"
#include "core/GestionIcu.h"
#include "platform/rtl/Format.h"

namespace {
[[noreturn]] void Mismatch(TypeTypeProp AAttendu, TypeTypeProp ATrouve) {
  throw EExceptionProprieteTypeMismatch(
      FormatRes(SauvegardeurProprietes_RS_TypeMismatch_DD, {static_cast<int>(AAttendu), static_cast<int>(ATrouve)}));
}
// Splits at the first dot only: "Reseau.Proxy.Port" gives "Reseau" and "Proxy.Port". A trailing
// dot is ignored, so "Reseau." means "Reseau", while a leading dot raises. A double dot also
// raises, one level further down, because the remainder then starts with a dot.
void Decouper(const std::string& APath, std::string& ATete, std::string& AQueue, bool& AAvecQueue) {
  if (!APath.empty() && APath[0] == '.')
    throw EExceptionProprietePathInvalide(FormatRes(SauvegardeurProprietes_RS_SeparateurMalPlace_SS, {".", APath}));
  size_t p = APath.find('.');
  AAvecQueue = p != std::string::npos && p + 1 < APath.size();
  ATete = APath.substr(0, p);
  AQueue = AAvecQueue ? APath.substr(p + 1) : std::string();
}
// The comparison answers 1, 2 or 3 for less, equal or greater; subtracting 2 turns that into the
// usual negative, zero or positive sign.
int ComparerNoms(const std::string& A, const std::string& B) { return CompareStringLocale(nullptr, NORM_IGNORECASE, A, B) - 2; }
}  // namespace

namespace {
// Sets the tag and lets the caller's lambda fill the one matching field; the other fields keep
// their defaults.
template <class F>
TypeValeurProp Faire(TypeTypeProp AType, F ARemplir) {
  TypeValeurProp r;
  r.TypeProp = AType;
  ARemplir(r);
  return r;
}
}  // namespace

TypeValeurProp TypeValeurProp::DeInteger(int32_t V) { return Faire(tvInteger, [&](auto& r) { r.VInteger = V; }); }
TypeValeurProp TypeValeurProp::DeCardinal(uint32_t V) { return Faire(tvCardinal, [&](auto& r) { r.VCardinal = V; }); }
TypeValeurProp TypeValeurProp::DeInt64(int64_t V) { return Faire(tvInt64, [&](auto& r) { r.VInt64 = V; }); }
TypeValeurProp TypeValeurProp::DeDouble(double V) { return Faire(tvDouble, [&](auto& r) { r.VDouble = V; }); }
TypeValeurProp TypeValeurProp::DeDateTime(TDateTime V) { return Faire(tvTDateTime, [&](auto& r) { r.VDouble = V; }); }
TypeValeurProp TypeValeurProp::DeString(const std::string& V) { return Faire(tvString, [&](auto& r) { r.VString = V; }); }
TypeValeurProp TypeValeurProp::DeBoolean(bool V) { return Faire(tvBoolean, [&](auto& r) { r.VBoolean = V; }); }
// At most 32 bytes are copied and a negative size copies none. Bytes beyond ATaille stay zero, so
// a 2-byte set compares equal to the same set stored from a wider variable whose extra bytes are
// zero.
TypeValeurProp TypeValeurProp::DeSet(const void* ASet, int32_t ATaille) {
  TypeValeurProp r;
  r.TypeProp = tvSet;
  std::memcpy(r.VSet.data(), ASet, static_cast<size_t>(std::clamp(ATaille, 0, 32)));
  return r;
}
// A null buffer or a size of zero or less gives an empty blob, still tagged tvBlob.
TypeValeurProp TypeValeurProp::DeBlob(const void* ATampon, int32_t ATaille) {
  TypeValeurProp r;
  r.TypeProp = tvBlob;
  auto p = static_cast<const uint8_t*>(ATampon);
  if (p && ATaille > 0) r.VBlob.assign(p, p + ATaille);
  return r;
}
// The tree is shared, not cloned: a later change through the caller's pointer shows in the stored
// value. The pointer must not be null if paths are to go through this value, since lookups
// dereference it.
TypeValeurProp TypeValeurProp::DeProprietes(std::shared_ptr<TProprietes> A) {
  TypeValeurProp r;
  r.TypeProp = tvProprietes;
  r.VProprietes = std::move(A);
  return r;
}

void TypeValeurProp::VerifierType(TypeTypeProp AAttendu) const {
  if (TypeProp != AAttendu) Mismatch(AAttendu, TypeProp);
}
// The comma operator runs the check first, then yields the field. No reader converts: an Int64
// holding 5 raises when read as Integer, and a date raises when read as Double although both live
// in VDouble.
int32_t TypeValeurProp::AsInteger() const { return VerifierType(tvInteger), VInteger; }
uint32_t TypeValeurProp::AsCardinal() const { return VerifierType(tvCardinal), VCardinal; }
int64_t TypeValeurProp::AsInt64() const { return VerifierType(tvInt64), VInt64; }
double TypeValeurProp::AsDouble() const { return VerifierType(tvDouble), VDouble; }
TDateTime TypeValeurProp::AsDateTime() const { return VerifierType(tvTDateTime), VDouble; }
std::string TypeValeurProp::AsString() const { return VerifierType(tvString), VString; }
bool TypeValeurProp::AsBoolean() const { return VerifierType(tvBoolean), VBoolean; }
TypeByteSet TypeValeurProp::AsSet() const { return VerifierType(tvSet), VSet; }

bool ValeursProprietesEgales(const TypeValeurProp& A, const TypeValeurProp& B) {
  if (A.TypeProp != B.TypeProp) return false;
  switch (A.TypeProp) {
    case tvInteger: return A.VInteger == B.VInteger;
    case tvCardinal: return A.VCardinal == B.VCardinal;
    case tvInt64: return A.VInt64 == B.VInt64;
    case tvBoolean: return A.VBoolean == B.VBoolean;
    // Dates are compared bit for bit, with no tolerance, unlike doubles.
    case tvTDateTime: return std::memcmp(&A.VDouble, &B.VDouble, sizeof(double)) == 0;
    case tvDouble: {
      // The tolerance is relative to the smaller magnitude with a floor of 1e-12: around 1,000,000
      // it is 1e-6, around 0.001 it is the floor. A NaN equals nothing, itself included.
      double e = std::max(std::min(std::fabs(A.VDouble), std::fabs(B.VDouble)) * 1e-12, 1e-12);
      return std::fabs(A.VDouble - B.VDouble) <= e;
    }
    case tvString: return CompareStringLocale(nullptr, 0, A.VString, B.VString) == CSTR_EQUAL;
    case tvSet: return A.VSet == B.VSet;
    case tvBlob: return A.VBlob == B.VBlob;
    case tvProprietes: return A.VProprietes == B.VProprietes;
  }
  return false;
}

// Gives the index of the name when ATrouve is true, otherwise the index where inserting it keeps
// the level sorted. With "Hote" and "Port" present, "PORT" gives 1 and found, "Nom" gives 1 and
// not found.
int TProprietes::Position(const std::string& ANom, bool& ATrouve) const {
  auto i = std::lower_bound(FEntrees.begin(), FEntrees.end(), ANom,
                            [](const auto& e, const std::string& n) { return ComparerNoms(e.first, n) < 0; });
  ATrouve = i != FEntrees.end() && ComparerNoms(i->first, ANom) == 0;
  return static_cast<int>(i - FEntrees.begin());
}

// Answers null for a missing name at any depth. ALever matters only when the path tries to go
// through a value that is not a sub-tree: raise or answer null. The pointer refers into FEntrees,
// so an insertion or Vider at that level invalidates it.
const TypeValeurProp* TProprietes::Trouver(const std::string& APath, bool ALever) const {
  std::string tete, queue;
  bool avecQueue;
  Decouper(APath, tete, queue, avecQueue);
  bool trouve;
  int p = Position(tete, trouve);
  if (!trouve) return nullptr;
  const TypeValeurProp& v = FEntrees[static_cast<size_t>(p)].second;
  if (!avecQueue) return &v;
  if (v.TypeProp != tvProprietes) {
    if (!ALever) return nullptr;
    throw EExceptionProprietePathInvalide(
        FormatRes(SauvegardeurProprietes_RS_PathInvalide_DD, {static_cast<int>(v.TypeProp), static_cast<int>(tvProprietes)}));
  }
  return v.VProprietes->Trouver(queue, ALever);
}

// Missing intermediate levels are created on the way: setting "Reseau.Proxy.Port" in an empty tree
// makes "Reseau", then "Proxy" inside it, then the value. ARemplacer concerns only the last name;
// an existing intermediate sub-tree is reused in both modes.
void TProprietes::SetValeur(const std::string& APath, const TypeValeurProp& AValeur, bool ARemplacer) {
  std::string tete, queue;
  bool avecQueue;
  Decouper(APath, tete, queue, avecQueue);
  bool trouve;
  int p = Position(tete, trouve);
  if (avecQueue) {
    if (trouve) {
      const TypeValeurProp& v = FEntrees[static_cast<size_t>(p)].second;
      if (v.TypeProp != tvProprietes)
        throw EExceptionProprietePathInvalide(FormatRes(SauvegardeurProprietes_RS_PathInvalideAffectation_DD,
                                                        {static_cast<int>(v.TypeProp), static_cast<int>(tvProprietes)}));
    } else {
      // Inserting at p leaves the new sub-tree at index p, so the descent below works the same
      // whether it was found or just created.
      FEntrees.insert(FEntrees.begin() + p, {tete, TypeValeurProp::DeProprietes(std::make_shared<TProprietes>())});
    }
    FEntrees[static_cast<size_t>(p)].second.VProprietes->SetValeur(queue, AValeur, ARemplacer);
    return;
  }
  if (trouve) {
    if (!ARemplacer) throw EListError(LoadResString(Generics_RS_DoublonsNonAutorises));
    // Only the value is replaced, possibly by one of another type; the name keeps the spelling it
    // was first stored with.
    FEntrees[static_cast<size_t>(p)].second = AValeur;
    return;
  }
  FEntrees.insert(FEntrees.begin() + p, {tete, AValeur});
}

void TProprietes::AjouterSet(const std::string& APath, const void* ASet, int32_t ATaille) {
  Ajouter(APath, TypeValeurProp::DeSet(ASet, ATaille));
}

namespace {
// When reading, a missing property leaves the variable untouched, so callers preset their defaults
// before binding. A property of another type still raises in the typed reader. Writing goes
// through Ajouter, so binding the same path twice into one tree raises EListError.
template <class T, class F, class M>
void LierGenerique(TProprietes& P, const std::string& APath, T& AVariable, TypeSensLiaison ASens, F ALire, M AFaire) {
  if (ASens == sLire) {
    if (P.ProprieteExiste(APath)) AVariable = ALire(P.GetAvecException(APath));
  } else {
    P.Ajouter(APath, AFaire(AVariable));
  }
}
}  // namespace

void TProprietes::Lier(const std::string& APath, int32_t& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsInteger(); }, &TypeValeurProp::DeInteger);
}
void TProprietes::Lier(const std::string& APath, uint32_t& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsCardinal(); }, &TypeValeurProp::DeCardinal);
}
void TProprietes::Lier(const std::string& APath, int64_t& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsInt64(); }, &TypeValeurProp::DeInt64);
}
void TProprietes::Lier(const std::string& APath, double& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsDouble(); }, &TypeValeurProp::DeDouble);
}
void TProprietes::LierDateTime(const std::string& APath, TDateTime& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsDateTime(); }, &TypeValeurProp::DeDateTime);
}
void TProprietes::Lier(const std::string& APath, std::string& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsString(); }, &TypeValeurProp::DeString);
}
void TProprietes::Lier(const std::string& APath, bool& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return x.AsBoolean(); }, &TypeValeurProp::DeBoolean);
}
// The enumeration is stored as a tvInteger, and reading keeps its low 8 bits: 258 would give 2.
void TProprietes::LierEnum(const std::string& APath, uint8_t& V, TypeSensLiaison S) {
  LierGenerique(*this, APath, V, S, [](const TypeValeurProp& x) { return static_cast<uint8_t>(x.VInteger & 0xFF); },
                [](uint8_t v) { return TypeValeurProp::DeInteger(v); });
}
void TProprietes::LierSet(const std::string& APath, void* ASet, int32_t ATaille, TypeSensLiaison S) {
  if (S == sLire) GetSet(APath, ASet, ATaille);
  else AjouterSet(APath, ASet, ATaille);
}
// False means the property is missing and ASet was not written. Otherwise ASet must have room for
// ATaille bytes, of which at most 32 are filled.
bool TProprietes::GetSet(const std::string& APath, void* ASet, int32_t ATaille) const {
  const TypeValeurProp* v = Trouver(APath, true);
  if (!v) return false;
  TypeByteSet s = v->AsSet();
  std::memcpy(ASet, s.data(), static_cast<size_t>(std::clamp(ATaille, 0, 32)));
  return true;
}

TypeValeurProp TProprietes::GetAvecException(const std::string& APath) const {
  const TypeValeurProp* v = Trouver(APath, true);
  if (!v) throw EExceptionProprieteInexistante(FormatRes(SauvegardeurProprietes_RS_ProprieteNonTrouvee_S, {APath}));
  return *v;
}
// True for a sub-tree as well as for a leaf. A path going through a leaf answers false instead of
// raising, but a misplaced dot still raises.
bool TProprietes::ProprieteExiste(const std::string& APath) const { return Trouver(APath, false) != nullptr; }

void TProprietes::GetPropNumero(int APosition, std::string& ANom, TypeValeurProp& AValeur) const {
  if (APosition < 0 || APosition >= NbProprietes())
    throw EExceptionProprieteInexistante(FormatRes(SauvegardeurProprietes_RS_IndexHorsLimites_D, {APosition}));
  ANom = FEntrees[static_cast<size_t>(APosition)].first;
  AValeur = FEntrees[static_cast<size_t>(APosition)].second;
}

std::vector<TypeCoupleEnumere> TProprietes::Feuilles() const {
  std::vector<TypeCoupleEnumere> r;
  auto e = GetEnumerator();
  while (e.MoveNext()) r.push_back(e.Current());
  return r;
}

TProprietes::TEnumerateurProprietes::TEnumerateurProprietes(const TProprietes& ATree, std::string APrefixe)
    : FTree(ATree), FPrefixe(std::move(APrefixe)) {}

// Walks depth first: while a nested enumerator is active, FPosition stays on the entry of its
// sub-tree. Once the nested one is exhausted, the loop resumes at the next entry.
bool TProprietes::TEnumerateurProprietes::MoveNext() {
  if (FImbrique) {
    if (FImbrique->MoveNext()) return true;
    FImbrique.reset();
  }
  while (true) {
    if (FPosition + 1 >= FTree.NbProprietes()) return false;
    ++FPosition;
    const auto& [nom, valeur] = FTree.FEntrees[static_cast<size_t>(FPosition)];
    if (valeur.TypeProp != tvProprietes) return true;
    // The child's prefix is the full path so far: prefix "Reseau" and entry "Proxy" give
    // "Reseau.Proxy".
    FImbrique = std::make_unique<TEnumerateurProprietes>(*valeur.VProprietes, FPrefixe.empty() ? nom : FPrefixe + "." + nom);
    if (FImbrique->MoveNext()) return true;
    // An empty sub-tree yields no leaf, so it is dropped and the loop tries the next entry.
    FImbrique.reset();
  }
}

// Valid only after MoveNext has answered true; before that FPosition is -1 and indexes nothing.
TypeCoupleEnumere TProprietes::TEnumerateurProprietes::Current() const {
  if (FImbrique) return FImbrique->Current();
  const auto& [nom, valeur] = FTree.FEntrees[static_cast<size_t>(FPosition)];
  return {FPrefixe.empty() ? nom : FPrefixe + "." + nom, valeur};
}
