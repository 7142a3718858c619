#pragma once
// For the real-window tests and benchmarks: a program started from an argument vector (never a
// shell), and an X server (Xvfb) on a display of its own, chosen by the server (-displayfd) and
// stopped at the end.

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// Starts a program with its output discarded; AFdGarde stays open in the child. -1 on failure.
inline pid_t LancerProgramme(const std::vector<std::string>& AArgs, int AFdGarde = -1) {
  std::vector<char*> argv;
  for (const auto& a : AArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int nul = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nul >= 0) {
    posix_spawn_file_actions_adddup2(&actions, nul, 1);
    posix_spawn_file_actions_adddup2(&actions, nul, 2);
  }
  if (AFdGarde >= 0) posix_spawn_file_actions_adddup2(&actions, AFdGarde, AFdGarde);  // clears close-on-exec
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (nul >= 0) close(nul);
  return pid;
}

class TServeurX {
 public:
  TServeurX() {
    // GTK clients of a test's X server have no accessibility bus to talk to; the bridge would keep
    // its session-bus connection for the life of the process.
    setenv("NO_AT_BRIDGE", "1", 0);
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return;
    FPid = LancerProgramme(
        {"Xvfb", "-displayfd", std::to_string(tube[1]), "-noreset", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
        tube[1]);
    close(tube[1]);
    if (FPid > 0) {
      pollfd p{tube[0], POLLIN, 0};
      std::string lu;
      char c;
      while (poll(&p, 1, 10000) > 0 && read(tube[0], &c, 1) == 1 && c != '\n') lu += c;
      if (!lu.empty()) FAffichage = ":" + lu;
    }
    close(tube[0]);
    if (!FAffichage.empty()) LierLettresAccentuees();
  }
  ~TServeurX() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }
  TServeurX(const TServeurX&) = delete;
  TServeurX& operator=(const TServeurX&) = delete;
  // Empty when no server could start.
  const std::string& Affichage() const { return FAffichage; }

 private:
  // The accented letters the tests type get keys of their own (keycodes the server leaves empty).
  // Otherwise xdotool lends a spare key to each such letter and takes it back at once, and a client
  // that reads the key after it was taken back gets nothing: on a loaded machine an "é" was lost.
  void LierLettresAccentuees() {
    const pid_t pid = LancerProgramme({"xmodmap", "-display", FAffichage,                   //
                                       "-e", "keycode 93 = eacute Eacute",                 //
                                       "-e", "keycode 97 = egrave Egrave",                 //
                                       "-e", "keycode 103 = agrave Agrave",                //
                                       "-e", "keycode 120 = ccedilla Ccedilla",            //
                                       "-e", "keycode 132 = ecircumflex Ecircumflex",      //
                                       "-e", "keycode 149 = ugrave Ugrave",                //
                                       "-e", "keycode 154 = EuroSign EuroSign"});
    if (pid > 0) waitpid(pid, nullptr, 0);
  }

  pid_t FPid = -1;
  std::string FAffichage;
};
