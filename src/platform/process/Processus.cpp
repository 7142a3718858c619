/*
 * Starts child processes and follows each one through a pidfd, which the caller owns once the
 * launch succeeds. Waiting alternates a non-blocking reap with a poll on the pidfd, and ending a
 * process or collecting it in the background is built on that same wait. Opening a document
 * launches the opener, waits for a while, then either closes the pidfd or hands it to a detached
 * thread. The opener's name is the one piece of shared state, kept behind a mutex.
 */
#include "platform/process/Processus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace {
std::mutex GVerrouOuvreur;
std::string GOuvreur = "xdg-open";

int PidFdOpen(pid_t APid) { return static_cast<int>(::syscall(SYS_pidfd_open, APid, 0)); }
}  // namespace

bool LancerProcessus(const std::vector<std::string>& AArguments, const std::string& ADossier, int& APidFd,
                     int& ACodeErreur) {
  APidFd = -1;
  ACodeErreur = 0;
  if (AArguments.empty() || AArguments[0].empty()) {
    ACodeErreur = ENOENT;
    return false;
  }
  std::vector<char*> argv;
  // These pointers borrow the caller's strings, so AArguments must stay unchanged until the spawn
  // returns.
  for (const auto& a : AArguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!ADossier.empty()) posix_spawn_file_actions_addchdir_np(&actions, ADossier.c_str());
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  // The child starts with default signal handling and an empty mask, whatever ours are.
  sigset_t vide, tous;
  sigemptyset(&vide);
  sigfillset(&tous);
  posix_spawnattr_setsigmask(&attributs, &vide);
  posix_spawnattr_setsigdefault(&attributs, &tous);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The error comes back as the return value, not through errno.
  int r = ::posix_spawnp(&pid, argv[0], &actions, &attributs, argv.data(), environ);
  posix_spawnattr_destroy(&attributs);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) {
    ACodeErreur = r;
    return false;
  }
  // Without a pidfd the caller could neither wait for the child nor end it, so a failure here
  // kills and reaps it before reporting.
  int fd = PidFdOpen(pid);
  if (fd < 0) {
    ACodeErreur = errno;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  APidFd = fd;
  return true;
}

bool ProcessusTermine(int APidFd, uint32_t& ACodeSortie) {
  siginfo_t info{};
  if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(APidFd), &info, WEXITED | WNOHANG) != 0)
    return errno == ECHILD;  // already reaped: nothing more will come
  // With WNOHANG, waitid also succeeds when the child is still running; the zeroed si_pid is what
  // tells the two apart.
  if (info.si_pid == 0) return false;
  // An exit with code 3 gives 3; an end by SIGKILL (9) gives 137.
  ACodeSortie = info.si_code == CLD_EXITED ? static_cast<uint32_t>(info.si_status)
                                           : 128u + static_cast<uint32_t>(info.si_status);
  return true;
}

bool AttendreFinProcessus(int APidFd, int64_t ADelaiMs, uint32_t& ACodeSortie) {
  auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs < 0 ? 0 : ADelaiMs);
  for (;;) {
    // Checked before the time limit, so a delay of 0 still notices a process that has already
    // ended.
    if (ProcessusTermine(APidFd, ACodeSortie)) return true;
    int attente = -1;
    if (ADelaiMs >= 0) {
      auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count();
      if (reste <= 0) return false;
      // One poll lasts at most a minute, which keeps the value within an int; the loop then works
      // out the remaining time again.
      attente = static_cast<int>(std::min<int64_t>(reste, 1000 * 60));
    }
    pollfd p{APidFd, POLLIN, 0};
    if (::poll(&p, 1, attente) < 0 && errno != EINTR) return false;
  }
}

void TerminerProcessus(int APidFd) {
  ::syscall(SYS_pidfd_send_signal, APidFd, SIGKILL, nullptr, 0);
  // The wait also reaps a process that had ended before the signal. The pidfd stays open and
  // remains the caller's to close.
  uint32_t code = 0;
  AttendreFinProcessus(APidFd, -1, code);
}

std::vector<std::string> ArgumentsEleves(const std::vector<std::string>& AArguments) {
  std::vector<std::string> r{"pkexec"};
  r.insert(r.end(), AArguments.begin(), AArguments.end());
  return r;
}

bool EstExecutable(const std::string& AProgramme) {
  if (AProgramme.empty()) return false;
  auto executable = [](const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (AProgramme.find('/') != std::string::npos) return executable(AProgramme);
  const char* path = std::getenv("PATH");
  std::string chemins = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t debut = 0;
  // The "<=" lets the last entry be handled like the others: fin becomes the size, and debut then
  // passes it and ends the loop. Empty entries are skipped, not taken as the current folder.
  while (debut <= chemins.size()) {
    size_t fin = chemins.find(':', debut);
    if (fin == std::string::npos) fin = chemins.size();
    std::string dossier = chemins.substr(debut, fin - debut);
    if (!dossier.empty() && executable(dossier + "/" + AProgramme)) return true;
    debut = fin + 1;
  }
  return false;
}

std::string ProgrammeOuverture() {
  std::lock_guard<std::mutex> v(GVerrouOuvreur);
  return GOuvreur;
}

void DefinirProgrammeOuverture(const std::string& AProgramme) {
  std::lock_guard<std::mutex> v(GVerrouOuvreur);
  GOuvreur = AProgramme.empty() ? std::string("xdg-open") : AProgramme;
}

bool OuvrirAvecApplicationParDefaut(const std::string& ACible, int64_t ADelaiMs) {
  int fd = -1, code = 0;
  if (!LancerProcessus({ProgrammeOuverture(), ACible}, {}, fd, code)) return false;
  // Starts at 1 because a child already reaped elsewhere leaves the code untouched; it then counts
  // as a failure.
  uint32_t sortie = 1;
  if (AttendreFinProcessus(fd, ADelaiMs, sortie)) {
    ::close(fd);
    return sortie == 0;
  }
  // Some openers stay with the application they started: it runs, so the opening worked. The
  // opener is left running and reaped when it ends.
  RecolterEnArrierePlan(fd);
  return true;
}

void RecolterEnArrierePlan(int APidFd) {
  // The thread takes over the pidfd, so the caller must neither use nor close it afterwards.
  std::thread([APidFd] {
    uint32_t code = 0;
    AttendreFinProcessus(APidFd, -1, code);
    ::close(APidFd);
  }).detach();
}
