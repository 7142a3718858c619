#pragma once
// Checked access to the cryptography the program uses (hashes, random bytes, symmetric keys,
// signatures, XML signatures), over platform/crypto. Every failure raises an exception whose
// message names the failed call: "(%2:s, 0x%0:.8x) : %1:s" with the call, OpenSSL's error code and
// its text. Algorithms are named by their pseudo-handle codes (crypto::AlgoMd5 = 0x21, ...).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "core/ClasseNonInstanciable.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/SignatureXml.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(VrWinCrypt_RS_ErreurInterne_DSS, "Erreur interne (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(VrWinCrypt_RS_EchecHachage_DSS, "Échec de l'opération de hachage (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(VrWinCrypt_RS_ChiffrementImpossible_DSS, "Chiffrement impossible (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(VrWinCrypt_RS_VerificationSignature_DSS,
               "La vérification de la signature a échoué (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(VrWinCrypt_RS_SignatureImpossible_DSS, "Signature impossible (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(VrWinCrypt_RS_NomCertificat_DSS, "Impossible d'obtenir le nom du certificat (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(VrWinCrypt_RS_EchecChiffrement, "Échec de l'opération de chiffrement");
RESOURCESTRING(VrWinCrypt_RS_TailleHachage, "La valeur de hachage n'a pas la taille attendue");
RESOURCESTRING(VrWinCrypt_RS_PseudoHandle_X, "Le pseudo-handle cryptographique %x n'est pas géré sur ce système");
RESOURCESTRING(VrWinCrypt_RS_SignatureNonValide, "La signature ne correspond pas aux données");

// Failed encryption, signature and verification operations.
VR_DECLARE_EXCEPTION(EExceptionChiffrement, Exception);

using TOctets = std::vector<uint8_t>;

// "Échec de l'opération de chiffrement" (a result of the wrong form).
[[noreturn]] void LeverErreurChiffrement();
// "La valeur de hachage n'a pas la taille attendue".
[[noreturn]] void LeverErreurTailleHachage();

// The per-thread algorithm cache: the hash codes are opened once per thread.
class TSingletonCacheHandlesBCrypt : public TClasseNonInstanciable {
 public:
  // The calling thread's digest for a hash code (opened at the first request); null for the
  // cipher codes (AES-CBC, 3DES-CBC, ChaCha20-Poly1305), whose keys are made per use. Any other
  // code raises "Le pseudo-handle cryptographique %x n'est pas géré sur ce système".
  static const EVP_MD* Substituer(uint32_t AHandle);
};

size_t LongueurHachage(uint32_t AAlgorithme);
TOctets Hacher(uint32_t AAlgorithme, const TOctets& ADonnees);
TOctets Hacher(uint32_t AAlgorithme, const void* ADonnees, size_t ATaille);
// The UTF-8 bytes of the text.
TOctets HacherChaine(uint32_t AAlgorithme, const std::string& ATexte);
// The whole content of the stream (its position is restored).
TOctets HacherFlux(uint32_t AAlgorithme, TStream& AFlux);
TOctets HacherSha256(const TOctets& ADonnees);
TOctets HacherMd5Chaine(const std::string& ATexte);
TOctets HacherMd5Flux(TStream& AFlux);
bool HachesEgaux(const TOctets& A, const TOctets& B);

// Random bytes ("BCryptGenRandom").
void BCryptAleatoire(void* ATampon, size_t ATaille);

// A symmetric key ("BCryptGenerateSymmetricKey"): AES-CBC, 3DES-CBC or ChaCha20-Poly1305.
std::unique_ptr<crypto::TCleSymetrique> BCryptGenererCleSymetrique(uint32_t AAlgorithme, const TOctets& ACle);
// CBC encryption ("BCryptEncrypt"); the vector comes back as the last cipher block.
TOctets BCryptChiffrer(crypto::TCleSymetrique& ACle, const void* ADonnees, size_t ATaille, TOctets& AVecteur,
                       bool ARemplissage);
// CBC decryption; false when the data or the padding are wrong.
bool BCryptDechiffrer(crypto::TCleSymetrique& ACle, const void* ADonnees, size_t ATaille, TOctets& AVecteur,
                      bool ARemplissage, TOctets& AResultat);

// Signature of a digest with a private key ("NCryptSignHash"); raises EExceptionChiffrement.
TOctets SignerHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage,
                      crypto::TypeRemplissageSignature ARemplissage = crypto::TypeRemplissageSignature::trsPkcs1);
// Raises EExceptionChiffrement ("BCryptVerifySignature") when the signature does not match.
void VerifierSignatureHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage, const TOctets& ASignature,
                              crypto::TypeRemplissageSignature ARemplissage = crypto::TypeRemplissageSignature::trsPkcs1);

// Enveloped XML signature of a whole document ("CryptXmlSign").
std::string SignerDocumentXml(const std::string& ADocument, EVP_PKEY* ACle, X509* ACertificat,
                              const std::string& AMethodeSignature = crypto::UriSignatureRsaSha256,
                              const std::string& ACanonisation = crypto::UriCanonisationExclusive);
