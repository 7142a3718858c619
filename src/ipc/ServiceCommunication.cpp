/*
 * Runs a communication service whose channel work happens on a separate thread, while its
 * subscribers are called from Executer. EmpilerAction queues actions under a lock; TraiterActions
 * takes them over and executes them on the internal delegate, which updates the service or passes
 * the event to the subscribers. SetActif makes a blocking call of this flow: it subscribes a
 * condition object, starts or stops the thread and waits for the outcome. Handling the
 * deactivation joins and releases the thread, so that a later Demarrer can create a new one.
 */
#include "ipc/ServiceCommunication.h"

#include <limits>

#include "core/VrTickCount.h"
#include "ipc/ThreadCommunication.h"

// The service's own subscriber: the queued actions are executed on it.
class TDelegueAbonneServiceCommunication : public TObjetInterfacable, public IAbonneCommunication {
 public:
  // A plain reference, because the service owns this delegate through FDelegueAbonne; a counted
  // one would form a cycle.
  explicit TDelegueAbonneServiceCommunication(TServiceCommunication& AService)
      : TObjetInterfacable(true), FService(AService) {}
  void TraiterActivation() override { FService.SurActivation(); }
  void TraiterDesactivation() override { FService.TraiterDesactivationThread(); }
  void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) override {
    FService.AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterOuvertureCanal(ACanal, ANomCanal); });
  }
  void TraiterFermetureCanal(THandle ACanal) override {
    FService.AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterFermetureCanal(ACanal); });
  }
  void TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) override {
    FService.AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterEnvoiDonnees(ACanal, AIdEchange); });
  }
  void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) override {
    FService.AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterReceptionDonnees(ACanal, ADonnees); });
  }
  void TraiterErreur(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) override {
    FService.AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterErreur(ACanal, AMessage, AGravite); });
  }
  void TraiterTrace(const std::string& ATrace) override {
    FService.AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterTrace(ATrace); });
  }

 private:
  TServiceCommunication& FService;
};

namespace {

// Serves one SetActif call, listening as a subscriber and answering the wait as its end condition.
// Handlers gather errors instead of throwing them; Verifier throws them, joined in one message,
// once the wait is over.
class TConditionAttenteActivationServiceCommunication : public TObjetInterfacable,
                                                        public IConditionFinDAttente,
                                                        public IAbonneCommunication {
 public:
  explicit TConditionAttenteActivationServiceCommunication(bool AActivation)
      : TObjetInterfacable(true), FActivation(AActivation) {}

  void TraiterActivation() override {
    if (FActivation) FTerminee = true;
  }
  void TraiterDesactivation() override {
    // A stop that follows a successful opening is no opening error, so a finished wait ignores it.
    if (FTerminee) return;
    // The general message is added only if no error came first, so a more precise one stands
    // alone.
    if (FActivation && !FEnErreur) Enregistrer(LoadResString(ServiceCommunication_RS_EchecOuverture));
    FTerminee = true;
  }
  void TraiterOuvertureCanal(THandle, const std::string&) override {}
  void TraiterFermetureCanal(THandle) override {}
  void TraiterEnvoiDonnees(THandle, int32_t) override {}
  void TraiterReceptionDonnees(THandle, TOctets&) override {}
  void TraiterErreur(THandle, const std::string& AMessage, TypeGraviteErreurCommunication) override {
    if (FActivation && !FTerminee) Enregistrer(AMessage);
  }
  void TraiterTrace(const std::string&) override {}

  bool EstTerminee(bool AArretApplication, bool) override {
    if (!FTerminee) {
      // Application shutdown breaks off an opening but not a closing, which still has to run to
      // its end.
      if (AArretApplication && FActivation) {
        Enregistrer(LoadResString(I_Attente_RS_ArretApplication));
        FTerminee = true;
      } else if (FEcheance != std::numeric_limits<int64_t>::max() && TickCountMs() >= FEcheance) {
        Enregistrer(LoadResString(ServiceCommunication_RS_DelaiOuvertureDepasse));
        FTerminee = true;
      }
    }
    return FTerminee;
  }

  void SetDelai(int64_t ADelai) {
    // A delay of 0 means no deadline; 3000 set at tick 10000 gives 13000, and the first check from
    // that tick on ends the wait.
    FEcheance = ADelai == 0 ? std::numeric_limits<int64_t>::max() : TickCountMs() + ADelai;
    // Rearms the condition: after a timeout, the forced stop's wait would otherwise end at once.
    FTerminee = false;
  }
  void Verifier() {
    if (FEnErreur) throw Exception(FMessageErreur);
  }

 private:
  void Enregistrer(const std::string& AMessage) {
    if (!FMessageErreur.empty()) FMessageErreur += "\r\n";
    FMessageErreur += AMessage;
    FEnErreur = true;
  }
  bool FTerminee = false;
  bool FActivation;
  int64_t FEcheance = std::numeric_limits<int64_t>::max();
  bool FEnErreur = false;
  std::string FMessageErreur;
};

class TConditionAttenteArretServiceCommunication : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionAttenteArretServiceCommunication(IServiceCommunication& AService)
      : TObjetInterfacable(true), FService(AService) {}
  bool EstTerminee(bool, bool) override {
    // The wait also ends if the service is active again, since a restart would otherwise prolong
    // it. The answer is kept once true.
    if (!FTerminee) FTerminee = !FService.EstActif() || FService.GetActif();
    return FTerminee;
  }

 private:
  IServiceCommunication& FService;
  bool FTerminee = false;
};

}  // namespace

TServiceCommunication::TServiceCommunication(IPtr<IAttente> AAttente, bool ASignalerActivite)
    : TObjetInterfacable(true), FAttente(std::move(AAttente)), FSignalerActivite(ASignalerActivite) {
  FDelegueAbonne = CreerInterface<IAbonneCommunication, TDelegueAbonneServiceCommunication>(*this);
}

TServiceCommunication::~TServiceCommunication() = default;

void TServiceCommunication::AuxAbonnes(const std::function<void(IAbonneCommunication&)>& AAppel) {
  if (FInvocateurAbonnes)
    if (auto d = FInvocateurAbonnes->GetDiffuseur()) AAppel(*d);
}

void TServiceCommunication::SurActivation() {
  FActif = true;
  AuxAbonnes([](IAbonneCommunication& a) { a.TraiterActivation(); });
  if (FSignalerActivite && FAttente) FAttente->ActiverReveilSurInactiviteLongue();
}

void TServiceCommunication::TraiterDesactivationThread() {
  // Tested before FActif is cleared: a start that failed before activation never switched this
  // wake-up on, so there is nothing to undo.
  if (FSignalerActivite && FAttente && FActif) FAttente->DesactiverReveilSurInactiviteLongue();
  FActif = false;
  AuxAbonnes([](IAbonneCommunication& a) { a.TraiterDesactivation(); });
}

void TServiceCommunication::Activer(bool AActif) {
  SetActif(AActif);
  if (!AActif && ATravailEnAttente() && FAttente)
    FAttente->Attendre(CreerInterface<IConditionFinDAttente, TConditionAttenteArretServiceCommunication>(*this), 0);
}

bool TServiceCommunication::Entrer() {
  ++FNbEntrees;
  return true;
}

// Requests deferred to "before" run ahead of the queued actions, those for "after" behind them.
// Each flag is cleared before its requests run, so a demand made meanwhile is not wiped. An
// "after" demand made by an action is served in the same pass, a "before" one in a later pass. The
// result is true when no work is left.
bool TServiceCommunication::Executer() {
  if (FPileInvocations) FPileInvocations->Traiter();
  if (FExecuterAvant) {
    FExecuterAvant = false;
    if (FInvocateurDemandesDifferees)
      FInvocateurDemandesDifferees->GetDiffuseur()->ExecuterDemandesDifferees(oedExecuterAvantTraitements);
  }
  TraiterActions();
  if (FExecuterApres) {
    FExecuterApres = false;
    if (FInvocateurDemandesDifferees)
      FInvocateurDemandesDifferees->GetDiffuseur()->ExecuterDemandesDifferees(oedExecuterApresTraitements);
  }
  if (FSignalerActivite && FInvocateurDemandesDifferees) FInvocateurDemandesDifferees->GetDiffuseur()->VerifierInactivite();
  return !ATravailEnAttente();
}

// FActif is not set here; it changes when the activation or deactivation event is handled. The
// condition is subscribed before the thread is started or stopped, so that it misses no event.
void TServiceCommunication::SetActif(bool AActif) {
  if (AActif == FActif) return;
  auto* objet = Creer<TConditionAttenteActivationServiceCommunication>(AActif);
  IPtr<IAbonneCommunication> abonne(objet);
  IPtr<IConditionFinDAttente> condition(objet);
  if (FInvocateurAbonnes) FInvocateurAbonnes->Abonner(abonne);
  // Unsubscribes the condition even when Demarrer or Verifier throws.
  struct TRetrait {
    TServiceCommunication& S;
    IPtr<IAbonneCommunication>& A;
    ~TRetrait() {
      if (S.FInvocateurAbonnes) S.FInvocateurAbonnes->Desabonner(A);
    }
  } retrait{*this, abonne};
  if (AActif) {
    Demarrer();
    FAttente->Attendre(condition, 0);
    objet->Verifier();
  } else {
    // Closing has two steps: a plain request with 3000 ms to finish, then, if FActif is still set,
    // a forced stop without a deadline. Verifier is not called, so a timeout recorded here is not
    // thrown.
    DemanderArret(false);
    objet->SetDelai(3000);
    FAttente->Attendre(condition, 3000);
    if (FActif) {
      DemanderArret(true);
      objet->SetDelai(0);
      FAttente->Attendre(condition, 0);
    }
  }
}

void TServiceCommunication::Demarrer() {
  if (TServicesApplication::GetArretEnCours(dsiIdle)) throw Exception(LoadResString(I_Attente_RS_ArretApplication));
}

void TServiceCommunication::DemanderExecutionDemandesDifferees(TypeOptionExecutionDemandeDiffereeService AOption) {
  if (AOption == oedExecuterAvantTraitements) {
    FExecuterAvant = true;
  } else {
    FExecuterApres = true;
  }
}

int32_t TServiceCommunication::NouvelIdEchange() {
  // Going back to 0 before the increment avoids signed overflow: after 2147483647 the next id is
  // 1.
  if (FDernierIdEchange == std::numeric_limits<int32_t>::max()) FDernierIdEchange = 0;
  return ++FDernierIdEchange;
}

// The base is initialised first, so SignalerActivite is called on APointDAttache before the member
// takes it over. It must not be null.
TServiceCommPointDAttache::TServiceCommPointDAttache(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                     IPtr<IAttente> AAttente, bool AEncapsuler)
    : TServiceCommunication(std::move(AAttente), APointDAttache->SignalerActivite()),
      FPointDAttache(std::move(APointDAttache)),
      FEncapsuler(AEncapsuler) {}

// An exception must not leave a destructor, hence the empty catch. Activer(false) requests no stop
// when FActif is false, so a thread that never became active is stopped by force here. It goes
// before the stacks are emptied, because its proxy refers back to this object.
TServiceCommPointDAttache::~TServiceCommPointDAttache() {
  try {
    Activer(false);
  } catch (...) {
  }
  if (FThread) {
    FThread->Proxy().DemanderArret(true);
    FThread.reset();
  }
  FPileEntrante.Vider(true);
  FPileEnTraitement.Vider(true);
}

IPtr<IServiceCommunication> TServiceCommPointDAttache::Creer(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                             IPtr<IAttente> AAttente, bool AEncapsuler) {
  return CreerInterface<IServiceCommunication, TServiceCommPointDAttache>(std::move(APointDAttache),
                                                                          std::move(AAttente), AEncapsuler);
}

void TServiceCommPointDAttache::Demarrer() {
  TServiceCommunication::Demarrer();
  // A thread left from an opening that was broken off is kept, not doubled.
  if (FThread) return;
  FProxyAbonne = CreerInterface<TProxyAbonneCommunication>(static_cast<IAvecPileActionsAbonneCommunication&>(*this));
  FThread = std::make_unique<TThreadCommunication>(IPtr<IReveilThread>(FAttente.get()), FPointDAttache, FProxyAbonne,
                                                   FEncapsuler);
  FThread->Start();
}

void TServiceCommPointDAttache::DemanderArret(bool AForcer) {
  if (FThread) FThread->Proxy().DemanderArret(AForcer);
}

void TServiceCommPointDAttache::DemanderEnvoiDonnees(THandle ACanal, TOctets& ADonnees, int32_t AIdEchange) {
  if (FThread) FThread->Proxy().DemanderEnvoiDonnees(ACanal, std::move(ADonnees), AIdEchange);
  // The caller's buffer ends up empty in both cases; without a thread the data is dropped and no
  // error is raised.
  ADonnees.clear();
}

void TServiceCommPointDAttache::DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                                                       TypeGraviteErreurCommunication AGravite) {
  if (FThread) FThread->Proxy().DemanderFermetureCanal(ACanal, AMessage, AGravite);
}

// FEtatPile is 0 when something was pushed since the last transfer, -1 otherwise. Only a push that
// finds the stack empty wakes the service: of three pushes before a transfer, the first does. The
// wake-up comes after the lock is released.
void TServiceCommPointDAttache::EmpilerAction(TActionAbonneCommunication* AAction) {
  bool etaitVide;
  {
    std::lock_guard l(FVerrou);
    etaitVide = FPileEntrante.EstVide();
    FPileEntrante.Empiler(AAction);
    FEtatPile = 0;
  }
  if (etaitVide && FAttente) FAttente->Reveiller();
}

// The lock covers the transfer but not the execution, so handlers do not hold up threads that
// push.
void TServiceCommPointDAttache::TraiterActions() {
  {
    std::lock_guard l(FVerrou);
    FPileEnTraitement.TransfererDepuis(FPileEntrante);
    FEtatPile = -1;
  }
  TObjetEmpilable* o;
  while (FPileEnTraitement.TryDepiler(o)) {
    // Frees the action even if Executer throws; those behind it stay in FPileEnTraitement, which
    // ATravailEnAttente counts as work.
    std::unique_ptr<TObjetEmpilable> liberer(o);
    static_cast<TActionAbonneCommunication*>(o)->Executer(*FDelegueAbonne);
  }
  bool rien;
  {
    std::lock_guard l(FVerrou);
    // An action pushed while the others ran has set FEtatPile back to 0; the deactivation is then
    // left to a later pass, after that action.
    rien = FEtatPile == -1;
  }
  if (FThread && FThread->Finished() && rien) TraiterDesactivationThread();
}

bool TServiceCommPointDAttache::ATravailEnAttente() {
  if (TServiceCommunication::ATravailEnAttente()) return true;
  std::lock_guard l(FVerrou);
  return !FPileEnTraitement.EstVide() || FEtatPile != -1;
}

void TServiceCommPointDAttache::TraiterDesactivationThread() {
  if (FThread) {
    // FThread is emptied first, so a call made by a handler further down finds no thread and does
    // not repeat this block.
    std::unique_ptr<TThreadCommunication> thread = std::move(FThread);
    thread->WaitFor();
    if (std::exception_ptr e = thread->GetExceptionNonGeree(true, false)) {
      std::string message;
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        message = x.what();
      }
      // Reported ahead of the deactivation, so a SetActif waiting for the opening records this
      // message instead of the general failure.
      AuxAbonnes([&](IAbonneCommunication& a) { a.TraiterErreur(INVALID_HANDLE_VALUE, message, gecPonctuelle); });
    }
    thread.reset();
    FProxyAbonne.reset();
  }
  TServiceCommunication::TraiterDesactivationThread();
}
