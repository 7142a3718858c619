/*
 * Runs the update-service program as a real child process and talks to it through two pipes, one
 * to its standard input and one from its standard output. Commands go out as single lines; replies
 * are gathered in a buffer and handed back a line at a time, under a real-time limit. A test can
 * end the child politely and get its exit code, or kill it to imitate a crash. The private runtime
 * folder works through the environment, which the child copies when it starts, so the folder must
 * be created before the process and should outlive it.
 */
#pragma once
// The update-service stand-in as a child process of the test: started with its options, driven by
// commands on its input, read line by line (with a real-time limit) on its output.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

class TProcessusServiceMaj {
 public:
  explicit TProcessusServiceMaj(const std::vector<std::string>& AOptions) {
    int entree[2], sortie[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; otherwise the child would hold
    // the write end of its own input and never see it close. On failure FPid stays -1 and Lance()
    // answers false.
    if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on 0 and 1 do not carry the close-on-exec flag, so they are the only pipe
    // ends the child keeps.
    posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
    std::vector<std::string> args{SOLVARD_SERVICEMAJ};
    args.insert(args.end(), AOptions.begin(), AOptions.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change until the spawn is done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(entree[0]);
    ::close(sortie[1]);
    // The child's ends are closed in the parent by now; were sortie[1] still open here, a read
    // would not report end of file after the child's exit.
    FEntree = entree[1];
    FSortie = sortie[0];
  }
  ~TProcessusServiceMaj() { Tuer(); }
  TProcessusServiceMaj(const TProcessusServiceMaj&) = delete;
  TProcessusServiceMaj& operator=(const TProcessusServiceMaj&) = delete;

  void Envoyer(const std::string& ACommande) {
    std::string l = ACommande + "\n";
    (void)!::write(FEntree, l.data(), l.size());
  }
  // The next line, or "" after ADelaiMs of real time.
  std::string LireLigne(int ADelaiMs = 10000) {
    auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
    for (;;) {
      size_t p = FTampon.find('\n');
      // One read may bring several lines: with "a\nb\n" buffered, "a" is returned and "b\n" waits
      // for the next call.
      if (p != std::string::npos) {
        std::string l = FTampon.substr(0, p);
        FTampon.erase(0, p + 1);
        return l;
      }
      auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count();
      pollfd pfd{FSortie, POLLIN, 0};
      // A negative remainder would make poll wait forever, so it is clamped to 0. An interrupted
      // poll also lands here and is retried while time remains.
      if (::poll(&pfd, 1, static_cast<int>(std::max<int64_t>(reste, 0))) <= 0) {
        if (reste <= 0) return "";
        continue;
      }
      char tampon[512];
      ssize_t n = ::read(FSortie, tampon, sizeof tampon);
      // End of file returns at once, without waiting for the limit; an unfinished line stays in
      // the buffer.
      if (n <= 0) return "";
      FTampon.append(tampon, static_cast<size_t>(n));
    }
  }
  // Reads until a line that begins with APrefixe; "" when none comes in time.
  std::string AttendreLigne(const std::string& APrefixe, int ADelaiMs = 10000) {
    auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
    for (;;) {
      auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count();
      if (reste <= 0) return "";
      // Each read gets only the time that is left, so skipped lines do not extend the total limit.
      // They are consumed and echoed to stderr, and a later call cannot find them.
      std::string l = LireLigne(static_cast<int>(reste));
      if (l.rfind(APrefixe, 0) == 0) return l;
      if (!l.empty()) std::fprintf(stderr, "servicemaj: %s\n", l.c_str());
      if (l.empty() && std::chrono::steady_clock::now() >= fin) return "";
    }
  }
  // Ends abruptly, as a crash would.
  void Tuer() {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      int statut = 0;
      ::waitpid(FPid, &statut, 0);
      // Resetting the pid and the descriptors lets the destructor run after an explicit call
      // without killing or closing anything twice.
      FPid = -1;
    }
    if (FEntree >= 0) ::close(FEntree);
    if (FSortie >= 0) ::close(FSortie);
    FEntree = FSortie = -1;
  }
  // Asks it to quit and waits for it.
  int Quitter() {
    Envoyer("quitter");
    int statut = 0;
    // This wait has no time limit. The pipes stay open until destruction, so the last output can
    // still be read afterwards.
    if (FPid > 0) ::waitpid(FPid, &statut, 0);
    FPid = -1;
    // A child ended by a signal has no exit code and gives -1.
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  }
  bool Lance() const { return FPid > 0; }

 private:
  pid_t FPid = -1;
  int FEntree = -1;
  int FSortie = -1;
  std::string FTampon;
};

// A private runtime folder (the pipes' home) for one test, so that tests never meet.
class TDossierExecutionPrive {
 public:
  TDossierExecutionPrive() {
    std::string modele = (std::filesystem::temp_directory_path() / "svcmaj-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside modele itself, so the string holds the real path once the
    // call succeeds.
    FChemin = ::mkdtemp(modele.data()) ? modele : std::string();
    const char* ancien = std::getenv("XDG_RUNTIME_DIR");
    FAncien = ancien ? ancien : "";
    // Kept apart from the text because a variable that was set but empty must be restored, while
    // one that was unset must be removed.
    FAvaitAncien = ancien != nullptr;
    ::setenv("XDG_RUNTIME_DIR", FChemin.c_str(), 1);
  }
  ~TDossierExecutionPrive() {
    if (FAvaitAncien) ::setenv("XDG_RUNTIME_DIR", FAncien.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // The error_code overload reports failure without a filesystem exception, which must not leave
    // a destructor.
    std::filesystem::remove_all(FChemin, ec);
  }
  const std::string& Chemin() const { return FChemin; }

 private:
  std::string FChemin, FAncien;
  bool FAvaitAncien = false;
};
