/*
 * Holds the part of serialisation that does not depend on the encoding: arrays, class references,
 * whole objects and values described by run-time type information. Everything ends in elementary
 * calls such as EcrireEntier or LireChaine on the stream FFlux. Objects travel in an envelope that
 * names their class before their data, so that reading can create the instance first and fill it
 * afterwards. Write and Read are a matched pair: a change to the order or kind of the elementary
 * calls in one must be made in the other.
 */
#include "ipc/CustomFormateur.h"

#include <cstring>

#include "core/ListeMetaInfo.h"
#include "ipc/Instanciateur.h"
#include "ipc/ObjetSerialisable.h"
#include "platform/rtl/Format.h"

// Adapter that exposes the formatter's typed Write and Read through TMethodesParametreesFormateur.
// It holds a bare pointer, which suffices because the formatter owns it.
class TCustomFormateur::TMethodes : public TMethodesParametreesFormateur {
 public:
  explicit TMethodes(TCustomFormateur* AFormateur) : FFormateur(AFormateur) {}
  void Write(const void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) override {
    FFormateur->Write(AValeur, AOptions, AType);
  }
  void Read(void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) override {
    FFormateur->Read(AValeur, AOptions, AType);
  }

 private:
  TCustomFormateur* FFormateur;
};

TCustomFormateur::TCustomFormateur(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux)
    : TObjetInterfacable(false),
      FMethodes(std::make_unique<TMethodes>(this)),
      FPossedeFlux(AFlux ? APossedeFlux : true),
      FFlux(AFlux ? AFlux : new TMemoryStream()),
      FEncodage(AEncodage) {}

TCustomFormateur::~TCustomFormateur() {
  if (FPossedeFlux) delete FFlux;
}

void TCustomFormateur::EcrireTableauEntiers(const std::vector<int32_t>& AValeur) {
  // The count comes first, so the reader can size its array before the elements.
  EcrireEntier(static_cast<int32_t>(AValeur.size()));
  for (int32_t v : AValeur) EcrireEntier(v);
}

// Checks a count read from the stream before memory is reserved for it. With 100 bytes left and 4
// bytes per element, 25 passes, while 26 would need 104 and raises. The product is computed in 64
// bits, so a large count cannot wrap around. An element size of zero leaves only the test for a
// negative count.
size_t TCustomFormateur::CompteLu(int32_t ACompte, TStream* AFlux, int64_t ATailleElement) {
  if (ACompte < 0) throw Exception(LoadResString(Classes_RS_SReadError));
  int64_t reste = AFlux->Size() - AFlux->Position();
  if (ATailleElement > 0 && int64_t(ACompte) * ATailleElement > reste) throw Exception(LoadResString(Classes_RS_SReadError));
  return static_cast<size_t>(ACompte);
}


std::vector<int32_t> TCustomFormateur::LireTableauEntiers() {
  int32_t n = LireEntier();
  std::vector<int32_t> r;
  // The count is validated before resize, so a corrupt one raises a read error instead of causing
  // a huge allocation.
  r.resize(CompteLu(n, FFlux, OctetsMinimaux(4)));
  for (auto& v : r) v = LireEntier();
  return r;
}

void TCustomFormateur::EcrireTableauCardinaux(const std::vector<uint32_t>& AValeur) {
  EcrireEntier(static_cast<int32_t>(AValeur.size()));
  for (uint32_t v : AValeur) EcrireCardinal(v);
}

std::vector<uint32_t> TCustomFormateur::LireTableauCardinaux() {
  int32_t n = LireEntier();
  std::vector<uint32_t> r;
  r.resize(CompteLu(n, FFlux, OctetsMinimaux(4)));
  for (auto& v : r) v = LireCardinal();
  return r;
}

void TCustomFormateur::EcrireMetaInfo(IMetaInfo* AMetaInfo) {
  // A missing class is written as the name "NIL", which LireMetaInfo turns back into null.
  std::string nom = AMetaInfo ? AMetaInfo->GetNom() : "NIL";
  DebutEcritureElement("NomMetaInfo");
  EcrireChaine(nom);
  FinEcritureElement();
}

IPtr<IMetaInfo> TCustomFormateur::LireMetaInfo() {
  DebutLectureElement("NomMetaInfo");
  std::string nom = LireChaine();
  FinLectureElement();
  if (nom == "NIL") return nullptr;
  IPtr<IMetaInfo> m = TSingletonMetaInfo::GetMetaInfoParNom(nom);
  // An unknown name raises, so that null from this method means "NIL" and nothing else.
  if (!m) throw Exception(FormatRes(MetaInfo_RS_MetaInfoIncomplete_S, {nom}));
  return m;
}

void TCustomFormateur::EcrireClasse(TClasse AClasse) {
  // Held from the lookup until the name is written; LireClasse likewise holds it until the class
  // is extracted.
  TVerrouMetaInfo verrou;
  IPtr<IMetaInfoClasse> m = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  EcrireMetaInfo(m.get());
}

TClasse TCustomFormateur::LireClasse() {
  TVerrouMetaInfo verrou;
  IPtr<IMetaInfo> m = LireMetaInfo();
  if (!m) return nullptr;
  IPtr<IMetaInfoClasse> c;
  if (!Supports<IMetaInfoClasse>(m, c)) throw Exception(FormatRes(CustomFormateur_RS_PasUneClasse_S, {m->GetNom()}));
  return c->GetClasse();
}

// Writes the envelope: the element "Objet", the class name, then the data produced by the format.
// A null interface gives the name "NIL" with no data, which LireEnveloppe reads back as null.
void TCustomFormateur::EcrireInterfaceMetaInfo(IInterface* AInterface, TypeClasseFormatSerialisation AFormat) {
  DebutEcritureElement("Objet");
  if (!AInterface) {
    EcrireMetaInfo(nullptr);
  } else {
    IPtr<IAvecMetaInfoClasse> avec;
    if (!Supports<IAvecMetaInfoClasse>(AInterface, avec))
      throw Exception(LoadResString(CustomFormateur_RS_SansMetaInfoClasse));
    {
      // The lock covers only the class name and is released before the object serialises itself,
      // which may take long or nest further objects.
      TVerrouMetaInfo verrou;
      IPtr<IMetaInfoClasse> m = avec->GetMetaInfoClasse();
      EcrireMetaInfo(m.get());
    }
    AFormat->SerialiserInterface(AInterface, this);
  }
  FinEcritureElement();
}

// Reads an envelope, creates the named object and fills it. The result is the bare object, and
// AReference holds one reference on it; the two public readers differ in what they then do with
// that reference. Null means that the stream held "NIL".
IInterface* TCustomFormateur::LireEnveloppe(TypeClasseFormatSerialisation AFormat, IPtr<IInterface>& AReference,
                                            bool AAutoLiberation) {
  // Counts nested envelopes for the duration of this call, so that deeply nested data ends in a
  // read error rather than exhausting the stack.
  struct TNiveau {
    int& Profondeur;
    explicit TNiveau(int& AProfondeur) : Profondeur(AProfondeur) {
      // Raised before the increment: a constructor that throws gets no destructor call, so the
      // count stays balanced.
      if (Profondeur >= ProfondeurMaxObjets) throw Exception(LoadResString(Classes_RS_SReadError));
      ++Profondeur;
    }
    ~TNiveau() { --Profondeur; }
  } niveau(FProfondeurLecture);
  DebutLectureElement("Objet");
  IInterface* objet = nullptr;
  {
    TVerrouMetaInfo verrou;
    IPtr<IMetaInfo> m = LireMetaInfo();
    if (m) {
      IPtr<IInstanciateur> inst;
      if (!Supports<IInstanciateur>(m, inst))
        throw Exception(FormatRes(CustomFormateur_RS_PasDInstanciateur_S, {m->GetNom()}));
      IPtr<IInstanciateurObjetSerialisable> serialisable;
      // When self-freeing objects are wanted, an instantiator that can make them is preferred;
      // otherwise the ordinary one is used and the caller must check what it got.
      objet = AAutoLiberation && Supports<IInstanciateurObjetSerialisable>(inst, serialisable)
                  ? serialisable->InstancierObjetSerialisable(true)
                  : inst->Instancier();
      if (!objet) throw Exception(LoadResString(CustomFormateur_RS_PasInterfacable));
    }
  }
  if (objet) {
    // Held while it reads its data, so that an object that frees itself stays alive meanwhile.
    AReference = IPtr<IInterface>(objet);
    try {
      AFormat->DeserialiserInterface(objet, this);
    } catch (...) {
      // A failed read frees the object it was making, whoever it would have belonged to.
      auto* o = dynamic_cast<TObjetInterfacable*>(objet);
      // An object that is not a TObjetInterfacable may be an exception that implements the
      // interface; it is freed with delete instead of Liberer.
      auto* e = o ? nullptr : dynamic_cast<std::exception*>(objet);
      // Must be read before the reference is dropped, since the object may no longer exist
      // afterwards.
      const bool seLibere = o && o->AutoLiberation();
      AReference.reset();  // frees an object that frees itself
      if (o && !seLibere) o->Liberer();
      delete e;
      throw;
    }
  }
  FinLectureElement();
  return objet;
}

IPtr<IInterface> TCustomFormateur::LireInterfaceMetaInfo(TypeClasseFormatSerialisation AFormat) {
  // The object read belongs to the references taken on it (an imported proxy lives as long as the
  // list that holds it). A class that cannot be counted (an exception, an object its owner frees)
  // has no owner here: it is freed at once and reads as nil, as any other unexpected class.
  IPtr<IInterface> r;
  IInterface* objet = LireEnveloppe(AFormat, r, true);
  if (!objet) return r;
  auto* o = dynamic_cast<TObjetInterfacable*>(objet);
  // A self-freeing object leaves with the reference in r as its owner.
  if (o && o->AutoLiberation()) return r;
  auto* e = o ? nullptr : dynamic_cast<std::exception*>(objet);
  // The reference goes before the explicit release, so that r does not point to a freed object.
  r.reset();
  if (o) o->Liberer();
  delete e;
  return nullptr;
}

void TCustomFormateur::EcrireObjet(IInterface* AObjet, TypeClasseFormatSerialisation AFormat) {
  EcrireInterfaceMetaInfo(AObjet, AFormat);
}

// Reads an object whose ownership passes to the caller as a bare pointer. The caller must release
// a self-freeing object as a reference, and free any other itself.
IInterface* TCustomFormateur::LireObjet(TypeClasseFormatSerialisation AFormat) {
  IPtr<IInterface> r;
  IInterface* objet = LireEnveloppe(AFormat, r, false);
  if (!objet) return nullptr;
  // An object that frees itself keeps the one reference taken here: the caller holds it.
  auto* o = dynamic_cast<TObjetInterfacable*>(objet);
  // Detaching hands over the reference without releasing it; an ordinary return would drop the
  // last one and destroy the object.
  if (o && o->AutoLiberation()) return r.Detacher();
  r.reset();
  return objet;
}

void TCustomFormateur::AjusterCapacite(int32_t ANombre) {
  // ANombre counts from the current position: at position 100, a request for 50 asks for a
  // capacity of 150. Zero or less asks for nothing.
  if (ANombre > 0) FFlux->AjusterCapacite(FFlux->Position() + ANombre);
}

// Compares without regard to case for the letters a to z only: 'a' (97) becomes 'A' (65) by
// subtracting 32. Other bytes, including those of accented letters in UTF-8, must match exactly.
bool TCustomFormateur::MemeNomEnumeration(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (b >= 'a' && b <= 'z') b = char(b - 32);
    if (a != b) return false;
  }
  return true;
}

void TCustomFormateur::ErreurEcritureType(const TInfoType* AType) {
  throw Exception(FormatRes(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS, {ClassName(), NomGenre(AType->Genre)}));
}

void TCustomFormateur::ErreurLectureType(const TInfoType* AType) {
  throw Exception(FormatRes(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS, {ClassName(), NomGenre(AType->Genre)}));
}

namespace {

// Reads the value at its stored width, because reading four bytes from a one-byte variable would
// take in its neighbours.
uint32_t LireOrdinal(const void* p, int ALargeur) {
  switch (ALargeur) {
    case 1: return *static_cast<const uint8_t*>(p);
    case 2: return *static_cast<const uint16_t*>(p);
    default: return *static_cast<const uint32_t*>(p);
  }
}
void EcrireOrdinal(void* p, int ALargeur, uint32_t v) {
  switch (ALargeur) {
    case 1: *static_cast<uint8_t*>(p) = uint8_t(v); break;
    case 2: *static_cast<uint16_t*>(p) = uint16_t(v); break;
    default: *static_cast<uint32_t*>(p) = v; break;
  }
}

}  // namespace

// Characters and short strings are not among the kinds the generic Write and Read know: they are
// refused like records and interfaces.
void TCustomFormateur::Write(const void* p, TypeOptionsFormateur, const TInfoType* t) {
  switch (t->Genre) {
    case TypeGenre::tkInteger:
      switch (t->Ordinal) {
        case TypeOrdinal::otSByte: EcrireInt8(*static_cast<const int8_t*>(p)); break;
        case TypeOrdinal::otUByte: EcrireUInt8(*static_cast<const uint8_t*>(p)); break;
        case TypeOrdinal::otSWord: EcrireInt16(*static_cast<const int16_t*>(p)); break;
        case TypeOrdinal::otUWord: EcrireUInt16(*static_cast<const uint16_t*>(p)); break;
        case TypeOrdinal::otSLong: EcrireInt32(*static_cast<const int32_t*>(p)); break;
        case TypeOrdinal::otULong: EcrireUInt32(*static_cast<const uint32_t*>(p)); break;
      }
      return;
    case TypeGenre::tkEnumeration: {
      int32_t v = static_cast<int32_t>(LireOrdinal(p, t->LargeurOrdinal()));
      // The range is checked before the name is looked up, as the value serves as an index: with
      // Min 1, value 3 selects Noms[2].
      if (v < t->Min || v > t->Max) throw ERangeError(LoadResString(Classes_RS_SWriteError));
      EcrireChaine(t->Noms[size_t(v - t->Min)]);
      return;
    }
    case TypeGenre::tkFloat:
      if (t->Flottant == TypeFlottant::ftSingle)
        EcrireSingle(*static_cast<const float*>(p));
      else if (t->Flottant == TypeFlottant::ftDouble)
        EcrireDouble(*static_cast<const double*>(p));
      return;
    case TypeGenre::tkSet: {
      const TInfoType* e = t->Element;
      auto r = TypeIntervalleEnsemble::De(e->Min, e->Max);
      const auto* o = static_cast<const uint8_t*>(p);
      // Bits set outside the element range have no name to be written under, so the set is refused
      // before anything is output.
      if (r.BitsParasites(o)) throw ERangeError(LoadResString(Classes_RS_SWriteError));
      int32_t n = 0;
      // Counts the members first, because the reader needs their number ahead of the names. A
      // member 10 above r.Base is found in byte 1, bit 2.
      for (int32_t v = e->Min; v <= e->Max; ++v) n += (o[(v - r.Base) / 8] >> ((v - r.Base) % 8)) & 1;
      EcrireEntier(n);
      for (int32_t v = e->Min; v <= e->Max; ++v)
        if ((o[(v - r.Base) / 8] >> ((v - r.Base) % 8)) & 1) EcrireChaine(e->Noms[size_t(v - e->Min)]);
      return;
    }
    case TypeGenre::tkClassRef:
      EcrireClasse(*static_cast<const TClasse*>(p));
      return;
    case TypeGenre::tkInt64:
      // A signed 64-bit type has a minimum other than zero, which is how it is told from an
      // unsigned one; Read applies the same test.
      if (t->Min64 != 0)
        EcrireInt64(*static_cast<const int64_t*>(p));
      else
        EcrireUInt64(*static_cast<const uint64_t*>(p));
      return;
    case TypeGenre::tkUString: case TypeGenre::tkLString:
      EcrireChaine(*static_cast<const std::string*>(p));
      return;
    default:
      ErreurEcritureType(t);
  }
}

void TCustomFormateur::Read(void* p, TypeOptionsFormateur AOptions, const TInfoType* t) {
  switch (t->Genre) {
    case TypeGenre::tkInteger:
      switch (t->Ordinal) {
        case TypeOrdinal::otSByte: *static_cast<int8_t*>(p) = LireInt8(); break;
        case TypeOrdinal::otUByte: *static_cast<uint8_t*>(p) = LireUInt8(); break;
        case TypeOrdinal::otSWord: *static_cast<int16_t*>(p) = LireInt16(); break;
        case TypeOrdinal::otUWord: *static_cast<uint16_t*>(p) = LireUInt16(); break;
        case TypeOrdinal::otSLong: *static_cast<int32_t*>(p) = LireInt32(); break;
        case TypeOrdinal::otULong: *static_cast<uint32_t*>(p) = LireUInt32(); break;
      }
      return;
    case TypeGenre::tkEnumeration: {
      std::string nom = LireChaine();
      // One below the minimum serves as "not found": with Min 0 it is -1.
      int32_t v = t->Min - 1;
      for (size_t i = 0; i < t->Noms.size(); ++i)
        if (MemeNomEnumeration(nom, t->Noms[i])) {
          v = t->Min + int32_t(i);
          break;
        }
      if (v < t->Min) {
        // An unknown name is an error unless ofTolerant is given, in which case the lowest value
        // of the enumeration stands in for it.
        if (!(AOptions & ofTolerant)) throw ERangeError(LoadResString(Classes_RS_SReadError));
        v = t->Min;
      }
      // Only the variable's own width is written, so adjacent memory is left alone.
      EcrireOrdinal(p, t->LargeurOrdinal(), uint32_t(v));
      return;
    }
    case TypeGenre::tkFloat:
      if (t->Flottant == TypeFlottant::ftSingle)
        *static_cast<float*>(p) = LireSingle();
      else if (t->Flottant == TypeFlottant::ftDouble)
        *static_cast<double*>(p) = LireDouble();
      return;
    case TypeGenre::tkSet: {
      const TInfoType* e = t->Element;
      auto r = TypeIntervalleEnsemble::De(e->Min, e->Max);
      int32_t n = LireEntier();
      auto* o = static_cast<uint8_t*>(p);
      // Cleared first, because the loop only sets bits and former members would otherwise remain.
      std::memset(o, 0, size_t(r.TailleStockage));
      for (int32_t i = 0; i < n; ++i) {
        std::string nom = LireChaine();
        bool trouve = false;
        for (size_t k = 0; k < e->Noms.size(); ++k)
          if (MemeNomEnumeration(nom, e->Noms[k])) {
            // Turns a name's index into a bit position: with Min 3, Base 0 and index 7, b is 10,
            // so bit 2 of byte 1 is set.
            int32_t b = e->Min + int32_t(k) - r.Base;
            o[b / 8] |= uint8_t(1u << (b % 8));
            trouve = true;
            break;
          }
        // In tolerant mode an unknown member is skipped and the rest of the set is still read.
        if (!trouve && !(AOptions & ofTolerant)) throw ERangeError(LoadResString(Classes_RS_SReadError));
      }
      return;
    }
    case TypeGenre::tkClassRef:
      *static_cast<TClasse*>(p) = LireClasse();
      return;
    case TypeGenre::tkInt64:
      if (t->Min64 != 0)
        *static_cast<int64_t*>(p) = LireInt64();
      else
        *static_cast<uint64_t*>(p) = LireUInt64();
      return;
    case TypeGenre::tkUString: case TypeGenre::tkLString:
      *static_cast<std::string*>(p) = LireChaine();
      return;
    default:
      ErreurLectureType(t);
  }
}
