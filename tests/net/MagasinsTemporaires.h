#pragma once
// Puts the certificate stores (and the NSS mirror, when asked) of a test into a temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <openssl/x509v3.h>

#include "platform/certstore/Magasin.h"
#include "testpki/TestPki.h"

class TMagasinsTemporaires {
 public:
  explicit TMagasinsTemporaires(bool AAvecNss = false) {
    char modele[] = "/tmp/magasins-XXXXXX";
    FDossier = mkdtemp(modele);
    FAncien = certstore::EmplacementsMagasins();
    certstore::DefinirEmplacementsMagasins(
        {FDossier + "/utilisateur", FDossier + "/machine", AAvecNss ? FDossier + "/home/.pki/nssdb" : std::string(),
         AAvecNss ? FDossier + "/home" : std::string()});
  }
  ~TMagasinsTemporaires() {
    certstore::DefinirEmplacementsMagasins(FAncien);
    std::filesystem::remove_all(FDossier);
  }
  TMagasinsTemporaires(const TMagasinsTemporaires&) = delete;
  TMagasinsTemporaires& operator=(const TMagasinsTemporaires&) = delete;
  const std::string& Dossier() const { return FDossier; }

 private:
  std::string FDossier;
  certstore::TEmplacementsMagasins FAncien;
};

// Adds an extension (OpenSSL configuration syntax) to a certificate and signs it again with the
// authority's key.
inline void AjouterExtensionEtResigner(testpki::TIdentiteTest& AIdentite, const testpki::TAutoriteTest& AAutorite,
                                       int ANid, const std::string& AValeur) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, AAutorite.Certificat(), AIdentite.Certificat.get(), nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, ANid, AValeur.c_str());
  X509_add_ext(AIdentite.Certificat.get(), e, -1);
  X509_EXTENSION_free(e);
  X509_sign(AIdentite.Certificat.get(), AAutorite.Identite().Cle.get(), EVP_sha256());
}

// Removes every extension of that kind and signs the certificate again with the authority's key.
inline void RetirerExtensionEtResigner(testpki::TIdentiteTest& AIdentite, const testpki::TAutoriteTest& AAutorite, int ANid) {
  int i;
  while ((i = X509_get_ext_by_NID(AIdentite.Certificat.get(), ANid, -1)) >= 0)
    X509_EXTENSION_free(X509_delete_ext(AIdentite.Certificat.get(), i));
  X509_sign(AIdentite.Certificat.get(), AAutorite.Identite().Cle.get(), EVP_sha256());
}
