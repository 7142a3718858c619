#include "shell/UtilitairePosteEmployeTremalin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "net/MagasinsTemporaires.h"
#include "platform/registry/Registre.h"
#include "shell/ObjRegistre.h"

namespace {

// Temporary stores and registry hives; the staff thumbprint of 2026 is the given identity's.
class PosteEmploye : public ::testing::Test {
 protected:
  PosteEmploye() {
    TRegistre::DefinirFichiersRuches(Magasins.Dossier() + "/machine.json", Magasins.Dossier() + "/utilisateur.json");
    DefinirEmpreintesPosteEmploye({});
  }
  ~PosteEmploye() override {
    DefinirEmpreintesPosteEmploye({});
    TRegistre::DefinirFichiersRuches("", "");
  }
  void InstallerCertificat(int AFinJours) {
    testpki::TDemandeCertificat d;
    d.NomCommun = "Poste employé";
    d.FinJours = AFinJours;
    d.DebutJours = AFinJours - 10;
    auto identite = Autorite.Emettre(d);
    auto pfx = certstore::ImporterPfx(identite.ExporterPkcs12("s", "Poste"), "s", certstore::TypeGenreCles::Machine, false);
    certstore::OuvrirMagasinSysteme("MY", true)->Ajouter(*pfx->Enumerer().at(0));
    std::vector<std::vector<std::vector<uint8_t>>> table(9, std::vector<std::vector<uint8_t>>(3));
    table[2026 - 2018][0] = identite.Empreinte();
    DefinirEmpreintesPosteEmploye(table);
  }
  TMagasinsTemporaires Magasins;
  testpki::TAutoriteTest Autorite;
};

TEST_F(PosteEmploye, NoStaffCertificateIsNoStaffWorkstation) {
  EXPECT_EQ(EtatCertificatPosteEmploye(2026), ecpeAbsent);
  EXPECT_FALSE(EstPosteEmploye(2026));
  EXPECT_FALSE(EstPosteEmploye(2017));
}

TEST_F(PosteEmploye, AnExpiredCertificateStillCounts) {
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
  EXPECT_EQ(r.LireUserClef("Software\\Essai", "Nom"), "");
  EXPECT_EQ(r.MessageErreur(), "Key \"Nom\" not found in path \"Software\\Essai\"");
  r.EcrireUserClef("Software\\Essai", "Long", std::string(8190, 'x'));
  EXPECT_EQ(r.LireUserClef("Software\\Essai", "Long").size(), 8190u);
  r.EcrireUserClef("Software\\Essai", "TropLong", std::string(8191, 'x'));
  EXPECT_TRUE(r.LireUserClef("Software\\Essai", "TropLong").empty());
  EXPECT_TRUE(r.Erreur());
}

}  // namespace
