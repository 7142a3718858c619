/*
 * Starts real child processes and checks how they are launched, awaited and killed, then how a
 * target is handed to an opener program. A launch yields a descriptor in fd, which the waiting,
 * polling and killing calls take next and which the test closes itself. The opener tests write a
 * small shell script into a temporary directory and install it with DefinirProgrammeOuverture;
 * they end by setting an empty name, because the setting outlasts the call.
 */
#include "platform/process/Processus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(Processus, ArgumentsPassAsTheyAreWithoutAShell) {
  char modele[] = "/tmp/processus-test-XXXXXX";
  std::string dossier = ::mkdtemp(modele);
  int fd = -1, erreur = 0;
  // The second "sh" becomes $0, so "$@" holds the last three arguments and printf puts a bar after
  // each. A shell reading them again would expand $HOME and split at the semicolon. The relative
  // name "sortie" also needs the child to start in dossier.
  ASSERT_TRUE(LancerProcessus({"sh", "-c", "printf '%s|' \"$@\" > sortie; echo >> sortie; pwd >> sortie", "sh", "a b", "$HOME", "; rm -rf x"},
                              dossier, fd, erreur));
  // Starts at 99 so that a 0 can come only from the call.
  uint32_t code = 99;
  ASSERT_TRUE(AttendreFinProcessus(fd, -1, code));
  ::close(fd);
  EXPECT_EQ(code, 0u);
  std::ifstream f(dossier + "/sortie");
  std::string ligne1, ligne2;
  std::getline(f, ligne1);
  std::getline(f, ligne2);
  EXPECT_EQ(ligne1, "a b|$HOME|; rm -rf x|");
  // Both sides are resolved, since /tmp may be a symbolic link and pwd may print the real path.
  EXPECT_EQ(std::filesystem::canonical(ligne2), std::filesystem::canonical(dossier));
  std::filesystem::remove_all(dossier);
}

TEST(Processus, ExitCodesTimeOutAndKill) {
  int fd = -1, erreur = 0;
  ASSERT_TRUE(LancerProcessus({"sh", "-c", "exit 7"}, {}, fd, erreur));
  uint32_t code = 0;
  ASSERT_TRUE(AttendreFinProcessus(fd, -1, code));
  EXPECT_EQ(code, 7u);
  ::close(fd);

  ASSERT_TRUE(LancerProcessus({"sleep", "30"}, {}, fd, erreur));
  EXPECT_FALSE(ProcessusTermine(fd, code));
  // A wait that runs out returns false and leaves the child running, hence the kill that follows.
  EXPECT_FALSE(AttendreFinProcessus(fd, 20, code));
  TerminerProcessus(fd);
  // Polled right after the kill, with no wait between: the end must already be visible.
  EXPECT_TRUE(ProcessusTermine(fd, code));
  ::close(fd);
}

TEST(Processus, MissingProgramIsReportedWithItsCode) {
  int fd = -1, erreur = 0;
  EXPECT_FALSE(LancerProcessus({"/nonexistent/programme"}, {}, fd, erreur));
  EXPECT_EQ(erreur, ENOENT);
  EXPECT_EQ(fd, -1);
  // An empty argument list names no program and is refused.
  EXPECT_FALSE(LancerProcessus({}, {}, fd, erreur));
  EXPECT_TRUE(EstExecutable("sh"));
  EXPECT_FALSE(EstExecutable("/etc/passwd"));
  EXPECT_EQ(ArgumentsEleves({"/opt/x", "CONFIG_ADMIN_WINDOWS", "a;b"}),
            (std::vector<std::string>{"pkexec", "/opt/x", "CONFIG_ADMIN_WINDOWS", "a;b"}));
}

TEST(Processus, OpenerGetsTheTargetAsItsOnlyArgument) {
  char modele[] = "/tmp/ouvreur-test-XXXXXX";
  std::string dossier = ::mkdtemp(modele);
  std::string script = dossier + "/ouvreur";
  {
    std::ofstream f(script);
    // Records the argument count and the first argument beside the script. The last test sets the
    // exit status: 1 for "echec", otherwise 0.
    f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/recu\"\n[ \"$1\" != echec ]\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  DefinirProgrammeOuverture(script);
  EXPECT_TRUE(OuvrirAvecApplicationParDefaut("https://exemple.fr/a b?c=$(x)"));
  std::ifstream f(dossier + "/recu");
  std::string n, cible;
  std::getline(f, n);
  std::getline(f, cible);
  EXPECT_EQ(n, "1");
  EXPECT_EQ(cible, "https://exemple.fr/a b?c=$(x)");
  EXPECT_FALSE(OuvrirAvecApplicationParDefaut("echec"));
  DefinirProgrammeOuverture("");
  EXPECT_EQ(ProgrammeOuverture(), "xdg-open");
  std::filesystem::remove_all(dossier);
}

}  // namespace

namespace {

TEST(Processus, AnOpenerThatStaysRunningCountsAsOpened) {
  char modele[] = "/tmp/ouvreur-lent-XXXXXX";
  std::string dossier = ::mkdtemp(modele);
  std::string script = dossier + "/ouvreur";
  { std::ofstream(script) << "#!/bin/sh\nexec sleep 2\n"; }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  DefinirProgrammeOuverture(script);
  // The script is still sleeping when the short wait ends, so there is no exit status to judge.
  EXPECT_TRUE(OuvrirAvecApplicationParDefaut("https://exemple.fr/", 10));
  DefinirProgrammeOuverture("");
  std::filesystem::remove_all(dossier);
}

}  // namespace
