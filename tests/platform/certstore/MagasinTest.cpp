/*
 * Exercises certificate stores kept as folders of files, together with their mirror in an NSS
 * database. The fixture issues one client certificate from a test authority, carries it through a
 * PKCS #12 blob into a temporary store, and the tests then add it to a named user or machine store
 * and look at the files, modes and database entries that result. Store locations are a shared
 * setting: they have to be redirected into a fresh folder before a store is opened, and put back
 * at the end. The mirror tests call the NSS tools certutil and pk12util, and the last two tests
 * set themselves up without the fixture.
 */
#include "platform/certstore/Magasin.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Commande.h"
#include <openssl/pem.h>
#include <openssl/provider.h>

#include "platform/certstore/NomX509.h"
#include "testpki/TestPki.h"
#include "VerificationsTest.h"

namespace {

using namespace certstore;

// The mask 07777 keeps the setuid, setgid and sticky bits as well as the nine permission bits, so
// a comparison with 0700u also fails when one of those is set.
mode_t Mode(const std::string& AChemin) {
  struct stat st{};
  stat(AChemin.c_str(), &st);
  return st.st_mode & 07777;
}

class MagasinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char modele[] = "/tmp/magasin-XXXXXX";
    FDossier = mkdtemp(modele);
    FAncien = EmplacementsMagasins();
    // Each location lies inside the test folder, so the tests leave the real stores of the user
    // running them alone, and removing that one folder clears everything.
    DefinirEmplacementsMagasins({FDossier + "/utilisateur", FDossier + "/machine", FDossier + "/nssdb", FDossier + "/home"});
    FClient = FAutorite.EmettreClient("Client 4242", "4242@exemple.test");
    // Borrowed from FClient, which keeps ownership: it must not be freed here.
    FCert = FClient.Certificat.get();
  }
  void TearDown() override {
    DefinirEmplacementsMagasins(FAncien);
    std::filesystem::remove_all(FDossier);
  }
  // Goes through PKCS #12 because the import is what gives the context its key and the friendly
  // name the tests search for. The context is used after pfx is gone, so it must not depend on the
  // store it came from. ASSERT cannot be used in a function that returns a value, so at(0) is what
  // stops an empty list, by throwing.
  PContexte Importer(TypeGenreCles AGenre = TypeGenreCles::Utilisateur) {
    auto pfx = ImporterPfx(FClient.ExporterPkcs12("s3cret", "Solvard 4242"), "s3cret", AGenre, false);
    auto certs = pfx->Enumerer();
    EXPECT_EQ(certs.size(), 1u);
    return certs.at(0);
  }

  std::string FDossier;
  TEmplacementsMagasins FAncien;
  testpki::TAutoriteTest FAutorite;
  testpki::TIdentiteTest FClient;
  X509* FCert = nullptr;
};

TEST_F(MagasinTest, UserStoreKeepsCertificateAndKeyInOwnerOnlyFiles) {
  // The lower-case name comes back as "MY", which is also the folder's name. The second opening
  // below uses upper case and has to reach the same files.
  auto my = OuvrirMagasinSysteme("my", false);
  EXPECT_EQ(my->Nom(), "MY");
  const std::string dossier = FDossier + "/utilisateur/MY";
  // Nothing has been added yet: opening a user store is enough to create its folder.
  EXPECT_EQ(Mode(dossier), 0700u);

  auto stocke = my->Ajouter(*Importer());
  // Files are named after the certificate's SHA-1 thumbprint, so the same certificate maps to the
  // same files. That is why the second addition below leaves one entry and not two.
  const std::string base = dossier + "/" + EmpreinteSha1Hexa(FCert);
  EXPECT_EQ(Mode(base + ".crt"), 0600u);
  EXPECT_EQ(Mode(base + ".key"), 0600u);
  EXPECT_EQ(stocke->NomConvivial, "Solvard 4242");
  ASSERT_TRUE(AcquerirClePrivee(*stocke));

  // A second opening sees it, with its key and its friendly name.
  auto relu = OuvrirMagasinSysteme("MY", false)->Enumerer();
  ASSERT_EQ(relu.size(), 1u);
  EXPECT_EQ(X509_cmp(relu[0]->Certificat, FCert), 0);
  EXPECT_EQ(relu[0]->NomConvivial, "Solvard 4242");
  EXPECT_TRUE(AcquerirClePrivee(*relu[0]));

  // Adding again replaces; deleting removes every file.
  my->Ajouter(*Importer());
  EXPECT_EQ(my->Enumerer().size(), 1u);
  // The context passed here came from another opening of the store, so deletion has to go by the
  // certificate and not by the identity of the object.
  my->Supprimer(*relu[0]);
  EXPECT_TRUE(my->Enumerer().empty());
  EXPECT_FALSE(std::filesystem::exists(base + ".key"));
}

// The imported context still gives its key; the one returned by Ajouter does not. The last check
// therefore has to ask stocke, since asking ctx would succeed.
TEST_F(MagasinTest, EphemeralKeyIsNotKeptByTheStore) {
  auto my = OuvrirMagasinSysteme("MY", false);
  auto ctx = Importer(TypeGenreCles::Ephemere);
  EXPECT_TRUE(AcquerirClePrivee(*ctx));
  auto stocke = my->Ajouter(*ctx);
  EXPECT_FALSE(AcquerirClePrivee(*stocke));
}

// Swaps the key file for another certificate's key after the addition. Since stocke was obtained
// before the swap, the refusal shows that the file is compared with the certificate when the key
// is asked for, not just when it is stored.
TEST_F(MagasinTest, KeyThatDoesNotMatchIsNotAcquired) {
  auto my = OuvrirMagasinSysteme("MY", false);
  auto stocke = my->Ajouter(*Importer());
  testpki::TDemandeCertificat d;
  d.NomCommun = "autre";
  auto autre = testpki::AutoSigne(d);
  BIO* b = BIO_new_file((FDossier + "/utilisateur/MY/" + EmpreinteSha1Hexa(FCert) + ".key").c_str(), "w");
  // With no cipher given, the PKCS #8 text is written unencrypted, so a refusal cannot come from a
  // missing password.
  PEM_write_bio_PKCS8PrivateKey(b, autre.Cle.get(), nullptr, nullptr, 0, nullptr, nullptr);
  // Closes the file and flushes it, which has to happen before the key is read back.
  BIO_free(b);
  EXPECT_FALSE(AcquerirClePrivee(*stocke));
}

TEST_F(MagasinTest, MissingMachineStoreIsEmptyAndInvalidNamesAreRefused) {
  EXPECT_TRUE(OuvrirMagasinSysteme("ROOT", true)->Enumerer().empty());
  // Unlike a user store, a machine store that is only read does not get its folder created.
  EXPECT_FALSE(std::filesystem::exists(FDossier + "/machine/ROOT"));
  // Store names become folder names, so a name with a path in it would lead outside the store's
  // location.
  EXPECT_THROW(OuvrirMagasinSysteme("../MY", false), EErreurMagasin);
  EXPECT_THROW(OuvrirMagasinSysteme("", true), EErreurMagasin);
}

TEST_F(MagasinTest, MachineStoreCertificatesAreReadableKeysAreNot) {
  auto racine = OuvrirMagasinSysteme("ROOT", true);
  racine->Ajouter(*Importer());
  const std::string base = FDossier + "/machine/ROOT/" + EmpreinteSha1Hexa(FCert);
  EXPECT_EQ(Mode(base + ".crt"), 0644u);
  EXPECT_EQ(Mode(base + ".key"), 0600u);
  // The certificate just added to the machine's ROOT store is the only one counted, so the
  // approved roots follow the redirected locations.
  EXPECT_EQ(RacinesApprouvees().size(), 1u);
}

TEST_F(MagasinTest, PfxWithWrongPasswordOrGarbageRaises) {
  auto blob = FClient.ExporterPkcs12("s3cret");
  EXPECT_THROW(ImporterPfx(blob, "faux", TypeGenreCles::Utilisateur, false), EErreurMagasin);
  EXPECT_THROW(ImporterPfx({1, 2, 3}, "s3cret", TypeGenreCles::Utilisateur, false), EErreurMagasin);
  // EXPECT_THROW cannot look inside the error, so the call is repeated here to check that it
  // carries a non-zero code and a text.
  EXPECT_TRUE(testsolvard::LeveEt<EErreurMagasin>([&] { ImporterPfx(blob, "faux", TypeGenreCles::Utilisateur, false); },
                                                   [](const EErreurMagasin& e) {
                                                     EXPECT_NE(e.Code, 0u);
                                                     EXPECT_FALSE(e.Texte.empty());
                                                   }));
}

TEST_F(MagasinTest, PersonalStoreIsMirroredIntoNss) {
  const std::string nss = FDossier + "/nssdb";
  auto my = OuvrirMagasinSysteme("MY", false);
  auto stocke = my->Ajouter(*Importer());
  // Checked before the database is searched, so that a mirroring error shows its own text and not
  // just a name that was not found.
  EXPECT_EQ(DerniereErreurMiroirNss(), "");
  EXPECT_EQ(Mode(nss), 0700u);

  std::string liste = ExecuterCommande("certutil -L -d sql:" + nss);
  EXPECT_NE(liste.find("Solvard 4242"), std::string::npos) << liste;
  // -K lists private keys; /dev/null serves as an empty password file, which keeps certutil from
  // prompting.
  std::string cles = ExecuterCommande("certutil -K -d sql:" + nss + " -f /dev/null");
  EXPECT_NE(cles.find("Solvard 4242"), std::string::npos) << cles;

  // The certificate and its key travel together out of the database.
  const std::string p12 = FDossier + "/export.p12";
  // Starts at -1 so that a code left unset cannot pass for success. In the command below, -W gives
  // the password of the exported file and -K the empty one of the database.
  int code = -1;
  std::string sortie = ExecuterCommande("pk12util -o " + p12 + " -n 'Solvard 4242' -d sql:" + nss + " -W pw -K ''", &code);
  ASSERT_EQ(code, 0) << sortie;
  std::string contenu = ExecuterCommande("pk12util -l " + p12 + " -W pw");
  EXPECT_NE(contenu.find("Key"), std::string::npos) << contenu;
  EXPECT_NE(contenu.find("4242@exemple.test"), std::string::npos) << contenu;

  my->Supprimer(*stocke);
  liste = ExecuterCommande("certutil -L -d sql:" + nss);
  EXPECT_EQ(liste.find("Solvard 4242"), std::string::npos) << liste;
}

// A certificate without a key is mirrored too, so deletion has to find and remove a database entry
// that has no private key to go with it.
TEST_F(MagasinTest, CertificateWithoutKeyLeavesTheMirrorWithIt) {
  const std::string nss = FDossier + "/nssdb";
  auto my = OuvrirMagasinSysteme("MY", false);
  auto stocke = my->Ajouter(*Importer(TypeGenreCles::Ephemere));  // the store keeps no key
  EXPECT_FALSE(AcquerirClePrivee(*stocke));
  EXPECT_NE(ExecuterCommande("certutil -L -d sql:" + nss).find("Solvard 4242"), std::string::npos);
  my->Supprimer(*stocke);
  EXPECT_EQ(DerniereErreurMiroirNss(), "");
  std::string liste = ExecuterCommande("certutil -L -d sql:" + nss);
  EXPECT_EQ(liste.find("Solvard 4242"), std::string::npos) << liste;
}

TEST_F(MagasinTest, OtherStoresAreNotMirrored) {
  OuvrirMagasinSysteme("CA", false)->Ajouter(*Importer());
  EXPECT_FALSE(std::filesystem::exists(FDossier + "/nssdb"));
}

}  // namespace

namespace {

TEST(ImporterPfx, OldFormatBlobIsReadWithTheLegacyAlgorithms) {
  // Writing the old form needs the legacy algorithms in this process too (for this test only).
  std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)> historique(OSSL_PROVIDER_load(nullptr, "legacy"),
                                                                            &OSSL_PROVIDER_unload);
  // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so it has
  // to be named as well. Locals are destroyed in reverse order, so the certificates and keys below
  // go before the providers are unloaded.
  std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)> defaut(OSSL_PROVIDER_load(nullptr, "default"),
                                                                        &OSSL_PROVIDER_unload);
  testpki::TAutoriteTest ca;
  auto client = ca.EmettreClient("ancien");
  auto m = certstore::ImporterPfx(client.ExporterPkcs12("pw", "", true), "pw", certstore::TypeGenreCles::Utilisateur, false);
  auto certs = m->Enumerer();
  ASSERT_FALSE(certs.empty());
  EXPECT_EQ(X509_cmp(certs[0]->Certificat, client.Certificat.get()), 0);
  EXPECT_TRUE(certstore::AcquerirClePrivee(*certs[0]));
}

}  // namespace

namespace {

TEST(MagasinFichiers, FailedAdditionLeavesNothingBehind) {
  char modele[] = "/tmp/magasin-XXXXXX";
  std::string dossier = mkdtemp(modele);
  // The former locations are captured while the guard is built, before the next statement replaces
  // them. The guard then restores them and removes the folder however the test ends.
  testsolvard::TGardeReglage garde([ancien = certstore::EmplacementsMagasins(), dossier] {
    certstore::DefinirEmplacementsMagasins(ancien);
    std::filesystem::remove_all(dossier);
  });
  certstore::DefinirEmplacementsMagasins({dossier + "/u", dossier + "/m", "", ""});
  testpki::TAutoriteTest ca;
  auto client = ca.EmettreClient("x");
  auto pfx = certstore::ImporterPfx(client.ExporterPkcs12("pw"), "pw", certstore::TypeGenreCles::Utilisateur, false);
  auto my = certstore::OuvrirMagasinSysteme("MY", false);
  // The certificate's own file cannot be written: a folder stands in its place.
  const std::string base = dossier + "/u/MY/" + certstore::EmpreinteSha1Hexa(client.Certificat.get());
  // The inner folder keeps the .crt folder from being empty, so neither a rename over it nor a
  // plain remove can clear the way.
  std::filesystem::create_directories(base + ".crt/bloque");
  EXPECT_THROW(my->Ajouter(*pfx->Enumerer().at(0)), certstore::EErreurMagasin);
  // A key without its certificate must not stay on disk, whichever of the two files is written
  // first.
  EXPECT_FALSE(std::filesystem::exists(base + ".key"));
  EXPECT_TRUE(my->Enumerer().empty());
}

}  // namespace
