#pragma once
// The tests that drive a real GTK window on their own X server: our loop keeps the window alive
// while xdotool, import or the clipboard do their part, at their own pace.

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ws/SystemeFenetres.h"
#include "xvfb/ServeurX.h"

namespace testsolvard {

// Runs the program's loop for AMs milliseconds.
inline void Pomper(TSystemeFenetres& S, int AMs) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
  while (std::chrono::steady_clock::now() < fin) {
    Application().ProcessMessages();
    S.TraiterUnMessage(10);
  }
}

// Runs the loop until ACondition holds, for 30 s at most (a loaded machine answers late).
template <class F>
void PomperJusqua(TSystemeFenetres& S, F ACondition) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ACondition() && std::chrono::steady_clock::now() < limite) Pomper(S, 20);
}

// Runs the loop until the program APid has ended (20 s at most); false when it could not start.
inline bool AttendreProgramme(TSystemeFenetres& S, pid_t APid) {
  if (APid <= 0) return false;
  int statut = 0;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(APid, &statut, WNOHANG) == 0 && std::chrono::steady_clock::now() < limite) Pomper(S, 20);
  return true;
}

// Runs xdotool with AArgs while the loop goes on, then lets the window take what it sent;
// false when xdotool could not start.
inline bool Xdotool(TSystemeFenetres& S, std::vector<std::string> AArgs, int AApresMs = 100) {
  AArgs.insert(AArgs.begin(), "xdotool");
  const bool lance = AttendreProgramme(S, LancerProgramme(AArgs));
  Pomper(S, AApresMs);
  return lance;
}

// Clicks the real mouse at a point of the screen.
inline void CliquerEcran(TSystemeFenetres& S, TPoint AP) {
  Xdotool(S, {"mousemove", "--sync", std::to_string(AP.X), std::to_string(AP.Y), "click", "1"}, 200);
}

// Clicks a control AX pixels from its left, halfway down.
inline void CliquerControle(TSystemeFenetres& S, const TControl& AC, int AX = 10) {
  CliquerEcran(S, AC.ClientToScreen({AX, AC.Height() / 2}));
}

}  // namespace testsolvard
