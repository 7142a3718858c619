// Creating a new file: a name already taken, by a file or by a link planted there (even one that
// points nowhere), is never opened, so a predictable name cannot be turned into a write elsewhere.

#include "platform/fs/FichierAtomique.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/Exception.h"

namespace {

std::string Lire(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

class FichierNouveau : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/fichier-nouveau-XXXXXX";
    FDossier = ::mkdtemp(modele);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }
  std::string FDossier;
};

TEST_F(FichierNouveau, IsCreatedWithItsContentAndOwnerOnlyRights) {
  const std::string f = FDossier + "/a.html";
  ASSERT_TRUE(CreerFichierNouveau(f, "<p>a</p>"));
  EXPECT_EQ(Lire(f), "<p>a</p>");
  struct stat st{};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(CreerFichierNouveau(f, "autre")) << "a name taken is not opened";
  EXPECT_EQ(Lire(f), "<p>a</p>");
}

TEST_F(FichierNouveau, ALinkAtTheNameIsNeverFollowed) {
  const std::string cible = FDossier + "/cible", lien = FDossier + "/lien.html", mort = FDossier + "/mort.html";
  std::ofstream(cible) << "intact";
  ASSERT_EQ(symlink(cible.c_str(), lien.c_str()), 0);
  EXPECT_FALSE(CreerFichierNouveau(lien, "ecrase"));
  EXPECT_EQ(Lire(cible), "intact");
  ASSERT_EQ(symlink((FDossier + "/absent").c_str(), mort.c_str()), 0);
  EXPECT_FALSE(CreerFichierNouveau(mort, "cree"));
  EXPECT_FALSE(std::filesystem::exists(FDossier + "/absent")) << "a dangling link creates nothing where it points";
  EXPECT_THROW((void)CreerFichierNouveau(FDossier + "/absent-dossier/x.html", "x"), EInOutError);
}

}  // namespace
