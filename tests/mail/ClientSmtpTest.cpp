/*
 * Plays the server's part against TClientSmtp with no socket and no real waiting. A test sets
 * FConfig and queues its mails in the callback, Demarrer opens the conversation, and each call to
 * Repondre feeds the engine some server bytes and returns what it wrote back. Results gather in
 * the callback as traces, general errors, and one failure or success per mail. Time-outs run on a
 * virtual clock that only the tests advance. The free functions that format addresses and message
 * text are also checked directly.
 */
#include "mail/ClientSmtp.h"

#include <gtest/gtest.h>

#include "platform/rtl/Base64.h"
#include "platform/thread/Horloge.h"

namespace {

// Records what the engine reports.
class TCallBackTest : public TObjetInterfacable, public ICallBackClientSmtp {
 public:
  TCallBackTest() : TObjetInterfacable(true) {}
  // Gives the mails out once. The explicit clear matters because a moved-from vector has no
  // guaranteed content: a second request has to get an empty list, which is what lets the engine
  // finish with QUIT.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    ACourriers = std::move(Courriers);
    Courriers.clear();
  }
  void TraiterTrace(const std::string& ATrace) override { Traces += ATrace + "\n"; }
  void TraiterErreur(const std::string& AMessage) override { Erreurs.push_back(AMessage); }
  void TraiterEchecCourrierEnvoye(const std::string& AMessage, const TypeCourrierSmtp& ACourrier) override {
    // The mail's identifier comes first and the message second, which is what .first and .second
    // mean in the tests.
    Echecs.emplace_back(ACourrier.Identifiant, AMessage);
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override { Succes.push_back(ACourrier.Identifiant); }

  TypeCourriersSmtp Courriers;
  std::string Traces;
  std::vector<std::string> Erreurs;
  std::vector<std::pair<std::string, std::string>> Echecs;
  std::vector<std::string> Succes;
};

// The scripted server's side: every write of the engine is kept as one entry.
class TTransportTest : public ITransportSmtp {
 public:
  void Ecrire(const std::string& AOctets) override { Ecrits.push_back(AOctets); }
  // Only noted: the engine gets no closing event from here. A test that wants one calls
  // SurFermeture itself.
  void Fermer() override { Ferme = true; }
  std::string Dernier() const { return Ecrits.empty() ? "" : Ecrits.back(); }
  std::vector<std::string> Ecrits;
  bool Ferme = false;
};

// The default text is a header, an empty line and a body already ending in a line break, so only
// the final dot line has to be added when it is sent.
TypeCourrierSmtp Courrier(const std::string& AId, std::vector<std::string> ADestinataires, std::string ADonnees = "Subject: x\r\n\r\nbonjour\r\n") {
  TypeCourrierSmtp c;
  c.Identifiant = AId;
  c.Expediteur = TypeNomEtAdresseEMail::Create("Moi", "moi@exemple.fr");
  for (const auto& d : ADestinataires) c.Destinataires[gdeDirect].push_back(TypeNomEtAdresseEMail::Create("", d));
  c.Donnees = std::move(ADonnees);
  return c;
}

class ClientSmtpTest : public ::testing::Test {
 protected:
  // FInstallee is built from FHorloge, so the clock must stay declared before it.
  ClientSmtpTest() : FInstallee(FHorloge) {
    FConfig.Initialiser();
    FConfig.NomServeur = "smtp.exemple.fr";
    FConfig.PortTcpServeur = 25;
    FConfig.Confirmes = true;
    // Encryption and authentication are off unless a test asks for them, so a plain conversation
    // goes straight from the greeting to the envelope.
    FConfig.SansChiffrement = true;
    FConfig.TimeOut = 10000;
    FCallBack = CreerInterface<TCallBackTest, TCallBackTest>();
  }
  // Configuration and mails have to be ready before this call. The transport is attached before
  // the engine is activated, so its first write has somewhere to go. The client name is given in
  // mixed case on purpose: the greeting must carry it in lower case.
  void Demarrer() {
    FClient = std::make_unique<TClientSmtp>(FConfig, FCallBack, "Poste.Exemple.FR");
    FClient->SetTransport(&FTransport);
    FClient->SurActivation();
    FClient->SurOuverture();
  }
  // Answers with AReponse and returns what the engine wrote in reply (all its writes joined).
  std::string Repondre(const std::string& AReponse) {
    // The count taken before the reply marks where the new writes begin; an empty result means the
    // engine is still waiting.
    size_t avant = FTransport.Ecrits.size();
    FClient->SurReception(AReponse);
    std::string r;
    for (size_t i = avant; i < FTransport.Ecrits.size(); ++i) r += FTransport.Ecrits[i];
    return r;
  }
  void AvecMotDePasse() {
    FConfig.AvecAuthentification = true;
    FConfig.Identifiant.Affecter("moi");
    FConfig.MotDePasse.Affecter("secret");
  }

  THorlogeVirtuelle FHorloge{1'000'000, 0, false};
  THorlogeInstallee FInstallee;
  TypeConfigSmtp FConfig;
  IPtr<TCallBackTest> FCallBack;
  // Declared before the client, which holds its address and is therefore destroyed first.
  TTransportTest FTransport;
  std::unique_ptr<TClientSmtp> FClient;
};

TEST_F(ClientSmtpTest, PipelinedEnvelopeLeavesInOneWriteAndRecipientsAreSortedOnce) {
  // Out of order and with one address twice: the envelope below names anne, then zoe once.
  FCallBack->Courriers = {Courrier("1", {"zoe@x.fr", "anne@x.fr", "zoe@x.fr"})};
  Demarrer();
  EXPECT_EQ(Repondre("220 smtp.exemple.fr ESMTP prêt\r\n"), "EHLO poste.exemple.fr\r\n");
  EXPECT_EQ(Repondre("250-smtp.exemple.fr\r\n250-PIPELINING\r\n250 8BITMIME\r\n"),
            "MAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <anne@x.fr>\r\nRCPT TO: <zoe@x.fr>\r\n");
  // Three commands are out, so three replies are owed. After two of them nothing may be sent; the
  // third releases DATA.
  EXPECT_EQ(Repondre("250 ok\r\n250 ok\r\n"), "");
  EXPECT_EQ(Repondre("250 ok\r\n"), "DATA\r\n");
  EXPECT_EQ(Repondre("354 go\r\n"), "Subject: x\r\n\r\nbonjour\r\n.\r\n");
  EXPECT_EQ(Repondre("250 queued\r\n"), "QUIT\r\n");
  Repondre("221 bye\r\n");
  EXPECT_TRUE(FTransport.Ferme);
  EXPECT_EQ(FCallBack->Succes, std::vector<std::string>{"1"});
  EXPECT_TRUE(FCallBack->Erreurs.empty());
}

TEST_F(ClientSmtpTest, WithoutPipeliningEachCommandWaitsAndARefusedRecipientFailsOnlyItsMail) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr", "b@x.fr"}), Courrier("2", {"c@x.fr"})};
  Demarrer();
  Repondre("220-premier\r\n220 smtp\r\n");
  EXPECT_EQ(FTransport.Dernier(), "EHLO poste.exemple.fr\r\n") << "a greeting with continuation lines selects EHLO";
  EXPECT_EQ(Repondre("250 smtp\r\n"), "MAIL FROM: <moi@exemple.fr>\r\n");
  EXPECT_EQ(Repondre("250 ok\r\n"), "RCPT TO: <a@x.fr>\r\n");
  EXPECT_EQ(Repondre("550-5.1.1 inconnu\r\n550 5.1.1 boîte absente\r\n"), "RSET\r\n");
  ASSERT_EQ(FCallBack->Echecs.size(), 1u);
  EXPECT_EQ(FCallBack->Echecs[0].first, "1");
  EXPECT_NE(FCallBack->Echecs[0].second.find("Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n550-5.1.1 inconnu\r\n550 5.1.1 boîte absente"),
            std::string::npos);
  // Mail 2 starts only once the reply to RSET has come.
  EXPECT_EQ(Repondre("250 reset\r\n"), "MAIL FROM: <moi@exemple.fr>\r\n");
  EXPECT_EQ(Repondre("250 ok\r\n"), "RCPT TO: <c@x.fr>\r\n");
  EXPECT_EQ(Repondre("250 ok\r\n"), "DATA\r\n");
  Repondre("354 go\r\n");
  EXPECT_EQ(Repondre("250 ok\r\n"), "QUIT\r\n");
  EXPECT_EQ(FCallBack->Succes, std::vector<std::string>{"2"});
}

TEST_F(ClientSmtpTest, ReplySplitAcrossReceptionsWaitsForItsLineEnd) {
  Demarrer();
  EXPECT_EQ(Repondre("220 smtp ES"), "");
  // A carriage return alone does not end the line; the line feed in the next reception does, and
  // the three pieces are read as one greeting.
  EXPECT_EQ(Repondre("MTP\r"), "");
  EXPECT_EQ(Repondre("\n"), "EHLO poste.exemple.fr\r\n");
}

TEST_F(ClientSmtpTest, ProxyGreetingIsSkipped) {
  Demarrer();
  EXPECT_EQ(Repondre("220 Proxy de filtrage\r\n"), "");
  // The first 220 line is taken for the proxy's and gets no answer. The second mentions no ESMTP
  // and has a single line, hence HELO and not EHLO.
  EXPECT_EQ(Repondre("220 smtp\r\n"), "HELO poste.exemple.fr\r\n");
}

TEST_F(ClientSmtpTest, DotStuffing) {
  // A dot that opens a line is doubled, so the body's lone "." goes out as ".." and cannot be
  // taken for the end of the message. Text without a final line break gets one before the closing
  // dot.
  EXPECT_EQ(TexteDonneesSmtp(".debut\r\n.\r\nfin\r\n"), "..debut\r\n..\r\nfin\r\n.\r\n");
  EXPECT_EQ(TexteDonneesSmtp("sans fin"), "sans fin\r\n.\r\n");
}

TEST_F(ClientSmtpTest, SilentServerTimesOutOnTheVirtualClock) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"}), Courrier("2", {"b@x.fr"})};
  Demarrer();
  // Moving the clock does nothing by itself; the engine looks at it in VerifierDelai. 9999 is just
  // under the limit of 10000, and the 2 more make 10001.
  FHorloge.Avancer(9999);
  FClient->VerifierDelai();
  EXPECT_FALSE(FTransport.Ferme);
  FHorloge.Avancer(2);
  FClient->VerifierDelai();
  EXPECT_TRUE(FTransport.Ferme);
  EXPECT_EQ(FCallBack->Erreurs, std::vector<std::string>{"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."});
  ASSERT_EQ(FCallBack->Echecs.size(), 2u);
  // The cause is common to both mails and is reported once as a general error, so each mail's own
  // message stays empty.
  EXPECT_EQ(FCallBack->Echecs[0].second, "");
  EXPECT_TRUE(FClient->EstTermine());
}

TEST_F(ClientSmtpTest, BytesThatDoNotEndTheReplyDoNotExtendItsDeadline) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"})};
  Demarrer();
  Repondre("220 smtp\r\n");
  // Continuation lines every three seconds: the reply to EHLO never ends.
  for (int i = 0; i < 3; ++i) {
    // The deadline runs from the answer to the greeting: 3000, 6000 and 9000 are inside the 10000
    // allowed, the fourth step makes 12000. No call to VerifierDelai is needed, as the reception
    // itself checks the time.
    FHorloge.Avancer(3000);
    Repondre("250-encore\r\n");
    ASSERT_FALSE(FTransport.Ferme) << i;
  }
  FHorloge.Avancer(3000);
  Repondre("250-encore\r\n");
  EXPECT_TRUE(FTransport.Ferme);
  EXPECT_EQ(FCallBack->Erreurs, std::vector<std::string>{"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."});
  ASSERT_EQ(FCallBack->Echecs.size(), 1u);
  EXPECT_TRUE(FClient->EstTermine());
}

TEST_F(ClientSmtpTest, EachReplyHasItsOwnDeadline) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"})};
  Demarrer();
  FHorloge.Avancer(9000);
  EXPECT_EQ(Repondre("220 smtp ESMTP\r\n"), "EHLO poste.exemple.fr\r\n");
  FHorloge.Avancer(9000);
  EXPECT_EQ(Repondre("250 smtp\r\n"), "MAIL FROM: <moi@exemple.fr>\r\n");
  // 27000 have passed in all, but none of the waits exceeded 9000.
  FHorloge.Avancer(9000);
  FClient->VerifierDelai();
  EXPECT_FALSE(FTransport.Ferme);
  EXPECT_TRUE(FCallBack->Erreurs.empty());
}

// What a server that never ends its reply sends, in receptions of 4 KiB.
struct TCasReponseSansFin {
  const char* Nom;
  // Sent first, to bring the conversation to the wanted point. When empty, the endless reply is
  // the greeting itself.
  std::string Debut;
  std::string Motif;
};
class ReponseSansFinTest : public ClientSmtpTest, public ::testing::WithParamInterface<TCasReponseSansFin> {};
TEST_P(ReponseSansFinTest, IsRefusedOnceItPassesTheBound) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"})};
  Demarrer();
  Repondre(GetParam().Debut);
  // Whole repetitions up to at least 4096 bytes: 256 times the 16 bytes of "250-PIPELINING" and
  // its line end, or one line of 4097.
  std::string morceau;
  while (morceau.size() < 4096) morceau += GetParam().Motif;
  size_t envoye = 0;
  // The second condition makes the loop end, and the test fail, if the engine never closes.
  while (!FTransport.Ferme && envoye < 16 * TAILLE_MAX_REPONSE_SMTP) {
    Repondre(morceau);
    envoye += morceau.size();
  }
  EXPECT_TRUE(FTransport.Ferme);
  // The engine can only notice the excess when a piece arrives, so a margin of two pieces is
  // allowed over the bound.
  EXPECT_LE(envoye, TAILLE_MAX_REPONSE_SMTP + 2 * morceau.size());
  EXPECT_EQ(FCallBack->Erreurs,
            std::vector<std::string>{"La réponse du serveur de messagerie est trop longue : l'échange est abandonné."});
  ASSERT_EQ(FCallBack->Echecs.size(), 1u);
  EXPECT_TRUE(FClient->EstTermine());
}
INSTANTIATE_TEST_SUITE_P(
    Cas, ReponseSansFinTest,
    ::testing::Values(TCasReponseSansFin{"ContinuationLines", "220 smtp\r\n", "250-PIPELINING\r\n"},
                      TCasReponseSansFin{"NoLineEnd", "", "a"},
                      TCasReponseSansFin{"ALineLongerThanTheBound", "220 smtp\r\n", std::string(4095, 'x') + "\r\n"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(ClientSmtpTest, ServerSilentAfterQuitIsClosedAfterOneSecondAndOnlyTraced) {
  Demarrer();
  Repondre("220 smtp\r\n");
  // With no mail queued the engine says QUIT right after the greeting exchange.
  EXPECT_EQ(Repondre("250 smtp\r\n"), "QUIT\r\n");
  // The wait after QUIT has its own limit of one second instead of the configured 10000. Nothing
  // is left to deliver by then, so passing it goes to the traces and not to the errors.
  FHorloge.Avancer(1001);
  FClient->VerifierDelai();
  EXPECT_TRUE(FTransport.Ferme);
  EXPECT_TRUE(FCallBack->Erreurs.empty());
  EXPECT_NE(FCallBack->Traces.find("Délai d'attente dépassé"), std::string::npos);
}

TEST_F(ClientSmtpTest, DroppedConnectionFailsEveryMail) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"}), Courrier("2", {"b@x.fr"})};
  Demarrer();
  Repondre("220 smtp\r\n");
  Repondre("250 smtp\r\n");
  // The connection drops after MAIL FROM was sent for the first mail. The mail under way and the
  // one not yet begun both fail, with one general error for the two.
  FClient->SurFermeture();
  EXPECT_EQ(FCallBack->Erreurs.size(), 1u);
  EXPECT_EQ(FCallBack->Echecs.size(), 2u);
  EXPECT_TRUE(FCallBack->Succes.empty());
  EXPECT_TRUE(FClient->EstTermine());
}

TEST_F(ClientSmtpTest, SmtpUtf8GoesOnMailFromOnly) {
  // Both a recipient and the Subject hold non-ASCII characters; the next test leaves only a header
  // to ask for SMTPUTF8.
  FCallBack->Courriers = {Courrier("1", {"josé@exemple.fr", "a@x.fr"}, "Subject: \xC3\xA9t\xC3\xA9\r\n\r\nx\r\n")};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  EXPECT_EQ(Repondre("250-smtp\r\n250-PIPELINING\r\n250-8BITMIME\r\n250 SMTPUTF8\r\n"),
            "MAIL FROM: <moi@exemple.fr> SMTPUTF8 BODY=8BITMIME\r\nRCPT TO: <a@x.fr>\r\nRCPT TO: <josé@exemple.fr>\r\n");
}

TEST_F(ClientSmtpTest, Utf8InTheTextsHeadersAsksForSmtpUtf8) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"}, "Reply-To: <r\xC3\xA9ponse@x.fr>\r\n\r\nx\r\n")};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  EXPECT_EQ(Repondre("250-smtp\r\n250-PIPELINING\r\n250-8BITMIME\r\n250 SMTPUTF8\r\n"),
            "MAIL FROM: <moi@exemple.fr> SMTPUTF8 BODY=8BITMIME\r\nRCPT TO: <a@x.fr>\r\n");
}

TEST_F(ClientSmtpTest, WithoutSmtpUtf8OnlyTheDomainIsConvertedAndALocalPartIsRefused) {
  // The second argument tells whether the server accepts SMTPUTF8. Without it the domain still has
  // an ASCII form, but the part before the @ has none, hence the exception below.
  EXPECT_EQ(FormaterChemin("jean@bücher.de", false), "<jean@xn--bcher-kva.de>");
  EXPECT_EQ(FormaterChemin("jean@bücher.de", true), "<jean@bücher.de>");
  EXPECT_THROW((void)FormaterChemin("josé@exemple.fr", false), Exception);
  FCallBack->Courriers = {Courrier("1", {"josé@exemple.fr"}), Courrier("2", {"a@bücher.de"})};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  // Mail 1 fails before anything is sent for it, and the same reply already starts mail 2.
  EXPECT_EQ(Repondre("250-smtp\r\n250 PIPELINING\r\n"), "MAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <a@xn--bcher-kva.de>\r\n");
  ASSERT_EQ(FCallBack->Echecs.size(), 1u);
  EXPECT_NE(FCallBack->Echecs[0].second.find("Adresse e-mail incorrecte"), std::string::npos);
}

// Fullwidth "＞", "＜", "＠" and the ideographic space become ">", "<", "@" and a space once converted:
// such a domain is refused, it never adds to the envelope command.
TEST_F(ClientSmtpTest, ADomainThatBecomesAngleBracketsOrSpacesOnceConvertedIsRefused) {
  // Some literals are cut in two because a hexadecimal escape takes every hex digit that follows:
  // "\x9Cc" would absorb the c of "c.example".
  const char* hostiles[] = {"a@b\xEF\xBC\x9E\xE3\x80\x80NOTIFY=NEVER.example", "a@b\xEF\xBC\x9C" "c.example",
                            "a@b\xEF\xBC\xA0" "c.example", "a@b\xE3\x80\x80" "c.example"};
  for (const char* a : hostiles) {
    std::string ascii;
    EXPECT_TRUE(EstAdresseEMailValide(a)) << a << ": the check before the conversion lets it through";
    // The first two characters, "a@", are dropped to keep only the domain.
    EXPECT_FALSE(DomaineEnIdna(std::string(a).substr(2), ascii)) << a << " -> " << ascii;
    EXPECT_THROW((void)FormaterChemin(a, false), Exception) << a;
    EXPECT_EQ(AdresseEnEntete(a), a) << "a header keeps the address as typed";
  }
  FCallBack->Courriers = {Courrier("1", {hostiles[0]}), Courrier("2", {"a@b\xC3\xBC" "cher.de"})};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  EXPECT_EQ(Repondre("250-smtp\r\n250 PIPELINING\r\n"), "MAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <a@xn--bcher-kva.de>\r\n");
  ASSERT_EQ(FCallBack->Echecs.size(), 1u);
  EXPECT_EQ(FCallBack->Echecs[0].first, "1");
  EXPECT_NE(FCallBack->Echecs[0].second.find("Adresse e-mail incorrecte"), std::string::npos);
}

TEST_F(ClientSmtpTest, MissingStartTlsStopsBeforeAuthAndMail) {
  // Encryption is now required, and the server's list below does not offer STARTTLS.
  FConfig.SansChiffrement = false;
  AvecMotDePasse();
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"})};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  EXPECT_EQ(Repondre("250-smtp\r\n250 AUTH PLAIN LOGIN\r\n"), "QUIT\r\n");
  ASSERT_EQ(FCallBack->Erreurs.size(), 1u);
  EXPECT_NE(FCallBack->Erreurs[0].find("STARTTLS"), std::string::npos);
  EXPECT_EQ(FCallBack->Echecs.size(), 1u);
  // All the writes are searched, not just the last: the credentials must not have left at any
  // moment.
  for (const auto& e : FTransport.Ecrits) EXPECT_EQ(e.find("AUTH"), std::string::npos);
}

TEST_F(ClientSmtpTest, AuthLoginIsNeverPipelinedAndCredentialsAreMasked) {
  AvecMotDePasse();
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  // The older form with an equals sign is accepted as an announcement. Although the server offers
  // pipelining, the name and the password each wait for their own 334.
  EXPECT_EQ(Repondre("250-smtp\r\n250-PIPELINING\r\n250 AUTH=LOGIN\r\n"), "AUTH LOGIN\r\n");
  EXPECT_EQ(Repondre("334 VXNlcm5hbWU6\r\n"), Base64Encoder(std::string("moi")) + "\r\n");
  EXPECT_EQ(Repondre("334 UGFzc3dvcmQ6\r\n"), Base64Encoder(std::string("secret")) + "\r\n");
  EXPECT_EQ(Repondre("235 ok\r\n"), "QUIT\r\n");
  // The encoded forms are searched for, as they are what went over the wire; the trace shows
  // asterisks in their place.
  EXPECT_EQ(FCallBack->Traces.find(Base64Encoder(std::string("secret"))), std::string::npos);
  EXPECT_EQ(FCallBack->Traces.find(Base64Encoder(std::string("moi"))), std::string::npos);
  EXPECT_NE(FCallBack->Traces.find(">> ********<cr><lf>"), std::string::npos);
}

TEST_F(ClientSmtpTest, PlainWithoutAnnouncedAuthAndLowerCaseAuthAnnouncesNothing) {
  AvecMotDePasse();
  Demarrer();
  Repondre("220 smtp\r\n");
  // The length is given because the text holds zero bytes: 1 + 3 + 1 + 6 = 11. Without it the
  // string would stop at the first one and be empty.
  std::string plain = Base64Encoder(std::string("\0moi\0secret", 11));
  EXPECT_EQ(Repondre("250 smtp\r\n"), "AUTH PLAIN " + plain + "\r\n");
  EXPECT_NE(FCallBack->Traces.find(">> AUTH PLAIN ********"), std::string::npos);
}

TEST_F(ClientSmtpTest, RefusedXOAuth2GetsAnEmptyLine) {
  FConfig.AvecAuthentification = true;
  FConfig.GenreAuthentification = gasOAuth;
  FConfig.Identifiant.Affecter("moi@exemple.fr");
  FConfig.ConfigOAuth.IdClient.Affecter("client");
  FConfig.ConfigOAuth.PointTermJeton = "https://jeton";
  FConfig.ConfigOAuth.PointTermAutorisation = "https://auth";
  FConfig.ConfigOAuth.Etendue = "smtp";
  FConfig.ConfigOAuth.AvecJetons = true;
  // The access token is supplied ready made, so the conversation can start without asking for one.
  FConfig.ConfigOAuth.JetonAcces.Affecter("jeton");
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"})};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  EXPECT_EQ(Repondre("250-smtp\r\n250 AUTH XOAUTH2\r\n"),
            "AUTH XOAUTH2 " + Base64Encoder(std::string("user=moi@exemple.fr\001auth=Bearer jeton\001\001")) + "\r\n");
  // Here a 334 carries the details of a refusal. The empty line acknowledges it, and only then
  // does the server send its final 535.
  EXPECT_EQ(Repondre("334 eyJzdGF0dXMiOiI0MDEifQ==\r\n"), "\r\n");
  EXPECT_EQ(Repondre("535 5.7.8 refusé\r\n"), "QUIT\r\n");
  EXPECT_EQ(FCallBack->Erreurs.size(), 1u);
  EXPECT_EQ(FCallBack->Echecs.size(), 1u);
}

TEST_F(ClientSmtpTest, UnsupportedAuthMethodFailsTheConversation) {
  AvecMotDePasse();
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  // The server offers only a token method while a password is configured, so no AUTH command is
  // attempted.
  EXPECT_EQ(Repondre("250-smtp\r\n250 AUTH XOAUTH2\r\n"), "QUIT\r\n");
  EXPECT_EQ(FCallBack->Erreurs, std::vector<std::string>{"Le serveur SMTP ne supporte pas la méthode d'authentification choisie."});
}

TEST_F(ClientSmtpTest, InterruptionWhileWaitingForTheTextReplyFailsTheRestThenQuits) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"}), Courrier("2", {"b@x.fr"})};
  Demarrer();
  Repondre("220 smtp ESMTP\r\n");
  Repondre("250 smtp\r\n");
  Repondre("250 ok\r\n");
  Repondre("250 ok\r\n");
  Repondre("354 go\r\n");
  // Asked for while the reply to the message text is still awaited; the engine acts on it when
  // that reply arrives.
  FClient->DemanderInterruption("arrêt");
  EXPECT_EQ(Repondre("250 ok\r\n"), "QUIT\r\n");
  EXPECT_EQ(FCallBack->Erreurs, std::vector<std::string>{"L'envoi de courriers électroniques a été interrompu (arrêt)"});
  // Both mails are reported as failed, the one whose text was just accepted included.
  ASSERT_EQ(FCallBack->Echecs.size(), 2u);
  EXPECT_TRUE(FCallBack->Succes.empty());
}

TEST_F(ClientSmtpTest, RefusedGreetingStillEndsWithQuit) {
  FCallBack->Courriers = {Courrier("1", {"a@x.fr"})};
  Demarrer();
  // Even a refusal at the greeting is answered politely: the mail fails, and the conversation is
  // checked as over after the reply to QUIT.
  EXPECT_EQ(Repondre("554 no service\r\n"), "QUIT\r\n");
  EXPECT_EQ(FCallBack->Echecs.size(), 1u);
  Repondre("221 bye\r\n");
  EXPECT_TRUE(FClient->EstTermine());
}

}  // namespace
