// Finding the other copies of a program file and asking them to stop, on real processes: copies of
// sleep in a folder of the test's own.
#include "platform/process/ProcessusSoeurs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <mutex>
#include <condition_variable>

#include "platform/process/Processus.h"

namespace fs = std::filesystem;

namespace {

class ProcessusSoeurs : public ::testing::Test {
 protected:
  ProcessusSoeurs() {
    char modele[] = "/tmp/processus-soeurs-XXXXXX";
    Dossier = mkdtemp(modele);
    fs::permissions(Dossier, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    Programme = Dossier + "/programme";
    fs::copy_file(Sleep(), Programme);
  }
  ~ProcessusSoeurs() override {
    for (int fd : FPidFds) {
      TerminerProcessus(fd);
      ::close(fd);
    }
    fs::remove_all(Dossier);
  }
  static std::string Sleep() { return fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep"; }
  // Starts the arguments; answers the started process's pid once the program file is the copy (a
  // shell in front of it execs it), a readiness check bounded for a loaded machine. Keeps the pidfd
  // to reap it. The started process is the one waited for: a shell copied as the program forks
  // children that are copies too until they exec.
  pid_t Lancer(const std::vector<std::string>& AArguments) {
    int fd = -1, erreur = 0;
    EXPECT_TRUE(LancerProcessus(AArguments, {}, fd, erreur)) << erreur;
    FPidFds.push_back(fd);
    const pid_t pid = PidDuPidFd(fd);
    EXPECT_GT(pid, 0);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid > 0 && std::chrono::steady_clock::now() < fin) {
      const std::vector<pid_t> trouves = Pids();
      if (std::find(trouves.begin(), trouves.end(), pid) != trouves.end()) return pid;
      std::this_thread::yield();
      ::usleep(1000);
    }
    return -1;
  }
  static pid_t PidDuPidFd(int AFd) {
    std::ifstream f("/proc/self/fdinfo/" + std::to_string(AFd));
    for (std::string ligne; std::getline(f, ligne);)
      if (ligne.rfind("Pid:", 0) == 0) return static_cast<pid_t>(std::stol(ligne.substr(4)));
    return -1;
  }
  std::vector<pid_t> Pids() {
    std::vector<TProcessusSoeur> soeurs;
    std::vector<pid_t> r;
    if (!ProcessusDuProgramme(Programme, soeurs)) return r;
    for (const TProcessusSoeur& s : soeurs) {
      EXPECT_GE(s.PidFd(), 0);
      r.push_back(s.Pid());
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  std::vector<pid_t> Soeurs() { return Pids(); }
  // The copy of pid APid among those found now.
  TProcessusSoeur Trouver(pid_t APid) {
    std::vector<TProcessusSoeur> soeurs;
    EXPECT_TRUE(ProcessusDuProgramme(Programme, soeurs));
    for (TProcessusSoeur& s : soeurs)
      if (s.Pid() == APid) return std::move(s);
    ADD_FAILURE() << APid;
    return TProcessusSoeur(APid, -1);
  }
  std::string Dossier, Programme;
  std::vector<int> FPidFds;
};

TEST_F(ProcessusSoeurs, OnlyCopiesOfTheSameFileAreFoundEvenReplacedOnDisk) {
  const pid_t a = Lancer({Programme, "1000"});
  ASSERT_GT(a, 0);
  fs::copy_file(Sleep(), Dossier + "/autre");
  int fd = -1, erreur = 0;
  ASSERT_TRUE(LancerProcessus({Dossier + "/autre", "1000"}, {}, fd, erreur));
  FPidFds.push_back(fd);
  // The file replaced by an update while the copy runs.
  fs::remove(Programme);
  fs::copy_file(Sleep(), Programme);
  EXPECT_EQ(Soeurs(), std::vector<pid_t>{a});
}

TEST_F(ProcessusSoeurs, AnotherUsersCopyIsNeverFound) {
  if (::geteuid() != 0 || !EstExecutable("setpriv")) GTEST_SKIP() << "needs root and setpriv";
  int fd = -1, erreur = 0;
  ASSERT_TRUE(LancerProcessus({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", Programme, "1000"}, {}, fd,
                              erreur));
  FPidFds.push_back(fd);
  const pid_t a = Lancer({Programme, "1000"});
  ASSERT_GT(a, 0);
  EXPECT_EQ(Soeurs(), std::vector<pid_t>{a});
}

TEST_F(ProcessusSoeurs, ACopyThatStopsOnRequestEndsByItselfOneThatIgnoresItIsKilled) {
  const pid_t obeit = Lancer({Programme, "1000"});
  const pid_t ignore = Lancer({"sh", "-c", "trap '' TERM; exec \"$0\" 1000", Programme});
  ASSERT_GT(obeit, 0);
  ASSERT_GT(ignore, 0);
  EXPECT_TRUE(ArreterProcessus(Trouver(obeit), Programme, 60000));
  EXPECT_FALSE(ArreterProcessus(Trouver(ignore), Programme, 50));
  uint32_t code = 0;
  ASSERT_TRUE(AttendreFinProcessus(FPidFds[0], 10000, code));
  EXPECT_EQ(code, 128u + SIGTERM);
  ASSERT_TRUE(AttendreFinProcessus(FPidFds[1], 10000, code));
  EXPECT_EQ(code, 128u + SIGKILL);
  EXPECT_TRUE(Soeurs().empty());
}

TEST_F(ProcessusSoeurs, AProcessThatIsNoLongerTheCopyIsNeverSignalled) {
  // The copy found becomes another program under the same pid before the stop request: a shell
  // copied as the program, which then execs sleep.
  fs::remove(Programme);
  fs::copy_file(fs::canonical("/bin/sh"), Programme);
  const std::string fin = Dossier + "/fin";
  const pid_t copie = Lancer({Programme, "-c", "while [ ! -e '" + fin + "' ]; do sleep 0.01; done; exec sleep 1000"});
  ASSERT_GT(copie, 0);
  TProcessusSoeur soeur = Trouver(copie);
  std::ofstream(fin) << "";
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fs::read_symlink("/proc/" + std::to_string(copie) + "/exe").string() == Programme &&
         std::chrono::steady_clock::now() < limite)
    ::usleep(1000);
  ASSERT_NE(fs::read_symlink("/proc/" + std::to_string(copie) + "/exe").string(), Programme);
  EXPECT_TRUE(ArreterProcessus(soeur, Programme, 50));
  uint32_t code = 0;
  EXPECT_FALSE(AttendreFinProcessus(FPidFds.back(), 200, code)) << "the other program was signalled";
}

TEST(EcouteDemandeArret, TheStopRequestReachesTheListenerAndTheHandlerComesBack) {
  std::mutex verrou;
  std::condition_variable cv;
  int demandes = 0;
  {
    TEcouteDemandeArret ecoute([&] {
      std::lock_guard<std::mutex> g(verrou);
      ++demandes;
      cv.notify_all();
    });
    ASSERT_EQ(::raise(SIGTERM), 0);
    std::unique_lock<std::mutex> l(verrou);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(60), [&] { return demandes == 1; }));
  }
  struct sigaction sa {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &sa), 0);
  EXPECT_EQ(sa.sa_handler, SIG_DFL);
}

}  // namespace
