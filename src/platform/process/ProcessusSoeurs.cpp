#include "platform/process/ProcessusSoeurs.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/rtl/Assertion.h"

namespace {

constexpr const char* SuffixeSupprime = " (deleted)";

std::string LienExe(pid_t APid) {
  const std::string lien = "/proc/" + std::to_string(APid) + "/exe";
  char tampon[4096];
  const ssize_t n = ::readlink(lien.c_str(), tampon, sizeof tampon);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof tampon) return {};
  std::string r(tampon, static_cast<size_t>(n));
  const size_t l = std::strlen(SuffixeSupprime);
  if (r.size() > l && r.compare(r.size() - l, l, SuffixeSupprime) == 0) r.resize(r.size() - l);
  return r;
}

// The real and effective uids of a process, from its status file.
bool UidsProcessus(pid_t APid, uid_t& AReel, uid_t& AEffectif) {
  FILE* f = std::fopen(("/proc/" + std::to_string(APid) + "/status").c_str(), "r");
  if (!f) return false;
  char ligne[256];
  bool trouve = false;
  while (std::fgets(ligne, sizeof ligne, f)) {
    unsigned long r = 0, e = 0;
    if (std::sscanf(ligne, "Uid: %lu %lu", &r, &e) == 2) {
      AReel = static_cast<uid_t>(r);
      AEffectif = static_cast<uid_t>(e);
      trouve = true;
      break;
    }
  }
  std::fclose(f);
  return trouve;
}

int PidFd(pid_t APid) { return static_cast<int>(::syscall(SYS_pidfd_open, APid, 0)); }
int Signaler(int APidFd, int ASignal) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, APidFd, ASignal, nullptr, 0)); }

bool FinDansLeDelai(int APidFd, int64_t ADelaiMs) {
  pollfd p{APidFd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ADelaiMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(ADelaiMs, INT32_MAX)));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

// The one listener's pipe: the signal handler only writes a byte into it.
std::atomic<int> GTubeArret{-1};
std::mutex GVerrouEcoute;
struct sigaction GAncienTerm, GAncienInt;

extern "C" void SurSignalArret(int) {
  const int sauve = errno;
  const int fd = GTubeArret.load();
  if (fd >= 0) {
    const uint64_t un = 1;
    (void)!::write(fd, &un, sizeof un);
  }
  errno = sauve;
}

// The process runs AProgramme as this user (real and effective uid).
bool EstCopie(pid_t APid, const std::string& AProgramme) {
  uid_t ur = 0, ue = 0;
  // Another user's copy is never touched, even by root.
  if (!UidsProcessus(APid, ur, ue) || ur != ::getuid() || ue != ::geteuid()) return false;
  return !AProgramme.empty() && LienExe(APid) == AProgramme;
}

// Still the copy its pidfd was opened on: what /proc says of the pid is that process's own as long
// as the pidfd shows it running after the reading.
bool ToujoursCopie(const TProcessusSoeur& ASoeur, const std::string& AProgramme) {
  if (ASoeur.PidFd() < 0 || !EstCopie(ASoeur.Pid(), AProgramme)) return false;
  return !FinDansLeDelai(ASoeur.PidFd(), 0);
}

}  // namespace

TProcessusSoeur::~TProcessusSoeur() {
  if (FPidFd >= 0) ::close(FPidFd);
}

TProcessusSoeur& TProcessusSoeur::operator=(TProcessusSoeur&& A) noexcept {
  if (this != &A) {
    if (FPidFd >= 0) ::close(FPidFd);
    FPid = A.FPid;
    FPidFd = A.FPidFd;
    A.FPidFd = -1;
  }
  return *this;
}

bool ProcessusDuProgramme(const std::string& AProgramme, std::vector<TProcessusSoeur>& r) {
  r.clear();
  DIR* d = ::opendir("/proc");
  if (!d) return false;
  const pid_t moi = ::getpid();
  while (dirent* e = ::readdir(d)) {
    char* fin = nullptr;
    const long pid = std::strtol(e->d_name, &fin, 10);
    if (!fin || *fin != 0 || pid <= 0 || pid == moi) continue;
    if (!EstCopie(static_cast<pid_t>(pid), AProgramme)) continue;
    // The pidfd first, then the check again: the process checked is the one the pidfd holds.
    TProcessusSoeur soeur(static_cast<pid_t>(pid), PidFd(static_cast<pid_t>(pid)));
    if (ToujoursCopie(soeur, AProgramme)) r.push_back(std::move(soeur));
  }
  ::closedir(d);
  return true;
}

bool ArreterProcessus(const TProcessusSoeur& ASoeur, const std::string& AProgramme, int64_t ADelaiMs) {
  if (!ToujoursCopie(ASoeur, AProgramme)) return true;  // gone, or no longer the copy
  const int fd = ASoeur.PidFd();
  bool fini = false;
  if (Signaler(fd, SIGTERM) != 0) {
    fini = errno == ESRCH;
  } else {
    fini = FinDansLeDelai(fd, ADelaiMs);
  }
  if (!fini && ToujoursCopie(ASoeur, AProgramme)) {
    (void)Signaler(fd, SIGKILL);
    (void)FinDansLeDelai(fd, 5000);
  } else if (!fini) {
    fini = true;  // it ended, or became another program, meanwhile
  }
  return fini;
}

TEcouteDemandeArret::TEcouteDemandeArret(std::function<void()> ASurArret) : FSurArret(std::move(ASurArret)) {
  std::lock_guard<std::mutex> verrou(GVerrouEcoute);
  VR_ASSERT_MSG(GTubeArret.load() < 0, "one stop listener at a time");
  const int signal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  FArret = ::eventfd(0, EFD_CLOEXEC);
  if (signal < 0 || FArret < 0) {
    if (signal >= 0) ::close(signal);
    return;  // without descriptors the program simply does not listen
  }
  GTubeArret = signal;
  struct sigaction sa {};
  sa.sa_handler = SurSignalArret;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, &GAncienTerm);
  ::sigaction(SIGINT, &sa, &GAncienInt);
  FThread = std::thread([this, signal] {
    pollfd p[2] = {{signal, POLLIN, 0}, {FArret, POLLIN, 0}};
    for (;;) {
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      uint64_t n = 0;
      if (p[0].revents && ::read(signal, &n, sizeof n) == sizeof n && FSurArret) FSurArret();
    }
  });
}

TEcouteDemandeArret::~TEcouteDemandeArret() {
  std::lock_guard<std::mutex> verrou(GVerrouEcoute);
  if (FArret < 0) return;
  ::sigaction(SIGTERM, &GAncienTerm, nullptr);
  ::sigaction(SIGINT, &GAncienInt, nullptr);
  const uint64_t un = 1;
  (void)!::write(FArret, &un, sizeof un);
  if (FThread.joinable()) FThread.join();
  const int signal = GTubeArret.exchange(-1);
  if (signal >= 0) ::close(signal);
  ::close(FArret);
}
