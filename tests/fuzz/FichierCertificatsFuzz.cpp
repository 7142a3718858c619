// A certificate file handed to the import assistant (PKCS #12 or PEM, cut short, of another kind,
// with keys that match nothing): it opens as a temporary store or raises a clear error.
#include "Fuzz.h"
#include "services/DialoguesCertificats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  fuzz::Essayer([&] {
    IPtr<IMagasinCertificats> m = OuvrirFichierCertificats(fuzz::Octets(ADonnees, ATaille), "secret", "essai", false);
    for (const IPtr<ICertificat>& c : m->GetCertificats()) (void)c->AClePrivee();
  });
  return 0;
}
