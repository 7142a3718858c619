/*
 * Provides the current clock, either the system's or an installed one, and the wait on an event
 * for each kind. The system clock sleeps on the event's own condition, while the virtual clock
 * sleeps on its own, which signals, time changes and new waiters all notify. Whichever clock
 * waits, it consumes the signal by clearing the event's flag under the event's lock. Within the
 * virtual clock, the clock's lock is taken before the event's.
 */
#include "platform/thread/Horloge.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/thread/Evenement.h"
#include "platform/thread/HeureUnix.h"

namespace {

// A local static is built on first use, so the clock can be read even during static
// initialisation.
std::atomic<IHorloge*>& HorlogeInstallee() {
  static std::atomic<IHorloge*> h{nullptr};
  return h;
}

THorlogeSysteme& Systeme() {
  static THorlogeSysteme h;
  return h;
}

}  // namespace

IHorloge& HorlogeCourante() {
  // Pairs with the release store in DefinirHorloge: a thread that sees the pointer also sees the
  // clock fully built.
  IHorloge* h = HorlogeInstallee().load(std::memory_order_acquire);
  return h ? *h : Systeme();
}

void DefinirHorloge(IHorloge* AHorloge) { HorlogeInstallee().store(AHorloge, std::memory_order_release); }

int64_t THorlogeSysteme::TickCountMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

int64_t THorlogeSysteme::HeureSystemeMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return UnixVersMs1601(static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000);
}

bool THorlogeSysteme::AttendreEvenement(TEvenement& AEvenement, int64_t ADelaiMs) {
  std::unique_lock<std::mutex> v(AEvenement.FVerrou);
  if (ADelaiMs < 0) {
    AEvenement.FCondition.wait(v, [&] { return AEvenement.FSignale; });
  } else if (!AEvenement.FCondition.wait_for(v, std::chrono::milliseconds(ADelaiMs),
                                             [&] { return AEvenement.FSignale; })) {
    return false;
  }
  // Cleared with the lock still held, so one signal releases a single wait.
  AEvenement.FSignale = false;
  return true;
}

THorlogeVirtuelle::THorlogeVirtuelle(int64_t ATickInitial, int64_t AHeureSystemeInitiale, bool AAvanceAutomatique)
    : FTick(ATickInitial),
      FHeureSysteme(AHeureSystemeInitiale ? AHeureSystemeInitiale : Systeme().HeureSystemeMs()),
      FAvanceAutomatique(AAvanceAutomatique) {}

int64_t THorlogeVirtuelle::TickCountMs() {
  std::lock_guard<std::mutex> v(FVerrou);
  return FTick;
}

int64_t THorlogeVirtuelle::HeureSystemeMs() {
  std::lock_guard<std::mutex> v(FVerrou);
  return FHeureSysteme;
}

bool THorlogeVirtuelle::AttendreEvenement(TEvenement& AEvenement, int64_t ADelaiMs) {
  // A blocked wait sleeps on the clock's condition; the event, told of its observer, relays its
  // signal there (TEvenement::Signaler takes the clock's lock only after releasing its own).
  auto prendreSignal = [&] {
    std::lock_guard<std::mutex> ve(AEvenement.FVerrou);
    if (!AEvenement.FSignale) return false;
    AEvenement.FSignale = false;
    return true;
  };
  auto observer = [&](THorlogeVirtuelle* AObservateur) {
    std::lock_guard<std::mutex> ve(AEvenement.FVerrou);
    AEvenement.FObservateur = AObservateur;
  };
  std::unique_lock<std::mutex> v(FVerrou);
  // A remembered signal wins before any time moves, even with a delay of 0.
  if (prendreSignal()) return true;
  const int64_t echeance = ADelaiMs < 0 ? INT64_MAX : FTick + ADelaiMs;
  if (ADelaiMs >= 0 && FAvanceAutomatique) {
    // From tick 1,000,000, a delay of 120,000 moves the tick to 1,120,000 and the wall clock by
    // the same 120,000. A delay of 0 times out without moving either.
    if (FTick < echeance) {
      FHeureSysteme += echeance - FTick;
      FTick = echeance;
    }
    ++FDelaisEcoules;
    FChangement.notify_all();
    return false;
  }
  ++FAttentesBloquees;
  // Registered before the loop tests the flag again: an earlier signal is found by that test, a
  // later one comes through SignalRecu.
  observer(this);
  FChangement.notify_all();
  for (;;) {
    // Tested before the deadline, so a signal wins when both have come.
    if (prendreSignal()) {
      --FAttentesBloquees;
      observer(nullptr);
      return true;
    }
    if (FTick >= echeance) {
      --FAttentesBloquees;
      ++FDelaisEcoules;
      observer(nullptr);
      return false;
    }
    FChangement.wait(v);
  }
}

void THorlogeVirtuelle::SignalRecu() {
  // The lock keeps the notification from falling between a waiter's test and its sleep.
  std::lock_guard<std::mutex> v(FVerrou);
  FChangement.notify_all();
}

void THorlogeVirtuelle::Avancer(int64_t AMs) {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FTick += AMs;
    FHeureSysteme += AMs;
  }
  FChangement.notify_all();
}

void THorlogeVirtuelle::SetAvanceAutomatique(bool AValeur) {
  {
    std::lock_guard<std::mutex> v(FVerrou);
    FAvanceAutomatique = AValeur;
  }
  FChangement.notify_all();
}

int64_t THorlogeVirtuelle::NombreDelaisEcoules() {
  std::lock_guard<std::mutex> v(FVerrou);
  return FDelaisEcoules;
}

int THorlogeVirtuelle::NombreAttentesBloquees() {
  std::lock_guard<std::mutex> v(FVerrou);
  return FAttentesBloquees;
}

void THorlogeVirtuelle::AttendreAttentesBloquees(int ANombre) {
  std::unique_lock<std::mutex> v(FVerrou);
  // A waiter counts itself under FVerrou and releases it only by sleeping, so those counted here
  // are already reachable by Avancer.
  FChangement.wait(v, [&] { return FAttentesBloquees >= ANombre; });
}

// Remembers the clock in place, so nested installations must end in reverse order.
THorlogeInstallee::THorlogeInstallee(IHorloge& AHorloge) : FPrecedente(HorlogeInstallee().load()) {
  DefinirHorloge(&AHorloge);
}

THorlogeInstallee::~THorlogeInstallee() { DefinirHorloge(FPrecedente); }
