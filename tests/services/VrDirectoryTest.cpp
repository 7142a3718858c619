// Folder helpers.
#include "services/VrDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Exercises the directory helpers on real folders: creation with parents, existence, plain and
// recursive deletion, and deletion by mask. The tests share the layout rule of the fixture: one
// root named after the process id, which SetUp only names, the tests create as they need it, and
// TearDown removes without throwing.
class VrDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { FRacine = fs::temp_directory_path() / ("vrdirectory-" + std::to_string(::getpid())); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(FRacine, ec);
  }
  fs::path FRacine;
};
}  // namespace

TEST_F(VrDirectoryTest, CreerAvecLesParentsEtCheminVide) {
  EXPECT_FALSE(TDirectory::CreateDirectory(""));
  EXPECT_TRUE(TDirectory::CreateDirectory((FRacine / "a/b/c").string()));
  EXPECT_TRUE(TDirectory::Exists((FRacine / "a/b/c").string()));
  std::ofstream(FRacine / "fichier") << "x";
  EXPECT_FALSE(TDirectory::Exists((FRacine / "fichier").string()));
  // A regular file stands where a parent folder is needed, so the call has to answer false instead
  // of throwing.
  EXPECT_FALSE(TDirectory::CreateDirectory((FRacine / "fichier/sous").string()));
  fs::create_directory_symlink(FRacine / "a", FRacine / "lien");
  EXPECT_TRUE(TDirectory::Exists((FRacine / "lien").string()));
}

TEST_F(VrDirectoryTest, SupprimerRecursivementMemeUnFichierEnLectureSeule) {
  fs::create_directories(FRacine / "d/sous");
  std::ofstream(FRacine / "d/sous/lecture-seule.txt") << "x";
  fs::permissions(FRacine / "d/sous/lecture-seule.txt", fs::perms::owner_read);
  // Without write permission on the folder, an ordinary user cannot unlink its entries, so the
  // deletion must give that right back first. Root would not notice the difference.
  fs::permissions(FRacine / "d/sous", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(TDirectory::Delete((FRacine / "d").string(), true));
  EXPECT_FALSE(fs::exists(FRacine / "d"));
}

TEST_F(VrDirectoryTest, SansRecursionUnDossierNonVideReste) {
  fs::create_directories(FRacine / "d");
  std::ofstream(FRacine / "d/f") << "x";
  EXPECT_FALSE(TDirectory::Delete((FRacine / "d").string(), false));
  EXPECT_TRUE(fs::exists(FRacine / "d/f"));
}

TEST_F(VrDirectoryTest, UnMasqueNeSupprimeQueSesFichiers) {
  fs::create_directories(FRacine / "d");
  std::ofstream(FRacine / "d/a.tmp") << "x";
  std::ofstream(FRacine / "d/b.tmp") << "x";
  std::ofstream(FRacine / "d/c.xml") << "x";
  EXPECT_TRUE(TDirectory::DeleteContent((FRacine / "d").string(), "*.tmp"));
  EXPECT_FALSE(fs::exists(FRacine / "d/a.tmp"));
  EXPECT_TRUE(fs::exists(FRacine / "d/c.xml"));
  // "vide" was never created: a missing folder counts as already emptied.
  EXPECT_TRUE(TDirectory::DeleteContent((FRacine / "vide").string(), "*.*"));
}
