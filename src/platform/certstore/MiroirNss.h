#pragma once
// The copy of the user's personal certificates in the NSS shared database (sql: format), where
// browsers look for the client certificate to present. Written through libnss3; the database is
// created (folder 0700, empty password) when missing.

#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace certstore {

// Puts the certificate and, when given, its private key into the database in ADossier under the
// nickname; an existing copy of the certificate is replaced. Raises EErreurMagasin.
void InstallerDansNss(const std::string& ADossier, X509* ACertificat, EVP_PKEY* ACle, const std::string& ASurnom);
// Removes the certificate and its key from the database; nothing when it is not there or when the
// database does not exist. Raises EErreurMagasin.
void SupprimerDeNss(const std::string& ADossier, X509* ACertificat);

}  // namespace certstore
