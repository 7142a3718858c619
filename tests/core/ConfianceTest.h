#pragma once
// Makes the program trust a test CA: the certificate stores are moved to a private temporary folder
// for the life of the object and the CA is added to the user's "ROOT" there.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/certstore/Magasin.h"
#include "testpki/TestPki.h"

class TConfianceTest {
 public:
  explicit TConfianceTest(const testpki::TAutoriteTest& AAutorite) {
    char modele[] = "/tmp/solvard-confiance-XXXXXX";
    FDossier = mkdtemp(modele);
    FAncien = certstore::EmplacementsMagasins();
    certstore::DefinirEmplacementsMagasins({FDossier + "/utilisateur", FDossier + "/machine", "", ""});
    X509_up_ref(AAutorite.Certificat());  // the context takes one reference
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(AAutorite.Certificat()));
  }
  ~TConfianceTest() {
    certstore::DefinirEmplacementsMagasins(FAncien);
    std::error_code e;
    std::filesystem::remove_all(FDossier, e);
  }
  TConfianceTest(const TConfianceTest&) = delete;
  TConfianceTest& operator=(const TConfianceTest&) = delete;

 private:
  std::string FDossier;
  certstore::TEmplacementsMagasins FAncien;
};
