/*
 * Splits the service into a base and a derived class. The base keeps the activation flag, the
 * deferred requests still to run, the exchange counter and the subscriber invokers. The derived
 * class adds the communication thread, with a lock and two stacks for the actions queued to the
 * service, and takes on the running of actions and the stop, send and close requests. Activity has
 * two sources, the flag and work still waiting, so a service whose communication has stopped can
 * still report itself active until that work is done.
 */
#pragma once
// The main-thread face of a communication thread: an application service that receives the
// thread's events as queued actions, runs them in order when the main loop calls it and hands
// each event to the subscribers of its multicast invoker. Activation and deactivation block the
// caller in the wait service; a deactivation that takes more than 3000 ms becomes a forced stop.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/I_Attente.h"
#include "core/ObjetEmpilable.h"
#include "core/ServiceTremalin.h"
#include "ipc/I_AbonneCommunication.h"
#include "ipc/I_PointDAttacheCanauxCommunication.h"
#include "ipc/InvocateurMultiple.h"
#include "ipc/PileActionsAbonneCommunication.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ServiceCommunication_RS_EchecOuverture, "Échec de l'ouverture du canal de communication.");
RESOURCESTRING(ServiceCommunication_RS_DelaiOuvertureDepasse,
               "Le délai maximal pour l'ouverture du canal de communication est dépassé.");

// Tells whether deferred requests run before or after the processing. TServiceCommunication keeps
// a separate pending flag for each choice, so both can be waiting at once.
enum TypeOptionExecutionDemandeDiffereeService : int32_t {
  oedExecuterAvantTraitements = 0,
  oedExecuterApresTraitements = 1
};

class IAbonneServiceAvecDemandesDifferees : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneServiceAvecDemandesDifferees, "{0B6E3F92-7D14-4A5C-8E29-C1F4A7B3D658}");
  virtual void ExecuterDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) = 0;
  virtual void VerifierInactivite() = 0;
};

// Lets one call on this object reach the subscribers of the interface: each override wraps the
// call in a lambda that Diffuser applies to a subscriber. A method added to the interface needs
// its own override here, otherwise the class stays abstract.
template <>
class TDiffuseur<IAbonneServiceAvecDemandesDifferees> : public TDiffuseurBase<IAbonneServiceAvecDemandesDifferees> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void ExecuterDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) override {
    // The lambda captures AOption by reference, so it is valid only while this method runs and
    // must not be kept for a later call.
    Diffuser([&](IAbonneServiceAvecDemandesDifferees& a) { a.ExecuterDemandesDifferees(AOption); });
  }
  void VerifierInactivite() override {
    Diffuser([&](IAbonneServiceAvecDemandesDifferees& a) { a.VerifierInactivite(); });
  }
};

using TPtrPileInvocations = std::shared_ptr<TPileInvocationsMultiples>;

class IServiceCommunication : public virtual IServiceTremalin {
 public:
  VR_INTERFACE(IServiceCommunication, "{E83B5A19-2C6F-4D07-9B41-6A2D8C5E3F17}");
  virtual TPtrPileInvocations GetPileInvocations() = 0;
  virtual void SetPileInvocations(TPtrPileInvocations APile) = 0;
  virtual IPtr<IInvocateurMultiple<IAbonneCommunication>> GetInvocateurAbonnes() = 0;
  virtual void SetInvocateurAbonnes(IPtr<IInvocateurMultiple<IAbonneCommunication>> AInvocateur) = 0;
  virtual IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> GetInvocateurDemandesDifferees() = 0;
  virtual void SetInvocateurDemandesDifferees(IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> AInvocateur) = 0;
  virtual bool GetActif() = 0;
  // Blocking: returns once the communication started (raising what made it fail) or stopped.
  virtual void SetActif(bool AActif) = 0;
  virtual void Demarrer() = 0;
  virtual void DemanderArret(bool AForcer) = 0;
  // ADonnees is a non-const reference, so an implementation may change or empty it; a caller that
  // still needs the bytes afterwards should keep its own copy.
  virtual void DemanderEnvoiDonnees(THandle ACanal, TOctets& ADonnees, int32_t AIdEchange) = 0;
  virtual void DemanderExecutionDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) = 0;
  virtual void DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                                      TypeGraviteErreurCommunication AGravite) = 0;
  // 1, 2, ... the largest signed 32-bit value, then 1 again.
  virtual int32_t NouvelIdEchange() = 0;
};

// A forward declaration is enough for the unique_ptr member below, and it keeps the thread's
// header out of the files that include this one.
class TThreadCommunication;

// Remains abstract: TraiterActions and the stop, send and close requests have no implementation at
// this level, so a derived class has to supply them.
class TServiceCommunication : public TObjetInterfacable, public IServiceCommunication {
 public:
  TServiceCommunication(IPtr<IAttente> AAttente, bool ASignalerActivite);
  ~TServiceCommunication() override;

  // IServiceTremalin
  bool EstActif() override { return FActif || ATravailEnAttente(); }
  void Activer(bool AActif) override;
  bool Executer() override;
  bool Entrer() override;
  // Decrements with no lower bound, so each call must be matched by an earlier successful entry;
  // an extra one would take the counter below zero.
  void Sortir() override { --FNbEntrees; }

  TPtrPileInvocations GetPileInvocations() override { return FPileInvocations; }
  void SetPileInvocations(TPtrPileInvocations APile) override { FPileInvocations = std::move(APile); }
  IPtr<IInvocateurMultiple<IAbonneCommunication>> GetInvocateurAbonnes() override { return FInvocateurAbonnes; }
  void SetInvocateurAbonnes(IPtr<IInvocateurMultiple<IAbonneCommunication>> AInvocateur) override {
    FInvocateurAbonnes = std::move(AInvocateur);
  }
  IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> GetInvocateurDemandesDifferees() override {
    return FInvocateurDemandesDifferees;
  }
  void SetInvocateurDemandesDifferees(IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> AInvocateur) override {
    FInvocateurDemandesDifferees = std::move(AInvocateur);
  }
  // Reports the flag alone, whereas EstActif also counts waiting work. With FActif false and
  // FExecuterApres true, this returns false and EstActif returns true.
  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override;
  void Demarrer() override;
  void DemanderExecutionDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) override;
  int32_t NouvelIdEchange() override;

  // Returns a reference to the member, not a new counted pointer: it must not be used after the
  // service is destroyed.
  const IPtr<IAttente>& Attente() const { return FAttente; }

 protected:
  virtual void TraiterDesactivationThread();
  virtual void TraiterActions() = 0;
  // EstActif calls this virtually, so an override that adds other kinds of waiting work should
  // keep these two flags in its answer, or deferred requests would no longer hold the service
  // active.
  virtual bool ATravailEnAttente() { return FExecuterAvant || FExecuterApres; }
  void AuxAbonnes(const std::function<void(IAbonneCommunication&)>& AAppel);

  IPtr<IAttente> FAttente;
  bool FActif = false;
  bool FSignalerActivite;
  IPtr<IAbonneCommunication> FDelegueAbonne;

 private:
  // The delegate needs this to reach the private SurActivation and the protected state of the
  // service.
  friend class TDelegueAbonneServiceCommunication;
  void SurActivation();

  TPtrPileInvocations FPileInvocations;
  IPtr<IInvocateurMultiple<IAbonneCommunication>> FInvocateurAbonnes;
  IPtr<IInvocateurMultiple<IAbonneServiceAvecDemandesDifferees>> FInvocateurDemandesDifferees;
  // Starts one below the first number handed out, which leaves 0 unused as an exchange number. The
  // return to 1 must be decided before incrementing 2147483647, since signed overflow is
  // undefined.
  int32_t FDernierIdEchange = 0;
  int32_t FNbEntrees = 0;
  // A flag, not a count: several requests with the same option made before the next run are held
  // as one.
  bool FExecuterAvant = false;
  bool FExecuterApres = false;
};

// The service over one attach point, owning its communication thread while it runs.
class TServiceCommPointDAttache : public TServiceCommunication, private IAvecPileActionsAbonneCommunication {
 public:
  TServiceCommPointDAttache(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, IPtr<IAttente> AAttente,
                            bool AEncapsuler);
  // Has to be defined where TThreadCommunication is a complete type, because destroying FThread
  // deletes the thread object.
  ~TServiceCommPointDAttache() override;
  static IPtr<IServiceCommunication> Creer(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                           IPtr<IAttente> AAttente, bool AEncapsuler);

  void Demarrer() override;
  void DemanderArret(bool AForcer) override;
  void DemanderEnvoiDonnees(THandle ACanal, TOctets& ADonnees, int32_t AIdEchange) override;
  void DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                              TypeGraviteErreurCommunication AGravite) override;

 protected:
  void TraiterDesactivationThread() override;
  void TraiterActions() override;
  bool ATravailEnAttente() override;

 private:
  // Private, like the base it comes from: outside code can't queue actions through the service's
  // type, only through an object to which the service has passed itself as that interface.
  void EmpilerAction(TActionAbonneCommunication* AAction) override;

  IPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  bool FEncapsuler;
  // Declared before the lock and the stacks, which are therefore destroyed first. A thread that
  // can still queue actions must be stopped and released before member destruction begins.
  std::unique_ptr<TThreadCommunication> FThread;
  std::mutex FVerrou;
  // The same pair as in TThreadCommunication, where the incoming stack is filled under the lock
  // and then moved into this one, so that actions run without the lock held.
  TPileObjetsEmpilables FPileEnTraitement;
  TPileObjetsEmpilables FPileEntrante;
  int32_t FEtatPile = -1;
  IPtr<IAbonneCommunication> FProxyAbonne;
};
