#pragma once
// The base of the parameter serialisers: how one kind of value is held, copied, released and
// written in a remote call, and the serialiser's own description (serialisers travel with the
// service descriptions).
//
// Values are C++ objects: a serialiser made for a declared type (SerialisateurPourType) carries
// that type's description and handles its objects (std::string, IPtr<I>, std::vector<T>, ...);
// its Taille and Alignement are the wire's numbers, used for the frame layout and the wire.
// A serialiser read from a stream knows only the wire facts: the raw, float, string, interface
// and object kinds then hold their default C++ value (bytes, std::string, IPtr<IInterface>, an
// object reference); records and arrays read from a stream describe, they do not marshal.

#include "ipc/FSPourTrace.h"
#include "ipc/InfoType.h"
#include "ipc/ObjetSerialisable.h"
#include "ipc/SerialisationGenerique.h"

RESOURCESTRING(SerialisateurParametre_RS_TypeInconnu_S,
               "Le sérialisateur %s ne connaît pas le type des valeurs qu'il devrait transporter");

class TSerialisateurParametre : public TObjetSerialisable,
                                public virtual ISerialisateurParametre,
                                public virtual IFSPourTrace {
  VR_SERIALISABLE(TSerialisateurParametre, TObjetSerialisable);

 public:
  // Serialisers live by their reference count, whatever the argument.
  explicit TSerialisateurParametre(bool = true) : TObjetSerialisable(true) {}

  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;
  int32_t Alignement() override { return 8; }
  bool EstTypeGere() override { return false; }
  bool EstFlottant() override { return false; }
  int32_t NombreEmplacements() override { return 1; }
  void Preparer() override {}
  bool EstCompatibleAvec(ISerialisateurParametre* AAutre) override;
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // The C++ object that holds one value.
  const TInfoType* TypeValeur() const { return FType; }
  void SetTypeValeur(const TInfoType* AType) { FType = AType; }
  virtual size_t TailleMemoire();
  virtual void ConstruireValeur(void* AValeur);
  virtual void DetruireValeur(void* AValeur);

 protected:
  // A container whose own storage holds one value of this kind.
  TConteneurParametre* CreerConteneurStockage(const std::string& ANom);
  const TInfoType* FType = nullptr;
};

// A container that owns the storage of its value.
class TConteneurParametreStockage : public TConteneurParametre {
 public:
  TConteneurParametreStockage(std::string ANom, TSerialisateurParametre* ASerialisateur);
  ~TConteneurParametreStockage() override;

 private:
  IPtr<ISerialisateurParametre> FSerialisateur;
  TSerialisateurParametre* FType;
  std::unique_ptr<std::max_align_t[]> FStockage;
};

// The serialiser object behind an interface reference (null when it is not one of ours).
TSerialisateurParametre* ObjetSerialisateur(ISerialisateurParametre* ASerialisateur);
