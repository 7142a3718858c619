// SGML and XML character entities in texts from outside (translations, answers): named and
// numeric references, replaced through the table and decoded simply.
#include "Fuzz.h"
#include "core/EntiteSgml.h"
#include "core/FragmentSgml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  static const TEntitesSgml table;
  const std::string texte = fuzz::Texte(ADonnees, ATaille);
  fuzz::Essayer([&] { RemplacerEntites(texte, table); });
  fuzz::Essayer([&] { RemplacerEntites(texte, table, true); });
  fuzz::Essayer([&] { DecoderEntitesXmlSimples(texte); });
  fuzz::Essayer([&] { DecoderEntitesXmlSimples(texte, true); });
  IPtr<IEntiteSgml> entite;
  fuzz::Essayer([&] {
    if (table.TryChercherEntiteParNom(texte, entite)) entite->ReferenceNumerique();
  });
  return 0;
}
