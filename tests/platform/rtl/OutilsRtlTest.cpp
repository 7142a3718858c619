/*
 * Checks four small helpers: atomic file replacement, little-endian packing, ASCII text functions
 * and the assertion macros. The file tests work in a temporary directory and count its entries to
 * detect leftovers. EcrireFichierAtomique returns an error object that is true on failure, so
 * ASSERT_FALSE there means that the write succeeded.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/Assertion.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/PetitBoutiste.h"
#include "platform/rtl/Texte.h"

namespace {

std::string Lire(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class EcritureAtomiqueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char modele[] = "/tmp/solvard_atomique_XXXXXX";
    FDossier = mkdtemp(modele);
  }
  void TearDown() override { std::filesystem::remove_all(FDossier); }
  size_t NombreFichiers() const {
    // The braces build a default iterator, which marks the end, so the distance is the number of
    // entries.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(FDossier), {}));
  }
  std::string FDossier;
};

TEST_F(EcritureAtomiqueTest, ReplacesTheFileWithTheGivenRightsAndLeavesNothingBeside) {
  const std::string f = FDossier + "/fichier";
  ASSERT_FALSE(EcrireFichierAtomique(f, "ancien", 0644));
  // The length is given because the text holds a zero byte, at which a plain C string would stop
  // after "n".
  ASSERT_FALSE(EcrireFichierAtomique(f, std::string_view("n\0uveau", 7), 0600));
  EXPECT_EQ(Lire(f), std::string("n\0uveau", 7));
  struct stat st{};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  // The new file takes the rights passed in, not the 0644 of the file it replaces.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(NombreFichiers(), 1u);
}

TEST_F(EcritureAtomiqueTest, ARefusedCheckOrAFailureKeepsTheOldFile) {
  const std::string f = FDossier + "/fichier";
  ASSERT_FALSE(EcrireFichierAtomique(f, "ancien", 0644));
  std::string vu;
  // The callback receives the temporary file's path before the replacement; returning false
  // abandons the write and keeps the old file.
  auto e = EcrireFichierAtomique(f, "nouveau", 0644, [&](const std::string& ATemporaire) {
    vu = Lire(ATemporaire);
    return false;
  });
  ASSERT_TRUE(e);
  EXPECT_STREQ(e.Fonction, "verification");
  EXPECT_EQ(vu, "nouveau");  // the check saw the written bytes, flushed
  EXPECT_EQ(Lire(f), "ancien");
  EXPECT_EQ(NombreFichiers(), 1u);

  // The target's directory does not exist, so the first step, creating the temporary file, already
  // fails. Fonction names the failing step and Code holds its errno.
  auto absent = EcrireFichierAtomique(FDossier + "/absent/fichier", "x", 0644);
  ASSERT_TRUE(absent);
  EXPECT_STREQ(absent.Fonction, "mkostemp");
  EXPECT_EQ(absent.Code, ENOENT);
}

TEST(PetitBoutiste, PacksAndReadsLowByteFirst) {
  uint8_t o[8] = {};
  // The argument's type sets the width: four bytes here, eight for the uint64_t below.
  EcrirePetitBoutiste(o, uint32_t{0x11223344});
  EXPECT_EQ(o[0], 0x44);
  EXPECT_EQ(o[3], 0x11);
  EXPECT_EQ(LirePetitBoutiste<uint32_t>(o), 0x11223344u);
  EcrirePetitBoutiste(o, uint64_t{0x8070605040302010});
  EXPECT_EQ(o[7], 0x80);
  EXPECT_EQ(LirePetitBoutiste<uint64_t>(o), 0x8070605040302010u);
  // The last two bytes are 70 and 80, read low byte first as 0x8070.
  EXPECT_EQ(LirePetitBoutiste<uint16_t>(o + 6), 0x8070u);
  std::vector<uint8_t> v;
  AjouterPetitBoutiste(v, uint16_t{0xABCD});
  EXPECT_EQ(v, (std::vector<uint8_t>{0xCD, 0xAB}));
}

TEST(TexteAscii, LowersOnlyAsciiLettersAndComparesWithoutCase) {
  // "É" stays a capital because its UTF-8 bytes lie outside ASCII.
  EXPECT_EQ(MinusculesAscii("Content-TYPE: Été"), "content-type: Été");
  EXPECT_TRUE(EgauxSansCasseAscii("HTTPS", "https"));
  EXPECT_FALSE(EgauxSansCasseAscii("https", "http"));
  EXPECT_TRUE(CommenceSansCasseAscii("HTTP://x", "http://"));
  EXPECT_FALSE(CommenceSansCasseAscii("http", "http://"));
}

TEST(TexteAscii, SplitsAtAnySeparatorAndLeavesOutEmptyPieces) {
  // The second argument is a set of characters, not one sequence to look for.
  EXPECT_EQ(DecouperSansVides("a;;b, c\t", "; \t,"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(DecouperSansVides("\\Logiciel\\Tremalin\\", "\\"), (std::vector<std::string>{"Logiciel", "Tremalin"}));
  EXPECT_TRUE(DecouperSansVides(";;", ";").empty());
  EXPECT_TRUE(DecouperSansVides("", ";").empty());
}

TEST(AssertionDeathTest, AFailedAssertionStopsTheProcessWithItsExpression) {
  int valeur = 1;
  VR_ASSERT(valeur == 1);
  // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test
  // program, and matches the message on its error output.
  EXPECT_DEATH(VR_ASSERT_MSG(valeur == 2, "valeur attendue"), "assertion failed: valeur == 2 — valeur attendue");
}

}  // namespace
