// A certificate file handed to the import assistant (PKCS #12 or PEM, cut short, of another kind,
// with keys that match nothing): it opens as a temporary store or raises a clear error.
#include "Fuzz.h"
#include "platform/certstore/CoutDerivation.h"
#include "services/DialoguesCertificats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  // The exporters' counts (2,000 to 10,000) still open; the refusal is reached with far less work.
  certstore::DefinirLimitesDerivation({10'000, 25'000});
  fuzz::Essayer([&] {
    IPtr<IMagasinCertificats> m = OuvrirFichierCertificats(fuzz::Octets(ADonnees, ATaille), "secret", "essai", false);
    for (const IPtr<ICertificat>& c : m->GetCertificats()) (void)c->AClePrivee();
  });
  return 0;
}
