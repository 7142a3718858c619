/*
 * Checks how the user's data, configuration, document and temporary folders are worked out from
 * the environment, along with folder creation and the named mutex. Each test points HOME or the
 * XDG variables at a folder of its own through guards that last until the end of the scope, so the
 * order of the guards and calls decides what each call sees.
 */
#include "platform/fs/DossiersSysteme.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fs/MutexNomme.h"
#include "VerificationsTest.h"

namespace {

using EnvTemporaire = testsolvard::TGardeEnvironnement;

class DossiersSysteme : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/dossiers-test-XXXXXX";
    FDossier = ::mkdtemp(modele);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }
  std::string FDossier;
};

TEST_F(DossiersSysteme, FollowTheXdgVariables) {
  EnvTemporaire h("HOME", FDossier.c_str());
  // A null value removes the variable, so the default under HOME applies: /.local/share.
  EnvTemporaire d("XDG_DATA_HOME", nullptr);
  // The trailing slash is there on purpose: the folder comes back without it.
  EnvTemporaire c("XDG_CONFIG_HOME", (FDossier + "/conf/").c_str());
  EXPECT_EQ(DossierDonneesApplicationCommunes(), FDossier + "/.local/share");
  EXPECT_EQ(DossierConfigurationUtilisateur(), FDossier + "/conf");
  EXPECT_EQ(DossierDocumentsUtilisateur(), FDossier + "/Documents");
  std::filesystem::create_directories(FDossier + "/conf");
  // The stream is a temporary, closed at the end of the statement, so the next call finds the
  // complete file. Its $HOME has to be replaced by the current HOME.
  std::ofstream(FDossier + "/conf/user-dirs.dirs") << "# commentaire\nXDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
  EXPECT_EQ(DossierDocumentsUtilisateur(), FDossier + "/Mes documents");
  // XDG paths must be absolute, so a relative one is ignored and the default used.
  EnvTemporaire r("XDG_DATA_HOME", "relatif/ignore");
  EXPECT_EQ(DossierDonneesApplicationUtilisateur(), FDossier + "/.local/share");
}

TEST_F(DossiersSysteme, TemporaryFolderIsPrivateToTheUser) {
  ::chmod(FDossier.c_str(), 0700);
  EnvTemporaire r("XDG_RUNTIME_DIR", FDossier.c_str());
  std::string t = DossierTemporairePrive();
  EXPECT_EQ(t, FDossier + "/solvard");
  struct stat st{};
  ASSERT_EQ(::stat(t.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(t.c_str(), 0777);  // opened by mistake: closed again
  DossierTemporairePrive();
  ASSERT_EQ(::stat(t.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A link planted in its place is refused.
  std::filesystem::remove(t);
  std::filesystem::create_directory_symlink("/tmp", t);
  // Going through the link would put private files in the shared /tmp.
  EXPECT_THROW(DossierTemporairePrive(), EInOutError);
}

TEST_F(DossiersSysteme, ASharedTemporaryNameHeldByAnotherUserFallsBackToThePrivateCache) {
  // Giving a folder to another user with chown takes root rights.
  if (::getuid() != 0) GTEST_SKIP() << "needs to create a folder owned by another user";
  EnvTemporaire r("XDG_RUNTIME_DIR", nullptr);
  EnvTemporaire c("XDG_CACHE_HOME", (FDossier + "/cache").c_str());
  // A shared folder of the test's own: the real one serves the tests running beside this one.
  const std::string commun = FDossier + "/partage";
  ::mkdir(commun.c_str(), 01777);
  EnvTemporaire tmp("TMPDIR", commun.c_str());
  const std::string partage = commun + "/solvard-" + std::to_string(::getuid());
  ::mkdir(partage.c_str(), 0777);
  // The shared name now belongs to user 4242, so it cannot serve as this user's private folder;
  // the one under XDG_CACHE_HOME is expected instead.
  ASSERT_EQ(::chown(partage.c_str(), 4242, 4242), 0);
  std::string t = DossierTemporairePrive();
  std::filesystem::remove(partage);
  EXPECT_EQ(t, FDossier + "/cache/solvard/tmp");
  struct stat st{};
  ASSERT_EQ(::stat(t.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DossiersSysteme, CreatesMissingParents) {
  CreerDossiers(FDossier + "/a/b/c/", true);
  EXPECT_TRUE(std::filesystem::is_directory(FDossier + "/a/b/c"));
  std::ofstream(FDossier + "/fichier") << "x";
  // A regular file stands where a parent folder is needed, so nothing can be created below it.
  EXPECT_THROW(CreerDossiers(FDossier + "/fichier/sous"), EInOutError);
}

// Two objects in one process stand for two holders, so the lock must exclude by object and not
// just by process. They share a name and therefore a lock file.
TEST_F(DossiersSysteme, NamedMutexExcludesOtherHolders) {
  ::chmod(FDossier.c_str(), 0700);
  EnvTemporaire r("XDG_RUNTIME_DIR", FDossier.c_str());
  TMutexNomme a("Global\\" + FDossier + "/config.xcfg");
  TMutexNomme b("Global\\" + FDossier + "/config.xcfg");
  EXPECT_EQ(a.CheminVerrou(), b.CheminVerrou());
  // A slash cannot appear in a file name, but replacing it with an underscore would make these two
  // names share one lock.
  EXPECT_NE(TMutexNomme::CheminPourNom("a/b"), TMutexNomme::CheminPourNom("a_b"));
  ASSERT_TRUE(a.Acquerir(0));
  EXPECT_FALSE(b.Acquerir(0));
  // The wait ends with a refusal too, since a still holds the lock.
  EXPECT_FALSE(b.Acquerir(20));
  a.Liberer();
  EXPECT_TRUE(b.Acquerir(0));
}

}  // namespace
