// Linked into every test program: a test still running after a limit (120 s, or
// SOLVARD_DELAI_TEST_BLOQUE seconds) has the stacks of all its threads written to the error
// output, once, while it goes on. CTest's time-out comes later and kills the process; its output
// then says where each thread was waiting. The longest test takes about 15 s under the sanitizers.
// The time after a test ends is watched too (its fixture's tear-down, the next set-up, the
// program's static destructors and exit): a program stuck there names the test before it.
//
// No thread of its own: a timer of the process raises a real-time signal, and the handler starts
// gdb on the process by a raw fork (no interceptor, no lock) and execve, both safe in a handler.

#include "SurveillanceBlocage.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr long KDelaiParDefaut = 120;

char GPid[24];
char GDelaiGdb[] = "60";
const char* GArguments[16];
bool GAvecGdb = false;
timer_t GMinuterie{};
bool GMinuterieCreee = false;
long GDelai = KDelaiParDefaut;

void Ecrire(const char* ATexte) {
  size_t n = 0;
  while (ATexte[n]) ++n;
  ssize_t r = ::write(STDERR_FILENO, ATexte, n);
  (void)r;
}

// What the process is doing, written while the timer is disarmed and read by the handler.
char GPhase[512] = "\n*** This test program has been stuck for too long before its first test";

void SurDelaiDepasse(int) {
  Ecrire(GPhase);
  Ecrire(": the stacks of its threads follow. ***\n");
  if (!GAvecGdb) {
    Ecrire("*** (gdb is not installed: no stacks) ***\n");
    return;
  }
  const long enfant = ::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
  if (enfant == 0) {
    ::syscall(SYS_dup3, STDERR_FILENO, STDOUT_FILENO, 0);
    ::syscall(SYS_execve, GArguments[0], GArguments, environ);
    ::syscall(SYS_exit_group, 127);
  }
}

class TSurveillant : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& ATest) override {
    Armer(0);
    Decrire("\n*** This test has been running for too long (", ATest, ")");
    Armer(GDelai);
  }
  void OnTestEnd(const testing::TestInfo& ATest) override {
    Armer(0);
    Decrire("\n*** This test program has been stuck for too long after ", ATest,
            " ended (tear-down, the next set-up or the program's end)");
    Armer(GDelai);
  }

  static void Decrire(const char* AAvant, const testing::TestInfo& ATest, const char* AApres) {
    std::snprintf(GPhase, sizeof GPhase, "%s%s.%s%s", AAvant, ATest.test_suite_name(), ATest.name(), AApres);
  }

  static void Armer(long ASecondes) {
    if (!GMinuterieCreee) return;
    itimerspec t{};
    t.it_value.tv_sec = ASecondes;
    (void)timer_settime(GMinuterie, 0, &t, nullptr);
  }
};

struct TInscription {
  TInscription() {
    if (const char* d = std::getenv("SOLVARD_DELAI_TEST_BLOQUE")) {
      char* fin = nullptr;
      const long v = std::strtol(d, &fin, 10);
      if (fin != d && *fin == '\0') GDelai = v;
    }
    if (GDelai <= 0) return;
    std::snprintf(GPid, sizeof GPid, "%ld", static_cast<long>(::getpid()));
    const char* timeout = "/usr/bin/timeout";
    const char* gdb = "/usr/bin/gdb";
    GAvecGdb = ::access(timeout, X_OK) == 0 && ::access(gdb, X_OK) == 0;
    const char* arguments[] = {timeout, GDelaiGdb, gdb, "-p", GPid, "-batch", "-nx", "-q",
                               "-ex", "set pagination off", "-ex", "thread apply all bt 40", nullptr};
    static_assert(sizeof arguments / sizeof arguments[0] <= sizeof GArguments / sizeof GArguments[0]);
    for (size_t i = 0; i < sizeof arguments / sizeof arguments[0]; ++i) GArguments[i] = arguments[i];
    // Where only a process's ancestors may trace it, gdb is its child: let it.
    (void)::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);

    const int signal = SignalSurveillanceBlocage();
    struct sigaction sa {};
    sa.sa_handler = SurDelaiDepasse;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (sigaction(signal, &sa, nullptr) != 0) return;
    sigevent ev{};
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = signal;
    GMinuterieCreee = timer_create(CLOCK_MONOTONIC, &ev, &GMinuterie) == 0;
    if (!GMinuterieCreee) return;
    testing::UnitTest::GetInstance()->listeners().Append(new TSurveillant);
    // From here on: the start-up before the first test is watched as well.
    itimerspec t{};
    t.it_value.tv_sec = GDelai;
    (void)timer_settime(GMinuterie, 0, &t, nullptr);
  }
};

const TInscription GInscription;

}  // namespace
