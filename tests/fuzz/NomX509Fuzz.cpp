// X.509 name texts as a user or a server gives them (search texts, subject names) in every form
// and with every flag, and DER names back to text.
#include "Fuzz.h"
#include "platform/certstore/NomX509.h"

using namespace certstore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string texte = fuzz::Texte(ADonnees, ATaille);
  static const uint32_t formes[] = {FormeNomSimple, FormeNomOid, FormeNomX500,
                                    FormeNomX500 | DrapeauNomPointVirgule | DrapeauNomInverse,
                                    FormeNomX500 | DrapeauNomSansPlus | DrapeauNomSansGuillemets,
                                    FormeNomOid | DrapeauNomCrLf | DrapeauNomVirgule};
  for (uint32_t forme : formes) {
    std::vector<uint8_t> der;
    std::string erreur;
    if (TexteVersNomDer(texte, forme, der, erreur)) {
      for (uint32_t f : formes) NomDerVersTexte(der, f);
      NomsEgaux(der, der);
    }
  }
  // The bytes as a DER name.
  const std::vector<uint8_t> der(ADonnees, ADonnees + ATaille);
  for (uint32_t f : formes) NomDerVersTexte(der, f);
  if (X509_NAME* n = NomDepuisDer(der)) {
    NomVersDer(n);
    X509_NAME_free(n);
  }
  return 0;
}
