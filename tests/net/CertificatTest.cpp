#include "net/Certificat.h"

#include <gtest/gtest.h>

#include "core/VrWinCrypt.h"
#include "net/MagasinsTemporaires.h"
#include "platform/certstore/NomX509.h"
#include "platform/crypto/Crypto.h"
#include "VerificationsTest.h"

namespace {

IPtr<ICertificat> Envelopper(const testpki::TIdentiteTest& AIdentite, bool AAvecCle = true) {
  auto m = certstore::CreerMagasinMemoire("TEST");
  X509_up_ref(AIdentite.Certificat.get());
  auto ctx = certstore::CreerContexte(AIdentite.Certificat.get());
  if (AAvecCle) ctx->CleEnMemoire = AIdentite.Cle;
  return CreerCertificatDepuisContexte(ctx, false);
}

IPtr<IMagasinCertificats> Pfx(const testpki::TIdentiteTest& AIdentite, const std::string& AMotDePasse = "pw") {
  return ImporterMagasinPfx(AIdentite.ExporterPkcs12(AMotDePasse, "ami"), TypeMotDePasseOffusque(AMotDePasse),
                            gjcUtilisateur, false);
}

class CertificatTest : public ::testing::Test {
 protected:
  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FAc{"Autorite Test"};
};

TEST_F(CertificatTest, NamesRolesAndValidity) {
  testpki::TDemandeCertificat d;
  d.NomCommun = "Hébergement 12";
  d.Organisation = "Client";
  d.Email = "12@hebergement.test";
  d.UsageClient = true;
  d.Noms = {"a.test", "127.0.0.1", "b.test"};
  auto id = FAc.Emettre(d);
  auto c = Envelopper(id);
  EXPECT_EQ(c->GetNomSujet(CERT_X500_NAME_STR), "O=Client, CN=Hébergement 12, E=12@hebergement.test");
  EXPECT_EQ(c->GetNomSujet(CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG), "E=12@hebergement.test, CN=Hébergement 12, O=Client");
  EXPECT_EQ(c->GetNomEmetteur(CERT_X500_NAME_STR), "O=Solvard Tests, CN=Autorite Test");
  EXPECT_EQ(c->GetRoles(), (TypeRolesCertificat{rcAuthentificationClient}));
  EXPECT_EQ(c->GetNomsDns(), (std::vector<std::string>{"a.test", "b.test"}));
  EXPECT_EQ(c->GetIdentifiantCleSujet().size(), 20u);
  EXPECT_EQ(c->GetIdentifiantCleAutorite(), Envelopper(FAc.Identite())->GetIdentifiantCleSujet());
  EXPECT_EQ(c->GetEmpreinte(crypto::AlgoSha1), id.Empreinte());
  EXPECT_EQ(c->GetPropriete(CERT_SHA256_HASH_PROP_ID).size(), 32u);
  EXPECT_TRUE(c->GetPropriete(999).empty());
  EXPECT_THROW(c->GetEmpreinte(0x51), Exception);

  const int64_t debut = c->GetDebutValidite(), fin = c->GetFinValidite();
  EXPECT_LT(debut, fin);
  EXPECT_TRUE(c->EstValideA(debut));
  EXPECT_FALSE(c->EstValideA(debut - 1));
  EXPECT_TRUE(c->EstValideA(fin - 1));
  EXPECT_FALSE(c->EstValideA(fin));
  c->VerifierPeriodeValidite();
}

TEST_F(CertificatTest, WithoutExtensionsNoRoleNoUsageAndNoUrl) {
  auto id = FAc.EmettreClient("nu");
  for (int nid : {NID_key_usage, NID_ext_key_usage, NID_subject_alt_name}) RetirerExtensionEtResigner(id, FAc, nid);
  auto c = Envelopper(id);
  EXPECT_EQ(c->GetRoles(), TypeRolesCertificat{});
  EXPECT_TRUE(c->GetUsagesCle().EstVide());
  EXPECT_TRUE(c->GetNomsDns().empty());
  EXPECT_EQ(c->GetUrlCertificatEmetteur(), "");
}

TEST_F(CertificatTest, KeyUsageBitsAndIssuerUrl) {
  auto id = FAc.EmettreClient("ku");
  RetirerExtensionEtResigner(id, FAc, NID_key_usage);
  AjouterExtensionEtResigner(id, FAc, NID_key_usage, "digitalSignature,cRLSign,keyAgreement");
  AjouterExtensionEtResigner(id, FAc, NID_info_access, "caIssuers;URI:http://pki.test/ac.crt,OCSP;URI:http://ocsp.test");
  auto c = Envelopper(id);
  EXPECT_EQ(c->GetUsagesCle(), (TypeUsagesCle{ucSignatureNumerique, ucSignatureCrl, ucSignatureCrlHorsLigne, ucAccordCle}));
  EXPECT_EQ(c->GetUrlCertificatEmetteur(), "http://pki.test/ac.crt");
}

TEST_F(CertificatTest, SignVerifyEncryptDecrypt) {
  auto id = FAc.EmettreClient("rsa", "", testpki::TypeCleTest::tcRsa2048);
  auto c = Envelopper(id);
  std::vector<uint8_t> donnees{1, 2, 3, 4};
  auto signature = c->Signer(donnees, crypto::AlgoSha256);
  EXPECT_EQ(signature.size(), 256u);
  c->VerifierSignature(donnees, signature, crypto::AlgoSha256);
  EXPECT_THROW(c->VerifierSignature({9}, signature, crypto::AlgoSha256), EExceptionChiffrement);

  auto chiffre = c->Chiffrer(donnees, TypeRemplissageChiffrement::trcOaepSha256);
  std::vector<uint8_t> clair;
  ASSERT_TRUE(c->Dechiffrer(chiffre, TypeRemplissageChiffrement::trcOaepSha256, clair));
  EXPECT_EQ(clair, donnees);
  // Another key: false and an empty result, no exception.
  auto autre = Envelopper(FAc.EmettreClient("autre", "", testpki::TypeCleTest::tcRsa2048));
  EXPECT_FALSE(autre->Dechiffrer(chiffre, TypeRemplissageChiffrement::trcOaepSha256, clair));
  EXPECT_TRUE(clair.empty());

  // No private key: asking for the key fails with a clear error.
  auto sansCle = Envelopper(id, false);
  EXPECT_FALSE(sansCle->AClePrivee());
  EXPECT_LEVE(EExceptionChiffrement, "Impossible d'accéder à la clé privée du certificat.",
              sansCle->VerifierClePrivee());
}

TEST_F(CertificatTest, ClientCertificateOfAPfx) {
  EXPECT_TRUE(ChercherCertificatClient(Pfx(FAc.EmettreClient("client")), false)->AClePrivee());
  EXPECT_LEVE(Exception, "Le certificat client est introuvable.",
              ChercherCertificatClient(Pfx(FAc.EmettreServeur()), false));
  testpki::TDemandeCertificat perime;
  perime.NomCommun = "perime";
  perime.UsageClient = true;
  perime.DebutJours = -30;
  perime.FinJours = -1;
  EXPECT_LEVE(Exception, "Le certificat ne peut pas être utilisé hors de sa période de validité.",
              ChercherCertificatClient(Pfx(FAc.Emettre(perime)), false));
  EXPECT_TRUE(ChercherCertificatClient(Pfx(FAc.Emettre(perime)), true));
  EXPECT_LEVE(Exception, ::testing::StartsWith("Impossible d'ouvrir le magasin de certificats [0x"),
              ImporterMagasinPfx(FAc.EmettreClient("x").ExporterPkcs12("bon"), TypeMotDePasseOffusque("mauvais"), gjcUtilisateur, false));
}

TEST_F(CertificatTest, StoreAddFindDelete) {
  auto my = OuvrirMagasinCertificats("MY", false);
  auto id = FAc.EmettreClient("Client 77", "77@hebergement.test");
  auto stocke = my->AjouterCertificat(ChercherCertificatClient(Pfx(id), false), "");
  EXPECT_TRUE(stocke->AClePrivee());
  EXPECT_EQ(stocke->GetNomConvivial(), "ami");

  EXPECT_TRUE(my->ChercherParEmpreinte(id.Empreinte()));
  EXPECT_TRUE(my->ChercherParEmpreinte(stocke->GetEmpreinte(crypto::AlgoSha256)));
  EXPECT_TRUE(my->ChercherParEmpreinte(stocke->GetEmpreinte(crypto::AlgoMd5)));
  for (size_t n : {0u, 19u, 33u}) EXPECT_THROW(my->ChercherParEmpreinte(std::vector<uint8_t>(n, 1)), Exception) << n;
  EXPECT_FALSE(ChercherCertificatDansMagasin("MY", {}, {}, false));
  EXPECT_TRUE(ChercherCertificatDansMagasin("MY", id.Empreinte(), {}, false));
  EXPECT_TRUE(ChercherCertificatDansMagasin("MY", id.Empreinte(), {ucSignatureNumerique}, false));
  EXPECT_FALSE(ChercherCertificatDansMagasin("MY", id.Empreinte(), {ucSignatureNumerique, ucChiffrementSeul}, false));

  EXPECT_TRUE(my->ChercherParSujet("client 77"));
  EXPECT_FALSE(my->ChercherParSujet("Client 78"));

  my->SupprimerCertificat(stocke);
  EXPECT_FALSE(stocke->GetContexte(false));  // detached by the deletion
  EXPECT_TRUE(my->GetCertificats().empty());
}

TEST_F(CertificatTest, IssuerAndSerialNumber) {
  testpki::TDemandeCertificat d;
  d.NomCommun = "serie";
  d.NumeroSerie = 0x8001;  // DER content 00 80 01: little-endian 01 80 00
  auto autorite = FAc.EmettreAutorite("Sous Autorite");
  auto id = autorite.Emettre(d);
  auto my = OuvrirMagasinCertificats("CA", false);
  auto c = my->AjouterCertificat(Envelopper(id), "");
  const std::string emetteur = c->GetNomEmetteur(CERT_X500_NAME_STR);
  EXPECT_EQ(emetteur, "O=Solvard Tests, CN=Sous Autorite");

  EXPECT_TRUE(c->EstEmisPar(emetteur, {0x01, 0x80}));        // missing high-order zero byte
  EXPECT_TRUE(c->EstEmisPar(emetteur, {0x01, 0x80, 0x00}));
  EXPECT_FALSE(c->EstEmisPar(emetteur, {0x01, 0x80, 0x00, 0x00}));  // longer
  EXPECT_FALSE(c->EstEmisPar(emetteur, {0x02, 0x80}));
  EXPECT_FALSE(c->EstEmisPar("CN=Autre", {0x01, 0x80}));
  EXPECT_THROW(c->EstEmisPar("pas un nom", {0x01, 0x80}), Exception);

  EXPECT_TRUE(my->ChercherParEmetteurEtNumeroSerie("o=solvard tests, cn=sous autorite", {0x01, 0x80}));
  EXPECT_FALSE(my->ChercherParEmetteurEtNumeroSerie(emetteur, {0x02}));
}

TEST_F(CertificatTest, IssuerWrittenInReverseOrderIsFoundBySecondSearch) {
  testpki::TDemandeCertificat d;
  d.NomCommun = "x";
  d.NumeroSerie = 5;
  auto autorite = FAc.EmettreAutorite("Inter");
  auto id = autorite.Emettre(d);
  // The intermediate's name has one component; make a two-level issuer by hand.
  X509_NAME* n = X509_NAME_new();
  X509_NAME_add_entry_by_txt(n, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("FR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Inter"), -1, -1, 0);
  X509_set_issuer_name(id.Certificat.get(), n);
  X509_NAME_free(n);
  X509_sign(id.Certificat.get(), autorite.Identite().Cle.get(), EVP_sha256());
  auto my = OuvrirMagasinCertificats("CA", false);
  my->AjouterCertificat(Envelopper(id), "");
  EXPECT_TRUE(my->ChercherParEmetteurEtNumeroSerie("C=FR, CN=Inter", {5}));
  EXPECT_TRUE(my->ChercherParEmetteurEtNumeroSerie("CN=Inter, C=FR", {5}));
}

TEST_F(CertificatTest, NameStringsRoundTripAndMalformedTextRaises) {
  auto der = ChaineVersNomCertificat(X509_ASN_ENCODING, "CN=a, O=\"b, c\"", CERT_OID_NAME_STR);
  EXPECT_EQ(NomCertificatVersChaine(X509_ASN_ENCODING, der, CERT_X500_NAME_STR), "CN=a, O=\"b, c\"");
  EXPECT_EQ(NomCertificatVersChaine(X509_ASN_ENCODING, der, CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG), "O=\"b, c\", CN=a");
  EXPECT_LEVE(Exception, ::testing::StartsWith("Impossible d'obtenir le nom du certificat (CertStrToName, 0x80092023) : "),
              ChaineVersNomCertificat(X509_ASN_ENCODING, "ZZ=1", CERT_OID_NAME_STR));
}

TEST_F(CertificatTest, PrivateKeyRightsAreNeverWidened) {
  auto c = Envelopper(FAc.EmettreClient("droits"));
  c->ModifierDroitsClePrivee("D:P(A;;GA;;;SY)(A;;GA;;;OW)");
  EXPECT_THROW(c->ModifierDroitsClePrivee("D:NO_ACCESS_CONTROL"), Exception);
  EXPECT_THROW(c->ModifierDroitsClePrivee("D:(A;;GR;;;WD)"), Exception);
}

}  // namespace
