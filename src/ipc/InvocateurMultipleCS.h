#pragma once
// Multicast between processes: the registry of multicast invokers extended with a list of service
// proxies, so that notifications a peer receives for a service reach the local subscribers, and
// notifications made locally reach the remote service.
//
// The invokers here work on a service description (the generated implementation of a declared
// invocable interface): a call on the diffuser is delivered to every subscriber through the
// shared queue of TPileInvocationsMultiples, in order, with the exception handling of the
// registry (geiAbandonner).

#include <map>
#include <memory>
#include <vector>

#include "ipc/ConcentrateurDInterface.h"
#include "ipc/InvocateurMultiple.h"
#include "ipc/ProxyServiceInvocable.h"

enum TypeAssocProxyInvocateurMultiple {
  apiProxyDelencheInvocateur,  // calls reaching the proxy from a peer go to the local subscribers
  apiInvocateurDelencheProxy   // calls on the local invoker go to the remote service
};

class TObjInvocateurMultipleDecrit;

class TConcentrateurInvocateurMultiple : public TConcentrateurDInterface {
 public:
  explicit TConcentrateurInvocateurMultiple(TObjInvocateurMultipleDecrit& AInvocateur) : FInvocateur(AInvocateur) {}
  void Invoquer(int32_t ARang, void* ATrame) override;

 private:
  TObjInvocateurMultipleDecrit& FInvocateur;
};

// A multicast invoker over a described interface; subscribers are held as IInterface.
class TObjInvocateurMultipleDecrit : public TObjetInterfacable, public IAvecInfoServiceInvocable {
 public:
  TObjInvocateurMultipleDecrit(const IPtr<IInfoServiceInvocable>& AInfo, TypeGestionExceptionInvocationMultiple AGestion,
                               std::shared_ptr<TPileInvocationsMultiples> APile = nullptr);
  ~TObjInvocateurMultipleDecrit() override;

  IPtr<IInfoServiceInvocable> GetInfoServiceInvocable() override { return FConcentrateur->Info(); }
  // The generated interface (its face for the service's GUID answers queries).
  IPtr<IInterface> GetDiffuseur() { return FConcentrateur->GetInterfaceGeneree(); }
  int32_t NombreAbonnes() const { return static_cast<int32_t>(FAbonnes.size()); }
  bool Abonner(const IPtr<IInterface>& AAbonne, bool AEnPremier = false);
  bool EstAbonne(const IPtr<IInterface>& AAbonne) const;
  void Desabonner(const IPtr<IInterface>& AAbonne);
  void Suspendre() { ++FSuspensions; }
  void Reprendre() { --FSuspensions; }

  void Multidiffuser(int32_t ARang, void* ATrame);

 private:
  TypeGestionExceptionInvocationMultiple FGestion;
  std::shared_ptr<TPileInvocationsMultiples> FPile;
  std::vector<IPtr<IInterface>> FAbonnes;
  std::unique_ptr<TConcentrateurInvocateurMultiple> FConcentrateur;
  int32_t FSuspensions = 0;
};

class TGestionnaireInvocateursMultiplesCS : public TGestionnaireInvocateursMultiples {
 public:
  TGestionnaireInvocateursMultiplesCS() : TGestionnaireInvocateursMultiples(geiAbandonner) {}
  ~TGestionnaireInvocateursMultiplesCS() override;

  // The invoker of a description, made on demand, one per service GUID.
  TObjInvocateurMultipleDecrit& ObtenirInvocateurPourInfo(const IPtr<IInfoServiceInvocable>& AInfo);
  template <class I>
  TObjInvocateurMultipleDecrit& ObtenirInvocateurDecrit() {
    return ObtenirInvocateurPourInfo(TInfoServiceInvocableAuto::Creer<I>());
  }

  void AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy, TypeAssocProxyInvocateurMultiple AAssociation);
  std::vector<IPtr<IProxyServiceInvocable>> TableauProxies(uint32_t AMasque) const { return FListeProxies.TableauProxies(AMasque); }
  void InvoquerService(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode, const TOctets& AParametres,
                       const TOctets& ADonneesAnnexes, const IPtr<IGestionDonneesAnnexes>& AGestion,
                       const IPtr<IContexteSerialisation>& AContexte, uint32_t AOptions) {
    FListeProxies.InvoquerService(AResultat, AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes, AGestion,
                                  AContexte, AOptions);
  }
  void ViderListeProxies();
  void AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre, TypeAssocProxyInvocateurMultiple AAssociation);
  void DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre);
  TListeProxiesServicesInvocables& ListeProxies() { return FListeProxies; }

 private:
  void Associer(const IPtr<IProxyServiceInvocable>& AProxy, TypeAssocProxyInvocateurMultiple AAssociation);
  void Dissocier(const IPtr<IProxyServiceInvocable>& AProxy);
  TListeProxiesServicesInvocables FListeProxies;
  std::map<TGUID, IPtr<TObjInvocateurMultipleDecrit>> FDecrits;
};
