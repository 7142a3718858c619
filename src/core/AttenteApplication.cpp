#include "core/AttenteApplication.h"

#include "core/ServiceTremalin.h"

namespace {

// Over when the loop's termination is requested, or when the main-loop condition is.
class TConditionFinBouclePrincipale : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionFinBouclePrincipale(IPtr<IConditionFinDAttente> ACondition)
      : TObjetInterfacable(true), FCondition(std::move(ACondition)) {}
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override {
    return AArretApplication || FCondition->EstTerminee(AArretApplication, ATraitementPermis);
  }

 private:
  IPtr<IConditionFinDAttente> FCondition;
};

}  // namespace

TAttenteApplication::TAttenteApplication(TBoucleEvenements* ABoucle)
    : FBoucle(ABoucle ? *ABoucle : BoucleEvenementsPrincipale()) {}

void TAttenteApplication::Reveiller() { FBoucle.Reveiller(); }

TJetonFenetres TAttenteApplication::DesactiverFenetres() { return FBoucle.DesactiverFenetres(); }

void TAttenteApplication::ReactiverFenetres(const TJetonFenetres& AJeton) { FBoucle.ReactiverFenetres(AJeton); }

void TAttenteApplication::PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis) {
  ATraitementPermis = true;
  if (FBoucle.TraiterUnMessage(0)) {
    // One message handled: test the condition again before anything else.
    APeutAttendre = false;
    return;
  }
  // Idle: sleep only when the idle services have nothing more to do.
  APeutAttendre = TServicesApplication::Invoquer(dsiIdle);
}

void TAttenteApplication::Dormir(int64_t ADelaiMs) { FBoucle.TraiterUnMessage(ADelaiMs); }

void TAttenteApplication::ExecuterBouclePrincipale() {
  TServicesApplication::SetBouclePrincipaleActive(true);
  IPtr<IConditionFinDAttente> condition = TConditionAttenteBouclePrincipale::CreerCondition();
  IPtr<IConditionFinDAttente> fin = CreerInterface<IConditionFinDAttente, TConditionFinBouclePrincipale>(condition);
  try {
    while (!FBoucle.TerminaisonDemandee()) Attendre(fin, 0);
    // A last pass for the main-loop services.
    condition->EstTerminee(true, true);
  } catch (...) {
    TServicesApplication::Arreter(dsiBouclePrincApp);
    TServicesApplication::SetBouclePrincipaleActive(false);
    throw;
  }
  TServicesApplication::Arreter(dsiBouclePrincApp);
  TServicesApplication::SetBouclePrincipaleActive(false);
}
