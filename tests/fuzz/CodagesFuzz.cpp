// The small decoders of stored and received values: Base64 and hexadecimal texts, scrambled
// values of the settings, and a parameter text split like a command line. Each decoded value is
// encoded again and must read back the same.
#include <cstdlib>

#include "Fuzz.h"
#include "core/LigneDeCommande.h"
#include "core/Offuscation.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Hexadecimal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string texte = fuzz::Texte(ADonnees, ATaille);
  const auto octets = fuzz::Octets(ADonnees, ATaille);
  std::vector<uint8_t> lus, relus;
  if (Base64Decoder(texte, lus) && (!Base64Decoder(Base64Encoder(lus), relus) || relus != lus)) std::abort();
  if (HexaEnOctets(texte, lus) && (!HexaEnOctets(OctetsEnHexa(lus), relus) || relus != lus)) std::abort();
  TOctets clair;
  if (Desoffusquer(octets, clair) && (!Desoffusquer(Offusquer(clair), relus) || relus != clair)) std::abort();
  std::string chaine;
  DesoffusquerChaine(octets, chaine);
  fuzz::Essayer([&] { DesoffusquerAvecControle(octets); });
  fuzz::Essayer([&] { DesoffusquerChaineAvecControle(octets); });
  DecouperParametres(texte);
  return 0;
}
