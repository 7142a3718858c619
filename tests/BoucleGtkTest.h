#pragma once
// The tests that drive a real GTK window on their own X server: our loop keeps the window alive
// while xdotool, import or the clipboard do their part, at their own pace.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "platform/canvas/Image.h"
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

// Runs the loop until the program has handled every event the X server sent it so far, and all it
// did in turn (its posted calls, its repaint), 20 s at most: asking where the pointer is waits for
// the server's answer, which comes after those events and so brings them all in. After a tool
// acted on the screen (xdotool), the program has then seen all of it, however late the machine
// let it run; what the program leaves to its own timers still takes their time.
inline void Apaiser(TSystemeFenetres& S) {
  (void)S.PositionSouris();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (S.TraiterUnMessage(0) && std::chrono::steady_clock::now() < limite) {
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

// The pattern `xdotool search --name` takes (an extended regular expression) for a window named
// exactly ATitre: its special characters stand for themselves, and each run of bytes outside ASCII
// matches whatever the window's name became on the server. Taken raw, "Mise à jour (essai)" finds
// no window, and the search waits out its whole time.
inline std::string MotifNomFenetre(const std::string& ATitre) {
  std::string motif = "^";
  for (size_t i = 0; i < ATitre.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ATitre[i]);
    if (c >= 0x80) {
      while (i + 1 < ATitre.size() && static_cast<unsigned char>(ATitre[i + 1]) >= 0x80) ++i;
      motif += ".*";
    } else {
      if (std::string_view(".[]()*+?{}|^$\\").find(static_cast<char>(c)) != std::string_view::npos) motif += '\\';
      motif += static_cast<char>(c);
    }
  }
  return motif + "$";
}

// Runs xdotool with AArgs while the loop goes on, then lets the window take all it sent (Apaiser)
// and AApresMs more for what follows on its timers; false when xdotool could not start.
// `mousemove --sync` to where the pointer already is waits for a motion that never comes (about
// 15 s): a second click at the same point would stall the test. Where the pointer is, as far as
// this program moved it on the current display, drops that wait.
inline bool Xdotool(TSystemeFenetres& S, std::vector<std::string> AArgs, int AApresMs = 100) {
  static std::string affichage;
  static std::optional<std::pair<std::string, std::string>> pointeur;
  const char* d = std::getenv("DISPLAY");
  if (affichage != (d ? d : "")) {
    affichage = d ? d : "";
    pointeur.reset();
  }
  for (size_t i = 0; i < AArgs.size(); ++i) {
    if (AArgs[i] == "mousemove_relative" || AArgs[i] == "windowmove" || AArgs[i] == "windowsize") pointeur.reset();
    if (AArgs[i] != "mousemove") continue;
    const bool sync = i + 1 < AArgs.size() && AArgs[i + 1] == "--sync";
    const size_t x = i + (sync ? 2 : 1);
    if (x + 1 >= AArgs.size()) break;
    const std::pair<std::string, std::string> cible{AArgs[x], AArgs[x + 1]};
    if (sync && pointeur == cible) AArgs.erase(AArgs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    pointeur = cible;
  }
  AArgs.insert(AArgs.begin(), "xdotool");
  const bool lance = AttendreProgramme(S, LancerProgramme(AArgs));
  Apaiser(S);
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

// Runs the tests AFiltre names (gtest's filter) in a new run of this test program, for at most ten
// minutes; answers whether they passed there, its output in ASortie.
inline bool ExecuterDansUnAutreProcessus(const std::string& AFiltre, std::string& ASortie) {
  const std::string programme = "/proc/self/exe";
  const std::string filtre = "--gtest_filter=" + AFiltre;
  std::vector<char*> argv{const_cast<char*>(programme.c_str()), const_cast<char*>(filtre.c_str()), nullptr};
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
  posix_spawn_file_actions_adddup2(&actions, tube[1], 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, programme.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(tube[1]);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  char tampon[4096];
  while (pid > 0 && std::chrono::steady_clock::now() < limite) {
    pollfd p{tube[0], POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = read(tube[0], tampon, sizeof tampon);
    if (n <= 0) break;
    ASortie.append(tampon, static_cast<size_t>(n));
  }
  close(tube[0]);
  if (pid <= 0) return false;
  // The output ends before the process does (its servers stop among its static destructors).
  int statut = 0;
  pid_t fini = 0;
  while ((fini = waitpid(pid, &statut, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limite) {
    pollfd rien{-1, 0, 0};
    (void)poll(&rien, 0, 20);
  }
  if (fini == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &statut, 0);
    ASortie += "\n(stopped after ten minutes)";
    return false;
  }
  return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

// Runs the test under way alone in a new run of this test program (where its display is the
// process's own); answers whether it passed there, its output in ASortie.
// For a test whose display is not the one this process's GTK already opened.
inline bool ExecuterSeulDansUnAutreProcessus(std::string& ASortie) {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  return ExecuterDansUnAutreProcessus(std::string(t->test_suite_name()) + "." + t->name(), ASortie);
}

// The reason a run of one test gave for its skip, from its output ASortie: the text after its
// "Skipped" line, up to gtest's summary; the whole output when it has no such line.
inline std::string RaisonSautee(const std::string& ASortie) {
  const std::string marque = ": Skipped\n";
  const size_t debut = ASortie.find(marque);
  if (debut == std::string::npos) return ASortie;
  const size_t texte = debut + marque.size();
  size_t fin = ASortie.find("\n[  SKIPPED ]", texte);
  if (fin == std::string::npos) fin = ASortie.size();
  while (fin > texte && (ASortie[fin - 1] == '\n' || ASortie[fin - 1] == ' ')) --fin;
  return ASortie.substr(texte, fin - texte);
}

// For a case that needs a process of its own (GTK takes its display and its scale once a process):
// outside that process, runs the test under way alone in a new one, with AVariable set to ACas and
// the variables of AEnvironnement, takes its result (skipped as it was there) and answers true: the
// caller returns. In that process it answers false, and the case goes on.
// The variables it sets are put back as they were afterwards, for the tests that follow.
inline bool DansUnProcessusAPart(const char* AVariable, const char* ACas,
                                 const std::vector<std::pair<const char*, const char*>>& AEnvironnement = {}) {
  const char* enfant = std::getenv(AVariable);
  if (enfant && std::string_view(enfant) == ACas) return false;
  std::string sortie;
  bool reussi = false;
  {
    std::vector<std::unique_ptr<TGardeEnvironnement>> gardes;
    gardes.push_back(std::make_unique<TGardeEnvironnement>(AVariable, ACas));
    for (const auto& [nom, valeur] : AEnvironnement) gardes.push_back(std::make_unique<TGardeEnvironnement>(nom, valeur));
    reussi = ExecuterSeulDansUnAutreProcessus(sortie);
  }
  if (reussi && sortie.find("[  SKIPPED ]") != std::string::npos)
    [&] { GTEST_SKIP() << RaisonSautee(sortie); }();
  else
    EXPECT_TRUE(reussi) << "alone in a process of its own:\n" << sortie;
  return true;
}

// A case at twice the scale on a 1600x1200 screen: by X11's Xft.dpi at 192, or by GDK_SCALE=2.
struct TCasEchelle {
  const char* Nom;
  bool XftDpi;  // else GDK_SCALE=2
};

// DansUnProcessusAPart for such a case, with its screen and, for GDK_SCALE, its scale.
inline bool DoubleEchelleDansUnProcessusAPart(const char* AVariable, const TCasEchelle& ACas) {
  std::vector<std::pair<const char*, const char*>> environnement{{"SOLVARD_XVFB_ECRAN", "1600x1200x24"}};
  if (!ACas.XftDpi) environnement.emplace_back("GDK_SCALE", "2");
  return DansUnProcessusAPart(AVariable, ACas.Nom, environnement);
}

// Gives the X server AAffichage the resolution a desktop at that scale gives its programs
// (Xft.dpi); false when xrdb could not.
inline bool DefinirXftDpi(const std::string& AAffichage, int ADpi) {
  const std::string ressources = std::filesystem::temp_directory_path() / ("solvard-xft-" + std::to_string(getpid()));
  std::ofstream(ressources) << "Xft.dpi: " << ADpi << "\n";
  const pid_t xrdb = LancerProgramme({"xrdb", "-display", AAffichage, "-merge", ressources});
  int statut = 0;
  if (xrdb > 0) waitpid(xrdb, &statut, 0);
  std::filesystem::remove(ressources);
  return xrdb > 0 && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

// A picture of the whole screen of AAffichage, empty when it could not be taken.
inline TImage CapturerEcran(TSystemeFenetres& S, const std::string& AAffichage) {
  TImage ecran;
  const auto capture = std::filesystem::temp_directory_path() / ("solvard-ecran-" + std::to_string(getpid()) + ".png");
  AttendreProgramme(S, LancerProgramme({"import", "-display", AAffichage, "-window", "root", capture.string()}));
  if (std::filesystem::exists(capture)) {
    ecran = TImage::DepuisFichier(capture.string());
    std::filesystem::remove(capture);
  }
  return ecran;
}

// Starts openbox on the display of DISPLAY and waits until it has taken the screen (it names
// itself on the root window); its process id, 0 when it did not start (or is not installed).
inline pid_t LancerOpenbox() {
  if (!std::filesystem::exists("/usr/bin/openbox")) return 0;
  const pid_t gestionnaire = LancerProgramme({"openbox", "--sm-disable"});
  if (gestionnaire <= 0) return 0;
  const pid_t attente = LancerProgramme(
      {"timeout", "20", "sh", "-c", "until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do sleep 0.05; done"});
  int statut = 0;
  if (attente > 0) waitpid(attente, &statut, 0);
  if (attente > 0 && WIFEXITED(statut) && WEXITSTATUS(statut) == 0) return gestionnaire;
  kill(gestionnaire, SIGTERM);
  waitpid(gestionnaire, nullptr, 0);
  return 0;
}

}  // namespace testsolvard
