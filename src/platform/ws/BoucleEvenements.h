#pragma once
// The main thread's event loop, reduced to what the waits and the application services need:
// calls posted from any thread, timers, a wake-up, and the termination request. A window-system
// backend (GTK, headless) derives from it and supplies the three system hooks; without one the
// loop sleeps on an event of the current clock, so that tests drive it in virtual time.
// Everything but Poster, Reveiller and Terminer runs on the loop's own thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/rtl/Interface.h"
#include "platform/thread/Evenement.h"

class TTimer;

class TBoucleEvenements {
 public:
  TBoucleEvenements();
  TBoucleEvenements(const TBoucleEvenements&) = delete;
  TBoucleEvenements& operator=(const TBoucleEvenements&) = delete;
  virtual ~TBoucleEvenements();

  // Handles at most one message: a posted call, then a system event (input), then the due timer
  // that fired longest ago. When none is pending, runs the paint step once, then waits for one at most ADelaiMs (< 0: without limit; 0: does not wait); a wake-up
  // ends the wait. True when a message was handled.
  bool TraiterUnMessage(int64_t ADelaiMs);
  // Any thread: runs AAppel on the loop's thread, in the order of posting.
  void Poster(std::function<void()> AAppel);
  // Any thread: ends a wait of TraiterUnMessage (or the next one) without a message.
  void Reveiller();
  // Any thread: asks the loop to end (the application's termination request).
  void Terminer();
  bool TerminaisonDemandee();
  // Any thread: true while the loop sleeps in the base wait on its event (a thread blocked there is
  // idle, not hung).
  bool AuRepos() const { return FAuRepos.load(std::memory_order_relaxed); }

  // Disables the thread's windows around a modal wait; the token goes back to ReactiverFenetres.
  virtual IPtr<IInterface> DesactiverFenetres() { return {}; }
  virtual void ReactiverFenetres(const IPtr<IInterface>&) {}

 protected:
  // Backend hooks. TraiterEvenementSysteme handles one pending system event (false when none);
  // AttendreEvenementSysteme sleeps until a system event arrives, ReveillerSysteme is called, or
  // ADelaiMs passed (< 0: no limit); ReveillerSysteme may be called from any thread.
  virtual bool TraiterEvenementSysteme() { return false; }
  virtual void AttendreEvenementSysteme(int64_t ADelaiMs);
  virtual void ReveillerSysteme();
  // The paint step of a window backend: runs when nothing is pending, before the loop sleeps or
  // reports that it is idle.
  virtual void PeindreAuRepos() {}

 private:
  friend class TTimer;
  void AjouterTimer(TTimer* ATimer);
  void EnleverTimer(TTimer* ATimer);
  // The due timer that fired longest ago, or null; ADelaiProchain gets the ms until the next one.
  TTimer* TimerEchu(int64_t& ADelaiProchain);

  // A wake-up asked from any thread; the loop clears it only when it is about to sleep. A backend's
  // own wake-up may be taken by its pumping of system events (GLib's is read by any iteration), so
  // a call posted or a peer's action queued between the checks and the sleep would otherwise sleep
  // until the next timer.
  void SignalerReveil();
  std::mutex FVerrou;
  std::deque<std::function<void()>> FAppels;
  bool FTerminaison = false;
  std::atomic<bool> FReveilDemande{false};
  TEvenement FReveil;
  std::atomic<bool> FAuRepos{false};
  std::vector<TTimer*> FTimers;
};

// A loop not yet destroyed: a timer that outlives its loop (a control freed after the test's or the
// backend's loop went) leaves it alone.
[[nodiscard]] bool BoucleEvenementsVivante(const TBoucleEvenements* ABoucle);

// The loop of the main thread: a default one unless a backend installed its own.
TBoucleEvenements& BoucleEvenementsPrincipale();
// Installs a loop (null: back to the default one). The caller keeps it alive while installed.
void DefinirBoucleEvenementsPrincipale(TBoucleEvenements* ABoucle);
