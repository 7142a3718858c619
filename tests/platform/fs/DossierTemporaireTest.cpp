/*
 * Checks how the per-user temporary folder is chosen and protected. Each test works under its own
 * base folder, passed to DossierTemporairePrive, and looks at the path returned and the modes on
 * disk. The cases are a folder that does not exist yet, one left too open, and a link standing at
 * its name.
 */
#include "platform/fs/DossierTemporaire.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class DossierTemporaireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/dossiertempXXXXXX";
    ASSERT_NE(mkdtemp(modele), nullptr);
    FRacine = modele;
  }
  void TearDown() override { std::filesystem::remove_all(FRacine); }
  std::string FRacine;
};

// lstat looks at the entry itself, so a link would show its own mode and not that of the folder it
// points to.
mode_t Mode(const std::string& AChemin) {
  struct stat st {};
  EXPECT_EQ(lstat(AChemin.c_str(), &st), 0);
  return st.st_mode & 0777;
}

}  // namespace

TEST_F(DossierTemporaireTest, LeDossierEstPriveEtPropreALUtilisateur) {
  const std::string d = DossierTemporairePrive(FRacine);
  EXPECT_EQ(d, FRacine + "/solvard-" + std::to_string(geteuid()) + "/");
  EXPECT_EQ(Mode(d), 0700u);
  EXPECT_NE(d, "/tmp/");
}

TEST_F(DossierTemporaireTest, UnDossierTropOuvertEstRestreint) {
  const std::string d = FRacine + "/solvard-" + std::to_string(geteuid());
  ASSERT_EQ(mkdir(d.c_str(), 0777), 0);
  // mkdir is subject to the umask, so chmod is needed to really get 0777.
  chmod(d.c_str(), 0777);
  DossierTemporairePrive(FRacine);
  EXPECT_EQ(Mode(d), 0700u);
}

TEST_F(DossierTemporaireTest, UnLienAuNomDuDossierNEstJamaisSuivi) {
  const std::string cible = FRacine + "/ailleurs";
  ASSERT_EQ(mkdir(cible.c_str(), 0755), 0);
  const std::string lien = FRacine + "/solvard-" + std::to_string(geteuid());
  ASSERT_EQ(symlink(cible.c_str(), lien.c_str()), 0);
  const std::string cache = FRacine + "/cache";
  const char* ancien = std::getenv("XDG_CACHE_HOME");
  std::string sauve = ancien ? ancien : "";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const std::string d = DossierTemporairePrive(FRacine);
  // Put back before the checks, so that the variable is restored whatever they find.
  if (ancien) setenv("XDG_CACHE_HOME", sauve.c_str(), 1); else unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(d, cache + "/solvard/tmp/");
  EXPECT_EQ(Mode(cache + "/solvard/tmp"), 0700u);
  // The link's target keeps 0755: tightening the mode through the link would have made it 0700.
  EXPECT_EQ(Mode(cible), 0755u);
}

TEST_F(DossierTemporaireTest, LeDossierDeLUtilisateurNEstJamaisLeDossierPartage) {
  const std::string d = DossierTemporaireUtilisateur();
  EXPECT_NE(d, "/tmp/");
  EXPECT_EQ(Mode(d), 0700u);
}
