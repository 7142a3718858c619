/*
 * Runs the calls of platform/crypto and turns their two error types into the program's exceptions
 * with a readable message. Hashing first passes the algorithm code through Substituer, which
 * raises for an unknown code and gives null for a cipher code. Random bytes, symmetric keys and
 * signatures go straight to the platform call inside Verifier. The helpers tied to one hash
 * algorithm also check the digest size before returning it.
 */
#include "core/VrWinCrypt.h"

#include "platform/rtl/Format.h"

namespace {

// Runs a platform call and turns its failure into the program's message for that call.
template <class E = Exception, class F>
auto Verifier(const TResourceString& AMessage, F&& AAppel) {
  // Exceptions of other types pass through unchanged.
  try {
    return AAppel();
  } catch (const crypto::EErreurCrypto& e) {
    // The order of the arguments is fixed by the indexed placeholders of the messages: %0 is the
    // code, %1 the text, %2 the function. A message used here must keep that numbering.
    throw E(FormatRes(AMessage, {e.Code, e.Texte, e.Fonction}));
  } catch (const crypto::EAlgorithmeInconnu& e) {
    // Raised as a plain Exception whatever E is, so a handler for EExceptionChiffrement does not
    // catch an unknown algorithm.
    throw Exception(FormatRes(VrWinCrypt_RS_PseudoHandle_X, {e.Algorithme}));
  }
}

}  // namespace

void LeverErreurChiffrement() { throw EExceptionChiffrement(LoadResString(VrWinCrypt_RS_EchecChiffrement)); }

void LeverErreurTailleHachage() { throw Exception(LoadResString(VrWinCrypt_RS_TailleHachage)); }

const EVP_MD* TSingletonCacheHandlesBCrypt::Substituer(uint32_t AHandle) {
  switch (AHandle) {
    case crypto::AlgoMd5:
    case crypto::AlgoSha1:
    case crypto::AlgoSha256:
    case crypto::AlgoSha384:
      return Verifier(VrWinCrypt_RS_ErreurInterne_DSS, [&] { return crypto::DigestDe(AHandle); });
    case crypto::AlgoAesCbc:
    case crypto::Algo3DesCbc:
    case crypto::AlgoChacha20Poly1305:
      // Null is an answer here, not a failure: Hacher and HacherFlux test for it and refuse to
      // hash with a cipher code.
      return nullptr;
    default:
      throw Exception(FormatRes(VrWinCrypt_RS_PseudoHandle_X, {AHandle}));
  }
}

size_t LongueurHachage(uint32_t AAlgorithme) {
  // Called for its check alone: an unknown code raises here and the returned digest is not used.
  TSingletonCacheHandlesBCrypt::Substituer(AAlgorithme);
  return Verifier(VrWinCrypt_RS_EchecHachage_DSS, [&] { return crypto::LongueurHachage(AAlgorithme); });
}

TOctets Hacher(uint32_t AAlgorithme, const void* ADonnees, size_t ATaille) {
  // A cipher code such as AlgoAesCbc gives null and stops here, before any data is hashed.
  if (!TSingletonCacheHandlesBCrypt::Substituer(AAlgorithme))
    throw Exception(FormatRes(VrWinCrypt_RS_PseudoHandle_X, {AAlgorithme}));
  return Verifier(VrWinCrypt_RS_EchecHachage_DSS, [&] { return crypto::Hacher(AAlgorithme, ADonnees, ATaille); });
}

TOctets Hacher(uint32_t AAlgorithme, const TOctets& ADonnees) { return Hacher(AAlgorithme, ADonnees.data(), ADonnees.size()); }

TOctets HacherChaine(uint32_t AAlgorithme, const std::string& ATexte) {
  // The length comes from size(), so zero bytes inside the text are hashed too.
  return Hacher(AAlgorithme, ATexte.data(), ATexte.size());
}

TOctets HacherFlux(uint32_t AAlgorithme, TStream& AFlux) {
  // The same test as in Hacher, made before the stream is touched.
  if (!TSingletonCacheHandlesBCrypt::Substituer(AAlgorithme))
    throw Exception(FormatRes(VrWinCrypt_RS_PseudoHandle_X, {AAlgorithme}));
  return Verifier(VrWinCrypt_RS_EchecHachage_DSS, [&] { return crypto::HacherFlux(AAlgorithme, AFlux); });
}

TOctets HacherSha256(const TOctets& ADonnees) {
  TOctets r = Hacher(crypto::AlgoSha256, ADonnees);
  // 256 bits are 32 bytes; callers may count on exactly that size.
  if (r.size() != 32) LeverErreurTailleHachage();
  return r;
}

TOctets HacherMd5Chaine(const std::string& ATexte) {
  TOctets r = HacherChaine(crypto::AlgoMd5, ATexte);
  // An MD5 digest is 128 bits, so 16 bytes.
  if (r.size() != 16) LeverErreurTailleHachage();
  return r;
}

TOctets HacherMd5Flux(TStream& AFlux) {
  TOctets r = HacherFlux(crypto::AlgoMd5, AFlux);
  if (r.size() != 16) LeverErreurTailleHachage();
  return r;
}

// Digests of different lengths compare unequal.
bool HachesEgaux(const TOctets& A, const TOctets& B) { return A == B; }

void BCryptAleatoire(void* ATampon, size_t ATaille) {
  Verifier(VrWinCrypt_RS_ErreurInterne_DSS, [&] {
    crypto::Aleatoire(ATampon, ATaille);
    // A dummy result that nobody reads; a failure shows only as an exception.
    return 0;
  });
}

std::unique_ptr<crypto::TCleSymetrique> BCryptGenererCleSymetrique(uint32_t AAlgorithme, const TOctets& ACle) {
  // The key is built inside the lambda so that an error raised by its constructor is translated
  // too. The caller owns the result.
  return Verifier(VrWinCrypt_RS_ErreurInterne_DSS,
                  [&] { return std::make_unique<crypto::TCleSymetrique>(AAlgorithme, ACle); });
}

TOctets BCryptChiffrer(crypto::TCleSymetrique& ACle, const void* ADonnees, size_t ATaille, TOctets& AVecteur,
                       bool ARemplissage) {
  // AVecteur is changed by the call: pass a copy if the initial vector is still needed.
  return Verifier<EExceptionChiffrement>(VrWinCrypt_RS_ChiffrementImpossible_DSS,
                                         [&] { return ACle.Chiffrer(ADonnees, ATaille, AVecteur, ARemplissage); });
}

bool BCryptDechiffrer(crypto::TCleSymetrique& ACle, const void* ADonnees, size_t ATaille, TOctets& AVecteur,
                      bool ARemplissage, TOctets& AResultat) {
  // Two outcomes to handle: false for wrong data or padding, an exception when the call itself
  // fails.
  return Verifier<EExceptionChiffrement>(VrWinCrypt_RS_ChiffrementImpossible_DSS, [&] {
    return ACle.Dechiffrer(ADonnees, ATaille, AVecteur, ARemplissage, AResultat);
  });
}

TOctets SignerHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage,
                      crypto::TypeRemplissageSignature ARemplissage) {
  return Verifier<EExceptionChiffrement>(VrWinCrypt_RS_SignatureImpossible_DSS, [&] {
    return crypto::SignerHachage(ACle, AAlgoHachage, AHachage, ARemplissage);
  });
}

void VerifierSignatureHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage, const TOctets& ASignature,
                              crypto::TypeRemplissageSignature ARemplissage) {
  // A failed call raises inside Verifier and a mismatch gives false; both leave as
  // EExceptionChiffrement with the same message, so a normal return means that the signature
  // matches.
  bool ok = Verifier<EExceptionChiffrement>(VrWinCrypt_RS_VerificationSignature_DSS, [&] {
    return crypto::VerifierSignatureHachage(ACle, AAlgoHachage, AHachage, ASignature, ARemplissage);
  });
  // The system's answer to a signature that does not match: STATUS_INVALID_SIGNATURE.
  if (!ok)
    throw EExceptionChiffrement(FormatRes(VrWinCrypt_RS_VerificationSignature_DSS,
                                          {0xC000A000u, LoadResString(VrWinCrypt_RS_SignatureNonValide),
                                           std::string("EVP_PKEY_verify")}));
}

std::string SignerDocumentXml(const std::string& ADocument, EVP_PKEY* ACle, X509* ACertificat,
                              const std::string& AMethodeSignature, const std::string& ACanonisation) {
  // Unlike the two signature functions above, a failure here is a plain Exception.
  return Verifier(VrWinCrypt_RS_ErreurInterne_DSS, [&] {
    return crypto::SignerXml(ADocument, ACle, ACertificat, AMethodeSignature, ACanonisation);
  });
}
