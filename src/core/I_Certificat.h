#pragma once
// A certificate with its keys (implemented by net/Certificat's TCertificat over the certificate
// stores of platform/certstore). Declared here because the HTTP client presents client certificates.
//
// Instants are milliseconds since 1601-01-01 UTC. Hash algorithms are named by their pseudo-handle
// codes (0x21 MD5, 0x31 SHA-1, 0x41 SHA-256, platform/crypto/Crypto.h).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/certstore/Magasin.h"
#include "platform/rtl/Interface.h"

// Extended-key-usage roles.
enum TypeRoleCertificat : uint8_t { rcAuthentificationClient, rcAuthentificationServeur, rcConnexionCarteAPuce };
struct TypeRolesCertificat {
  uint8_t Bits = 0;
  constexpr TypeRolesCertificat() = default;
  constexpr TypeRolesCertificat(std::initializer_list<TypeRoleCertificat> AValeurs) {
    for (auto v : AValeurs) Bits = static_cast<uint8_t>(Bits | (1u << v));
  }
  constexpr bool Contient(TypeRoleCertificat AValeur) const { return (Bits >> AValeur) & 1u; }
  constexpr void Inclure(TypeRoleCertificat AValeur) { Bits = static_cast<uint8_t>(Bits | (1u << AValeur)); }
  friend constexpr bool operator==(TypeRolesCertificat, TypeRolesCertificat) = default;
};

// Key usages (the first byte of the key-usage extension).
enum TypeUsageCle : uint8_t {
  ucChiffrementSeul,
  ucSignatureCrl,
  ucSignatureCrlHorsLigne,
  ucSignatureCertificat,
  ucAccordCle,
  ucChiffrementDonnees,
  ucChiffrementCle,
  ucNonRepudiation,
  ucSignatureNumerique,
};
struct TypeUsagesCle {
  uint16_t Bits = 0;
  constexpr TypeUsagesCle() = default;
  constexpr TypeUsagesCle(std::initializer_list<TypeUsageCle> AValeurs) {
    for (auto v : AValeurs) Bits = static_cast<uint16_t>(Bits | (1u << v));
  }
  constexpr bool Contient(TypeUsageCle AValeur) const { return (Bits >> AValeur) & 1u; }
  constexpr void Inclure(TypeUsageCle AValeur) { Bits = static_cast<uint16_t>(Bits | (1u << AValeur)); }
  constexpr bool EstVide() const { return Bits == 0; }
  friend constexpr TypeUsagesCle operator&(TypeUsagesCle A, TypeUsagesCle B) {
    TypeUsagesCle r;
    r.Bits = static_cast<uint16_t>(A.Bits & B.Bits);
    return r;
  }
  friend constexpr bool operator==(TypeUsagesCle, TypeUsagesCle) = default;
};

// Padding of RSA encryption.
enum class TypeRemplissageChiffrement { trcPkcs1, trcOaepSha1, trcOaepSha256 };

// Name-string forms (with the flags of platform/certstore/NomX509.h).
inline constexpr uint32_t CERT_SIMPLE_NAME_STR = 1;
inline constexpr uint32_t CERT_OID_NAME_STR = 2;
inline constexpr uint32_t CERT_X500_NAME_STR = 3;
inline constexpr uint32_t CERT_NAME_STR_REVERSE_FLAG = 0x02000000;

// Certificate property identifiers read through GetPropriete.
inline constexpr uint32_t CERT_SHA1_HASH_PROP_ID = 3;
inline constexpr uint32_t CERT_MD5_HASH_PROP_ID = 4;
inline constexpr uint32_t CERT_FRIENDLY_NAME_PROP_ID = 11;
inline constexpr uint32_t CERT_SHA256_HASH_PROP_ID = 107;

class ICertificat : public virtual IInterface {
 public:
  VR_INTERFACE(ICertificat, "{4B874E05-3674-4486-A202-ED29CC1A5BA1}");
  virtual std::string GetNomEmetteur(uint32_t AFormeChaine) = 0;
  virtual std::string GetNomSujet(uint32_t AFormeChaine) = 0;
  virtual TypeRolesCertificat GetRoles() = 0;
  virtual bool AClePrivee() = 0;
  virtual TypeUsagesCle GetUsagesCle() = 0;
  virtual int64_t GetDebutValidite() = 0;
  virtual int64_t GetFinValidite() = 0;
  virtual std::vector<uint8_t> GetEmpreinte(uint32_t AAlgoHachage) = 0;
  virtual std::string GetNomConvivial() = 0;
  virtual std::vector<std::string> GetNomsDns() = 0;
  virtual std::vector<uint8_t> GetIdentifiantCleSujet() = 0;
  virtual std::vector<uint8_t> GetIdentifiantCleAutorite() = 0;
  virtual std::string GetUrlCertificatEmetteur() = 0;
  // The certificate as its store holds it; with ADetacher the wrapper forgets it.
  virtual certstore::PContexte GetContexte(bool ADetacher) = 0;
  virtual std::vector<uint8_t> GetPropriete(uint32_t AIdPropriete) = 0;
  virtual void ModifierDroitsClePrivee(const std::string& ASddl) = 0;
  virtual std::vector<uint8_t> Signer(const std::vector<uint8_t>& ADonnees, uint32_t AAlgoHachage) = 0;
  // An enveloped XML signature of the whole document, with this certificate in its KeyInfo.
  virtual std::string SignerXml(const std::string& ADocument, const std::string& AMethodeSignature,
                                const std::string& ACanonisation) = 0;
  virtual void VerifierSignature(const std::vector<uint8_t>& ADonnees, const std::vector<uint8_t>& ASignature,
                                 uint32_t AAlgoHachage) = 0;
  virtual std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& ADonnees, TypeRemplissageChiffrement ARemplissage) = 0;
  // False, with an empty result, when the data do not decrypt with this key.
  virtual bool Dechiffrer(const std::vector<uint8_t>& ADonnees, TypeRemplissageChiffrement ARemplissage,
                          std::vector<uint8_t>& AResultat) = 0;
  virtual bool EstEmisPar(const std::string& ANomEmetteur, const std::vector<uint8_t>& ANumeroSerie) = 0;
  virtual IPtr<ICertificat> Dupliquer() = 0;
  virtual bool EstValideA(int64_t AInstant) = 0;
  virtual void VerifierPeriodeValidite() = 0;
  virtual void VerifierClePrivee() = 0;
};
