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

// The pids of the other copies of AProgramme (an absolute path), this process excepted, in
// ASoeurs; false (errno set) when the running processes cannot be listed.
[[nodiscard]] bool ProcessusDuProgramme(const std::string& AProgramme, std::vector<pid_t>& ASoeurs);

// Asks the process to stop and waits for its end at most ADelaiMs; a process still running then is
// killed. True when it ended by itself. A process already gone counts as ended.
bool ArreterProcessus(pid_t APid, int64_t ADelaiMs);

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
