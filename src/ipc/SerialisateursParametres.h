/*
 * Declares how a value of each supported kind is carried as a call argument: copied, freed,
 * written to a formatter and read back. The work goes through a container made by CreerConteneur:
 * CopierValeur moves a value between the call frame and the container, while EcrireValeur and
 * LireValeur move it between the container and the stream. Serialiser and Deserialiser are a
 * separate path that carries the description of the serialiser itself, not a value. Records and
 * arrays hold sub-parameters with serialisers of their own, so a nested type becomes a tree of
 * serialisers. Sizes must be known before a frame is laid out from them.
 */
#pragma once
// The family of parameter serialisers, one per kind of value, and the choice of a serialiser for
// a described type (SerialisateurPourType).

#include "ipc/SerialisateurParametre.h"

RESOURCESTRING(SerialisateursParametres_RS_TailleTableauFixe, "Erreur dans le calcul de la taille d'un tableau de taille fixe");
// This text and the next open a sentence that the last one closes, with the thing being checked
// named in between. The blanks at their edges separate the words and must stay.
RESOURCESTRING(SerialisateursParametres_RS_TailleEnregistrement, "La taille du type enregisrement ");
RESOURCESTRING(SerialisateursParametres_RS_DecalageChamp, "Le décalage du champ ");
RESOURCESTRING(SerialisateursParametres_RS_PasLaValeurAttendue, " n'a pas la valeur attendue.");

// The frame size of a raw value of n useful bytes: n from 8 up, else the next power of two.
int32_t TailleTrameBrute(int32_t ATailleUtile);

// Serialiser of values held as plain bytes. It keeps two sizes apart: the useful bytes and the
// room taken in the frame. Under the rule of TailleTrameBrute, 3 useful bytes take 4 in the frame,
// 5 take 8, and 12 stay 12.
class TSerialisateurParametreRaw : public TSerialisateurParametre, public virtual IFSSerialisationGeneriqueV1 {
  VR_SERIALISABLE(TSerialisateurParametreRaw, TSerialisateurParametre);

 public:
  // Gives an instance with both sizes at 0, to be filled by Deserialiser. The bool is ignored, but
  // it makes a lone number dangerous: an int converts to bool, so a size given without an
  // alignment would land here and be lost.
  explicit TSerialisateurParametreRaw(bool = true) : TSerialisateurParametreRaw(0, 0) {}
  // An alignment of -1 stands for the useful size.
  TSerialisateurParametreRaw(int32_t ATailleUtile, int32_t AAlignement, const TInfoType* AType = nullptr);

  TConteneurParametre* CreerConteneur(const std::string& ANom) override { return CreerConteneurStockage(ANom); }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  int32_t Taille() override { return FTaille; }
  int32_t Alignement() override { return FAlignement; }
  int32_t TailleUtile() const { return FTailleUtile; }

  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  // The V1 form is the current form for raw values. A change to what Serialiser writes therefore
  // changes the V1 stream too, and old readers with it.
  void SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) override { Serialiser(F, AFormat); }
  void DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) override { Deserialiser(F, AFormat); }
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  int32_t FTailleUtile;
  int32_t FTaille;
  int32_t FAlignement;
};

// Has the sizes and streams of a raw value; the answer of EstFlottant is the one difference. An
// 8-byte integer and an 8-byte float look the same by size, so code that must treat them
// differently has to ask this.
class TSerialisateurParametreFlottant : public TSerialisateurParametreRaw {
  VR_SERIALISABLE(TSerialisateurParametreFlottant, TSerialisateurParametreRaw);

 public:
  explicit TSerialisateurParametreFlottant(bool = true) : TSerialisateurParametreRaw(0, 0) {}
  TSerialisateurParametreFlottant(int32_t ATailleUtile, int32_t AAlignement, const TInfoType* AType = nullptr)
      : TSerialisateurParametreRaw(ATailleUtile, AAlignement, AType) {}
  bool EstFlottant() override { return true; }
};

// Lets code that holds a serialiser through an interface get the GUID of the interface type it
// carries, without knowing the concrete class.
class ISerialisateurParametreInterface : public virtual IInterface {
 public:
  VR_INTERFACE(ISerialisateurParametreInterface, "{19FC36D6-8795-4997-961C-42103E004649}");
  virtual TGUID GetGuid() = 0;
};

// Serialiser of interface references. The value is a counted reference and not plain bytes, which
// is why it has its own construction and destruction and reports itself as managed. Storage must
// go through ConstruireValeur before a value is put there, and through DetruireValeur at the end.
class TSerialisateurParametreInterface : public TSerialisateurParametre, public virtual ISerialisateurParametreInterface {
  VR_SERIALISABLE(TSerialisateurParametreInterface, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreInterface(bool = true) : TSerialisateurParametre(true) {}
  explicit TSerialisateurParametreInterface(const TGUID& AGuid, const TInfoType* AType = nullptr);
  // Returns a copy, so a caller cannot alter the GUID that Affecter goes by.
  TGUID GetGuid() override { return FGuid; }

  TConteneurParametre* CreerConteneur(const std::string& ANom) override { return CreerConteneurStockage(ANom); }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  int32_t Taille() override { return 8; }
  bool EstTypeGere() override { return true; }
  bool EstCompatibleAvec(ISerialisateurParametre* AAutre) override;
  size_t TailleMemoire() override;
  void ConstruireValeur(void* AValeur) override;
  void DetruireValeur(void* AValeur) override;

  // The interface held at an address (uncounted), and the storing of an object there (nil when
  // the object does not offer the serialiser's GUID).
  IInterface* Valeur(const void* AValeur);
  void Affecter(void* AValeur, IInterface* AObjet);

  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  // All zero after the default constructor, until Deserialiser reads the real one.
  TGUID FGuid{};
};

// Serialiser of objects held by bare pointer. No reference count goes with the pointer, so
// ownership is a matter of convention: destroying the storage leaves the object alive, and freeing
// it is a separate act through LibererValeur or LibererObjet.
class TSerialisateurParametreObject : public TSerialisateurParametre {
  VR_SERIALISABLE(TSerialisateurParametreObject, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreObject(bool = true) : TSerialisateurParametre(true) {}
  // FType is a field of the base class, so it has to be assigned in the body; C++ does not allow
  // it in this initialiser list.
  explicit TSerialisateurParametreObject(const TInfoType* AType) : TSerialisateurParametre(true) { FType = AType; }

  TConteneurParametre* CreerConteneur(const std::string& ANom) override { return CreerConteneurStockage(ANom); }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  // The frame slot is 8 bytes on any platform, whereas TailleMemoire follows the pointer size of
  // the build: 4 bytes in a 32-bit process, 8 in a 64-bit one. Use the first for frame offsets and
  // the second for storage.
  int32_t Taille() override { return 8; }
  size_t TailleMemoire() override { return sizeof(void*); }
  // Storage arrives as raw memory. Starting from null means that an output that was not filled
  // holds no stray address when its container is released.
  void ConstruireValeur(void* AValeur) override { *static_cast<void**>(AValeur) = nullptr; }
  void DetruireValeur(void*) override {}

  // Goes from the stored pointer to the object's IInterface face. IInterface is a virtual base
  // here, so that face need not lie at the start of the object and a plain cast of the stored
  // address could miss it.
  IInterface* Valeur(const void* AValeur);
  void Affecter(void* AValeur, IInterface* AObjet);
  // Frees an object read or held by value (it belongs to whoever holds it).
  static void LibererObjet(IInterface* AObjet);
};

// Serialiser of text. The format and the in-place flag are ignored: a string is written with
// EcrireChaine and read with LireChaine whatever the format in force.
class TSerialisateurParametreString : public TSerialisateurParametre {
  VR_SERIALISABLE(TSerialisateurParametreString, TSerialisateurParametre);

 public:
  // The described type is fixed, so unlike the other kinds this one needs no type argument.
  explicit TSerialisateurParametreString(bool = true) : TSerialisateurParametre(true) { FType = InfoType<std::string>(); }

  TConteneurParametre* CreerConteneur(const std::string& ANom) override { return CreerConteneurStockage(ANom); }
  // Assigns, so both addresses must already hold live std::string objects; assigning into raw
  // memory would be undefined behaviour. The text is duplicated and the two strings are
  // independent afterwards.
  void CopierValeur(const void* ASource, void* ADestination, bool) override {
    *static_cast<std::string*>(ADestination) = *static_cast<const std::string*>(ASource);
  }
  // Empties the string without ending its life, so the same storage can be assigned again or
  // destroyed normally later.
  void LibererValeur(void* AValeur, bool) override { static_cast<std::string*>(AValeur)->clear(); }
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation, bool) override {
    F->EcrireChaine(*static_cast<const std::string*>(AConteneur->FAdresseValeur));
  }
  // Replaces the whole string, even for an in-out parameter: the former text is not needed to read
  // the new one.
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation, bool) override {
    *static_cast<std::string*>(AConteneur->FAdresseValeur) = F->LireChaine();
  }
  // Size of the frame slot, not of a std::string, which is larger in the common libraries. It must
  // not serve to step from one string to the next in memory.
  int32_t Taille() override { return 8; }
  // A byte copy would leave two strings owning one buffer, so values have to pass through
  // CopierValeur and LibererValeur.
  bool EstTypeGere() override { return true; }
};

// Serialiser of records, with one sub-parameter per field. Build it in order: SetNombreChamps,
// then the description of each field and SetCompacte, and CalculerDisposition last, because the
// layout depends on all of them.
class TSerialisateurParametreRecord : public TSerialisateurParametre,
                                      public virtual ISerialisateurAvecSousParametres,
                                      public virtual IFSSerialisationGeneriqueV1 {
  VR_SERIALISABLE(TSerialisateurParametreRecord, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreRecord(bool = true) : TSerialisateurParametre(true) {}

  void SetNombreChamps(int32_t n);
  // ARang counts from 0 and must stay below the number given to SetNombreChamps.
  TInfoParametreServiceInvocable* GetChamp(int32_t ARang) { return FChamps[ARang]; }
  // Just stores the flag. Offsets and size already calculated stay as they were until
  // CalculerDisposition runs again.
  void SetCompacte(bool ACompacte) { FCompacte = ACompacte; }
  bool Compacte() const { return FCompacte; }
  // The field offsets, Taille and Alignement by the wire's rules (never the compiler's).
  void CalculerDisposition();

  TConteneurParametre* CreerConteneur(const std::string& ANom) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  int32_t Taille() override { return FTaille; }
  int32_t Alignement() override { return FAlignement; }
  bool EstTypeGere() override;
  // Hands out the live list and not a copy. Whoever changes a field through it must have the
  // layout calculated again.
  TypeListeInfoParametresServiceInvocable& GetSousParametres() override { return FChamps; }

  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  // The V1 form has its own pair of methods here, unlike the raw serialiser, so a change to the
  // current form must be weighed against this one separately.
  void SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
  void* AdresseChamp(void* ARecord, int32_t ARang);
  void ExigerType();
  bool FCompacte = false;
  TypeListeInfoParametresServiceInvocable FChamps;
  // This size and the alignment below are stored results. Taille and Alignement return them
  // without calculating anything, so they answer 0 for a record whose layout is not yet known.
  int32_t FTaille = 0;
  int32_t FAlignement = 0;
};

// Common part of the three array kinds, which differ in where the number of elements lives: in the
// value for a dynamic array, beside the address for an open array, in the serialiser for a
// fixed-size one. The derived classes supply the value methods, and the element loop is shared
// through ParcourirElements.
class TSerialisateurParametreTableau : public TSerialisateurParametre,
                                       public virtual ISerialisateurAvecSousParametres,
                                       public virtual IFSSerialisationGeneriqueV1 {
  VR_SERIALISABLE(TSerialisateurParametreTableau, TSerialisateurParametre);

 public:
  explicit TSerialisateurParametreTableau(bool = true);

  // Needed before any element can be handled, since the array has no knowledge of its element type
  // apart from this serialiser.
  void SetSerialisateurElements(const IPtr<ISerialisateurParametre>& ASerialisateur);
  // Position 0 is the element and position 1 its number. GetSousParametres exposes the same list,
  // so its order must not change.
  TInfoParametreServiceInvocable* SousParametreElements() { return FSousParametres[0]; }
  TInfoParametreServiceInvocable* SousParametreIndices() { return FSousParametres[1]; }
  TypeListeInfoParametresServiceInvocable& GetSousParametres() override { return FSousParametres; }
  // Overridden together with LibererConteneur because an array also works through sub-containers
  // for the element and its number. Whatever one adds, the other must release.
  TConteneurParametre* CreerConteneur(const std::string& ANom) override;
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;

  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserV1(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 protected:
  TSerialisateurParametre* Element();
  // Writes or reads n elements from p, through the element and element-number sub-containers.
  void ParcourirElements(TConteneurParametre* AConteneur, uint8_t* p, size_t n, bool AEcrire, IFormatter* F,
                         TypeClasseFormatSerialisation AFormat, bool AEnPlace);
  // A count read from the stream, bounded by what the stream can hold.
  size_t CompteElements(int64_t ACompte, IFormatter* F);

  TypeListeInfoParametresServiceInvocable FSousParametres;

 private:
  // The fields that Serialiser writes and Deserialiser reads, in their order, named once.
  template <class TVisiteur>
  void VisiterChamps(const TVisiteur& AVisiteur);
};

// The length belongs to each value, so one serialiser serves arrays of any length, and the frame
// slot stays 8 bytes for 2 elements or 2000.
class TSerialisateurParametreTableauDynamique : public TSerialisateurParametreTableau {
  VR_SERIALISABLE(TSerialisateurParametreTableauDynamique, TSerialisateurParametreTableau);

 public:
  explicit TSerialisateurParametreTableauDynamique(bool = true) : TSerialisateurParametreTableau(true) {}
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  int32_t Taille() override { return 8; }
  bool EstTypeGere() override { return true; }
};

// An open array: the frame holds the address of the first element and the highest subscript.
struct TypeTableauOuvert {
  void* PtrValeurs = nullptr;
  // The count is this plus one: 3 elements give 2, and an empty array gives -1, which is why the
  // field must be signed.
  int64_t TailleMoinsUn = -1;
};

class TSerialisateurParametreTableauOuvert : public TSerialisateurParametreTableau {
  VR_SERIALISABLE(TSerialisateurParametreTableauOuvert, TSerialisateurParametreTableau);

 public:
  explicit TSerialisateurParametreTableauOuvert(bool = true) : TSerialisateurParametreTableau(true) {}
  TConteneurParametre* CreerConteneur(const std::string& ANom) override;
  // Copies the address and the highest subscript, not the elements. Source and destination then
  // share the same elements, which must outlive both.
  void CopierValeur(const void* ASource, void* ADestination, bool) override {
    *static_cast<TypeTableauOuvert*>(ADestination) = *static_cast<const TypeTableauOuvert*>(ASource);
  }
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  // Two slots of 8 bytes, the address and the highest subscript. NombreEmplacements must stay in
  // step with it.
  int32_t Taille() override { return 16; }
  int32_t NombreEmplacements() override { return 2; }
  size_t TailleMemoire() override { return sizeof(TypeTableauOuvert); }
  // Placement new runs the field defaults. Zeroed memory would not do: a highest subscript of 0
  // means one element, here at a null address.
  void ConstruireValeur(void* AValeur) override { new (AValeur) TypeTableauOuvert(); }
  void DetruireValeur(void*) override {}
};

// Serialiser of arrays whose number of elements is part of the type. The count is held here and
// not in the value, so two lengths need two serialisers.
class TSerialisateurParametreTableauTailleFixe : public TSerialisateurParametreTableau {
  VR_SERIALISABLE(TSerialisateurParametreTableauTailleFixe, TSerialisateurParametreTableau);

 public:
  explicit TSerialisateurParametreTableauTailleFixe(bool = true) : TSerialisateurParametreTableau(true) {}
  // An int picks this constructor and a bool the one above: 5 makes an array of 5 elements, true
  // an empty description with a count of 0.
  explicit TSerialisateurParametreTableauTailleFixe(int32_t ANombreElements, const TInfoType* AType = nullptr)
      : TSerialisateurParametreTableau(true), FNombreElements(ANombreElements) {
    FType = AType;
  }
  int32_t NombreElements() const { return FNombreElements; }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AValeur, bool ALiberer) override;
  void EcrireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                    bool AEnPlace) override;
  void LireValeur(TConteneurParametre* AConteneur, IFormatter* F, TypeClasseFormatSerialisation AFormat,
                  bool AEnPlace) override;
  int32_t Taille() override;
  int32_t Alignement() override;
  // The base class does not know FNombreElements, so its own version could not carry the count to
  // the reader.
  void Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) override;

 private:
  int32_t FNombreElements = 0;
};

// The serialiser of a described type; nil for a kind that cannot travel.
IPtr<ISerialisateurParametre> SerialisateurPourType(const TInfoType* AType);
// Makes sure that every serialiser class of this family can be read from its name.
void DeclarerSerialisateursParametres();
