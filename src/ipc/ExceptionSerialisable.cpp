/*
 * Carries exceptions across a channel as bytes and rebuilds them as objects of their own class.
 * SerialiserException writes an object envelope through a binary formatter, wrapping foreign
 * exceptions first, and DeserialiserException reads it back and checks that it holds an exception.
 * Within the envelope each class writes its parent's fields before its own, and reads them in the
 * same order. Interface references do not count here, so lifetime rests with whoever owns the
 * exception.
 */
#include "ipc/ExceptionSerialisable.h"

#include "ipc/BinaryFormatter.h"
#include "ipc/VisiteursChamps.h"

VR_DECLARER_SERIALISABLE(EExceptionSerialisable);
VR_DECLARER_SERIALISABLE(EExceptionSerialisableAvecTitre);
VR_DECLARER_SERIALISABLE(EExceptionRendueSerialisable);

HRESULT EExceptionSerialisable::QueryInterface(const TGUID& AIID, IInterface*& AObjet) {
  // Cleared first, so a caller sees null on both failures: no caster for this identifier, or a
  // caster that returns null. No reference is taken, as _AddRef counts nothing.
  AObjet = nullptr;
  if (auto caster = CasterInterface(AIID)) {
    if (IInterface* p = caster(static_cast<IInterface*>(static_cast<IFSTout*>(this)))) {
      AObjet = p;
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

void EExceptionSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  // The message is the first field for every class that calls this version, and the format is not
  // consulted.
  AFormateur->EcrireChaine(Message());
}

void EExceptionSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  SetMessage(AFormateur->LireChaine());
}

void EExceptionSerialisable::DeclarerInstanciateurs(IMetaInfoClasse* AMetaInfo) {
  // Registers the object that LireObjet needs to create the exception: its Instancier calls the
  // class's Construire, or returns null when there is none.
  AjouterInstanciateur<IInstanciateur>(
      AMetaInfo, CreerInterface<IAvecConteneur, TInstanciateurExceptionSerialisable>(AMetaInfo->GetClasse()));
}

template <class TVisiteur>
void EExceptionSerialisableAvecTitre::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(FTitre);
}

void EExceptionSerialisableAvecTitre::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // Parent first: the stream holds the message, then the title. Deserialiser follows the same
  // order, as nothing in these calls names the fields.
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  VisiterChamps(TEcrivainChamps{AFormateur, AFormat});
}

void EExceptionSerialisableAvecTitre::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  VisiterChamps(TLecteurChamps{AFormateur, AFormat});
}

template <class TVisiteur>
void EExceptionRendueSerialisable::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(FNomClasseExceptionOrigine);
}

void EExceptionRendueSerialisable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  VisiterChamps(TEcrivainChamps{AFormateur, AFormat});
}

void EExceptionRendueSerialisable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  VisiterChamps(TLecteurChamps{AFormateur, AFormat});
}

std::vector<uint8_t> SerialiserException(const std::exception& AException,
                                         const IPtr<IContexteSerialisation>& AContexte) {
  TBinaryFormatter f;
  f.SetContexte(AContexte);
  // Tested on the dynamic type, so a derived serialisable exception caught as std::exception still
  // travels as its own class.
  if (auto* s = dynamic_cast<const EExceptionSerialisable*>(&AException)) {
    f.EcrireObjet(static_cast<IFSTout*>(const_cast<EExceptionSerialisable*>(s)), TFSTout::Format());
  } else {
    // The wrapper can live on the stack because releasing an interface reference does not free it.
    // Of the original, just the text and the class name survive.
    EExceptionRendueSerialisable enveloppe(AException.what(), NomClasseException(AException));
    f.EcrireObjet(static_cast<IFSTout*>(&enveloppe), TFSTout::Format());
  }
  // The cast relies on the formatter having made its own in-memory stream, as it was given none.
  return static_cast<TMemoryStream*>(f.GetFlux())->Octets();
}

std::unique_ptr<EExceptionSerialisable> DeserialiserException(const std::vector<uint8_t>& AOctets,
                                                              const IPtr<IContexteSerialisation>& AContexte) {
  TMemoryStream flux(AOctets);
  // The formatter borrows the stream (false), which is declared before it and so is destroyed
  // after it.
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  f.SetContexte(AContexte);
  IInterface* objet = f.LireObjet(TFSTout::Format());
  if (!objet) throw Exception(LoadResString(ExceptionSerialisable_RS_PasUneException));
  auto* e = dynamic_cast<EExceptionSerialisable*>(objet);
  if (!e) {
    // Not an exception: the object read is released as its class requires.
    if (auto* o = dynamic_cast<TObjetInterfacable*>(objet)) {
      if (o->AutoLiberation())
        objet->_Release();
      else
        o->Liberer();
    }
    throw Exception(LoadResString(ExceptionSerialisable_RS_PasUneException));
  }
  // The caller becomes the sole owner: _Release does nothing on an exception, so no interface
  // reference will free it.
  return std::unique_ptr<EExceptionSerialisable>(e);
}
