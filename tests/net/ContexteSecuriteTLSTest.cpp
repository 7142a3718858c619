#include "net/ContexteSecuriteTLS.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "net/Certificat.h"
#include "net/MagasinsTemporaires.h"
#include "testhttpd/ServeurHttpTest.h"

namespace {

IPtr<ICertificat> CertificatAvecCle(const testpki::TIdentiteTest& AIdentite) {
  X509_up_ref(AIdentite.Certificat.get());
  certstore::PContexte c = certstore::CreerContexte(AIdentite.Certificat.get());
  EVP_PKEY_up_ref(AIdentite.Cle.get());
  c->CleEnMemoire = certstore::PartagerCle(AIdentite.Cle.get());
  return CreerCertificatDepuisContexte(c, false);
}

// Drives a client context over a real socket until the server has closed the connection.
class TConnexionTls {
 public:
  TConnexionTls(uint16_t APort, const IPtr<IContexteSecuriteTLS>& AContexte) : FContexte(AContexte) {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(APort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "connect";
  }
  ~TConnexionTls() { close(FSocket); }

  // False when the peer has gone (the checks on what comes back say whether that was expected).
  bool Envoyer() {
    std::string s = FContexte->ExtraireDonneesAEnvoyer();
    return s.empty() || send(FSocket, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
  }
  // Reads once (5 s at most); false at the end of the stream.
  bool Lire() {
    pollfd p{FSocket, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    char tampon[8192];
    ssize_t n = recv(FSocket, tampon, sizeof tampon, 0);
    if (n <= 0) return false;
    (void)FContexte->RecevoirDonnees(std::string(tampon, static_cast<size_t>(n)));
    (void)Envoyer();
    return true;
  }
  void Negocier() {
    FContexte->Demarrer();
    ASSERT_TRUE(Envoyer());
    while (FContexte->GetEtat() == ectNegociation && Lire()) {
    }
  }
  std::string LireTout() {
    std::string r;
    while (Lire()) r += FContexte->ExtraireDonneesRecues();
    return r + FContexte->ExtraireDonneesRecues();
  }

 private:
  IPtr<IContexteSecuriteTLS> FContexte;
  int FSocket = -1;
};

class ContexteSecuriteTLSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(PartagerX509(FAutorite.Certificat())));
  }
  static X509* PartagerX509(X509* ACertificat) {
    X509_up_ref(ACertificat);
    return ACertificat;
  }
  std::unique_ptr<testhttpd::TServeurHttpTest> Serveur(const testpki::TIdentiteTest& AIdentite) {
    testhttpd::TOptionsServeur o;
    o.Tls = AIdentite;
    return std::make_unique<testhttpd::TServeurHttpTest>(
        [](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
          r.Corps = "bonjour " + q.Cible;
          r.FermerApres = true;
        },
        o);
  }

  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FAutorite{"Solvard TLS Test CA"};
};

TEST_F(ContexteSecuriteTLSTest, ClientTalksHttpsToALoopbackServer) {
  auto serveur = Serveur(FAutorite.EmettreServeur());
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  TConnexionTls connexion(serveur->Port(), contexte);
  connexion.Negocier();
  ASSERT_EQ(contexte->GetEtat(), ectEtabli);
  std::string description;
  bool obsolete = true;
  contexte->GetDescriptionConnexion(description, obsolete);
  EXPECT_FALSE(obsolete);
  EXPECT_EQ(description.rfind("TLS 1.3, TLS_", 0), 0u) << description;
  EXPECT_NE(description.find(" (0x13"), std::string::npos) << description;
  contexte->Chiffrer("GET /essai HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(connexion.Envoyer());
  std::string reponse = connexion.LireTout();
  EXPECT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse;
  EXPECT_NE(reponse.find("bonjour /essai"), std::string::npos);
}

TEST_F(ContexteSecuriteTLSTest, IpAddressIsCheckedAgainstTheCertificate) {
  auto serveur = Serveur(FAutorite.EmettreServeur({"localhost", "127.0.0.1"}));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("127.0.0.1", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  TConnexionTls connexion(serveur->Port(), contexte);
  connexion.Negocier();
  EXPECT_EQ(contexte->GetEtat(), ectEtabli);
}

struct TCasRefus {
  const char* Nom;
  bool AutoSigne;
  const char* NomServeur;
  const char* Attendu;
};

class ContexteSecuriteTLSRefusTest : public ContexteSecuriteTLSTest, public ::testing::WithParamInterface<TCasRefus> {};

TEST_P(ContexteSecuriteTLSRefusTest, HandshakeFailsWithAClearError) {
  const TCasRefus& cas = GetParam();
  testpki::TDemandeCertificat demande;
  demande.NomCommun = "localhost";
  demande.Noms = {"localhost"};
  demande.UsageServeur = true;
  auto identite = cas.AutoSigne ? testpki::AutoSigne(demande) : FAutorite.EmettreServeur({"localhost"});
  auto serveur = Serveur(identite);
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient(cas.NomServeur, false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  TConnexionTls connexion(serveur->Port(), contexte);
  try {
    connexion.Negocier();
    FAIL() << "the handshake succeeded";
  } catch (const EContexteSecuriteTLS& E) {
    EXPECT_NE(std::string(E.what()).find("Impossible de sécuriser l'échange avec TLS (0x"), std::string::npos) << E.what();
    EXPECT_NE(std::string(E.what()).find(cas.Attendu), std::string::npos) << E.what();
  }
  EXPECT_NE(contexte->GetEtat(), ectEtabli);
}

INSTANTIATE_TEST_SUITE_P(Cas, ContexteSecuriteTLSRefusTest,
                         ::testing::Values(TCasRefus{"UntrustedAuthority", true, "localhost", "certificate verify failed"},
                                           TCasRefus{"OtherHostName", false, "autre.example", "hostname mismatch"},
                                           TCasRefus{"OtherIpAddress", false, "127.0.0.2", "IP address mismatch"}),
                         testsolvard::NomDuCas());

TEST_F(ContexteSecuriteTLSTest, ClientCertificateIsPresentedWhenTheServerAsks) {
  testhttpd::TOptionsServeur o;
  o.Tls = FAutorite.EmettreServeur();
  o.AutoritesClients = {FAutorite.Identite().Certificat};
  o.ExigerCertificatClient = true;
  testhttpd::TServeurHttpTest serveur([](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.FermerApres = true; }, o);
  auto client = CertificatAvecCle(FAutorite.EmettreClient("Jean Dupont"));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, client, FLAGS_CONTEXTE_TLS_SMTP));
  TConnexionTls connexion(serveur.Port(), contexte);
  connexion.Negocier();
  ASSERT_EQ(contexte->GetEtat(), ectEtabli);
  contexte->Chiffrer("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
  ASSERT_TRUE(connexion.Envoyer());
  EXPECT_EQ(connexion.LireTout().rfind("HTTP/1.1 200", 0), 0u);
  ASSERT_EQ(serveur.Requetes().size(), 1u);
  EXPECT_NE(serveur.Requetes()[0].SujetCertificatClient.find("Jean Dupont"), std::string::npos);

  auto sans = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  TConnexionTls refusee(serveur.Port(), sans);
  sans->Demarrer();
  (void)refusee.Envoyer();
  bool refus = false;
  try {
    for (int i = 0; i < 10 && refusee.Lire(); ++i) {
      sans->Chiffrer("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
      (void)refusee.Envoyer();
    }
  } catch (const EContexteSecuriteTLS&) {
    refus = true;
  }
  EXPECT_TRUE(refus || sans->ExtraireDonneesRecues().empty()) << "no answer without a client certificate";
}

// A server that demands a certificate issued by the test authority.
class ContexteSecuriteTLSCertificatClientTest : public ContexteSecuriteTLSTest {
 protected:
  void SetUp() override {
    ContexteSecuriteTLSTest::SetUp();
    testhttpd::TOptionsServeur o;
    o.Tls = FAutorite.EmettreServeur();
    o.AutoritesClients = {FAutorite.Identite().Certificat};
    o.ExigerCertificatClient = true;
    FServeur = std::make_unique<testhttpd::TServeurHttpTest>(
        [](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) { r.FermerApres = true; }, o);
  }
  static void DeposerDansMy(const testpki::TIdentiteTest& AIdentite) {
    X509_up_ref(AIdentite.Certificat.get());
    certstore::PContexte c = certstore::CreerContexte(AIdentite.Certificat.get());
    c->CleEnMemoire = AIdentite.Cle;
    certstore::OuvrirMagasinSysteme("MY", false)->Ajouter(*c);
  }
  // The answer to one request, or the TLS error that ended the connection.
  std::string Requete(const IPtr<IContexteSecuriteTLS>& AContexte) {
    TConnexionTls connexion(FServeur->Port(), AContexte);
    try {
      connexion.Negocier();
      if (AContexte->GetEtat() != ectEtabli) return "not established";
      AContexte->Chiffrer("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
      (void)connexion.Envoyer();
      return connexion.LireTout();
    } catch (const EContexteSecuriteTLS& E) {
      return E.what();
    }
  }
  std::unique_ptr<testhttpd::TServeurHttpTest> FServeur;
};

TEST_F(ContexteSecuriteTLSCertificatClientTest, CertificateOfTheAcceptedAuthorityIsTakenFromTheUserStore) {
  testpki::TAutoriteTest autre("Autre Autorite");
  DeposerDansMy(autre.EmettreClient("Mauvais Emetteur"));
  DeposerDansMy(FAutorite.EmettreClient("Claire Martin"));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  std::string reponse = Requete(contexte);
  EXPECT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse;
  ASSERT_EQ(FServeur->Requetes().size(), 1u);
  EXPECT_NE(FServeur->Requetes()[0].SujetCertificatClient.find("Claire Martin"), std::string::npos);
}

// The server accepts the root; the user's certificate was issued by an intermediate authority kept
// in the intermediate store: the chain leads to the root, and the intermediate goes with the
// certificate so that the server can verify it.
TEST_F(ContexteSecuriteTLSCertificatClientTest, ACertificateIssuedUnderAnIntermediateOfTheAcceptedAuthorityIsOfferedWithItsChain) {
  const testpki::TAutoriteTest intermediaire = FAutorite.EmettreAutorite("Solvard TLS Intermediaire");
  testpki::TAutoriteTest autre("Autre Autorite");
  DeposerDansMy(autre.EmettreClient("Mauvais Emetteur"));
  DeposerDansMy(intermediaire.EmettreClient("Luc Bernard"));
  certstore::OuvrirMagasinSysteme("CA", false)->Ajouter(*certstore::CreerContexte(PartagerX509(intermediaire.Certificat())));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  std::string reponse = Requete(contexte);
  EXPECT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse;
  ASSERT_EQ(FServeur->Requetes().size(), 1u);
  EXPECT_NE(FServeur->Requetes()[0].SujetCertificatClient.find("Luc Bernard"), std::string::npos);
}

// Without its intermediate in any store, the chain of such a certificate reaches no accepted
// authority: it is not offered.
TEST_F(ContexteSecuriteTLSCertificatClientTest, ACertificateWhoseChainCannotBeBuiltIsNotOffered) {
  const testpki::TAutoriteTest intermediaire = FAutorite.EmettreAutorite("Solvard TLS Intermediaire");
  DeposerDansMy(intermediaire.EmettreClient("Luc Bernard"));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  std::string reponse = Requete(contexte);
  EXPECT_EQ(reponse.find("HTTP/1.1 200"), std::string::npos) << reponse;
  EXPECT_EQ(FServeur->NombreCertificatsClientRecus(), 0);
}

TEST_F(ContexteSecuriteTLSCertificatClientTest, WithoutAMatchingCertificateTheExchangeGoesOnWithoutAndTheServerRefuses) {
  testpki::TAutoriteTest autre("Autre Autorite");
  DeposerDansMy(autre.EmettreClient("Mauvais Emetteur"));
  testpki::TDemandeCertificat perime;
  perime.NomCommun = "Perime";
  perime.UsageClient = true;
  perime.DebutJours = -30;
  perime.FinJours = -1;
  DeposerDansMy(FAutorite.Emettre(perime));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  std::string reponse = Requete(contexte);
  EXPECT_EQ(reponse.find("HTTP/1.1 200"), std::string::npos) << reponse;
  EXPECT_EQ(FServeur->NombreRequetes(), 0u);
  EXPECT_EQ(FServeur->NombreCertificatsClientRecus(), 0);
}

TEST_F(ContexteSecuriteTLSCertificatClientTest, OnlySuppliedCredentialsEndTheExchangeNamingTheAuthority) {
  DeposerDansMy(FAutorite.EmettreClient("Claire Martin"));
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient(
      "localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP | FLAG_CONTEXTE_TLS_IDENTIFICATION_FOURNIE));
  std::string reponse = Requete(contexte);
  EXPECT_EQ(reponse.rfind("Impossible de trouver un certificat client pour poursuivre l'échange TLS - Autorité de certification : ", 0),
            0u)
      << reponse;
  EXPECT_NE(reponse.find("Solvard TLS Test CA"), std::string::npos) << reponse;
  EXPECT_EQ(FServeur->NombreCertificatsClientRecus(), 0);
}

TEST_F(ContexteSecuriteTLSTest, EmptyServerNameIsRefused) {
  auto contexte = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  EXPECT_THROW(contexte->Demarrer(), EContexteSecuriteTLS);
}

// A client and a server context talking in memory.
class ContexteSecuriteTLSMemoireTest : public ContexteSecuriteTLSTest {
 protected:
  void SetUp() override {
    ContexteSecuriteTLSTest::SetUp();
    FClient = CreerContexteSecuriteTLS(CreerIdentificationTLSClient("localhost", false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
    FServeur = CreerContexteSecuriteTLS(CreerIdentificationTLSServeur(CertificatAvecCle(FAutorite.EmettreServeur()), false, 0));
  }
  void Negocier() {
    FServeur->Demarrer();
    EXPECT_TRUE(FServeur->ExtraireDonneesAEnvoyer().empty());
    FClient->Demarrer();
    for (int i = 0; i < 10 && (FClient->GetEtat() != ectEtabli || FServeur->GetEtat() != ectEtabli); ++i) {
      std::string c = FClient->ExtraireDonneesAEnvoyer();
      if (!c.empty()) (void)FServeur->RecevoirDonnees(c);
      std::string s = FServeur->ExtraireDonneesAEnvoyer();
      if (!s.empty()) (void)FClient->RecevoirDonnees(s);
    }
    ASSERT_EQ(FClient->GetEtat(), ectEtabli);
    ASSERT_EQ(FServeur->GetEtat(), ectEtabli);
  }
  IPtr<IContexteSecuriteTLS> FClient;
  IPtr<IContexteSecuriteTLS> FServeur;
};

TEST_F(ContexteSecuriteTLSMemoireTest, SplitHandshakeMessageWaitsForTheRest) {
  FServeur->Demarrer();
  FClient->Demarrer();
  std::string hello = FClient->ExtraireDonneesAEnvoyer();
  ASSERT_GT(hello.size(), 10u);
  EXPECT_FALSE(FServeur->RecevoirDonnees(hello.substr(0, 10)));
  EXPECT_TRUE(FServeur->ExtraireDonneesAEnvoyer().empty());
  EXPECT_TRUE(FServeur->RecevoirDonnees(hello.substr(10)));
  EXPECT_FALSE(FServeur->ExtraireDonneesAEnvoyer().empty());
}

TEST_F(ContexteSecuriteTLSMemoireTest, SeveralRecordsInOneReceptionAreAllDecrypted) {
  Negocier();
  std::string grand(40000, 'x');
  grand[39999] = 'z';
  FClient->Chiffrer("premier|");
  FClient->Chiffrer(grand);
  FClient->Chiffrer("|dernier");
  std::string enregistrements = FClient->ExtraireDonneesAEnvoyer();
  EXPECT_GT(enregistrements.size(), grand.size());
  EXPECT_TRUE(FServeur->RecevoirDonnees(enregistrements));
  EXPECT_EQ(FServeur->ExtraireDonneesRecues(), "premier|" + grand + "|dernier");
}

TEST_F(ContexteSecuriteTLSMemoireTest, CloseReachesThePeerAndEndsBothSides) {
  Negocier();
  FClient->Terminer();
  EXPECT_EQ(FClient->GetEtat(), ectFermeture) << "closed only once the peer answers";
  FClient->Terminer();  // nothing more to do
  EXPECT_TRUE(FServeur->RecevoirDonnees(FClient->ExtraireDonneesAEnvoyer()));
  EXPECT_EQ(FServeur->GetEtat(), ectFerme);
  // The peer answers the close with its own, which ends the closing side.
  const std::string reponse = FServeur->ExtraireDonneesAEnvoyer();
  ASSERT_FALSE(reponse.empty());
  EXPECT_TRUE(FClient->RecevoirDonnees(reponse));
  EXPECT_EQ(FClient->GetEtat(), ectFerme);
  FClient->Demarrer();  // a closed context starts again
  EXPECT_EQ(FClient->GetEtat(), ectNegociation);
}

TEST_F(ContexteSecuriteTLSMemoireTest, StateErrorsNameTheState) {
  FClient->Demarrer();
  try {
    FClient->Terminer();
    FAIL();
  } catch (const EContexteSecuriteTLS& E) {
    EXPECT_NE(std::string(E.what()).find("(1)"), std::string::npos) << E.what();
  }
  FClient->Abandonner();
  EXPECT_EQ(FClient->GetEtat(), ectAbandonne);
  EXPECT_TRUE(FClient->ExtraireDonneesAEnvoyer().empty());
  try {
    FClient->Demarrer();
    FAIL();
  } catch (const EContexteSecuriteTLS& E) {
    EXPECT_NE(std::string(E.what()).find("(5)"), std::string::npos) << E.what();
  }
  EXPECT_THROW(FServeur->Chiffrer("x"), EContexteSecuriteTLS);
}

TEST_F(ContexteSecuriteTLSMemoireTest, TamperedRecordIsRefused) {
  Negocier();
  FClient->Chiffrer("secret");
  std::string e = FClient->ExtraireDonneesAEnvoyer();
  e[e.size() - 3] ^= 0x55;
  EXPECT_THROW((void)FServeur->RecevoirDonnees(e), EContexteSecuriteTLS);
}

}  // namespace
