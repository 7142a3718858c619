// Options files and settings XML: the property tree read back from XML, and an options file read
// by a wrapper (types checked against the declared options, an unusable file moved aside).
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DossierTest.h"
#include "Fuzz.h"
#include "core/SauvegardeurXML.h"
#include "core/XMLUtils.h"
#include "diagnostics/OptionsExemple.h"

namespace {
const std::filesystem::path& Dossier() {
  static const std::filesystem::path d = [] {
    static const testsolvard::TDossierTemporaireTest temporaire("fuzz-options");
    const std::filesystem::path p = temporaire.Chemin();
    TOptionsWrapper::DefinirDossierOptions(p.string());
    TOptionsWrapper::DefinirQuestionLecture([](const std::string&) { return true; });
    return p;
  }();
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  const std::string texte = fuzz::Texte(ADonnees, ATaille);
  fuzz::Essayer([&] {
    TNoeudXml doc = TNoeudXml::ChargerDocument(texte);
    TProprietes p;
    TSauvegardeurXML::LireXML(doc.ElementRacine(), p);
    TSauvegardeurXML::EcrireXML(TXMLUtils::NouveauDocumentAvecRacine("Options").ElementRacine(), p);
  });
  const auto fichier = (Dossier() / "Options.xml").string();
  std::ofstream(fichier, std::ios::binary | std::ios::trunc).write(texte.data(), static_cast<std::streamsize>(texte.size()));
  fuzz::Essayer([&] {
    TypeTestOptionsParametrables valeurs = OptionsExempleParDefaut();
    TOptionsWrapperTest w(valeurs);
    w.LireFichier(fichier);
    // The options list shows every value read: dates and enumerations whatever the file held.
    w.Reinitialiser();
    for (int n = 0; n < w.NbOptions(); ++n) (void)w.GetTexteValeurOption(n);
  });
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(Dossier(), ec)) std::filesystem::remove(f.path(), ec);
  return 0;
}
