#pragma once
// A throw-away public-key infrastructure for tests, made in memory at test time (nothing is read
// from or written to disk unless a test asks for files).
//
//   testpki::TAutoriteTest ca("Solvard Test CA");            // self-signed root
//   auto serveur = ca.EmettreServeur();                       // CN=localhost, SAN localhost + 127.0.0.1
//   auto client  = ca.EmettreClient("Jean Dupont");           // clientAuth, e-mail optional
//   auto perime  = ca.Emettre({.NomCommun = "localhost", .Noms = {"localhost", "127.0.0.1"},
//                              .DebutJours = -30, .FinJours = -1});   // expired
//   auto inter   = ca.EmettreAutorite("Solvard Intermediate");        // sub-CA (signs with .Emettre)
//   std::vector<uint8_t> pfx = client.ExporterPkcs12("secret");       // PKCS #12, AES-256
//
// Keys are EC P-256 by default (fast to make); ask for RSA 2048 where a test needs RSA.
// Objects are reference counted by OpenSSL; TIdentiteTest copies share them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace testpki {

enum class TypeCleTest { tcEcP256, tcRsa2048 };

using TX509 = std::shared_ptr<X509>;
using TCle = std::shared_ptr<EVP_PKEY>;

// Takes ownership of a pointer OpenSSL handed out (no extra reference is added).
TX509 PrendreX509(X509* ACertificat);
TCle PrendreCle(EVP_PKEY* ACle);
// Shares an existing pointer (adds a reference).
TX509 PartagerX509(X509* ACertificat);
TCle PartagerCle(EVP_PKEY* ACle);

// What a certificate is made from.
struct TDemandeCertificat {
  std::string NomCommun;                 // CN of the subject
  std::vector<std::string> Noms;         // subjectAltName: IP addresses and DNS names
  std::string Email;                     // adds emailAddress to the subject and SAN when set
  std::string Organisation;              // O of the subject when set
  int DebutJours = -1;                   // notBefore, days from now
  int FinJours = 365;                    // notAfter, days from now
  bool Autorite = false;                 // basicConstraints CA:TRUE, keyCertSign
  bool UsageServeur = false;             // extendedKeyUsage serverAuth
  bool UsageClient = false;              // extendedKeyUsage clientAuth
  TypeCleTest TypeCle = TypeCleTest::tcEcP256;
  int64_t NumeroSerie = 0;               // 0: a random serial
};

// A certificate, its private key and the chain above it (issuers, without the root).
struct TIdentiteTest {
  TX509 Certificat;
  TCle Cle;
  std::vector<TX509> Chaine;

  std::string CertificatPem() const;
  std::vector<uint8_t> CertificatDer() const;
  // PKCS #8, unencrypted.
  std::string ClePem() const;
  // Certificate, then the chain, in PEM.
  std::string ChainePem() const;
  // PKCS #12 with the key, the certificate and the chain; AES-256/SHA-256 (OpenSSL 3 defaults),
  // or the old RC2/3DES form when AAncienFormat (needs the legacy provider to read back).
  std::vector<uint8_t> ExporterPkcs12(const std::string& AMotDePasse, const std::string& ANomConvivial = "",
                                      bool AAncienFormat = false) const;
  // SHA-1 of the DER form (the "thumbprint").
  std::vector<uint8_t> Empreinte() const;
};

class TAutoriteTest {
 public:
  explicit TAutoriteTest(const std::string& ANom = "Solvard Test CA", TypeCleTest ATypeCle = TypeCleTest::tcEcP256);
  // An authority kept in a folder ("autorite.pem" and its key "autorite.key", 0600): read back when
  // both are there, else made and written, so that what it issued stays trusted between runs.
  static TAutoriteTest DansDossier(const std::string& ADossier, const std::string& ANom);
  // A sub-authority signed by this one (for chains).
  TAutoriteTest EmettreAutorite(const std::string& ANom) const;

  const TIdentiteTest& Identite() const { return FIdentite; }
  X509* Certificat() const { return FIdentite.Certificat.get(); }
  std::string CertificatPem() const { return FIdentite.CertificatPem(); }

  // Any certificate signed by this authority.
  TIdentiteTest Emettre(const TDemandeCertificat& ADemande) const;
  // A TLS server certificate for the given names (default: localhost and 127.0.0.1).
  TIdentiteTest EmettreServeur(const std::vector<std::string>& ANoms = {"localhost", "127.0.0.1"},
                               int ADebutJours = -1, int AFinJours = 365) const;
  // A TLS client certificate.
  TIdentiteTest EmettreClient(const std::string& ANomCommun, const std::string& AEmail = "",
                              TypeCleTest ATypeCle = TypeCleTest::tcEcP256) const;

 private:
  struct TVide {};
  explicit TAutoriteTest(TVide) {}
  TIdentiteTest FIdentite;
};

// A self-signed certificate (not from any authority): for "untrusted" cases.
TIdentiteTest AutoSigne(const TDemandeCertificat& ADemande);

// Writes text to a file in a directory (created 0700 when missing); returns the path.
std::string EcrireFichier(const std::string& ARepertoire, const std::string& ANom, const std::string& AContenu);

}  // namespace testpki
