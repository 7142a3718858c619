/*
 * Checks the text form of new GUIDs, then file sizes, write times and the folder write test of
 * TFile. Each test on files works in a temporary folder of its own. TearDown puts the real
 * deletion function back before it removes that folder, because a replacement would otherwise stay
 * in force for later tests.
 */
#include "ipc/VrFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "ipc/VrFactoryGUID.h"
#include "platform/rtl/Guid.h"
#include "VerificationsTest.h"

class TFileTestApi {
 public:
  static void RemplacerSuppression(TFile::TFonctionSuppression AFonction) { TFile::FonctionSuppression() = AFonction; }
};

namespace {

class VrFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/vrfile-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template must be a writable array and not
    // a literal.
    FDossier = ::mkdtemp(modele);
  }
  void TearDown() override {
    TFileTestApi::RemplacerSuppression(&::unlink);
    std::filesystem::remove_all(FDossier);
  }
  std::string FDossier;
};

TEST(VrFactoryGUID, RegistryTextFormWithUpperCaseDigits) {
  std::string a, b;
  TVrFactoryGUID::CreateGUID(a);
  TVrFactoryGUID::CreateGUID(b);
  EXPECT_NE(a, b);
  // 32 digits, 4 hyphens and 2 braces.
  ASSERT_EQ(a.size(), 38u);
  EXPECT_TRUE(TGUID::TryParse(a).has_value());
  for (char c : a) EXPECT_FALSE(c >= 'a' && c <= 'f') << a;
}

TEST_F(VrFile, SizeAndWriteTimeOfTheFirstMatch) {
  std::ofstream(FDossier + "/vide.txt");
  std::ofstream(FDossier + "/a.log") << "12345";
  // An absent file and an empty one both give 0, so the size alone can't tell them apart.
  EXPECT_EQ(TFile::GetSize(FDossier + "/absent"), 0);
  EXPECT_EQ(TFile::GetSize(FDossier + "/vide.txt"), 0);
  EXPECT_EQ(TFile::GetSize(FDossier + "/a.log"), 5);
  EXPECT_EQ(TFile::GetSize(FDossier + "/*.log"), 5);
  // Only "*" and "?" are wildcards: brackets are part of a file's name.
  std::ofstream(FDossier + "/rapport[2024].txt") << "abc";
  std::ofstream(FDossier + "/b2.txt") << "xy";
  EXPECT_EQ(TFile::GetSize(FDossier + "/rapport[2024].txt"), 3);
  EXPECT_EQ(TFile::GetSize(FDossier + "/rapport[2024]*"), 3);
  // Read as a character set, [2] would match b2.txt and give 2.
  EXPECT_EQ(TFile::GetSize(FDossier + "/b[2].txt"), 0);
  // A folder matches, with no size of its own.
  std::filesystem::create_directory(FDossier + "/sous");
  EXPECT_EQ(TFile::GetSize(FDossier + "/sous"), 0);
  EXPECT_GT(TFile::LastWriteTime(FDossier + "/sous"), 0);
  EXPECT_EQ(TFile::LastWriteTime(FDossier + "/absent*"), 0);
  // 2020-01-02 03:04:05 UTC as the file's time.
  struct timespec temps[2] = {{1577934245, 0}, {1577934245, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (FDossier + "/a.log").c_str(), temps, 0), 0);
  {
    testsolvard::TGardeEnvironnement tz("TZ", "UTC");
    ::tzset();
    // The time is in days, with 2020-01-02 as day 43832 and 03:04:05 as 11045 / 86400 of a day. It
    // is local time, hence the zone set to UTC. The tolerance is about a tenth of a second.
    EXPECT_NEAR(TFile::LastWriteTime(FDossier + "/a.l?g"), 43832.0 + (3 * 3600 + 4 * 60 + 5) / 86400.0, 1e-6);
  }
  ::tzset();
}

TEST_F(VrFile, WriteTestLeavesNothingBehind) {
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(FDossier));
  EXPECT_TRUE(std::filesystem::is_empty(FDossier));
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(FDossier + "/absent"));
}

TEST_F(VrFile, WriteTestAnswersNoWhenTheProbeCannotBeRemoved) {
  // The folder itself is writable and only the removal fails, yet the answer must be no. TearDown
  // clears what the probe leaves.
  TFileTestApi::RemplacerSuppression([](const char*) {
    errno = EACCES;
    return -1;
  });
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(FDossier));
}

}  // namespace
