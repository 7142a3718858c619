// The desktop's typing and language settings: the current desktop's program where it is
// installed, else advice on adding a dictionary.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "VerificationsTest.h"
#include "inputs/I_SpellTremalin.h"
#include "inputs/ReglagesLangues.h"

namespace {
namespace fs = std::filesystem;

// A folder of fake settings programs that write their arguments into a file beside them.
class ReglagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dossier = fs::temp_directory_path() / ("solvard-reglages-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dossier);
    fs::create_directories(Dossier);
  }
  void TearDown() override { fs::remove_all(Dossier); }
  void Programme(const std::string& ANom) {
    const fs::path p = Dossier / ANom;
    std::ofstream(p) << "#!/bin/sh\necho \"" << ANom << " $*\" > \"" << (Dossier / "lance").string() << "\"\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  // What the launched program wrote into the pipe "lance" (made before it runs), waiting for it
  // on the pipe itself (20 s at most on a loaded machine).
  void PreparerTrace() { ASSERT_EQ(::mkfifo((Dossier / "lance").c_str(), 0600), 0); }
  std::string Lance() {
    const int fd = ::open((Dossier / "lance").c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return {};
    std::string l;
    char tampon[256];
    pollfd p{fd, POLLIN, 0};
    while (l.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
      const ssize_t n = ::read(fd, tampon, sizeof tampon);
      if (n > 0) l.append(tampon, static_cast<size_t>(n));
      else if (n == 0 && !l.empty()) break;
    }
    ::close(fd);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    return l;
  }
  fs::path Dossier;
};

TEST_F(ReglagesTest, TheCurrentDesktopsProgramComesFirst) {
  Programme("gnome-control-center");
  Programme("systemsettings");
  testsolvard::TGardeEnvironnement chemin("PATH", Dossier.c_str());
  {
    testsolvard::TGardeEnvironnement bureau("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(CommandeReglages(TReglageSysteme::rsLangues), (std::vector<std::string>{"gnome-control-center", "region"}));
    EXPECT_EQ(CommandeReglages(TReglageSysteme::rsSaisie), (std::vector<std::string>{"gnome-control-center", "keyboard"}));
  }
  {
    testsolvard::TGardeEnvironnement bureau("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(CommandeReglages(TReglageSysteme::rsLangues), (std::vector<std::string>{"systemsettings", "kcm_regionandlang"}));
  }
  testsolvard::TGardeEnvironnement bureau("XDG_CURRENT_DESKTOP", "KDE");
  PreparerTrace();
  ASSERT_TRUE(OuvrirReglagesSysteme(TReglageSysteme::rsSaisie));
  EXPECT_EQ(Lance(), "systemsettings kcm_keyboard");
}

TEST_F(ReglagesTest, AnotherDesktopsProgramServesWhenTheCurrentOneHasNone) {
  Programme("xfce4-keyboard-settings");
  testsolvard::TGardeEnvironnement chemin("PATH", Dossier.c_str());
  testsolvard::TGardeEnvironnement bureau("XDG_CURRENT_DESKTOP", "GNOME");
  EXPECT_EQ(CommandeReglages(TReglageSysteme::rsLangues), (std::vector<std::string>{"xfce4-keyboard-settings"}));
}

TEST_F(ReglagesTest, WithoutAnySettingsProgramTheUserIsToldHowToAddADictionary) {
  testsolvard::TGardeEnvironnement chemin("PATH", Dossier.c_str());
  testsolvard::TGardeEnvironnement dictionnaires("SOLVARD_HUNSPELL_DIR", "/opt/dicos<1>");
  EXPECT_TRUE(CommandeReglages(TReglageSysteme::rsLangues).empty());
  EXPECT_FALSE(OuvrirReglagesSysteme(TReglageSysteme::rsLangues));
  const std::string conseil = ConseilAjoutDictionnaire();
  EXPECT_NE(conseil.find("hunspell-fr"), std::string::npos);
  EXPECT_NE(conseil.find("/opt/dicos&lt;1&gt;"), std::string::npos) << "the folder is escaped";
  // The message of a language that did not load ends with the same advice, without any address.
  const std::string message = TGenHTML::SpellCheckerNotSupported("Allemand", {});
  EXPECT_NE(message.find(conseil), std::string::npos);
  EXPECT_EQ(message.find("href"), std::string::npos);
}
}  // namespace
