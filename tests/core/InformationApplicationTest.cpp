/*
 * Checks how the application's identity is put together: names and titles built from product, kind
 * and version, the deployment environment taken from the command line, the registry or a variable,
 * and the country read from a distribution file. These inputs are partly process-wide (hive files,
 * recorded arguments, one environment variable), so the fixture points them at a fresh temporary
 * directory or a bare state before each test and resets them after it. Creer builds the object
 * under test with a fixed product and country and leaves kind, version and environment source to
 * the caller.
 */
#include "core/ImplInformationApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/InfosVersionExecutable.h"
#include "core/LigneDeCommande.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"

namespace {

class InformationApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char modele[] = "/tmp/identite-XXXXXX";
    FRacine = ::mkdtemp(modele);
    // Redirected before the test body runs, so keys a test writes land under FRacine and disappear
    // with it.
    TRegistre::DefinirFichiersRuches(FRacine + "/etc/registre.json", FRacine + "/config/registre.json");
    TLigneDeCommande::DefinirArguments({"programme"});
    ::unsetenv(VariableEnvironnementDeploiement);
  }
  void TearDown() override {
    TLigneDeCommande::DefinirArguments({});
    // The hive paths are dropped before the directory is deleted, so the registry no longer points
    // at files about to go.
    TRegistre::DefinirFichiersRuches("", "");
    std::filesystem::remove_all(FRacine);
    ::unsetenv(VariableEnvironnementDeploiement);
  }
  static IPtr<TInformationApplication> Creer(TypeGenreApplicationTremalin AGenre, TypeVersion AVersion,
                                             TypeSourceEnvironnement ASource = SEN_Aucune) {
    // The leading :: is needed: inside this method the bare name would find the fixture's own
    // Creer instead of the global template.
    return IPtr<TInformationApplication>(::Creer<TInformationApplication>(
        "SOLVARDKC", PVR_SolvardKc, AGenre, AVersion, uint8_t(2), FRANCE, ASource));
  }
  std::string FRacine;
};

TEST_F(InformationApplication, NamesTitlesAndYear) {
  auto i = Creer(GAT_Monoposte, {2025, 1, 3, 7});
  EXPECT_EQ(i->GetNom(), "SOLVARDKC");
  EXPECT_EQ(i->GetNomGenre(), "MONOPOSTE");
  EXPECT_EQ(i->GetTitre(), "SOLVARDKC Monoposte");
  // Only the first of the four version numbers goes into the label and the product name.
  EXPECT_EQ(i->GetLibelleVersion(), "2025");
  EXPECT_EQ(i->GetNomProduitVersion(), "SOLVARDKC 2025");
  EXPECT_EQ(i->TitreVersion(1, 0), "SOLVARDKC 2025");
  // With 1 the title stops at the year; with 2 it already carries all four numbers.
  EXPECT_EQ(i->TitreVersion(2, 0), "SOLVARDKC 2025.1.3.7");
  // Dropping the title keeps its separating blank, hence the leading space.
  EXPECT_EQ(i->TitreVersion(4, OTV_SansTitre | OTV_AvecArchitecture), " 2025.1.3.7 (64bit)");
  // Numbered versions differ from year versions: with the same argument 2, {5, 2, 9} is cut to two
  // parts and set off by a dash.
  EXPECT_EQ(i->TitreVersionDonnee({5, 2, 9}, 2, 0), "SOLVARDKC - 5.2");
  // With 0 as second argument the version {2025} does not show. The Client label stands before the
  // name, whereas Monoposte follows it in GetTitre.
  EXPECT_EQ(i->TitreComplet({2025}, 0, OTV_AvecGenre, PVR_SolvardKc, GAT_Client), "Client SOLVARDKC");
  // The product and kind passed here win over the object's own.
  EXPECT_EQ(i->TitreComplet({2025}, 0, OTV_AvecGenre, PVR_Oru, GAT_AdminServeurHttp), "Administration ORU.net");
  EXPECT_EQ(i->AnneeTexte(2031), "2031");
  // The last argument shifts the year: 2025 + 1 gives 2026.
  EXPECT_EQ(i->AnneeProduit(PVR_SolvardKc, 2025, 1), 2026);

  // Without a kind or a version, the missing part drops out together with its separator and only
  // the bare name is left.
  auto indefini = Creer(GAT_Indefini, {});
  EXPECT_EQ(indefini->GetNomGenre(), "");
  EXPECT_EQ(indefini->GetTitre(), "SOLVARDKC");
  EXPECT_EQ(indefini->GetLibelleVersion(), "");
  EXPECT_EQ(indefini->GetNomProduitVersion(), "SOLVARDKC");
  EXPECT_EQ(TInformationApplication::TitreSelonGenre("X", GAT_AdminServiceWeb), "Administration Service web X");
  EXPECT_EQ(TInformationApplication::TitreSelonGenre("X", GAT_AdminClientEchangeData), "Administration X.data");
  EXPECT_EQ(VersChaine(GAT_ServeurHttp), "POINTNET");
  EXPECT_EQ(LibelleEnvironnement(EDP_PreProduction), "Environnement PréProduction");
}

// The steps build on each other: the registry value written first stays until the end, so the
// later results also show which source wins over it.
TEST_F(InformationApplication, EnvironmentFromCommandLineRegistryOrVariable) {
  {
    // The block ends the life of r before the first object reads the value. The value is named
    // after the program's path, so the setting belongs to one executable.
    TRegistre r(rrUtilisateur);
    ASSERT_TRUE(r.OuvrirCle(CleEnvironnementDeploiement, true));
    r.EcrireChaine(CheminExecutable(), "development");
  }
  EXPECT_EQ(Creer(GAT_Monoposte, {1}, SEN_Registre)->GetEnvironnement(), EDP_Developpement);
  // The registry still says development, but without a source it is not consulted and production
  // is the default.
  EXPECT_EQ(Creer(GAT_Monoposte, {1}, SEN_Aucune)->GetEnvironnement(), EDP_Production);
  // The value after -env is matched without regard to case and beats the registry.
  TLigneDeCommande::DefinirArguments({"programme", "-env", "StAgInG"});
  EXPECT_EQ(Creer(GAT_Monoposte, {1}, SEN_Registre)->GetEnvironnement(), EDP_PreProduction);
  // A word that is not recognised gives production and does not fall back to the registry's
  // development.
  TLigneDeCommande::DefinirArguments({"programme", "-env", "dev"});
  EXPECT_EQ(Creer(GAT_Monoposte, {1}, SEN_Registre)->GetEnvironnement(), EDP_Production);
  TLigneDeCommande::DefinirArguments({"programme"});
  ::setenv(VariableEnvironnementDeploiement, "staging", 1);
  // The registry still holds development, so staging can only have come from the variable.
  EXPECT_EQ(Creer(GAT_Monoposte, {1}, SEN_VariableEnvironnement)->GetEnvironnement(), EDP_PreProduction);
  EXPECT_FALSE(Creer(GAT_Monoposte, {1}, SEN_Aucune)->EnvironnementModifiable());
}

// The setter has to change the live object and also write the registry. The second object proves
// the write through the normal path, the raw read proves the word and the value name used.
TEST_F(InformationApplication, ChangedEnvironmentIsKeptForTheNextStart) {
  auto i = Creer(GAT_Monoposte, {1}, SEN_Registre);
  i->SetEnvironnement(EDP_Developpement);
  EXPECT_EQ(i->GetEnvironnement(), EDP_Developpement);
  EXPECT_EQ(Creer(GAT_Monoposte, {1}, SEN_Registre)->GetEnvironnement(), EDP_Developpement);
  TRegistre r(rrUtilisateur);
  ASSERT_TRUE(r.OuvrirCleLectureSeule(CleEnvironnementDeploiement));
  EXPECT_EQ(r.LireChaine(CheminExecutable()), "development");
}

TEST_F(InformationApplication, DistributionFileNamesExactlyOneCountry) {
  // For refused content Pays is FRANCE, the value the variable starts with before each call.
  struct Cas {
    std::string Contenu;
    bool Valide;
    TypePaysDistribution Pays;
  };
  // Letter case, blanks around the whole text, a line end and a UTF-8 byte order mark are
  // tolerated. Blanks around the equals sign, a second entry, a country that is not accepted and
  // an empty file are refused.
  const Cas cas[] = {
      {"paysdistribution=italie\r\n", true, ITALIE},
      {"\xEF\xBB\xBF PAYSDISTRIBUTION=SUISSE ", true, SUISSE},
      {"PAYSDISTRIBUTION = ITALIE", false, FRANCE},
      {"PAYSDISTRIBUTION=ITALIE\nPAYSDISTRIBUTION=FRANCE", false, FRANCE},
      {"PAYSDISTRIBUTION=ESPAGNE", false, FRANCE},
      {"", false, FRANCE},
  };
  std::string fichier = FRacine + "/solvard.distrib";
  // The stream is a temporary, closed at the end of its statement, so the content is on disk
  // before it is read. Opening it again truncates the previous case.
  for (const auto& c : cas) {
    { std::ofstream(fichier, std::ios::binary) << c.Contenu; }
    TypePaysDistribution pays = FRANCE;
    EXPECT_EQ(TInformationApplicationCommuneTremalin::LirePaysDistribution(fichier, pays), c.Valide) << c.Contenu;
    EXPECT_EQ(pays, c.Pays) << c.Contenu;
  }
  TypePaysDistribution pays = FRANCE;
  EXPECT_FALSE(TInformationApplicationCommuneTremalin::LirePaysDistribution(FRacine + "/absent.distrib", pays));
  // A dot in a directory name is not an extension: /opt/a.b/solvard just gains .distrib, while the
  // .exe of the next path is replaced.
  EXPECT_EQ(TInformationApplicationCommuneTremalin::FichierDistribution("/opt/a.b/solvard"), "/opt/a.b/solvard.distrib");
  EXPECT_EQ(TInformationApplicationCommuneTremalin::FichierDistribution("/opt/x/solvard.exe"), "/opt/x/solvard.distrib");

  IPtr<TInformationApplicationCommuneTremalin> commune(::Creer<TInformationApplicationCommuneTremalin>(
      PVR_SolvardKc, GAT_Monoposte, true, FRANCE, SEN_Aucune));
  EXPECT_EQ(commune->GetVersion(), VersionExecutable());
  EXPECT_EQ(commune->GetNom(), "SOLVARDKC");
  // No distribution file beside the test program.
  EXPECT_TRUE(commune->InstallationIncorrecte());
  // With no file to name another, the country given at creation stands.
  EXPECT_EQ(commune->GetPaysDistribution(), FRANCE);
}

}  // namespace
