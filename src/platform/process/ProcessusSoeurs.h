#pragma once
// The other running copies of a program file, and asking them to stop. A copy is a process of the
// same user (real and effective uid of this process) whose program file is the same path; a file
// replaced on disk while it runs (" (deleted)") still counts. The stop request is SIGTERM, which
// the window-system application turns into a clean end (TEcouteDemandeArret).
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// One copy found: its pid and a pidfd opened while it was checked, so that a later signal reaches
// that process or none, never another one that took its pid since.
class TProcessusSoeur {
 public:
  TProcessusSoeur(pid_t APid, int APidFd) : FPid(APid), FPidFd(APidFd) {}
  ~TProcessusSoeur();
  TProcessusSoeur(TProcessusSoeur&& A) noexcept : FPid(A.FPid), FPidFd(A.FPidFd) { A.FPidFd = -1; }
  TProcessusSoeur& operator=(TProcessusSoeur&& A) noexcept;
  TProcessusSoeur(const TProcessusSoeur&) = delete;
  TProcessusSoeur& operator=(const TProcessusSoeur&) = delete;
  pid_t Pid() const { return FPid; }
  int PidFd() const { return FPidFd; }

 private:
  pid_t FPid;
  int FPidFd;
};

// The other copies of AProgramme (an absolute path), this process excepted, in ASoeurs; false
// (errno set) when the running processes cannot be listed.
[[nodiscard]] bool ProcessusDuProgramme(const std::string& AProgramme, std::vector<TProcessusSoeur>& ASoeurs);

// Asks the copy to stop and waits for its end at most ADelaiMs; a copy still running then is
// killed. Before each signal the process is checked to be still running AProgramme as this user;
// one that ended, or runs something else now, is left alone and counts as ended. True when it
// ended by itself.
bool ArreterProcessus(const TProcessusSoeur& ASoeur, const std::string& AProgramme, int64_t ADelaiMs);

// Listens for the stop request while it exists: on SIGTERM (or SIGINT), ASurArret runs on a thread
// of its own (once per request). One at a time in a process; the previous handlers come back on
// destruction.
class TEcouteDemandeArret {
 public:
  explicit TEcouteDemandeArret(std::function<void()> ASurArret);
  ~TEcouteDemandeArret();
  TEcouteDemandeArret(const TEcouteDemandeArret&) = delete;
  TEcouteDemandeArret& operator=(const TEcouteDemandeArret&) = delete;

 private:
  std::function<void()> FSurArret;
  int FArret = -1;  // eventfd that ends the thread
  std::thread FThread;
};
