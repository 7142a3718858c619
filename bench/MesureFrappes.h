#pragma once
// Times keystrokes sent one at a time: the whole run, a thousand of them from a given one on, and
// the last thousand, so that a benchmark can tell the cost of a keystroke and its growth with the
// length of the text.

#include <time.h>

#include <chrono>

#include "platform/ui/EcranVirtuel.h"

struct TMesureFrappes {
  // Total: the calling thread's processor time, which other work on a loaded machine does not
  // swell (the windows are painted on this thread); Premiers and Derniers: wall time.
  double Total = 0, Premiers = 0, Derniers = 0;
};

inline double SecondesProcesseurThread() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// AFrapper(i) sends keystroke i; Premiers sums keystrokes [APremier, APremier + 1000).
template <class F>
TMesureFrappes MesurerFrappes(TEcranVirtuel& E, int AFrappes, int APremier, F AFrapper) {
  using THorloge = std::chrono::steady_clock;
  TMesureFrappes m;
  const double debut = SecondesProcesseurThread();
  for (int i = 0; i < AFrappes; ++i) {
    const auto t0 = THorloge::now();
    AFrapper(i);
    const double d = std::chrono::duration<double>(THorloge::now() - t0).count();
    if (i >= APremier && i < APremier + 1000) m.Premiers += d;
    if (i >= AFrappes - 1000) m.Derniers += d;
  }
  E.Pilote.JusquAuRepos();
  m.Total = SecondesProcesseurThread() - debut;
  return m;
}
