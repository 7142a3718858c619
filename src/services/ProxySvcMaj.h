#pragma once
// A proxy of a service the other side of the update pipe publishes, marshalled with this side's own
// declaration of the interface (descriptions read from the other process name the records and arrays
// but cannot carry them). A call to a service the other side does not publish fails there with
// "Service non recensé".

#include <exception>
#include <string>

#include "core/ObjetInterfacable.h"
#include "ipc/AbonneInterlocuteurNeutre.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/ProxyServiceInvocable.h"
#include "ipc/SerialisationAuto.h"
#include "platform/rtl/Exception.h"

// Whether an error raised by a call says the other side does not publish the service.
inline bool EstServiceNonRecense(const Exception& AErreur) {
  return AErreur.Message().rfind("Service non recensé", 0) == 0;
}

template <class I>
IPtr<I> ProxyServiceSvcMaj(const IPtr<IInterlocuteur>& AImage, uint32_t AOptions, bool AAsynchrone) {
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<I>(AOptions), 0xFFFFFFFFu, AAsynchrone);
  IPtr<IInvocateurService> invocateur;
  AImage->GetFournisseurServices()->CreerInvocateur(invocateur, AImage, AImage->GetIdInterlocuteurOrig(), 0, 0);
  proxy->SetInvocateur(invocateur);
  IPtr<I> service;
  if (!Supports<I>(proxy, service)) return nullptr;
  return service;
}

