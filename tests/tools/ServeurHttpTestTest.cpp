// The loopback peers other tests rely on, checked with libcurl's easy interface.

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <openssl/pkcs12.h>
#include <openssl/x509_vfy.h>

#include "testhttpd/ServeurHttpTest.h"
#include "testpki/TestPki.h"

using namespace testhttpd;

namespace {

// Starts throwaway loopback servers and proxies and checks through libcurl that they answer,
// refuse, stall or close as scripted. Most requests go through Demander, which opens a new curl
// handle per call, so no connection or credential carries over from one to the next. The tests
// then compare what curl saw with what the peer recorded, since a refused handshake must leave no
// request behind. The last test uses no network: it exports a client identity as PKCS#12 and reads
// it back with OpenSSL.
size_t Ajouter(char* p, size_t t, size_t n, void* s) {
  static_cast<std::string*>(s)->append(p, t * n);
  return t * n;
}

// Code tells whether the transfer worked, Statut what the peer answered: a 407 to a plain request
// still gives CURLE_OK, and Statut stays 0 when no response came.
struct TResultatCurl {
  CURLcode Code = CURLE_OK;
  long Statut = 0;
  std::string Corps;
};

// One request through curl, trusting the given CA PEM blob only.
TResultatCurl Demander(const std::string& AUrl, const std::string& ACaPem, const testpki::TIdentiteTest* AClient = nullptr,
                       const std::string& AProxy = "", long AAuthProxy = 0, const std::string& ACorps = "") {
  CURL* c = curl_easy_init();
  TResultatCurl r;
  curl_easy_setopt(c, CURLOPT_URL, AUrl.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Ajouter);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.Corps);
  // An empty string is not the same as leaving the option unset: it turns off proxies named in the
  // environment, which could otherwise catch loopback requests.
  curl_easy_setopt(c, CURLOPT_PROXY, AProxy.c_str());
  curl_blob ca{const_cast<char*>(ACaPem.data()), ACaPem.size(), CURL_BLOB_COPY};
  if (!ACaPem.empty()) curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &ca);
  std::string cert, cle;
  if (AClient) {
    cert = AClient->ChainePem();
    cle = AClient->ClePem();
    curl_blob bc{cert.data(), cert.size(), CURL_BLOB_COPY};
    curl_blob bk{cle.data(), cle.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &bc);
    curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &bk);
  }
  // With 0 no credentials are set, so the proxy's 407 comes back as the final answer.
  if (AAuthProxy) {
    curl_easy_setopt(c, CURLOPT_PROXYAUTH, AAuthProxy);
    curl_easy_setopt(c, CURLOPT_PROXYUSERPWD, "jean:s3cret");
  }
  // Setting a body turns the request into a POST. curl keeps only the pointer, so ACorps must live
  // until the transfer ends.
  if (!ACorps.empty()) curl_easy_setopt(c, CURLOPT_POSTFIELDS, ACorps.c_str());
  r.Code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.Statut);
  curl_easy_cleanup(c);
  return r;
}

}  // namespace

TEST(ServeurHttpTest, AnswersScriptedResponseOverHttpsAndRecordsTheRequest) {
  testpki::TAutoriteTest ca;
  TOptionsServeur o;
  o.Tls = ca.EmettreServeur();
  TServeurHttpTest srv([](const TRequeteRecue& q, TReponse& r) { r.Corps = q.Methode + " " + q.Cible + " " + q.Corps; }, o);
  // The same certificate has to pass curl's host name check for the address and for the name.
  for (const char* hote : {"127.0.0.1", "localhost"}) {
    TResultatCurl r = Demander(srv.Url("/a?b=1", hote), ca.CertificatPem(), nullptr, "", 0, "xyz");
    ASSERT_EQ(r.Code, CURLE_OK) << hote;
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Corps, "POST /a?b=1 xyz");
  }
  ASSERT_EQ(srv.NombreRequetes(), 2u);
  EXPECT_TRUE(srv.Requetes()[0].Tls);
  EXPECT_EQ(srv.Requetes()[0].Entete("content-length"), "3");
}

TEST(ServeurHttpTest, UntrustedExpiredOrWrongNameCertificatesAreRefusedByAVerifyingClient) {
  testpki::TAutoriteTest ca, autre("Other CA");
  // Each identity breaks one check only: the first has another issuer, the second a validity
  // already over, the third a name that isn't the host's.
  struct {
    testpki::TIdentiteTest Identite;
    const char* Cas;
  } cas[] = {{autre.EmettreServeur(), "untrusted"},
             {ca.EmettreServeur({"localhost", "127.0.0.1"}, -30, -1), "expired"},
             {ca.EmettreServeur({"example.org"}), "wrong host"}};
  for (auto& c : cas) {
    TOptionsServeur o;
    o.Tls = c.Identite;
    TServeurHttpTest srv([](const TRequeteRecue&, TReponse&) {}, o);
    TResultatCurl r = Demander(srv.Url("/"), ca.CertificatPem());
    EXPECT_EQ(r.Code, CURLE_PEER_FAILED_VERIFICATION) << c.Cas;
    // Verification fails during the handshake, before curl sends any HTTP, so nothing may be
    // recorded.
    EXPECT_EQ(srv.NombreRequetes(), 0u) << c.Cas;
  }
}

TEST(ServeurHttpTest, RequiredClientCertificateIsVerifiedAndRecorded) {
  testpki::TAutoriteTest ca;
  TOptionsServeur o;
  o.Tls = ca.EmettreServeur();
  o.AutoritesClients = {ca.Identite().Certificat};
  o.ExigerCertificatClient = true;
  TServeurHttpTest srv([](const TRequeteRecue&, TReponse&) {}, o);
  // Only failure is asserted, not a precise code: depending on the TLS version, the client may
  // learn of the refusal during the handshake or at its first read.
  EXPECT_NE(Demander(srv.Url("/"), ca.CertificatPem()).Code, CURLE_OK);
  EXPECT_EQ(srv.NombreRequetes(), 0u);
  testpki::TIdentiteTest client = ca.EmettreClient("Jean Dupont", "jean@example.org");
  ASSERT_EQ(Demander(srv.Url("/"), ca.CertificatPem(), &client).Code, CURLE_OK);
  ASSERT_EQ(srv.NombreRequetes(), 1u);
  EXPECT_NE(srv.Requetes()[0].SujetCertificatClient.find("CN=Jean Dupont"), std::string::npos);
}

TEST(ServeurHttpTest, StallAndCloseActions) {
  TServeurHttpTest srv([](const TRequeteRecue& q, TReponse& r) {
    r.Action = q.Cible == "/stall" ? TypeActionReponse::tarBloquer : TypeActionReponse::tarFermer;
  });
  EXPECT_EQ(Demander(srv.Url("/close"), "").Code, CURLE_GOT_NOTHING);
  // Demander sets no time limit and would wait on a stalled answer, hence a handle of its own
  // here.
  CURL* c = curl_easy_init();
  std::string url = srv.Url("/stall");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 200L);
  EXPECT_EQ(curl_easy_perform(c), CURLE_OPERATION_TIMEDOUT);
  curl_easy_cleanup(c);
  // Both requests count although neither got a response.
  EXPECT_EQ(srv.NombreRequetes(), 2u);
}

TEST(ProxyTest, AsksThenRelaysOrTunnelsWithBasicAndDigest) {
  testpki::TAutoriteTest ca;
  TOptionsServeur o;
  o.Tls = ca.EmettreServeur();
  TServeurHttpTest https([](const TRequeteRecue&, TReponse& r) { r.Corps = "secure"; }, o);
  TServeurHttpTest http([](const TRequeteRecue& q, TReponse& r) { r.Corps = "plain " + q.Corps; });
  for (long schema : {CURLAUTH_BASIC, CURLAUTH_DIGEST}) {
    TOptionsProxy p;
    p.Basic = p.Digest = true;
    p.Identifiant = "jean";
    p.MotDePasse = "s3cret";
    // A new proxy for each scheme, so the 407 count and the first recorded request belong to this
    // pass alone.
    TProxyTest proxy(p);
    std::string adresse = "http://" + proxy.Adresse();
    EXPECT_EQ(Demander(http.Url("/x"), "", nullptr, adresse).Statut, 407);
    TResultatCurl r = Demander(http.Url("/x"), "", nullptr, adresse, schema, "body");
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Corps, "plain body");
    // An https URL makes curl open a CONNECT tunnel, so the certificate checked against the CA is
    // the server's, not the proxy's.
    r = Demander(https.Url("/y"), ca.CertificatPem(), nullptr, adresse, schema);
    EXPECT_EQ(r.Code, CURLE_OK);
    EXPECT_EQ(r.Corps, "secure");
    // A lower bound, as the request without credentials gives one 407 and a Digest exchange needs
    // further challenges.
    EXPECT_GE(proxy.Nombre407(), 1);
    auto premier = proxy.Requetes().front();
    EXPECT_EQ(premier.NombreEntetes("Proxy-Authorization"), 0);
  }
}

TEST(TestPki, Pkcs12ExportReadsBackWithChain) {
  testpki::TAutoriteTest racine;
  testpki::TAutoriteTest inter = racine.EmettreAutorite("Intermediate");
  testpki::TIdentiteTest client = inter.EmettreClient("Marie", "", testpki::TypeCleTest::tcRsa2048);
  ASSERT_EQ(client.Chaine.size(), 1u);
  std::vector<uint8_t> pfx = client.ExporterPkcs12("mot de passe", "Marie");
  // d2i_PKCS12 advances the pointer it is given, so it gets a copy.
  const unsigned char* p = pfx.data();
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size()));
  ASSERT_NE(p12, nullptr);
  EVP_PKEY* cle = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* ca = nullptr;
  ASSERT_EQ(PKCS12_parse(p12, "mot de passe", &cle, &cert, &ca), 1);
  EXPECT_EQ(X509_cmp(cert, client.Certificat.get()), 0);
  EXPECT_EQ(EVP_PKEY_get_base_id(cle), EVP_PKEY_RSA);
  EXPECT_EQ(sk_X509_num(ca), 1);
  EVP_PKEY_free(cle);
  X509_free(cert);
  // Frees the certificates along with the stack; the parsed key and leaf are owned here too and
  // freed separately.
  sk_X509_pop_free(ca, X509_free);
  PKCS12_free(p12);
  EXPECT_EQ(PKCS12_parse(nullptr, "x", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(client.Empreinte().size(), 20u);
}
