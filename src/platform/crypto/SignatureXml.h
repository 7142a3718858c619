#pragma once
// Enveloped XML signatures (XML-DSig) through xmlsec1 on OpenSSL: the whole document is signed, the
// Signature element is appended to the root element with the signer's certificate in its KeyInfo.
// Documents are parsed without network access, entity expansion or DTD loading; verification only
// follows same-document references and checks against the key the caller gives, never a key the
// document carries.

#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace crypto {

inline constexpr const char* UriSignatureRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
inline constexpr const char* UriSignatureRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char* UriSignatureEcdsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#ecdsa-sha256";
inline constexpr const char* UriCanonisationExclusive = "http://www.w3.org/2001/10/xml-exc-c14n#";
inline constexpr const char* UriCanonisation = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

// Returns the signed document. Raises EErreurCrypto naming the failed xmlsec/libxml2 call.
std::string SignerXml(const std::string& ADocument, EVP_PKEY* ACle, X509* ACertificat,
                      const std::string& AMethodeSignature = UriSignatureRsaSha256,
                      const std::string& ACanonisation = UriCanonisationExclusive);

// True when the document holds a Signature that verifies with the certificate's public key.
// A document without a signature, or that does not parse, is not verified (false).
bool VerifierSignatureXml(const std::string& ADocument, X509* ACertificat);

}  // namespace crypto
