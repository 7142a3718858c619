#include "platform/ws/BoucleEvenements.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/thread/Horloge.h"
#include "platform/ws/Timer.h"

namespace {
std::atomic<TBoucleEvenements*> GBoucleInstallee{nullptr};

std::mutex GVerrouBoucles;
// Never freed: loops end among the static destructors.
std::vector<const TBoucleEvenements*>* GBoucles = nullptr;
}  // namespace

bool BoucleEvenementsVivante(const TBoucleEvenements* ABoucle) {
  std::lock_guard<std::mutex> v(GVerrouBoucles);
  return GBoucles && std::find(GBoucles->begin(), GBoucles->end(), ABoucle) != GBoucles->end();
}

TBoucleEvenements& BoucleEvenementsPrincipale() {
  static TBoucleEvenements parDefaut;
  TBoucleEvenements* b = GBoucleInstallee.load(std::memory_order_acquire);
  return b ? *b : parDefaut;
}

void DefinirBoucleEvenementsPrincipale(TBoucleEvenements* ABoucle) {
  GBoucleInstallee.store(ABoucle, std::memory_order_release);
}

TBoucleEvenements::TBoucleEvenements() {
  std::lock_guard<std::mutex> v(GVerrouBoucles);
  if (!GBoucles) GBoucles = new std::vector<const TBoucleEvenements*>();
  GBoucles->push_back(this);
}

TBoucleEvenements::~TBoucleEvenements() {
  std::lock_guard<std::mutex> v(GVerrouBoucles);
  std::erase(*GBoucles, this);
}

void TBoucleEvenements::Poster(std::function<void()> AAppel) {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FAppels.push_back(std::move(AAppel));
  }
  SignalerReveil();
}

void TBoucleEvenements::Reveiller() { SignalerReveil(); }

void TBoucleEvenements::SignalerReveil() {
  FReveilDemande.store(true, std::memory_order_release);
  ReveillerSysteme();
}

void TBoucleEvenements::Terminer() {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FTerminaison = true;
  }
  SignalerReveil();
}

bool TBoucleEvenements::TerminaisonDemandee() {
  std::lock_guard<std::mutex> v(FVerrou);
  return FTerminaison;
}

void TBoucleEvenements::AttendreEvenementSysteme(int64_t ADelaiMs) {
  FAuRepos.store(true, std::memory_order_relaxed);
  FReveil.Attendre(ADelaiMs);
  FAuRepos.store(false, std::memory_order_relaxed);
}

void TBoucleEvenements::ReveillerSysteme() { FReveil.Signaler(); }

void TBoucleEvenements::AjouterTimer(TTimer* ATimer) {
  if (std::find(FTimers.begin(), FTimers.end(), ATimer) == FTimers.end()) FTimers.push_back(ATimer);
}

void TBoucleEvenements::EnleverTimer(TTimer* ATimer) { std::erase(FTimers, ATimer); }

TTimer* TBoucleEvenements::TimerEchu(int64_t& ADelaiProchain) {
  const int64_t maintenant = HorlogeCourante().TickCountMs();
  TTimer* echu = nullptr;
  ADelaiProchain = -1;
  for (TTimer* t : FTimers) {
    if (t->FEcheance <= maintenant) {
      if (!echu || t->FEcheance < echu->FEcheance) echu = t;
    } else if (ADelaiProchain < 0 || t->FEcheance - maintenant < ADelaiProchain) {
      ADelaiProchain = t->FEcheance - maintenant;
    }
  }
  return echu;
}

bool TBoucleEvenements::TraiterUnMessage(int64_t ADelaiMs) {
  for (int tour = 0; tour < 2; ++tour) {
    std::function<void()> appel;
    {
      std::lock_guard<std::mutex> v(FVerrou);
      if (!FAppels.empty()) {
        appel = std::move(FAppels.front());
        FAppels.pop_front();
      }
    }
    if (appel) {
      appel();
      return true;
    }
    // Input before timers: a slow timer must not starve the user.
    if (TraiterEvenementSysteme()) return true;
    int64_t prochain = -1;
    if (TTimer* t = TimerEchu(prochain)) {
      t->Armer();  // the next period counts from now
      if (t->OnTimer) t->OnTimer();
      return true;
    }
    // Nothing pending: the one coalesced repaint, before anything sleeps or idles.
    if (tour == 0) PeindreAuRepos();
    if (tour == 1 || ADelaiMs == 0) return false;
    // A wake-up asked since the last sleep: what it announced may not be pending here (a peer's
    // action is read by the caller), so look once more and let the caller look, without sleeping.
    if (FReveilDemande.exchange(false, std::memory_order_acq_rel)) continue;
    // Sleep until a message, a wake-up, the next timer or the limit.
    int64_t delai = ADelaiMs;
    if (prochain >= 0 && (delai < 0 || prochain < delai)) delai = prochain;
    AttendreEvenementSysteme(delai);
  }
  return false;
}
