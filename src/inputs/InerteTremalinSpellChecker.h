#pragma once
// The checker installed when the system offers no dictionary: checking stays off, the menus stay
// empty, and asking to switch it on tells the user why it cannot be.
#include "core/ObjetInterfacable.h"
#include "inputs/I_SpellTremalin.h"

RESOURCESTRING(InerteTremalinSpellChecker_RS_NonActivable,
               "Le correcteur orthographique n'est pas activable sur votre système.");

class TInerteTremalinSpellChecker : public TObjetInterfacable, public ITremalinSpellChecker {
 public:
  TInerteTremalinSpellChecker() : TObjetInterfacable(true) {}
  void SetActive(bool AValue) override;
  bool GetActive() override { return false; }
  std::string GetLanguageName() override { return {}; }
  bool SetLanguage(const std::string& ALangTag) override;
  std::string GetLanguage() override { return FDictionnaire.DictLangName; }
  bool IsLoaded() override { return false; }
  bool GetCustomDics(TFileDicObjs*& ADics) override;
  void AddWord(const std::string&) override {}
  bool GetSuggestions(const std::string&, std::vector<std::string>& ASuggestions) override;
  bool CheckText(const std::string&, TSpellingErrors&) override { return false; }
  void IgnoreAll(const std::vector<std::string>&) override {}
  void Refresh(TSpellRefreshKind) override {}
  void SetActivationStore(const IPtr<IPersistanceEtatActivationCorrecteur>&) override {}

 private:
  TFileDicObj FDictionnaire;  // only remembers the last language asked for
};

// The checker start-up installs: the system's when at least one dictionary is installed, else the
// inert one.
IPtr<ITremalinSpellChecker> CreerCorrecteurOrthographique(const std::string& ADossierDictionnaires = "");
