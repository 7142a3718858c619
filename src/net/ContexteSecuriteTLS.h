#pragma once
// TLS security contexts that own no socket: the caller feeds the bytes it receives and sends the
// bytes the context hands back. An identity holds one side's parameters (client or server, with or
// without a certificate); a context runs the handshake, encrypts and decrypts application data and
// closes the session. A client always verifies the server's certificate chain and name.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/I_Certificat.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "platform/tls/SessionTls.h"

RESOURCESTRING(ContexteSecuriteTLS_RS_EchecTLS_DS, "Impossible de sécuriser l'échange avec TLS (0x%0:.8x - %1:s)");
RESOURCESTRING(ContexteSecuriteTLS_RS_ImpossibleEnLEtat_D,
               "L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans l'état attendu (%d).");
RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientIntrouvable,
               "Impossible de trouver un certificat client pour poursuivre l'échange TLS - Autorité de certification :");
RESOURCESTRING(ContexteSecuriteTLS_RS_SuiteInaccessible,
               "Les informations sur la suite de chiffrement ne sont pas accessibles.");
RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientServeur,
               "On ne gère pas encore côté serveur la présence d'un certificat client.");

VR_DECLARE_EXCEPTION(EContexteSecuriteTLS, Exception);

enum TypeEtatContexteTLS : uint8_t { ectNonDemarre, ectNegociation, ectEtabli, ectFermeture, ectFerme, ectAbandonne };

// Request flags the mail client passes (sequence and replay detection, confidentiality, stream).
inline constexpr uint32_t FLAGS_CONTEXTE_TLS_SMTP = 0x801C;
// Request flags of the server side of an in-memory exchange.
inline constexpr uint32_t FLAGS_CONTEXTE_TLS_SERVEUR = 0x1001C;
// Only the credentials given may be used: a server's request for a client certificate ends the
// exchange instead of a search of the user's store.
inline constexpr uint32_t FLAG_CONTEXTE_TLS_IDENTIFICATION_FOURNIE = 0x80;

class IInfoIdentificationTLS;
// The context's answer to a server's request for a client certificate: the new identity is kept.
using TChoixIdentificationTLS = std::function<void(const IPtr<IInfoIdentificationTLS>&)>;

class IInfoIdentificationTLS : public virtual IInterface {
 public:
  VR_INTERFACE(IInfoIdentificationTLS, "{881813CB-1752-49AD-9869-CC61351C9A28}");
  // A new session with this side's parameters.
  // A new session with this side's parameters. A client without a certificate asks itself for one
  // when the server requests it, and hands the identity it chose to AChoix.
  virtual std::unique_ptr<tls::TSessionTls> CreerSession(const TChoixIdentificationTLS& AChoix) = 0;
  // The identity to go on with when the server asks for a client certificate; AAutorites are the
  // authorities the server accepts. Raises when none can be offered.
  virtual IPtr<IInfoIdentificationTLS> ChoisirCertificatClient(const std::vector<std::string>& AAutorites) = 0;
  virtual bool EstClient() = 0;
  // The certificate this identity presents, or nil.
  virtual IPtr<ICertificat> GetCertificat() = 0;
  virtual std::string GetNomServeur() = 0;
  virtual uint32_t GetFlags() = 0;
};

class IContexteSecuriteTLS : public virtual IInterface {
 public:
  VR_INTERFACE(IContexteSecuriteTLS, "{72A36F29-B556-4376-A3E3-9ABFB50C8C1F}");
  virtual TypeEtatContexteTLS GetEtat() = 0;
  virtual void Demarrer() = 0;
  virtual void Terminer() = 0;
  virtual void Abandonner() = 0;
  virtual void Chiffrer(const std::string& ADonnees) = 0;
  [[nodiscard]] virtual std::string ExtraireDonneesRecues() = 0;
  // False: more bytes are needed before anything can be done.
  [[nodiscard]] virtual bool RecevoirDonnees(const std::string& ADonnees) = 0;
  [[nodiscard]] virtual std::string ExtraireDonneesAEnvoyer() = 0;
  virtual void GetDescriptionConnexion(std::string& ADescription, bool& AProtocoleObsolete) = 0;
};

IPtr<IInfoIdentificationTLS> CreerIdentificationTLSClient(const std::string& ANomServeur, bool AAnciennesVersions,
                                                          const IPtr<ICertificat>& ACertificat, uint32_t AFlags);
IPtr<IInfoIdentificationTLS> CreerIdentificationTLSServeur(const IPtr<ICertificat>& ACertificat, bool AAnciennesVersions,
                                                           uint32_t AFlags);
IPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(const IPtr<IInfoIdentificationTLS>& AIdentite);
