#pragma once
// For the real-window tests on Wayland: a headless Weston compositor (pixman renderer) with a
// runtime folder of its own, stopped at the end, and its screenshots (weston-screenshooter, which
// Weston only allows when started with --debug).

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "xvfb/ServeurX.h"

class TServeurWayland {
 public:
  // AEchelle: the output's scale factor (2 for a high-resolution screen).
  explicit TServeurWayland(int AEchelle = 1, int ALargeur = 1600, int AHauteur = 1200) {
    char modele[] = "/tmp/solvard-weston-XXXXXX";
    if (!mkdtemp(modele)) return;
    FDossier = modele;
    chmod(FDossier.c_str(), 0700);
    const std::string ancien = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", FDossier.c_str(), 1);
    // No fade at start or on windows: pictures show the windows as drawn at once.
    const std::string config = FDossier + "/weston.ini";
    if (FILE* c = std::fopen(config.c_str(), "w")) {
      std::fputs("[core]\nidle-time=0\n[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
                 "focus-animation=none\nlocking=false\n",
                 c);
      std::fclose(c);
    }
    FPid = LancerProgramme({"weston", "--config=" + config, "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-solvard",
                            "--width=" + std::to_string(ALargeur), "--height=" + std::to_string(AHauteur),
                            "--scale=" + std::to_string(AEchelle), "--debug"});
    if (ancien.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", ancien.c_str(), 1);
    if (FPid <= 0) return;
    const std::filesystem::path prise = std::filesystem::path(FDossier) / "wayland-solvard";
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int statut = 0;
    while (!std::filesystem::exists(prise) && std::chrono::steady_clock::now() < limite &&
           waitpid(FPid, &statut, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::filesystem::exists(prise)) FPrise = prise.string();
  }
  ~TServeurWayland() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
    if (!FDossier.empty()) {
      std::error_code e;
      std::filesystem::remove_all(FDossier, e);
    }
  }
  TServeurWayland(const TServeurWayland&) = delete;
  TServeurWayland& operator=(const TServeurWayland&) = delete;
  // The compositor's socket; empty when it could not start. Clients take Dossier() as their
  // XDG_RUNTIME_DIR and NomPrise() as WAYLAND_DISPLAY.
  const std::string& Prise() const { return FPrise; }
  std::string NomPrise() const { return "wayland-solvard"; }
  const std::string& Dossier() const { return FDossier; }

  // Starts weston-screenshooter; the picture lands in Dossier() as wayland-screenshot-*.png.
  pid_t LancerCapture() const {
    for (const auto& e : std::filesystem::directory_iterator(FDossier))
      if (e.path().filename().string().rfind("wayland-screenshot", 0) == 0) std::filesystem::remove(e.path());
    const std::string ancien = std::filesystem::current_path().string();
    std::filesystem::current_path(FDossier);
    const pid_t pid = LancerProgramme({"weston-screenshooter"});
    std::filesystem::current_path(ancien);
    return pid;
  }
  // The picture of the last capture; empty when there is none.
  std::string DerniereCapture() const {
    for (const auto& e : std::filesystem::directory_iterator(FDossier))
      if (e.path().filename().string().rfind("wayland-screenshot", 0) == 0) return e.path().string();
    return {};
  }

 private:
  pid_t FPid = -1;
  std::string FDossier;
  std::string FPrise;
};
