// The start-up checks of the common application: the XML self-test's step codes, the collation
// library by version, the write test, and the data folder repaired through the administration mode.
#include "shell/ControlesDemarrage.h"

#include <gtest/gtest.h>

#include "ipc/VrFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../VerificationsTest.h"
#include "core/LigneDeCommande.h"
#include "core/Version.h"
#include "net/TestCertificatServeur.h"
#include "platform/xml/DocumentXml.h"
#include "shell/InformationApplicationLanceur.h"

namespace fs = std::filesystem;
using testsolvard::TGardeEnvironnement;

namespace {

// Without an argument the self-test must pass; with a step from 1 to 4 that step is made to fail.
// Step 3, for instance, must give a message that starts with the fixed MSXML sentence and ends
// with "Code = 3" on its own line.
TEST(ControlesDemarrage, TheXmlSelfTestPassesAndNamesTheFailedStep) {
  EXPECT_NO_THROW(VerifierDomXml());
  for (int etape = 1; etape <= 4; ++etape) {
    try {
      VerifierDomXml(etape);
      // Reached only when the forced step did not throw.
      ADD_FAILURE() << etape;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind("Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.\r\n", 0), 0u);
      const std::string fin = "\r\nCode = " + std::to_string(etape);
      EXPECT_EQ(e.Message().substr(e.Message().size() - fin.size()), fin) << e.Message();
    }
  }
}

TEST(ControlesDemarrage, TheXmlSelfTestReadsTheDeclarationTheLibraryWrote) {
  // What step 1 looks at is the library's own output, not a text the program put there.
  TNoeudXml doc = TNoeudXml::NouveauDocument();
  doc.AjouterEnfant(doc.CreerElement("racine"));
  const std::string xml = doc.XmlDocument();
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
  EXPECT_NE(xml.find("<racine/>"), std::string::npos) << xml;
  // Xml gives the element alone, while XmlDocument puts the declaration in front of it.
  EXPECT_EQ(doc.Xml(), "<racine/>");
}

// Stands in for the collation library. Its comparators are empty, so the load flag is all that a
// check can learn from it.
class TIcuEssai : public TObjetInterfacable, public IGestionIcu {
 public:
  explicit TIcuEssai(bool ACharge) : TObjetInterfacable(true), FCharge(ACharge) {}
  bool IcuCharge() override { return FCharge; }
  IPtr<IComparateurChaines> CreerComparateurLcid(uint32_t, uint32_t) override { return {}; }
  IPtr<IComparateurChaines> CreerComparateur(uint32_t, const std::string&) override { return {}; }

 private:
  bool FCharge;
};

TEST(ControlesDemarrage, VersionsAfter2025NeedTheCollationLibrary) {
  IPtr<IInformationApplication> info =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  IPtr<IGestionIcu> absent(Creer<TIcuEssai>(false)), charge(Creer<TIcuEssai>(true));
  EXPECT_NO_THROW(VerifierIcu(*info, *charge));
  // A loaded library passes at any version, but its absence is an error only above 2025, so the
  // second expectation depends on the version the program reports.
  if (TypeVersion::Comparer(info->GetVersion(), TypeVersion{2025}) > 0) {
    EXPECT_LEVE(Exception, "La bibliothèque ICU (International Components for Unicode) n'est pas chargée.",
                VerifierIcu(*info, *absent));
  }
}

TEST(ControlesDemarrage, ARefusedRepairEndsWithInsufficientRights) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char modele[] = "/tmp/controles-demarrage-XXXXXX";
  const std::string dossier = mkdtemp(modele);
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(dossier));
  EXPECT_TRUE(fs::is_empty(dossier));  // the test file is gone
  // Folders cannot be created under /proc even by root, so the refusal does not depend on the
  // account running the tests.
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire("/proc/solvard-essai"));
  // A pkexec whose prompt is refused: the request went out, nothing changed.
  fs::create_directories(dossier + "/bin");
  {
    // The inner block closes the script before it is run: Linux refuses to execute a file still
    // open for writing.
    std::ofstream f(dossier + "/bin/pkexec");
    // Writes each argument on a line of its own, then exits with 126, the status pkexec gives when
    // the user dismisses the prompt.
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << dossier << "/journal'; done\nexit 126\n";
  }
  fs::permissions(dossier + "/bin/pkexec", fs::perms::owner_all);
  // The fake comes first in the search path, ahead of any installed pkexec; the rest of the path
  // is kept.
  TGardeEnvironnement chemin("PATH", (dossier + "/bin:" + std::getenv("PATH")).c_str());
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  TLigneDeCommande::DefinirArguments({"/opt/solvard/solvard"});
  EXPECT_LEVE(Exception, "Droits insuffisants", VerifierDossierDonnees("/proc/solvard-essai", nullptr));
  // The administrator answer and the command line are process-wide, so both are put back before
  // the journal is read.
  TTestCertificatServeurTestApi::SetAdministrateur(-1);
  TLigneDeCommande::DefinirArguments({});
  std::ifstream j(dossier + "/journal");
  std::stringstream s;
  s << j.rdbuf();
  // The match lies within one journal line, so the whole request, with the folder to repair,
  // travelled as a single argument despite the spaces in its title.
  EXPECT_NE(s.str().find("CAW3;0;0;00;Attribution des droits;0;/proc/solvard-essai;"), std::string::npos) << s.str();
  fs::remove_all(dossier);
}

}  // namespace
