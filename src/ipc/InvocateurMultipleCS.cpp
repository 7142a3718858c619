/*
 * Delivers one call made on a generated interface to a list of subscribers, and keeps one such
 * invoker per service GUID. The call enters through the concentrator's Invoquer and goes on to
 * Multidiffuser, which queues one invocation per subscriber on the invoker's pile and then has the
 * pile run them. The registry ties proxies to these invokers in one of two directions: the
 * diffuser becomes the proxy's target, or the proxy's own service interface becomes a subscriber.
 */
#include "ipc/InvocateurMultipleCS.h"

namespace {

// Holds its own IPtr to the subscriber, but only borrows the description, the frame and the
// exception slot, so those three must stay valid until Traiter has run.
class TInvocationDecrite : public TInvocationMultiple {
 public:
  TInvocationDecrite(IPtr<IInterface> AAbonne, const TDescriptionInterface& ADescription, int32_t ARang, void* ATrame,
                     std::exception_ptr* AException)
      : FAbonne(std::move(AAbonne)), FDescription(ADescription), FRang(ARang), FTrame(ATrame), FException(AException) {}
  void Traiter() override {
    // All invocations of one call share the same slot. With subscribers A, B and C, if B throws, C
    // finds the slot filled and is skipped.
    if (FException && *FException) return;
    try {
      TConcentrateurDInterface::InvoquerSurCible(FAbonne.get(), FDescription, FRang, FTrame);
    } catch (...) {
      // With a null slot the exception is dropped here and the next subscribers are still called.
      if (FException) *FException = std::current_exception();
    }
  }

 private:
  IPtr<IInterface> FAbonne;
  const TDescriptionInterface& FDescription;
  int32_t FRang;
  void* FTrame;
  std::exception_ptr* FException;
};

}  // namespace

void TConcentrateurInvocateurMultiple::Invoquer(int32_t ARang, void* ATrame) { FInvocateur.Multidiffuser(ARang, ATrame); }

// A null APile gives the invoker a pile of its own; passing the same pile to several invokers puts
// their invocations in one queue.
TObjInvocateurMultipleDecrit::TObjInvocateurMultipleDecrit(const IPtr<IInfoServiceInvocable>& AInfo,
                                                           TypeGestionExceptionInvocationMultiple AGestion,
                                                           std::shared_ptr<TPileInvocationsMultiples> APile)
    : TObjetInterfacable(true),
      FGestion(AGestion),
      FPile(APile ? std::move(APile) : std::make_shared<TPileInvocationsMultiples>()) {
  FConcentrateur = std::make_unique<TConcentrateurInvocateurMultiple>(*this);
  FConcentrateur->AfterConstruction();
  FConcentrateur->SetConteneur(IPtr<IInterface>(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this))), false);
  FConcentrateur->ConstruireInterface(AInfo);
}

TObjInvocateurMultipleDecrit::~TObjInvocateurMultipleDecrit() {
  // The concentrator was given this object as its container, so that link is cut before the
  // concentrator is destroyed.
  FConcentrateur->SetConteneur(nullptr, false);
  FConcentrateur.reset();
}

// Refuses null and duplicates by returning false with the list unchanged. The list order is the
// order in which calls are queued, so AEnPremier places the subscriber ahead of the current ones.
bool TObjInvocateurMultipleDecrit::Abonner(const IPtr<IInterface>& AAbonne, bool AEnPremier) {
  if (!AAbonne || EstAbonne(AAbonne)) return false;
  FAbonnes.insert(AEnPremier ? FAbonnes.begin() : FAbonnes.end(), AAbonne);
  return true;
}

bool TObjInvocateurMultipleDecrit::EstAbonne(const IPtr<IInterface>& AAbonne) const {
  for (auto& a : FAbonnes)
    if (a == AAbonne) return true;
  return false;
}

void TObjInvocateurMultipleDecrit::Desabonner(const IPtr<IInterface>& AAbonne) {
  for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
    if (*it == AAbonne) {
      // Abonner keeps entries unique, so the first match is the only one; returning at once also
      // avoids using the iterator that erase invalidated.
      FAbonnes.erase(it);
      return;
    }
}

void TObjInvocateurMultipleDecrit::Multidiffuser(int32_t ARang, void* ATrame) {
  // A call made while suspended is dropped, not kept for later. Suspensions are counted: two
  // Suspendre need two Reprendre.
  if (FSuspensions != 0) return;
  // Keeps this object alive if a subscriber releases the last outside reference to it during
  // delivery.
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(this)));
  std::exception_ptr e;
  std::exception_ptr* pe = FGestion == geiAbandonner ? &e : nullptr;
  // Queueing finishes before Traiter starts the subscribers, so one that subscribes or
  // unsubscribes during its call does not disturb this loop.
  for (auto& a : FAbonnes) FPile->Empiler(new TInvocationDecrite(a, *FConcentrateur->Description(), ARang, ATrame, pe));
  FPile->Traiter();
  if (e) std::rethrow_exception(e);
}

TGestionnaireInvocateursMultiplesCS::~TGestionnaireInvocateursMultiplesCS() {
  // An exception leaving a destructor would end the program. The proxies are unlinked here, while
  // FListeProxies and FDecrits still exist.
  try {
    ViderListeProxies();
  } catch (...) {
  }
}

// The map holds the invoker, so the returned reference is good as long as its entry stays there. A
// new invoker is given no pile and therefore makes its own.
TObjInvocateurMultipleDecrit& TGestionnaireInvocateursMultiplesCS::ObtenirInvocateurPourInfo(
    const IPtr<IInfoServiceInvocable>& AInfo) {
  TGUID g = AInfo->GetGuidService();
  auto it = FDecrits.find(g);
  if (it != FDecrits.end()) return *it->second;
  IPtr<TObjInvocateurMultipleDecrit> inv(Creer<TObjInvocateurMultipleDecrit>(AInfo, FGestionException));
  FDecrits[g] = inv;
  return *inv;
}

void TGestionnaireInvocateursMultiplesCS::Associer(const IPtr<IProxyServiceInvocable>& AProxy,
                                                   TypeAssocProxyInvocateurMultiple AAssociation) {
  IPtr<IAvecInfoServiceInvocable> avecInfo;
  // A proxy that cannot describe its service is left unlinked, without an error.
  if (!Supports<IAvecInfoServiceInvocable>(AProxy, avecInfo)) return;
  TObjInvocateurMultipleDecrit& inv = ObtenirInvocateurPourInfo(avecInfo->GetInfoServiceInvocable());
  if (AAssociation == apiProxyDelencheInvocateur) {
    AProxy->SetInterface(inv.GetDiffuseur());
  } else {
    // By COM convention the raw pointer from QueryInterface already carries a reference, hence
    // Attacher rather than a plain IPtr construction.
    IInterface* brut = nullptr;
    if (AProxy->QueryInterface(AProxy->GetGuidService(), brut) == S_OK && brut)
      inv.Abonner(IPtr<IInterface>::Attacher(brut));
  }
}

// The direction is not recorded anywhere: a proxy with a target is taken as linked to a diffuser,
// and any other is looked for among the subscribers. That second path may create an invoker for
// the GUID, in which case Desabonner finds nothing to remove.
void TGestionnaireInvocateursMultiplesCS::Dissocier(const IPtr<IProxyServiceInvocable>& AProxy) {
  if (AProxy->GetInterface()) {
    AProxy->SetInterface(nullptr);
    return;
  }
  IPtr<IAvecInfoServiceInvocable> avecInfo;
  if (!Supports<IAvecInfoServiceInvocable>(AProxy, avecInfo)) return;
  TObjInvocateurMultipleDecrit& inv = ObtenirInvocateurPourInfo(avecInfo->GetInfoServiceInvocable());
  IInterface* brut = nullptr;
  if (AProxy->QueryInterface(AProxy->GetGuidService(), brut) == S_OK && brut)
    inv.Desabonner(IPtr<IInterface>::Attacher(brut));
}

void TGestionnaireInvocateursMultiplesCS::AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy,
                                                       TypeAssocProxyInvocateurMultiple AAssociation) {
  FListeProxies.AjouterProxy(AProxy);
  Associer(AProxy, AAssociation);
}

void TGestionnaireInvocateursMultiplesCS::ViderListeProxies() {
  // Links are undone before the list is emptied, because the list supplies the proxies to visit.
  for (auto& p : FListeProxies.TableauProxies(0xFFFFFFFFu)) Dissocier(p);
  FListeProxies.Vider();
}

// Links the other registry's proxies to the invokers of this one without adding them to
// FListeProxies, so ViderListeProxies here does not undo these links; DesabonnerProxies does.
void TGestionnaireInvocateursMultiplesCS::AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre,
                                                         TypeAssocProxyInvocateurMultiple AAssociation) {
  for (auto& p : AAutre.TableauProxies(0xFFFFFFFFu)) Associer(p, AAssociation);
}

void TGestionnaireInvocateursMultiplesCS::DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre) {
  for (auto& p : AAutre.TableauProxies(0xFFFFFFFFu)) Dissocier(p);
}
