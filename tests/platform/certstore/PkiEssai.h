/*
 * Turns a plain description of a certificate into OpenSSL objects. A caller makes a key, fills a
 * TDemande, has it signed by itself or by an issuer made the same way, and can pack the result
 * into a PKCS #12 blob. Raw pointers returned from here belong to the caller.
 */
#pragma once
// Test certificates made on the spot with OpenSSL: keys, certificates with the extensions the
// store looks at, PKCS #12 blobs. Header-only, for the certificate tests.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace pkiessai {

inline EVP_PKEY* NouvelleCle(bool ARsa = false) {
  return ARsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
}

// The defaults describe a certificate valid from one hour ago until one day ahead, with no usage
// restriction and no authority flag.
struct TDemande {
  std::vector<std::pair<std::string, std::string>> Sujet;  // (short name, value), encoding order
  long Serie = 1;
  long DebutSecondes = -3600;  // relative to now
  long FinSecondes = 86400;
  std::string Eku;             // e.g. "clientAuth" or "clientAuth,serverAuth"; empty: none
  std::string UsageCle;        // e.g. "digitalSignature,keyEncipherment"; empty: none
  std::string San;             // e.g. "DNS:localhost"
  bool Ac = false;
};

// The context gives OpenSSL the subject and issuer certificates, from which values such as "hash"
// and "keyid:always" are computed. X509_add_ext stores a copy, so the extension is freed here; a
// value OpenSSL cannot parse adds nothing.
inline void AjouterExtension(X509* ACert, X509* AEmetteur, int ANid, const std::string& AValeur) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, AEmetteur, ACert, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, ANid, AValeur.c_str());
  if (e) {
    X509_add_ext(ACert, e, -1);
    X509_EXTENSION_free(e);
  }
}

// Signed by (AEmetteur, ACleEmetteur), or self-signed when AEmetteur is null.
inline X509* NouveauCertificat(const TDemande& AD, EVP_PKEY* ACle, X509* AEmetteur = nullptr,
                               EVP_PKEY* ACleEmetteur = nullptr) {
  X509* c = X509_new();
  // Versions count from 0, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), AD.Serie);
  X509_gmtime_adj(X509_getm_notBefore(c), AD.DebutSecondes);
  X509_gmtime_adj(X509_getm_notAfter(c), AD.FinSecondes);
  // This points inside the certificate: entries added to it change the subject directly, and it
  // must not be freed.
  X509_NAME* n = X509_get_subject_name(c);
  for (const auto& [k, v] : AD.Sujet)
    X509_NAME_add_entry_by_txt(n, k.c_str(), MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.c_str()), -1,
                               -1, 0);
  X509_set_issuer_name(c, AEmetteur ? X509_get_subject_name(AEmetteur) : n);
  X509_set_pubkey(c, ACle);
  X509* emetteur = AEmetteur ? AEmetteur : c;
  // "hash" is computed from the public key, so the key has to be set before this. The authority
  // identifier below is in turn read from the issuer's own subject key identifier.
  AjouterExtension(c, emetteur, NID_subject_key_identifier, "hash");
  if (AEmetteur) AjouterExtension(c, emetteur, NID_authority_key_identifier, "keyid:always");
  if (AD.Ac) AjouterExtension(c, emetteur, NID_basic_constraints, "critical,CA:TRUE");
  if (!AD.Eku.empty()) AjouterExtension(c, emetteur, NID_ext_key_usage, AD.Eku);
  if (!AD.UsageCle.empty()) AjouterExtension(c, emetteur, NID_key_usage, AD.UsageCle);
  if (!AD.San.empty()) AjouterExtension(c, emetteur, NID_subject_alt_name, AD.San);
  // The signature covers all the fields and extensions, so it has to come last.
  X509_sign(c, ACleEmetteur ? ACleEmetteur : ACle, EVP_sha256());
  return c;
}

inline std::vector<uint8_t> Pfx(X509* ACert, EVP_PKEY* ACle, const std::string& AMotDePasse,
                                const std::string& ANom = {}, X509* AAc = nullptr) {
  STACK_OF(X509)* ca = nullptr;
  if (AAc) {
    ca = sk_X509_new_null();
    // The push takes no reference, and sk_X509_free further down frees the list alone, so AAc
    // stays with the caller.
    sk_X509_push(ca, AAc);
  }
  // The zeros leave the algorithms and iteration counts to OpenSSL's defaults.
  PKCS12* p = PKCS12_create(AMotDePasse.c_str(), ANom.empty() ? nullptr : ANom.c_str(), ACle, ACert, ca, 0, 0, 0,
                            0, 0);
  sk_X509_free(ca);
  unsigned char* der = nullptr;
  // Given a null pointer, i2d allocates the buffer itself, hence the OPENSSL_free once the bytes
  // are copied.
  int n = i2d_PKCS12(p, &der);
  PKCS12_free(p);
  std::vector<uint8_t> r(der, der + n);
  OPENSSL_free(der);
  return r;
}

}  // namespace pkiessai
