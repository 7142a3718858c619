/*
 * Posts SOAP envelopes through the WinHTTP transport to a small HTTP server started inside the
 * test, then compares what the server received and what the caller got back, as an answer or an
 * exception. Each call follows the same order: SetOptions chooses the SOAP version, PreparerAppel
 * gives the action, PosterTexte sends the envelope. An optional patcher rewrites the request, the
 * action and the answer, and leaves marks that show where it was applied.
 */
#include "net/TransportSoapWinHTTP.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/AttenteBloquante.h"
#include "core/ExceptionWinhttp.h"
#include "net/EnveloppeSoap.h"
#include "testhttpd/ServeurHttpTest.h"
#include "VerificationsTest.h"

namespace {

// Rewrites what goes out and what comes back, so that the test can see each hook was used.
class TPatcheurEssai : public TObjetInterfacable, public IPatcheurAppelSoap {
 public:
  TPatcheurEssai() : TObjetInterfacable(true) {}
  std::vector<uint8_t> PatcherRequete(const std::vector<uint8_t>& ARequete) override {
    std::vector<uint8_t> r = ARequete;
    const std::string ajout = "<!--requete-->";
    r.insert(r.end(), ajout.begin(), ajout.end());
    return r;
  }
  std::vector<uint8_t> PatcherReponse(const std::vector<uint8_t>& AReponse) override {
    // Counts the calls, so a test can tell an answer that skipped the patcher from one that went
    // through it.
    ++Reponses;
    std::vector<uint8_t> r = AReponse;
    const std::string ajout = "<!--reponse-->";
    r.insert(r.end(), ajout.begin(), ajout.end());
    return r;
  }
  // "urn:p#Op" becomes "urn:p#OpBis", which the server then sees in the content type of a SOAP 1.2
  // call.
  std::string PatcherSoapAction(const std::string& AAction) override { return AAction + "Bis"; }
  int Reponses = 0;
};

std::string Texte(const std::vector<uint8_t>& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }

// Only the namespace tells a SOAP 1.1 fault from a 1.2 one here; the local names are the same.
std::string Faute(const char* AEspace) {
  return std::string("<e:Envelope xmlns:e=\"") + AEspace + "\"><e:Body><e:Fault/></e:Body></e:Envelope>";
}

TEST(TransportSoapWinHTTP, PostsEachEnvelopeWithTheCallersSettings) {
  struct TCas {
    const char* Nom;
    bool Soap12;
    bool AvecPatcheur;
    // Several headers go in one string, separated by CRLF, with none after the last.
    std::string Entetes;
    std::string TypeContenuAttendu;
    // SOAP 1.2 carries the action as a parameter of Content-Type, whereas SOAP 1.1 sends it in
    // quotes on a line of its own.
    const char* SoapActionAttendue;  // null: no SOAPAction line
    std::string CorpsAttendu;
    std::string ReponseAttendue;
  } cas[] = {
      {"SOAP 1.2, nothing else", true, false, "", "application/soap+xml; charset=utf-8;action=\"urn:p#Op\"", nullptr,
       "<e/>", "<ok/>"},
      {"SOAP 1.2 with patcher and extra headers", true, true, "X-Essai: un\r\nX-Autre: deux",
       "application/soap+xml; charset=utf-8;action=\"urn:p#OpBis\"", nullptr, "<e/><!--requete-->",
       "<ok/><!--reponse-->"},
      {"SOAP 1.1", false, false, "X-Essai: un", "text/xml; charset=utf-8", "\"urn:p#Op\"", "<e/>", "<ok/>"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new server for each case, so the request count checked below belongs to that case alone.
    testhttpd::TServeurHttpTest serveur([](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) {
      r.AjouterEntete("Content-Type", "application/soap+xml; charset=utf-8");
      r.Corps = "<ok/>";
    });
    TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
    auto* patcheur = c.AvecPatcheur ? Creer<TPatcheurEssai>() : nullptr;
    IPtr<IPatcheurAppelSoap> gardePatcheur(patcheur);
    IPtr<IWebNode> transport = CreerInterface<IWebNode, TTransportSoapWinHTTP>(
        serveur.Url("/port.svc?x=1&y=2"), session, CreerInterface<IAttente, TAttenteBloquante>(), c.Entetes, nullptr,
        true, gardePatcheur, TypeTimeOutsSoap{0, 5000, 5000, 5000});
    transport->SetOptions(c.Soap12 ? wnoSOAP12 : 0);
    transport->PreparerAppel("urn:p#Op");
    EXPECT_EQ(Texte(transport->PosterTexte("<e/>")), c.ReponseAttendue);

    ASSERT_EQ(serveur.NombreRequetes(), 1u);
    const testhttpd::TRequeteRecue q = serveur.Requetes()[0];
    EXPECT_EQ(q.Methode, "POST");
    EXPECT_EQ(q.Cible, "/port.svc?x=1&y=2");
    EXPECT_EQ(q.Version, "HTTP/1.1");
    EXPECT_EQ(q.Entete("Content-Type"), c.TypeContenuAttendu);
    // The type must replace any default one, not be sent next to it.
    EXPECT_EQ(q.NombreEntetes("Content-Type"), 1);
    EXPECT_EQ(q.AEntete("SOAPAction"), c.SoapActionAttendue != nullptr);
    if (c.SoapActionAttendue) {
      EXPECT_EQ(q.Entete("SOAPAction"), c.SoapActionAttendue);
    }
    // A header that was not sent reads as an empty string, which covers the case without extra
    // headers.
    EXPECT_EQ(q.Entete("X-Essai"), c.Entetes.empty() ? "" : "un");
    if (c.AvecPatcheur) {
      EXPECT_EQ(q.Entete("X-Autre"), "deux");
    }
    EXPECT_EQ(q.Corps, c.CorpsAttendu);
    EXPECT_EQ(q.Entete("User-Agent").rfind("Solvard test", 0), 0u) << q.Entete("User-Agent");
    EXPECT_EQ(q.Entete("Cookie"), "");
  }
}

TEST(TransportSoapWinHTTP, ErrorAnswersAndEmptyBodies) {
  struct TCas {
    const char* Nom;
    int Statut;
    std::string TypeContenu;
    std::string Corps;
    bool Soap12;
    // An error status is handed back only when the body is a fault in the namespace of the SOAP
    // version in use. With status 500, the 1.1 fault passes under SOAP 1.1 and raises under SOAP
    // 1.2; a page, broken XML or no body raises with its own status.
    int CodeAttendu;  // 0: handed back to the caller
  } cas[] = {
      {"SOAP 1.2 fault with status 500", 500, "application/soap+xml; charset=utf-8", Faute(EspaceNomsSoap12), true, 0},
      {"SOAP 1.1 fault with status 500 under SOAP 1.1", 500, "text/xml", Faute(EspaceNomsSoap11), false, 0},
      {"a fault of the other version is no fault", 500, "text/xml", Faute(EspaceNomsSoap11), true, 500},
      {"HTML page", 500, "text/html", "<html>panne</html>", true, 500},
      {"XML that does not parse", 502, "text/xml", "<a", true, 502},
      {"no body", 503, "", "", true, 503},
      {"empty 200", 200, "", "", true, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    testhttpd::TServeurHttpTest serveur([&c](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) {
      r.Statut = c.Statut;
      r.Raison = "Etat";
      // The cases without a body also go out without a Content-Type line.
      if (!c.TypeContenu.empty()) r.AjouterEntete("Content-Type", c.TypeContenu);
      r.Corps = c.Corps;
    });
    TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
    auto* patcheur = Creer<TPatcheurEssai>();
    // Holds its own reference, so the counter can still be read through the raw pointer after the
    // call.
    IPtr<IPatcheurAppelSoap> gardePatcheur(patcheur);
    TTransportSoapWinHTTP* t = Creer<TTransportSoapWinHTTP>(serveur.Url("/p"), session, CreerInterface<IAttente, TAttenteBloquante>(),
                                                            "", nullptr, false, gardePatcheur,
                                                            TypeTimeOutsSoap{0, 5000, 5000, 5000});
    IPtr<IWebNode> garde(t);
    t->SetOptions(c.Soap12 ? wnoSOAP12 : 0);
    t->PreparerAppel("urn:p#Op");
    if (c.CodeAttendu == 0) {
      const std::vector<uint8_t> r = t->PosterTexte("<e/>");
      // The answer goes back as it came (through the patcher only when there is one to patch).
      EXPECT_EQ(Texte(r), c.Corps.empty() ? "" : c.Corps + "<!--reponse-->");
      // An empty 200 is a valid answer, but there is nothing in it to patch.
      EXPECT_EQ(patcheur->Reponses, c.Corps.empty() ? 0 : 1);
    } else {
      EXPECT_TRUE(testsolvard::LeveEt<EExceptionSoapWinhttp>([&] { t->PosterTexte("<e/>"); }, [&](const EExceptionSoapWinhttp& e) {
        EXPECT_EQ(e.CodeHttp(), c.CodeAttendu);
        // The exception carries the body exactly as the server sent it, without the patcher's
        // mark.
        EXPECT_EQ(e.Message(), c.Corps);
      }));
      EXPECT_EQ(patcheur->Reponses, 0);
    }
  }
}

}  // namespace

// A SOAP call (a certificate creation, a password change) whose kept-alive connection dies before
// the answer fails, and is not posted a second time behind the caller's back.
TEST(TransportSoapWinHTTP, ACallWhoseConnectionDiesBeforeTheAnswerFailsAndIsPostedOnce) {
  // Atomic because the handler runs on the server's side, apart from the test's own thread.
  std::atomic<int> vues{0};
  testhttpd::TServeurHttpTest serveur([&](const testhttpd::TRequeteRecue&, testhttpd::TReponse& r) {
    // Only the second request loses its connection. A silent retry would arrive as the third, get
    // "<ok/>" and make the call look successful.
    if (++vues == 2) {
      r.Action = testhttpd::TypeActionReponse::tarFermer;
      return;
    }
    r.AjouterEntete("Content-Type", "application/soap+xml; charset=utf-8");
    r.Corps = "<ok/>";
  });
  TSessionClientsHttp session(TypeInfoCreationSessionClientsHttp{"Solvard test", {}, false, false, false});
  IPtr<IWebNode> transport = CreerInterface<IWebNode, TTransportSoapWinHTTP>(
      serveur.Url("/port.svc"), session, CreerInterface<IAttente, TAttenteBloquante>(), "", nullptr, true, nullptr,
      TypeTimeOutsSoap{0, 5000, 5000, 5000});
  transport->SetOptions(wnoSOAP12);
  transport->PreparerAppel("urn:p#CreerCertificat");
  // This first call must succeed, so that there is an open connection for the second to reuse.
  EXPECT_EQ(Texte(transport->PosterTexte("<e/>")), "<ok/>");
  // 12030 is ERROR_WINHTTP_CONNECTION_ERROR, the WinHTTP code for a connection that was reset or
  // ended.
  EXPECT_TRUE(testsolvard::LeveEt<EExceptionWinhttp>([&] { transport->PosterTexte("<e n=\"2\"/>"); },
                                                    [](const EExceptionWinhttp& e) { EXPECT_EQ(e.Code(), 12030u); }));
  const auto q = serveur.Requetes();
  ASSERT_EQ(q.size(), 2u) << "the second call reached the server once";
  // The same connection number proves that the second call went out on the kept-alive connection,
  // which is where an automatic resend would be tempting.
  EXPECT_EQ(q[1].NumeroConnexion, q[0].NumeroConnexion);
  EXPECT_EQ(q[1].Corps, "<e n=\"2\"/>");
}
