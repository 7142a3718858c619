/*
 * Runs the HTTP server's stored configuration through its public calls, on a JSON file in a folder
 * private to the test. The parameterised group writes one malformed file per case and expects each
 * call to report invalid data, leave the file's bytes alone and let go of its lock. The plain
 * group begins with no file and checks argument validation and entries that lack a field. The
 * FConfig member must exist before the first httpcfg call, because its constructor points the
 * module at the private file.
 */
#include "platform/httpcfg/ConfigServeurHttp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "VerificationsTest.h"
#include "platform/httpcfg/DossierConfigHttp.h"
#include "platform/fs/DossiersSysteme.h"

namespace fs = std::filesystem;

namespace {

struct TCasFichierMalForme {
  const char* Nom;
  const char* Texte;
};

void PrintTo(const TCasFichierMalForme& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

// Each text parses as JSON but has the wrong shape at one level: the root, a set, an entry or a
// field of an entry.
const TCasFichierMalForme CasFichiersMalFormes[] = {
    {"EntreeNombre", R"({"ssl":[8]})"},
    {"EntreeTableau", R"({"urlacl":[["http://+:1/",""]]})"},
    {"CleNombre", R"({"urlacl":[{"cle":5,"parametre":""}]})"},
    {"ParametreTableau", R"({"sslsni":[{"cle":"h:443","parametre":[1]}]})"},
    {"EnsembleObjet", R"({"urlacl":{"cle":"http://+:1/"}})"},
    {"EnsembleTexte", R"({"ssl":"x"})"},
    {"RacineTableau", R"([{"cle":"a"}])"},
};

class ConfigServeurHttpMalForme : public testing::TestWithParam<TCasFichierMalForme> {
 protected:
  void SetUp() override {
    // Built here rather than as a plain member because the folder suffix comes from the case's
    // name.
    FConfig.emplace(std::string("-forme-") + GetParam().Nom);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // test body reads it.
    std::ofstream(httpcfg::Fichier(), std::ios::binary) << GetParam().Texte;
  }
  void TearDown() override { FConfig.reset(); }
  std::string Contenu() const {
    std::ifstream f(httpcfg::Fichier(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Another holder (another process) can take the file's lock at once.
  bool VerrouLibre() const {
    // flock locks belong to the open file description, so this fresh open conflicts with a lock
    // still held elsewhere in the same process.
    int fd = ::open((httpcfg::Fichier() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return libre;
  }
  std::optional<testsolvard::TDossierConfigHttp> FConfig;
};

TEST_P(ConfigServeurHttpMalForme, EveryCallAnswersTheFilesErrorAndReleasesTheLock) {
  std::string cle, parametre;
  EXPECT_EQ(httpcfg::Initialiser(), httpcfg::DonneesInvalides);
  // One bad set spoils the whole file: with only "ssl" malformed, calls on the other two
  // identifiers must fail as well.
  for (uint32_t id : {httpcfg::ConfigSsl, httpcfg::ConfigUrlAcl, httpcfg::ConfigSslSni}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(httpcfg::DefinirConfiguration(id, "http://+:2/", "p"), httpcfg::DonneesInvalides);
    EXPECT_TRUE(VerrouLibre());
    EXPECT_EQ(httpcfg::SupprimerConfiguration(id, "http://+:1/"), httpcfg::DonneesInvalides);
    EXPECT_TRUE(VerrouLibre());
    EXPECT_EQ(httpcfg::ChercherConfiguration(id, "http://+:1/", parametre), httpcfg::DonneesInvalides);
    EXPECT_EQ(httpcfg::ElementConfiguration(id, 0, cle, parametre), httpcfg::DonneesInvalides);
  }
  EXPECT_EQ(Contenu(), GetParam().Texte);
}

INSTANTIATE_TEST_SUITE_P(Cas, ConfigServeurHttpMalForme, testing::ValuesIn(CasFichiersMalFormes), testsolvard::NomDuCas());

class ConfigServeurHttp : public testing::Test {
 protected:
  testsolvard::TDossierConfigHttp FConfig;
};

TEST_F(ConfigServeurHttp, AKeyThatIsNotUtf8IsABadArgumentAndChangesNothing) {
  ASSERT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:1/", "a"), httpcfg::Succes);
  EXPECT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:2/\xff", "b"), httpcfg::ParametreIncorrect);
  // Here the parameter is at fault: 0xC3 opens a two-byte sequence that has no second byte.
  EXPECT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:3/", "\xc3"), httpcfg::ParametreIncorrect);
  std::string cle, parametre;
  EXPECT_EQ(httpcfg::ElementConfiguration(httpcfg::ConfigUrlAcl, 0, cle, parametre), httpcfg::Succes);
  EXPECT_EQ(cle, "http://+:1/");
  // Index 1 is already past the end, so neither refused entry was stored.
  EXPECT_EQ(httpcfg::ElementConfiguration(httpcfg::ConfigUrlAcl, 1, cle, parametre), httpcfg::PlusDElements);
}

TEST_F(ConfigServeurHttp, EntriesWithoutAParameterReadAsEmpty) {
  // The unknown set "autre" holds a bare number, which is an error inside a known set but must not
  // matter here.
  std::ofstream(httpcfg::Fichier()) << R"({"urlacl":[{"cle":"http://+:1/"}],"autre":[1]})";
  // Starts non-empty so that the later check proves the call overwrote it.
  std::string parametre = "x";
  EXPECT_EQ(httpcfg::ChercherConfiguration(httpcfg::ConfigUrlAcl, "http://+:1/", parametre), httpcfg::Succes);
  EXPECT_EQ(parametre, "");
  EXPECT_EQ(httpcfg::DefinirConfiguration(httpcfg::ConfigUrlAcl, "http://+:2/", ""), httpcfg::Succes);
}

}  // namespace
