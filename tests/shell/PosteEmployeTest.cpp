/*
 * Checks how a machine is recognised as a staff workstation by an installed certificate, and how
 * an exemption in the registry overrides that. The fixture's Poste member puts temporary stores
 * and hives in place for each test and withdraws them afterwards. The last test covers the error
 * reporting of the registry text wrapper.
 */
#include "shell/UtilitairePosteEmployeTremalin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/registry/Registre.h"
#include "shell/ObjRegistre.h"
#include "shell/PosteEmployeTemporaire.h"

namespace {

class PosteEmploye : public ::testing::Test {
 protected:
  void InstallerCertificat(int AFinJours) { Poste.InstallerCertificat(AFinJours); }
  TPosteEmployeTemporaire Poste;
};

TEST_F(PosteEmploye, NoStaffCertificateIsNoStaffWorkstation) {
  EXPECT_EQ(EtatCertificatPosteEmploye(2026), ecpeAbsent);
  EXPECT_FALSE(EstPosteEmploye(2026));
  // Row 0 of the thumbprint table is 2018, so 2017 would index row -1; the answer must simply be
  // no.
  EXPECT_FALSE(EstPosteEmploye(2017));
}

TEST_F(PosteEmploye, AnExpiredCertificateStillCounts) {
  // The certificate runs from day -11 to day -1, so it has already ended.
  InstallerCertificat(-1);
  EXPECT_EQ(EtatCertificatPosteEmploye(2026), ecpeExpire);
  EXPECT_TRUE(EstPosteEmploye(2026));
}

TEST_F(PosteEmploye, TheExemptionIsReadOnce) {
  InstallerCertificat(100);
  {
    TRegistre r(rrMachine);
    ASSERT_TRUE(r.OuvrirCle(CleUsageInterne, true));
    r.EcrireEntier(ValeurDerogationPosteEmploye, 1);
  }
  EXPECT_EQ(EtatCertificatPosteEmploye(2026), ecpeTrouve);
  EXPECT_FALSE(EstPosteEmploye(2026));
  {
    TRegistre r(rrMachine);
    ASSERT_TRUE(r.OuvrirCle(CleUsageInterne, false));
    r.EcrireEntier(ValeurDerogationPosteEmploye, 0);
  }
  EXPECT_FALSE(EstPosteEmploye(2026));  // until the program starts again
}

TEST_F(PosteEmploye, RegistryTextsReportTheirFailures) {
  objregistre::TRegistre r;
  EXPECT_EQ(r.LireUserClef("Software\\Essai", "Nom"), "");
  EXPECT_TRUE(r.Erreur());
  EXPECT_EQ(r.MessageErreur(), "OpenKey failed for path \"Software\\Essai\"");
  r.EcrireUserClef("Software\\Essai", "Vide", "");
  EXPECT_FALSE(r.Erreur());
  EXPECT_EQ(r.LireUserClef("Software\\Essai", "Vide"), "");
  EXPECT_FALSE(r.Erreur());
  // The path exists by now, so the failure concerns the name alone and carries a different
  // message.
  EXPECT_EQ(r.LireUserClef("Software\\Essai", "Nom"), "");
  EXPECT_EQ(r.MessageErreur(), "Key \"Nom\" not found in path \"Software\\Essai\"");
  r.EcrireUserClef("Software\\Essai", "Long", std::string(8190, 'x'));
  EXPECT_EQ(r.LireUserClef("Software\\Essai", "Long").size(), 8190u);
  // 8190 characters can be read back and 8191 cannot; the failure is checked on reading.
  r.EcrireUserClef("Software\\Essai", "TropLong", std::string(8191, 'x'));
  EXPECT_TRUE(r.LireUserClef("Software\\Essai", "TropLong").empty());
  EXPECT_TRUE(r.Erreur());
}

}  // namespace
