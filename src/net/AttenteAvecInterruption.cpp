/*
 * Each wait is passed on with its end condition wrapped, so the cancel source is polled whenever
 * the inner wait tests that condition. The guard object sets the action for one operation and
 * clears it afterwards. The wrapper keeps a plain reference to the wait service, which must
 * therefore outlive the wait.
 */
#include "net/AttenteAvecInterruption.h"

namespace {

class TConditionAvecInterruption : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionAvecInterruption(IPtr<IConditionFinDAttente> ACondition, TAttenteAvecInterruption& AAttente)
      : TObjetInterfacable(true), FCondition(std::move(ACondition)), FAttente(AAttente) {}
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override {
    FAttente.VerifierInterruption();
    return FCondition->EstTerminee(AArretApplication, ATraitementPermis);
  }

 private:
  IPtr<IConditionFinDAttente> FCondition;
  TAttenteAvecInterruption& FAttente;
};

}  // namespace

TAttenteAvecInterruption::TAttenteAvecInterruption(IPtr<IAttente> AAttente)
    : TObjetInterfacable(true), FAttente(std::move(AAttente)) {}

void TAttenteAvecInterruption::VerifierInterruption() {
  if (!FAction || !FSource || !FSource->InterruptionDemandee()) return;
  // Taken out and emptied before the call, so an action that waits in turn and comes back here
  // finds nothing to run. The explicit null is needed because a moved-from std::function has an
  // unspecified state.
  auto action = std::move(FAction);
  FAction = nullptr;
  action();
}

void TAttenteAvecInterruption::Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) {
  FAttente->Attendre(CreerInterface<IConditionFinDAttente, TConditionAvecInterruption>(ACondition, *this),
                     ADelaiMaxAvantVerif);
}

TGardeActionInterruption::TGardeActionInterruption(const IPtr<IAttente>& AAttente, std::function<void()> AAction) {
  if (Supports<IAttenteAvecInterruption>(static_cast<IInterface*>(AAttente.get()), FAttente))
    FAttente->SetActionInterruption(std::move(AAction));
}

TGardeActionInterruption::~TGardeActionInterruption() {
  if (FAttente) FAttente->SetActionInterruption(nullptr);
}
