/*
 * Moves call parameter values between memory and a formatter, with one serialiser class per kind
 * of value. SerialisateurPourType builds a tree of serialisers from a type descriptor; records and
 * arrays then pass copying, freeing, writing and reading down to their fields or elements. A value
 * is reached through a container that holds its address, and composite values have sub-containers
 * that point inside them. The serialisers can also be written and read themselves, as
 * descriptions. A raw, interface, record or array description that has just been read has no
 * FType, so it falls back to an untyped representation or refuses to touch values until a type is
 * set.
 */
#include "ipc/SerialisateursParametres.h"

#include <cstring>

#include "ipc/CustomFormateur.h"
#include "ipc/VisiteursChamps.h"
#include "platform/rtl/Format.h"

namespace {

// The largest value, in bytes, that a serialiser description read from a stream may describe: the
// containers of a call are sized from it.
constexpr int64_t CTailleMaxDecrite = 1 << 20;

void ElementEntier(IFormatter* F, const char* ANom, int32_t AValeur) {
  F->DebutEcritureElement(ANom);
  F->EcrireEntier(AValeur);
  F->FinEcritureElement();
}

// Marked noreturn so that callers can use the missing type or element straight after their test,
// without a further branch.
[[noreturn]] void SansType(TSerialisateurParametre* S) {
  throw Exception(FormatRes(SerialisateurParametre_RS_TypeInconnu_S, {std::string(S->ClasseDe()->Nom)}));
}

}  // namespace

// Rounds sizes below 8 up to a power of two and leaves the others alone: 3 gives 4, 5 gives 8, 0
// gives 1, and 9 stays 9.
int32_t TailleTrameBrute(int32_t n) {
  if (n >= 8) return n;
  int32_t t = 1;
  while (t < n) t *= 2;
  return t;
}

// ---- Raw --------------------------------------------------------------------------------------

TSerialisateurParametreRaw::TSerialisateurParametreRaw(int32_t ATailleUtile, int32_t AAlignement, const TInfoType* AType)
    : TSerialisateurParametre(true),
      FTailleUtile(ATailleUtile),
      FTaille(TailleTrameBrute(ATailleUtile)),
      FAlignement(AAlignement == -1 ? ATailleUtile : AAlignement) {
  FType = AType;
}

// Without a type, the whole rounded size FTaille is copied, not just the useful bytes, so both
// buffers must hold FTaille bytes: 4 for a useful size of 3.
void TSerialisateurParametreRaw::CopierValeur(const void* ASource, void* ADestination, bool) {
  if (FType)
    FType->Copier(ADestination, ASource);
  else
    std::memcpy(ADestination, ASource, size_t(FTaille));
}

// The slot must remain a live value after this call, because its container can still be reused or
// destroyed. The typed branch therefore destroys the value and constructs an empty one at the same
// address.
void TSerialisateurParametreRaw::LibererValeur(void* AValeur, bool) {
  if (FType) {
    FType->Detruire(AValeur);
    FType->Construire(AValeur);
  } else {
    std::memset(AValeur, 0, size_t(FTaille));
  }
}

void TSerialisateurParametreRaw::EcrireValeur(TConteneurParametre* C, IFormatter* F, TypeClasseFormatSerialisation, bool) {
  // Padding stays out of the stream: a value of 3 useful bytes held in 4 is sent as 3.
  F->EcrireTampon(C->FAdresseValeur, FTailleUtile);
}

void TSerialisateurParametreRaw::LireValeur(TConteneurParametre* C, IFormatter* F, TypeClasseFormatSerialisation, bool) {
  auto* p = static_cast<uint8_t*>(C->FAdresseValeur);
  // A C++ bool may hold just 0 or 1, so the byte is read aside and normalised. Copying a 255
  // straight into the bool would be undefined behaviour.
  if (FType && FType->Genre == TypeGenre::tkEnumeration && FType->Nom == "Boolean") {
    uint8_t o = 0;
    F->LireTampon(&o, 1);
    *reinterpret_cast<bool*>(p) = o != 0;
    return;
  }
  F->LireTampon(p, FTailleUtile);
  // Bytes beyond those read are cleared so that no stale data stays in the value, but not past the
  // end of the C++ object. With 3 useful bytes and FTaille 4, a 4-byte type gets its last byte
  // cleared, while a 3-byte type gets nothing cleared.
  size_t fin = FType ? std::min<size_t>(FType->TailleCpp, size_t(FTaille)) : size_t(FTaille);
  if (fin > size_t(FTailleUtile)) std::memset(p + FTailleUtile, 0, fin - size_t(FTailleUtile));
}

// FTaille is left out of the description because Deserialiser derives it again from FTailleUtile.
// Adding or moving a field here changes the stream format for the writer and the reader together.
template <class TVisiteur>
void TSerialisateurParametreRaw::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Entier(FTailleUtile);
  AVisiteur.Entier(FAlignement);
}

void TSerialisateurParametreRaw::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainChamps{F, AFormat});
}

void TSerialisateurParametreRaw::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurChamps{F, AFormat});
  // Both bounds are inclusive: 0 and 1048576 pass, -1 and 1048577 throw.
  if (FTailleUtile < 0 || FTailleUtile > CTailleMaxDecrite) throw Exception(LoadResString(Classes_RS_SReadError));
  FTaille = TailleTrameBrute(FTailleUtile);
  // A type set earlier need not match the sizes just read, so values are handled as plain bytes
  // from here on.
  FType = nullptr;
}

void TSerialisateurParametreRaw::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(F, AFormat);
  ElementEntier(F, "TailleUtile", FTailleUtile);
  ElementEntier(F, "Taille", FTaille);
  ElementEntier(F, "Alignement", FAlignement);
}

// ---- Interface --------------------------------------------------------------------------------

TSerialisateurParametreInterface::TSerialisateurParametreInterface(const TGUID& AGuid, const TInfoType* AType)
    : TSerialisateurParametre(true), FGuid(AGuid) {
  FType = AType;
}

// This size, ConstruireValeur and DetruireValeur must agree on what the slot holds: the C++ type
// of FType, or a plain IPtr<IInterface> without one. Changing FType while a value is alive would
// destroy it as the wrong type.
size_t TSerialisateurParametreInterface::TailleMemoire() { return FType ? FType->TailleCpp : sizeof(IPtr<IInterface>); }

void TSerialisateurParametreInterface::ConstruireValeur(void* p) {
  if (FType)
    FType->Construire(p);
  else
    new (p) IPtr<IInterface>();
}

void TSerialisateurParametreInterface::DetruireValeur(void* p) {
  if (FType)
    FType->Detruire(p);
  else
    static_cast<IPtr<IInterface>*>(p)->~IPtr<IInterface>();
}

// In the untyped case the result is borrowed: the IPtr in the slot keeps its reference, so the
// pointer must not outlive the slot's content.
IInterface* TSerialisateurParametreInterface::Valeur(const void* p) {
  return FType ? FType->VersInterface(p) : static_cast<const IPtr<IInterface>*>(p)->get();
}

void TSerialisateurParametreInterface::Affecter(void* p, IInterface* AObjet) {
  if (FType) {
    FType->DepuisInterface(p, AObjet);
    return;
  }
  // The untyped slot has to hold the interface named by FGuid, hence the query. A null object, or
  // one that does not support that interface, empties the slot instead of raising an error.
  IInterface* face = nullptr;
  if (AObjet && AObjet->QueryInterface(FGuid, face) == S_OK && face) {
    *static_cast<IPtr<IInterface>*>(p) = IPtr<IInterface>(face);
    // QueryInterface returned a reference of its own and the slot's IPtr now holds another, so the
    // first is given back. Without this the object would never be freed.
    face->_Release();
  } else {
    static_cast<IPtr<IInterface>*>(p)->reset();
  }
}

void TSerialisateurParametreInterface::CopierValeur(const void* ASource, void* ADestination, bool) {
  if (FType)
    FType->Copier(ADestination, ASource);
  else
    *static_cast<IPtr<IInterface>*>(ADestination) = *static_cast<const IPtr<IInterface>*>(ASource);
}

// The reference held by the slot is dropped whatever the flag says; the flag matters for objects
// held by plain pointers. The slot is rebuilt empty so that it can be destroyed again later.
void TSerialisateurParametreInterface::LibererValeur(void* p, bool) {
  DetruireValeur(p);
  ConstruireValeur(p);
}

void TSerialisateurParametreInterface::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                    TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  IInterface* v = Valeur(C->FAdresseValeur);
  if (AEnPlace) {
    // In place, the content of the existing object is written without the meta information that
    // would let a reader create one.
    if (v) AFormat->SerialiserInterface(v, F, AFormat);
  } else {
    F->EcrireInterfaceMetaInfo(v, AFormat);
  }
}

void TSerialisateurParametreInterface::LireValeur(TConteneurParametre* C, IFormatter* F,
                                                  TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  IInterface* v = Valeur(C->FAdresseValeur);
  // The object already in the slot is filled from the stream, so its identity and the references
  // others hold to it are unchanged.
  if (AEnPlace && v) {
    AFormat->DeserialiserInterface(v, F, AFormat);
    return;
  }
  // The local IPtr keeps the new object alive until Affecter has stored it. If the slot does not
  // accept the object, the local releases it on return.
  IPtr<IInterface> lu = F->LireInterfaceMetaInfo(AFormat);
  Affecter(C->FAdresseValeur, lu.get());
}

// Two interface parameters match when the base test passes and both carry the same GUID. A
// serialiser that does not expose ISerialisateurParametreInterface is incompatible.
bool TSerialisateurParametreInterface::EstCompatibleAvec(ISerialisateurParametre* AAutre) {
  if (!TSerialisateurParametre::EstCompatibleAvec(AAutre)) return false;
  IPtr<ISerialisateurParametreInterface> i;
  return Supports<ISerialisateurParametreInterface>(AAutre, i) && i->GetGuid() == FGuid;
}

template <class TVisiteur>
void TSerialisateurParametreInterface::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Guid(FGuid);
}

void TSerialisateurParametreInterface::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainChamps{F, AFormat});
}

void TSerialisateurParametreInterface::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurChamps{F, AFormat});
  FType = nullptr;
}

void TSerialisateurParametreInterface::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(F, AFormat);
  F->DebutEcritureElement("Guid");
  F->EcrireGuid(FGuid);
  F->FinEcritureElement();
}

// ---- Object -----------------------------------------------------------------------------------

IInterface* TSerialisateurParametreObject::Valeur(const void* p) {
  // The untyped slot is a bare pointer with no reference count, which is why freeing is an
  // explicit choice (ALiberer) throughout this class.
  return FType ? FType->VersInterface(p) : *static_cast<IInterface* const*>(p);
}

void TSerialisateurParametreObject::Affecter(void* p, IInterface* AObjet) {
  if (FType)
    FType->DepuisInterface(p, AObjet);
  else
    *static_cast<IInterface**>(p) = AObjet;
}

// Gives up one object according to how it manages its life. A self-freeing object loses one
// reference, provided its count is above zero; another TObjetInterfacable is freed directly; an
// exception object is deleted. An object of another kind is left untouched, and null is accepted.
void TSerialisateurParametreObject::LibererObjet(IInterface* AObjet) {
  if (!AObjet) return;
  if (auto* o = dynamic_cast<TObjetInterfacable*>(AObjet)) {
    if (o->AutoLiberation()) {
      if (o->RefCount() > 0) AObjet->_Release();
    } else {
      o->Liberer();
    }
  } else if (auto* e = dynamic_cast<std::exception*>(AObjet)) {
    delete e;
  }
}

void TSerialisateurParametreObject::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  IInterface* s = Valeur(ASource);
  IInterface* d = Valeur(ADestination);
  // Must come before the release: copying a slot onto one that holds the same object would
  // otherwise free that object and then store a dangling pointer.
  if (s == d) return;
  if (ALiberer) LibererObjet(d);
  // The copy is shallow, so both slots now designate the same object and just one of them may be
  // released with ALiberer.
  Affecter(ADestination, s);
}

// With ALiberer false the slot simply forgets the object, which then remains the responsibility of
// whoever else holds it.
void TSerialisateurParametreObject::LibererValeur(void* p, bool ALiberer) {
  if (ALiberer) LibererObjet(Valeur(p));
  Affecter(p, nullptr);
}

void TSerialisateurParametreObject::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                 TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  IInterface* v = Valeur(C->FAdresseValeur);
  if (!AEnPlace)
    F->EcrireObjet(v, AFormat);
  else if (v)
    AFormat->SerialiserInterface(v, F, AFormat);
}

void TSerialisateurParametreObject::LireValeur(TConteneurParametre* C, IFormatter* F,
                                               TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  IInterface* v = Valeur(C->FAdresseValeur);
  if (AEnPlace && v) {
    AFormat->DeserialiserInterface(v, F, AFormat);
    return;
  }
  // The object read comes back as a bare pointer that this method must place or free. Reading the
  // slot again after Affecter tells whether it was accepted.
  IInterface* lu = F->LireObjet(AFormat);
  Affecter(C->FAdresseValeur, lu);
  if (lu && Valeur(C->FAdresseValeur) != lu) LibererObjet(lu);  // not of the declared class
}

// ---- Record -----------------------------------------------------------------------------------

void TSerialisateurParametreRecord::SetNombreChamps(int32_t n) {
  // Existing fields are dropped first, so names and serialisers must be assigned after this call,
  // and CalculerDisposition run after that.
  FChamps.Vider();
  FChamps.Ajouter(n);
}

// Computes the declared layout, not the C++ one. Fields of sizes 1, 4 and 2, each aligned on its
// own size, get offsets 0, 4 and 8; the end at 10 is rounded up to 12. Packed, the offsets are 0,
// 1 and 5 and the size is 7. Each field needs its serialiser before this runs, since sizes and
// alignments come from there.
void TSerialisateurParametreRecord::CalculerDisposition() {
  int32_t offset = 0, alignement = 0;
  for (auto* c : FChamps.FInfoParametres) {
    int32_t a = FCompacte ? 1 : c->Alignement();
    // An alignment of zero leaves the offset as it is, which also avoids a division by zero.
    if (a > 0) offset = (offset + a - 1) / a * a;
    c->Offset = offset;
    offset += c->Taille();
    alignement = std::max(alignement, a);
  }
  FAlignement = FCompacte ? 1 : alignement;
  FTaille = FAlignement > 0 ? (offset + FAlignement - 1) / FAlignement * FAlignement : offset;
}

// One managed field is enough to make the whole record managed; a record without fields is not.
bool TSerialisateurParametreRecord::EstTypeGere() {
  for (auto* c : FChamps.FInfoParametres)
    if (c->EstTypeGere()) return true;
  return false;
}

// AdresseChamp indexes FType->Champs with ranks taken from FChamps, so the two lists must have the
// same length. Each method that touches values calls this first; after Deserialiser it throws
// until a type is set again.
void TSerialisateurParametreRecord::ExigerType() {
  if (!FType || FType->Champs.size() != FChamps.FInfoParametres.size()) SansType(this);
}

// Uses the offset of the member in the C++ structure. The Offset computed by CalculerDisposition
// describes the declared layout and can differ from it.
void* TSerialisateurParametreRecord::AdresseChamp(void* ARecord, int32_t ARang) {
  return static_cast<uint8_t*>(ARecord) + FType->Champs[size_t(ARang)].OffsetCpp;
}

// The sub-containers point into the record's own storage and hold no value of their own, so a
// change made through one of them is a change to the record.
TConteneurParametre* TSerialisateurParametreRecord::CreerConteneur(const std::string& ANom) {
  ExigerType();
  TConteneurParametre* c = CreerConteneurStockage(ANom);
  c->SetNombreSousConteneurs(FChamps.Nombre());
  for (int32_t i = 0; i < FChamps.Nombre(); ++i)
    c->SetSousConteneurs(i, new TConteneurParametre(FChamps[i]->Nom, AdresseChamp(c->FAdresseValeur, i)));
  return c;
}

void TSerialisateurParametreRecord::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  ExigerType();
  for (int32_t i = 0; i < FChamps.Nombre(); ++i)
    FChamps[i]->CopierValeur(AdresseChamp(const_cast<void*>(ASource), i), AdresseChamp(ADestination, i), ALiberer);
}

void TSerialisateurParametreRecord::LibererValeur(void* p, bool ALiberer) {
  ExigerType();
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) FChamps[i]->LibererValeur(AdresseChamp(p, i), ALiberer);
}

void TSerialisateurParametreRecord::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                 TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  ExigerType();
  // Fields follow one another in FChamps order with no count, name or separator, so the reader
  // must have the same fields in the same order.
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    // A temporary container is built for each field, so writing does not depend on C having
    // sub-containers.
    TConteneurParametre champ(FChamps[i]->Nom, AdresseChamp(C->FAdresseValeur, i));
    FChamps[i]->EcrireValeur(&champ, F, AFormat, AEnPlace);
  }
}

void TSerialisateurParametreRecord::LireValeur(TConteneurParametre* C, IFormatter* F,
                                               TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  ExigerType();
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    // Points straight into the record, so each field is read directly into its final place and the
    // fields already read stay there if a later one throws.
    TConteneurParametre champ(FChamps[i]->Nom, AdresseChamp(C->FAdresseValeur, i));
    FChamps[i]->LireValeur(&champ, F, AFormat, AEnPlace);
  }
}

// Neither offsets nor the total size are in the description; Deserialiser computes them again.
template <class TVisiteur>
void TSerialisateurParametreRecord::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Booleen(FCompacte);
  AVisiteur.Descriptions(FChamps);
}

void TSerialisateurParametreRecord::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainChamps{F, AFormat});
}

void TSerialisateurParametreRecord::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurChamps{F, AFormat});
  FType = nullptr;
  // Has to follow the reading of the fields, whose sizes and alignments it adds up.
  CalculerDisposition();
}

void TSerialisateurParametreRecord::SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation) {
  F->EcrireEntier(FTaille);
  FChamps.Ecrire(F, TFSSerialisationGeneriqueV1SousParametre::Format());
}

void TSerialisateurParametreRecord::DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation) {
  // The size is read just to move past it: CalculerDisposition derives it again from the fields.
  F->LireEntier();
  FChamps.Lire(F, TFSSerialisationGeneriqueV1SousParametre::Format());
  // The V1 form has no packed flag, so a value left from earlier use must be reset before the
  // layout is computed.
  FCompacte = false;
  FType = nullptr;
  CalculerDisposition();
}

void TSerialisateurParametreRecord::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(F, AFormat);
  ElementEntier(F, "Taille", FTaille);
  F->DebutEcritureElement("InfoChamps");
  FChamps.Tracer(F, AFormat, "InfoChamp");
  F->FinEcritureElement();
}

// ---- Arrays -----------------------------------------------------------------------------------

TSerialisateurParametreTableau::TSerialisateurParametreTableau(bool) : TSerialisateurParametre(true) {
  // Rank 0 describes the elements and rank 1 their number, a 4-byte integer. The other array
  // methods rely on these two ranks. The element serialiser is still empty here and comes from
  // SetSerialisateurElements or from Deserialiser.
  FSousParametres.Ajouter(2);
  FSousParametres[0]->Nom = "Elements";
  FSousParametres[0]->PlusieursParametres = true;
  FSousParametres[1]->Nom = "Elements.@Indice";
  FSousParametres[1]->PlusieursParametres = true;
  FSousParametres[1]->Serialisateur =
      CreerInterface<ISerialisateurParametre, TSerialisateurParametreRaw>(4, -1, InfoType<int32_t>());
}

void TSerialisateurParametreTableau::SetSerialisateurElements(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  FSousParametres[0]->Serialisateur = ASerialisateur;
}

// The result is borrowed from the first sub-parameter and is not null: a missing serialiser, or
// one that ObjetSerialisateur cannot resolve, throws.
TSerialisateurParametre* TSerialisateurParametreTableau::Element() {
  auto* e = FSousParametres[0]->Serialisateur ? ObjetSerialisateur(FSousParametres[0]->Serialisateur.get()) : nullptr;
  if (!e) SansType(this);
  return e;
}

TConteneurParametre* TSerialisateurParametreTableau::CreerConteneur(const std::string& ANom) {
  TConteneurParametre* c = CreerConteneurStockage(ANom);
  c->SetNombreSousConteneurs(2);
  // The element holder starts without an address; ParcourirElements sets it for each element in
  // turn.
  c->SetSousConteneurs(0, new TConteneurParametre(FSousParametres[0]->Nom, nullptr));
  c->SetSousConteneurs(1, FSousParametres[1]->CreerConteneur());
  return c;
}

void TSerialisateurParametreTableau::LibererConteneur(TConteneurParametre* C, bool ALiberer) {
  if (!C) return;
  // The element holder only points into the array; the element-number holder owns its value.
  if (C->NombreSousConteneurs() == 2 && C->GetSousConteneurs(1)) {
    FSousParametres[1]->LibererConteneur(C->GetSousConteneurs(1), false);
    // Emptying the slot keeps the base method, which receives the whole container next, from
    // meeting the holder just freed.
    C->SetSousConteneurs(1, nullptr);
  }
  TSerialisateurParametre::LibererConteneur(C, ALiberer);
}

// Shared loop of the three array kinds. It steps by the size of an element in C++ memory, which
// may differ from its declared size. C may be null or lack the two sub-containers: elements then
// go through a local holder and no element number is kept.
void TSerialisateurParametreTableau::ParcourirElements(TConteneurParametre* C, uint8_t* p, size_t n, bool AEcrire,
                                                       IFormatter* F, TypeClasseFormatSerialisation AFormat,
                                                       bool AEnPlace) {
  TSerialisateurParametre* e = Element();
  const size_t pas = e->TailleMemoire();
  // Reserves room in one go. The product is taken in 64 bits and capped: 300 million elements of 8
  // bytes make 2.4 billion, above what an int32_t holds.
  if (AEcrire) F->AjusterCapacite(static_cast<int32_t>(std::min<int64_t>(int64_t(n) * e->Taille(), INT32_MAX)));
  // The element holder points at each element in turn; the element-number holder counts them.
  TConteneurParametre* ce = C && C->NombreSousConteneurs() == 2 ? C->GetSousConteneurs(0) : nullptr;
  TConteneurParametre* ci = C && C->NombreSousConteneurs() == 2 ? C->GetSousConteneurs(1) : nullptr;
  TConteneurParametre local("Elements", nullptr);
  if (!ce) ce = &local;
  for (size_t i = 0; i < n; ++i, p += pas) {
    // Updated before the element is handled, so that code consulting the number holder sees the
    // rank of the current element, counted from 0.
    if (ci) *static_cast<int32_t*>(ci->FAdresseValeur) = static_cast<int32_t>(i);
    ce->FAdresseValeur = p;
    if (AEcrire)
      e->EcrireValeur(ce, F, AFormat, AEnPlace);
    else
      e->LireValeur(ce, F, AFormat, AEnPlace);
  }
}

// Example with a stream of 100 bytes at position 20: 80 elements of 4 bytes pass (320 against 400,
// 80 against 80 left), and 81 are refused for lack of bytes. With 8-byte elements, 50 pass and 51
// are refused, as 408 exceeds 400. Callers must use the result, not the raw count, to size their
// storage.
size_t TSerialisateurParametreTableau::CompteElements(int64_t ACompte, IFormatter* F) {
  TStream* s = F->GetFlux();
  int64_t taille = Element()->Taille();
  // Refused before anything is allocated: a negative count, more element bytes than four times
  // the stream, or more elements than bytes left.
  if (ACompte < 0 || ACompte * std::max<int64_t>(taille, 0) > 4 * s->Size() || ACompte > s->Size() - s->Position())
    throw Exception(LoadResString(Classes_RS_SReadError));
  return static_cast<size_t>(ACompte);
}

template <class TVisiteur>
void TSerialisateurParametreTableau::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Objet(FSousParametres[0]);  // the elements' description (the indices' is not written)
}

void TSerialisateurParametreTableau::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TEcrivainChamps{F, AFormat});
}

void TSerialisateurParametreTableau::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  VisiterChamps(TLecteurChamps{F, AFormat});
  // The element description may have changed, so the former array type can no longer be relied on
  // for reaching values.
  FType = nullptr;
}

// The format received is ignored: the description of the elements goes out in the V1 sub-parameter
// format.
void TSerialisateurParametreTableau::SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation) {
  Serialiser(F, TFSSerialisationGeneriqueV1SousParametre::Format());
}

void TSerialisateurParametreTableau::DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation) {
  TSerialisateurParametreTableau::Deserialiser(F, TFSSerialisationGeneriqueV1SousParametre::Format());
}

// Unlike the description written by Serialiser, the trace shows the index sub-parameter as well as
// the elements.
void TSerialisateurParametreTableau::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(F, AFormat);
  F->DebutEcritureElement("SousParametreElements");
  AFormat->SerialiserInterface(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(FSousParametres[0])), F, AFormat);
  F->FinEcritureElement();
  F->DebutEcritureElement("SousParametreIndices");
  AFormat->SerialiserInterface(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(FSousParametres[1])), F, AFormat);
  F->FinEcritureElement();
}

// Dynamic arrays: std::vector of the element type.
void TSerialisateurParametreTableauDynamique::CopierValeur(const void* ASource, void* ADestination, bool) {
  // There is no untyped fallback here: copying, measuring or resizing a vector requires knowing
  // its element type.
  if (!FType) SansType(this);
  FType->Copier(ADestination, ASource);
}

void TSerialisateurParametreTableauDynamique::LibererValeur(void* p, bool ALiberer) {
  if (!FType) SansType(this);
  // Shrinking the vector does not free objects that its elements hold by bare pointer, so these
  // are released one by one beforehand.
  if (ALiberer) {
    auto* e = static_cast<uint8_t*>(FType->Donnees(p));
    size_t n = FType->Longueur(p), pas = Element()->TailleMemoire();
    for (size_t i = 0; i < n; ++i) Element()->LibererValeur(e + i * pas, true);
  }
  FType->Redimensionner(p, 0);
}

void TSerialisateurParametreTableauDynamique::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                           TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  if (!FType) SansType(this);
  size_t n = FType->Longueur(C->FAdresseValeur);
  // The count travels as a signed 32-bit integer, so 2147483647 is the largest that can be
  // written.
  if (n >= 2147483648ULL) throw Exception(LoadResString(Classes_RS_SWriteError));
  F->EcrireEntier(static_cast<int32_t>(n));
  ParcourirElements(C, static_cast<uint8_t*>(FType->Donnees(C->FAdresseValeur)), n, true, F, AFormat, AEnPlace);
}

void TSerialisateurParametreTableauDynamique::LireValeur(TConteneurParametre* C, IFormatter* F,
                                                         TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  if (!FType) SansType(this);
  // The old elements are dropped without freeing the objects they point to, and are not reused
  // even for a read in place. As this precedes the check of the count, a refused count leaves the
  // array empty.
  LibererValeur(C->FAdresseValeur, false);
  size_t n = CompteElements(F->LireEntier(), F);
  FType->Redimensionner(C->FAdresseValeur, n);
  ParcourirElements(C, static_cast<uint8_t*>(FType->Donnees(C->FAdresseValeur)), n, false, F, AFormat, AEnPlace);
}

// Open arrays: the container owns the elements it reads.
namespace {
// Holds an open array together with the storage behind it, since the array value itself is just a
// pointer and an upper index. The element serialiser is borrowed and must outlive the container,
// whose destructor uses it.
class TConteneurParametreTableauOuvert : public TConteneurParametre {
 public:
  TConteneurParametreTableauOuvert(std::string ANom, TSerialisateurParametre* AElement)
      : TConteneurParametre(std::move(ANom), &FValeur), FElement(AElement) {}
  ~TConteneurParametreTableauOuvert() override {
    Vider();
    for (auto* s : FSousConteneurs) delete s;
  }
  void Vider() {
    // The number of elements is recovered from the storage size: 24 bytes at a step of 8 make 3.
    // Storage that is not empty implies a step above zero, so the division is valid. Elements must
    // be destroyed before the bytes are cleared.
    if (FElement && !FStockage.empty()) {
      size_t pas = FElement->TailleMemoire();
      for (size_t i = 0; i < FStockage.size() / pas; ++i) FElement->DetruireValeur(FStockage.data() + i * pas);
    }
    FStockage.clear();
    // Otherwise the value would still point at elements that have been destroyed.
    FValeur = {};
  }
  TypeTableauOuvert FValeur;
  // Raw bytes in which elements are constructed at a fixed step. It must not be resized while they
  // are alive, as a reallocation would move them byte by byte without their constructors.
  std::vector<uint8_t> FStockage;
  TSerialisateurParametre* FElement;
};
}  // namespace

// Creates the owning container rather than the usual storage, because LireValeur accepts no other
// class.
TConteneurParametre* TSerialisateurParametreTableauOuvert::CreerConteneur(const std::string& ANom) {
  auto* c = new TConteneurParametreTableauOuvert(ANom, Element());
  c->SetNombreSousConteneurs(2);
  c->SetSousConteneurs(0, new TConteneurParametre(FSousParametres[0]->Nom, nullptr));
  c->SetSousConteneurs(1, FSousParametres[1]->CreerConteneur());
  return c;
}

// Frees what the elements hold but leaves the elements themselves and their storage in place; the
// container takes care of those.
void TSerialisateurParametreTableauOuvert::LibererValeur(void* p, bool ALiberer) {
  auto* t = static_cast<TypeTableauOuvert*>(p);
  if (ALiberer && t->PtrValeurs) {
    size_t pas = Element()->TailleMemoire();
    for (int64_t i = 0; i <= t->TailleMoinsUn; ++i)
      Element()->LibererValeur(static_cast<uint8_t*>(t->PtrValeurs) + size_t(i) * pas, true);
  }
}

void TSerialisateurParametreTableauOuvert::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                        TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  auto* t = static_cast<TypeTableauOuvert*>(C->FAdresseValeur);
  // The upper index is sent rather than the count: 3 elements give 2, and an empty array gives -1.
  F->EcrireEntier(static_cast<int32_t>(t->TailleMoinsUn));
  ParcourirElements(C, static_cast<uint8_t*>(t->PtrValeurs), size_t(t->TailleMoinsUn + 1), true, F, AFormat, AEnPlace);
}

void TSerialisateurParametreTableauOuvert::LireValeur(TConteneurParametre* C, IFormatter* F,
                                                      TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  auto* c = dynamic_cast<TConteneurParametreTableauOuvert*>(C);
  if (!c) SansType(this);
  int64_t t = F->LireEntier();
  // The addition is done in 64 bits, so the largest index read cannot overflow. An index of -1
  // gives an empty array; -2 gives a count of -1 and is refused. The check comes before Vider, so
  // a refusal leaves the previous elements intact.
  size_t n = CompteElements(t + 1, F);
  c->Vider();
  size_t pas = Element()->TailleMemoire();
  c->FStockage.assign(n * pas, 0);
  // All elements are constructed before the first is read. If a read throws midway, Vider can
  // still destroy each of them.
  for (size_t i = 0; i < n; ++i) Element()->ConstruireValeur(c->FStockage.data() + i * pas);
  c->FValeur.PtrValeurs = c->FStockage.empty() ? nullptr : c->FStockage.data();
  c->FValeur.TailleMoinsUn = t;
  // When the container has been pointed at a value elsewhere, that value receives the pointer and
  // index. The elements still belong to the container, so the value is valid until the container
  // is read again or destroyed.
  if (C->FAdresseValeur != &c->FValeur) *static_cast<TypeTableauOuvert*>(C->FAdresseValeur) = c->FValeur;
  ParcourirElements(C, c->FStockage.data(), n, false, F, AFormat, AEnPlace);
}

// Static arrays: the elements only.
int32_t TSerialisateurParametreTableauTailleFixe::Taille() {
  auto& e = FSousParametres[0]->Serialisateur;
  return e ? FNombreElements * e->Taille() : 0;
}

int32_t TSerialisateurParametreTableauTailleFixe::Alignement() {
  auto& e = FSousParametres[0]->Serialisateur;
  return e ? e->Alignement() : 1;
}

// Goes element by element so that ALiberer reaches each one, which matters when the elements are
// objects or contain some.
void TSerialisateurParametreTableauTailleFixe::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  size_t pas = Element()->TailleMemoire();
  for (int32_t i = 0; i < FNombreElements; ++i)
    Element()->CopierValeur(static_cast<const uint8_t*>(ASource) + size_t(i) * pas,
                            static_cast<uint8_t*>(ADestination) + size_t(i) * pas, ALiberer);
}

void TSerialisateurParametreTableauTailleFixe::LibererValeur(void* p, bool ALiberer) {
  size_t pas = Element()->TailleMemoire();
  for (int32_t i = 0; i < FNombreElements; ++i) Element()->LibererValeur(static_cast<uint8_t*>(p) + size_t(i) * pas, ALiberer);
}

void TSerialisateurParametreTableauTailleFixe::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                            TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  if (!FType) SansType(this);
  ParcourirElements(C, static_cast<uint8_t*>(C->FAdresseValeur), size_t(FNombreElements), true, F, AFormat, AEnPlace);
}

void TSerialisateurParametreTableauTailleFixe::LireValeur(TConteneurParametre* C, IFormatter* F,
                                                          TypeClasseFormatSerialisation AFormat, bool AEnPlace) {
  if (!FType) SansType(this);
  // No count travels with the value, so both sides must agree on FNombreElements beforehand.
  ParcourirElements(C, static_cast<uint8_t*>(C->FAdresseValeur), size_t(FNombreElements), false, F, AFormat, AEnPlace);
}

void TSerialisateurParametreTableauTailleFixe::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::Serialiser(F, AFormat);
  F->EcrireEntier(FNombreElements);
}

void TSerialisateurParametreTableauTailleFixe::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // Comes first because the limit below depends on the size of the element just described.
  TSerialisateurParametreTableau::Deserialiser(F, AFormat);
  const int32_t n = F->LireEntier();
  const auto& e = FSousParametres[0]->Serialisateur;
  // Caps the whole array, not just the count: 4-byte elements are accepted up to 262144. An
  // element size of zero counts as 1, so that the count stays bounded. FNombreElements is changed
  // after the check has passed.
  if (n < 0 || int64_t(n) * (e ? std::max(e->Taille(), 1) : 1) > CTailleMaxDecrite)
    throw Exception(LoadResString(Classes_RS_SReadError));
  FNombreElements = n;
}

void TSerialisateurParametreTableauTailleFixe::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::SerialiserPourTrace(F, AFormat);
  ElementEntier(F, "NombreElements", FNombreElements);
}

// ---- Choice of a serialiser -------------------------------------------------------------------

IPtr<ISerialisateurParametre> SerialisateurPourType(const TInfoType* t) {
  using IS = ISerialisateurParametre;
  // A null result means that the type has no serialiser. It travels up the recursion: an array or
  // record containing such a type has none either.
  if (!t) return nullptr;
  switch (t->Genre) {
    case TypeGenre::tkInteger: case TypeGenre::tkChar: case TypeGenre::tkEnumeration: case TypeGenre::tkWChar:
      return CreerInterface<IS, TSerialisateurParametreRaw>(t->LargeurOrdinal(), -1, t);
    case TypeGenre::tkFloat:
      if (t->Flottant == TypeFlottant::ftSingle) return CreerInterface<IS, TSerialisateurParametreFlottant>(4, -1, t);
      if (t->Flottant == TypeFlottant::ftDouble) return CreerInterface<IS, TSerialisateurParametreFlottant>(8, -1, t);
      // Other floating kinds are handled as 8 plain bytes, without a type descriptor.
      return CreerInterface<IS, TSerialisateurParametreRaw>(8, -1, nullptr);
    case TypeGenre::tkSet: {
      if (!t->Element) return nullptr;
      // Counts the bytes touched by the bounds of the set, not the bits: 3 to 17 gives 2 - 0 + 1 =
      // 3 bytes, and 8 to 15 gives a single byte.
      int32_t n = t->Element->Max / 8 - t->Element->Min / 8 + 1;
      return CreerInterface<IS, TSerialisateurParametreRaw>(n, 1, t);
    }
    case TypeGenre::tkClass:
      return CreerInterface<IS, TSerialisateurParametreObject>(t);
    case TypeGenre::tkArray: {
      if (!t->Element) return CreerInterface<IS, TSerialisateurParametreRaw>(t->TailleDeclaree, -1, t);
      IPtr<IS> e = SerialisateurPourType(t->Element);
      if (!e) return nullptr;
      auto* s = Creer<TSerialisateurParametreTableauTailleFixe>(t->NombreElements, t);
      // Taking a reference at once means that the serialiser is freed if the size check below
      // throws.
      IPtr<IS> r(static_cast<IS*>(s));
      s->SetSerialisateurElements(e);
      // A mismatch means that the element description does not reproduce the declared layout, so
      // the type is rejected when its serialiser is built rather than when a value is sent.
      if (s->Taille() != t->TailleDeclaree) throw Exception(LoadResString(SerialisateursParametres_RS_TailleTableauFixe));
      return r;
    }
    case TypeGenre::tkRecord: {
      auto* s = Creer<TSerialisateurParametreRecord>();
      // Holds the record serialiser during the build, so that the null return for an unsupported
      // field and the exception below both release it.
      IPtr<IS> r(static_cast<IS*>(s));
      s->SetTypeValeur(t);
      s->SetNombreChamps(static_cast<int32_t>(t->Champs.size()));
      for (size_t i = 0; i < t->Champs.size(); ++i) {
        auto* c = s->GetChamp(static_cast<int32_t>(i));
        c->Nom = t->Champs[i].Nom;
        c->Serialisateur = SerialisateurPourType(t->Champs[i].Type);
        if (!c->Serialisateur) return nullptr;
      }
      s->SetCompacte(t->Compacte);
      s->CalculerDisposition();
      // When the aligned layout misses the declared size, the packed one is tried. For fields of 1
      // and 4 bytes, aligned gives 8 and packed gives 5: a declared size of 5 switches to packed,
      // and a declared size of 6 throws.
      if (s->Taille() != t->TailleDeclaree && !s->Compacte()) {
        s->SetCompacte(true);
        s->CalculerDisposition();
      }
      if (s->Taille() != t->TailleDeclaree)
        throw Exception(LoadResString(SerialisateursParametres_RS_TailleEnregistrement) + t->Nom +
                        LoadResString(SerialisateursParametres_RS_PasLaValeurAttendue));
      return r;
    }
    case TypeGenre::tkInterface:
      return CreerInterface<IS, TSerialisateurParametreInterface>(t->Guid, t);
    case TypeGenre::tkInt64:
      return CreerInterface<IS, TSerialisateurParametreRaw>(8, -1, t);
    case TypeGenre::tkDynArray: {
      // A missing element type is covered too: the recursive call returns null for it, and so does
      // this case.
      IPtr<IS> e = SerialisateurPourType(t->Element);
      if (!e) return nullptr;
      auto* s = Creer<TSerialisateurParametreTableauDynamique>();
      IPtr<IS> r(static_cast<IS*>(s));
      s->SetTypeValeur(t);
      s->SetSerialisateurElements(e);
      return r;
    }
    case TypeGenre::tkUString:
      return CreerInterface<IS, TSerialisateurParametreString>();
    default:
      return nullptr;
  }
}

// A serialiser class added to this file needs its own line here to have its meta information
// declared.
void DeclarerSerialisateursParametres() {
  TSerialisateurParametreFlottant::DeclarerMetaInfoClasse();
  TSerialisateurParametreInterface::DeclarerMetaInfoClasse();
  TSerialisateurParametreObject::DeclarerMetaInfoClasse();
  TSerialisateurParametreRaw::DeclarerMetaInfoClasse();
  TSerialisateurParametreRecord::DeclarerMetaInfoClasse();
  TSerialisateurParametreString::DeclarerMetaInfoClasse();
  TSerialisateurParametreTableauDynamique::DeclarerMetaInfoClasse();
  TSerialisateurParametreTableauOuvert::DeclarerMetaInfoClasse();
  TSerialisateurParametreTableauTailleFixe::DeclarerMetaInfoClasse();
}

namespace {
// The comma expression gives the constant a value while its real purpose is the call, which hands
// over the function's address during static initialisation. It therefore takes effect just in
// programs that link this object file.
const bool GDeclares = (TSingletonMetaInfo::DeclarerAuDemarrage(&DeclarerSerialisateursParametres), true);
}
