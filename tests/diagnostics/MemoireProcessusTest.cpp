// The process line of the control spy: the private memory read from a /proc folder (the rollup of
// the mappings, else the anonymous resident memory), a clear error when neither is there, and the
// line's text.

#include "diagnostics/MemoireProcessus.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "VerificationsTest.h"

using namespace testsolvard;

namespace {

struct CasMemoire {
  const char* Nom;
  const char* SmapsRollup;  // nullptr: no file
  const char* Status;       // nullptr: no file
  uint64_t Attendu;
};

class MemoireProcessusTest : public ::testing::TestWithParam<CasMemoire> {
 protected:
  void SetUp() override {
    std::string modele = (std::filesystem::temp_directory_path() / "solvard-memoire-XXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    Dossier = modele;
  }
  void TearDown() override { std::filesystem::remove_all(Dossier); }
  void Ecrire(const char* ANom, const char* ATexte) {
    if (ATexte) std::ofstream(Dossier / ANom) << ATexte;
  }
  std::filesystem::path Dossier;
};

TEST_P(MemoireProcessusTest, LitLaMemoirePrivee) {
  Ecrire("smaps_rollup", GetParam().SmapsRollup);
  Ecrire("status", GetParam().Status);
  EXPECT_EQ(MemoirePriveeProcessus(Dossier), GetParam().Attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MemoireProcessusTest,
    ::testing::Values(
        CasMemoire{"RollupPrivesPropresEtSales",
                   "55d0-7ff [rollup]\nRss:  900 kB\nPrivate_Clean:  100 kB\nPrivate_Dirty:  200 kB\nShared_Clean: 50 kB\n",
                   "RssAnon: 7 kB\n", 300 * 1024},
        CasMemoire{"SansRollupLaMemoireAnonyme", nullptr, "Name:\tx\nRssAnon:\t    2048 kB\nRssFile:  9 kB\n", 2048 * 1024},
        CasMemoire{"RollupSansLignesPrivees", "Rss: 10 kB\n", "RssAnon: 4 kB\n", 4 * 1024},
        CasMemoire{"ValeurIllisibleIgnoree", "Private_Clean: x kB\nPrivate_Dirty: 8 kB\n", nullptr, 8 * 1024}),
    NomDuCas{});

TEST(MemoireProcessus, SansRienALireLeveUneErreurSysteme) {
  EXPECT_THROW((void)MemoirePriveeProcessus("/solvard-sans-proc"), std::system_error);
}

TEST(MemoireProcessus, CeProcessusAUneMemoireEtDesDescripteurs) {
  const TypeMemoireProcessus m = LireMemoireProcessus();
  EXPECT_GT(m.OctetsPrives, 0u);
  EXPECT_GE(m.Descripteurs, 3);  // at least the three standard streams
}

TEST(MemoireProcessus, LaLigneArrondiLesMebioctetsEtMetZeroPourGdi) {
  EXPECT_EQ(LigneMemoireProcessus({uint64_t(3) * 1048576 + 700 * 1024, 42, 1024}),
            " RAM: 4Mo - Handles: 42/1024 - Handles GDI: 0/0 ");
}

}  // namespace
