#pragma once
// The copies of the user's personal certificates in the NSS databases (sql: format) where browsers
// look for the client certificate to present: the shared database (~/.pki/nssdb: Chromium and
// others) and each Firefox profile's own database. Written through libnss3; a missing shared
// database is created (folder 0700, empty password); a Firefox profile's database is created in its
// existing profile folder the way Firefox creates it. NSS's sqlite format lets a running browser
// keep its database open meanwhile.

#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/fs/ProfilsFirefox.h"

namespace certstore {

// One browser's certificate database.
struct TBaseNss {
  std::string Navigateur;  // shown to the user: "Chromium", "Firefox (profil default-esr)"
  std::string Dossier;
};

// The databases of the shared folder APartagee (none when empty) and of every Firefox profile of
// the home folder APersonnel (none when empty) and the configuration folder AConfiguration
// ($XDG_CONFIG_HOME; APersonnel/.config when empty), as ProfilsFirefox finds them.
std::vector<TBaseNss> BasesNssNavigateurs(const std::string& APartagee, const std::string& APersonnel,
                                          const std::string& AConfiguration = "");

// Puts the certificate and, when given, its private key into the database in ADossier under the
// nickname. An existing copy of the certificate is replaced, and once the new copy is in place the
// copies of older certificates for the same subject (renewals) go, with their keys. A failure
// leaves no half copy behind. Raises EErreurMagasin.
void InstallerDansNss(const std::string& ADossier, X509* ACertificat, EVP_PKEY* ACle, const std::string& ASurnom);
// Removes the certificate and its key from the database; nothing when it is not there or when the
// database does not exist. Raises EErreurMagasin.
void SupprimerDeNss(const std::string& ADossier, X509* ACertificat);
// Whether the database holds this certificate (false when it does not exist). Raises EErreurMagasin.
bool EstDansNss(const std::string& ADossier, X509* ACertificat);

}  // namespace certstore
