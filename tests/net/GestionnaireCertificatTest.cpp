/*
 * Exercises the search for and the installation of client certificates against a temporary "MY"
 * store. Identities are issued by a test authority, then put in the store either by Installer,
 * which goes through the code under test, or by Deposer, which bypasses its checks. The tests then
 * look at what RechercherCertificat returns and at what is left in the store, because the search
 * itself removes unusable certificates.
 */
#include "net/GestionnaireCertificat.h"

#include <gtest/gtest.h>

#include "Commande.h"

#include <cstdio>
#include <filesystem>

#include "core/OptionsSolvard.h"
#include "core/VrWinCrypt.h"
#include "net/MagasinsTemporaires.h"
#include "platform/crypto/Crypto.h"
#include "VerificationsTest.h"

namespace {

class GestionnaireCertificatTest : public ::testing::Test {
 protected:
  void SetUp() override { FOptions = OptionsSolvard(); }
  // The options and the kind of key set are shared by the whole process, so they are put back for
  // the tests that follow, even after a failed assertion.
  void TearDown() override {
    OptionsSolvard() = FOptions;
    TGestionnaireCertificatTestApi::SetGenreJeuCles(gjcUtilisateur);
  }

  // ADebut and AFin are day offsets from now: the defaults give a certificate valid since
  // yesterday, while -20 and -10 give one that expired ten days ago. The number appears in both
  // the common name and the e-mail address.
  testpki::TIdentiteTest Client(const std::string& ANumero, int ADebut = -1, int AFin = 365) {
    testpki::TDemandeCertificat d;
    d.NomCommun = "Hébergement " + ANumero;
    d.Email = ANumero + "@hebergement.test";
    d.UsageClient = true;
    d.DebutJours = ADebut;
    d.FinJours = AFin;
    return FAc.Emettre(d);
  }
  IPtr<ICertificat> Installer(const testpki::TIdentiteTest& AId) {
    return TGestionnaireCertificat::InstallerCertificat(AId.ExporterPkcs12("mot de passe"), TypeMotDePasseOffusque("mot de passe"));
  }
  // Puts a certificate into "MY" as it is, with or without its key (even outside its validity).
  void Deposer(const testpki::TIdentiteTest& AId, bool AAvecCle = true) {
    // The context gets its own reference, so AId stays usable after the deposit.
    X509_up_ref(AId.Certificat.get());
    auto ctx = certstore::CreerContexte(AId.Certificat.get());
    if (AAvecCle) ctx->CleEnMemoire = AId.Cle;
    certstore::OuvrirMagasinSysteme("MY", false)->Ajouter(*ctx);
  }
  // Opens the store again at each call, so the count shows what is stored at that moment.
  size_t NombreDansMy() { return OuvrirMagasinCertificats("MY", false)->GetCertificats().size(); }

  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FAc;
  TypeOptionsSolvard FOptions;
};

TEST_F(GestionnaireCertificatTest, InstalledCertificateIsFoundForItsNumberOnly) {
  auto id = Client("12");
  auto stocke = Installer(id);
  EXPECT_TRUE(stocke->AClePrivee());

  auto r = TGestionnaireCertificat::RechercherCertificat("12");
  ASSERT_TRUE(r.Certificat);
  EXPECT_EQ(r.Certificat->GetEmpreinte(crypto::AlgoSha1), id.Empreinte());
  // The end of validity is reported only when expired certificates are all that was found; with a
  // valid one it stays 0.
  EXPECT_EQ(r.TickcountAbsFinValidite, 0);
  // The number must match as a whole: parts of 12, a longer number that starts with it and an
  // empty one find nothing.
  for (const char* autre : {"1", "123", "2", ""}) EXPECT_FALSE(TGestionnaireCertificat::RechercherCertificat(autre).Certificat) << autre;
}

TEST_F(GestionnaireCertificatTest, TheLastValidCertificateEnumeratedIsReturned) {
  Installer(Client("12"));
  // Same number and same validity as the first, so only the thumbprint shows which of the two was
  // returned.
  auto second = Client("12");
  Installer(second);
  auto r = TGestionnaireCertificat::RechercherCertificat("12");
  ASSERT_TRUE(r.Certificat);
  EXPECT_EQ(r.Certificat->GetEmpreinte(crypto::AlgoSha1), second.Empreinte());
}

TEST_F(GestionnaireCertificatTest, ExpiredCertificatesAreReportedAndRemovedUnlessDebugKeepsThem) {
  auto vieux = Client("12", -60, -30);
  auto moinsVieux = Client("12", -20, -10);
  // Only debug on with EffacerCertificatExpire off keeps the two expired certificates; the other
  // three combinations remove both.
  struct TCas {
    bool Debug, Effacer;
    size_t Restants;
  } cas[] = {{false, false, 0}, {false, true, 0}, {true, true, 0}, {true, false, 2}};
  for (const auto& c : cas) {
    // Empties the store first, so that a row does not count certificates left by the one before.
    for (auto& x : OuvrirMagasinCertificats("MY", false)->GetCertificats()) OuvrirMagasinCertificats("MY", false)->SupprimerCertificat(x);
    Deposer(vieux);
    Deposer(moinsVieux);
    OptionsSolvard().debug = c.Debug;
    OptionsSolvard().EffacerCertificatExpire = c.Effacer;
    auto r = TGestionnaireCertificat::RechercherCertificat("12");
    EXPECT_FALSE(r.Certificat);
    // Of the two, the later end of validity is expected, ten days ago rather than thirty, whether
    // or not the certificates were removed.
    EXPECT_EQ(r.TickcountAbsFinValidite, CreerCertificatDepuisContexte(certstore::CreerContexte(X509_dup(moinsVieux.Certificat.get())), false)->GetFinValidite());
    EXPECT_EQ(NombreDansMy(), c.Restants) << c.Debug << c.Effacer;
  }
}

TEST_F(GestionnaireCertificatTest, ValidCertificateWithoutKeyIsRemovedNeverReturned) {
  // Neither certificate has a key, so the one that survives shows that the search removes only
  // those of the number asked for.
  Deposer(Client("12"), false);
  Deposer(Client("99"), false);
  auto r = TGestionnaireCertificat::RechercherCertificat("12");
  EXPECT_FALSE(r.Certificat);
  EXPECT_EQ(NombreDansMy(), 1u);  // the other hosting's certificate is left alone
}

TEST_F(GestionnaireCertificatTest, KeyUnusableOnceStoredLeavesNoCopy) {
  TMagasinsTemporaires avecNss(true);  // the browser's copy must go too
  // With this kind of key set the certificate is stored but its key cannot be reached afterwards,
  // so the installation has to take back what it added.
  TGestionnaireCertificatTestApi::SetGenreJeuCles(gjcEphemere);
  EXPECT_LEVE(EExceptionChiffrement, "Impossible d'accéder à la clé privée du certificat.", Installer(Client("12")));
  EXPECT_EQ(NombreDansMy(), 0u);
  const std::string nss = certstore::EmplacementsMagasins().Nss;
  ASSERT_TRUE(std::filesystem::exists(nss + "/cert9.db"));  // the addition was mirrored, then undone
  // An empty error shows that the mirror worked; otherwise a missing entry in the list below could
  // simply mean that it was never copied.
  EXPECT_EQ(certstore::DerniereErreurMiroirNss(), "");
  const std::string liste = ExecuterCommande("certutil -L -d sql:" + nss);
  EXPECT_EQ(liste.find("12"), std::string::npos) << liste;
}

TEST_F(GestionnaireCertificatTest, InstallationFailuresKeepTheirTexts) {
  auto id = Client("12");
  // The rows are a wrong password, bytes that are not a PKCS#12 file, a server certificate instead
  // of a client one, and an expired certificate. Only the start of each message is compared, since
  // the first two go on with an error code.
  struct TCas {
    std::vector<uint8_t> Blob;
    std::string MotDePasse;
    std::string DebutMessage;
  } cas[] = {
      {id.ExporterPkcs12("a"), "b", "Impossible d'ouvrir le magasin de certificats [0x"},
      {{1, 2, 3}, "a", "Impossible d'ouvrir le magasin de certificats [0x"},
      {FAc.EmettreServeur().ExporterPkcs12("a"), "a", "Le certificat client est introuvable."},
      {Client("12", -20, -10).ExporterPkcs12("a"), "a", "Le certificat ne peut pas être utilisé hors de sa période de validité."},
  };
  for (const auto& c : cas) {
    EXPECT_LEVE(Exception, ::testing::StartsWith(c.DebutMessage),
                TGestionnaireCertificat::InstallerCertificat(c.Blob, TypeMotDePasseOffusque(c.MotDePasse)));
  }
  // Checked once after all the rows: no failed installation may leave a certificate behind.
  EXPECT_EQ(NombreDansMy(), 0u);
}

TEST_F(GestionnaireCertificatTest, UnreadableStoreGivesNothing) {
  std::filesystem::create_directories(FMagasins.Dossier() + "/utilisateur");
  // The store's folder is a file: it cannot be opened.
  FILE* f = fopen((FMagasins.Dossier() + "/utilisateur/MY").c_str(), "w");
  fclose(f);
  // The search does not raise: the result is the same as for a store without a matching
  // certificate.
  auto r = TGestionnaireCertificat::RechercherCertificat("12");
  EXPECT_FALSE(r.Certificat);
  EXPECT_EQ(r.TickcountAbsFinValidite, 0);
}

}  // namespace
