/*
 * Wraps OpenSSL certificates and the certificate stores behind interfaces that read names, dates
 * and extensions, sign, encrypt and search. A certificate object holds a store context, from which
 * it fetches the private key on first need, and it caches the decoded extensions that are costly
 * to read again. Stores enumerate their contexts and wrap each one, and the searches are linear
 * passes over that list. Store errors are turned into exceptions with readable texts, while
 * OpenSSL failures are read from its error queue, which is then cleared. Once its context is
 * detached, a certificate object can no longer be used.
 */
#include "net/Certificat.h"

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <ctime>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "core/MessageProtectionPolicy.h"
#include "core/VrTickCount.h"
#include "core/VrWinCrypt.h"
#include "platform/certstore/NomX509.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"
#include "platform/thread/HeureUnix.h"

namespace {

// The system's code for a malformed name string.
constexpr uint32_t CodeChaineX500Incorrecte = 0x80092023;
constexpr uint32_t CodeAccesRefuse = 0x80090010;

constexpr const char* OidAuthentificationClient = "1.3.6.1.5.5.7.3.2";
constexpr const char* OidAuthentificationServeur = "1.3.6.1.5.5.7.3.1";
constexpr const char* OidConnexionCarteAPuce = "1.3.6.1.4.1.311.20.2.2";

// Takes the most recent OpenSSL error, then empties the whole queue so that a later failure does
// not report a stale cause. With an empty queue the exception carries code 0 and no reason text.
[[noreturn]] void LeverErreurInterne(const char* AFonction) {
  unsigned long code = ERR_peek_last_error();
  const char* raison = code ? ERR_reason_error_string(code) : nullptr;
  ERR_clear_error();
  throw Exception(FormatRes(VrWinCrypt_RS_ErreurInterne_DSS, {static_cast<uint32_t>(code), raison ? raison : "", AFonction}));
}

// A missing or unparsable date gives 0 rather than an error. An unreadable end date therefore
// makes EstValideA false for any instant from 0 on. timegm is used because the decoded fields are
// in UTC, which mktime would take as local time.
int64_t InstantAsn1(const ASN1_TIME* ATemps) {
  tm t{};
  if (!ATemps || ASN1_TIME_to_tm(ATemps, &t) != 1) return 0;
  return TimeTVersMs1601(timegm(&t));
}

// The last argument asks for the dotted numeric form, which the OID constants above are compared
// with. OBJ_obj2txt returns the length the full text needs, which can exceed the buffer, hence the
// cap at 127 characters.
std::string TexteOid(const ASN1_OBJECT* AObjet) {
  char tampon[128];
  int n = OBJ_obj2txt(tampon, sizeof tampon, AObjet, 1);
  return n > 0 ? std::string(tampon, static_cast<size_t>(std::min<int>(n, sizeof tampon - 1))) : std::string();
}

// Decodes an extension that is present; a present extension that does not decode is an error.
template <class T>
T* Extension(X509* ACertificat, int ANid) {
  // X509_get_ext_d2i returns null both for an absent extension and for a bad one, so presence is
  // tested first to tell them apart. An extension that occurs twice also gives null there and ends
  // as an error. The caller owns the result and must free it with the function for its type.
  if (X509_get_ext_by_NID(ACertificat, ANid, -1) < 0) return nullptr;
  int critique = 0;
  void* v = X509_get_ext_d2i(ACertificat, ANid, &critique, nullptr);
  if (!v) LeverErreurInterne("CryptDecodeObjectEx");
  return static_cast<T*>(v);
}

// The serial number as the system keeps it: the DER integer's content bytes, least significant first.
std::vector<uint8_t> NumeroSeriePetitBoutiste(X509* ACertificat) {
  const ASN1_INTEGER* s = X509_get0_serialNumber(ACertificat);
  unsigned char* der = nullptr;
  int n = i2d_ASN1_INTEGER(s, &der);
  std::vector<uint8_t> r;
  if (n > 2) {
    const unsigned char* p = der;
    long longueur = 0;
    int tag = 0, classe = 0;
    // Moves p past the tag and length, leaving only the content. Serial 128 is encoded 02 02 00
    // 80: the content is 00 80, and the reversed result 80 00. The sign byte DER adds is kept, as
    // a trailing zero.
    ASN1_get_object(&p, &longueur, &tag, &classe, n);
    r.assign(p, p + longueur);
    std::reverse(r.begin(), r.end());
  }
  OPENSSL_free(der);
  return r;
}

// A shorter number is padded with high-order zeros before the comparison, so 80 matches a
// certificate whose own bytes are 80 00. A number longer than the certificate's is refused, even
// if its extra bytes are zero.
bool MemeNumeroSerie(X509* ACertificat, const std::vector<uint8_t>& ANumeroSerie) {
  std::vector<uint8_t> propre = NumeroSeriePetitBoutiste(ACertificat);
  if (ANumeroSerie.size() > propre.size()) return false;
  std::vector<uint8_t> donne(propre.size(), 0);
  std::copy(ANumeroSerie.begin(), ANumeroSerie.end(), donne.begin());
  return donne == propre;
}

bool ContientSansCasse(const std::string& ATexte, const std::string& ARecherche) {
  auto plier = [](const std::string& s) {
    std::u16string u = VersUtf16(s);
    // Full case folding can lengthen a text, as "ß" becomes "ss", but one UTF-16 unit gives at
    // most three. The buffer is therefore large enough on the first call.
    std::u16string r(u.size() * 3 + 1, u'\0');
    UErrorCode e = U_ZERO_ERROR;
    int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(r.data()), static_cast<int32_t>(r.size()),
                              reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                              U_FOLD_CASE_DEFAULT, &e);
    r.resize(U_SUCCESS(e) ? static_cast<size_t>(n) : 0);
    return r;
  };
  return plier(ATexte).find(plier(ARecherche)) != std::u16string::npos;
}

// Returns null for an algorithm it does not know and then leaves ALongueur untouched, so the
// caller must test the pointer first.
const EVP_MD* DigestEmpreinte(uint32_t AAlgo, size_t& ALongueur) {
  switch (AAlgo) {
    case crypto::AlgoSha1: ALongueur = 20; return EVP_sha1();
    case crypto::AlgoSha256: ALongueur = 32; return EVP_sha256();
    case crypto::AlgoMd5: ALongueur = 16; return EVP_md5();
    default: return nullptr;
  }
}

std::vector<uint8_t> Empreinte(X509* ACertificat, uint32_t AAlgo) {
  size_t attendu = 0;
  const EVP_MD* md = DigestEmpreinte(AAlgo, attendu);
  if (!md) throw Exception(LoadResString(Certificat_RS_FonctionnaliteNonImplementee));
  unsigned char tampon[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (X509_digest(ACertificat, md, tampon, &n) != 1) {
    unsigned long code = ERR_peek_last_error();
    const char* raison = code ? ERR_reason_error_string(code) : nullptr;
    ERR_clear_error();
    throw Exception(FormatRes(Certificat_RS_ErreurEmpreinteSha1_DS, {static_cast<uint32_t>(code), raison ? raison : ""}));
  }
  if (n != attendu) LeverErreurTailleHachage();
  return std::vector<uint8_t>(tampon, tampon + n);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCertificat

TCertificat::TCertificat(certstore::PContexte AContexte) : TObjetInterfacable(true), FContexte(std::move(AContexte)) {}

// The context is null after GetContexte(true). Going through here turns a use after detachment
// into a clear exception instead of a null dereference.
const certstore::TContexteCertificat& TCertificat::Ctx() const {
  if (!FContexte) throw EInvalidOperation(LoadResString(Certificat_RS_CertificatDetache));
  return *FContexte;
}

std::string TCertificat::GetNomEmetteur(uint32_t AFormeChaine) {
  return NomCertificatVersChaine(X509_ASN_ENCODING, certstore::NomVersDer(X509_get_issuer_name(X())), AFormeChaine);
}

std::string TCertificat::GetNomSujet(uint32_t AFormeChaine) {
  return NomCertificatVersChaine(X509_ASN_ENCODING, certstore::NomVersDer(X509_get_subject_name(X())), AFormeChaine);
}

// A certificate without the extended key usage extension gets no role at all; it is not taken as
// good for every purpose. Purposes other than the three compared here are ignored.
TypeRolesCertificat TCertificat::GetRoles() {
  TypeRolesCertificat r;
  EXTENDED_KEY_USAGE* eku = nullptr;
  try {
    eku = Extension<EXTENDED_KEY_USAGE>(X(), NID_ext_key_usage);
  } catch (const Exception&) {
    return r;  // an unreadable extension gives no role
  }
  if (!eku) return r;
  for (int i = 0; i < sk_ASN1_OBJECT_num(eku); ++i) {
    std::string oid = TexteOid(sk_ASN1_OBJECT_value(eku, i));
    if (oid == OidAuthentificationClient) r.Inclure(rcAuthentificationClient);
    else if (oid == OidAuthentificationServeur) r.Inclure(rcAuthentificationServeur);
    else if (oid == OidConnexionCarteAPuce) r.Inclure(rcConnexionCarteAPuce);
  }
  sk_ASN1_OBJECT_pop_free(eku, ASN1_OBJECT_free);
  return r;
}

// The flag is set before the attempt, so a key that could not be acquired is not asked for again:
// later calls return the stored null. The pointer stays owned by this object and must not be freed
// by the caller.
EVP_PKEY* TCertificat::ClePrivee() {
  if (!FClePriveeEssayee) {
    FClePriveeEssayee = true;
    FClePrivee = certstore::AcquerirClePrivee(Ctx());
  }
  return FClePrivee.get();
}

// The key is borrowed from the certificate, so callers do not free it. The error queue is emptied
// because the exception thrown here carries its own text.
EVP_PKEY* TCertificat::ClePublique() {
  EVP_PKEY* k = X509_get0_pubkey(X());
  if (!k) {
    ERR_clear_error();
    throw EExceptionChiffrement(LoadResString(Certificat_RS_ClePubliqueInaccessible));
  }
  return k;
}

bool TCertificat::AClePrivee() { return ClePrivee() != nullptr; }

void TCertificat::VerifierClePrivee() {
  if (!ClePrivee())
    throw EExceptionChiffrement(LoadResString(Certificat_RS_ClePriveeInaccessible) + NoteControleurDomaineLectureSeule());
}

// ASN.1 numbers bits from the most significant one, so the first usage, digital signature, is
// 0x80. An octet of 0xA0 is 0x80 + 0x20 and gives ucSignatureNumerique and ucChiffrementCle. Only
// the first octet is read. A missing extension gives an empty set, but an undecodable one throws,
// unlike in GetRoles.
TypeUsagesCle TCertificat::GetUsagesCle() {
  TypeUsagesCle r;
  ASN1_BIT_STRING* ku = Extension<ASN1_BIT_STRING>(X(), NID_key_usage);
  if (!ku) return r;
  uint8_t octet = ASN1_STRING_length(ku) > 0 ? ASN1_STRING_get0_data(ku)[0] : 0;
  ASN1_BIT_STRING_free(ku);
  if (octet & 0x01) r.Inclure(ucChiffrementSeul);
  if (octet & 0x02) {
    r.Inclure(ucSignatureCrl);
    r.Inclure(ucSignatureCrlHorsLigne);
  }
  if (octet & 0x04) r.Inclure(ucSignatureCertificat);
  if (octet & 0x08) r.Inclure(ucAccordCle);
  if (octet & 0x10) r.Inclure(ucChiffrementDonnees);
  if (octet & 0x20) r.Inclure(ucChiffrementCle);
  if (octet & 0x40) r.Inclure(ucNonRepudiation);
  if (octet & 0x80) r.Inclure(ucSignatureNumerique);
  return r;
}

int64_t TCertificat::GetDebutValidite() { return InstantAsn1(X509_get0_notBefore(X())); }
int64_t TCertificat::GetFinValidite() { return InstantAsn1(X509_get0_notAfter(X())); }

std::vector<uint8_t> TCertificat::GetEmpreinte(uint32_t AAlgoHachage) { return Empreinte(X(), AAlgoHachage); }

std::string TCertificat::GetNomConvivial() { return Ctx().NomConvivial; }

// The cache flag is set only after a successful decoding, so an extension that throws will throw
// again on the next call. A certificate without the extension caches an empty list. Names that are
// not DNS names, such as IP addresses, are skipped.
std::vector<std::string> TCertificat::GetNomsDns() {
  if (!FNomsDnsCalcules) {
    GENERAL_NAMES* noms = Extension<GENERAL_NAMES>(X(), NID_subject_alt_name);
    FNomsDns.clear();
    for (int i = 0; noms && i < sk_GENERAL_NAME_num(noms); ++i) {
      const GENERAL_NAME* g = sk_GENERAL_NAME_value(noms, i);
      if (g->type != GEN_DNS) continue;
      const ASN1_IA5STRING* s = g->d.dNSName;
      // Copied by length because an ASN.1 string need not end with a zero and may contain one.
      FNomsDns.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                            static_cast<size_t>(ASN1_STRING_length(s)));
    }
    GENERAL_NAMES_free(noms);
    FNomsDnsCalcules = true;
  }
  return FNomsDns;
}

std::vector<uint8_t> TCertificat::GetIdentifiantCleSujet() {
  if (!FIdCleSujetCalcule) {
    ASN1_OCTET_STRING* id = Extension<ASN1_OCTET_STRING>(X(), NID_subject_key_identifier);
    // Without the extension the identifier stays empty, and that result is cached too. The free
    // call below accepts the null pointer.
    if (id) FIdCleSujet.assign(ASN1_STRING_get0_data(id), ASN1_STRING_get0_data(id) + ASN1_STRING_length(id));
    ASN1_OCTET_STRING_free(id);
    FIdCleSujetCalcule = true;
  }
  return FIdCleSujet;
}

std::vector<uint8_t> TCertificat::GetIdentifiantCleAutorite() {
  if (!FIdCleAutoriteCalcule) {
    AUTHORITY_KEYID* aki = Extension<AUTHORITY_KEYID>(X(), NID_authority_key_identifier);
    // The key identifier is an optional field of this extension. When the authority is named only
    // by its issuer and serial number, the result is empty.
    if (aki && aki->keyid)
      FIdCleAutorite.assign(ASN1_STRING_get0_data(aki->keyid), ASN1_STRING_get0_data(aki->keyid) + ASN1_STRING_length(aki->keyid));
    AUTHORITY_KEYID_free(aki);
    FIdCleAutoriteCalcule = true;
  }
  return FIdCleAutorite;
}

std::string TCertificat::GetUrlCertificatEmetteur() {
  if (!FUrlEmetteurCalculee) {
    AUTHORITY_INFO_ACCESS* aia = Extension<AUTHORITY_INFO_ACCESS>(X(), NID_info_access);
    for (int i = 0; aia && i < sk_ACCESS_DESCRIPTION_num(aia); ++i) {
      const ACCESS_DESCRIPTION* d = sk_ACCESS_DESCRIPTION_value(aia, i);
      // This extension also lists other services, such as OCSP responders. Only a "CA issuers"
      // entry given as a URI is kept, and the loop stops at the first one.
      if (OBJ_obj2nid(d->method) != NID_ad_ca_issuers || d->location->type != GEN_URI) continue;
      const ASN1_IA5STRING* u = d->location->d.uniformResourceIdentifier;
      FUrlEmetteur.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(u)), static_cast<size_t>(ASN1_STRING_length(u)));
      break;
    }
    AUTHORITY_INFO_ACCESS_free(aia);
    FUrlEmetteurCalculee = true;
  }
  return FUrlEmetteur;
}

// Detaching hands the context to the caller and leaves this object empty, after which Ctx()
// throws. The local copy keeps the context alive across the reset.
certstore::PContexte TCertificat::GetContexte(bool ADetacher) {
  certstore::PContexte c = FContexte;
  if (ADetacher) FContexte.reset();
  return c;
}

std::vector<uint8_t> TCertificat::GetPropriete(uint32_t AIdPropriete) {
  switch (AIdPropriete) {
    case CERT_SHA1_HASH_PROP_ID: return Empreinte(X(), crypto::AlgoSha1);
    case CERT_MD5_HASH_PROP_ID: return Empreinte(X(), crypto::AlgoMd5);
    case CERT_SHA256_HASH_PROP_ID: return Empreinte(X(), crypto::AlgoSha256);
    // The name is returned as little-endian UTF-16 with a two-byte terminator: "Ab" gives 41 00 62
    // 00 00 00. A certificate without a name gives an empty vector, not a lone terminator, so the
    // caller can tell that the property is absent.
    case CERT_FRIENDLY_NAME_PROP_ID: {
      if (Ctx().NomConvivial.empty()) return {};
      std::u16string u = VersUtf16(Ctx().NomConvivial);
      std::vector<uint8_t> r;
      for (char16_t c : u) {
        r.push_back(static_cast<uint8_t>(c & 0xFF));
        r.push_back(static_cast<uint8_t>(c >> 8));
      }
      r.push_back(0);
      r.push_back(0);
      return r;
    }
    default: return {};
  }
}

void TCertificat::ModifierDroitsClePrivee(const std::string& ASddl) {
  // Checked first, so a certificate without an accessible private key fails with that error
  // whatever the descriptor holds. A descriptor that passes the tests below leaves the key as it
  // is.
  VerifierClePrivee();
  // Keys are files readable by their owner only; no descriptor widens that (an access list for
  // everyone, "D:NO_ACCESS_CONTROL" or a world grant, is refused rather than applied).
  if (ASddl.find("NO_ACCESS_CONTROL") != std::string::npos || ASddl.find(";;;WD)") != std::string::npos ||
      ASddl.find(";;;BU)") != std::string::npos || ASddl.find(";;;AU)") != std::string::npos)
    throw Exception(FormatRes(Certificat_RS_EchecSetDroits_DS, {CodeAccesRefuse, "accès refusé à tous les utilisateurs"}));
}

// The data is hashed here and only the digest is signed. VerifierSignature hashes in the same way,
// so both sides must be given the same algorithm.
std::vector<uint8_t> TCertificat::Signer(const std::vector<uint8_t>& ADonnees, uint32_t AAlgoHachage) {
  VerifierClePrivee();
  return SignerHachage(ClePrivee(), AAlgoHachage, Hacher(AAlgoHachage, ADonnees));
}

std::string TCertificat::SignerXml(const std::string& ADocument, const std::string& AMethodeSignature,
                                   const std::string& ACanonisation) {
  VerifierClePrivee();
  return SignerDocumentXml(ADocument, ClePrivee(), X(), AMethodeSignature, ACanonisation);
}

void TCertificat::VerifierSignature(const std::vector<uint8_t>& ADonnees, const std::vector<uint8_t>& ASignature,
                                    uint32_t AAlgoHachage) {
  VerifierSignatureHachage(ClePublique(), AAlgoHachage, Hacher(AAlgoHachage, ADonnees), ASignature);
}

namespace {

// Must run after the encrypt or decrypt initialisation, and must set the OAEP mode before its
// digest, or OpenSSL refuses the settings. Results are compared with > 0 because these calls also
// report failure with negative values. For SHA-1 the MGF1 digest is left unset, since OpenSSL then
// uses the OAEP digest.
bool ParametrerRemplissage(EVP_PKEY_CTX* ACtx, TypeRemplissageChiffrement ARemplissage) {
  switch (ARemplissage) {
    case TypeRemplissageChiffrement::trcPkcs1: return EVP_PKEY_CTX_set_rsa_padding(ACtx, RSA_PKCS1_PADDING) > 0;
    case TypeRemplissageChiffrement::trcOaepSha1:
      return EVP_PKEY_CTX_set_rsa_padding(ACtx, RSA_PKCS1_OAEP_PADDING) > 0 &&
             EVP_PKEY_CTX_set_rsa_oaep_md(ACtx, EVP_sha1()) > 0;
    case TypeRemplissageChiffrement::trcOaepSha256:
      return EVP_PKEY_CTX_set_rsa_padding(ACtx, RSA_PKCS1_OAEP_PADDING) > 0 &&
             EVP_PKEY_CTX_set_rsa_oaep_md(ACtx, EVP_sha256()) > 0 && EVP_PKEY_CTX_set_rsa_mgf1_md(ACtx, EVP_sha256()) > 0;
  }
  return false;
}

}  // namespace

// The first call, without an output buffer, gives the size, and the second one encrypts. With a
// 2048-bit RSA key the result has 256 bytes, and the input can have at most 245 bytes with PKCS#1,
// 214 with OAEP SHA-1 or 190 with OAEP SHA-256. Longer data throws; it is not split into blocks.
std::vector<uint8_t> TCertificat::Chiffrer(const std::vector<uint8_t>& ADonnees, TypeRemplissageChiffrement ARemplissage) {
  EVP_PKEY* cle = ClePublique();
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(cle, nullptr);
  size_t taille = 0;
  bool ok = ctx && EVP_PKEY_encrypt_init(ctx) > 0 && ParametrerRemplissage(ctx, ARemplissage) &&
            EVP_PKEY_encrypt(ctx, nullptr, &taille, ADonnees.data(), ADonnees.size()) > 0;
  std::vector<uint8_t> r(taille);
  size_t taille2 = taille;
  ok = ok && EVP_PKEY_encrypt(ctx, r.data(), &taille2, ADonnees.data(), ADonnees.size()) > 0;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    unsigned long code = ERR_peek_last_error();
    const char* raison = code ? ERR_reason_error_string(code) : nullptr;
    ERR_clear_error();
    throw EExceptionChiffrement(
        FormatRes(VrWinCrypt_RS_ChiffrementImpossible_DSS, {static_cast<uint32_t>(code), raison ? raison : "", "BCryptEncrypt"}));
  }
  // The vector was sized from the first call, so a shorter second result would leave trailing
  // zeros that are not part of the ciphertext.
  if (taille2 != taille) LeverErreurChiffrement();
  return r;
}

// A missing private key throws, whereas data that does not decrypt returns false. Callers must
// handle both.
bool TCertificat::Dechiffrer(const std::vector<uint8_t>& ADonnees, TypeRemplissageChiffrement ARemplissage,
                             std::vector<uint8_t>& AResultat) {
  VerifierClePrivee();
  // OpenSSL wants room for a full modulus even when the plaintext is short. 1024 bytes cover keys
  // of up to 8192 bits, and the vector is cut to the real length at the end.
  AResultat.assign(std::max<size_t>(ADonnees.size(), 1024), 0);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(ClePrivee(), nullptr);
  size_t taille = AResultat.size();
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 && ParametrerRemplissage(ctx, ARemplissage) &&
            EVP_PKEY_decrypt(ctx, AResultat.data(), &taille, ADonnees.data(), ADonnees.size()) > 0;
  EVP_PKEY_CTX_free(ctx);
  ERR_clear_error();
  if (!ok) {
    // A failed decryption may have left part of the plaintext in the buffer, so it is wiped before
    // returning.
    crypto::Effacer(AResultat);
    return false;
  }
  AResultat.resize(taille);
  return true;
}

// The cheap serial comparison comes first, so a malformed issuer name throws only when the serial
// matches. The certificate's own issuer is turned into text and encoded again, so that both names
// come from the same encoder and a difference in the original string types does not make them
// unequal.
bool TCertificat::EstEmisPar(const std::string& ANomEmetteur, const std::vector<uint8_t>& ANumeroSerie) {
  if (!MemeNumeroSerie(X(), ANumeroSerie)) return false;
  std::vector<uint8_t> donne = ChaineVersNomCertificat(X509_ASN_ENCODING, ANomEmetteur, CERT_OID_NAME_STR);
  std::vector<uint8_t> propre = ChaineVersNomCertificat(X509_ASN_ENCODING, GetNomEmetteur(CERT_X500_NAME_STR), CERT_OID_NAME_STR);
  return certstore::NomsEgaux(donne, propre);
}

IPtr<ICertificat> TCertificat::Dupliquer() { return CreerInterface<ICertificat, TCertificat>(certstore::DupliquerContexte(Ctx())); }

// The start is included and the end excluded: with a validity from 1000 to 2000, instant 1000 is
// valid and 2000 is not.
bool TCertificat::EstValideA(int64_t AInstant) { return GetDebutValidite() <= AInstant && AInstant < GetFinValidite(); }

void TCertificat::VerifierPeriodeValidite() {
  if (!EstValideA(HeureSystemeMs())) throw Exception(LoadResString(Certificat_RS_CertificatHorsPeriodeValidite));
}

// ---------------------------------------------------------------------------------------------
// TMagasinCertificats

TMagasinCertificats::TMagasinCertificats(certstore::PMagasin AMagasin) : TObjetInterfacable(true), FMagasin(std::move(AMagasin)) {}

std::vector<IPtr<ICertificat>> TMagasinCertificats::GetCertificats() {
  std::vector<IPtr<ICertificat>> r;
  try {
    // The contexts are wrapped without being duplicated, so detaching or deleting through one of
    // these objects acts on the context the store handed out.
    for (auto& c : FMagasin->Enumerer()) r.push_back(CreerCertificatDepuisContexte(c, false));
  } catch (const certstore::EErreurMagasin& e) {
    throw Exception(FormatRes(Certificat_RS_EchecAccesMagasinSysteme_SDS, {FMagasin->Nom(), e.Code, e.Texte}));
  }
  return r;
}

IPtr<ICertificat> TMagasinCertificats::AjouterCertificat(const IPtr<ICertificat>& ACertificat, const std::string& ASddl) {
  certstore::PContexte stocke;
  try {
    stocke = FMagasin->Ajouter(*ACertificat->GetContexte(false));
  } catch (const certstore::EErreurMagasin& e) {
    throw Exception(FormatRes(Certificat_RS_EchecAjoutCertificat_DS, {e.Code, e.Texte}));
  }
  // The result wraps the context returned by the store, not the one passed in, so the caller
  // should go on with the returned object. Rights are set only if a private key is present,
  // because ModifierDroitsClePrivee throws without one.
  IPtr<ICertificat> r = CreerCertificatDepuisContexte(stocke, false);
  if (!ASddl.empty() && r->AClePrivee()) r->ModifierDroitsClePrivee(ASddl);
  return r;
}

void TMagasinCertificats::SupprimerCertificat(const IPtr<ICertificat>& ACertificat) {
  // The caller's object is detached before the deletion is tried, so it is unusable afterwards
  // even if the store refuses. An object detached earlier yields a null context and is reported as
  // an error.
  certstore::PContexte c = ACertificat->GetContexte(true);
  if (!c) throw Exception(FormatRes(Certificat_RS_EchecSuppressionCertificat_DS, {CodeAccesRefuse, LoadResString(Certificat_RS_CertificatDetache)}));
  try {
    // The store recorded in the context takes precedence. This one serves only when the context
    // names none.
    certstore::PMagasin magasin = c->Magasin ? c->Magasin : FMagasin;
    magasin->Supprimer(*c);
  } catch (const certstore::EErreurMagasin& e) {
    throw Exception(FormatRes(Certificat_RS_EchecSuppressionCertificat_DS, {e.Code, e.Texte}));
  }
}

// The algorithm is deduced from the length: a 20-byte fingerprint is compared with the SHA-1 of
// each certificate. Any other length than 16, 20 or 32, including an empty fingerprint, is an
// error rather than "not found".
IPtr<ICertificat> TMagasinCertificats::ChercherParEmpreinte(const std::vector<uint8_t>& AEmpreinte) {
  uint32_t algo = 0;
  switch (AEmpreinte.size()) {
    case 16: algo = crypto::AlgoMd5; break;
    case 20: algo = crypto::AlgoSha1; break;
    case 32: algo = crypto::AlgoSha256; break;
    default: LeverErreurTailleHachage();
  }
  for (auto& c : GetCertificats())
    if (c->GetEmpreinte(algo) == AEmpreinte) return c;
  return nullptr;
}

// Matches a part of the simple subject name, ignoring case, and returns the first hit in
// enumeration order. A short text can therefore match several certificates of which only one is
// returned.
IPtr<ICertificat> TMagasinCertificats::ChercherParSujet(const std::string& ATexte) {
  for (auto& c : GetCertificats())
    if (ContientSansCasse(c->GetNomSujet(CERT_SIMPLE_NAME_STR), ATexte)) return c;
  return nullptr;
}

IPtr<ICertificat> TMagasinCertificats::ChercherParNomEmetteurEtNumeroSerie(const std::vector<uint8_t>& ANomEncode,
                                                                           const std::vector<uint8_t>& ANumeroSerie) {
  for (auto& c : GetCertificats()) {
    // Borrowed from the context, which c keeps alive for this iteration. It must not be freed or
    // kept beyond it.
    X509* x = c->GetContexte(false)->Certificat;
    if (certstore::NomsEgaux(certstore::NomVersDer(X509_get_issuer_name(x)), ANomEncode) && MemeNumeroSerie(x, ANumeroSerie))
      return c;
  }
  return nullptr;
}

IPtr<ICertificat> TMagasinCertificats::ChercherParEmetteurEtNumeroSerie(const std::string& ANomEmetteur,
                                                                        const std::vector<uint8_t>& ANumeroSerie) {
  IPtr<ICertificat> r = ChercherParNomEmetteurEtNumeroSerie(
      ChaineVersNomCertificat(X509_ASN_ENCODING, ANomEmetteur, CERT_OID_NAME_STR), ANumeroSerie);
  // Distinguished names are written in either order, "CN=A, O=B" or "O=B, CN=A", and the order
  // matters in the encoded form. The name is tried as written, then with its parts reversed.
  if (!r)
    r = ChercherParNomEmetteurEtNumeroSerie(
        ChaineVersNomCertificat(X509_ASN_ENCODING, ANomEmetteur, CERT_OID_NAME_STR | CERT_NAME_STR_REVERSE_FLAG),
        ANumeroSerie);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Free functions

IPtr<ICertificat> CreerCertificatDepuisContexte(const certstore::PContexte& AContexte, bool ADupliquer) {
  return CreerInterface<ICertificat, TCertificat>(ADupliquer ? certstore::DupliquerContexte(*AContexte) : AContexte);
}

IPtr<IMagasinCertificats> OuvrirMagasinCertificats(const std::string& ANom, bool AMachine) {
  try {
    return CreerInterface<IMagasinCertificats, TMagasinCertificats>(certstore::OuvrirMagasinSysteme(ANom, AMachine));
  } catch (const certstore::EErreurMagasin& e) {
    throw Exception(FormatRes(Certificat_RS_EchecAccesMagasinSysteme_SDS, {ANom, e.Code, e.Texte}));
  }
}

IPtr<ICertificat> ChercherCertificatDansMagasin(const std::string& ANomMagasin, const std::vector<uint8_t>& AEmpreinte,
                                                TypeUsagesCle AUsagesRequis, bool AMachine) {
  // Answered before the store is opened, since ChercherParEmpreinte throws on an empty
  // fingerprint.
  if (AEmpreinte.empty()) return nullptr;
  IPtr<ICertificat> c = OuvrirMagasinCertificats(ANomMagasin, AMachine)->ChercherParEmpreinte(AEmpreinte);
  // All the required usages must be present, not just one of them. A certificate without the key
  // usage extension has an empty set and passes only when nothing is required.
  if (c && (c->GetUsagesCle() & AUsagesRequis) != AUsagesRequis) return nullptr;
  return c;
}

IPtr<IMagasinCertificats> ImporterMagasinPfx(const std::vector<uint8_t>& APfx, const TypeMotDePasseOffusque& AMotDePasse,
                                             TypeGenreJeuCles AGenre, bool AExportable) {
  certstore::TypeGenreCles genre = AGenre == gjcMachine       ? certstore::TypeGenreCles::Machine
                                   : AGenre == gjcUtilisateur ? certstore::TypeGenreCles::Utilisateur
                                                              : certstore::TypeGenreCles::Ephemere;
  // The password is in clear only for the import. It is wiped right after a success, and in the
  // error branch before the message is built.
  std::string clair = AMotDePasse.ValeurOffusquee.empty() ? std::string() : AMotDePasse.EnClair();
  try {
    certstore::PMagasin m = certstore::ImporterPfx(APfx, clair, genre, AExportable);
    crypto::Effacer(clair);
    return CreerInterface<IMagasinCertificats, TMagasinCertificats>(m);
  } catch (const certstore::EErreurMagasin& e) {
    crypto::Effacer(clair);
    std::string message = FormatRes(Certificat_RS_EchecOuverturePfx_DS, {e.Code, e.Texte});
    // The domain controller note is added only for machine and user key sets, not for ephemeral
    // ones.
    if (AGenre != gjcEphemere) message += NoteControleurDomaineLectureSeule();
    throw Exception(message);
  }
}

// Only the first certificate with the client authentication role is considered. If it is out of
// date or has no accessible key, the call throws without trying the next one. AIgnorerValidite
// lifts only the date check.
IPtr<ICertificat> ChercherCertificatClient(const IPtr<IMagasinCertificats>& AMagasin, bool AIgnorerValidite) {
  IPtr<ICertificat> trouve;
  for (auto& c : AMagasin->GetCertificats()) {
    if (c->GetRoles().Contient(rcAuthentificationClient)) {
      trouve = c;
      break;
    }
  }
  if (!trouve) throw Exception(LoadResString(Certificat_RS_CertificatClientIntrouvable));
  if (!AIgnorerValidite) trouve->VerifierPeriodeValidite();
  trouve->VerifierClePrivee();
  return trouve;
}

std::string NomCertificatVersChaine(uint32_t ATypeEncodage, const std::vector<uint8_t>& ANomEncode, uint32_t AFormeChaine) {
  return certstore::NomDerVersTexte(ANomEncode, AFormeChaine);
}

// Text that cannot be parsed throws with the position the parser reported, so callers never have
// to test for an empty result as a sign of failure.
std::vector<uint8_t> ChaineVersNomCertificat(uint32_t ATypeEncodage, const std::string& ANom, uint32_t AFormeChaine) {
  std::vector<uint8_t> der;
  std::string position;
  if (!certstore::TexteVersNomDer(ANom, AFormeChaine, der, position))
    throw Exception(FormatRes(VrWinCrypt_RS_NomCertificat_DSS,
                              {CodeChaineX500Incorrecte, "chaîne X.500 incorrecte (position " + position + ")", "CertStrToName"}));
  return der;
}
