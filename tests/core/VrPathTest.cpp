#include "core/VrPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/Exception.h"
#include "VerificationsTest.h"

class TPathTestApi {
 public:
  static TypeNomEtPlateformeDossierBin& Infos() { return TPath::Infos(true); }
};

TEST(TPath, Make) {
  EXPECT_EQ(TPath::Make("", "a/b.txt"), "a/b.txt");
  EXPECT_EQ(TPath::Make("/d", "f"), "/d/f");
  EXPECT_EQ(TPath::Make("/d/", "f"), "/d/f");
  EXPECT_EQ(TPath::Make("/d", "/x/f"), "/x/f");
  EXPECT_EQ(TPath::Make("/d/e", "../f/./g", true), "/d/f/g");
  char* cwd = getcwd(nullptr, 0);
  EXPECT_EQ(TPath::Make("", "f", true), std::string(cwd) + "/f");
  std::free(cwd);
}

TEST(TPath, Combine) {
  struct Cas {
    std::vector<std::string> Parties;
    const char* Attendu;
  } cas[] = {
      {{}, ""},
      {{"", ""}, ""},
      {{"/a", "b"}, "/a/b"},
      {{"/a/", "b"}, "/a/b"},
      {{"a", "/x", "y"}, "/x/y"},
      {{"a", "", "b/", "c"}, "a/b/c"},
  };
  for (const auto& c : cas) EXPECT_EQ(TPath::Combine(c.Parties), c.Attendu);
}

TEST(TPath, CombineRefuseLesCaracteresInterditsMemeAvantUnePartieAbsolue) {
  for (const char* interdite : {"a\tb", "a|b", "a<b", "a>b", "a\"b"}) {
    EXPECT_LEVE(EArgumentException, std::string(interdite) + " contient des caractères interdits.",
                TPath::Combine({interdite, "/x", "y"}));
  }
}

TEST(TPath, Exists) {
  const std::string d = TPath::DossierTemporaire();
  EXPECT_TRUE(TPath::Exists(d));
  EXPECT_FALSE(TPath::Exists(d + "absent-8f1c"));
  EXPECT_FALSE(TPath::Exists(""));
}

TEST(TPath, LeDossierTemporaireEstPriveEtPropreALUtilisateur) {
  const std::string d = TPath::DossierTemporaire();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back(), '/');
  EXPECT_NE(d, "/tmp/");
  struct stat st {};
  ASSERT_EQ(lstat(d.substr(0, d.size() - 1).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(TPath, SubstituerVariablesDEnvironnement) {
  testsolvard::TGardeEnvironnement variable("VRPATH_TEST", "valeur");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement("a/%VRPATH_TEST%/b"), "a/valeur/b");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement("%INCONNUE_8f1c%/%VRPATH_TEST%"), "%INCONNUE_8f1c%/valeur");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement("100%"), "100%");
}

TEST(TPath, DossierBinInstalleEtDeDeveloppement) {
  TypeNomEtPlateformeDossierBin installe;
  installe.InitDepuisFichier("/opt/x/prog");
  EXPECT_EQ(installe.Nom, "/opt/x/");
  EXPECT_EQ(installe.Plateforme, "");
  TypeNomEtPlateformeDossierBin dev;
  dev.InitDepuisFichier("/dev/src/BIN/Release/Linux64/prog");
  EXPECT_EQ(dev.Nom, "/dev/src/BIN/");
  EXPECT_EQ(dev.Plateforme, "linux64");
  EXPECT_EQ(dev.Configuration, "Release");
  TypeNomEtPlateformeDossierBin autre;
  autre.InitDepuisFichier("/dev/src/out/Release/linux64/prog");
  EXPECT_EQ(autre.Nom, "/dev/src/out/Release/linux64/");
}

TEST(TPath, SousDossierBin) {
  TypeNomEtPlateformeDossierBin& infos = TPathTestApi::Infos();
  const TypeNomEtPlateformeDossierBin sauve = infos;
  infos.InitDepuisFichier("/opt/x/prog");
  EXPECT_EQ(TPath::SousDossierBin(""), "/opt/x/");
  EXPECT_EQ(TPath::SousDossierBin("icu"), "/opt/x/icu/");
  infos.InitDepuisFichier("/d/bin/Debug/linux64/prog");
  EXPECT_EQ(TPath::SousDossierBin("icu"), "/d/bin/icu/linux64/");
  EXPECT_EQ(TPath::CheminStandard(), "/d/bin/");
  infos = sauve;
}

TEST(TPath, LeDossierBinDuProgrammeEstCeluiDeLExecutable) {
  const std::string bin = TPath::CheminStandard();
  ASSERT_FALSE(bin.empty());
  EXPECT_EQ(bin.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(bin + "test_core"));
}
