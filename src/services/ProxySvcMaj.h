#pragma once
// The services the other side of the update pipe publishes: imported from it (RecupererServices),
// then each bound to this side's declaration of its interface, which marshals the records and arrays
// that a description read from the other process names without their C++ types. A call to a service
// the other side does not publish fails there with "Service non recensé".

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

// The imported proxy of I, replaced in the image's list by one of this side's declaration that calls
// through the imported proxy's invoker, in AFormat (the channel's); nil when the other side
// does not publish I. A description whose methods differ from this side's (another protocol)
// keeps its imported proxy, whose calls then fail on what it cannot marshal.
template <class I>
IPtr<I> ServiceImporteSvcMaj(const IPtr<IInterlocuteur>& AImage, uint32_t AOptions, bool AAsynchrone,
                             TypeClasseFormatSerialisation AFormat) {
  auto& liste = AImage->GetListeProxies();
  if (!liste.ProxyRecense(I::IID)) return nullptr;
  IPtr<IProxyServiceInvocable> importe = liste.GetProxy(I::IID);
  auto info = TInfoServiceInvocableAuto::Creer<I>(AOptions);
  IPtr<IAvecInfoServiceInvocable> avecInfo;
  bool memes = Supports<IAvecInfoServiceInvocable>(importe, avecInfo);
  IPtr<IInfoServiceInvocable> distante = memes ? avecInfo->GetInfoServiceInvocable() : nullptr;
  memes = distante && distante->NombreMethodes() == info->NombreMethodes();
  for (int32_t i = 0; memes && i < info->NombreMethodes(); ++i)
    memes = distante->GetMethode(i)->Nom == info->GetMethode(i)->Nom &&
            distante->GetMethode(i)->NombreParametres() == info->GetMethode(i)->NombreParametres();
  if (memes) {
    auto lie = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
        IPtr<IInfoServiceInvocable>(info), importe->GetMasqueClients(), AAsynchrone, AFormat);
    lie->SetInvocateur(importe->GetInvocateur());
    liste.AjouterProxy(lie);
  }
  IPtr<I> service;
  if (!liste.TryGetService(service)) return nullptr;
  return service;
}
