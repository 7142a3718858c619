/*
 * Keeps one process-wide list of routines behind a mutex; adding, running and replacing all go
 * through it.
 */
#include "platform/rtl/InitialisationApplication.h"

#include <mutex>
#include <utility>

namespace {
struct TChaine {
  std::mutex Verrou;
  std::vector<TRoutineInitialisation> Routines;
};
TChaine& Chaine() {
  static TChaine c;
  return c;
}
}  // namespace

void AjouterRoutineInitialisation(TRoutineInitialisation ARoutine) {
  std::lock_guard l(Chaine().Verrou);
  Chaine().Routines.push_back(std::move(ARoutine));
}

void InitialiserApplication() {
  std::vector<TRoutineInitialisation> routines;
  {
    std::lock_guard l(Chaine().Verrou);
    // Works on a copy with the lock released, so a routine may itself add routines without
    // deadlocking; those wait for the next run.
    routines = Chaine().Routines;
  }
  for (auto& r : routines)
    if (r) r();
}

std::vector<TRoutineInitialisation> RemplacerRoutinesInitialisation(std::vector<TRoutineInitialisation> ARoutines) {
  std::lock_guard l(Chaine().Verrou);
  return std::exchange(Chaine().Routines, std::move(ARoutines));
}
