// A journal extract as the journal viewer's table model reads it from a journal source (the update
// service answers them): the first display, a reload and a period, over one extract repeated as
// every journal.
#include "Fuzz.h"
#include "services/FrameJournalEvenements.h"

namespace {

class TSourceFuzz : public TObjetInterfacable, public ISourceJournalEvenements {
 public:
  explicit TSourceFuzz(std::string ATexte) : TObjetInterfacable(true), FTexte(std::move(ATexte)) {}
  TNoeudXml GetJournal(const std::vector<std::string>&, int32_t AIndice) override {
    if (AIndice > 3) return {};
    return TNoeudXml::ChargerDocument(FTexte);
  }
  TNoeudXml GetExtraction(const std::vector<std::string>&) override { return {}; }

 private:
  std::string FTexte;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string texte(reinterpret_cast<const char*>(ADonnees), ATaille);
  fuzz::Essayer([&] {
    IPtr<ISourceJournalEvenements> source(Creer<TSourceFuzz>(texte));
    TTableAffEvenement t(source, {});
    t.AfficherLesPremiersEvenements();
    t.Raffraichir();
    t.AfficherLesEvements(0, 1e6);
    (void)t.NombreEvenementsAffiches();
  });
  double d = 0;
  (void)LireDateHeureXmlLocale(texte, d);
  return 0;
}
