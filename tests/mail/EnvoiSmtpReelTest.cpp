// Mails sent through the whole chain (batch, converter, threaded method, TLS) to a real SMTP
// server on loopback, then read back from its folder by an independent reader.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include "mail/ConnexionSmtp.h"
#include "mail/EnvoiCourriersHtml.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtp.h"
#include "mail/ServeurSmtpPython.h"
#include "net/MagasinsTemporaires.h"
#include "platform/rtl/Hexadecimal.h"

namespace {

// Gathers the whole conversation in one string, so a test can look for a command or check its
// absence with a single find, and print everything on failure.
class TSuiviTest : public TObjetInterfacable, public ISuiviEnvoiEMail {
 public:
  TSuiviTest() : TObjetInterfacable(true) {}
  void AjouterTrace(const std::string& ALigne) override { Traces += ALigne + "\n"; }
  std::string Traces;
};

// Writes each byte as two lower-case digits, high half first: 0xA7 gives c >> 4 = 10, "a", then c
// & 15 = 7, "7". The 32 bytes make 64 characters, the form in which the Python reader gives its
// digests.
std::string Sha256Hexa(const std::string& A) {
  unsigned char h[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(A.data()), A.size(), h);
  static const char* x = "0123456789abcdef";
  std::string r;
  for (unsigned char c : h) {
    r += x[c >> 4];
    r += x[c & 15];
  }
  return r;
}

struct TCasServeur {
  const char* Nom;
  bool Implicite;
  // The server then does not offer AUTH PLAIN, and the client has to fall back on AUTH LOGIN.
  bool SansPlain;
};

class EnvoiSmtpReelTest : public ::testing::TestWithParam<TCasServeur> {
 protected:
  // Installs the test authority, starts the server with a certificate from it, then describes that
  // server to the client. The order matters: the port is known only once the server runs.
  void SetUp() override {
    // The client accepts the server only if its authority is in the ROOT store. The added
    // reference is for the new context, so that FAutorite keeps its own.
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Partager(FAutorite.Certificat())));
    FDossier = FMagasins.Dossier() + "/boite";
    std::filesystem::create_directories(FDossier);
    // The certificate has to carry the name the client connects to, "localhost" below.
    auto serveur = FAutorite.EmettreServeur({"localhost", "127.0.0.1"});
    // The server is a separate process, so certificate and key reach it as PEM files.
    std::string cert = testpki::EcrireFichier(FMagasins.Dossier() + "/pki", "serveur.pem", serveur.ChainePem());
    std::string cle = testpki::EcrireFichier(FMagasins.Dossier() + "/pki", "serveur.key", serveur.ClePem());
    std::vector<std::string> args = {"--certificat", cert, "--cle", cle, "--dossier", FDossier, "--mode",
                                     GetParam().Implicite ? "implicite" : "starttls", "--utilisateur", "jean", "--motdepasse",
                                     "mot de passe é"};
    if (GetParam().SansPlain) args.push_back("--sans-plain");
    FServeur = std::make_unique<TServeurSmtpPython>(args);
    // Port 0 means that the server did not start. A fatal failure in SetUp keeps the test body
    // from running.
    ASSERT_NE(FServeur->Port(), 0);

    TypeConfigSmtp& c = FParametres.ConfigSmtp;
    c.Initialiser();
    c.NomServeur = "localhost";
    c.PortTcpServeur = FServeur->Port();
    c.AvecAuthentification = true;
    c.Identifiant.Affecter("jean");
    // The space and the accent check that the password is encoded for the server exactly as it was
    // given on its command line.
    c.MotDePasse.Affecter("mot de passe é");
    c.TLSImplicite = GetParam().Implicite;
    c.Confirmes = true;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé Lefèvre", "zoe@exemple.fr");
    e.Confirmes = true;
    FParametres.ComptesExpediteur.InfoExpediteurs = {e};
    FParametres.ComptesExpediteur.CompteUtilise = "zoe@exemple.fr";
  }
  static X509* Partager(X509* A) {
    X509_up_ref(A);
    return A;
  }
  // A directory is iterated in no particular order; sorting the paths lets the tests match file i
  // with mail i.
  std::vector<std::string> Fichiers(const std::string& AExtension) {
    std::vector<std::string> r;
    for (const auto& f : std::filesystem::directory_iterator(FDossier))
      if (f.path().extension() == AExtension) r.push_back(f.path().string());
    std::sort(r.begin(), r.end());
    return r;
  }

  // Members are destroyed from last to first, so the server goes before the temporary folder in
  // which it writes.
  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FAutorite{"Solvard SMTP Test CA"};
  std::string FDossier;
  std::unique_ptr<TServeurSmtpPython> FServeur;
  TypeParametresSmtp FParametres;
};

TEST_P(EnvoiSmtpReelTest, MailsArriveAndParseCleanly) {
  TEnvoiCourriersHtml lot("Solvard Lanceur", "", false);
  std::string piece;
  // As 31 is odd, the sequence runs through all 256 byte values before repeating: 7, 38, … 255 at
  // i = 8, then 30. The attachment thus holds zero bytes and line ends that a text conversion
  // would damage.
  for (int i = 0; i < 20000; ++i) piece += static_cast<char>((i * 31 + 7) % 256);
  for (int i = 0; i < 3; ++i) {
    TCourrierHtml& c = lot.NouveauCourrier();
    c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Jérôme Ünal", "jerome@exemple.fr")}, gdeDirect);
    c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "copie@exemple.fr")}, gdeEnCopie);
    c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "cachee@exemple.fr")}, gdeEnCopieCachee);
    c.FObjet = "Demande n° " + std::to_string(i) + " — reçue";
    // In SMTP a line with a lone dot ends the message and a leading dot is removed by the
    // receiver. A line that begins with a dot shows whether such dots survive the journey.
    c.SetCorpsHtml("<html><body><p>.\r\n.ligne commençant par un point</p>" + TCourrierHtml::FinHTML());
    // Only the middle mail has an attachment, so one run covers mails with one part and with two.
    if (i == 1) c.AjouterPieceJointe(piece, "Relevé 2026.pdf");
  }
  TypeParametresEmail p;
  // The protection is left unset, so the batch asks for no confirmation before it sends.
  p.MethodeEnvoiEMail = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(FParametres);
  p.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(FParametres);
  auto suivi = CreerInterface<TSuiviTest, TSuiviTest>();
  IPtr<IResultat> r = lot.EnvoyerTout(p, false, suivi, false, nullptr);
  ASSERT_TRUE(r);
  ASSERT_FALSE(r->EstErreur()) << r->GetMessage() << "\n" << suivi->Traces;
  EXPECT_EQ(r->GetMessage(), "Envoi d'e-mails : 3\r\n\r\nL'envoi s'est bien déroulé.");
  EXPECT_NE(suivi->Traces.find("Info TLS : TLS 1.3"), std::string::npos) << suivi->Traces;
  // The choice of mechanism follows what the server offers. With PLAIN, the credentials must
  // appear masked in the trace.
  EXPECT_NE(suivi->Traces.find(GetParam().SansPlain ? ">> AUTH LOGIN" : ">> AUTH PLAIN ********"), std::string::npos);

  // For each mail the server writes a .json file with the envelope and a .eml file with the
  // message itself.
  auto enveloppes = Fichiers(".json");
  ASSERT_EQ(enveloppes.size(), 3u);
  for (const auto& f : enveloppes) {
    auto e = nlohmann::json::parse(std::ifstream(f));
    EXPECT_EQ(e["de"], "zoe@exemple.fr");
    // The envelope names the three recipients, blind copy included, since the server delivers from
    // it. The To header checked further down holds just the direct one.
    EXPECT_EQ(e["a"], nlohmann::json::parse(R"(["cachee@exemple.fr","copie@exemple.fr","jerome@exemple.fr"])"));
    EXPECT_TRUE(e["tls"].get<bool>());
    EXPECT_TRUE(e["auth"].get<bool>());
  }
  auto lus = LireCourriersAvecPython(Fichiers(".eml"));
  ASSERT_EQ(lus.size(), 3u);
  for (size_t i = 0; i < lus.size(); ++i) {
    const auto& m = lus[i];
    // The reader lists what breaks the mail format; an empty list means that it parsed the message
    // without having to repair it.
    EXPECT_TRUE(m["defauts"].empty()) << m["defauts"].dump();
    EXPECT_EQ(m["sujet"], "Demande n° " + std::to_string(i) + " — reçue");
    EXPECT_EQ(m["de"], nlohmann::json::parse(R"([["Zoé Lefèvre","zoe@exemple.fr"]])"));
    EXPECT_EQ(m["a"], nlohmann::json::parse(R"([["Jérôme Ünal","jerome@exemple.fr"]])"));
    // A find that returns 0 means the identifier starts this way: the stamp of the batch, then the
    // rank of the mail.
    EXPECT_EQ(m["id"].get<std::string>().find("<" + lot.PartieVariable() + std::to_string(i) + ".Solvard_Lanceur@"), 0u);
    // The accent arrives as an HTML entity, while the line end and the two dots around it are
    // unchanged.
    EXPECT_NE(m["parties"][0]["texte"].get<std::string>().find("<p>.\r\n.ligne commen&ccedil;ant"), std::string::npos)
        << m["parties"][0]["texte"];
  }
  ASSERT_EQ(lus[1]["parties"].size(), 2u);
  EXPECT_EQ(lus[1]["parties"][1]["type"], "application/pdf");
  // The file name is reduced to plain ASCII: the accent is dropped and the space becomes an
  // underscore.
  EXPECT_EQ(lus[1]["parties"][1]["nom"], "Releve_2026.pdf");
  // Equal digests show that the 20000 bytes came back unchanged, without comparing binary data
  // through JSON.
  EXPECT_EQ(lus[1]["parties"][1]["sha256"], Sha256Hexa(piece));
}

TEST_P(EnvoiSmtpReelTest, ARecipientWithANonAsciiDomainArrivesAsAnAddress) {
  TEnvoiCourriersHtml lot("Solvard", "", false);
  TCourrierHtml& c = lot.NouveauCourrier();
  // Only the domain is outside ASCII. With "doerte" in front of it, the IDNA form gives an address
  // that is ASCII throughout.
  c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Dörte Bücher", "doerte@bücher.example")}, gdeDirect);
  c.FObjet = "Réunion";
  c.SetCorpsHtml("<html><body>x</body></html>");
  TypeParametresEmail p;
  p.MethodeEnvoiEMail = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(FParametres);
  p.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(FParametres);
  IPtr<IResultat> r = lot.EnvoyerTout(p, false, nullptr, false, nullptr);
  ASSERT_FALSE(r->EstErreur()) << r->GetMessage();
  auto enveloppes = Fichiers(".json");
  ASSERT_EQ(enveloppes.size(), 1u);
  // The server offers SMTPUTF8: the envelope carries the domain as it is; the header its IDNA form.
  EXPECT_EQ(nlohmann::json::parse(std::ifstream(enveloppes[0]))["a"], nlohmann::json::parse(R"(["doerte@bücher.example"])"));
  auto lus = LireCourriersAvecPython(Fichiers(".eml"));
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_TRUE(lus[0]["defauts"].empty()) << lus[0]["defauts"].dump();
  // The display name is decoded by the reader, whereas the domain stays in the xn-- form in which
  // the header carries it.
  EXPECT_EQ(lus[0]["a"], nlohmann::json::parse(R"([["Dörte Bücher","doerte@xn--bcher-kva.example"]])"));
  EXPECT_EQ(lus[0]["sujet"], "Réunion");
}

TEST_P(EnvoiSmtpReelTest, WrongPasswordFailsEveryMailAndSaysWhy) {
  // The server still expects the password given in SetUp. The change comes before the method is
  // created from these parameters.
  FParametres.ConfigSmtp.MotDePasse.Affecter("faux");
  TEnvoiCourriersHtml lot("Solvard", "", false);
  lot.NouveauCourrier().AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "a@exemple.fr")}, gdeDirect);
  TypeParametresEmail p;
  p.MethodeEnvoiEMail = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(FParametres);
  p.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(FParametres);
  IPtr<IResultat> r = lot.EnvoyerTout(p, false, nullptr, false, nullptr);
  EXPECT_TRUE(r->EstErreur());
  // A single failed recipient is named within the sentence; several would be listed one per line.
  EXPECT_EQ(r->GetMessage(),
            "Envoi d'e-mails : 1\r\n\r\nDes e-mails n'ont pas pu être envoyés : 1/1\r\nLe destinataire concerné est a@exemple.fr.");
  ASSERT_EQ(r->NombreSousResultats(), 1);
  // The summary does not give the cause; the sub-result does, with 535, the SMTP reply for refused
  // credentials.
  EXPECT_NE(r->GetSousResultats()[0]->GetMessage().find("535"), std::string::npos);
  EXPECT_TRUE(Fichiers(".eml").empty());
}

// An accepted empty batch still opens a conversation with the server. With no mail to count as
// failed, the failure of the login itself has to make the result an error.
TEST_P(EnvoiSmtpReelTest, EmptyBatchWhoseConversationFailsReportsFailure) {
  FParametres.ConfigSmtp.MotDePasse.Affecter("faux");
  TEnvoiCourriersHtml lot("Solvard", "", false);
  TypeParametresEmail p;
  p.MethodeEnvoiEMail = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(FParametres);
  p.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(FParametres);
  IPtr<IResultat> r = lot.EnvoyerTout(p, true, nullptr, false, nullptr);
  EXPECT_TRUE(r->EstErreur());
}

// Two cases are enough to cover both ways of starting TLS and both authentication mechanisms, each
// pairing one of each.
INSTANTIATE_TEST_SUITE_P(Serveurs, EnvoiSmtpReelTest,
                         ::testing::Values(TCasServeur{"StartTlsPlain", false, false}, TCasServeur{"ImplicitTlsLogin", true, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A server whose certificate the client must refuse: nothing (credentials, mail) goes to it.
enum class TypeCertificatRefuse { tcrAutoriteInconnue, tcrExpire, tcrAutreHote };
struct TCasCertificatRefuse {
  const char* Nom;
  bool Implicite;
  TypeCertificatRefuse Genre;
};
// Two authorities are created but only FAutorite goes into the ROOT store, which makes a
// certificate from FInconnue one of unknown origin.
class CertificatServeurSmtpRefuseTest : public ::testing::TestWithParam<TCasCertificatRefuse> {
 protected:
  TMagasinsTemporaires FMagasins;
  testpki::TAutoriteTest FAutorite{"Solvard SMTP Trusted CA"};
  testpki::TAutoriteTest FInconnue{"Solvard SMTP Unknown CA"};
};

TEST_P(CertificatServeurSmtpRefuseTest, NothingIsSentToTheServer) {
  // The context made on the next line takes a reference; without this one, it and FAutorite would
  // share a single one.
  X509_up_ref(FAutorite.Certificat());
  certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(FAutorite.Certificat()));
  testpki::TIdentiteTest identite;
  // Each case has exactly one defect, so the refusal cannot be due to another: the unknown
  // authority signs for the right names, and the expired and wrong-host certificates come from the
  // installed authority.
  switch (GetParam().Genre) {
    case TypeCertificatRefuse::tcrAutoriteInconnue: identite = FInconnue.EmettreServeur({"localhost", "127.0.0.1"}); break;
    // The two offsets put both ends of the validity period in the past.
    case TypeCertificatRefuse::tcrExpire: identite = FAutorite.EmettreServeur({"localhost", "127.0.0.1"}, -30, -1); break;
    case TypeCertificatRefuse::tcrAutreHote: identite = FAutorite.EmettreServeur({"smtp.autre.exemple"}); break;
  }
  const std::string dossier = FMagasins.Dossier() + "/boite";
  std::filesystem::create_directories(dossier);
  std::string cert = testpki::EcrireFichier(FMagasins.Dossier() + "/pki", "serveur.pem", identite.ChainePem());
  std::string cle = testpki::EcrireFichier(FMagasins.Dossier() + "/pki", "serveur.key", identite.ClePem());
  // The server accepts the same user and password that the client is given below, so the login is
  // not what makes the sending fail.
  TServeurSmtpPython serveur({"--certificat", cert, "--cle", cle, "--dossier", dossier, "--mode",
                              GetParam().Implicite ? "implicite" : "starttls", "--utilisateur", "jean", "--motdepasse", "secret"});
  ASSERT_NE(serveur.Port(), 0);

  TypeParametresSmtp parametres;
  TypeConfigSmtp& c = parametres.ConfigSmtp;
  c.Initialiser();
  // This is the name compared with the certificate; the one issued for another host does not
  // contain it.
  c.NomServeur = "localhost";
  c.PortTcpServeur = serveur.Port();
  c.AvecAuthentification = true;
  c.Identifiant.Affecter("jean");
  c.MotDePasse.Affecter("secret");
  c.TLSImplicite = GetParam().Implicite;
  c.Confirmes = true;
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("", "zoe@exemple.fr");
  e.Confirmes = true;
  parametres.ComptesExpediteur.InfoExpediteurs = {e};
  parametres.ComptesExpediteur.CompteUtilise = "zoe@exemple.fr";

  TEnvoiCourriersHtml lot("Solvard", "", false);
  lot.NouveauCourrier().AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("", "a@exemple.fr")}, gdeDirect);
  TypeParametresEmail p;
  p.MethodeEnvoiEMail = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(parametres);
  p.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(parametres);
  auto suivi = CreerInterface<TSuiviTest, TSuiviTest>();
  IPtr<IResultat> r = lot.EnvoyerTout(p, false, suivi, false, nullptr);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->EstErreur()) << suivi->Traces;
  // The refusal is reported as one sub-result with a text, so the user learns the cause and not
  // just the count of failed mails.
  ASSERT_EQ(r->NombreSousResultats(), 1) << r->GetMessage();
  EXPECT_FALSE(r->GetSousResultats()[0]->GetMessage().empty());
  // A completed handshake writes an "Info TLS" line, as the successful test shows. Its absence
  // places the refusal before the login and before the first envelope command.
  EXPECT_EQ(suivi->Traces.find("Info TLS"), std::string::npos) << suivi->Traces;
  EXPECT_EQ(suivi->Traces.find(">> AUTH"), std::string::npos) << suivi->Traces;
  EXPECT_EQ(suivi->Traces.find(">> MAIL FROM"), std::string::npos) << suivi->Traces;
  // Looks from the server's side: it would have written an envelope and a message here if a mail
  // had been delivered.
  EXPECT_TRUE(std::filesystem::is_empty(dossier)) << "nothing reached the server";
}
// Each defect is tried in both modes, because STARTTLS exchanges commands in clear text before the
// handshake whereas implicit TLS begins with it.
INSTANTIATE_TEST_SUITE_P(
    Cas, CertificatServeurSmtpRefuseTest,
    ::testing::Values(TCasCertificatRefuse{"UntrustedStartTls", false, TypeCertificatRefuse::tcrAutoriteInconnue},
                      TCasCertificatRefuse{"UntrustedImplicit", true, TypeCertificatRefuse::tcrAutoriteInconnue},
                      TCasCertificatRefuse{"ExpiredStartTls", false, TypeCertificatRefuse::tcrExpire},
                      TCasCertificatRefuse{"ExpiredImplicit", true, TypeCertificatRefuse::tcrExpire},
                      TCasCertificatRefuse{"OtherHostStartTls", false, TypeCertificatRefuse::tcrAutreHote},
                      TCasCertificatRefuse{"OtherHostImplicit", true, TypeCertificatRefuse::tcrAutreHote}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(ConnexionSmtpTest, UnknownNameAndRefusedConnection) {
  // The .invalid domain is reserved and does not exist in the public DNS, so the lookup has to
  // fail whatever the network.
  try {
    (void)ResoudreAdresse("nom-inexistant.invalid", 25, 5000);
    // Reached only when no exception was thrown; it records a failure without throwing, so the
    // handler below does not run for it.
    ADD_FAILURE() << "an unknown name resolves";
  } catch (const EEMail& e) {
    // Two lines: what failed, and what the user can check, naming the server in both.
    const std::string m = e.what();
    // The compared prefix stops just before the error code, which can differ from one resolver to
    // another.
    EXPECT_EQ(m.rfind("Échec de la résolution DNS du nom \"nom-inexistant.invalid\" (GetAddrInfoW, ", 0), 0u) << m;
    EXPECT_NE(m.find(".\r\nVeuillez vérifier que l'adresse saisie \"nom-inexistant.invalid\" est correcte."), std::string::npos)
        << m;
  }
  // An address already in numbers needs no name server. The port passes through to the result and
  // ends up after the colon in its text.
  auto adresses = ResoudreAdresse("127.0.0.1", 1, 5000);
  ASSERT_FALSE(adresses.empty());
  EXPECT_EQ(adresses[0].EnTexte(), "127.0.0.1:1");
}

}  // namespace
