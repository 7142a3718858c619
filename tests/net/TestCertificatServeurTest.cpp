/*
 * Runs the checks made on a server certificate, and the TLS exchange in memory, against
 * certificates issued on the spot by a test root and a test intermediate. A test deposits the
 * authorities it wants known in the user or machine stores, builds a certificate with or without
 * its key, then compares the text of the refusal, an empty string standing for acceptance.
 * Administrator rights are forced through a static test hook, a state that outlives the fixture
 * and so has to be reset after each test.
 */
#include "net/TestCertificatServeur.h"

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "net/Certificat.h"
#include "net/MagasinsTemporaires.h"
#include "platform/thread/Horloge.h"

namespace {

// The added reference goes with the context, so the certificate stays valid after AId is gone;
// several callers pass a temporary. Without AAvecCle the key is left unset, which is how the
// missing-key case is produced.
IPtr<ICertificat> AvecCle(const testpki::TIdentiteTest& AId, bool AAvecCle = true) {
  X509_up_ref(AId.Certificat.get());
  auto ctx = certstore::CreerContexte(AId.Certificat.get());
  if (AAvecCle) ctx->CleEnMemoire = AId.Cle;
  return CreerCertificatDepuisContexte(ctx, false);
}

void Deposer(const std::string& AMagasin, bool AMachine, X509* ACertificat) {
  X509_up_ref(ACertificat);
  certstore::OuvrirMagasinSysteme(AMagasin, AMachine)->Ajouter(*certstore::CreerContexte(ACertificat));
}

size_t Nombre(const std::string& AMagasin, bool AMachine) {
  return certstore::OuvrirMagasinSysteme(AMagasin, AMachine)->Enumerer().size();
}

// An exception of a type not derived from Exception is not turned into text: it escapes and fails
// the test.
std::string Message(const IPtr<ICertificat>& C) {
  try {
    VerifierCertificatServeur(C);
    return {};
  } catch (const Exception& e) {
    return e.Message();
  }
}

class TestCertificatServeurTest : public ::testing::Test {
 protected:
  // The tests force 0 or 1. gtest calls TearDown even after a failed ASSERT, so a forced value
  // does not leak into the next test.
  void TearDown() override { TTestCertificatServeurTestApi::SetAdministrateur(-1); }
  // The bounds are offsets in days: -1 and 30 give a certificate valid now, -30 and -10 one that
  // has already expired.
  testpki::TIdentiteTest Serveur(const testpki::TAutoriteTest& AAutorite, int ADebut = -1, int AFin = 30) {
    testpki::TDemandeCertificat d;
    d.NomCommun = "serveur.test";
    d.Noms = {"serveur.test"};
    d.UsageServeur = true;
    d.DebutJours = ADebut;
    d.FinJours = AFin;
    return AAutorite.Emettre(d);
  }
  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FRacine{"Racine Test"};
  // Issued by FRacine, so it must stay declared after it: members are initialised in declaration
  // order.
  testpki::TAutoriteTest FInter = FRacine.EmettreAutorite("Intermediaire Test");
};

// No root is deposited here, so these messages have to come before any question of trust in the
// chain.
TEST_F(TestCertificatServeurTest, FirstFailedConditionIsReported) {
  EXPECT_EQ(Message(nullptr), "Le certificat est introuvable.");
  EXPECT_EQ(Message(AvecCle(FRacine.EmettreClient("client"))),
            "Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant.");
  EXPECT_EQ(Message(AvecCle(Serveur(FRacine), false)), "Le certificat ne convient pas car il n'y a pas de clé privée associée.");
  EXPECT_EQ(Message(AvecCle(Serveur(FRacine, -30, -10))).rfind("Le certificat n'est valide que du ", 0), 0u);
}

TEST_F(TestCertificatServeurTest, ValidUntilTheCurrentInstantIncluded) {
  auto c = AvecCle(Serveur(FRacine));
  Deposer("ROOT", false, FRacine.Certificat());
  // The certificate is issued first because the clock is set to the exact end of its validity.
  // That instant is still accepted and the smallest step after it is refused.
  THorlogeVirtuelle horloge(1000, c->GetFinValidite());
  THorlogeInstallee installee(horloge);
  EXPECT_EQ(Message(c), "");
  horloge.Avancer(1);
  EXPECT_EQ(Message(c).rfind("Le certificat n'est valide que du ", 0), 0u);
}

TEST_F(TestCertificatServeurTest, MissingIntermediateIsAddedOnlyWithAdministratorRights) {
  Deposer("ROOT", false, FRacine.Certificat());
  Deposer("CA", false, FInter.Certificat());
  auto c = AvecCle(Serveur(FInter));
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  // Both authorities are known to the user, but the machine store lacks the intermediate and it
  // may not be added without the rights.
  EXPECT_EQ(Message(c), LoadResString(TestCertificatServeur_RS_CertificatsIntermediairesAbsents));
  EXPECT_EQ(Nombre("CA", true), 0u);
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  EXPECT_EQ(Message(c), "");
  ASSERT_EQ(Nombre("CA", true), 1u);
  EXPECT_EQ(X509_cmp(certstore::OuvrirMagasinSysteme("CA", true)->Enumerer()[0]->Certificat, FInter.Certificat()), 0);
  // A second run finds it there and adds nothing; the root stays out of "CA".
  TTestCertificatServeurTestApi::SetAdministrateur(0);
  EXPECT_EQ(Message(c), "");
  EXPECT_EQ(Nombre("CA", true), 1u);
}

TEST_F(TestCertificatServeurTest, NothingOfAnUntrustedChainIsAdded) {
  // The root is known (as an intermediate would be) but trusted by nobody.
  Deposer("CA", false, FRacine.Certificat());
  Deposer("CA", false, FInter.Certificat());
  // Rights are granted so that the refusal can only come from the missing trust, not from being
  // unable to write.
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  EXPECT_EQ(Message(AvecCle(Serveur(FInter))), LoadResString(TestCertificatServeur_RS_CertificatsIntermediairesAbsents));
  EXPECT_EQ(Nombre("CA", true), 0u);
  EXPECT_EQ(Nombre("ROOT", true), 0u);
}

TEST_F(TestCertificatServeurTest, SelfSignedCertificateHasNothingToLookUp) {
  testpki::TDemandeCertificat d;
  d.NomCommun = "seul.test";
  d.UsageServeur = true;
  TTestCertificatServeurTestApi::SetAdministrateur(1);
  // Accepted with nothing deposited in any store, and nothing is written even though the rights
  // would allow it.
  EXPECT_EQ(Message(AvecCle(testpki::AutoSigne(d))), "");
  EXPECT_EQ(Nombre("CA", true), 0u);
}

struct TCasEchange {
  const char* Nom;
  bool RacineApprouvee;
  const char* NomServeur;
  bool CleDUnAutre;
  const char* Attendu;  // "" when the exchange passes
};

class TesterEchangeTLSTest : public TestCertificatServeurTest, public ::testing::WithParamInterface<TCasEchange> {};

TEST_P(TesterEchangeTLSTest, ExchangeInMemory) {
  const TCasEchange& cas = GetParam();
  if (cas.RacineApprouvee) Deposer("ROOT", false, FRacine.Certificat());
  testpki::TIdentiteTest identite = Serveur(FRacine);
  // A second certificate for the same name from the same authority has its own key pair, so only
  // the match between key and certificate is wrong.
  if (cas.CleDUnAutre) identite.Cle = Serveur(FRacine).Cle;
  std::string message;
  try {
    TesterEchangeTLS(cas.NomServeur, AvecCle(identite));
  } catch (const Exception& e) {
    message = e.Message();
  }
  if (*cas.Attendu == 0) {
    EXPECT_EQ(message, "");
  } else {
    // The error code after "0x" is left out of the comparison; the reason is then searched for
    // anywhere in the message.
    EXPECT_EQ(message.rfind("Impossible de sécuriser l'échange avec TLS (0x", 0), 0u) << message;
    EXPECT_NE(message.find(cas.Attendu), std::string::npos) << message;
  }
}

// Each failing row changes a single condition of the first one, so the expected reason can only
// come from that condition.
INSTANTIATE_TEST_SUITE_P(
    Cas, TesterEchangeTLSTest,
    ::testing::Values(TCasEchange{"TrustedServer", true, "serveur.test", false, ""},
                      TCasEchange{"UntrustedAuthority", false, "serveur.test", false, "certificate verify failed"},
                      TCasEchange{"OtherHostName", true, "autre.test", false, "hostname mismatch"},
                      TCasEchange{"KeyOfAnotherCertificate", true, "serveur.test", true, "key values mismatch"}),
    testsolvard::NomDuCas());

TEST_F(TestCertificatServeurTest, TransferStopsWhenNeitherSideHasAnythingToSend) {
  Deposer("ROOT", false, FRacine.Certificat());
  auto serveur = CreerContexteSecuriteTLS(CreerIdentificationTLSServeur(AvecCle(Serveur(FRacine)), false, FLAGS_CONTEXTE_TLS_SERVEUR));
  auto client = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("serveur.test", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  TransfererEchanges(client, serveur);  // nothing started, nothing to send
  client->Demarrer();
  serveur->Demarrer();
  // This one call has to carry the whole handshake both ways and return by itself once both
  // outputs are empty.
  TransfererEchanges(client, serveur);
  EXPECT_EQ(client->GetEtat(), ectEtabli);
  EXPECT_EQ(serveur->GetEtat(), ectEtabli);
  EXPECT_TRUE(client->ExtraireDonneesAEnvoyer().empty());
  EXPECT_TRUE(serveur->ExtraireDonneesAEnvoyer().empty());
}

}  // namespace
