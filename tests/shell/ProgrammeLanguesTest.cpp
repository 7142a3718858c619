// The program's texts as the user sees them: every text goes through the translation dictionary
// built from the language module beside the program, in the language stored for this copy; a copy
// without its language module stops with the installation message.

#include <gtest/gtest.h>

#include <mutex>

#include "CopieInstallee.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Hexadecimal.h"
#include "testhttpd/ServeurHttpTest.h"
#include "xvfb/ServeurX.h"

namespace {

using namespace copie_installee;

// Running without a display makes the program print a known text, so the output shows how that
// text was looked up without needing a window.
TEST(ProgrammeLangues, WithTheKeyNumbersOptionEachTextShowsItsNumber) {
  TCopieInstallee copie(true);
  const std::string numero = NumeroCle("SystemeFenetresGtk_RS_AffichageIndisponible_S");
  // With an empty number the search below would look for two spaces after the prefix and fail for
  // a misleading reason, so the test stops here.
  ASSERT_FALSE(numero.empty());
  EXPECT_NE(copie.ExecuterSansAffichage({"-NumerosClesTraduction"}).find("solvard: " + numero + " Impossible d'ouvrir l'affichage graphique"),
            std::string::npos)
      << copie.Sortie();
  // Same copy without the option: the text must follow "solvard: " directly, which shows that the
  // number comes from the option alone.
  const std::string sans = copie.ExecuterSansAffichage();
  EXPECT_NE(sans.find("solvard: Impossible d'ouvrir l'affichage graphique"), std::string::npos) << sans;
}

TEST(ProgrammeLangues, TheLanguageStoredForThisCopyIsTheLanguageOfItsTexts) {
  TCopieInstallee copie(true);
  // The module holds the quotes as XML entities and the output shows them plain. With no display
  // name to put in %0:s, the result is a pair of empty quotes.
  copie.AjouterModuleAnglais({{"SystemeFenetresGtk_RS_AffichageIndisponible_S", "Cannot open the display &quot;%0:s&quot;."}});
  // Adding the English module is not enough: until a language is stored, the texts stay French.
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: Impossible d'ouvrir l'affichage graphique"), std::string::npos)
      << copie.Sortie();
  copie.ChoisirLangue(2057);
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: Cannot open the display \"\"."), std::string::npos) << copie.Sortie();
  // The command line's language goes before the stored one.
  EXPECT_NE(copie.ExecuterSansAffichage({"-Locale", "1036"}).find("solvard: Impossible d'ouvrir l'affichage graphique"),
            std::string::npos)
      << copie.Sortie();
}

TEST(ProgrammeLangues, TheLanguageModuleIsBroughtUpToDateFromItsAddressWithItsCheckFile) {
  TCopieInstallee copie(true);
  // The server's handler reads the module's bytes and the test body replaces them later, both
  // under this lock.
  std::mutex verrou;
  std::vector<uint8_t> module = TCopieInstallee::ModuleAnglais({{"SystemeFenetresGtk_RS_AffichageIndisponible_S", "No display &quot;%0:s&quot;."}});
  // The handler captures the module by reference, so replacing it changes both the file served and
  // its computed MD5 from the next request on.
  testhttpd::TServeurHttpTest serveur([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    std::lock_guard l(verrou);
    if (q.Cible == "/langues/Solvard.deux.langue") {
      r.Corps.assign(module.begin(), module.end());
    } else if (q.Cible == "/langues/Solvard.deux.langue.md5") {
      // Upper case: the check ignores the case of the digits.
      r.Corps = OctetsEnHexa(crypto::Hacher(crypto::AlgoMd5, module.data(), module.size()), true);
    } else {
      r.Statut = 404;
      r.Raison = "Not Found";
    }
  });
  copie.ConfigurerModuleDeux(serveur.Url("/langues/"));
  copie.ChoisirLangue(2057);
  // The server's list is never cleared, so the expected counts add up over the runs: 1, 2, 4, then
  // still 4.
  auto cibles = [&] {
    std::vector<std::string> c;
    for (const auto& q : serveur.Requetes()) c.push_back(q.Methode + " " + q.Cible);
    return c;
  };
  // Missing: fetched at once, without the check file.
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: No display \"\"."), std::string::npos) << copie.Sortie();
  EXPECT_EQ(cibles(), std::vector<std::string>{"GET /langues/Solvard.deux.langue"});
  // The downloaded file is stored byte for byte as it was served.
  EXPECT_EQ(Lire(copie.ModuleDeux()), std::string(module.begin(), module.end()));
  // Up to date: the check file alone.
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: No display \"\"."), std::string::npos) << copie.Sortie();
  EXPECT_EQ(cibles().size(), 2u);
  EXPECT_EQ(cibles().back(), "GET /langues/Solvard.deux.langue.md5");
  // A new module on the server: the check file differs, the module is fetched again and used.
  {
    // The lock ends with this block, before the program runs: held any longer, it would block the
    // handler while the run waits for its answer.
    std::lock_guard l(verrou);
    module = TCopieInstallee::ModuleAnglais({{"SystemeFenetresGtk_RS_AffichageIndisponible_S", "Display &quot;%0:s&quot; unavailable."}});
  }
  EXPECT_NE(copie.ExecuterSansAffichage().find("solvard: Display \"\" unavailable."), std::string::npos) << copie.Sortie();
  // The last two entries belong to this run: the check file first, then the module because the
  // sums differ.
  EXPECT_EQ(cibles(), (std::vector<std::string>{"GET /langues/Solvard.deux.langue", "GET /langues/Solvard.deux.langue.md5",
                                                "GET /langues/Solvard.deux.langue.md5", "GET /langues/Solvard.deux.langue"}));
  // "MettreAJourDll faux": no request; the local module as it is.
  EXPECT_NE(copie.ExecuterSansAffichage({"-MettreAJourDll", "faux"}).find("solvard: Display \"\" unavailable."), std::string::npos)
      << copie.Sortie();
  EXPECT_EQ(cibles().size(), 4u);
}

TEST(ProgrammeLangues, TheLauncherWindowSpeaksTheStoredLanguage) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TCopieInstallee copie(true);
  copie.AjouterModuleAnglais({{"CommunSolvard_RS_NomApplicationKc", "Solvard Dravelle in English"}});
  copie.ChoisirLangue(2057);
  const pid_t pid = copie.Lancer(x.Affichage());
  ASSERT_GT(pid, 0);
  // xdotool waits until a visible window bears the title, and timeout bounds that wait to 120
  // seconds, ending with a non-zero status.
  const pid_t xdo = LancerProgramme({"env", "DISPLAY=" + x.Affichage(), "timeout", "120", "xdotool", "search", "--sync",
                                     "--onlyvisible", "--name", "Solvard Dravelle in English"});
  int statut = -1;
  if (xdo > 0) waitpid(xdo, &statut, 0);
  // The program is stopped before the skip and the expectation, so neither way out leaves it
  // running.
  Arreter(pid);
  // Status 127 is what env and timeout return for a command that is not found, as opposed to a
  // window that never appeared.
  if (xdo <= 0 || (WIFEXITED(statut) && WEXITSTATUS(statut) == 127)) GTEST_SKIP() << "xdotool is missing";
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << "no window titled in English:\n" << copie.Sortie();
}

TEST(ProgrammeLangues, ACopyWithoutItsLanguageModuleStopsWithTheInstallationMessage) {
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  TCopieInstallee copie(false);
  const pid_t pid = copie.Lancer(x.Affichage());
  ASSERT_GT(pid, 0);
  // The result is kept so that the program is stopped before it is judged.
  const bool dit = copie.AttendreSortie("Installation incorrecte : impossible de charger le module de ressources.");
  Arreter(pid);
  EXPECT_TRUE(dit) << copie.Sortie();
}

}  // namespace
