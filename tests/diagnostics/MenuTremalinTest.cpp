// The internal menu: the registry lock that admits it, read once, and the entries it puts in a
// window's menu item.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "VerificationsTest.h"
#include "core/ImplInformationApplication.h"
#include "core/Offuscation.h"
#include "diagnostics/MenuTremalin.h"
#include "platform/registry/Registre.h"
#include "shell/LanceurSolvard.h"
#include "shell/UtilitairePosteEmployeTremalin.h"

namespace fs = std::filesystem;

// Clears the answer that TMenuTremalin keeps in static fields, so that the next EstVisible reads
// the registry again. Without it, the answer found by one test would still hold in the next ones
// of the same process.
struct TMenuTremalinTestApi {
  static void Oublier() {
    TMenuTremalin::FVisibiliteCalculee = false;
    TMenuTremalin::FVisible = false;
  }
};

namespace {
// The captions come in menu order, so one comparison checks both the entries and their places.
std::vector<std::string> Legendes(TMenuItem* AItem) {
  std::vector<std::string> l;
  for (int i = 0; i < AItem->Count(); ++i) l.push_back(AItem->Items(i)->Caption());
  return l;
}
}  // namespace

// Points both registry hives at files in a fresh temporary folder, so that each test starts with
// no lock and the machine's own hives are left alone.
class MenuTremalinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (fs::temp_directory_path() / "solvard-menu-XXXXXX").string();
    // mkdtemp replaces the six X in place, hence the writable buffer; afterwards modele holds the
    // real path.
    ASSERT_TRUE(mkdtemp(modele.data()));
    Dossier = modele;
    // Read before the redirection below, since TearDown gives these two paths back.
    FMachine = TRegistre::FichierRuche(rrMachine);
    FUtilisateur = TRegistre::FichierRuche(rrUtilisateur);
    TRegistre::DefinirFichiersRuches((Dossier / "machine.reg").string(), (Dossier / "utilisateur.reg").string());
    TMenuTremalinTestApi::Oublier();
  }
  void TearDown() override {
    TRegistre::DefinirFichiersRuches(FMachine, FUtilisateur);
    TMenuTremalinTestApi::Oublier();
    std::error_code e;
    // The error_code form does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(Dossier, e);
  }
  // The lock's value: AClair scrambled, or the raw bytes when AEnClair.
  static void Verrou(const std::vector<uint8_t>& AClair, bool AEnClair = false) {
    TRegistre r(rrMachine);
    // The hive is new in each test, so the key has to be created here; the test that deletes the
    // value passes false because the key is there by then.
    ASSERT_TRUE(r.OuvrirCle(CleUsageInterne, true));
    const std::vector<uint8_t> v = AEnClair ? AClair : Offusquer(AClair);
    r.EcrireBinaire(ValeurConfigMenuTremalin, v);
  }
  // Only the source of the environment varies between tests: SEN_VariableEnvironnement lets the
  // menu offer a switch, SEN_Aucune does not.
  static IPtr<IInformationApplication> Info(TypeSourceEnvironnement ASource) {
    return CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_NONASSIGNE, GAT_Client,
                                                                            TypeVersion{26, 1}, 2, FRANCE, ASource);
  }
  fs::path Dossier;
  std::string FMachine, FUtilisateur;
};

// When Ecrit is false nothing is written, so Valeur and EnClair play no part. Nom ends up in the
// test's name, where GoogleTest accepts only letters, digits and underscores, and no duplicates.
struct CasVerrou {
  const char* Nom;
  bool Ecrit;
  std::vector<uint8_t> Valeur;
  bool EnClair;
  bool Visible;
};
class VerrouMenuTest : public MenuTremalinTest, public ::testing::WithParamInterface<CasVerrou> {};

TEST_P(VerrouMenuTest, OnlyTheMarkerFollowedByMoreAdmitsTheMenu) {
  if (GetParam().Ecrit) Verrou(GetParam().Valeur, GetParam().EnClair);
  EXPECT_EQ(TMenuTremalin::EstVisible(), GetParam().Visible);
}

// The bytes T, M, 1 admit the menu because one byte follows the marker; T, M alone stops too
// short, and T, X, 1 has the wrong second byte. The last case holds the same bytes as the admitted
// one but skips Offusquer, so it no longer matches once read.
INSTANTIATE_TEST_SUITE_P(
    Registre, VerrouMenuTest,
    ::testing::Values(CasVerrou{"SansValeur", false, {}, false, false},
                      CasVerrou{"MarqueurEtPlus", true, {'T', 'M', 1}, false, true},
                      CasVerrou{"MarqueurSeul", true, {'T', 'M'}, false, false},
                      CasVerrou{"AutreMarqueur", true, {'T', 'X', 1}, false, false},
                      CasVerrou{"NonBrouille", true, {'T', 'M', 1}, true, false}),
    [](const auto& I) { return std::string(I.param.Nom); });

// The value is deleted between the two calls, so the second true can only come from the answer
// kept by the first.
TEST_F(MenuTremalinTest, TheLockIsReadOnceForTheRun) {
  Verrou({'T', 'M', 7});
  EXPECT_TRUE(TMenuTremalin::EstVisible());
  {
    TRegistre r(rrMachine);
    ASSERT_TRUE(r.OuvrirCle(CleUsageInterne, false));
    // Asserted, because if the value were still there the second call would prove nothing.
    ASSERT_TRUE(r.SupprimerValeur(ValeurConfigMenuTremalin));
  }
  EXPECT_TRUE(TMenuTremalin::EstVisible());
}

TEST_F(MenuTremalinTest, WithoutTheRegistryCheckTheMenuAlwaysShows) {
  // The setting is shared by the whole process, so the guard puts it back to true even when an
  // expectation fails.
  testsolvard::TGardeReglage garde([] { VerifRegistreMenuTremalin() = true; });
  VerifRegistreMenuTremalin() = false;
  TMenuItem item(nullptr);
  // No lock was written, so EstVisible alone would refuse; the true comes from the setting
  // switched off above.
  EXPECT_TRUE(TMenuTremalin::Configurer(&item, nullptr, {}));
}

TEST_F(MenuTremalinTest, AHiddenMenuLeavesTheItemAlone) {
  TMenuItem item(nullptr);
  auto* a = new TMenuItem(&item);
  a->SetCaption("Options debug");
  item.Add(a);
  // No lock was written, so Configurer returns false before adding the environment entries that
  // this service would otherwise bring.
  EXPECT_FALSE(TMenuTremalin::Configurer(&item, Info(SEN_VariableEnvironnement), {}));
  EXPECT_EQ(Legendes(&item), std::vector<std::string>{"Options debug"});
}

TEST_F(MenuTremalinTest, EnvironmentsThenActionsThenTheItemsOwnEntries) {
  Verrou({'T', 'M', 1});
  TMenuItem item(nullptr);
  for (const char* c : {"Options debug", "Déclencher exception"}) {
    auto* i = new TMenuItem(&item);
    i->SetCaption(c);
    item.Add(i);
  }
  auto* action = new TActionMenuTremalin(nullptr, "Vider le cache");
  EXPECT_TRUE(TMenuTremalin::Configurer(&item, Info(SEN_VariableEnvironnement), {action}));
  // The item's own entries were there first, yet they end up last, in their original order.
  // Separators stand between groups: the next test has neither actions nor own entries, and counts
  // 3 entries with no separator.
  EXPECT_EQ(Legendes(&item), (std::vector<std::string>{"Environnement Développement", "Environnement PréProduction",
                                                       "Environnement Production", "-", "Vider le cache", "-",
                                                       "Options debug", "Déclencher exception"}));
}

TEST_F(MenuTremalinTest, TheEnvironmentEntriesCheckTheRunningOneAndSwitch) {
  Verrou({'T', 'M', 1});
  TMenuItem item(nullptr);
  auto info = Info(SEN_VariableEnvironnement);
  ASSERT_TRUE(TMenuTremalin::Configurer(&item, info, {}));
  // Asserted, because the lambda below indexes entries 0 to 2 directly.
  ASSERT_EQ(item.Count(), 3);
  auto coche = [&] {
    std::vector<bool> c;
    for (int i = 0; i < 3; ++i) {
      // Called before Checked is read, so that the mark follows the environment of the moment and
      // the lambda can be used again after the switch.
      item.Items(i)->InitiateAction();
      c.push_back(item.Items(i)->Checked());
    }
    return c;
  };
  EXPECT_EQ(coche(), (std::vector<bool>{false, false, true}));  // production
  // Entry 0 is development. The click changes the service held by info, the same object given to
  // Configurer, so the mark moves from entry 2 to entry 0.
  item.Items(0)->Click();
  EXPECT_EQ(info->GetEnvironnement(), EDP_Developpement);
  EXPECT_EQ(coche(), (std::vector<bool>{true, false, false}));
}

struct CasSansEnvironnement {
  const char* Nom;
  bool AvecService;
  TypeSourceEnvironnement Source;
};
class SansEnvironnementTest : public MenuTremalinTest, public ::testing::WithParamInterface<CasSansEnvironnement> {};

TEST_P(SansEnvironnementTest, NoEnvironmentEntryWhenItCannotChange) {
  Verrou({'T', 'M', 1});
  TMenuItem item(nullptr);
  // Still true with nothing added: the result tells whether the menu is admitted, not whether it
  // has entries. Without a service, Source is not used.
  EXPECT_TRUE(TMenuTremalin::Configurer(&item, GetParam().AvecService ? Info(GetParam().Source) : nullptr, {}));
  EXPECT_EQ(item.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menu, SansEnvironnementTest,
                         ::testing::Values(CasSansEnvironnement{"SansService", false, SEN_Registre},
                                           CasSansEnvironnement{"EnvironnementFixe", true, SEN_Aucune}),
                         [](const auto& I) { return std::string(I.param.Nom); });

TEST_F(MenuTremalinTest, TheLaunchersWindowReachesTheMenuThroughItsConfigurator) {
  testsolvard::TGardeReglage garde([] { TFicheLanceurSolvard::ConfigurateurMenuTremalin() = nullptr; });
  InstallerMenuTremalinLanceur();
  const auto& configurateur = TFicheLanceurSolvard::ConfigurateurMenuTremalin();
  ASSERT_TRUE(configurateur);
  TMenuItem cache(nullptr);
  // This first call finds no lock, and that refusal is then kept.
  EXPECT_FALSE(configurateur(&cache, Info(SEN_VariableEnvironnement)));
  // Needed before the second call: the kept refusal would otherwise hide the lock written next.
  TMenuTremalinTestApi::Oublier();
  Verrou({'T', 'M', 1});
  TMenuItem item(nullptr);
  EXPECT_TRUE(configurateur(&item, Info(SEN_VariableEnvironnement)));
  EXPECT_EQ(item.Count(), 3);
}
