#pragma once
// The process clock: the monotonic tick count, the wall clock, and the timed wait on an event.
// Every timed wait of the program goes through the current clock, so that tests can replace it with
// a virtual clock (THorlogeVirtuelle) and run minutes of waiting in no real time.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TEvenement;

class IHorloge {
 public:
  virtual ~IHorloge() = default;
  // Milliseconds of the monotonic clock since an arbitrary start (the machine's start-up).
  virtual int64_t TickCountMs() = 0;
  // Milliseconds since 1601-01-01 00:00:00 UTC.
  virtual int64_t HeureSystemeMs() = 0;
  // Waits until the event is signalled (true, the signal consumed) or ADelaiMs milliseconds of
  // this clock have passed (false). ADelaiMs < 0 waits without limit.
  virtual bool AttendreEvenement(TEvenement& AEvenement, int64_t ADelaiMs) = 0;
};

// The clock every unit reads: the system clock unless a test installed another.
IHorloge& HorlogeCourante();
// Installs a clock (null: back to the system clock). The caller keeps it alive while installed.
void DefinirHorloge(IHorloge* AHorloge);

// The system's clocks (CLOCK_MONOTONIC, CLOCK_REALTIME).
class THorlogeSysteme final : public IHorloge {
 public:
  int64_t TickCountMs() override;
  int64_t HeureSystemeMs() override;
  bool AttendreEvenement(TEvenement& AEvenement, int64_t ADelaiMs) override;
};

// A clock for tests. Time moves only when told:
// - in automatic mode (the default) a timed wait on an event that is not signalled moves the clock
//   to the wait's deadline at once, so a wait of two minutes costs nothing;
// - in manual mode a timed wait blocks until the event is signalled or another thread moves the
//   clock past its deadline with Avancer (for tests where a real peer must answer in between).
// Waits without limit block for real until the event is signalled, in both modes.
class THorlogeVirtuelle final : public IHorloge {
 public:
  // AHeureSystemeInitiale 0: starts at the system's current wall-clock time.
  explicit THorlogeVirtuelle(int64_t ATickInitial = 1'000'000, int64_t AHeureSystemeInitiale = 0,
                             bool AAvanceAutomatique = true);
  int64_t TickCountMs() override;
  int64_t HeureSystemeMs() override;
  bool AttendreEvenement(TEvenement& AEvenement, int64_t ADelaiMs) override;

  // Moves both clocks forward and wakes the timed waits whose deadline has come.
  void Avancer(int64_t AMs);
  void SetAvanceAutomatique(bool AValeur);
  // Number of timed waits that ran out (a test can see that a wait slept rather than spun).
  int64_t NombreDelaisEcoules();
  // Number of waits currently blocked (manual mode, or waits without limit).
  int NombreAttentesBloquees();
  // Blocks (really) until at least ANombre waits are blocked; for tests that must move the clock
  // only once a waiter sleeps.
  void AttendreAttentesBloquees(int ANombre);

 private:
  friend class TEvenement;
  void SignalRecu();

  std::mutex FVerrou;
  std::condition_variable FChangement;
  int64_t FTick;
  int64_t FHeureSysteme;
  bool FAvanceAutomatique;
  int64_t FDelaisEcoules = 0;
  int FAttentesBloquees = 0;
};

// Installs a clock for the lifetime of this object (tests).
class THorlogeInstallee {
 public:
  explicit THorlogeInstallee(IHorloge& AHorloge);
  ~THorlogeInstallee();
  THorlogeInstallee(const THorlogeInstallee&) = delete;
  THorlogeInstallee& operator=(const THorlogeInstallee&) = delete;

 private:
  IHorloge* FPrecedente;
};
