#pragma once
// The spell checker of the system: the hunspell dictionaries installed on the machine, plus the
// user's custom-dictionary files (one folder per language holding default.dic).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "inputs/I_SpellTremalin.h"
#include "platform/spell/CorrecteurSysteme.h"

struct TOptionsCorrecteurSysteme {
  std::string DossierDictionnaires = DossierDictionnairesSysteme();
  std::string DossierOrthographe = DossierOrthographeUtilisateur();
  // The user's first preferred language ("fr-FR"); empty: none.
  std::string LanguePreferee;
  std::string LangueInterface = "fr";
};

// The user's preferred language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG):
// "fr_FR.UTF-8" gives "fr-FR"; "C" and "POSIX" give nothing.
std::string LanguePrefereeEnvironnement();

class TSystemeTremalinSpellChecker : public TObjetInterfacable, public ITremalinSpellChecker {
 public:
  explicit TSystemeTremalinSpellChecker(TOptionsCorrecteurSysteme AOptions = {});

  void SetActive(bool AValue) override;
  bool GetActive() override { return FActif; }
  std::string GetLanguageName() override;
  bool SetLanguage(const std::string& ALangTag) override;
  std::string GetLanguage() override;
  bool IsLoaded() override { return FCorrecteur != nullptr; }
  bool GetCustomDics(TFileDicObjs*& ADics) override;
  void AddWord(const std::string& AWord) override;
  bool GetSuggestions(const std::string& AWord, std::vector<std::string>& ASuggestions) override;
  bool CheckText(const std::string& AText, TSpellingErrors& AErrors) override;
  void IgnoreAll(const std::vector<std::string>& AWords) override;
  void Refresh(TSpellRefreshKind AKind) override;
  void SetActivationStore(const IPtr<IPersistanceEtatActivationCorrecteur>& AStore) override;

  // The languages the installed dictionaries offer.
  [[nodiscard]] std::vector<std::string> LanguesInstallees() const;

 private:
  void Scanner(bool ADefautEnPremier);
  bool Charger(TFileDicObj& ADictionnaire);
  void ChoisirLangueInitiale();
  const TDictionnaireSysteme* DictionnaireSysteme(const std::string& ATag) const;
  std::string NomAffichage(const std::string& ATag) const;

  TOptionsCorrecteurSysteme FOptions;
  std::vector<TDictionnaireSysteme> FInstalles;
  TFileDicObj* FCourant = nullptr;
  std::unique_ptr<TCorrecteurHunspell> FCorrecteur;
  TFileDicObjs FDictionnaires;
  bool FActif = true;
  std::set<std::string> FIgnores;
  IPtr<IPersistanceEtatActivationCorrecteur> FStockage;
};
