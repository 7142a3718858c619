#pragma once
// Hashes, random bytes, symmetric ciphers and signatures on OpenSSL 3, named the way the calling
// code names them: algorithms by the system's algorithm pseudo-handle codes (0x21 MD5, 0x41
// SHA-256, 0x1A1 AES-CBC, ...). Failures raise EErreurCrypto with OpenSSL's error code, its text
// and the failing OpenSSL function, which the core wrappers turn into the program's messages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/evp.h>
#include <openssl/types.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

namespace crypto {

using TOctets = std::vector<uint8_t>;

// Algorithm pseudo-handles.
inline constexpr uint32_t AlgoMd5 = 0x21;
inline constexpr uint32_t AlgoSha1 = 0x31;
inline constexpr uint32_t AlgoSha256 = 0x41;
inline constexpr uint32_t AlgoSha384 = 0x51;
inline constexpr uint32_t AlgoSha512 = 0x61;
inline constexpr uint32_t AlgoAesCbc = 0x1A1;
inline constexpr uint32_t Algo3DesCbc = 0x141;
inline constexpr uint32_t AlgoChacha20Poly1305 = 0x3A1;

// A failed OpenSSL call: Code is OpenSSL's packed error code (ERR_get_error), Fonction the call.
class EErreurCrypto : public Exception {
 public:
  EErreurCrypto(uint32_t ACode, std::string ATexte, std::string AFonction);
  const char* ClassName() const noexcept override { return "EErreurCrypto"; }
  uint32_t Code;
  std::string Texte;
  std::string Fonction;
};
// Raises EErreurCrypto from the thread's OpenSSL error queue (emptied) for the given function.
[[noreturn]] void LeverErreurOpenSsl(const char* AFonction);
// An algorithm code that names no algorithm this layer offers.
class EAlgorithmeInconnu : public Exception {
 public:
  explicit EAlgorithmeInconnu(uint32_t AAlgorithme);
  const char* ClassName() const noexcept override { return "EAlgorithmeInconnu"; }
  uint32_t Algorithme;
};

// True for a hash code (MD5, SHA-1, SHA-256, SHA-384, SHA-512).
bool EstAlgoHachage(uint32_t AAlgorithme);
// The digest of a hash code, fetched once per thread (the per-thread algorithm cache).
// Raises EAlgorithmeInconnu for any other code.
const EVP_MD* DigestDe(uint32_t AAlgorithme);
// Number of digests fetched by the calling thread so far (the cache is per thread).
size_t NombreDigestsOuverts();

size_t LongueurHachage(uint32_t AAlgorithme);
TOctets Hacher(uint32_t AAlgorithme, const void* ADonnees, size_t ATaille);
// Hashes the whole stream from its start (a memory stream over its memory, any other in blocks of
// 16 KiB); restores its position.
TOctets HacherFlux(uint32_t AAlgorithme, TStream& AFlux);

// A hash fed in pieces.
class THachage {
 public:
  explicit THachage(uint32_t AAlgorithme);
  ~THachage();
  THachage(const THachage&) = delete;
  THachage& operator=(const THachage&) = delete;
  void Ajouter(const void* ADonnees, size_t ATaille);
  TOctets Terminer();

 private:
  EVP_MD_CTX* FContexte;
};

// Cryptographically strong random bytes.
void Aleatoire(void* ATampon, size_t ATaille);
TOctets Aleatoire(size_t ATaille);

// A symmetric key of AES-CBC (16, 24 or 32 bytes), 3DES-CBC (24 bytes; 16 gives two-key 3DES)
// or ChaCha20-Poly1305 (32 bytes).
class TCleSymetrique {
 public:
  TCleSymetrique(uint32_t AAlgorithme, const TOctets& ACle);
  ~TCleSymetrique();
  TCleSymetrique(const TCleSymetrique&) = delete;
  TCleSymetrique& operator=(const TCleSymetrique&) = delete;

  uint32_t Algorithme() const { return FAlgorithme; }
  size_t TailleBloc() const;

  // CBC. AVecteur is the initialisation vector (all zero when empty) and, as with the system's
  // cipher calls, comes back holding the last cipher block so that calls can be chained.
  // Without padding the length must be a multiple of the block.
  TOctets Chiffrer(const void* ADonnees, size_t ATaille, TOctets& AVecteur, bool ARemplissage);
  // False when the padding or the length is wrong.
  bool Dechiffrer(const void* ADonnees, size_t ATaille, TOctets& AVecteur, bool ARemplissage, TOctets& AResultat);

  // Authenticated (ChaCha20-Poly1305): result = cipher text; ATag receives ATailleTag bytes.
  TOctets ChiffrerAuthentifie(const void* ADonnees, size_t ATaille, const TOctets& ANonce, const TOctets& ADonneesAssociees,
                              size_t ATailleTag, TOctets& ATag);
  // False when the tag does not match.
  bool DechiffrerAuthentifie(const void* ADonnees, size_t ATaille, const TOctets& ANonce,
                             const TOctets& ADonneesAssociees, const TOctets& ATag, TOctets& AResultat);

 private:
  const EVP_CIPHER* Chiffre() const;
  uint32_t FAlgorithme;
  TOctets FCle;
};

enum class TypeRemplissageSignature { trsPkcs1, trsPss };

// Signs a digest made with AAlgoHachage. RSA: PKCS #1 v1.5 (with the DigestInfo) or PSS (salt the
// digest's length). EC: ECDSA, returned as r || s, each the size of the curve's order (the form
// the system's signing calls give).
TOctets SignerHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage,
                      TypeRemplissageSignature ARemplissage = TypeRemplissageSignature::trsPkcs1);
// True when the signature matches; a malformed signature is a mismatch.
bool VerifierSignatureHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage, const TOctets& ASignature,
                              TypeRemplissageSignature ARemplissage = TypeRemplissageSignature::trsPkcs1);

// PEM texts, written through a memory buffer; empty when OpenSSL cannot write them. A private key
// (PKCS #8, in clear) goes through the secure heap where there is one, and the buffer is wiped
// before it is freed: the answer is the text's only copy, for the caller to wipe.
std::string ClePriveeEnPem(EVP_PKEY* ACle);
std::string CertificatEnPem(X509* ACertificat);

// Erases a buffer in a way the compiler keeps.
void Effacer(void* ATampon, size_t ATaille);
inline void Effacer(std::string& ATexte) {
  Effacer(ATexte.data(), ATexte.size());
  ATexte.clear();
}
inline void Effacer(TOctets& AOctets) {
  Effacer(AOctets.data(), AOctets.size());
  AOctets.clear();
}

}  // namespace crypto
