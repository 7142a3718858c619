/*
 * Signs an XML document with an enveloped signature and verifies such signatures, using libxml2
 * for the tree and xmlsec for the cryptography. Both public functions first run InitialiserXmlsec,
 * then parse the text into a TDocument and hold the signature state in a TContexteDSig. SignerXml
 * adds an unfilled Signature template to the root, lets xmlsec complete it in place and serialises
 * the tree. Keys and certificates reach xmlsec as PEM text produced by ClePriveeEnPem and
 * CertificatEnPem.
 */
#include "platform/crypto/SignatureXml.h"

#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include "platform/crypto/Crypto.h"

namespace crypto {

namespace {

// Runs the library start-up once per process, even when several threads arrive together. The
// result is kept: after a failed start every later call raises again without a new attempt.
void InitialiserXmlsec() {
  static std::once_flag fait;
  static bool ok = false;
  std::call_once(fait, [] {
    xmlInitParser();
    ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
  });
  if (!ok) throw EErreurCrypto(0, "xmlsec1 n'a pas pu être initialisé", "xmlSecInit");
}

// Owns the parsed tree. D is null when the text cannot be parsed, which callers must test;
// xmlFreeDoc accepts null.
struct TDocument {
  xmlDocPtr D = nullptr;
  explicit TDocument(const std::string& ATexte)
      : D(xmlReadMemory(ATexte.data(), static_cast<int>(ATexte.size()), nullptr, nullptr, XML_PARSE_NONET)) {}
  ~TDocument() { xmlFreeDoc(D); }
};

// Destroying the context also destroys the key stored in its signKey, so the key needs no release
// of its own.
struct TContexteDSig {
  xmlSecDSigCtxPtr C = xmlSecDSigCtxCreate(nullptr);
  ~TContexteDSig() {
    if (C) xmlSecDSigCtxDestroy(C);
  }
};

// The usage filter keeps the roles apart: a canonicalisation URI given as signature method is not
// found and raises, just like an unknown URI.
xmlSecTransformId Transformation(const std::string& AUri, xmlSecTransformUsage AUsage, const char* AFonction) {
  xmlSecTransformId id = xmlSecTransformIdListFindByHref(
      xmlSecTransformIdsGet(), reinterpret_cast<const xmlChar*>(AUri.c_str()), AUsage);
  if (id == xmlSecTransformIdUnknown) throw EErreurCrypto(0, "méthode non gérée : " + AUri, AFonction);
  return id;
}

}  // namespace

std::string SignerXml(const std::string& ADocument, EVP_PKEY* ACle, X509* ACertificat,
                      const std::string& AMethodeSignature, const std::string& ACanonisation) {
  InitialiserXmlsec();
  TDocument doc(ADocument);
  xmlNodePtr racine = doc.D ? xmlDocGetRootElement(doc.D) : nullptr;
  if (!racine) throw EErreurCrypto(0, "document XML illisible", "xmlReadMemory");
  xmlSecTransformId c14n = Transformation(ACanonisation, xmlSecTransformUsageC14NMethod, "xmlSecTmplSignatureCreate");
  xmlSecTransformId sig = Transformation(AMethodeSignature, xmlSecTransformUsageSignatureMethod, "xmlSecTmplSignatureCreate");
  // The reference digest follows the signature method: rsa-sha1 pairs with SHA-1, while rsa-sha256
  // and ecdsa-sha256 pair with SHA-256.
  bool sha1 = AMethodeSignature.find("sha1") != std::string::npos;
  xmlNodePtr noeud = xmlSecTmplSignatureCreate(doc.D, c14n, sig, nullptr);
  if (!noeud) throw EErreurCrypto(0, "modèle de signature refusé", "xmlSecTmplSignatureCreate");
  // Once attached, the template belongs to the tree and is freed with it. It must be in place
  // before signing, since the enveloped transform works from the Signature's position in the
  // document.
  xmlAddChild(racine, noeud);
  // The empty URI makes the reference cover the whole document that holds the signature.
  xmlNodePtr ref = xmlSecTmplSignatureAddReference(noeud, sha1 ? xmlSecTransformSha1Id : xmlSecTransformSha256Id,
                                                   nullptr, reinterpret_cast<const xmlChar*>(""), nullptr);
  // Transforms run in the order added. The enveloped one first removes the Signature, which could
  // not contain its own digest, then canonicalisation turns the remaining nodes into the bytes to
  // hash.
  if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId) ||
      !xmlSecTmplReferenceAddTransform(ref, c14n))
    throw EErreurCrypto(0, "référence refusée", "xmlSecTmplSignatureAddReference");
  xmlNodePtr infoCle = xmlSecTmplSignatureEnsureKeyInfo(noeud, nullptr);
  xmlNodePtr x509 = infoCle ? xmlSecTmplKeyInfoAddX509Data(infoCle) : nullptr;
  // Adds only an empty certificate element; xmlsec fills it during signing from the certificate
  // attached to the key below.
  if (!x509 || !xmlSecTmplX509DataAddCertificate(x509))
    throw EErreurCrypto(0, "KeyInfo refusé", "xmlSecTmplKeyInfoAddX509Data");

  TContexteDSig ctx;
  std::string pemCle = ClePriveeEnPem(ACle), pemCert = CertificatEnPem(ACertificat);
  ctx.C->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(pemCle.data()),
                                                static_cast<xmlSecSize>(pemCle.size()), xmlSecKeyDataFormatPem, nullptr,
                                                nullptr, nullptr);
  // Wiped before the key is tested, so the clear text is gone whether or not the load succeeded.
  Effacer(pemCle);
  if (!ctx.C->signKey) throw EErreurCrypto(0, "clé privée refusée", "xmlSecCryptoAppKeyLoadMemory");
  if (xmlSecCryptoAppKeyCertLoadMemory(ctx.C->signKey, reinterpret_cast<const xmlSecByte*>(pemCert.data()),
                                       static_cast<xmlSecSize>(pemCert.size()), xmlSecKeyDataFormatPem) < 0)
    throw EErreurCrypto(0, "certificat refusé", "xmlSecCryptoAppKeyCertLoadMemory");
  // Writes the digest, signature value and certificate into the template's nodes, so the tree may
  // be serialised only after this call.
  if (xmlSecDSigCtxSign(ctx.C, noeud) < 0) throw EErreurCrypto(0, "signature refusée", "xmlSecDSigCtxSign");

  xmlChar* texte = nullptr;
  int n = 0;
  // The output is UTF-8 whatever the input's encoding. libxml2 allocates the buffer, hence the
  // copy and xmlFree.
  xmlDocDumpMemoryEnc(doc.D, &texte, &n, "UTF-8");
  std::string r(reinterpret_cast<char*>(texte), static_cast<size_t>(n));
  xmlFree(texte);
  return r;
}

bool VerifierSignatureXml(const std::string& ADocument, X509* ACertificat) {
  InitialiserXmlsec();
  TDocument doc(ADocument);
  xmlNodePtr racine = doc.D ? xmlDocGetRootElement(doc.D) : nullptr;
  if (!racine) return false;
  xmlNodePtr noeud = xmlSecFindNode(racine, xmlSecNodeSignature, xmlSecDSigNs);
  if (!noeud) return false;
  TContexteDSig ctx;
  ctx.C->enabledReferenceUris = static_cast<xmlSecTransformUriType>(xmlSecTransformUriTypeEmpty |
                                                                    xmlSecTransformUriTypeSameDocument);
  std::string pemCert = CertificatEnPem(ACertificat);
  // The certificate format makes xmlsec take the public key from the certificate.
  ctx.C->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(pemCert.data()),
                                                static_cast<xmlSecSize>(pemCert.size()), xmlSecKeyDataFormatCertPem,
                                                nullptr, nullptr, nullptr);
  // An unusable certificate is the caller's error and raises, whereas an unreadable or unsigned
  // document just gives false.
  if (!ctx.C->signKey) throw EErreurCrypto(0, "certificat refusé", "xmlSecCryptoAppKeyLoadMemory");
  // A negative result means that processing broke down. Otherwise it only ran to its end, and the
  // status tells whether digests and signature matched.
  if (xmlSecDSigCtxVerify(ctx.C, noeud) < 0) return false;
  return ctx.C->status == xmlSecDSigStatusSucceeded;
}

}  // namespace crypto
