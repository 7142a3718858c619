// The HTTP client against real peers on 127.0.0.1: an HTTPS origin with a test CA made here, one
// that requires a client certificate, a proxy that answers 407 (Basic, Digest), a server that stalls.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "ConfianceTest.h"
#include "core/CodeErreurHttp.h"
#include "core/AttenteBloquante.h"
#include "core/ClientHttp.h"
#include "core/ExceptionWinhttp.h"
#include "platform/http/ErreursHttp.h"
#include "platform/registry/Registre.h"
#include "platform/thread/Horloge.h"
#include "testhttpd/ServeurHttpTest.h"
#include "testpki/TestPki.h"
#include "VerificationsTest.h"

using namespace testhttpd;

namespace {

// Echoes the request: method, target and body in the body; a few headers back.
void Echo(const TRequeteRecue& q, TReponse& r) {
  r.AjouterEntete("Content-Type", "text/plain; charset=utf-8");
  // Long enough to show a header value cut short by a fixed buffer; the first test compares all
  // 2000 characters.
  r.AjouterEntete("X-Long", std::string(2000, 'L'));
  r.AjouterEntete("Last-Modified", "Tue, 15 Nov 1994 12:45:26 GMT");
  r.Corps = q.Methode + " " + q.Cible + " " + q.Corps;
}

// A session whose hooks are steered by public fields. Proxy chooses the proxy, Donner decides
// whether credentials are given, and Schema, Identifiant and MotDePasse are what is given.
// Demandes, Debuts and Fins record what the client asked of the hooks, for the tests to compare.
class SessionTest : public TSessionClientsHttp {
 public:
  // Info is static because the base is built before this class's own members exist.
  SessionTest() : TSessionClientsHttp(Info()) {}
  static TypeInfoCreationSessionClientsHttp Info() {
    TypeInfoCreationSessionClientsHttp i;
    i.UserAgent = "Solvard-Test/1.0";
    return i;
  }
  TChoixProxy ChoisirProxy(const std::string&, uint16_t, bool, const IPtr<IAttente>&) override {
    // An empty Proxy leaves the choice to the session's own configuration, which the test of the
    // session's proxy list relies on.
    return Proxy.empty() ? TChoixProxy::DefautSession() : TChoixProxy::Par(Proxy);
  }
  bool TryGetInfoAuthProxy(const std::string& AProxy, uint32_t ASchemas, uint32_t APremier, uint32_t ANumero,
                           TypeInfoAuthHttp& AInfo) override {
    // Recorded before the refusal below, so a declined demand is counted too.
    Demandes.push_back({AProxy, ASchemas, APremier, ANumero});
    if (!Donner) return false;
    AInfo.Schema = Schema;
    AInfo.Identifiant.Affecter(Identifiant);
    AInfo.MotDePasse.Affecter(MotDePasse);
    return true;
  }
  void DebutRequete() override { ++Debuts; }
  void FinRequete() override { ++Fins; }

  struct TDemande {
    std::string Proxy;
    uint32_t Schemas, Premier, Numero;
  };
  std::string Proxy;
  bool Donner = true;
  uint32_t Schema = WINHTTP_AUTH_SCHEME_DIGEST;
  std::string Identifiant = "jean", MotDePasse = "s3cret";
  std::vector<TDemande> Demandes;
  // Atomic because requests from several threads raise them on one session. Demandes has no lock,
  // so the tests that fill it make their requests one after another.
  std::atomic<int> Debuts{0}, Fins{0};
};

// The test authority and the trust in it are made once per suite and shared through static
// pointers; suites built on a derived fixture run the same set-up and tear-down again for
// themselves. Session and Attente are members, so each test starts with fresh counters, hooks and
// session.
class ClientHttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Ca = new testpki::TAutoriteTest();
    Confiance = new TConfianceTest(*Ca);
  }
  static void TearDownTestSuite() {
    // Deleted in the reverse order of creation, since Confiance was built from *Ca.
    delete Confiance;
    delete Ca;
  }
  static TOptionsServeur Tls(const testpki::TIdentiteTest& AIdentite) {
    TOptionsServeur o;
    o.Tls = AIdentite;
    return o;
  }
  static TOptionsServeur Tls() { return Tls(Ca->EmettreServeur()); }

  IPtr<IAttente> Attente = CreerInterface<IAttente, TAttenteBloquante>();
  SessionTest Session;
  static testpki::TAutoriteTest* Ca;
  static TConfianceTest* Confiance;
};
testpki::TAutoriteTest* ClientHttpTest::Ca = nullptr;
TConfianceTest* ClientHttpTest::Confiance = nullptr;

// A certificate of no store, holding its key in memory: what the request asks of ICertificat.
class TCertificatTest : public TObjetInterfacable, public ICertificat {
 public:
  explicit TCertificatTest(certstore::PContexte AContexte) : TObjetInterfacable(true), FContexte(std::move(AContexte)) {}
  certstore::PContexte GetContexte(bool) override { return FContexte; }
  std::string GetNomEmetteur(uint32_t) override { return {}; }
  std::string GetNomSujet(uint32_t) override { return {}; }
  TypeRolesCertificat GetRoles() override { return {}; }
  // The answer depends on the key set by CertificatDe; without it the request refuses the
  // certificate.
  bool AClePrivee() override { return FContexte->CleEnMemoire != nullptr; }
  TypeUsagesCle GetUsagesCle() override { return {}; }
  int64_t GetDebutValidite() override { return 0; }
  int64_t GetFinValidite() override { return 0; }
  std::vector<uint8_t> GetEmpreinte(uint32_t) override { return {}; }
  std::string GetNomConvivial() override { return {}; }
  std::vector<std::string> GetNomsDns() override { return {}; }
  std::vector<uint8_t> GetIdentifiantCleSujet() override { return {}; }
  std::vector<uint8_t> GetIdentifiantCleAutorite() override { return {}; }
  std::string GetUrlCertificatEmetteur() override { return {}; }
  std::vector<uint8_t> GetPropriete(uint32_t) override { return {}; }
  void ModifierDroitsClePrivee(const std::string&) override {}
  std::vector<uint8_t> Signer(const std::vector<uint8_t>&, uint32_t) override { return {}; }
  std::string SignerXml(const std::string&, const std::string&, const std::string&) override { return {}; }
  void VerifierSignature(const std::vector<uint8_t>&, const std::vector<uint8_t>&, uint32_t) override {}
  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>&, TypeRemplissageChiffrement) override { return {}; }
  bool Dechiffrer(const std::vector<uint8_t>&, TypeRemplissageChiffrement, std::vector<uint8_t>&) override { return false; }
  bool EstEmisPar(const std::string&, const std::vector<uint8_t>&) override { return false; }
  // The duplicate is the same object, so it shares the context and its key.
  IPtr<ICertificat> Dupliquer() override { return this; }
  bool EstValideA(int64_t) override { return true; }
  void VerifierPeriodeValidite() override {}
  void VerifierClePrivee() override {}

 private:
  certstore::PContexte FContexte;
};

IPtr<ICertificat> CertificatDe(const testpki::TIdentiteTest& AIdentite, bool AAvecCle) {
  // The pointer from get() carries no reference of its own. One is added before it is handed on,
  // and the identity keeps the one it holds.
  X509_up_ref(AIdentite.Certificat.get());
  certstore::PContexte c = certstore::CreerContexte(AIdentite.Certificat.get());
  if (AAvecCle) c->CleEnMemoire = AIdentite.Cle;
  return CreerInterface<ICertificat, TCertificatTest>(c);
}

using testsolvard::CodeDe;

}  // namespace

TEST_F(ClientHttpTest, GetAndPostWithHeadersStatusAndWholeHeaderValues) {
  TServeurHttpTest srv(Echo, Tls());
  // Both names are tried because the server's certificate has to cover the address as well as the
  // host name.
  for (const char* hote : {"127.0.0.1", "localhost"}) {
    TClientHttp client(Session, hote, srv.Port());
    {
      TRequeteHttp r(client, Attente, "GET", "/a?x=1", true, false, "HTTP/1.1");
      r.Executer(std::vector<uint8_t>{}, "X-Un: 1\r\nX-Deux: deux\r\n");
      EXPECT_EQ(r.StatutReponse(), "200");
      EXPECT_EQ(r.StrStatutReponse(), "OK");
      EXPECT_EQ(r.VersionReponse(), "HTTP/1.1");
      EXPECT_EQ(r.TypeMimeReponse(), "text/plain; charset=utf-8");
      EXPECT_EQ(r.LastModified(), "Tue, 15 Nov 1994 12:45:26 GMT");
      // Names are looked up without regard to case: the server sent "X-Long". A header that is
      // absent reads as an empty string, not as an error.
      EXPECT_EQ(r.GetEnteteHttpParNom("x-long"), std::string(2000, 'L'));
      EXPECT_EQ(r.GetEnteteHttpParNom("X-Absent"), "");
      EXPECT_EQ(r.Location(), "");
      EXPECT_EQ(r.TousLesEntetesReponse().rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
      EXPECT_EQ(r.TousLesEntetesReponse().substr(r.TousLesEntetesReponse().size() - 4), "\r\n\r\n");
      // The space at the end is the one Echo puts before the body, which is empty for this GET.
      EXPECT_EQ(r.ReponseTexte(), "GET /a?x=1 ");
    }
    TRequeteHttp p(client, Attente, "POST", "/p", true, true, "HTTP/1.1");
    p.Executer(std::string("corps é"), "Content-Type: text/xml\r\n");
    EXPECT_EQ(p.ReponseTexte(), "POST /p corps é");
  }
  auto q = srv.Requetes();
  // Two requests for each of two hosts, in order: q[0] is the GET and q[1] the POST made to
  // 127.0.0.1.
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0].Entete("X-Deux"), "deux");
  EXPECT_EQ(q[0].Entete("User-Agent"), "Solvard-Test/1.0");
  // libcurl adds an Accept header by default, and can add Expect to a POST; neither may reach the
  // server unless the caller gave it.
  EXPECT_FALSE(q[0].AEntete("Accept"));
  EXPECT_FALSE(q[0].AEntete("Pragma"));
  EXPECT_EQ(q[1].Entete("Content-Type"), "text/xml");
  EXPECT_EQ(q[1].Entete("Pragma"), "no-cache");
  EXPECT_FALSE(q[1].AEntete("Expect"));
  // One start and one end for each of the 2 x 2 requests. The two hooks have to stay paired
  // whatever the outcome, and the interruption test checks the same balance on failures.
  EXPECT_EQ(Session.Debuts.load(), 4);
  EXPECT_EQ(Session.Fins.load(), 4);
}

TEST_F(ClientHttpTest, RequestTargetsAreSentWithUnsafeBytesEscaped) {
  TServeurHttpTest srv(Echo);
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  // Bytes a request target cannot hold are escaped one by one, so "é" (C3 A9) becomes "%C3%A9". A
  // "%" is left alone, otherwise "%20" would turn into "%2520". CR and LF become "%0D%0A", which
  // keeps the last target on one line and adds no header.
  struct {
    const char* Cible;
    const char* Recue;
  } cas[] = {{"/a b/fichier 1.lng?q=x y", "/a%20b/fichier%201.lng?q=x%20y"},
             {"/modules/déjà.lng", "/modules/d%C3%A9j%C3%A0.lng"},
             {"/deja%20encode?x=%41", "/deja%20encode?x=%41"},
             {"/a\r\nX-Injecte: 1", "/a%0D%0AX-Injecte:%201"}};
  for (const auto& c : cas) {
    TRequeteHttp r(client, Attente, "GET", c.Cible, false, false, "HTTP/1.1");
    r.Executer(std::vector<uint8_t>{});
    EXPECT_EQ(r.StatutReponse(), "200") << c.Cible;
    EXPECT_EQ(srv.Requetes().back().Cible, c.Recue);
    EXPECT_FALSE(srv.Requetes().back().AEntete("X-Injecte"));
  }
}

TEST_F(ClientHttpTest, RequestsOfSeveralThreadsShareOneSession) {
  TServeurHttpTest srv([](const TRequeteRecue& q, TReponse& r) { r.Corps = q.Cible + "|" + q.Corps; }, Tls());
  std::atomic<int> justes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread has its own wait service and client; the session and the server are what they
      // share.
      IPtr<IAttente> attente = CreerInterface<IAttente, TAttenteBloquante>();
      TClientHttp client(Session, "127.0.0.1", srv.Port());
      for (int i = 0; i < 10; ++i) {
        // The path is unique to a request and the body's letter to a thread, so an answer
        // delivered to the wrong request fails the comparison below.
        std::string chemin = "/" + std::to_string(t) + "-" + std::to_string(i), corps(3000, static_cast<char>('a' + t));
        TRequeteHttp r(client, attente, "POST", chemin, true, false, "HTTP/1.1");
        r.Executer(corps);
        if (r.ReponseTexte() == chemin + "|" + corps) ++justes;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(justes.load(), 40);
  EXPECT_EQ(Session.Debuts.load(), 40);
  EXPECT_EQ(Session.Fins.load(), 40);
}

TEST_F(ClientHttpTest, EmptyBodyAndHeadAnswers) {
  // A 204 answer has no body, so the request has to end on the headers instead of waiting for
  // bytes.
  TServeurHttpTest srv([](const TRequeteRecue&, TReponse& r) { r.Statut = 204, r.Raison = "No Content"; }, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  TRequeteHttp r(client, Attente, "DELETE", "/x", true, false, "HTTP/1.1");
  r.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r.StatutReponse(), "204");
  EXPECT_TRUE(r.Reponse().empty());
  EXPECT_EQ(srv.Requetes()[0].Methode, "DELETE");
}

TEST_F(ClientHttpTest, ChunkedUploadAsksTheCallbackAtTheRightOffsets) {
  TServeurHttpTest srv(Echo, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  // The five bytes of "tete-" are given with the call and the 2500 that follow come from the
  // callback. The offsets passed to the callback leave out the first five, hence the 5 + AOffset
  // below.
  std::string attendu = "tete-";
  for (int i = 0; i < 2500; ++i) attendu += static_cast<char>('a' + i % 26);
  std::vector<uint32_t> offsets;
  TGetDonneesAEnvoyer callback = [&](uint32_t AOffset) {
    offsets.push_back(AOffset);
    // Gives 1000 bytes at offset 0, 1000 at 1000 and the last 500 at 2000. The total is then
    // reached, so no call comes for offset 2500.
    size_t n = std::min<size_t>(1000, 2500 - AOffset);
    std::string morceau = attendu.substr(5 + AOffset, n);
    return std::vector<uint8_t>(morceau.begin(), morceau.end());
  };
  TRequeteHttp r(client, Attente, "POST", "/upload", true, false, "HTTP/1.1");
  // The total announced counts both parts, 5 + 2500, and goes out as Content-Length.
  r.Executer(std::vector<uint8_t>{'t', 'e', 't', 'e', '-'}, "", true, 2505, callback);
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1000, 2000}));
  ASSERT_EQ(srv.NombreRequetes(), 1u);
  EXPECT_EQ(srv.Requetes()[0].Corps, attendu);
  EXPECT_EQ(srv.Requetes()[0].Entete("Content-Length"), "2505");

  // A callback that gives nothing while bytes are still due is an error, not a hang.
  TRequeteHttp court(client, Attente, "POST", "/upload", true, false, "HTTP/1.1");
  std::string message;
  EXPECT_EQ(CodeDe([&] { court.Executer(std::vector<uint8_t>{}, "", true, 10, [](uint32_t) { return std::vector<uint8_t>{}; }); },
                   &message),
            87u);
  EXPECT_NE(message.find("WinHttpWriteData"), std::string::npos);
}

TEST_F(ClientHttpTest, CallerTimeOutsAndDefaultTimeOutsOnTheClock) {
  TServeurHttpTest srv([](const TRequeteRecue&, TReponse& r) { r.Action = TypeActionReponse::tarBloquer; }, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  {
    TRequeteHttp r(client, Attente, "GET", "/", true, false, "HTTP/1.1");
    // Sets the receive time-out alone, the fourth value, to 100 ms on the real clock. The server
    // takes the request and keeps silent, so the failure is reported on the receive step.
    r.AffecterTimeOuts(0, 0, 0, 100);
    std::string message;
    EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>{}); }, &message), http::ErreurDelaiDepasse);
    EXPECT_EQ(message, "Échec de la requête http (API_RECEIVE_RESPONSE - 0x00002EE2)\r\n"
                       "Le délai d'attente de l'opération est dépassé.");
  }
  // The default 30 s receive time-out, on a virtual clock moved by the test.
  THorlogeVirtuelle horloge(1'000'000, 0, false);
  THorlogeInstallee installee(horloge);
  TRequeteHttp r(client, Attente, "GET", "/", true, false, "HTTP/1.1");
  std::thread avance([&] {
    // The count includes the request of the first block, so 2 means that the second one has
    // arrived. Moving the clock earlier could use up the time before the wait for the answer had
    // begun.
    srv.AttendreRequetes(2);
    horloge.Avancer(29000);
    // The I/O thread has looked at 29 s (not yet out) before the clock passes 30 s.
    Session.Handle().ReveillerEtAttendreTour();
    horloge.Avancer(2000);
    // Makes the I/O thread look at the clock again: 29 s + 2 s = 31 s, past the 30 s limit.
    Session.Handle().Reveiller();
  });
  EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>{}); }), http::ErreurDelaiDepasse);
  avance.join();
}

TEST_F(ClientHttpTest, TheSendTimeOutDoesNotCountTheCallersTimeToGiveAChunk) {
  TServeurHttpTest srv(Echo, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  THorlogeVirtuelle horloge(1'000'000, 0, false);
  THorlogeInstallee installee(horloge);
  TRequeteHttp r(client, Attente, "POST", "/lent", true, false, "HTTP/1.1");
  // The body is 3 bytes: "a" given at once, then "b" for offset 0 and "c" for offset 1. The clock
  // moves 80 s in all across the two calls and the request still succeeds, because the send
  // time-out does not run while the caller prepares a chunk.
  r.Executer(std::vector<uint8_t>{'a'}, "", true, 3, [&](uint32_t AOffset) {
    // A slow source: 40 s of the clock (more than the 30 s send time-out) before each chunk.
    horloge.Avancer(40000);
    // The I/O thread has looked at the moved clock while the chunk was still being prepared.
    Session.Handle().ReveillerEtAttendreTour();
    return std::vector<uint8_t>{static_cast<uint8_t>('b' + AOffset)};
  });
  EXPECT_EQ(r.StatutReponse(), "200");
  EXPECT_EQ(srv.Requetes().back().Corps, "abc");
}

// A body given whole goes out from libcurl's own buffer: while bytes go out the send time-out
// stays armed, and a peer that stops reading ends the send at that time-out (a send failure), well
// before the deadline of the whole exchange.
TEST_F(ClientHttpTest, AWholeBodyThePeerStopsReadingEndsAtTheSendTimeOut) {
  // A peer whose connection is accepted by the system and never read.
  const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(ecoute, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t longueur = sizeof adresse;
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(ecoute, 1), 0);
  // The port was left at 0 for the system to choose, and is read back here for the client.
  ASSERT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &longueur), 0);
  THorlogeVirtuelle horloge(1'000'000, 0, false);
  THorlogeInstallee installee(horloge);
  TClientHttp client(Session, "127.0.0.1", ntohs(adresse.sin_port));
  TRequeteHttp r(client, Attente, "POST", "/", false, false, "HTTP/1.1");
  // The third value is the send time-out, 5 s.
  r.AffecterTimeOuts(0, 0, 5000, 0);
  // Shared with the clock thread: it tells that thread the send is over, and ecoule tells the test
  // how much virtual time went by.
  std::atomic<bool> fini{false};
  std::atomic<int64_t> ecoule{0};
  std::thread avance([&] {
    // A second at a time, each looked at by the I/O thread, until the send ends.
    while (!fini && ecoule < 300'000) {
      // Small steps let the I/O thread see progress and silence as they happen; one large jump
      // could pass the time-out while bytes were still going out. The 300 s bound ends the loop if
      // the send never fails.
      horloge.Avancer(1000);
      ecoule += 1000;
      Session.Handle().ReveillerEtAttendreTour();
    }
  });
  std::string message;
  // More than the system buffers of both ends take.
  EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>(32 << 20, 'x')); }, &message), http::ErreurDelaiDepasse);
  // Set once the send has returned, or the join below would wait for the loop to reach its bound.
  // The socket is closed last because the peer must stay silent, not gone, during the send.
  fini = true;
  avance.join();
  ::close(ecoute);
  EXPECT_NE(message.find("(API_SEND_REQUEST - 0x"), std::string::npos) << message;
  // Leaves room above the 5 s limit for the time the buffers take to fill.
  EXPECT_LT(ecoule.load(), 60'000);
}

TEST_F(ClientHttpTest, CookiesRedirectsAndKeepAliveAreSwitchedOffWhenAsked) {
  TServeurHttpTest srv(
      [](const TRequeteRecue& q, TReponse& r) {
        if (q.Cible == "/set") r.AjouterEntete("Set-Cookie", "jeton=abc; Path=/");
        if (q.Cible == "/401") {
          r.Statut = 401;
          r.Raison = "Unauthorized";
          r.AjouterEntete("WWW-Authenticate", "Basic realm=\"x\"");
          return;
        }
        if (q.Cible == "/redir") {
          r.Statut = 302;
          r.Raison = "Found";
          r.AjouterEntete("Location", "/cible");
          return;
        }
        r.Corps = q.Cible + "|" + q.Entete("Cookie");
      },
      Tls());
  TClientHttp client(Session, "localhost", srv.Port());
  // Makes one GET and returns the request itself, since the answer is read from it. A result that
  // is not kept is destroyed at the end of the statement, before the next request starts. Switches
  // are set before Executer.
  auto executer = [&](const char* AChemin, TypeFonctionsHttpDesactivable ASans) {
    auto r = std::make_unique<TRequeteHttp>(client, Attente, "GET", AChemin, true, false, "HTTP/1.1");
    if (ASans) r->DesactiverFonctionsHttp(ASans);
    r->Executer(std::vector<uint8_t>{});
    return r;
  };
  EXPECT_EQ(executer("/set", 0)->SetCookie(), "jeton=abc; Path=/");
  // The cookie set by the answer to "/set" goes out with later requests, though each uses a new
  // request object. With cookies switched off the stored one is not sent.
  EXPECT_EQ(executer("/voir", 0)->ReponseTexte(), "/voir|jeton=abc");
  EXPECT_EQ(executer("/voir", Fonctions({fhdCookies}))->ReponseTexte(), "/voir|");
  // The redirect is followed within one Executer and the cookie goes with the second step.
  // Switched off, the 302 itself is the answer and its Location is left to the caller.
  EXPECT_EQ(executer("/redir", 0)->ReponseTexte(), "/cible|jeton=abc");
  auto sansRedir = executer("/redir", Fonctions({fhdRedirects}));
  EXPECT_EQ(sansRedir->StatutReponse(), "302");
  EXPECT_EQ(sansRedir->Location(), "/cible");
  // The client never answers a server's challenge by itself, switched off or not.
  for (TypeFonctionsHttpDesactivable sans : {TypeFonctionsHttpDesactivable{0}, Fonctions({fhdAuthentication})}) {
    // The count is taken first so that a second, silent try after the 401 would show.
    size_t n = srv.NombreRequetes();
    EXPECT_EQ(executer("/401", sans)->StatutReponse(), "401");
    EXPECT_EQ(srv.NombreRequetes(), n + 1);
    EXPECT_FALSE(srv.Requetes().back().AEntete("Authorization"));
  }
  int avant = srv.NombreConnexions();
  executer("/a", 0);
  executer("/b", 0);
  EXPECT_EQ(srv.NombreConnexions(), avant);  // kept alive
  EXPECT_FALSE(srv.Requetes().back().AEntete("Connection"));
  executer("/c", Fonctions({fhdKeepAlive}));
  executer("/d", Fonctions({fhdKeepAlive}));
  // Neither request takes the connection left open by "/b", nor leaves its own open for the next:
  // two requests, two new connections.
  EXPECT_EQ(srv.NombreConnexions(), avant + 2);
  EXPECT_EQ(srv.Requetes().back().Entete("Connection"), "close");
}

TEST_F(ClientHttpTest, ClientCertificateReachesTheServer) {
  TOptionsServeur o = Tls();
  // Naming authorities makes the server ask for a certificate; ExigerCertificatClient makes it
  // refuse a client that gives none. The second server below sets the first without the other.
  o.AutoritesClients = {Ca->Identite().Certificat};
  o.ExigerCertificatClient = true;
  TServeurHttpTest srv(Echo, o);
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  {
    // Without one, the server's refusal reads as its request for a certificate.
    TRequeteHttp sans(client, Attente, "GET", "/", true, false, "HTTP/1.1");
    std::string message;
    EXPECT_EQ(CodeDe([&] { sans.Executer(std::vector<uint8_t>{}); }, &message), http::ErreurCertificatClientDemande);
    EXPECT_NE(message.find("0x00002F0C)\r\nLe serveur demande un certificat client."), std::string::npos) << message;
  }
  EXPECT_EQ(srv.NombreRequetes(), 0u);
  {
    // A server that only offers to take one answers a request without it.
    TOptionsServeur facultatif = Tls();
    facultatif.AutoritesClients = {Ca->Identite().Certificat};
    TServeurHttpTest srv2(Echo, facultatif);
    TClientHttp client2(Session, "127.0.0.1", srv2.Port());
    TRequeteHttp r(client2, Attente, "GET", "/", true, false, "HTTP/1.1");
    r.Executer(std::vector<uint8_t>{});
    EXPECT_EQ(r.StatutReponse(), "200");
    // The server asked and got nothing, and the empty subject is how it reports that.
    EXPECT_EQ(srv2.Requetes()[0].SujetCertificatClient, "");
  }
  auto id = Ca->EmettreClient("Jean Dupont", "jean@example.org");
  TRequeteHttp avec(client, Attente, "GET", "/", true, false, "HTTP/1.1");
  avec.AjouterCertificatClient(CertificatDe(id, true));
  avec.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(avec.StatutReponse(), "200");
  // A single request counted over both tries: the one without a certificate never got as far as
  // sending its request.
  ASSERT_EQ(srv.NombreRequetes(), 1u);
  EXPECT_NE(srv.Requetes()[0].SujetCertificatClient.find("CN=Jean Dupont"), std::string::npos);
  EXPECT_GT(srv.NombreCertificatsClientRecus(), 0);

  // The refusal comes when the certificate is added and not when the request is sent; the lambda
  // holds nothing but that call.
  EXPECT_EQ(CodeDe([&] { avec.AjouterCertificatClient(CertificatDe(id, false)); }),
            http::ErreurCertificatClientSansCle);
}

TEST_F(ClientHttpTest, ServerCertificateAndHostNameAreAlwaysVerified) {
  testpki::TAutoriteTest inconnue("Unknown CA");
  // Each case spoils one property and keeps the others good, so each code points to one check: an
  // authority outside the trusted ones, a validity that ended before now, and a name that is not
  // the host asked for.
  struct {
    testpki::TIdentiteTest Identite;
    uint32_t Code;
  } cas[] = {{inconnue.EmettreServeur(), http::ErreurAutoriteNonApprouvee},
             {Ca->EmettreServeur({"localhost", "127.0.0.1"}, -30, -1), http::ErreurDateCertificat},
             {Ca->EmettreServeur({"example.org"}), http::ErreurNomCertificat}};
  for (auto& c : cas) {
    TServeurHttpTest srv(Echo, Tls(c.Identite));
    TClientHttp client(Session, "127.0.0.1", srv.Port());
    TRequeteHttp r(client, Attente, "POST", "/", true, false, "HTTP/1.1");
    std::string message;
    EXPECT_EQ(CodeDe([&] { r.Executer(std::string("secret")); }, &message), c.Code) << message;
    EXPECT_NE(message.find("(API_SEND_REQUEST - 0x"), std::string::npos) << message;
    // The handshake fails first, so the body given to Executer never reaches the server.
    EXPECT_EQ(srv.NombreRequetes(), 0u);
  }
}

// Every move of a transfer goes through its one transition function, which traces it.
TEST_F(ClientHttpTest, ATransferMovesThroughItsStatesAndTracesEachMove) {
  TServeurHttpTest srv(Echo, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  std::mutex verrou;
  std::vector<std::string> etapes;
  // Takes the trace away on every way out of the test, since it writes to locals that end with it.
  testsolvard::TGardeReglage garde([] { http::DefinirTraceTransferts({}); });
  http::DefinirTraceTransferts([&](const http::TTransfertHttp*, http::EtatTransfert ADe, http::EtatTransfert AVers) {
    std::lock_guard<std::mutex> v(verrou);
    etapes.push_back(std::string(http::NomEtatTransfert(ADe)) + ">" + http::NomEtatTransfert(AVers));
  });
  {
    // The block ends the request before the list is read: its destruction is what gives the last
    // move, "Pret>Ferme".
    TRequeteHttp r(client, Attente, "POST", "/trace", true, false, "HTTP/1.1");
    r.Executer(std::string("abc"));
    EXPECT_EQ(r.StatutReponse(), "200");
  }
  // Taken away before the comparison so that no later move is added, and before the lock because
  // the trace function takes the same mutex.
  http::DefinirTraceTransferts({});
  std::lock_guard<std::mutex> v(verrou);
  // A transfer whose body has been read goes back to "Pret", the state it started from, and is not
  // closed until its request goes.
  EXPECT_EQ(etapes, (std::vector<std::string>{"Pret>Connexion", "Connexion>EnvoiDonnees", "EnvoiDonnees>AttenteReponse",
                                              "AttenteReponse>LectureCorps", "LectureCorps>Pret", "Pret>Ferme"}));
}

// The host name is checked inside the handshake: a server whose certificate names another host,
// and that asks for a client certificate, is refused before the user's certificate goes out.
TEST_F(ClientHttpTest, AServerWithTheWrongNameNeverReceivesTheClientCertificate) {
  TOptionsServeur o = Tls(Ca->EmettreServeur({"example.org"}));
  o.AutoritesClients = {Ca->Identite().Certificat};
  TServeurHttpTest srv(Echo, o);
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  TRequeteHttp r(client, Attente, "GET", "/", true, false, "HTTP/1.1");
  // The request has a certificate with its key and the server asks for one, so the name check is
  // the one thing that keeps it from going out.
  r.AjouterCertificatClient(CertificatDe(Ca->EmettreClient("Jean Dupont"), true));
  std::string message;
  EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>{}); }, &message), http::ErreurNomCertificat) << message;
  // The server's side of that handshake is over (it failed there) before its count is read.
  ASSERT_TRUE(srv.AttendrePoigneesDeMain(1));
  EXPECT_EQ(srv.NombreEchecsTls(), 1);
  EXPECT_EQ(srv.NombreCertificatsClientRecus(), 0);
  EXPECT_EQ(srv.NombreRequetes(), 0u);
}

TEST_F(ClientHttpTest, FailuresCarryTheirUserTexts) {
  // The server lives just long enough to give a port. Once it is gone nobody listens there, so the
  // connection is refused at once.
  int port;
  {
    TServeurHttpTest ferme(Echo);
    port = ferme.Port();
  }
  TClientHttp client(Session, "127.0.0.1", static_cast<uint16_t>(port));
  TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
  std::string message;
  EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>{}); }, &message), http::ErreurConnexionImpossible);
  EXPECT_EQ(message, "Échec de la requête http (API_SEND_REQUEST - 0x00002EFD)\r\n"
                     "Impossible d'établir une connexion avec le serveur.");

  TServeurHttpTest coupe([](const TRequeteRecue&, TReponse& rep) { rep.Action = TypeActionReponse::tarFermer; });
  TClientHttp client2(Session, "127.0.0.1", coupe.Port());
  TRequeteHttp r2(client2, Attente, "GET", "/", false, false, "HTTP/1.1");
  // The false turns off the check made on the answer, as in the NTLM test further down. A
  // connection closed without any answer is still an error, reported on the receive step.
  EXPECT_EQ(CodeDe([&] { r2.Executer(std::vector<uint8_t>{}, "", false); }, &message), http::ErreurReponseInvalide);
  EXPECT_NE(message.find("API_RECEIVE_RESPONSE"), std::string::npos);
}

// A worker's wait service that learns of the application's stop.
class TAttenteArretable : public TAttenteBloquante {
 public:
  std::atomic<bool> Arret{false};

 protected:
  bool ArretApplication() override { return Arret.load(); }
};

TEST_F(ClientHttpTest, InterruptOrApplicationStopEndsTheWaitAndDropsTheTransfer) {
  TServeurHttpTest srv([](const TRequeteRecue&, TReponse& r) { r.Action = TypeActionReponse::tarBloquer; }, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  for (bool arret : {false, true}) {
    // The raw pointer gives access to Arret, which the interface does not offer; the IPtr owns the
    // object and keeps it alive through the turn.
    auto* attente = new TAttenteArretable();
    IPtr<IAttente> a(attente);
    // The server serves both turns, so the thread waits for one request more than those already
    // counted.
    size_t deja = srv.NombreRequetes();
    {
      TRequeteHttp r(client, a, "GET", "/", true, false, "HTTP/1.1");
      std::thread t([&] {
        // Waits for the request to be in, so that the interruption falls on the wait for the
        // answer and not on the connection.
        srv.AttendreRequetes(deja + 1);
        if (arret) {
          // The flag is set before the wake. In the other order the sleeper could wake, read false
          // and go back to sleep with nothing left to rouse it.
          attente->Arret = true;
          a->Reveiller();
        } else {
          r.Interrompre();
        }
      });
      EXPECT_LEVE(EAbort, arret ? "Arrêt de l'application en cours..." : "La requête HTTP a été interrompue.",
                  r.Executer(std::vector<uint8_t>{}));
      t.join();
    }  // the request lets go of its transfer even while the application stops
    // FinRequete is called for an interrupted request as well, so the two counts stay equal.
    EXPECT_EQ(Session.Fins.load(), Session.Debuts.load());
  }
}

// A wait service that tells when its thread goes to sleep, and what to do then.
class TAttenteDormeuse : public TAttenteBloquante {
 public:
  std::function<void()> AuSommeil;
  std::atomic<int> Sommeils{0};

 protected:
  void Dormir(int64_t ADelaiMs) override {
    // Runs the action once, before the first sleep and on the requesting thread itself. The
    // interruption it makes is therefore already noted when the base class starts to sleep.
    if (Sommeils++ == 0 && AuSommeil) AuSommeil();
    TAttenteBloquante::Dormir(ADelaiMs);
  }
};

TEST_F(ClientHttpTest, AnAnswerThatDoesNotComeIsAwaitedAsleepAfterABoundedLook) {
  // The requesting thread looks for its answer a bounded number of times, then sleeps in its wait
  // service: a silent server costs no processor for as long as it keeps silent.
  TServeurHttpTest srv([](const TRequeteRecue&, TReponse& r) { r.Action = TypeActionReponse::tarBloquer; }, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  auto* attente = new TAttenteDormeuse();
  IPtr<IAttente> a(attente);
  TRequeteHttp r(client, a, "POST", "/", true, false, "HTTP/1.1");
  attente->AuSommeil = [&] {
    // Asleep before the server even read the request would prove nothing: wait for it (a loaded
    // machine may take long over the handshake; the wait ends as soon as the request is in).
    srv.AttendreRequetes(1, 120000);
    r.Interrompre();
  };
  EXPECT_LEVE(EAbort, "La requête HTTP a été interrompue.", r.Executer(std::string(2048, 'x')));
  // At least one sleep shows that the thread left its active look; the count is not fixed because
  // a wake may come for other reasons.
  EXPECT_GE(attente->Sommeils.load(), 1);
  EXPECT_EQ(srv.NombreRequetes(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Proxy authentication

class ProxyHttpTest : public ClientHttpTest {
 protected:
  // The credentials are those SessionTest gives by default, so a test gets past this proxy unless
  // it changes one side.
  TOptionsProxy Options(bool ABasic, bool ADigest) {
    TOptionsProxy p;
    p.Basic = ABasic;
    p.Digest = ADigest;
    p.Identifiant = "jean";
    p.MotDePasse = "s3cret";
    return p;
  }
};

TEST_F(ProxyHttpTest, ChallengeThenCredentialsThenTheSameBodyAgain) {
  TServeurHttpTest http(Echo);
  TServeurHttpTest https(Echo, Tls());
  for (uint32_t schema : {WINHTTP_AUTH_SCHEME_DIGEST, WINHTTP_AUTH_SCHEME_BASIC}) {
    TProxyTest proxy(Options(true, true));
    Session.Proxy = proxy.Adresse();
    // The hook's choice of scheme is followed even when it is not the first one offered: on the
    // second turn Digest is still offered first and Basic is used.
    Session.Schema = schema;
    Session.Demandes.clear();
    for (TServeurHttpTest* origine : {&http, &https}) {
      TClientHttp client(Session, "127.0.0.1", origine->Port());
      TRequeteHttp r(client, Attente, "POST", "/p", origine->EstTls(), false, "HTTP/1.1");
      r.Executer(std::string("le corps"), "X-A: 1\r\n");
      EXPECT_EQ(r.StatutReponse(), "200");
      EXPECT_EQ(r.ReponseTexte(), "POST /p le corps");  // the final answer only
      // The first send is answered with 407 and the second carries the credentials, with the same
      // body and headers. The count is the same for the plain and the TLS origin.
      EXPECT_EQ(r.NombreEnvois(), 2);
      EXPECT_EQ(origine->Requetes().back().Entete("X-A"), "1");
    }
    // One demand for each of the two requests, the list having been emptied for this scheme.
    ASSERT_EQ(Session.Demandes.size(), 2u);
    EXPECT_EQ(Session.Demandes[0].Proxy, proxy.Adresse());
    EXPECT_EQ(Session.Demandes[0].Schemas, WINHTTP_AUTH_SCHEME_BASIC | WINHTTP_AUTH_SCHEME_DIGEST);
    EXPECT_EQ(Session.Demandes[0].Premier, WINHTTP_AUTH_SCHEME_DIGEST);
    // Numbers the tries of one request from 0; both demands are first tries.
    EXPECT_EQ(Session.Demandes[0].Numero, 0u);
    // Nothing went to the proxy before it asked.
    EXPECT_FALSE(proxy.Requetes().front().AEntete("Proxy-Authorization"));
    for (const auto& q : proxy.Requetes()) {
      std::string a = q.Entete("Proxy-Authorization");
      if (!a.empty()) {
        EXPECT_EQ(a.rfind(schema == WINHTTP_AUTH_SCHEME_DIGEST ? "Digest " : "Basic ", 0), 0u) << a;
      }
    }
  }
}

TEST_F(ProxyHttpTest, DecliningHookLeaves407AndTheLastPageOnly) {
  TServeurHttpTest http(Echo);
  TProxyTest proxy(Options(true, false));
  Session.Proxy = proxy.Adresse();
  Session.Donner = false;
  TClientHttp client(Session, "127.0.0.1", http.Port());
  TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
  // The hook is asked once and declines. The 407 is then the answer itself, page included, and no
  // exception is raised.
  r.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r.StatutReponse(), "407");
  EXPECT_EQ(r.ReponseTexte(), "<html><body>407 proxy authentication required</body></html>");
  EXPECT_EQ(Session.Demandes.size(), 1u);
  EXPECT_EQ(http.NombreRequetes(), 0u);
}

TEST_F(ProxyHttpTest, WrongCredentialsStopAfterThreeTries) {
  TServeurHttpTest http(Echo);
  TProxyTest proxy(Options(true, false));
  Session.Proxy = proxy.Adresse();
  Session.Schema = WINHTTP_AUTH_SCHEME_BASIC;
  Session.MotDePasse = "faux";
  TClientHttp client(Session, "127.0.0.1", http.Port());
  TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
  r.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r.StatutReponse(), "407");
  ASSERT_EQ(Session.Demandes.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Session.Demandes[i].Numero, i);
  // One send without credentials, then three with the wrong ones, numbered 0 to 2. After the third
  // refusal the hook is not asked again and the 407 stands.
  EXPECT_EQ(r.NombreEnvois(), 4);
  // Four pages were received; the earlier ones must not be left in front of the last.
  EXPECT_EQ(r.ReponseTexte(), "<html><body>407 proxy authentication required</body></html>");
}

TEST_F(ProxyHttpTest, CredentialsGoOnlyInAnOfferedSchemeAndOnlyToTheProxy) {
  TServeurHttpTest http(Echo);
  TProxyTest proxy(Options(false, true));  // Digest only
  Session.Proxy = proxy.Adresse();
  Session.Schema = WINHTTP_AUTH_SCHEME_BASIC;  // stored in Basic: must not be sent
  TClientHttp client(Session, "127.0.0.1", http.Port());
  TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
  r.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r.StatutReponse(), "407");
  // No second send: the scheme given by the hook is not among those offered, so there is nothing
  // to answer with.
  EXPECT_EQ(r.NombreEnvois(), 1);
  for (const auto& q : proxy.Requetes()) EXPECT_FALSE(q.AEntete("Proxy-Authorization"));

  // An origin that answers 407 while no proxy is in use gets no credentials.
  TServeurHttpTest faux([](const TRequeteRecue&, TReponse& rep) {
    rep.Statut = 407;
    rep.AjouterEntete("Proxy-Authenticate", "Basic realm=\"x\"");
  });
  Session.Proxy.clear();
  Session.Demandes.clear();
  TClientHttp direct(Session, "127.0.0.1", faux.Port());
  TRequeteHttp r2(direct, Attente, "GET", "/", false, false, "HTTP/1.1");
  r2.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r2.StatutReponse(), "407");
  // The 407 comes from an origin reached directly, so the hook is not even asked.
  EXPECT_TRUE(Session.Demandes.empty());
}

TEST_F(ProxyHttpTest, NtlmChallengeOverHttp10NamesTheSquidVersion) {
  TServeurHttpTest http(Echo);
  struct {
    // The version in the message is read from the Via header and cut to two numbers:
    // "squid/3.1.23" gives "3.1". A Via that does not name Squid gives the general text.
    const char* Via;
    const char* Debut;
  } cas[] = {{"1.0 proxy (squid/3.1.23)",
              "L'authentification Windows a échoué car vous utilisez la version 3.1 de Squid qui ne gère pas HTTP "
              "version 1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407 Proxy Authentication Required\r\n"},
             {"1.0 autre", "L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP "
                           "version 1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407"}};
  for (auto& c : cas) {
    TOptionsProxy p;
    std::string via = c.Via;
    // Captured by value, so the handler keeps its own copy of the text.
    p.Gestionnaire = [via](const TRequeteRecue&, TReponse& rep) {
      rep.Version = "HTTP/1.0";
      rep.Statut = 407;
      rep.Raison = "Proxy Authentication Required";
      rep.AjouterEntete("Proxy-Authenticate", "NTLM");
      rep.AjouterEntete("Via", via);
      rep.FermerApres = true;
    };
    TProxyTest proxy(p);
    Session.Proxy = proxy.Adresse();
    Session.Donner = false;
    TClientHttp client(Session, "127.0.0.1", http.Port());
    TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
    EXPECT_TRUE(testsolvard::LeveEt<Exception>([&] { r.Executer(std::vector<uint8_t>{}); }, [&](const Exception& e) {
      // The failure is a plain Exception with its own text, without the error code an
      // EExceptionWinhttp carries.
      EXPECT_EQ(dynamic_cast<const EExceptionWinhttp*>(&e), nullptr);
      EXPECT_EQ(e.Message().rfind(c.Debut, 0), 0u) << e.Message();
    }));
    TRequeteHttp sansVerif(client, Attente, "GET", "/", false, false, "HTTP/1.1");
    // With the check off, the same answer comes back as an ordinary 407.
    sansVerif.Executer(std::vector<uint8_t>{}, "", false);
    EXPECT_EQ(sansVerif.StatutReponse(), "407");
  }
}

TEST_F(ClientHttpTest, SessionProxyListBypassAndTlsVersions) {
  // The list holds one proxy per scheme. "<local>" lets names without a dot go direct, such as
  // "serveur", and "*.interne.fr" matches without regard to case.
  http::TConfigProxy c{WINHTTP_ACCESS_TYPE_NAMED_PROXY, "http=p1:8080;https=p2:3128", "<local>;*.interne.fr"};
  EXPECT_EQ(http::ProxyPour(c, "www.example.org", false), "p1:8080");
  EXPECT_EQ(http::ProxyPour(c, "www.example.org", true), "p2:3128");
  EXPECT_EQ(http::ProxyPour(c, "serveur", true), "");
  EXPECT_EQ(http::ProxyPour(c, "a.INTERNE.fr", true), "");
  // An entry without a scheme serves both kinds of request; with the no-proxy type the address is
  // ignored even when it is filled in.
  EXPECT_EQ(http::ProxyPour({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "proxy:80", ""}, "x.y", true), "proxy:80");
  EXPECT_EQ(http::ProxyPour({WINHTTP_ACCESS_TYPE_NO_PROXY, "proxy:80", ""}, "x.y", true), "");

  EXPECT_EQ(Session.Handle().ProtocolesTls(), WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3);
  int n = Session.Handle().NombreModifications();
  // The same settings again must not touch the handle, which the count of modifications shows.
  Session.Reconfigurer(Session.InfoCreation().InfoProxy, false);
  EXPECT_EQ(Session.Handle().NombreModifications(), n);
  Session.Reconfigurer(Session.InfoCreation().InfoProxy, true);
  // With true, the flags 0x80 and 0x200 join the two of the default set.
  EXPECT_EQ(Session.Handle().ProtocolesTls(), 0x800u | 0x2000u | 0x80u | 0x200u);
  TypeInfoCreationSessionClientsHttp i;
  i.SansSupportTls1_3 = true;
  TSessionClientsHttp s13(i);
  EXPECT_EQ(s13.Handle().ProtocolesTls(), WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2);
  // Wins over SansSupportTls1_3, which is still set in the same structure: no version is imposed
  // and the flags read 0.
  i.UtiliserVersionsTLSDuSysteme = true;
  TSessionClientsHttp systeme(i);
  EXPECT_EQ(systeme.Handle().ProtocolesTls(), 0u);

  // A named proxy of the session is used when the hook names none.
  TServeurHttpTest http(Echo);
  TProxyTest proxy(TOptionsProxy{});
  TypeInfoProxyHttp ip{WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.Adresse(), ""};
  // Session.Proxy is empty, so the hook answers with the session's default and the proxy set here
  // applies.
  Session.Reconfigurer(ip, false);
  TClientHttp client(Session, "127.0.0.1", http.Port());
  TRequeteHttp r(client, Attente, "GET", "/via", false, false, "HTTP/1.1");
  r.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r.Proxy(), proxy.Adresse());
  EXPECT_EQ(r.ReponseTexte(), "GET /via ");
  EXPECT_EQ(proxy.NombreRequetes(), 1u);
  // A hook may name the proxy with its scheme. The environment's bypass list does not apply.
  Session.Proxy = "HTTP://" + proxy.Adresse();
  TRequeteHttp h(client, Attente, "GET", "/hook", false, false, "HTTP/1.1");
  {
    // NO_PROXY set to "*" would make libcurl go round the proxy for every host. The proxy's count
    // rising to 2 shows that the request still went through it.
    testsolvard::TGardeEnvironnement sansProxy("NO_PROXY", "*");
    h.Executer(std::vector<uint8_t>{});
  }
  EXPECT_EQ(h.Proxy(), proxy.Adresse());
  EXPECT_EQ(h.ReponseTexte(), "GET /hook ");
  EXPECT_EQ(proxy.NombreRequetes(), 2u);
}

TEST_F(ClientHttpTest, MachineDefaultProxyConfiguration) {
  // An array and not a literal pointer, because mkdtemp writes the final name into it.
  char modele[] = "/tmp/solvard-registre-XXXXXX";
  std::string dossier = mkdtemp(modele);
  // Undoes the settings in every outcome, even after a failed assertion. The registry files are
  // set back before their folder is removed, and the folder's name is captured by value.
  testsolvard::TGardeReglage garde([dossier] {
    TRegistreTestApi::ForcerUtilisateurOrdinaire(false);
    TRegistre::DefinirFichiersRuches("", "");
    std::error_code e;
    std::filesystem::remove_all(dossier, e);
  });
  // Sends the registry to files of the test's own, so the machine's settings are neither read nor
  // changed.
  TRegistre::DefinirFichiersRuches(dossier + "/machine.json", dossier + "/utilisateur.json");
  EXPECT_EQ(GetConfigProxyParDefaut().GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  TRegistreTestApi::ForcerUtilisateurOrdinaire(true);
  std::string message;
  EXPECT_EQ(CodeDe([&] { SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "p:1", ""}); }, &message), 5u);
  EXPECT_NE(message.find("WinHttpSetDefaultProxyConfiguration"), std::string::npos);
  TRegistreTestApi::ForcerUtilisateurOrdinaire(false);
  // Writing the machine's part depends on the account that runs the test, so the round trip is
  // skipped where it is not allowed.
  if (TRegistre(rrMachine).RucheModifiable()) {
    SetConfigProxyParDefaut({WINHTTP_ACCESS_TYPE_NAMED_PROXY, "p:1", "<local>"});
    TypeInfoProxyHttp lu = GetConfigProxyParDefaut();
    EXPECT_EQ(lu, (TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NAMED_PROXY, "p:1", "<local>"}));
    // The default-proxy type takes both address and exceptions from the stored machine setting,
    // which is why "serveur", without a dot, goes direct.
    EXPECT_EQ(http::ProxyPour({WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, "", ""}, "x.org", true), "p:1");
    EXPECT_EQ(http::ProxyPour({WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, "", ""}, "serveur", true), "");
  }
}

TEST_F(ClientHttpTest, AFailedRequestIsNotSentAgainWhileItsTransferIsInFlight) {
  TServeurHttpTest srv([](const TRequeteRecue&, TReponse& r) { r.Action = TypeActionReponse::tarBloquer; }, Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  TRequeteHttp r(client, Attente, "POST", "/", true, false, "HTTP/1.1");
  // The callback gives 11 bytes where 10 are due, so the call fails in the middle of the upload
  // and leaves its transfer open. Using the same request again is then refused with a different
  // exception.
  EXPECT_THROW(r.Executer(std::vector<uint8_t>{}, "", true, 10, [](uint32_t) { return std::vector<uint8_t>(11); }),
               EExceptionWinhttp);
  EXPECT_THROW(r.Executer(std::vector<uint8_t>{}), EInvalidOperation);
}

// A kept-alive connection that dies after the request went out and before any answer: the engine
// sends a GET or a HEAD again on a new connection, never anything else (the server may have acted
// on it); the caller sees the failure. The peer counts what it received.
struct TCasConnexionCoupee {
  const char* Nom;
  const char* Methode;
  bool CorpsEnMorceaux;     // the body after the first bytes comes from the caller's callback
  uint32_t Code;            // 0: answered
  size_t RequetesRecues;    // the kept-alive first request included
};

class ConnexionCoupeeTest : public ClientHttpTest, public ::testing::WithParamInterface<TCasConnexionCoupee> {};

TEST_P(ConnexionCoupeeTest, OnlyGetAndHeadAreSentAgainOnANewConnection) {
  const TCasConnexionCoupee& c = GetParam();
  std::atomic<int> vues{0};
  TServeurHttpTest srv(
      [&](const TRequeteRecue& q, TReponse& r) {
        // The second request (on the kept-alive connection) is taken, then its connection closed.
        if (++vues == 2) r.Action = TypeActionReponse::tarFermer;
        // The count goes up before it is tested, so a request sent again is the third one and gets
        // a normal answer.
        r.Corps = q.Methode + " " + q.Corps;
      },
      Tls());
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  {
    // The block ends this request so that its connection is free, and still open, for the next
    // one.
    TRequeteHttp premiere(client, Attente, "GET", "/premiere", true, false, "HTTP/1.1");
    premiere.Executer(std::vector<uint8_t>{});
    ASSERT_EQ(premiere.StatutReponse(), "200");
  }
  TRequeteHttp r(client, Attente, c.Methode, "/coupee", true, false, "HTTP/1.1");
  // GET and HEAD go without a body. For the others both ways of giving it add up to "abc", which
  // lets one check below serve them all.
  const bool corps = std::string(c.Methode) != "GET" && std::string(c.Methode) != "HEAD";
  std::string message;
  const uint32_t code = CodeDe(
      [&] {
        if (!corps) r.Executer(std::vector<uint8_t>{});
        else if (c.CorpsEnMorceaux) r.Executer(std::vector<uint8_t>{'a'}, "", true, 3, [](uint32_t) { return std::vector<uint8_t>{'b', 'c'}; });
        else r.Executer(std::string("abc"), "Content-Type: text/plain\r\n");
      },
      &message);
  EXPECT_EQ(code, c.Code) << message;
  if (c.Code == http::ErreurConnexionInterrompue) {
    EXPECT_NE(message.find("API_RECEIVE_RESPONSE"), std::string::npos) << message;
  }
  EXPECT_EQ(srv.NombreRequetes(), c.RequetesRecues);
  const auto q = srv.Requetes();
  ASSERT_GE(q.size(), 2u);
  // Checks the premise: on a new connection the case of a kept-alive one dying would not have been
  // tried at all.
  EXPECT_EQ(q[1].NumeroConnexion, q[0].NumeroConnexion) << "the request went on the kept-alive connection";
  if (corps) {
    EXPECT_EQ(q[1].Corps, "abc");
  }
  if (!c.Code) {
    EXPECT_EQ(r.StatutReponse(), "200");
    // The answer came over another connection, since the first was closed by the server.
    EXPECT_NE(q.back().NumeroConnexion, q[0].NumeroConnexion);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Methodes, ConnexionCoupeeTest,
    ::testing::Values(TCasConnexionCoupee{"Post", "POST", false, http::ErreurConnexionInterrompue, 2},
                      TCasConnexionCoupee{"PostEnMorceaux", "POST", true, http::ErreurConnexionInterrompue, 2},
                      TCasConnexionCoupee{"Put", "PUT", false, http::ErreurConnexionInterrompue, 2},
                      TCasConnexionCoupee{"Delete", "DELETE", false, http::ErreurConnexionInterrompue, 2},
                      TCasConnexionCoupee{"Get", "GET", false, 0, 3},
                      TCasConnexionCoupee{"Head", "HEAD", false, 0, 3}),
    [](const ::testing::TestParamInfo<TCasConnexionCoupee>& i) { return std::string(i.param.Nom); });

// Header lines go out as given or not at all: a control in a value (an LF of its own would add a
// header) refuses the whole request before anything reaches the server.
TEST_F(ClientHttpTest, AHeaderACRequestCannotCarryRefusesTheRequestBeforeAnythingGoesOut) {
  TServeurHttpTest srv(Echo);
  TClientHttp client(Session, "127.0.0.1", srv.Port());
  // Each text breaks one rule: a lone LF, a lone CR, a control character, DEL, a space in the
  // name, an empty name, no colon, a NUL. The literal is split after "\x01" because the "b" would
  // be read as part of the hex escape. The length 12 is given because a C string would stop at the
  // NUL: 8 characters, NUL, "b", CR, LF.
  const std::vector<std::string> refuses = {"X-Nom: a\nX-Injecte: 1\r\n", "X-Nom: a\rX-Injecte: 1\r\n", "X-Nom: a\x01" "b\r\n",
                                            "X-Nom: a\x7F\r\n", "X Nom: a\r\n", ": a\r\n", "X-Nom a\r\n",
                                            std::string("X-Nom: a\0b\r\n", 12)};
  for (const std::string& entetes : refuses) {
    TRequeteHttp r(client, Attente, "POST", "/", false, false, "HTTP/1.1");
    std::string message;
    EXPECT_EQ(CodeDe([&] { r.Executer(std::string("corps"), entetes); }, &message), http::ErreurEnteteInvalide) << entetes;
    EXPECT_NE(message.find("API_SEND_REQUEST"), std::string::npos) << message;
  }
  EXPECT_EQ(srv.NombreRequetes(), 0u);
  // What a header can carry goes as given: a tab inside, UTF-8, a last line without CR LF.
  TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
  // The empty line in the middle is skipped and does not end the headers. "%0A" is three ordinary
  // characters here and is not decoded.
  r.Executer(std::vector<uint8_t>{}, "X-Un: a\tb\r\n\r\nX-Deux: déjà%0A\r\nX-Trois: 3");
  ASSERT_EQ(srv.NombreRequetes(), 1u);
  const auto q = srv.Requetes()[0];
  EXPECT_EQ(q.Entete("X-Un"), "a\tb");
  EXPECT_EQ(q.Entete("X-Deux"), "déjà%0A");
  EXPECT_EQ(q.Entete("X-Trois"), "3");
  // Controls become "%XX", the tab included, while "%", spaces and UTF-8 stay as they are. Since
  // "%" is not escaped, the original value cannot always be told from the result.
  EXPECT_EQ(http::ValeurEnteteSure("a\r\nX-Injecte: 1\t\x7F%é"), "a%0D%0AX-Injecte: 1%09%7F%é");
}
