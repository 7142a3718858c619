#pragma once
// TLS over OpenSSL with memory BIOs: the session owns no socket. The caller hands in the bytes it
// received and sends the bytes the session hands back. A client always verifies the server's chain
// (system bundle plus the user's and machine's "ROOT" stores) and its host name or IP address;
// nothing turns that off.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace tls {

// A failure of the TLS layer: an OpenSSL error code (or a verification result) and its text.
class EErreurTls : public std::runtime_error {
 public:
  EErreurTls(uint32_t ACode, std::string ATexte) : std::runtime_error(ATexte), Code(ACode), Texte(std::move(ATexte)) {}
  uint32_t Code;
  std::string Texte;
};

struct TParametresTls {
  bool Client = true;
  // Client: the name (or IP address) the server's certificate must carry. Required.
  std::string NomServeur;
  // TLS 1.0 and 1.1 accepted besides 1.2 and 1.3.
  bool AnciennesVersions = false;
  // Own certificate and key (a server's identity, or a client certificate); may be null for a client.
  X509* Certificat = nullptr;
  EVP_PKEY* Cle = nullptr;
  // Issuers sent with the certificate.
  std::vector<X509*> Chaine;
  // Client without a certificate: asked when the server requests one, with the names of the
  // authorities the server accepts (one line each). Sets a certificate, its key and the issuers
  // to send with it (new references, taken by the session) or leaves them null to go on without.
  // What it throws comes out of Recevoir.
  std::function<void(const std::vector<std::string>& AAutorites, X509*& ACertificat, EVP_PKEY*& ACle,
                     std::vector<X509*>& AChaine)>
      ChoisirCertificatClient;
};

enum class TypeEtapeTls {
  etNegociation,  // handshake under way
  etEtablie,      // application data may flow
  etFermeture,    // our close_notify was sent; the peer's answer ends the session
  etFermee,       // the peer's close_notify arrived (answered with ours), or it answered ours
};

class TSessionTls {
 public:
  explicit TSessionTls(const TParametresTls& AParametres);
  ~TSessionTls();
  TSessionTls(const TSessionTls&) = delete;
  TSessionTls& operator=(const TSessionTls&) = delete;

  // Starts the handshake (a client queues its ClientHello; a server waits for it).
  void Demarrer();
  // Bytes from the peer. Returns false when nothing could be done with them yet (an incomplete
  // record); they are kept until the rest arrives.
  [[nodiscard]] bool Recevoir(const uint8_t* ADonnees, size_t ALongueur);
  // Application bytes, encrypted into records queued for the peer.
  void Chiffrer(const uint8_t* ADonnees, size_t ALongueur);
  // Queues close_notify; the session is closed once the peer's answer is received (at once when
  // the peer had closed first).
  void Fermer();

  [[nodiscard]] std::string ExtraireAEnvoyer();
  [[nodiscard]] std::string ExtraireDechiffre();
  TypeEtapeTls Etape() const { return FEtape; }

  // "TLS 1.2", "TLS 1.3", ... and whether the version is obsolete.
  std::string Protocole(bool& AObsolete) const;
  // Cipher-suite name and its two-byte number; false when there is none yet.
  bool SuiteChiffrement(std::string& ANom, uint16_t& ANumero) const;

 private:
  void Avancer(bool& AProgres);
  void LireApplication(bool& AProgres);
  [[noreturn]] void Echec(int ARetour);
  static int DemandeCertificatClient(SSL* ASsl, X509** ACertificat, EVP_PKEY** ACle);

  struct TEtat;
  std::unique_ptr<TEtat> F;
  TypeEtapeTls FEtape = TypeEtapeTls::etNegociation;
  bool FDemarree = false;
};

}  // namespace tls
