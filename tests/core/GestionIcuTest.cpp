#include "core/GestionIcu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/GenericsEnsemble.h"
#include "core/GenericsListe.h"
#include "core/OptionsWrapper.h"
#include "core/ParametresRegionaux.h"
#include "platform/rtl/InitialisationApplication.h"
#include "VerificationsTest.h"

namespace {
class GestionIcu : public ::testing::Test {
 protected:
  void SetUp() override {
    DefinirLocaleRegionale("fr-FR");
    FGestion = CreerInterface<IGestionIcu, TGestionIcu>(true);
  }
  void TearDown() override { FGestion.reset(); }
  IPtr<IGestionIcu> FGestion;
};
}  // namespace

TEST_F(GestionIcu, StrengthsByFlags) {
  ASSERT_TRUE(FGestion->IcuCharge());
  struct Cas {
    uint32_t Drapeaux;
    const char* A;
    const char* B;
    int Attendu;
  } cas[] = {
      {NORM_IGNORECASE | NORM_IGNORENONSPACE, "ÉLÈVE", "eleve", CSTR_EQUAL},
      {NORM_IGNORECASE, "É", "é", CSTR_EQUAL},
      {NORM_IGNORECASE, "é", "e", CSTR_GREATER_THAN},
      {0, "A", "a", CSTR_GREATER_THAN},
      {0, "", "a", CSTR_LESS_THAN},
      {0, "", "", CSTR_EQUAL},
      {0, "a", "B", CSTR_LESS_THAN},
  };
  for (const auto& c : cas) EXPECT_EQ(CompareStringLocale(nullptr, c.Drapeaux, c.A, c.B), c.Attendu) << c.A << " " << c.B;
}

TEST_F(GestionIcu, TieBreakOrdersEqualStringsOfDifferentLengths) {
  auto c = FGestion->CreerComparateur(0, "fr-FR");
  EXPECT_EQ(c->Compare("É", "e"), 0);
  // Equal for the collation at secondary strength, but of different lengths: the native
  // comparison with the same flags decides.
  auto secondaire = FGestion->CreerComparateur(1, "fr-FR");
  EXPECT_EQ(secondaire->Compare("œ", "oe"), 1);
  EXPECT_EQ(secondaire->Compare("OE", "oe"), 0);
  auto identique = FGestion->CreerComparateurLcid(15, 1036);
  EXPECT_LT(identique->Compare("a", "A"), 0);
}

TEST_F(GestionIcu, SetOfStringsInLocaleOrder) {
  auto c = FGestion->CreerComparateur(15, "fr-FR");
  auto compare = [c](const std::string& a, const std::string& b) { return c->Compare(a, b); };
  std::vector<std::string> v = {"B", "a"};
  std::sort(v.begin(), v.end(), [&](auto& x, auto& y) { return compare(x, y) < 0; });
  EXPECT_EQ(v.front(), "a");
}

TEST_F(GestionIcu, SetsOfStringsFollowTheUserLocaleOnceInstalled) {
  // In a child process: the class comparer of a set type is replaced once for the whole process.
  EXPECT_EXIT(
      {
        InstallerComparateurEnsembleChaines();  // as the program's entry does
        auto e = TypeEnsemble<std::string>::Creer({"B", "a"});
        std::exit(e.Lire(0) == "a" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(GestionIcuSansIcu, OptionOffGivesNativeComparers) {
  auto g = CreerInterface<IGestionIcu, TGestionIcu>(false);
  EXPECT_FALSE(g->IcuCharge());
  auto c = g->CreerComparateur(0, "fr-FR");
  EXPECT_EQ(c->Compare("Élève", "eleve"), 0);
  EXPECT_EQ(CompareStringLocale(nullptr, NORM_IGNORECASE, "ABC", "abc"), CSTR_EQUAL);
}

TEST(GestionIcuLcid, LocaleNames) {
  EXPECT_EQ(NomLocaleDeLcid(1036), "fr-FR");
  EXPECT_EQ(LcidDeNomLocale("fr-CA"), 3084u);
  EXPECT_LEVE(Exception, ::testing::StartsWith("Erreur interne (LCIDToLocaleName, 0x00000016) : "),
              NomLocaleDeLcid(0x7F7F));
  EXPECT_TRUE(EchecIcu(1));
  EXPECT_FALSE(EchecIcu(-128));
}

// The locale's order: accents after the plain letter, case only as the last difference.
static bool ListeTrieeSelonLaLocale() {
  InstallerComparateurListeChaines();
  TypeListe<std::string> l;
  l.Initialiser();
  l.AjouterTableau({"zèbre", "Zoé", "éclair", "abricot", "Eric"});
  l.Trier();
  const std::vector<std::string> attendu = {"abricot", "éclair", "Eric", "zèbre", "Zoé"};
  return l.EnTableau() == attendu;
}

TEST_F(GestionIcu, SortedListsOfStringsFollowTheUserLocaleOnceInstalled) {
  // In a child process: the class comparer of a list type is replaced once for the whole process.
  EXPECT_EXIT(std::exit(ListeTrieeSelonLaLocale() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
