// The HTTP client against hostile peers on 127.0.0.1: an endless body, endless header lines, an
// endless chunked body and a peer that trickles bytes. Each ends with its own error, a size limit
// checked while the bytes come in or the deadline of the whole exchange, never after all was read.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "PairHostileTest.h"
#include "core/CodeErreurHttp.h"
#include "core/AttenteBloquante.h"
#include "core/ClientHttp.h"
#include "core/ExceptionWinhttp.h"
#include "platform/http/ErreursHttp.h"
#include "platform/thread/Horloge.h"

namespace {

using testsolvard::CodeDe;

class LimitesReponseHttp : public ::testing::Test {
 protected:
  static TypeInfoCreationSessionClientsHttp Info() {
    TypeInfoCreationSessionClientsHttp i;
    i.UserAgent = "Solvard-Test/1.0";
    return i;
  }
  IPtr<IAttente> Attente = CreerInterface<IAttente, TAttenteBloquante>();
  TSessionClientsHttp Session{Info()};
};

// Sends the head, then the same block again and again until the client lets go (at most 1 GiB).
TPairHostile::TScript SansFin(std::string AEntete, std::string ABloc) {
  return [AEntete, ABloc](TPairHostile& APair) {
    if (!APair.Envoyer(AEntete)) return;
    for (int i = 0; i < (1 << 30) / static_cast<int>(ABloc.size()); ++i)
      if (!APair.Envoyer(ABloc)) return;
  };
}

TEST_F(LimitesReponseHttp, EndlessAnswersStopAtTheSizeLimitWhileReading) {
  const std::string bloc(16 * 1024, 'x');
  std::string morceau = "4000\r\n" + bloc + "\r\n";
  std::string ligneEntete = "X-Remplissage: " + std::string(200, 'r') + "\r\n";
  struct {
    const char* Nom;
    TPairHostile::TScript Script;
    uint64_t Limite;  // 0: the client's default
  } cas[] = {
      {"corps sans fin", SansFin("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n", bloc), 1 << 20},
      {"corps sans fin, limite par défaut", SansFin("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n", bloc), 0},
      {"corps par morceaux sans fin", SansFin("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", morceau), 1 << 20},
      {"entêtes sans fin", SansFin("HTTP/1.1 200 OK\r\n", ligneEntete), 0},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TPairHostile pair(c.Script);
    TClientHttp client(Session, "127.0.0.1", pair.Port());
    TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
    if (c.Limite) r.LimiterTailleReponse(c.Limite);
    std::string message;
    EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>{}); }, &message), http::ErreurReponseTropGrande);
    EXPECT_NE(message.find("La réponse du serveur dépasse la taille permise."), std::string::npos) << message;
    const uint64_t limite = c.Limite ? c.Limite : TailleReponseMaxParDefaut;
    EXPECT_LE(r.Reponse().size(), limite);
  }
}

TEST_F(LimitesReponseHttp, AnAnswerWithinTheLimitIsReadWhole) {
  const std::string corps(100 * 1024, 'c');
  TPairHostile pair([&](TPairHostile& APair) {
    (void)APair.Envoyer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps);
  });
  TClientHttp client(Session, "127.0.0.1", pair.Port());
  TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
  r.LimiterTailleReponse(200 * 1024);
  r.Executer(std::vector<uint8_t>{});
  EXPECT_EQ(r.StatutReponse(), "200");
  EXPECT_EQ(r.ReponseTexte(), corps);
}

TEST_F(LimitesReponseHttp, APeerThatTricklesBytesMeetsTheDeadlineOfTheWholeExchange) {
  THorlogeVirtuelle horloge(1'000'000, 0, false);
  THorlogeInstallee installee(horloge);
  struct {
    const char* Nom;
    std::string Entete;
    int DelaiTotal;  // 0: the sum of the stage time-outs, here 5 + 5 + 10 s
  } cas[] = {
      {"dans le corps", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 20000},
      {"dans les entêtes", "HTTP/1.1 200 OK\r\n", 20000},
      {"délai total par défaut", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 0},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const int64_t debut = horloge.TickCountMs();
    // One byte per second of the clock: each byte is well within the 10 s receive time-out.
    TPairHostile pair([&](TPairHostile& APair) {
      if (APair.Envoyer(c.Entete)) {
        for (int i = 0; i < 40; ++i) {
          // Header lines reach the client whole: a short line at a time there.
          if (!APair.Envoyer(c.Entete.size() > 20 ? "o" : "X-Goutte: 1\r\n")) break;
          horloge.Avancer(1000);
          Session.Handle().ReveillerEtAttendreTour();
        }
      }
    });
    TClientHttp client(Session, "127.0.0.1", pair.Port());
    TRequeteHttp r(client, Attente, "GET", "/", false, false, "HTTP/1.1");
    r.AffecterTimeOuts(0, 5000, 5000, 10000);
    r.AffecterDelaiTotal(c.DelaiTotal);
    std::string message;
    EXPECT_EQ(CodeDe([&] { r.Executer(std::vector<uint8_t>{}); }, &message), http::ErreurDelaiDepasse);
    EXPECT_NE(message.find("Le délai d'attente de l'opération est dépassé."), std::string::npos) << message;
    const int64_t fin = horloge.TickCountMs() - debut;
    EXPECT_GE(fin, 20000);
    EXPECT_LT(fin, 25000);
    EXPECT_GT(pair.Envoyes.load(), c.Entete.size() + 10);
  }
}

}  // namespace
