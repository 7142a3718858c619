// The program's windows as the desktop sees them: their class is the name the desktop entry gives
// as StartupWMClass, so that the desktop groups them under the launcher's entry and icon.

#include <gtest/gtest.h>

#include "Commande.h"
#include "CopieInstallee.h"
#include "core/ApplicationTremalin.h"
#include "xvfb/ServeurX.h"

namespace {

using namespace copie_installee;

TEST(ProgrammeBureau, TheLaunchersWindowCarriesTheClassOfItsDesktopEntry) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TCopieInstallee copie(true);
  const pid_t pid = copie.Lancer(x.Affichage());
  ASSERT_GT(pid, 0);
  int code = 0;
  const std::string fenetre = ExecuterCommande("env DISPLAY=" + x.Affichage() +
                                                   " timeout 120 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                                                   " | head -1",
                                               &code);
  std::string classe;
  if (!fenetre.empty()) classe = ExecuterCommande("env DISPLAY=" + x.Affichage() + " xprop -id " + fenetre.substr(0, fenetre.find('\n')) + " WM_CLASS");
  Arreter(pid);
  if (fenetre.find("not found") != std::string::npos || classe.find("not found") != std::string::npos)
    GTEST_SKIP() << "xdotool or xprop is missing";
  ASSERT_FALSE(fenetre.empty()) << "the launcher's window did not show:\n" << copie.Sortie();
  // Installed outside the program folders, the copy's identity is its path.
  const std::string attendue = TApplicationTremalin::ClasseFenetresIdentite(copie.Programme());
  EXPECT_EQ(classe, "WM_CLASS(STRING) = \"" + attendue + "\", \"" + attendue + "\"\n");
}

}  // namespace
