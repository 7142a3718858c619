/*
 * Runs the main thread's waits by handling the application's messages until a condition holds,
 * with a timer that bounds how long the loop may sleep between two tests. The delay of the running
 * wait, the count of outside wakers and the application's terminated state all feed
 * AjusterMinuterie, which works out the timer's state afresh from them. A change of the delay, or
 * of the count from or to zero, must therefore be followed by that call.
 */
#include "shell/AttenteApplicationVcl.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Application.h"

namespace {
class TJetonFormes : public TInterfacedObject {
 public:
  explicit TJetonFormes(std::vector<TForm*> AFormes) : Formes(std::move(AFormes)) {}
  std::vector<TForm*> Formes;
};
}  // namespace

TAttenteApplicationVcl::TAttenteApplicationVcl() : FMinuterie(std::make_unique<TTimer>()) {
  FMinuterie->OnTimer = [] {};  // its only effect: the loop's sleep ends
  FMinuterie->SetEnabled(false);
}

TAttenteApplicationVcl::~TAttenteApplicationVcl() = default;

void TAttenteApplicationVcl::Reveiller() { BoucleEvenementsPrincipale().Reveiller(); }

void TAttenteApplicationVcl::ActiverReveilSurInactiviteLongue() {
  if (++FNbReveilsExternes == 1) AjusterMinuterie();
}

void TAttenteApplicationVcl::DesactiverReveilSurInactiviteLongue() {
  if (--FNbReveilsExternes == 0) AjusterMinuterie();
}

uint32_t TAttenteApplicationVcl::IntervalleMinuterie() const {
  return FMinuterie->GetEnabled() ? FMinuterie->GetInterval() : 0;
}

void TAttenteApplicationVcl::AjusterMinuterie() {
  int64_t intervalle = 0;
  TApplication* a = ApplicationSiCreee();
  if (a && a->Terminated()) {
    intervalle = 0;
  } else if (FNbReveilsExternes > 0) {
    // A shorter delay asked by the running wait wins; a zero delay means no limit was asked, so
    // the long-idle delay applies instead.
    intervalle = (FDelaiCourant != 0 && FDelaiCourant <= DelaiReveilSurInactiviteLongue) ? FDelaiCourant
                                                                                         : DelaiReveilSurInactiviteLongue;
  } else {
    intervalle = FDelaiCourant;
  }
  if (intervalle <= 0) {
    FMinuterie->SetEnabled(false);
    return;
  }
  FMinuterie->SetInterval(static_cast<uint32_t>(intervalle));
  FMinuterie->SetEnabled(true);
}

void TAttenteApplicationVcl::Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) {
  const int64_t ancien = FDelaiCourant;
  // A nested wait can only shorten the sleep: inside a wait of 500, asking 2000 keeps 500, asking
  // 100 sets 100, and 0 changes nothing.
  if (ADelaiMaxAvantVerif != 0 && (FDelaiCourant == 0 || FDelaiCourant > ADelaiMaxAvantVerif))
    FDelaiCourant = ADelaiMaxAvantVerif;
  AjusterMinuterie();
  ++FProfondeurAttente;
  try {
    TApplication& a = Application();
    while (!ACondition->EstTerminee(a.Terminated(), false)) a.HandleMessage(ACondition);
  } catch (...) {
    // An exception gives the outer wait its depth, delay and timer back too.
    --FProfondeurAttente;
    FDelaiCourant = ancien;
    AjusterMinuterie();
    throw;
  }
  --FProfondeurAttente;
  FDelaiCourant = ancien;
  AjusterMinuterie();
}

TJetonFenetres TAttenteApplicationVcl::DesactiverFenetres() {
  TApplication* a = ApplicationSiCreee();
  if (!a) return {};
  return TJetonFenetres(CreerInterface<TJetonFormes>(a->DesactiverFormes(nullptr)));
}

void TAttenteApplicationVcl::ReactiverFenetres(const TJetonFenetres& AJeton) {
  TApplication* a = ApplicationSiCreee();
  if (!a || !AJeton) return;
  auto* j = dynamic_cast<TJetonFormes*>(AJeton.get());
  if (j) a->ReactiverFormes(j->Formes);
}
