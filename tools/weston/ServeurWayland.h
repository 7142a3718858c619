#pragma once
// For the real-window tests on Wayland: a headless Weston compositor (pixman renderer) with a
// runtime folder of its own, stopped when the process ends, and its screenshots
// (weston-screenshooter, which Weston only allows when started with --debug).

#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "xvfb/ServeurX.h"

// The compositor of a given scale and size is the process's: started by the first test that asks
// for it, kept for the life of the process and stopped when it ends, like the X server (GTK keeps
// the display it opened; a compositor that goes makes GTK end the process).
class TServeurWayland {
 public:
  // AEchelle: the output's scale factor (2 for a high-resolution screen).
  explicit TServeurWayland(int AEchelle = 1, int ALargeur = 1600, int AHauteur = 1200)
      : FCompositeur(Compositeur(AEchelle, ALargeur, AHauteur)) {}
  TServeurWayland(const TServeurWayland&) = delete;
  TServeurWayland& operator=(const TServeurWayland&) = delete;
  // The compositor's socket; empty when it could not start. Clients take Dossier() as their
  // XDG_RUNTIME_DIR and NomPrise() as WAYLAND_DISPLAY.
  const std::string& Prise() const { return FCompositeur.Prise; }
  std::string NomPrise() const { return "wayland-solvard"; }
  const std::string& Dossier() const { return FCompositeur.Dossier; }

  // Starts weston-screenshooter; the picture lands in Dossier() as wayland-screenshot-*.png.
  pid_t LancerCapture() const {
    for (const auto& e : std::filesystem::directory_iterator(Dossier()))
      if (e.path().filename().string().rfind("wayland-screenshot", 0) == 0) std::filesystem::remove(e.path());
    const std::string ancien = std::filesystem::current_path().string();
    std::filesystem::current_path(Dossier());
    const pid_t pid = LancerProgramme({"weston-screenshooter"});
    std::filesystem::current_path(ancien);
    return pid;
  }
  // The picture of the last capture; empty when there is none.
  std::string DerniereCapture() const {
    for (const auto& e : std::filesystem::directory_iterator(Dossier()))
      if (e.path().filename().string().rfind("wayland-screenshot", 0) == 0) return e.path().string();
    return {};
  }

 private:
  struct TCompositeur {
    pid_t Pid = -1;
    std::string Dossier;
    std::string Prise;
    TCompositeur(int AEchelle, int ALargeur, int AHauteur) {
      char modele[] = "/tmp/solvard-weston-XXXXXX";
      if (!mkdtemp(modele)) return;
      Dossier = modele;
      chmod(Dossier.c_str(), 0700);
      const std::string ancien = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
      setenv("XDG_RUNTIME_DIR", Dossier.c_str(), 1);
      // No fade at start or on windows: pictures show the windows as drawn at once.
      const std::string config = Dossier + "/weston.ini";
      if (FILE* c = std::fopen(config.c_str(), "w")) {
        std::fputs("[core]\nidle-time=0\n[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
                   "focus-animation=none\nlocking=false\n",
                   c);
        std::fclose(c);
      }
      Pid = LancerProgramme({"weston", "--config=" + config, "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-solvard",
                              "--width=" + std::to_string(ALargeur), "--height=" + std::to_string(AHauteur),
                              "--scale=" + std::to_string(AEchelle), "--debug"});
      if (ancien.empty()) unsetenv("XDG_RUNTIME_DIR");
      else setenv("XDG_RUNTIME_DIR", ancien.c_str(), 1);
      if (Pid <= 0) return;
      // The socket's file is there once the compositor has bound it, a moment before it listens: a
      // client connecting in between is refused (on a loaded machine GTK then could not open the
      // display). Ready once a connection is taken.
      const std::string prise = (std::filesystem::path(Dossier) / "wayland-solvard").string();
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      int statut = 0;
      while (!Accepte(prise) && std::chrono::steady_clock::now() < limite && waitpid(Pid, &statut, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (Accepte(prise)) Prise = prise;
    }
    // Whether the socket APrise takes a connection now.
    static bool Accepte(const std::string& APrise) {
      sockaddr_un adresse{};
      adresse.sun_family = AF_UNIX;
      if (APrise.size() >= sizeof adresse.sun_path) return false;
      std::memcpy(adresse.sun_path, APrise.c_str(), APrise.size() + 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      const bool pris = connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0;
      close(fd);
      return pris;
    }
    ~TCompositeur() {
      if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
      }
      if (!Dossier.empty()) {
        std::error_code e;
        std::filesystem::remove_all(Dossier, e);
      }
    }
  };
  // Stopped among the static destructors, once the tests are over.
  static TCompositeur& Compositeur(int AEchelle, int ALargeur, int AHauteur) {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<TCompositeur>> compositeurs;
    auto& c = compositeurs[{AEchelle, ALargeur, AHauteur}];
    if (!c) c = std::make_unique<TCompositeur>(AEchelle, ALargeur, AHauteur);
    return *c;
  }
  TCompositeur& FCompositeur;
};
