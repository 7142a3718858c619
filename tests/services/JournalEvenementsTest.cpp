// The application's event journal over the system event log's file journal.
#include "services/JournalEvenements.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "VerificationsTest.h"
#include "core/ImplInformationApplication.h"
#include "core/LigneDeCommande.h"
#include "core/Version.h"

namespace {

// Writes events through the application's journal and reads the last entry back from a file, to
// check the source name, the message layout and the mapping of category and priority to identifier
// and type. SetUp turns the systemd journal off and sets the command line before it creates the
// journal; both settings are static, so TearDown puts them back for later tests. Derniere rereads
// the file at each call and gives an empty entry when nothing has been written.
class JournalEvenementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TJournalEvenementsSysteme::DefinirJournalSystemd(false);
    FDossier = std::filesystem::temp_directory_path() / ("evenements-" + std::to_string(::getpid()));
    // The program path has two dots in its file name, which the source name test relies on.
    TLigneDeCommande::DefinirArguments({"/opt/solvard/bin/solvard.kc.bin", "-x"});
    auto info = IPtr<IInformationApplication>(::Creer<TInformationApplication>(
        "SOLVARDKC", PVR_SolvardKc, GAT_Client, TypeVersion{2025, 1}, uint8_t(1), FRANCE, SEN_Aucune));
    FJournal = IPtr<TJournalEvenementsWindows>(Creer<TJournalEvenementsWindows>(info, (FDossier / "j.journal").string()));
  }
  void TearDown() override {
    TLigneDeCommande::DefinirArguments({});
    TJournalEvenementsSysteme::DefinirJournalSystemd(true);
    std::filesystem::remove_all(FDossier);
  }
  TEntreeJournalSysteme Derniere() {
    auto e = LireFichierJournal((FDossier / "j.journal").string());
    return e.empty() ? TEntreeJournalSysteme{} : e.back();
  }
  std::filesystem::path FDossier;
  IPtr<TJournalEvenementsWindows> FJournal;
};

struct CasEvenement {
  const char* Nom;
  const char* Categorie;
  const char* Priorite;
  uint32_t Identifiant;
  uint32_t Type;
};
class EvenementsTest : public JournalEvenementsTest, public ::testing::WithParamInterface<CasEvenement> {};

}  // namespace

TEST_F(JournalEvenementsTest, LaSourceGardeLesPointsSaufLeDernier) {
  // The literal "solvard.kc " is 11 characters long, so this fixes the start of the name and takes
  // the rest from the name itself.
  EXPECT_EQ(FJournal->Logger().NomSource(), "solvard.kc " + FJournal->Logger().NomSource().substr(11));
  // Just the last extension goes: mon.prog.exe gives mon.prog.
  EXPECT_EQ(TEventLogger("/a/b/mon.prog.exe", "2025").NomSource(), "mon.prog 2025");
}

TEST_F(JournalEvenementsTest, LeMessageFiniToujoursParUnSautDeLigne) {
  FJournal->EcrireEvenement("Application", "Informations", "", "");
  // Empty text and detail keep their lines, hence three line ends in a row.
  EXPECT_EQ(Derniere().Message, "Application\r\n\r\n\r\n");
  FJournal->EcrireEvenement("Protection", "Avertissement", "texte", "détail");
  EXPECT_EQ(Derniere().Message, "Protection\r\ntexte\r\ndétail\r\n");
}

TEST_P(EvenementsTest, CategorieEtPrioriteDonnentIdentifiantEtType) {
  FJournal->EcrireEvenement(GetParam().Categorie, GetParam().Priorite, "t", "d");
  EXPECT_EQ(Derniere().Identifiant, GetParam().Identifiant);
  EXPECT_EQ(Derniere().Type, GetParam().Type);
}

// Application gives 10, Protection 11, and another name 1, including "application", as case
// counts. An unknown priority such as "Information" without its s gives type 1.
INSTANTIATE_TEST_SUITE_P(
    Table, EvenementsTest,
    ::testing::Values(CasEvenement{"ApplicationInformation", "Application", "Informations", 10, 4},
                      CasEvenement{"ProtectionAvertissement", "Protection", "Avertissement", 11, 2},
                      CasEvenement{"AutreSuccesAudit", "Autre", "SuccesSecurite", 1, 8},
                      CasEvenement{"EchecAudit", "Application", "EchecSecurite", 10, 16},
                      CasEvenement{"CasseDifferenteIdentifiant1", "application", "Informations", 1, 4},
                      CasEvenement{"PrioriteInconnueErreur", "Application", "Information", 10, 1}),
    testsolvard::NomDuCas());

TEST_F(JournalEvenementsTest, UnEchecPerdLEvenementSansArreterLeProgrammeEtLaSuiteReussit) {
  // On Linux, /dev/full opens normally but refuses writes with ENOSPC, which gives a repeatable
  // full disk.
  TEventLogger logger("/x/solvard", "2025", "/dev/full");
  logger.EcrireMessageErreur("perdu", 1, 0);
  EXPECT_NE(logger.DerniereErreur().find(std::strerror(ENOSPC)), std::string::npos) << logger.DerniereErreur();
  TEventLogger bon("/x/solvard", "2025", (FDossier / "bon.journal").string());
  bon.EcrireMessageInformation("gardé", 1, 0);
  EXPECT_EQ(bon.DerniereErreur(), "");
  EXPECT_EQ(LireFichierJournal((FDossier / "bon.journal").string()).size(), 1u);
}
