#pragma once
// Proxies of invocable services and the list of the services a peer offers. A proxy of a local
// service reads a request's parameters, calls the implementation and writes the outputs back; a
// proxy of a remote service offers the service's interface itself (generated) and hands every
// call's parameters to an invoker that carries them to the remote peer.

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "ipc/ConcentrateurDInterface.h"
#include "ipc/ObjetSerialisable.h"
#include "ipc/SerialisationGenerique.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ProxyServiceInvocable_RS_ProxyIntrouvable_S, "Service non recensé %s");
RESOURCESTRING(ProxyGeneriqueServiceInvocable_RS_AutorisationsAlterees,
               "Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
RESOURCESTRING(ProxyGeneriqueServiceInvocable_RS_SansImplementation_S,
               "Le service %s n'a pas d'implémentation dans ce processus.");

VR_DECLARE_EXCEPTION(EProxyNonRecense_GraveNePasIgnorer, Exception);

using TOctets = std::vector<uint8_t>;

// The bits a peer sets per call, left out of the security comparison.
inline constexpr uint32_t MasqueOptionsParAppel = 0x181090;

class IInvocateurService : public virtual IInterface {
 public:
  VR_INTERFACE(IInvocateurService, "{CE9E0713-0EB7-4B55-BEE5-1635DC1EADD8}");
  virtual uint32_t GetCodeClient() = 0;
  virtual bool EstInvocateurCallback() = 0;
  virtual IPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void Invoquer(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode, TOctets& AParametres,
                        uint32_t AOptions, bool AAsynchrone) = 0;
};

// What a host may record of the invocations it serves.
class IJournalInvocationsServices : public virtual IInterface {
 public:
  VR_INTERFACE(IJournalInvocationsServices, "{2D7F5C84-19E3-4A0B-86C2-5B0E4F9A1D37}");
  virtual void DebutInvocation(const std::string& ANomService, const std::string& ANomMethode) = 0;
  virtual void EchecInvocation(std::exception_ptr AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                               uint32_t AOptions) = 0;
  virtual void FinInvocation(const TGUID& AGuidService, int32_t AIndiceMethode) = 0;
};

// The per-call object that annex data yield at the destination.
class IDonneesAnnexesInvocation : public virtual IInterface {
 public:
  VR_INTERFACE(IDonneesAnnexesInvocation, "{7B0E2A96-C4D1-4F58-9A37-E8C61D5B2F40}");
  virtual void SetJournal(const IPtr<IJournalInvocationsServices>& AJournal) = 0;
  virtual void TerminerInvocation(bool ASucces) = 0;
};

// Writes the annex data of an outgoing call and reads them at its destination.
class IGestionDonneesAnnexes : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionDonneesAnnexes, "{93C1F7E5-6A28-4D0B-B5E4-0F2D8A7C3B19}");
  virtual void EcrireDonneesAnnexes(IFormatter* AFormateur, uint32_t AOptions) = 0;
  virtual void LireDonneesAnnexes(IPtr<IDonneesAnnexesInvocation>& ADonnees, IFormatter* AFormateur,
                                  uint32_t AOptions) = 0;
};

class IProxyServiceInvocable : public virtual IInterface {
 public:
  VR_INTERFACE(IProxyServiceInvocable, "{B670E164-117C-42AD-A167-7BED7ED77EDA}");
  virtual TGUID GetGuidService() = 0;
  virtual IPtr<IInterface> GetInterface() = 0;
  virtual void SetInterface(const IPtr<IInterface>& AInterface) = 0;
  virtual uint32_t GetMasqueClients() = 0;
  virtual bool GetAsynchronePossible() = 0;
  virtual IPtr<IInvocateurService> GetInvocateur() = 0;
  virtual void SetInvocateur(const IPtr<IInvocateurService>& AInvocateur) = 0;
  virtual void Executer(TOctets& AResultat, int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte,
                        const TOctets& AParametres, uint32_t AOptions,
                        const IPtr<IJournalInvocationsServices>& AJournal) = 0;
};

class TProxyServiceInvocable : public TObjetSerialisable, public virtual IProxyServiceInvocable {
  VR_SERIALISABLE(TProxyServiceInvocable, TObjetSerialisable);

 public:
  explicit TProxyServiceInvocable(bool AAutoLiberation = true) : TObjetSerialisable(AAutoLiberation) {}

  TGUID GetGuidService() override { return FGuidService; }
  IPtr<IInterface> GetInterface() override { return FImplementation; }
  void SetInterface(const IPtr<IInterface>& AInterface) override { FImplementation = AInterface; }
  uint32_t GetMasqueClients() override { return FMasqueClients; }
  bool GetAsynchronePossible() override { return FAsynchronePossible; }
  IPtr<IInvocateurService> GetInvocateur() override { return FInvocateur; }
  void SetInvocateur(const IPtr<IInvocateurService>& AInvocateur) override { FInvocateur = AInvocateur; }
  void Executer(TOctets&, int32_t, const IPtr<IContexteSerialisation>&, const TOctets&, uint32_t,
                const IPtr<IJournalInvocationsServices>&) override {}

 protected:
  TGUID FGuidService{};
  IPtr<IInterface> FImplementation;
  uint32_t FMasqueClients = 0xFFFFFFFFu;
  bool FAsynchronePossible = false;
  IPtr<IInvocateurService> FInvocateur;
};

class TProxyGeneriqueServiceInvocable;

class TConcentrateurServiceInvocable : public TConcentrateurDInterface {
 public:
  explicit TConcentrateurServiceInvocable(TProxyGeneriqueServiceInvocable& AProxy) : FProxy(AProxy) {}
  void Invoquer(int32_t ARang, void* ATrame) override;

 private:
  TProxyGeneriqueServiceInvocable& FProxy;
};

class TProxyGeneriqueServiceInvocable : public TProxyServiceInvocable, public virtual IAvecInfoServiceInvocable {
  VR_SERIALISABLE(TProxyGeneriqueServiceInvocable, TProxyServiceInvocable);

 public:
  // For reading a proxy sent by another process.
  explicit TProxyGeneriqueServiceInvocable(bool AAutoLiberation = true);
  TProxyGeneriqueServiceInvocable(const IPtr<IInfoServiceInvocable>& AInfo, uint32_t AMasqueClients,
                                  bool AAsynchronePossible, TypeClasseFormatSerialisation AFormat = nullptr);
  ~TProxyGeneriqueServiceInvocable() override;

  IPtr<IInfoServiceInvocable> GetInfoServiceInvocable() override { return FInfo; }
  void Executer(TOctets& AResultat, int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte,
                const TOctets& AParametres, uint32_t AOptions,
                const IPtr<IJournalInvocationsServices>& AJournal) override;
  bool EstAsynchronePossible();

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // The outgoing call of method ARang with its frame (the generated interface's calls).
  void InvoquerSortant(int32_t ARang, void* ATrame);

 protected:
  bool ObtenirInterface(const TGUID& AIID, IInterface*& AObjet) override;

 private:
  void Construire(const IPtr<IInfoServiceInvocable>& AInfo);
  IPtr<IInfoServiceInvocable> FInfo;
  std::unique_ptr<TConcentrateurServiceInvocable> FConcentrateur;
  TypeClasseFormatSerialisation FFormat;
};

class TListeProxiesServicesInvocables {
 public:
  TListeProxiesServicesInvocables() = default;
  TListeProxiesServicesInvocables(const TListeProxiesServicesInvocables&) = delete;
  TListeProxiesServicesInvocables& operator=(const TListeProxiesServicesInvocables&) = delete;
  virtual ~TListeProxiesServicesInvocables() = default;

  bool ProxyRecense(const TGUID& AGuid) const { return FProxies.count(AGuid) != 0; }
  IPtr<IProxyServiceInvocable> GetProxy(const TGUID& AGuid) const;
  void SetProxy(const TGUID& AGuid, const IPtr<IProxyServiceInvocable>& AProxy);
  void AjouterProxy(const IPtr<IProxyServiceInvocable>& AProxy);
  bool TryGetServiceDeGuid(const TGUID& AGuid, IPtr<IInterface>& AInterface) const;
  IPtr<IInterface> GetServiceDeGuid(const TGUID& AGuid) const;
  template <class I>
  bool TryGetService(IPtr<I>& AService) const {
    IPtr<IInterface> i;
    return TryGetServiceDeGuid(I::IID, i) && Supports<I>(i.get(), AService);
  }
  void Vider();
  std::vector<IPtr<IProxyServiceInvocable>> TableauProxies(uint32_t AMasque) const;
  void InvoquerService(TOctets& AResultat, const TGUID& AGuidService, int32_t AIndiceMethode, const TOctets& AParametres,
                       const TOctets& ADonneesAnnexes, const IPtr<IGestionDonneesAnnexes>& AGestion,
                       const IPtr<IContexteSerialisation>& AContexte, uint32_t AOptions);

  IPtr<IJournalInvocationsServices> JournalInvocations;

 private:
  std::map<TGUID, IPtr<IProxyServiceInvocable>> FProxies;
};

// The base of services offered to other processes: publishes its proxy in a list right after
// construction (CreerProxy, called by Creer<T>'s AfterConstruction through Publier).
class TServiceInvocable : public TObjetInterfacable {
 public:
  explicit TServiceInvocable(TListeProxiesServicesInvocables* AListe) : TObjetInterfacable(true), FListe(AListe) {}
  // Builds the description and the proxy and publishes them (call once, after construction).
  void Publier() { CreerProxy(); }

 protected:
  virtual void CreerProxy() = 0;
  void RecenserProxy(const IPtr<IProxyServiceInvocable>& AProxy);
  TListeProxiesServicesInvocables* FListe;
};

// Creates a service and publishes it in its list.
template <class T, class... A>
T* CreerServiceInvocable(A&&... AArgs) {
  T* s = Creer<T>(std::forward<A>(AArgs)...);
  IPtr<IInterface> garde(static_cast<IInterface*>(static_cast<TObjetInterfacable*>(s)));
  s->Publier();
  return s;
}
