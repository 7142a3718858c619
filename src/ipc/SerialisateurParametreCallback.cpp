/*
 * Carries an interface through a remote call as a number, and tick counts as values that make
 * sense on another machine. Writing a callback registers a proxy around the local object with the
 * interlocutor's response manager and sends the number obtained; reading one builds a proxy whose
 * invoker calls back under that number. TAbonneReponseCallback passes incoming calls to the
 * registered proxy until the exchange ends. An optional converter switches between the local
 * interface and its asynchronous form on both sides.
 */
#include "ipc/SerialisateurParametreCallback.h"

#include "core/VrTickCount.h"
#include "ipc/ContexteSerialisation.h"
#include "ipc/FabriqueProgression.h"
#include "ipc/VisiteursChamps.h"

VR_DECLARER_SERIALISABLE(TSerialisateurParametreCallback);
VR_DECLARER_SERIALISABLE(TSerialisateurFabriqueProgression);
VR_DECLARER_SERIALISABLE(TSerialisateurParametreTickCountRel);

namespace {

// Wraps or unwraps a progress factory: the local side hands out its asynchronous factory, and the
// remote one is put behind a local TFabriqueProgression. An object without the expected interface
// raises EInvalidCast.
class TConvertisseurFabriqueProgression : public TObjetInterfacable, public IConvertisseurInterfaceAsync {
 public:
  TConvertisseurFabriqueProgression() : TObjetInterfacable(true) {}
  TGUID GetGuidInterfaceLocale() override { return IFabriqueProgression::IID; }
  IPtr<IInterface> VersAsynchrone(IInterface* ALocale) override {
    IPtr<IFabriqueProgression> f;
    if (!Supports<IFabriqueProgression>(ALocale, f)) throw EInvalidCast(LoadResString(I_RefJsonObject_RS_PasUnObjet));
    return IPtr<IInterface>(static_cast<IInterface*>(f->GetFabriqueAsync().get()));
  }
  IPtr<IInterface> VersLocale(IInterface* AAsynchrone) override {
    IPtr<IFabriqueProgressionAsync> a;
    if (!Supports<IFabriqueProgressionAsync>(AAsynchrone, a)) throw EInvalidCast(LoadResString(I_RefJsonObject_RS_PasUnObjet));
    auto f = CreerInterface<IFabriqueProgression, TFabriqueProgression>(a);
    return IPtr<IInterface>(static_cast<IInterface*>(f.get()));
  }
};

}  // namespace

// AInfoCallback must not be null, since its service GUID is read before the body runs.
TSerialisateurParametreCallback::TSerialisateurParametreCallback(const IPtr<IInfoServiceInvocable>& AInfoCallback,
                                                                 const TInfoType* AType)
    : TSerialisateurParametreInterface(AInfoCallback->GetGuidService(), AType), FInfoCallback(AInfoCallback) {}

// Creates the converter on first use, because a constructor could not reach the version of a
// derived class. The flag also records that a null converter was already asked for.
void TSerialisateurParametreCallback::Initialiser() {
  if (FInitialise) return;
  FInitialise = true;
  FConvertisseur = CreerConvertisseur();
}

// The formatter must carry a context with an entry named Interlocuteur; a missing context or an
// entry of another kind throws.
IPtr<IInterlocuteur> TSerialisateurParametreCallback::Interlocuteur(IFormatter* F) {
  IPtr<IContexteSerialisation> c = F->GetContexte();
  if (!c) throw EListeElementIntrouvable(LoadResString(ContexteSerialisation_RS_ElementIntrouvable));
  IPtr<IInterlocuteur> i;
  if (!Supports<IInterlocuteur>(c->GetInterfaceNommee("Interlocuteur").get(), i))
    throw EListeElementIntrouvable(LoadResString(ContexteSerialisation_RS_ElementIntrouvable));
  return i;
}

void TSerialisateurParametreCallback::EcrireValeur(TConteneurParametre* C, IFormatter* F, TypeClasseFormatSerialisation,
                                                   bool AEnPlace) {
  // Nothing is written for an in-place value, and LireValeur skips it in the same way, so the
  // stream stays aligned.
  if (AEnPlace) return;
  Initialiser();
  IInterface* v = Valeur(C->FAdresseValeur);
  if (!v) {
    F->EcrireEntier(0);
    return;
  }
  IPtr<IInterlocuteur> interlocuteur = Interlocuteur(F);
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(FInfoCallback, 0x80000000u, true);
  proxy->SetInterface(FConvertisseur ? FConvertisseur->VersAsynchrone(v) : IPtr<IInterface>(v));
  // The number returned is what the peer will use to call back. It has to differ from 0, which the
  // reader takes for a null callback.
  int32_t n = interlocuteur->GetGestionnaireReponses()->Enregistrer(
      CreerInterface<IAbonneReponseServiceInvocable, TAbonneReponseCallback>(proxy));
  F->EcrireEntier(n);
}

void TSerialisateurParametreCallback::LireValeur(TConteneurParametre* C, IFormatter* F, TypeClasseFormatSerialisation,
                                                 bool AEnPlace) {
  if (AEnPlace) return;
  Initialiser();
  int32_t n = F->LireEntier();
  if (n == 0) {
    Affecter(C->FAdresseValeur, nullptr);
    return;
  }
  IPtr<IInterlocuteur> interlocuteur = Interlocuteur(F);
  // The factory kept by Deserialiser comes first; a serialiser that was not read from a stream
  // uses the current interlocutor's.
  IPtr<IFabriqueInvocateursInterlocuteurs> fabrique = FFabrique ? FFabrique : interlocuteur->GetFournisseurServices();
  // A peer without an invoker factory (no connector) cannot call the callback back.
  if (!fabrique) throw EListeElementIntrouvable(LoadResString(ContexteSerialisation_RS_ElementIntrouvable));
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(FInfoCallback, 0x80000000u, true);
  IPtr<IInvocateurService> invocateur;
  // Ties the proxy to the caller's identifier and to the number just read, so that its calls reach
  // the object registered by the sender.
  fabrique->CreerInvocateur(invocateur, interlocuteur, interlocuteur->GetIdAppelant(), n,
                            FInfoCallback->GetAutorisationsSpeciales() | OptCallback);
  proxy->SetInvocateur(invocateur);
  if (FConvertisseur) {
    IInterface* face = nullptr;
    // A failed query clears face, so that no stale pointer is wrapped.
    if (proxy->QueryInterface(FInfoCallback->GetGuidService(), face) != S_OK) face = nullptr;
    IPtr<IInterface> asynchrone = IPtr<IInterface>::Attacher(face);
    IPtr<IInterface> locale = FConvertisseur->VersLocale(asynchrone.get());
    Affecter(C->FAdresseValeur, locale.get());
  } else {
    Affecter(C->FAdresseValeur, static_cast<IInterface*>(proxy.get()));
  }
}

void TSerialisateurParametreCallback::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::Serialiser(F, AFormat);
  AFormat->SerialiserInterface(FInfoCallback.get(), F, AFormat);
}

// Reads in the order Serialiser writes: the base part, then the service description. The
// formatter's context must already hold an interlocutor, as its factory is kept for later reads.
void TSerialisateurParametreCallback::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::Deserialiser(F, AFormat);
  FInfoCallback = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>(0u);
  AFormat->DeserialiserInterface(FInfoCallback.get(), F, AFormat);
  FFabrique = Interlocuteur(F)->GetFournisseurServices();
  // Clears the flag so that the converter is created again for the description just read.
  FInitialise = false;
  Initialiser();
}

void TSerialisateurParametreCallback::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::SerialiserPourTrace(F, AFormat);
  F->DebutEcritureElement("InfoService");
  AFormat->SerialiserInterface(FInfoCallback.get(), F, AFormat);
  F->FinEcritureElement();
}

IPtr<IConvertisseurInterfaceAsync> TSerialisateurFabriqueProgression::CreerConvertisseur() {
  return CreerInterface<IConvertisseurInterfaceAsync, TConvertisseurFabriqueProgression>();
}

void TAbonneReponseCallback::RecevoirDonnees(int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte,
                                             const TOctets& ADonnees, uint32_t AOptions) {
  if (!FProxy) return;
  // Executer needs an output buffer, but what it produces is dropped: a callback sends no reply
  // from here.
  TOctets ignore;
  FProxy->Executer(ignore, AIndiceMethode, AContexte, ADonnees, AOptions, nullptr);
}

// Tells the local object that the exchange is over, if it supports that interface, then lets go of
// the proxy. Later data or a second call finds it null and does nothing.
void TAbonneReponseCallback::Terminer(bool AInterrompu, const std::string& AMessage) {
  if (!FProxy) return;
  IPtr<IAbonneFinEchangeCallback> fin;
  if (auto impl = FProxy->GetInterface(); impl && Supports<IAbonneFinEchangeCallback>(impl, fin))
    fin->FinEchange(AInterrompu, AMessage);
  FProxy.reset();
}

void TSerialisateurParametreTickCountRel::EcrireValeur(TConteneurParametre* C, IFormatter* F,
                                                       TypeClasseFormatSerialisation, bool) {
  int64_t v = *static_cast<const int64_t*>(C->FAdresseValeur);
  int64_t w = 0;
  if (FGenre == gctTickCountAbsolu) {
    w = TickCountVersHeureSysteme(v);
  } else if (FGenre == gctRelatifAMaintenant) {
    // Sends the distance to the sender's clock. A tick of 5000 written when the counter is at 4000
    // goes out as 1000, and a receiver whose counter is at 90000 gets 91000. The absolute kind
    // goes through system time instead.
    w = v - TickCountMs();
  }
  F->EcrireInt64(w);
}

void TSerialisateurParametreTickCountRel::LireValeur(TConteneurParametre* C, IFormatter* F, TypeClasseFormatSerialisation,
                                                     bool) {
  int64_t w = F->LireInt64();
  int64_t v = 0;
  if (FGenre == gctTickCountAbsolu) {
    v = HeureSystemeVersTickCount(w);
  } else if (FGenre == gctRelatifAMaintenant) {
    v = w + TickCountMs();
  }
  // Rounds to the nearest multiple: with a precision of 100, 91049 becomes 91000 and 91050 becomes
  // 91100. Zero means no rounding and must be skipped, as it would divide by zero.
  if (FPrecision != 0) {
    v += FPrecision / 2;
    v -= v % FPrecision;
  }
  *static_cast<int64_t*>(C->FAdresseValeur) = v;
}

// One field list serves both directions, so writing and reading cannot differ in order.
template <class TVisiteur>
void TSerialisateurParametreTickCountRel::VisiterChamps(const TVisiteur& AVisiteur) {
  uint8_t genre = static_cast<uint8_t>(FGenre);
  AVisiteur.Octet(genre);
  // The kind passes through a byte, which is copied back into FGenre just when the visitor reads.
  if constexpr (TVisiteur::Lecture) FGenre = static_cast<TypeGenreConversionTickCountRel>(genre);
  AVisiteur.Entier64(FPrecision);
}

void TSerialisateurParametreTickCountRel::Serialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::Serialiser(F, AFormat);
  VisiterChamps(TEcrivainChamps{F, AFormat});
}

void TSerialisateurParametreTickCountRel::Deserialiser(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  // The base fields come first, as in Serialiser; another order would misread the stream.
  TSerialisateurParametreRaw::Deserialiser(F, AFormat);
  VisiterChamps(TLecteurChamps{F, AFormat});
}

// Writes the two fields as named elements for a trace, apart from the wire form made by
// VisiterChamps.
void TSerialisateurParametreTickCountRel::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreRaw::SerialiserPourTrace(F, AFormat);
  F->DebutEcritureElement("Genre");
  F->EcrireUInt8(static_cast<uint8_t>(FGenre));
  F->FinEcritureElement();
  F->DebutEcritureElement("Precision");
  F->EcrireInt64(FPrecision);
  F->FinEcritureElement();
}
