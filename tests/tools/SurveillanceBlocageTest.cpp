// A test that hangs has the stacks of its threads written before CTest's time-out kills it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "Commande.h"
#include "SurveillanceBlocage.h"

namespace {

// Run only by the test below, in a process of its own with a limit of one second: waits for the
// limit, then for gdb, which the watchdog starts as this process's child, to have written.
TEST(SurveillanceBlocage, DISABLED_ResteBloque) {
  sigset_t signal, ancien;
  sigemptyset(&signal);
  sigaddset(&signal, SignalSurveillanceBlocage());
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &signal, &ancien), 0);
  sigset_t attente = ancien;
  sigdelset(&attente, SignalSurveillanceBlocage());
  sigsuspend(&attente);
  sigprocmask(SIG_SETMASK, &ancien, nullptr);
  int etat = 0;
  (void)waitpid(-1, &etat, 0);
}

// Run only by the test below: ends at once, then the program stays stuck at its exit.
void AttendreLeSurveillantEnSortant() {
  sigset_t signal, ancien;
  sigemptyset(&signal);
  sigaddset(&signal, SignalSurveillanceBlocage());
  sigprocmask(SIG_BLOCK, &signal, &ancien);
  sigset_t attente = ancien;
  sigdelset(&attente, SignalSurveillanceBlocage());
  sigsuspend(&attente);
  int etat = 0;
  (void)waitpid(-1, &etat, 0);
}
TEST(SurveillanceBlocage, DISABLED_BloqueEnSortant) { ASSERT_EQ(std::atexit(&AttendreLeSurveillantEnSortant), 0); }

// Runs this program's disabled test SurveillanceBlocage.DISABLED_<ANom> alone with a watchdog of one
// second, killed after two minutes; answers its output, its exit code in ACode.
std::string ExecuterBloque(const char* ANom, int& ACode) {
  char chemin[4096];
  const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
  const std::string programme = n > 0 ? std::string(chemin, size_t(n)) : std::string("/proc/self/exe");
  return ExecuterCommande("SOLVARD_DELAI_TEST_BLOQUE=1 timeout -s KILL 120 '" + programme +
                              "' --gtest_also_run_disabled_tests --gtest_filter=SurveillanceBlocage.DISABLED_" + ANom,
                          &ACode);
}

TEST(SurveillanceBlocage, AProgramStuckAfterItsTestEndedNamesThatTest) {
  int code = -1;
  const std::string sortie = ExecuterBloque("BloqueEnSortant", code);
  EXPECT_EQ(code, 0) << sortie;
  EXPECT_NE(sortie.find("*** This test program has been stuck for too long after "
                        "SurveillanceBlocage.DISABLED_BloqueEnSortant ended"),
            std::string::npos)
      << sortie;
}

TEST(SurveillanceBlocage, AHungTestHasTheStacksOfItsThreadsWritten) {
  if (access("/usr/bin/gdb", X_OK) != 0) GTEST_SKIP() << "gdb is not installed";
  int code = -1;
  const std::string sortie = ExecuterBloque("ResteBloque", code);
  EXPECT_EQ(code, 0) << sortie;
  EXPECT_NE(sortie.find("*** This test has been running for too long"), std::string::npos) << sortie;
  if (sortie.find("ptrace: Operation not permitted") != std::string::npos)
    GTEST_SKIP() << "this machine lets no process trace another";
  // The waiting thread's frames, down to the test's own body.
  EXPECT_NE(sortie.find("Thread 1"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("TestBody"), std::string::npos) << sortie;
  EXPECT_NE(sortie.find("SurveillanceBlocageTest.cpp:"), std::string::npos) << sortie;
}

}  // namespace
