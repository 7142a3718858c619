/*
 * Provides a checker that refuses every request, and the factory that chooses between it and the
 * system checker. The choice is made once, when the factory is called, so a dictionary installed
 * later is not seen by an object already created.
 */
#include "inputs/InerteTremalinSpellChecker.h"

#include "core/I_MessageSimple.h"
#include "inputs/SystemeTremalinSpellChecker.h"
#include "platform/spell/CorrecteurSysteme.h"

void TInerteTremalinSpellChecker::SetActive(bool AValue) {
  if (AValue) (void)AfficherMessageOk(LoadResString(InerteTremalinSpellChecker_RS_NonActivable));
}

bool TInerteTremalinSpellChecker::SetLanguage(const std::string& ALangTag) {
  // The tag is remembered for GetLanguage even though the answer is false.
  FDictionnaire.DictLangName = ALangTag;
  return false;
}

bool TInerteTremalinSpellChecker::GetCustomDics(TFileDicObjs*& ADics) {
  // The pointer is cleared so that a caller ignoring the answer does not keep an old list.
  ADics = nullptr;
  return false;
}

bool TInerteTremalinSpellChecker::GetSuggestions(const std::string&, std::vector<std::string>& ASuggestions) {
  ASuggestions.clear();
  return false;
}

IPtr<ITremalinSpellChecker> CreerCorrecteurOrthographique(const std::string& ADossierDictionnaires) {
  std::string dossier = ADossierDictionnaires.empty() ? DossierDictionnairesSysteme() : ADossierDictionnaires;
  if (DictionnairesInstalles(dossier).empty())
    return CreerInterface<ITremalinSpellChecker, TInerteTremalinSpellChecker>();
  TOptionsCorrecteurSysteme options;
  options.DossierDictionnaires = dossier;
  options.LanguePreferee = LanguePrefereeEnvironnement();
  return CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(options);
}
