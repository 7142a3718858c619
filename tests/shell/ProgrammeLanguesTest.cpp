// The program's texts as the user sees them: every text goes through the translation dictionary
// built from the language module beside the program, in the language stored for this copy; a copy
// without its language module stops with the installation message.

#include <gtest/gtest.h>

#include "CopieInstallee.h"
#include "xvfb/ServeurX.h"

namespace {

using namespace copie_installee;

TEST(ProgrammeLangues, WithTheKeyNumbersOptionEachTextShowsItsNumber) {
  TCopieInstallee copie(true);
  const std::string numero = NumeroCle("SystemeFenetresGtk_RS_AffichageIndisponible_S");
  ASSERT_FALSE(numero.empty());
  EXPECT_NE(copie.ExecuterSansAffichage({"-NumerosClesTraduction"}).find("solvard: " + numero + " Impossible d'ouvrir l'affichage graphique"),
            std::string::npos)
      << copie.Sortie();
  const std::string sans = copie.ExecuterSansAffichage();
  EXPECT_NE(sans.find("solvard: Impossible d'ouvrir l'affichage graphique"), std::string::npos) << sans;
}

TEST(ProgrammeLangues, TheLanguageStoredForThisCopyIsTheLanguageOfItsTexts) {
  TCopieInstallee copie(true);
  copie.AjouterModuleAnglais({{"SystemeFenetresGtk_RS_AffichageIndisponible_S", "Cannot open the display &quot;%0:s&quot;."}});
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: Impossible d'ouvrir l'affichage graphique"), std::string::npos)
      << copie.Sortie();
  copie.ChoisirLangue(2057);
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: Cannot open the display \"\"."), std::string::npos) << copie.Sortie();
  // The command line's language goes before the stored one.
  EXPECT_NE(copie.ExecuterSansAffichage({"-Locale", "1036"}).find("solvard: Impossible d'ouvrir l'affichage graphique"),
            std::string::npos)
      << copie.Sortie();
}

TEST(ProgrammeLangues, TheLauncherWindowSpeaksTheStoredLanguage) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TCopieInstallee copie(true);
  copie.AjouterModuleAnglais({{"CommunSolvard_RS_NomApplicationKc", "Solvard Dravelle in English"}});
  copie.ChoisirLangue(2057);
  const pid_t pid = copie.Lancer(x.Affichage());
  ASSERT_GT(pid, 0);
  const pid_t xdo = LancerProgramme({"env", "DISPLAY=" + x.Affichage(), "timeout", "120", "xdotool", "search", "--sync",
                                     "--onlyvisible", "--name", "Solvard Dravelle in English"});
  int statut = -1;
  if (xdo > 0) waitpid(xdo, &statut, 0);
  Arreter(pid);
  if (xdo <= 0 || (WIFEXITED(statut) && WEXITSTATUS(statut) == 127)) GTEST_SKIP() << "xdotool is missing";
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "no window titled in English:\n" << copie.Sortie();
}

TEST(ProgrammeLangues, ACopyWithoutItsLanguageModuleStopsWithTheInstallationMessage) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TCopieInstallee copie(false);
  const pid_t pid = copie.Lancer(x.Affichage());
  ASSERT_GT(pid, 0);
  const bool dit = copie.AttendreSortie("Installation incorrecte : impossible de charger le module de ressources.");
  Arreter(pid);
  EXPECT_TRUE(dit) << copie.Sortie();
}

}  // namespace
