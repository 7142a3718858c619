// The hosting service's SOAP 1.2 answers: the envelope, faults and their details, and the fields
// the client reads from a record.
#include "Fuzz.h"
#include "net/EnveloppeSoap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string corps = fuzz::Texte(ADonnees, ATaille);
  ContientFauteSoap(corps, true);
  ContientFauteSoap(corps, false);
  fuzz::Essayer([&] {
    TReponseSoap r = LireReponseSoap12(corps);
    if (r.EstNil()) return;
    r.Texte();
    for (const char* champ : {"Certificat", "MotDePasse", "Force", "Taille", "Identifiant", "Url"}) {
      r.Champ(champ);
      fuzz::Essayer([&] { r.ChampBooleen(champ); });
      fuzz::Essayer([&] { r.ChampEntier(champ); });
      fuzz::Essayer([&] { r.ChampOctets(champ); });
    }
  });
  return 0;
}
