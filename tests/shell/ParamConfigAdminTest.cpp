/*
 * Checks the one-line text form of an administration request and the rules applied to it before it
 * is carried out. EcrireParametreConfigAdmin and LireParametreConfigAdmin are tried as a pair, by
 * comparing an object with its own round trip. VerifierParametreConfigAdmin is then run against
 * fixed folder limits, where acceptance is the absence of an exception. The last test works on a
 * real temporary folder.
 */
#include "shell/Type_ParamConfigAdminWindows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "VerificationsTest.h"
#include "platform/rtl/Exception.h"

namespace {

// Comparing the whole text fixes the field order, the empty fields and the closing separator; a
// round trip alone would still pass if both functions changed together.
TEST(ParamConfigAdmin, TheWrittenFormOfATitleAndThePages) {
  TypeParamConfigAdminWindows p;
  p.Titre = "T";
  // The pages are a bit set written as two hexadecimal digits: bit cawServices alone gives 02.
  p.Affichages = 1 << cawServices;
  EXPECT_EQ(EcrireParametreConfigAdmin(p), "CAW3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;;");
  EXPECT_EQ(LireParametreConfigAdmin(EcrireParametreConfigAdmin(p)), p);
}

TEST(ParamConfigAdmin, EscapedFieldsAndDependenciesComeBackUnchanged) {
  TypeParamConfigAdminWindows p;
  p.ModeSilencieux = true;
  p.Titre = "a;b\\c";
  p.DossierConfig = "/données/x;y";
  p.ServiceWindows.Action = GASW_CreationDemarrage;
  p.ServiceWindows.Identifiant = "TremalinMaj";
  p.ServiceWindows.Dependances = {"Tcpip", "a;b", "c\\d"};
  const std::string texte = EcrireParametreConfigAdmin(p);
  EXPECT_EQ(LireParametreConfigAdmin(texte), p);
  // An empty list must come back with no items, not with one empty name, which splitting an empty
  // field can easily produce.
  p.ServiceWindows.Dependances.clear();
  EXPECT_EQ(LireParametreConfigAdmin(EcrireParametreConfigAdmin(p)).ServiceWindows.Dependances, std::vector<std::string>{});
}

struct TCasRefus {
  const char* Nom;
  const char* Texte;
};

class ParamConfigAdminRefus : public ::testing::TestWithParam<TCasRefus> {};

TEST_P(ParamConfigAdminRefus, IsRejected) { EXPECT_THROW(LireParametreConfigAdmin(GetParam().Texte), Exception); }

// Every text differs from the accepted form in one place, so the refusal can be put down to that
// place. The dangling backslash stands where the final separator should be, with nothing after it
// to escape.
INSTANTIATE_TEST_SUITE_P(
    Textes, ParamConfigAdminRefus,
    ::testing::Values(TCasRefus{"NoFinalSeparator", "CAW3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;"},
                      TCasRefus{"MarkerInLowerCase", "caw3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;;"},
                      TCasRefus{"PagesAboveTwoBits", "CAW3;0;0;04;T;0;;0;;;;GASW_Aucune;;;;;;;;;"},
                      TCasRefus{"NotABoolean", "CAW3;oui;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;;"},
                      TCasRefus{"DanglingEscape", "CAW3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;\\"},
                      TCasRefus{"TooManyFields", "CAW3;0;0;02;T;0;;0;;;;GASW_Aucune;;;;;;;;;;"}),
    testsolvard::NomDuCas());

TEST(ParamConfigAdmin, OneHexadecimalDigitAndWordBooleansAreRead) {
  auto p = LireParametreConfigAdmin("CAW3;True;FALSE;3;T;-1;;0;;;;gasw_arret;;;;;;;;;");
  EXPECT_TRUE(p.ModeSilencieux);
  EXPECT_FALSE(p.SansMessageReussite);
  EXPECT_EQ(p.Affichages, 3);
  EXPECT_EQ(p.ServiceWindows.Action, GASW_Arret);
  // An unknown action name does not make the reading fail; it yields the value 255, so a caller
  // has to test the action before using it.
  EXPECT_EQ(LireParametreConfigAdmin("CAW3;0;0;0;T;0;;0;;;;Inconnue;;;;;;;;;").ServiceWindows.Action, 255);
}

TEST(ParamConfigAdmin, ThePrivilegedSideRefusesWhatIsNotTheProgramsOwn) {
  const TypeLimitesAdministration l{"/home/u/.local/share/Tremalin", "/opt/solvard", "/home/u"};
  TypeParamConfigAdminWindows p;
  p.DossierConfig = "/home/u/.local/share/Tremalin/Solvard";
  EXPECT_NO_THROW(VerifierParametreConfigAdmin(p, l));
  // The second path resolves to /home/u/.ssh, and the third merely begins with the same characters
  // as the allowed folder, so a plain prefix comparison would let both through.
  for (const char* dossier : {"/etc", "/home/u/.local/share/Tremalin/../../../.ssh", "/home/u/.local/share/TremalinX"}) {
    p.DossierConfig = dossier;
    EXPECT_THROW(VerifierParametreConfigAdmin(p, l), Exception) << dossier;
  }
  p.DossierConfig.clear();
  p.ServiceWindows.Action = GASW_CreationDemarrage;
  p.ServiceWindows.Identifiant = "TremalinMaj";
  p.ServiceWindows.Executable = "/opt/solvard/bin/majsvc";
  EXPECT_NO_THROW(VerifierParametreConfigAdmin(p, l));
  p.ServiceWindows.Executable = "/tmp/x";
  EXPECT_THROW(VerifierParametreConfigAdmin(p, l), Exception);
  p.ServiceWindows.Executable = "/opt/solvard/bin/majsvc";
  p.ServiceWindows.Identifiant = "sshd";
  EXPECT_THROW(VerifierParametreConfigAdmin(p, l), Exception);
  p.ServiceWindows.Action = static_cast<TypeGenreActionServiceWindows>(255);
  EXPECT_THROW(VerifierParametreConfigAdmin(p, l), Exception);
}

TEST(ParamConfigAdmin, TheMakersServicesAreNamedAfterTheMaker) {
  struct TCas {
    const char* Nom;
    bool Accepte;
  };
  // Case matters, and the bare prefix Tremalin needs something after it. MajTremalinService is
  // accepted as a whole name: with one more letter it is refused.
  const TCas cas[] = {
      {"MajTremalinService", true},  // the update service
      {"TremalinService", true},
      {"TremalinRelais", true},
      {"Tremalin_Serveur-2.svc@1", true},
      {"Tremalin", false},
      {"tremalinRelais", false},
      {"MajTremalinServices", false},
      {"majtremalinservice", false},
      {"sshd", false},
      {"", false},
      {"-MajTremalinService", false},
      {"../MajTremalinService", false},
      {"Maj TremalinService", false},
      {"Tremalin/../x", false},
  };
  for (const TCas& c : cas) EXPECT_EQ(EstNomServiceTremalin(c.Nom), c.Accepte) << c.Nom;
  // The characters are all acceptable here; the length of 208 (8 + 200) causes the refusal.
  EXPECT_FALSE(EstNomServiceTremalin("Tremalin" + std::string(200, 'x')));
  // The privileged side starts the update service and refuses the others.
  const TypeLimitesAdministration l{"/home/u/.local/share/Tremalin", "/opt/solvard", "/home/u"};
  TypeParamConfigAdminWindows p;
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = "MajTremalinService";
  EXPECT_NO_THROW(VerifierParametreConfigAdmin(p, l));
  p.ServiceWindows.Identifiant = "MajTremalinServices";
  EXPECT_THROW(VerifierParametreConfigAdmin(p, l), Exception);
}

TEST(ParamConfigAdmin, FolderRightsAreTheOwnersOnly) {
  const auto d = std::filesystem::temp_directory_path() / "droits-dossier-essai";
  std::filesystem::create_directories(d);
  ::chmod(d.c_str(), 0500);
  // The folder starts at 0500, without write permission for its owner, and the call must add the
  // missing bit to reach 0700. Zero means success.
  EXPECT_EQ(AjouterDroitDossier(d.string(), false), 0);
  struct stat st {};
  ::stat(d.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(AjouterDroitDossier((d / "absent").string(), true), 0);
  std::filesystem::remove_all(d);
  EXPECT_EQ(FormaterLibelle("Titre"), "Titre :");
}

}  // namespace
