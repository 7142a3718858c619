#pragma once
// A proxy of a service the other side of the update pipe publishes, marshalled with this side's own
// declaration of the interface: descriptions read from the other process name the records and
// arrays but cannot carry them.

#include "ipc/I_Interlocuteur.h"
#include "ipc/ProxyServiceInvocable.h"
#include "ipc/SerialisationAuto.h"

template <class I>
IPtr<I> ProxyServiceSvcMaj(const IPtr<IInterlocuteur>& AImage, uint32_t AOptions, bool AAsynchrone) {
  // Only what the other side declared it publishes.
  IPtr<IInterface> publie;
  if (!AImage->GetListeProxies().TryGetServiceDeGuid(I::IID, publie)) return nullptr;
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<I>(AOptions), 0xFFFFFFFFu, AAsynchrone);
  IPtr<IInvocateurService> invocateur;
  AImage->GetFournisseurServices()->CreerInvocateur(invocateur, AImage, AImage->GetIdInterlocuteurOrig(), 0, 0);
  proxy->SetInvocateur(invocateur);
  IPtr<I> service;
  if (!Supports<I>(proxy, service)) return nullptr;
  return service;
}
