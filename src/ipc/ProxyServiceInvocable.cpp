/*
 * Carries service method calls through byte buffers, in both directions. A call made on the
 * generated interface reaches InvoquerSortant with the caller's frame: inputs are serialised,
 * FInvocateur takes them, and outputs are read back into that frame. A request comes in through
 * InvoquerService, which finds the proxy by GUID and lets Executer rebuild a frame and call the
 * implementation. Both sides handle inputs first to last and outputs last to first, so their loops
 * must change together. A proxy can itself be serialised, and Construire then makes the received
 * one usable.
 */
#include "ipc/ProxyServiceInvocable.h"

#include <memory>

#include "ipc/BinaryFormatter.h"
#include "ipc/FSTout.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

VR_DECLARER_SERIALISABLE(TProxyServiceInvocable);
VR_DECLARER_SERIALISABLE(TProxyGeneriqueServiceInvocable);

namespace {

// The containers of one call, released from the last to the first whatever happens.
class TConteneursAppel {
 public:
  // Index i of Conteneurs is parameter i throughout the call. Couplings come second because
  // Coupler is handed the complete set.
  TConteneursAppel(TInfoMethodeServiceInvocable& AMethode, bool ALiberer) : FMethode(AMethode), FLiberer(ALiberer) {
    for (int32_t i = 0; i < AMethode.NombreParametres(); ++i) Conteneurs.push_back(AMethode.GetParametre(i)->CreerConteneur());
    for (auto& c : AMethode.InfoCouplages) AMethode.Coupler(c, Conteneurs);
  }
  ~TConteneursAppel() {
    for (size_t i = Conteneurs.size(); i-- > 0;) {
      // Caught for each container: one failure does not stop the release of the others, and
      // nothing may escape a destructor.
      try {
        FMethode.GetParametre(static_cast<int32_t>(i))->LibererConteneur(Conteneurs[i], FLiberer);
      } catch (...) {
      }
    }
  }
  std::vector<TConteneurParametre*> Conteneurs;

 private:
  TInfoMethodeServiceInvocable& FMethode;
  // Handed to LibererConteneur: false for an outgoing call, whose values come from the caller's
  // frame, true in Executer, whose inputs were read from the request.
  bool FLiberer;
};

TypeClasseFormatSerialisation FormatOuDefaut(TypeClasseFormatSerialisation AFormat) {
  return AFormat ? AFormat : TFSTout::Format();
}

}  // namespace

void TConcentrateurServiceInvocable::Invoquer(int32_t ARang, void* ATrame) { FProxy.InvoquerSortant(ARang, ATrame); }

// Leaves FInfo and FConcentrateur empty, so Deserialiser must run before any method that uses the
// description.
TProxyGeneriqueServiceInvocable::TProxyGeneriqueServiceInvocable(bool AAutoLiberation)
    : TProxyServiceInvocable(AAutoLiberation), FFormat(TFSTout::Format()) {}

TProxyGeneriqueServiceInvocable::TProxyGeneriqueServiceInvocable(const IPtr<IInfoServiceInvocable>& AInfo,
                                                                 uint32_t AMasqueClients, bool AAsynchronePossible,
                                                                 TypeClasseFormatSerialisation AFormat)
    : TProxyServiceInvocable(true), FFormat(FormatOuDefaut(AFormat)) {
  FMasqueClients = AMasqueClients;
  FAsynchronePossible = AAsynchronePossible;
  Construire(AInfo);
}

TProxyGeneriqueServiceInvocable::~TProxyGeneriqueServiceInvocable() {
  // The concentrator's link to this proxy is cut before the concentrator is destroyed.
  if (FConcentrateur) FConcentrateur->SetConteneur(nullptr, false);
  FConcentrateur.reset();
}

namespace {
// A description read from another process knows only the wire facts of its values; when the
// interface is declared here, its parameters take the C++ types of the declaration, so that the
// caller's values are copied as what they are.
void AdopterTypesLocaux(const IPtr<IInfoServiceInvocable>& AInfo) {
  const TDescriptionInterface* d = DescriptionInterface(AInfo->GetGuidService());
  if (!d) return;
  IPtr<IInfoServiceInvocable> locale = d->Info();
  // Nothing to adopt when both are the same object. A different number of methods means they
  // cannot be paired by rank, so the description stays as read.
  if (locale.get() == AInfo.get() || locale->NombreMethodes() != AInfo->NombreMethodes()) return;
  for (int32_t i = 0; i < AInfo->NombreMethodes(); ++i) {
    auto* m = AInfo->GetMethode(i);
    auto* l = locale->GetMethode(i);
    if (m->NombreParametres() != l->NombreParametres()) continue;
    for (int32_t j = 0; j < m->NombreParametres(); ++j) {
      auto* s = ObjetSerialisateur(m->GetParametre(j)->Serialisateur.get());
      auto* t = ObjetSerialisateur(l->GetParametre(j)->Serialisateur.get());
      // Only a missing type is filled in; one that is already known is kept.
      if (s && t && !s->TypeValeur() && t->TypeValeur()) s->SetTypeValeur(t->TypeValeur());
    }
  }
}
}  // namespace

// Common end of both ways to obtain a proxy, from a local description or from a stream. Types are
// adopted first because ConstruireInterface works from the same AInfo.
void TProxyGeneriqueServiceInvocable::Construire(const IPtr<IInfoServiceInvocable>& AInfo) {
  AdopterTypesLocaux(AInfo);
  FInfo = AInfo;
  FGuidService = AInfo->GetGuidService();
  FConcentrateur = std::make_unique<TConcentrateurServiceInvocable>(*this);
  // make_unique only runs the constructor, so this step has to be called by hand.
  FConcentrateur->AfterConstruction();
  FConcentrateur->SetConteneur(IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this))), true);
  // A description whose interface is not declared here can still be executed on (local side)
  // and listed; only its outgoing calls need the generated interface.
  if (DescriptionInterface(FGuidService)) FConcentrateur->ConstruireInterface(AInfo);
}

bool TProxyGeneriqueServiceInvocable::ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) {
  if (TObjetInterfacable::ObtenirInterface(AIID, AObjet)) return true;
  // The service's own GUID is answered by the generated interface, which exists only when the
  // interface is declared in this process. The caster turns it into the right face, and the caller
  // receives a counted reference.
  if (FConcentrateur && FConcentrateur->InterfaceGeneree() && AIID == FGuidService) {
    auto caster = CasterInterface(AIID);
    IInterface* face = caster ? caster(FConcentrateur->InterfaceGeneree()) : nullptr;
    if (!face) return false;
    face->_AddRef();
    AObjet = face;
    return true;
  }
  return false;
}

bool TProxyGeneriqueServiceInvocable::EstAsynchronePossible() { return FInfo->SansParametreSortant(true); }

void TProxyGeneriqueServiceInvocable::InvoquerSortant(int32_t ARang, void* ATrame) {
  // Holds the proxy until the return, even if the caller's last reference goes away during the
  // remote call.
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  TInfoMethodeServiceInvocable* m = FInfo->GetMethode(ARang);
  if (!FInvocateur)
    throw Exception(FormatRes(ProxyGeneriqueServiceInvocable_RS_SansImplementation_S, {FInfo->GetNomService()}));
  IPtr<IContexteSerialisation> c = FInvocateur->GetContexteSerialisation();
  TConteneursAppel appel(*m, false);
  TOctets parametres;
  {
    TBinaryFormatter f;
    f.SetContexte(c);
    // Every input is copied into its container before the first one is serialised in the next
    // loop.
    for (int32_t i = 0; i < m->NombreParametres(); ++i) {
      auto* p = m->GetParametre(i);
      if (p->Modes & mpEntrant) p->CopierValeur(p->AdresseValeur(ATrame), appel.Conteneurs[size_t(i)]->FAdresseValeur, false);
    }
    for (int32_t i = 0; i < m->NombreParametres(); ++i) {
      auto* p = m->GetParametre(i);
      if (p->Modes & mpEntrant) p->EcrireValeur(appel.Conteneurs[size_t(i)], &f, FFormat, false);
    }
    parametres = static_cast<TMemoryStream*>(f.GetFlux())->Octets();
  }
  // Service and method flags are combined: 0x1 and 0x4 give 0x5. Executer computes the same union
  // from its own description and compares.
  uint32_t options = FInfo->GetAutorisationsSpeciales() | m->AutorisationsSpeciales;
  TOctets resultat;
  // If this throws, no output of the caller's frame has been written yet.
  FInvocateur->Invoquer(resultat, FGuidService, ARang, parametres, options, FAsynchronePossible);
  parametres.clear();
  TMemoryStream flux(resultat);
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  f.SetContexte(c);
  // Executer writes outputs from the last parameter to the first, so with outputs 0, 1 and 2 the
  // buffer holds 2, 1, 0. Reading in any other order would mix up the values.
  for (int32_t i = m->NombreParametres(); i-- > 0;) {
    auto* p = m->GetParametre(i);
    if (!(p->Modes & mpSortant)) continue;
    p->LireValeur(appel.Conteneurs[size_t(i)], &f, FFormat, p->EstEntrantSortant());
    p->CopierValeur(appel.Conteneurs[size_t(i)]->FAdresseValeur, p->AdresseValeur(ATrame), false);
  }
}

void TProxyGeneriqueServiceInvocable::Executer(TOctets& AResultat, int32_t AIndiceMethode,
                                               const IPtr<IContexteSerialisation>& AContexte,
                                               const TOctets& AParametres, uint32_t AOptions,
                                               const IPtr<IJournalInvocationsServices>& AJournal) {
  IPtr<IInterface> cible;
  if (FImplementation) {
    if (FGuidService.EstVide()) {
      cible = FImplementation;
    } else {
      IInterface* brut = nullptr;
      // QueryInterface already counted this reference; Attacher takes it over without adding
      // another.
      if (FImplementation->QueryInterface(FGuidService, brut) == S_OK) cible = IPtr<IInterface>::Attacher(brut);
    }
  }
  const TDescriptionInterface* description = DescriptionInterface(FGuidService);
  if (!cible || !description)
    throw Exception(FormatRes(ProxyGeneriqueServiceInvocable_RS_SansImplementation_S, {FInfo->GetNomService()}));
  TInfoMethodeServiceInvocable* m = FInfo->GetMethode(AIndiceMethode);
  // Recorded before the options are compared, so a refused call also appears as started. Its
  // failure is then recorded by InvoquerService.
  if (AJournal) AJournal->DebutInvocation(FInfo->GetNomService(), m->Nom);
  uint32_t declarees = FInfo->GetAutorisationsSpeciales() | m->AutorisationsSpeciales;
  // Outside the per-call bits the options must be equal, so an extra flag is refused just like a
  // missing one. With 0x1 declared, 0x11 passes because 0x10 is in the mask, while 0x3 throws.
  if ((AOptions & ~MasqueOptionsParAppel) != (declarees & ~MasqueOptionsParAppel))
    throw Exception(LoadResString(ProxyGeneriqueServiceInvocable_RS_AutorisationsAlterees));
  // The extra slot covers the remainder of the division and keeps the frame from being empty. With
  // 8-byte pointers, 20 bytes give 2 + 1 = 3 slots, or 24 bytes.
  std::vector<void*> trame(static_cast<size_t>(m->TailleTrame()) / sizeof(void*) + 1, nullptr);
  TConteneursAppel appel(*m, true);
  TMemoryStream flux(AParametres);
  TBinaryFormatter f(TypeEncodage::UTF8, &flux, false);
  f.SetContexte(AContexte);
  for (int32_t i = 0; i < m->NombreParametres(); ++i) {
    auto* p = m->GetParametre(i);
    if (p->Modes & mpEntrant) p->LireValeur(appel.Conteneurs[size_t(i)], &f, FFormat, false);
    // Done for pure outputs too: the implementation writes them straight into the containers, from
    // which they are serialised afterwards.
    p->SetAdresseValeur(trame.data(), appel.Conteneurs[size_t(i)]->FAdresseValeur);
  }
  *reinterpret_cast<IInterface**>(reinterpret_cast<uint8_t*>(trame.data()) + m->OffsetInterface) = cible.get();
  TConcentrateurDInterface::InvoquerSurCible(cible.get(), *description, AIndiceMethode, trame.data());
  TBinaryFormatter sortie;
  sortie.SetContexte(AContexte);
  for (int32_t i = m->NombreParametres(); i-- > 0;) {
    auto* p = m->GetParametre(i);
    if (p->Modes & mpSortant) p->EcrireValeur(appel.Conteneurs[size_t(i)], &sortie, FFormat, p->EstEntrantSortant());
  }
  // Assigned last, so an exception from the implementation leaves AResultat untouched.
  AResultat = static_cast<TMemoryStream*>(sortie.GetFlux())->Octets();
}

// Deserialiser reads these fields in the same order. The client mask, implementation and invoker
// are not sent.
void TProxyGeneriqueServiceInvocable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireGuid(FGuidService);
  AFormateur->EcrireBooleen(FAsynchronePossible);
  // The description in the format of the exchange that carries the proxy, which the reader knows.
  TypeClasseFormatSerialisation format = FormatOuDefaut(AFormat);
  format->SerialiserInterface(FInfo.get(), AFormateur, format);
}

void TProxyGeneriqueServiceInvocable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  FGuidService = AFormateur->LireGuid();
  FAsynchronePossible = AFormateur->LireBooleen();
  IPtr<IInfoServiceInvocable> info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>(0u);
  // A proxy read from a peer marshals its calls in the format it came in.
  FFormat = FormatOuDefaut(AFormat);
  FFormat->DeserialiserInterface(info.get(), AFormateur, FFormat);
  // Also sets FGuidService again, from the description. A newly read proxy has no invoker, so
  // SetInvocateur must come before its first outgoing call.
  Construire(info);
}

IPtr<IProxyServiceInvocable> TListeProxiesServicesInvocables::GetProxy(const TGUID& AGuid) const {
  auto it = FProxies.find(AGuid);
  if (it == FProxies.end()) throw EProxyNonRecense_GraveNePasIgnorer(FormatRes(ProxyServiceInvocable_RS_ProxyIntrouvable_S, {AGuid.ToString()}));
  return it->second;
}

// Replaces any proxy already held under this GUID; a null proxy removes the entry.
void TListeProxiesServicesInvocables::SetProxy(const TGUID& AGuid, const IPtr<IProxyServiceInvocable>& AProxy) {
  if (AProxy) {
    FProxies[AGuid] = AProxy;
  } else {
    FProxies.erase(AGuid);
  }
}

void TListeProxiesServicesInvocables::AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy) {
  SetProxy(AProxy->GetGuidService(), AProxy);
}

bool TListeProxiesServicesInvocables::TryGetServiceDeGuid(const TGUID& AGuid, IPtr<IInterface>& AInterface) const {
  AInterface.reset();
  auto it = FProxies.find(AGuid);
  if (it == FProxies.end()) return false;
  IPtr<IInterface> source = it->second->GetInterface();
  // Without a local implementation the proxy itself is queried, and a generic one answers with its
  // generated interface. Callers thus get local and remote services the same way.
  if (!source) source = IPtr<IInterface>(static_cast<IInterface*>(it->second.get()));
  IInterface* brut = nullptr;
  if (source->QueryInterface(AGuid, brut) != S_OK || !brut) return false;
  AInterface = IPtr<IInterface>::Attacher(brut);
  return true;
}

IPtr<IInterface> TListeProxiesServicesInvocables::GetServiceDeGuid(const TGUID& AGuid) const {
  IPtr<IInterface> r;
  if (!TryGetServiceDeGuid(AGuid, r))
    throw EProxyNonRecense_GraveNePasIgnorer(FormatRes(ProxyServiceInvocable_RS_ProxyIntrouvable_S, {AGuid.ToString()}));
  return r;
}

void TListeProxiesServicesInvocables::Vider() { FProxies.clear(); }

// Keeps proxies sharing at least one bit with AMasque: a mask of 0x6 matches 0x2 but not 0x1. Zero
// selects nothing. The result follows the GUID order of the map.
std::vector<IPtr<IProxyServiceInvocable>> TListeProxiesServicesInvocables::TableauProxies(uint32_t AMasque) const {
  std::vector<IPtr<IProxyServiceInvocable>> r;
  for (auto& [g, p] : FProxies)
    if (p->GetMasqueClients() & AMasque) r.push_back(p);
  return r;
}

void TListeProxiesServicesInvocables::InvoquerService(TOctets& AResultat, const TGUID& AGuidService,
                                                      int32_t AIndiceMethode, const TOctets& AParametres,
                                                      const TOctets& ADonneesAnnexes,
                                                      const IPtr<IGestionDonneesAnnexes>& AGestion,
                                                      const IPtr<IContexteSerialisation>& AContexte, uint32_t AOptions) {
  // This counted reference keeps the proxy alive if the call removes it from the list.
  IPtr<IProxyServiceInvocable> p = GetProxy(AGuidService);
  IPtr<IDonneesAnnexesInvocation> annexes;
  // Annex data are read before the service runs, and a failure there prevents the call. Bit 0x8000
  // in AOptions skips them.
  if (AGestion && !(AOptions & 0x8000)) {
    try {
      auto* flux = new TMemoryStream(ADonneesAnnexes);
      // The stream is allocated for this formatter, which owns it (true); the streams on the stack
      // are passed with false.
      TBinaryFormatter f(TypeEncodage::UTF8, flux, true);
      AGestion->LireDonneesAnnexes(annexes, &f, AOptions);
      if (annexes) annexes->SetJournal(JournalInvocations);
    } catch (...) {
      if (JournalInvocations) JournalInvocations->EchecInvocation(std::current_exception(), AGuidService, AIndiceMethode, AOptions);
      throw;
    }
  }
  bool succes = false;
  try {
    p->Executer(AResultat, AIndiceMethode, AContexte, AParametres, AOptions, JournalInvocations);
    succes = true;
  } catch (...) {
    if (JournalInvocations) JournalInvocations->EchecInvocation(std::current_exception(), AGuidService, AIndiceMethode, AOptions);
    // The annex object learns of the failure before the exception goes on to the caller.
    if (annexes) annexes->TerminerInvocation(false);
    throw;
  }
  if (annexes) annexes->TerminerInvocation(succes);
}

void TServiceInvocable::RecenserProxy(const IPtr<IProxyServiceInvocable>& AProxy) {
  // The proxy now holds the service and the list holds the proxy, so the service lives at least
  // until its entry is replaced or removed, or the list is emptied.
  AProxy->SetInterface(IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this))));
  FListe->AjouterProxy(AProxy);
}
