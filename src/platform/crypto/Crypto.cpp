/*
 * Wraps OpenSSL 3 for hashing, random bytes, symmetric encryption, signatures over ready-made
 * digests and PEM export. Callers pass numeric algorithm codes: DigestDe turns a hash code into a
 * digest cached per thread, and TCleSymetrique::Chiffre turns a cipher code and the key's length
 * into a cipher. THachage carries a hash from its constructor through Ajouter to one closing
 * Terminer, and both Hacher and HacherFlux end up using it. A failing OpenSSL call usually goes to
 * LeverErreurOpenSsl, which throws, whereas wrong padding, a wrong tag or a signature that does
 * not match is answered with false.
 */
#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace crypto {

// The base class is built before the members, so its message reads both strings while they are
// still intact; the moves come afterwards.
EErreurCrypto::EErreurCrypto(uint32_t ACode, std::string ATexte, std::string AFonction)
    : Exception(AFonction + ": " + ATexte), Code(ACode), Texte(std::move(ATexte)), Fonction(std::move(AFonction)) {}

void LeverErreurOpenSsl(const char* AFonction) {
  // Takes the oldest queued error, usually the root cause, without removing it. The queue is then
  // emptied so that a later failure cannot report this one's text. An empty queue gives code 0 and
  // the fixed text below.
  unsigned long code = ERR_peek_error();
  char texte[256] = {};
  if (code != 0) ERR_error_string_n(code, texte, sizeof texte);
  ERR_clear_error();
  std::string t = code != 0 ? texte : "opération refusée";
  throw EErreurCrypto(static_cast<uint32_t>(code), t, AFonction);
}

EAlgorithmeInconnu::EAlgorithmeInconnu(uint32_t AAlgorithme)
    : Exception("algorithme inconnu"), Algorithme(AAlgorithme) {}

namespace {

// Each thread owns the digests it fetched and frees them when it ends, so a pointer from DigestDe
// must not be kept beyond its thread. Slots never filled are null, which EVP_MD_free accepts.
struct TDigestsDuThread {
  std::array<EVP_MD*, 5> Digests{};
  size_t Nombre = 0;
  ~TDigestsDuThread() {
    for (EVP_MD* d : Digests) EVP_MD_free(d);
  }
};
thread_local TDigestsDuThread GDigests;

// The index serves both GDigests.Digests and NomsHachage, so a new hash needs a case here, a name
// at the same position and a larger array.
int IndexHachage(uint32_t A) {
  switch (A) {
    case AlgoMd5: return 0;
    case AlgoSha1: return 1;
    case AlgoSha256: return 2;
    case AlgoSha384: return 3;
    case AlgoSha512: return 4;
    default: return -1;
  }
}

const char* NomsHachage[] = {"MD5", "SHA1", "SHA256", "SHA384", "SHA512"};

}  // namespace

bool EstAlgoHachage(uint32_t AAlgorithme) { return IndexHachage(AAlgorithme) >= 0; }

const EVP_MD* DigestDe(uint32_t AAlgorithme) {
  int i = IndexHachage(AAlgorithme);
  if (i < 0) throw EAlgorithmeInconnu(AAlgorithme);
  // A reference to the slot, so that the fetch below fills the cache itself. After a failed fetch
  // the slot stays null and the next call tries again.
  EVP_MD*& d = GDigests.Digests[static_cast<size_t>(i)];
  if (!d) {
    d = EVP_MD_fetch(nullptr, NomsHachage[i], nullptr);
    if (!d) LeverErreurOpenSsl("EVP_MD_fetch");
    ++GDigests.Nombre;
  }
  return d;
}

size_t NombreDigestsOuverts() { return GDigests.Nombre; }

size_t LongueurHachage(uint32_t AAlgorithme) { return static_cast<size_t>(EVP_MD_get_size(DigestDe(AAlgorithme))); }

TOctets Hacher(uint32_t AAlgorithme, const void* ADonnees, size_t ATaille) {
  THachage h(AAlgorithme);
  h.Ajouter(ADonnees, ATaille);
  return h.Terminer();
}

TOctets HacherFlux(uint32_t AAlgorithme, TStream& AFlux) {
  // A memory stream is hashed in one call straight from its buffer, so its position is never
  // moved.
  if (auto* memoire = dynamic_cast<TMemoryStream*>(&AFlux)) return Hacher(AAlgorithme, memoire->Memory(), memoire->Octets().size());
  THachage h(AAlgorithme);
  int64_t position = AFlux.Position();
  AFlux.SetPosition(0);
  // The size is read once and bounds the loop: 40000 bytes are read as 16384, 16384 and 7232.
  int64_t reste = AFlux.Size();
  char bloc[16384];
  while (reste > 0) {
    int64_t n = AFlux.Read(bloc, std::min<int64_t>(reste, sizeof bloc));
    // Without this exit a read that yields nothing would leave reste unchanged and the loop would
    // never end.
    if (n <= 0) break;
    h.Ajouter(bloc, static_cast<size_t>(n));
    reste -= n;
  }
  AFlux.SetPosition(position);
  return h.Terminer();
}

THachage::THachage(uint32_t AAlgorithme) : FContexte(EVP_MD_CTX_new()) {
  const EVP_MD* md = DigestDe(AAlgorithme);
  if (!FContexte || EVP_DigestInit_ex(FContexte, md, nullptr) != 1) {
    // The destructor does not run for an object whose constructor throws, so the context is freed
    // here. Freeing leaves the error queue alone, and LeverErreurOpenSsl can still read the cause.
    EVP_MD_CTX_free(FContexte);
    FContexte = nullptr;
    LeverErreurOpenSsl("EVP_DigestInit_ex");
  }
}

THachage::~THachage() { EVP_MD_CTX_free(FContexte); }

void THachage::Ajouter(const void* ADonnees, size_t ATaille) {
  // An empty piece is skipped, so a null pointer with size 0 is accepted.
  if (ATaille && EVP_DigestUpdate(FContexte, ADonnees, ATaille) != 1) LeverErreurOpenSsl("EVP_DigestUpdate");
}

// Closes the hash: the context is finalised and not started again, so neither Ajouter nor a second
// Terminer may follow on the same object.
TOctets THachage::Terminer() {
  TOctets r(static_cast<size_t>(EVP_MD_CTX_get_size(FContexte)));
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(FContexte, r.data(), &n) != 1) LeverErreurOpenSsl("EVP_DigestFinal_ex");
  r.resize(n);
  return r;
}

void Aleatoire(void* ATampon, size_t ATaille) {
  if (ATaille && RAND_bytes(static_cast<unsigned char*>(ATampon), static_cast<int>(ATaille)) != 1)
    LeverErreurOpenSsl("RAND_bytes");
}

TOctets Aleatoire(size_t ATaille) {
  TOctets r(ATaille);
  Aleatoire(r.data(), r.size());
  return r;
}

TCleSymetrique::TCleSymetrique(uint32_t AAlgorithme, const TOctets& ACle) : FAlgorithme(AAlgorithme), FCle(ACle) {
  Chiffre();  // checks the algorithm and the key length
}

// The key bytes are wiped before the vector gives its memory back.
TCleSymetrique::~TCleSymetrique() { Effacer(FCle); }

// Picks the cipher from code and key length together. For AlgoAesCbc a key of 24 bytes gives
// AES-192, while one of 20 matches no test, leaves the switch and raises the length error. An
// unknown code raises EAlgorithmeInconnu instead. The constructor calls this once, so a finished
// object has a valid pair.
const EVP_CIPHER* TCleSymetrique::Chiffre() const {
  switch (FAlgorithme) {
    case AlgoAesCbc:
      if (FCle.size() == 16) return EVP_aes_128_cbc();
      if (FCle.size() == 24) return EVP_aes_192_cbc();
      if (FCle.size() == 32) return EVP_aes_256_cbc();
      break;
    case Algo3DesCbc:
      if (FCle.size() == 24) return EVP_des_ede3_cbc();
      if (FCle.size() == 16) return EVP_des_ede_cbc();
      break;
    case AlgoChacha20Poly1305:
      if (FCle.size() == 32) return EVP_chacha20_poly1305();
      break;
    default:
      throw EAlgorithmeInconnu(FAlgorithme);
  }
  throw EErreurCrypto(0, "longueur de clé incorrecte", "EVP_CipherInit_ex");
}

size_t TCleSymetrique::TailleBloc() const {
  // ChaCha20 is a stream cipher and has no block to align to, hence 0. AES gives 16 and 3DES gives
  // 8.
  return FAlgorithme == AlgoChacha20Poly1305 ? 0 : static_cast<size_t>(EVP_CIPHER_get_block_size(Chiffre()));
}

namespace {

// Frees the cipher context on every way out, including the exceptions thrown by
// LeverErreurOpenSsl.
struct TContexteChiffre {
  EVP_CIPHER_CTX* C = EVP_CIPHER_CTX_new();
  ~TContexteChiffre() { EVP_CIPHER_CTX_free(C); }
};

}  // namespace

TOctets TCleSymetrique::Chiffrer(const void* ADonnees, size_t ATaille, TOctets& AVecteur, bool ARemplissage) {
  const EVP_CIPHER* chiffre = Chiffre();
  size_t bloc = static_cast<size_t>(EVP_CIPHER_get_block_size(chiffre));
  // Works on a copy brought to exactly one block: an empty vector becomes all zeros, a short one
  // is filled with zeros and a long one is cut. AVecteur itself changes only once the encryption
  // has succeeded.
  TOctets iv = AVecteur;
  iv.resize(bloc, 0);
  TContexteChiffre ctx;
  if (EVP_EncryptInit_ex(ctx.C, chiffre, nullptr, FCle.data(), iv.data()) != 1) LeverErreurOpenSsl("EVP_EncryptInit_ex");
  // With padding off, a length that is not a multiple of the block makes EVP_EncryptFinal_ex fail,
  // which raises.
  EVP_CIPHER_CTX_set_padding(ctx.C, ARemplissage ? 1 : 0);
  // Padding adds between one byte and a full block, so one extra block is enough: with AES, 20
  // bytes become 32 and 16 bytes also become 32.
  TOctets r(ATaille + bloc);
  int n1 = 0, n2 = 0;
  if (EVP_EncryptUpdate(ctx.C, r.data(), &n1, static_cast<const unsigned char*>(ADonnees), static_cast<int>(ATaille)) != 1)
    LeverErreurOpenSsl("EVP_EncryptUpdate");
  if (EVP_EncryptFinal_ex(ctx.C, r.data() + n1, &n2) != 1) LeverErreurOpenSsl("EVP_EncryptFinal_ex");
  r.resize(static_cast<size_t>(n1 + n2));
  // The last cipher block is the vector CBC needs to continue the chain. Empty output, possible
  // only without padding, leaves AVecteur as it was.
  if (r.size() >= bloc) AVecteur.assign(r.end() - static_cast<ptrdiff_t>(bloc), r.end());
  return r;
}

bool TCleSymetrique::Dechiffrer(const void* ADonnees, size_t ATaille, TOctets& AVecteur, bool ARemplissage,
                                TOctets& AResultat) {
  AResultat.clear();
  const EVP_CIPHER* chiffre = Chiffre();
  size_t bloc = static_cast<size_t>(EVP_CIPHER_get_block_size(chiffre));
  // CBC output is made of whole blocks, and padded output has at least one even for an empty text.
  // Other lengths are refused before OpenSSL is called.
  if (ATaille % bloc != 0 || (ARemplissage && ATaille == 0)) return false;
  TOctets iv = AVecteur;
  iv.resize(bloc, 0);
  TContexteChiffre ctx;
  if (EVP_DecryptInit_ex(ctx.C, chiffre, nullptr, FCle.data(), iv.data()) != 1) LeverErreurOpenSsl("EVP_DecryptInit_ex");
  EVP_CIPHER_CTX_set_padding(ctx.C, ARemplissage ? 1 : 0);
  TOctets r(ATaille + bloc);
  int n1 = 0, n2 = 0;
  const unsigned char* entree = static_cast<const unsigned char*>(ADonnees);
  // Padding is checked in the final call, when most of the plain text may already be in r. On
  // failure r is wiped, AResultat stays empty and the error queue is cleared so that the next real
  // failure does not report this one.
  if (EVP_DecryptUpdate(ctx.C, r.data(), &n1, entree, static_cast<int>(ATaille)) != 1 ||
      EVP_DecryptFinal_ex(ctx.C, r.data() + n1, &n2) != 1) {
    ERR_clear_error();
    Effacer(r);
    return false;
  }
  r.resize(static_cast<size_t>(n1 + n2));
  // The chaining vector comes from the cipher text, which is the input here, whereas Chiffrer
  // takes it from its output.
  if (ATaille >= bloc) AVecteur.assign(entree + ATaille - bloc, entree + ATaille);
  AResultat = std::move(r);
  return true;
}

TOctets TCleSymetrique::ChiffrerAuthentifie(const void* ADonnees, size_t ATaille, const TOctets& ANonce,
                                            const TOctets& ADonneesAssociees, size_t ATailleTag, TOctets& ATag) {
  TContexteChiffre ctx;
  const EVP_CIPHER* chiffre = Chiffre();
  // The order matters: the cipher is chosen first, then the nonce length is set, and only then are
  // key and nonce loaded, because OpenSSL reads as many nonce bytes as the length in force.
  if (EVP_EncryptInit_ex(ctx.C, chiffre, nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.C, EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(ANonce.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.C, nullptr, nullptr, FCle.data(), ANonce.data()) != 1)
    LeverErreurOpenSsl("EVP_EncryptInit_ex");
  int n = 0;
  // A null output pointer marks the bytes as associated data, covered by the tag but not
  // encrypted. They must go in before the text.
  if (!ADonneesAssociees.empty() &&
      EVP_EncryptUpdate(ctx.C, nullptr, &n, ADonneesAssociees.data(), static_cast<int>(ADonneesAssociees.size())) != 1)
    LeverErreurOpenSsl("EVP_EncryptUpdate");
  TOctets r(ATaille + 16);
  int n1 = 0, n2 = 0;
  if (EVP_EncryptUpdate(ctx.C, r.data(), &n1, static_cast<const unsigned char*>(ADonnees), static_cast<int>(ATaille)) != 1 ||
      EVP_EncryptFinal_ex(ctx.C, r.data() + n1, &n2) != 1)
    LeverErreurOpenSsl("EVP_EncryptUpdate");
  r.resize(static_cast<size_t>(n1 + n2));
  // The tag exists only after EVP_EncryptFinal_ex, so it is fetched last.
  ATag.assign(ATailleTag, 0);
  if (EVP_CIPHER_CTX_ctrl(ctx.C, EVP_CTRL_AEAD_GET_TAG, static_cast<int>(ATailleTag), ATag.data()) != 1)
    LeverErreurOpenSsl("EVP_CIPHER_CTX_ctrl");
  return r;
}

bool TCleSymetrique::DechiffrerAuthentifie(const void* ADonnees, size_t ATaille, const TOctets& ANonce,
                                           const TOctets& ADonneesAssociees, const TOctets& ATag, TOctets& AResultat) {
  AResultat.clear();
  TContexteChiffre ctx;
  const EVP_CIPHER* chiffre = Chiffre();
  if (EVP_DecryptInit_ex(ctx.C, chiffre, nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.C, EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(ANonce.size()), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.C, nullptr, nullptr, FCle.data(), ANonce.data()) != 1)
    LeverErreurOpenSsl("EVP_DecryptInit_ex");
  int n = 0;
  TOctets r(ATaille + 16);
  int n1 = 0, n2 = 0;
  // The control call takes a non-const pointer, so it is given a copy of the caller's tag.
  TOctets tag = ATag;
  // The chain stops at the first failure and keeps the order needed: associated data, cipher text,
  // expected tag, then the final call, which compares the tags.
  bool ok = (ADonneesAssociees.empty() || EVP_DecryptUpdate(ctx.C, nullptr, &n, ADonneesAssociees.data(),
                                                            static_cast<int>(ADonneesAssociees.size())) == 1) &&
            EVP_DecryptUpdate(ctx.C, r.data(), &n1, static_cast<const unsigned char*>(ADonnees),
                              static_cast<int>(ATaille)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.C, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.C, r.data() + n1, &n2) == 1;
  if (!ok) {
    ERR_clear_error();
    // Until the tag is confirmed the decrypted bytes are unauthenticated, so they are wiped and
    // never reach AResultat.
    Effacer(r);
    return false;
  }
  r.resize(static_cast<size_t>(n1 + n2));
  AResultat = std::move(r);
  return true;
}

namespace {

struct TContexteCle {
  EVP_PKEY_CTX* C;
  explicit TContexteCle(EVP_PKEY* ACle) : C(EVP_PKEY_CTX_new(ACle, nullptr)) {}
  ~TContexteCle() { EVP_PKEY_CTX_free(C); }
};

// Rounds the order's bits up to whole bytes: P-256 gives 32, and P-521 gives (521 + 7) / 8 = 66.
size_t TailleOrdreEc(EVP_PKEY* ACle) { return (static_cast<size_t>(EVP_PKEY_get_bits(ACle)) + 7) / 8; }

// Signing and verifying both come through here, so their settings agree. Keys other than RSA are
// left with their defaults. The padding mode is set before the salt length, which is valid only
// under PSS.
void PreparerRsa(EVP_PKEY_CTX* C, EVP_PKEY* ACle, uint32_t AAlgo, TypeRemplissageSignature AR) {
  if (EVP_PKEY_get_base_id(ACle) != EVP_PKEY_RSA) return;
  EVP_PKEY_CTX_set_rsa_padding(C, AR == TypeRemplissageSignature::trsPss ? RSA_PKCS1_PSS_PADDING : RSA_PKCS1_PADDING);
  if (AR == TypeRemplissageSignature::trsPss) EVP_PKEY_CTX_set_rsa_pss_saltlen(C, RSA_PSS_SALTLEN_DIGEST);
  EVP_PKEY_CTX_set_signature_md(C, DigestDe(AAlgo));
}

}  // namespace

TOctets SignerHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage, TypeRemplissageSignature AR) {
  TContexteCle ctx(ACle);
  if (!ctx.C || EVP_PKEY_sign_init(ctx.C) != 1) LeverErreurOpenSsl("EVP_PKEY_sign_init");
  PreparerRsa(ctx.C, ACle, AAlgoHachage, AR);
  size_t n = 0;
  // With a null buffer the call only reports the largest possible size. The second call writes the
  // signature and sets n to its real length, which for ECDSA can be shorter.
  if (EVP_PKEY_sign(ctx.C, nullptr, &n, AHachage.data(), AHachage.size()) != 1) LeverErreurOpenSsl("EVP_PKEY_sign");
  TOctets sig(n);
  if (EVP_PKEY_sign(ctx.C, sig.data(), &n, AHachage.data(), AHachage.size()) != 1) LeverErreurOpenSsl("EVP_PKEY_sign");
  sig.resize(n);
  // OpenSSL returns ECDSA signatures in DER, whose length varies. They are decoded and rewritten
  // as two numbers of fixed width, 64 bytes in all for P-256.
  if (EVP_PKEY_get_base_id(ACle) == EVP_PKEY_EC) {
    const unsigned char* p = sig.data();
    ECDSA_SIG* es = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(sig.size()));
    if (!es) LeverErreurOpenSsl("d2i_ECDSA_SIG");
    size_t t = TailleOrdreEc(ACle);
    TOctets brut(2 * t);
    // Left-pads with zeros to t bytes, so a small r or s keeps its place and the verifier can
    // split the result in the middle.
    BN_bn2binpad(ECDSA_SIG_get0_r(es), brut.data(), static_cast<int>(t));
    BN_bn2binpad(ECDSA_SIG_get0_s(es), brut.data() + t, static_cast<int>(t));
    ECDSA_SIG_free(es);
    return brut;
  }
  return sig;
}

bool VerifierSignatureHachage(EVP_PKEY* ACle, uint32_t AAlgoHachage, const TOctets& AHachage, const TOctets& ASignature,
                              TypeRemplissageSignature AR) {
  TOctets sig = ASignature;
  if (EVP_PKEY_get_base_id(ACle) == EVP_PKEY_EC) {
    size_t t = TailleOrdreEc(ACle);
    // Any length other than two full halves cannot be r || s for this curve, and is answered as a
    // mismatch.
    if (ASignature.size() != 2 * t) return false;
    ECDSA_SIG* es = ECDSA_SIG_new();
    // ECDSA_SIG_set0 takes ownership of both numbers, so freeing es frees them too.
    ECDSA_SIG_set0(es, BN_bin2bn(ASignature.data(), static_cast<int>(t), nullptr),
                   BN_bin2bn(ASignature.data() + t, static_cast<int>(t), nullptr));
    // Starting from null makes i2d_ECDSA_SIG allocate the buffer, which is why it is released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    int n = i2d_ECDSA_SIG(es, &der);
    ECDSA_SIG_free(es);
    if (n <= 0) return false;
    sig.assign(der, der + n);
    OPENSSL_free(der);
  }
  TContexteCle ctx(ACle);
  if (!ctx.C || EVP_PKEY_verify_init(ctx.C) != 1) LeverErreurOpenSsl("EVP_PKEY_verify_init");
  PreparerRsa(ctx.C, ACle, AAlgoHachage, AR);
  // The call gives 1 for a match, 0 for a mismatch and a negative value for an error. Only 1
  // counts as valid, and errors left by a malformed signature are dropped from the queue.
  int r = EVP_PKEY_verify(ctx.C, sig.data(), sig.size(), AHachage.data(), AHachage.size());
  ERR_clear_error();
  return r == 1;
}

namespace {

// The text a writer puts into a memory buffer (secure: a key), the buffer wiped before it is freed.
template <class F>
std::string TexteEcrit(bool ASecret, F&& AEcrire) {
  // If no secure-memory buffer can be created, an ordinary one is used instead.
  BIO* b = ASecret ? BIO_new(BIO_s_secmem()) : nullptr;
  if (!b) b = BIO_new(BIO_s_mem());
  if (!b) return {};
  std::string r;
  char* d = nullptr;
  if (AEcrire(b) == 1) {
    const long n = BIO_get_mem_data(b, &d);
    // The pointer refers to the buffer's own memory, so the text is copied out before that memory
    // is wiped and freed.
    if (n > 0) r.assign(d, static_cast<size_t>(n));
    if (ASecret && n > 0) OPENSSL_cleanse(d, static_cast<size_t>(n));
  }
  BIO_free(b);
  return r;
}

}  // namespace

std::string ClePriveeEnPem(EVP_PKEY* ACle) {
  return TexteEcrit(true, [&](BIO* B) { return PEM_write_bio_PKCS8PrivateKey(B, ACle, nullptr, nullptr, 0, nullptr, nullptr); });
}

std::string CertificatEnPem(X509* ACertificat) {
  return TexteEcrit(false, [&](BIO* B) { return PEM_write_bio_X509(B, ACertificat); });
}

void Effacer(void* ATampon, size_t ATaille) {
  // The test matters for empty containers, whose data pointer may be null.
  if (ATampon && ATaille) OPENSSL_cleanse(ATampon, ATaille);
}

}  // namespace crypto
