#pragma once
// For the real-window tests and benchmarks: a program started from an argument vector (never a
// shell), and an X server (Xvfb) on a display of its own, chosen by the server (-displayfd), one
// for the whole process.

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

// The X server of the process: started by the first test (or benchmark) that asks for one, kept
// for the life of the process and stopped when it ends. GTK opens its display once per process
// and keeps it: a server stopped at the end of one test would leave the next test's windows on a
// display that is gone (GTK then ends the process, or the windows never show and a tool waiting
// for them waits for ever). Every TServeurX of a process is that one server.
// GTK opens one display per process and keeps it: the display of the first server a test of this
// process asked for ("x11::5", "wayland:<runtime folder>"). Answers whether ACle is that display
// (the first asked becomes it); a test whose display is another runs in a process of its own.
inline bool EstAffichageDuProcessus(const std::string& ACle) {
  static std::string premier;
  if (premier.empty()) premier = ACle;
  return premier == ACle;
}

class TServeurX {
 public:
  // AEcran: the screen of the server ("1366x768x24"), when this is the first server the process
  // asks for; later ones are that first server, whatever screen they name.
  explicit TServeurX(const std::string& AEcran = "800x600x24") : FServeur(Serveur(AEcran)) {
    if (!FServeur.Affichage.empty()) (void)EstAffichageDuProcessus("x11:" + FServeur.Affichage);
  }
  TServeurX(const TServeurX&) = delete;
  TServeurX& operator=(const TServeurX&) = delete;
  // Empty when no server could start.
  const std::string& Affichage() const { return FServeur.Affichage; }

 private:
  struct TProcessusX {
    pid_t Pid = -1;
    std::string Affichage;
    explicit TProcessusX(const std::string& AEcran) {
      // GTK clients of a test's X server have no accessibility bus to talk to; the bridge would keep
      // its session-bus connection for the life of the process.
      setenv("NO_AT_BRIDGE", "1", 0);
      int tube[2];
      if (pipe2(tube, O_CLOEXEC) != 0) return;
      // A test run in a process of its own may name the screen in SOLVARD_XVFB_ECRAN instead.
      const char* ecran = std::getenv("SOLVARD_XVFB_ECRAN");
      Pid = LancerProgramme({"Xvfb", "-displayfd", std::to_string(tube[1]), "-noreset", "-screen", "0",
                             ecran && *ecran ? ecran : AEcran, "-nolisten", "tcp"},
                            tube[1]);
      close(tube[1]);
      if (Pid > 0) {
        pollfd p{tube[0], POLLIN, 0};
        std::string lu;
        char c;
        while (poll(&p, 1, 10000) > 0 && read(tube[0], &c, 1) == 1 && c != '\n') lu += c;
        if (!lu.empty()) Affichage = ":" + lu;
      }
      close(tube[0]);
      if (!Affichage.empty()) LierLettresAccentuees();
    }
    ~TProcessusX() {
      if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
      }
    }
    // The accented letters the tests type get keys of their own (keycodes the server leaves empty).
    // Otherwise xdotool lends a spare key to each such letter and takes it back at once, and a
    // client that reads the key after it was taken back gets nothing: on a loaded machine an "é"
    // was lost.
    void LierLettresAccentuees() {
      const pid_t pid = LancerProgramme({"xmodmap", "-display", Affichage,                     //
                                         "-e", "keycode 93 = eacute Eacute",                 //
                                         "-e", "keycode 97 = egrave Egrave",                 //
                                         "-e", "keycode 103 = agrave Agrave",                //
                                         "-e", "keycode 120 = ccedilla Ccedilla",            //
                                         "-e", "keycode 132 = ecircumflex Ecircumflex",      //
                                         "-e", "keycode 149 = ugrave Ugrave",                //
                                         "-e", "keycode 154 = EuroSign EuroSign"});
      if (pid > 0) waitpid(pid, nullptr, 0);
    }
  };
  // Stopped among the static destructors, once the tests are over.
  static TProcessusX& Serveur(const std::string& AEcran) {
    static TProcessusX serveur(AEcran);
    return serveur;
  }
  TProcessusX& FServeur;
};
