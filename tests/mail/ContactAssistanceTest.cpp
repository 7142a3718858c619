// The assistance contact API client against the strict test peer over HTTPS: ranges, identifiers,
// the JSON document read back field by field, and every failure ending in the result.
#include "mail/GestionContactAssistance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include "assistancesimule/ServeurAssistanceSimule.h"
#include "core/AttenteBloquante.h"
#include "core/ConfianceTest.h"
#include "mail/JSONUtilitaire.h"
#include "mail/MailAssistance.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "VerificationsTest.h"
#include "mail/SessionsObjetTest.h"
#include "PairHostileTest.h"

namespace {

namespace fs = std::filesystem;
using assistancesimule::TOptionsServeurAssistance;
using assistancesimule::TReponseScriptee;

// The peer gets this key through Options() and the client through Envoyer(), so both sides agree
// unless a test replaces one of them.
const std::string KCle(116, 'A');

// Pseudo-random bytes that depend only on the size and the seed: the sequence of mt19937 is fixed
// by the C++ standard, so a failing content comes back identical on the next run. Each attachment
// takes its own seed, so that contents put under the wrong name would show.
std::string Aleatoire(size_t ATaille, unsigned AGraine) {
  std::mt19937 g(AGraine);
  std::string r(ATaille, '\0');
  for (char& c : r) c = static_cast<char>(g() & 0xFF);
  return r;
}

}  // namespace

// Each test gets its own certificate authority, peer and session directory. The tests set the
// peer's options first, then send through Envoyer(), and afterwards read what the peer recorded
// (Refus, Televersements, Mails, Http().Requetes()).
class ContactAssistance : public ::testing::Test {
 protected:
  ContactAssistance() : Serveur(Autorite.EmettreServeur(), Options()), Confiance(Autorite) {}
  // Static, because the constructor calls it while the members are still being built. A test that
  // changes a setting starts from this value, since options built from nothing would lose the key
  // the client sends.
  static TOptionsServeurAssistance Options() {
    TOptionsServeurAssistance o;
    o.CleApi = KCle;
    return o;
  }
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    // The process id and the test name keep tests running at the same time out of each other's
    // directory, which TearDown() deletes whole.
    Dossier = DossierTemporairePrive() + "/contact-" + std::to_string(::getpid()) + "-" +
              testsolvard::NomDuTestEnChemin() + "/";
    fs::create_directories(Dossier);
    Sessions = IPtr<ISessionsClientsHttp>(Creer<TSessionsObjet>(Dossier + "http"));
  }
  void TearDown() override {
    // The sessions were given a path inside Dossier, so they are released before the directory is
    // removed.
    Sessions.reset();
    fs::remove_all(Dossier);
  }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed to the caller. Binary mode keeps the bytes as given.
  std::string Fichier(const std::string& ANom, const std::string& AContenu) {
    std::ofstream(Dossier + ANom, std::ios::binary) << AContenu;
    return Dossier + ANom;
  }
  // The values are chosen to be awkward in JSON: accents and double quotes in the subject, and in
  // the description the three kinds of line break, "\r\n", a lone "\r" and a lone "\n", which must
  // all reach the peer as "\n".
  void Remplir(TMailAssistance& AMail) {
    AMail.Expediteur = "client@exemple.test";
    AMail.Destinataire = "assistance@tremalin.test";
    AMail.ClientId = "C-42";
    AMail.Produit = "Solvard KC";
    AMail.Sujet = "Écran figé \"à l'ouverture\"";
    AMail.Description = "<p>Bonjour,</p>\r\n<p>ligne\r2</p>\nfin";
  }
  // Builds a new client for each call over the sessions of the fixture. An empty AUrl means the
  // fixture's own peer; tests that bring another peer pass its address.
  IPtr<IResultat> Envoyer(TMailAssistance& AMail, const std::string& AUrl = {}) {
    TGestionContactAssistance g(Sessions, CreerInterface<IAttente, TAttenteBloquante>(), AUrl.empty() ? Serveur.UrlApi() : AUrl, KCle);
    return g.EnvoyerAttente(AMail);
  }

  // The order of declaration matters: the certificate of Serveur is issued by Autorite and
  // Confiance is built from it, so Autorite has to be constructed first and destroyed last.
  testpki::TAutoriteTest Autorite;
  assistancesimule::TServeurAssistanceSimule Serveur;
  TConfianceTest Confiance;
  std::string Dossier;
  IPtr<ISessionsClientsHttp> Sessions;
};

TEST_F(ContactAssistance, AttachmentsGoInTheirRangesAndTheDocumentNamesThemByTheServersIdentifiers) {
  // The sizes surround the range length of 262,144 bytes: one byte, exactly one range, and one
  // byte more, which needs a second range. The empty file added below covers zero.
  const std::string un = Aleatoire(1, 1), juste = Aleatoire(262144, 2), plus = Aleatoire(262145, 3);
  TMailAssistance mail;
  Remplir(mail);
  mail.AjouterFichier(Fichier("vide.txt", ""));
  mail.AjouterFichier(Fichier("un.bin", un));
  mail.AjouterFlux("juste.bin", juste);
  mail.AjouterFichier(Fichier("plus.bin", plus));
  EXPECT_EQ(mail.TailleTotale(), 1 + 262144 + 262145);
  IPtr<IResultat> r = Envoyer(mail);
  EXPECT_FALSE(r->EstErreur()) << r->GetMessage();
  EXPECT_EQ(r->GetMessage(), "Votre demande a été envoyée avec succès.");
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});

  const auto t = Serveur.Televersements();
  ASSERT_EQ(t.size(), 3u) << "a 0-byte attachment sends nothing";
  EXPECT_EQ(t[0].Nom, "un.bin");
  EXPECT_EQ(t[0].Contenu, un);
  EXPECT_EQ(t[0].Plages, std::vector<std::string>{""});
  EXPECT_EQ(t[1].Nom, "juste.bin");
  EXPECT_EQ(t[1].Contenu, juste);
  EXPECT_EQ(t[1].Plages, std::vector<std::string>{""}) << "262,144 bytes go in one PUT without Content-Range";
  EXPECT_EQ(t[2].Nom, "plus.bin");
  EXPECT_EQ(t[2].Contenu, plus);
  // Both bounds are inclusive: 0-262143 holds 262,144 bytes, and the one byte left has offset
  // 262144, so the last range starts and ends there.
  EXPECT_EQ(t[2].Plages, (std::vector<std::string>{"bytes 0-262143/262145", "bytes 262144-262144/262145"}));
  ASSERT_EQ(t[2].Cookies.size(), 2u);
  // Index 1 is the second PUT: it must return the session cookie received with the 206 answer to
  // the first.
  EXPECT_EQ(t[2].Cookies[1].rfind("SessionUpload=u", 0), 0u);
  EXPECT_EQ(t[2].Cookies[1].find(';'), std::string::npos) << "name=value only: " << t[2].Cookies[1];

  const auto mails = Serveur.Mails();
  ASSERT_EQ(mails.size(), 1u);
  const nlohmann::json& m = mails[0];
  EXPECT_EQ(m["AdresseExpediteur"], "client@exemple.test");
  EXPECT_EQ(m["AdresseDestinataire"], "assistance@tremalin.test");
  EXPECT_EQ(m["ClientId"], "C-42");
  EXPECT_EQ(m["NomProduit"], "Solvard KC");
  EXPECT_EQ(m["Sujet"], "Écran figé \"à l'ouverture\"");
  EXPECT_EQ(m["Corps"], "<p>Bonjour,</p>\n<p>ligne\n2</p>\nfin");
  // The attachments keep the order in which they were added, with the identifiers the peer gave
  // them. The empty file has no entry, having never been uploaded.
  const nlohmann::json attendu = nlohmann::json::array({{{"Nom", "un.bin"}, {"Identifiant", t[0].Identifiant}},
                                                        {{"Nom", "juste.bin"}, {"Identifiant", t[1].Identifiant}},
                                                        {{"Nom", "plus.bin"}, {"Identifiant", t[2].Identifiant}}});
  EXPECT_EQ(m["PiecesJointes"], attendu);
  std::vector<std::string> ordre;
  for (const auto& [cle, v] : m.items()) ordre.push_back(cle);
  // Seven is the six text members plus PiecesJointes, all compared above, so the document carries
  // no member beyond them.
  EXPECT_EQ(ordre.size(), 7u);
}

// One scripted misbehaviour of the peer and the outcome expected from it. Scenario changes the
// default options just before the sending.
struct TCasEchec {
  const char* Nom;
  std::function<void(TOptionsServeurAssistance&)> Scenario;
  // Stays false when only attachments fail: the request itself went through, and the text lists
  // what was left out.
  bool Erreur;
  std::string Message;          // the result's text
  size_t Mails;                 // documents the peer took
  std::vector<size_t> Plages;   // PUTs per attachment at the peer
};

class ContactAssistanceEchecs : public ContactAssistance, public ::testing::WithParamInterface<TCasEchec> {};

TEST_P(ContactAssistanceEchecs, EndInTheResult) {
  const TCasEchec& c = GetParam();
  TOptionsServeurAssistance o = Options();
  if (c.Scenario) c.Scenario(o);
  Serveur.DefinirOptions(o);
  TMailAssistance mail;
  Remplir(mail);
  // 3 * 262144 + 5 = 786,437 bytes make four PUTs, three full ranges and one of 5 bytes. With the
  // single PUT of petit.txt, a complete sending gives the counts {4, 1}.
  mail.AjouterFlux("gros.bin", Aleatoire(3 * 262144 + 5, 7));
  mail.AjouterFlux("petit.txt", "abc");
  IPtr<IResultat> r;
  // Failures have to come back as a result, so an exception leaving the client fails the test
  // here.
  ASSERT_NO_THROW(r = Envoyer(mail));
  EXPECT_EQ(r->EstErreur(), c.Erreur);
  EXPECT_EQ(r->GetMessage(), c.Message);
  EXPECT_EQ(Serveur.Mails().size(), c.Mails);
  std::vector<size_t> plages;
  for (const auto& t : Serveur.Televersements()) plages.push_back(t.Plages.size());
  EXPECT_EQ(plages, c.Plages);
}

// Opens the text of each failed sending; the cause follows on the next line.
const std::string KEchec = "Votre demande n'a pas pu être envoyée.\r\n";

// The first four cases change the answer to the document: unreadable text and the statuses 1 and 4
// are errors, while 7 counts as a success. The others spoil uploads, where the document is still
// sent and the result is a success naming the missing attachments. A count of 1 for gros.bin means
// that its upload stopped after the first accepted range.
INSTANTIATE_TEST_SUITE_P(
    Cas, ContactAssistanceEchecs,
    ::testing::Values(
        TCasEchec{"MailNotJson", [](auto& o) { o.ReponseMail = "<html>Service indisponible</html>"; }, true,
                  KEchec + "Le service d'assistance a fait une réponse incompréhensible.", 1, {4, 1}},
        TCasEchec{"MailStatut4", [](auto& o) { o.ReponseMail = R"({"Statut":4,"Adresse":"x@y.test"})"; }, true,
                  KEchec + "Impossible d'envoyer le courrier à l'adresse x@y.test", 1, {4, 1}},
        TCasEchec{"MailStatut1", [](auto& o) { o.ReponseMail = R"({"Statut":1,"Exception":"Refusé\nnet"})"; }, true,
                  KEchec + "Refusé\r\nnet", 1, {4, 1}},
        TCasEchec{"MailStatut7", [](auto& o) { o.ReponseMail = R"({"Statut":7})"; }, false,
                  "Votre demande a été envoyée avec succès.", 1, {4, 1}},
        TCasEchec{"UploadNon206StopsThatAttachment",
                  [](auto& o) { o.Plages206["gros.bin"] = TReponseScriptee{500, "erreur"}; }, false,
                  "Votre demande a été envoyée avec succès.\r\nLa pièce jointe suivante n'a pas été envoyée :\r\n\tgros.bin : ",
                  1, {1, 1}},
        TCasEchec{"UploadInfected",
                  [](auto& o) {
                    // Both refusals come in the answer to the last range, so all the ranges have
                    // been sent, hence {4, 1}. The infection name becomes the reason shown, an
                    // answer that is not JSON leaves the reason empty, and two failures put the
                    // sentence in the plural.
                    o.FinsTeleversement["gros.bin"] = TReponseScriptee{200, R"({"Statut":0,"UploadStatus":1,"NomInfection":"Eicar"})"};
                    o.FinsTeleversement["petit.txt"] = TReponseScriptee{200, "pas du JSON"};
                  },
                  false,
                  "Votre demande a été envoyée avec succès.\r\nLes pièces jointes suivantes n'ont pas été envoyées :\r\n"
                  "\tgros.bin : Eicar\r\n\tpetit.txt : ",
                  1, {4, 1}},
        TCasEchec{"A206WithoutCookieClearsIt", [](auto& o) { o.CookieSur206 = false; }, false,
                  "Votre demande a été envoyée avec succès.\r\nLa pièce jointe suivante n'a pas été envoyée :\r\n\tgros.bin : ",
                  1, {1, 1}}),
    [](const ::testing::TestParamInfo<TCasEchec>& i) { return std::string(i.param.Nom); });

TEST_F(ContactAssistance, ARefusedConnectionEndsInTheResult) {
  TMailAssistance mail;
  Remplir(mail);
  mail.AjouterFlux("petit.txt", "abc");
  // Relies on nothing listening on port 1 of the loopback.
  IPtr<IResultat> r = Envoyer(mail, "https://127.0.0.1:1/assistance/v1/");
  EXPECT_TRUE(r->EstErreur());
  EXPECT_EQ(r->GetMessage().rfind(KEchec, 0), 0u) << r->GetMessage();
  EXPECT_GT(r->GetMessage().size(), KEchec.size());
}

TEST_F(ContactAssistance, AnEndlessAnswerEndsInTheResultAtTheSizeLimit) {
  TPairHostile pair([](TPairHostile& APair) {
    // The announced length is far above what will be sent, and the body opens like a JSON object,
    // so the client has to stop by its own size limit and not at an end of the answer.
    if (!APair.Envoyer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000000000\r\n\r\n{\""))
      return;
    const std::string bloc(16 * 1024, 'x');
    // At most 65536 blocks of 16 KiB, 1 GiB in all; the loop stops earlier once a block can no
    // longer be sent.
    for (int i = 0; i < 65536; ++i)
      if (!APair.Envoyer(bloc)) return;
  });
  TMailAssistance mail;
  Remplir(mail);
  IPtr<IResultat> r = Envoyer(mail, "http://127.0.0.1:" + std::to_string(pair.Port()) + "/assistance/v1/");
  EXPECT_TRUE(r->EstErreur());
  EXPECT_EQ(r->GetMessage().rfind(KEchec, 0), 0u) << r->GetMessage();
  EXPECT_NE(r->GetMessage().find("La réponse du serveur dépasse la taille permise."), std::string::npos) << r->GetMessage();
}

TEST_F(ContactAssistance, TheSecondRangeWithoutACookieCarriesNone) {
  TOptionsServeurAssistance o = Options();
  o.CookieSur206 = false;
  Serveur.DefinirOptions(o);
  TMailAssistance mail;
  Remplir(mail);
  // One byte over a range, so exactly two PUTs.
  mail.AjouterFlux("gros.bin", Aleatoire(262145, 9));
  (void)Envoyer(mail);
  std::vector<bool> cookies;
  for (const auto& q : Serveur.Http().Requetes())
    if (q.Methode == "PUT") cookies.push_back(q.AEntete("Cookie"));
  // Two entries also show that the refused second range was not tried again.
  EXPECT_EQ(cookies, (std::vector<bool>{false, false}));
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{"Upload : suite sans session"}) << "the peer saw the second range";
}

// The connection a request went out on dies before any answer: the request is not sent again (the
// server may have taken it), and the sending ends in the failure, whatever was sent before it.
struct TCasCoupure {
  const char* Nom;
  // Decides how many PUTs come before the document, and so which request Coupee falls on.
  size_t Taille;        // of the one attachment
  int Coupee;           // the request (1, 2...) whose connection the peer closes without answering
  size_t Recues;        // requests the peer received
};

class ContactAssistanceCoupures : public ContactAssistance, public ::testing::WithParamInterface<TCasCoupure> {};

// Unlike a 500 answer to an upload, which only drops that attachment, a connection lost during an
// upload fails the whole sending, and the document is not sent.
TEST_P(ContactAssistanceCoupures, ADroppedConnectionIsAFailureAndNothingIsSentTwice) {
  const TCasCoupure& c = GetParam();
  std::atomic<int> vues{0};
  testhttpd::TServeurHttpTest pair([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    // Kept-alive answers: the cut request goes on the connection of the one before it.
    if (++vues == c.Coupee) {
      r.Action = testhttpd::TypeActionReponse::tarFermer;
      return;
    }
    r.AjouterEntete("Content-Type", "application/json; charset=utf-8");
    // "bytes a-b/t": every range but the one ending at t - 1 is answered 206.
    const std::string plage = q.Entete("Content-Range");
    const size_t tiret = plage.find('-'), barre = plage.find('/');
    // With 524,289 bytes, "bytes 0-262143/524289" gives 262143 + 1 < 524289 and is answered 206,
    // while a range ending at 524288 gives 524289 < 524289, false, and gets the final answer. A
    // PUT without Content-Range leaves both positions at npos, which skips the conversions and
    // also leads to the final answer.
    if (q.Methode == "PUT" && tiret != std::string::npos && barre != std::string::npos &&
        std::stoull(plage.substr(tiret + 1, barre - tiret - 1)) + 1 < std::stoull(plage.substr(barre + 1))) {
      r.Statut = 206;
      r.Raison = "Partial Content";
    } else if (q.Methode == "PUT") {
      r.Corps = R"({"Statut":0,"UploadStatus":0,"NomFichier":"gros.bin","IdentifiantFichier":"PJ-1"})";
    } else {
      r.Corps = R"({"Statut":0})";
    }
  });
  TMailAssistance mail;
  Remplir(mail);
  mail.AjouterFlux("gros.bin", Aleatoire(c.Taille, 11));
  IPtr<IResultat> r = Envoyer(mail, pair.Url("/assistance/v1/"));
  EXPECT_TRUE(r->EstErreur()) << r->GetMessage();
  EXPECT_EQ(r->GetMessage(), KEchec + "Échec de la requête http (API_RECEIVE_RESPONSE - 0x00002EFE)\r\n"
                                      "La connexion avec le serveur a été interrompue anormalement.");
  const auto q = pair.Requetes();
  EXPECT_EQ(q.size(), c.Recues);
  // Guards the index q.size() - 2 on the next line.
  ASSERT_GE(q.size(), 2u);
  // The cut request used the connection of the one before it, which is the case where an HTTP
  // client could be tempted to resend silently on a new connection.
  EXPECT_EQ(q.back().NumeroConnexion, q[q.size() - 2].NumeroConnexion);
}

// 2 * 262144 + 1 bytes would need three PUTs, and the second is cut. Ten bytes go in one PUT, so
// the second request is the document. Either way the peer must have received two requests and no
// third.
INSTANTIATE_TEST_SUITE_P(Cas, ContactAssistanceCoupures,
                         ::testing::Values(TCasCoupure{"SecondRange", 2 * 262144 + 1, 2, 2},
                                           TCasCoupure{"Mail", 10, 2, 2}),
                         [](const ::testing::TestParamInfo<TCasCoupure>& i) { return std::string(i.param.Nom); });

// A file name goes into a header: what a header cannot carry is encoded, nothing is added to the
// request, and the server's name for the file is the one the document gives.
TEST_F(ContactAssistance, AnAttachmentNameWithLineBreaksAndControlsStaysInItsHeader) {
  TMailAssistance mail;
  Remplir(mail);
  mail.AjouterFlux("rapport\r\nX-Injecte: 1\n\x01\x7F\t.txt", "abc");
  IPtr<IResultat> r = Envoyer(mail);
  EXPECT_FALSE(r->EstErreur()) << r->GetMessage();
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  // Only the control characters are encoded, including 0x7F and the tab; the spaces and the colon
  // stay as they are.
  const std::string encode = "rapport%0D%0AX-Injecte: 1%0A%01%7F%09.txt";
  const auto t = Serveur.Televersements();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Nom, encode);
  for (const auto& q : Serveur.Http().Requetes()) {
    EXPECT_FALSE(q.AEntete("X-Injecte")) << q.Methode;
    if (q.Methode == "PUT") {
      EXPECT_EQ(q.NombreEntetes("X-Upload-Content-Name"), 1);
    }
  }
  ASSERT_EQ(Serveur.Mails().size(), 1u);
  // The document repeats the encoded name, not the one given to AjouterFlux().
  EXPECT_EQ(Serveur.Mails()[0]["PiecesJointes"][0]["Nom"], encode);
}

// ---------------------------------------------------------------------------------------------

TEST(JSONUtilitaire, PathsLineBreaksAndTypes) {
  TJSONValeur o = TJSONUtilitaire::CreerObjet(-1, "", -1);
  TJSONUtilitaire::SetString(&o, "a", "a\r\nb\rc");
  EXPECT_EQ(o["a"], "a\nb\nc");
  TJSONUtilitaire::SetString(&o, "x", "chaîne");
  // The path is trimmed, and its parent "x", a string until now, is replaced by an object so that
  // "y" can be placed in it.
  ASSERT_NE(TJSONUtilitaire::SetCardinal(&o, " x.y ", 5), nullptr);
  EXPECT_EQ(TJSONUtilitaire::ToStr(&o), R"({"a":"a\nb\nc","x":{"y":5}})");
  // A blank path or a null root adds nothing and answers null.
  EXPECT_EQ(TJSONUtilitaire::AddPair(&o, "  ", TJSONValeur(1)), nullptr);
  EXPECT_EQ(TJSONUtilitaire::AddPair(nullptr, "a", TJSONValeur(1)), nullptr);
  TJSONUtilitaire::SetString(&o, "a", "fin");
  EXPECT_EQ(TJSONUtilitaire::ToStr(&o), R"({"x":{"y":5},"a":"fin"})") << "a replaced member moves to the end";

  // "l" holds 11,999 letters and a line feed, longer than the cut tested below; "grand" is 2^32,
  // which does not fit in an int32_t.
  auto lu = TJSONUtilitaire::Parse(R"({"n":5,"s":"5","l":")" + std::string(11999, 'z') + R"(\n","grand":4294967296})");
  ASSERT_TRUE(lu);
  std::string s;
  int32_t n = -1;
  EXPECT_FALSE(TJSONUtilitaire::GetString(&*lu, "n", s, 0));
  EXPECT_FALSE(TJSONUtilitaire::GetInteger(&*lu, "s", n));
  // A failed read also resets the output: n was -1 before the call.
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(TJSONUtilitaire::GetInteger(&*lu, "n", n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(TJSONUtilitaire::GetInteger(&*lu, "grand", n));
  // The last argument sets the length limit: -1 cuts the text at 10,000 characters, while 0
  // returns it whole, with its "\n" turned into "\r\n".
  EXPECT_TRUE(TJSONUtilitaire::GetString(&*lu, "l", s, -1));
  EXPECT_EQ(s, std::string(10000, 'z'));
  EXPECT_TRUE(TJSONUtilitaire::GetString(&*lu, "l", s, 0));
  EXPECT_EQ(s, std::string(11999, 'z') + "\r\n");
  // "l" is a string, so a path going below it finds nothing.
  EXPECT_FALSE(TJSONUtilitaire::GetString(&*lu, "l.m", s, 0));
}

TEST(JSONUtilitaire, OnlyObjectsWithinTheLimitsAreRead) {
  EXPECT_FALSE(TJSONUtilitaire::Parse("[1]"));
  EXPECT_FALSE(TJSONUtilitaire::Parse("<html>"));
  EXPECT_FALSE(TJSONUtilitaire::Parse(""));
  // Well-formed JSON refused for its depth alone: 200 arrays nested in the object. In the text
  // after it the brackets are inside a string and nest nothing, so it is read.
  std::string profond = "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}";
  EXPECT_FALSE(TJSONUtilitaire::Parse(profond));
  EXPECT_TRUE(TJSONUtilitaire::Parse("{\"a\":\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}"));
}

TEST(MailAssistance, DuplicatesAreRefusedAndUnidentifiedAttachmentsLeftOut) {
  TMailAssistance m;
  m.AjouterFlux("a.txt", "abc");
  EXPECT_LEVE(EPieceJointeAssistance, "La pièce jointe « a.txt » est déjà dans la demande.", m.AjouterFlux("a.txt", "defg"));
  // The refused duplicate leaves the first attachment and the total untouched: 3 bytes, not 4 or
  // 7.
  EXPECT_EQ(m.TailleTotale(), 3);
  const TJSONValeur j = m.JSONValue();
  // Nothing was uploaded, so "a.txt" has no identifier and is left out. With no attachment to
  // name, the member itself is absent, leaving the six text members, which are written even though
  // none was filled in.
  EXPECT_FALSE(j.contains("PiecesJointes"));
  EXPECT_EQ(j.size(), 6u);
}
