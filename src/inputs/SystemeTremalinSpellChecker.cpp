/*
 * Spell checker that pairs the installed Hunspell dictionaries with per-language word files kept
 * in the user's spelling folder. Scanner builds the list of languages from both sources, Charger
 * opens the corrector for one of them and feeds it the user's words and the ignored ones, and
 * CheckText and GetSuggestions then query that corrector. FCourant points at an entry owned by
 * FDictionnaires, and FCorrecteur may be null, in which case checks and suggestions answer false.
 * Refresh scans again and picks another language when the current one is no longer found.
 */
#include "inputs/SystemeTremalinSpellChecker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/rtl/Texte.h"

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, which is enough to compare language tags without regard to case.
std::string Majuscules(std::string ATexte) {
  for (char& c : ATexte)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ATexte;
}

// "fr_FR.UTF-8@euro" -> "fr-FR".
std::string TagDepuisLocale(std::string ALocale) {
  // The ':' matters for LANGUAGE, which may hold a list: "fr_CA:fr" keeps its first entry and
  // gives "fr-CA".
  ALocale = ALocale.substr(0, ALocale.find_first_of(".@:"));
  if (ALocale.empty() || ALocale == "C" || ALocale == "POSIX") return {};
  std::replace(ALocale.begin(), ALocale.end(), '_', '-');
  return ALocale;
}

}  // namespace

std::string LanguePrefereeEnvironnement() {
  // The first variable that yields a tag wins. An unset, empty, "C" or "POSIX" one is passed over,
  // so LC_ALL=C with LANG=fr_FR.UTF-8 still gives "fr-FR".
  for (const char* nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(nom);
    if (!v || !*v) continue;
    std::string tag = TagDepuisLocale(v);
    if (!tag.empty()) return tag;
  }
  return {};
}

TSystemeTremalinSpellChecker::TSystemeTremalinSpellChecker(TOptionsCorrecteurSysteme AOptions)
    : TObjetInterfacable(true), FOptions(std::move(AOptions)) {
  // The order counts: Scanner reads FInstalles, and ChoisirLangueInitiale searches the list
  // Scanner fills.
  FInstalles = DictionnairesInstalles(FOptions.DossierDictionnaires);
  Scanner(true);
  ChoisirLangueInitiale();
}

// The pointer aims into FInstalles and holds until Refresh replaces that list; null when no
// installed dictionary has the tag.
const TDictionnaireSysteme* TSystemeTremalinSpellChecker::DictionnaireSysteme(const std::string& ATag) const {
  for (const TDictionnaireSysteme& d : FInstalles)
    if (EgauxSansCasseAscii(d.Langue, ATag)) return &d;
  return nullptr;
}

std::string TSystemeTremalinSpellChecker::NomAffichage(const std::string& ATag) const {
  return NomLangueLocalise(ATag, FOptions.LangueInterface);
}

std::vector<std::string> TSystemeTremalinSpellChecker::LanguesInstallees() const {
  std::vector<std::string> r;
  for (const TDictionnaireSysteme& d : FInstalles) r.push_back(d.Langue);
  return r;
}

void TSystemeTremalinSpellChecker::Scanner(bool ADefautEnPremier) {
  std::set<std::string> connus, trouves;
  // The languages known before this scan, in upper case. They separate entries to create from
  // entries to refresh, and later show which ones have vanished.
  for (const auto& d : FDictionnaires) connus.insert(Majuscules(d->DictLangName));
  // The languages: every installed dictionary, and every folder of the user's spelling folder.
  std::vector<std::string> noms;
  for (const TDictionnaireSysteme& d : FInstalles) noms.push_back(d.Langue);
  std::error_code ec;
  // The error_code forms do not throw: a missing or unreadable folder just ends the loop, leaving
  // the installed dictionaries.
  for (fs::directory_iterator it(FOptions.DossierOrthographe, ec), fin; !ec && it != fin; it.increment(ec)) {
    std::error_code ec2;
    if (!it->is_directory(ec2)) continue;
    std::string nom = it->path().filename().string();
    // A folder "fr-fr" adds nothing when "fr-FR" is installed; the installed spelling of the tag
    // is kept.
    if (std::none_of(noms.begin(), noms.end(), [&](const std::string& n) { return EgauxSansCasseAscii(n, nom); }))
      noms.push_back(nom);
  }
  std::string prefere = Majuscules(FOptions.LanguePreferee);
  for (const std::string& nom : noms) {
    std::string fichier = (fs::path(FOptions.DossierOrthographe) / nom / "default.dic").string();
    std::string affichage = NomAffichage(nom);
    bool existe = fs::is_regular_file(fichier, ec);
    // A folder that is neither a recognised language nor holds a word file is not a dictionary.
    if (affichage.empty() && !existe) continue;
    std::string maj = Majuscules(nom);
    if (!connus.contains(maj)) {
      auto d = std::make_unique<TFileDicObj>();
      d->FilePath = fichier;
      (void)d->LoadDicSansEchec();
      d->DictLangName = nom;
      d->UIName = affichage;
      d->Default = maj == prefere;
      if (d->Default && ADefautEnPremier)
        FDictionnaires.insert(FDictionnaires.begin(), std::move(d));
      else
        FDictionnaires.push_back(std::move(d));
    } else {
      // Searched from the end, and only the last entry of that name is refreshed. Its file is read
      // again only if the entry had lost its folder and the path differs.
      for (auto it = FDictionnaires.rbegin(); it != FDictionnaires.rend(); ++it) {
        TFileDicObj& d = **it;
        if (Majuscules(d.DictLangName) != maj) continue;
        if (!d.RepertoireDicoIdentifie) {
          if (d.FilePath != fichier) {
            d.FilePath = fichier;
            (void)d.LoadDicSansEchec();
          }
          d.RepertoireDicoIdentifie = true;
        }
        break;
      }
    }
    trouves.insert(maj);
  }
  // Vanished languages stay in the list and only lose their mark, so pointers to them remain
  // valid; Refresh tests that mark on the current one.
  for (auto& d : FDictionnaires)
    if (connus.contains(Majuscules(d->DictLangName)) && !trouves.contains(Majuscules(d->DictLangName)))
      d->RepertoireDicoIdentifie = false;
  // Names shared by several dictionaries are followed by the language tag.
  for (size_t i = 0; i < FDictionnaires.size(); ++i) {
    // Copied before any renaming, since the comparisons need the bare name. Two entries "Français"
    // become "Français (fr-FR)" and "Français (fr-CA)", and no longer match in later rounds.
    std::string nom = FDictionnaires[i]->UIName;
    bool partage = false;
    for (size_t j = 0; j < FDictionnaires.size(); ++j) {
      if (j == i || FDictionnaires[j]->UIName != nom) continue;
      FDictionnaires[j]->UIName = nom + " (" + FDictionnaires[j]->DictLangName + ")";
      partage = true;
    }
    if (partage) FDictionnaires[i]->UIName = nom + " (" + FDictionnaires[i]->DictLangName + ")";
  }
}

bool TSystemeTremalinSpellChecker::Charger(TFileDicObj& ADictionnaire) {
  const TDictionnaireSysteme* systeme = DictionnaireSysteme(ADictionnaire.DictLangName);
  // Without an installed dictionary the corrector in use and FCourant are left as they were.
  if (!systeme) return false;
  FCorrecteur.reset();
  FCorrecteur = TCorrecteurHunspell::Ouvrir(*systeme);
  // Here the old corrector is already gone: after a failed opening there is none, and FCourant
  // keeps its former value.
  if (!FCorrecteur) return false;
  FCourant = &ADictionnaire;
  // The user's own words count as right.
  for (const std::string& mot : ADictionnaire.FileLines)
    if (!mot.empty()) FCorrecteur->Ajouter(mot);
  // A new corrector knows nothing of the ignored words, so they are given again at each change of
  // language.
  for (const std::string& mot : FIgnores) FCorrecteur->Ajouter(mot);
  return true;
}

void TSystemeTremalinSpellChecker::ChoisirLangueInitiale() {
  FCorrecteur.reset();
  if (!FCourant) {
    for (auto& d : FDictionnaires)
      if (d->Default) Charger(*d);
  } else {
    Charger(*FCourant);
  }
  // Last resort when no default entry could be loaded: an entry is made for the preferred
  // language. Its upper-case tag still finds the installed dictionary, because that search ignores
  // case.
  if (!FCourant && !FOptions.LanguePreferee.empty()) {
    auto d = std::make_unique<TFileDicObj>();
    d->Default = true;
    d->DictLangName = Majuscules(FOptions.LanguePreferee);
    d->UIName = NomAffichage(FOptions.LanguePreferee);
    if (d->UIName.empty()) d->UIName = d->DictLangName;
    // Charger has stored the address of *d in FCourant; moving the unique_ptr into the list does
    // not move the object, so the address holds. On failure FCourant is still null and d can be
    // dropped.
    if (Charger(*d)) FDictionnaires.push_back(std::move(d));
  }
}

void TSystemeTremalinSpellChecker::SetActive(bool AValue) {
  FActif = AValue;
  if (FStockage) FStockage->EnregistrerEtat(AValue);
}

std::string TSystemeTremalinSpellChecker::GetLanguageName() { return FCourant ? FCourant->UIName : std::string(); }

std::string TSystemeTremalinSpellChecker::GetLanguage() { return FCourant ? FCourant->DictLangName : std::string(); }

bool TSystemeTremalinSpellChecker::SetLanguage(const std::string& ALangTag) {
  // The tag must match exactly, case included. False also when the language has a word file but no
  // installed dictionary.
  for (auto& d : FDictionnaires)
    if (d->DictLangName == ALangTag) return Charger(*d);
  return false;
}

bool TSystemeTremalinSpellChecker::GetCustomDics(TFileDicObjs*& ADics) {
  // Hands out the live list, not a copy; FCourant points to one of its entries.
  ADics = &FDictionnaires;
  return true;
}

void TSystemeTremalinSpellChecker::AddWord(const std::string& AWord) {
  if (!FCorrecteur || !FCourant || AWord.empty()) return;
  // Done first, so the word counts as right at once even if nothing is written below.
  FCorrecteur->Ajouter(AWord);
  // The word lands in the language's own word file, as the system's checker keeps it.
  if (FCourant->FilePath.empty())
    FCourant->FilePath = (fs::path(FOptions.DossierOrthographe) / FCourant->DictLangName / "default.dic").string();
  // The word joins the file as it stands: an edit cancelled in the dictionary editor is still in
  // the list in memory and must not be written with it.
  if (FCourant->DicIsPresent())
    (void)FCourant->LoadDicSansEchec();
  else
    FCourant->FileLines.clear();
  // Tested after the reload, against what the file really holds; a word already there causes no
  // write.
  if (FCourant->IndexOf(AWord) >= 0) return;
  FCourant->FileLines.push_back(AWord);
  // A file that could not be read keeps the word for this run only rather than being replaced.
  if (!FCourant->LectureEchouee) FCourant->SaveDic();
}

bool TSystemeTremalinSpellChecker::GetSuggestions(const std::string& AWord, std::vector<std::string>& ASuggestions) {
  ASuggestions.clear();
  if (!FCorrecteur) return false;
  ASuggestions = FCorrecteur->Suggestions(AWord);
  return !ASuggestions.empty();
}

bool TSystemeTremalinSpellChecker::CheckText(const std::string& AText, TSpellingErrors& AErrors) {
  AErrors.clear();
  if (!FCorrecteur) return false;
  // A CR LF pair counts as one character, as in the editor.
  std::string texte;
  texte.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') {
      // One space for the pair also lets a word repeated across a line break be seen: "le\r\nle"
      // is searched as "le le".
      texte += ' ';
      ++i;
    } else {
      texte += AText[i];
    }
  }
  std::string precedent;
  size_t finPrecedent = std::string::npos;
  for (const TMotTexte& m : DecouperMots(texte)) {
    std::string_view mot(texte.data() + m.DebutOctet, m.LongueurOctet);
    // Lower case for comparing, so "Le le" is a repetition, and to match FIgnores, which IgnoreAll
    // fills in lower case. The corrector gets the word as typed.
    std::string minuscule = MinusculesUnicode(mot);
    // The same word twice in a row, only blanks between: the second copy is to be deleted.
    bool repete = finPrecedent != std::string::npos && minuscule == precedent &&
                  texte.find_first_not_of(" \t", finPrecedent) == m.DebutOctet;
    // Updated for a repeated word too, so in "le le le" the second and third copies are both
    // reported.
    precedent = minuscule;
    finPrecedent = m.DebutOctet + m.LongueurOctet;
    uint32_t action = CORRECTIVE_ACTION_NONE;
    // Repetition goes first: a misspelt second copy is marked for deletion, not for suggestions.
    // Words holding a digit, such as "A4", are not spell-checked.
    if (repete) {
      action = CORRECTIVE_ACTION_DELETE;
    } else if (!FIgnores.contains(minuscule) && std::none_of(mot.begin(), mot.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               !FCorrecteur->Correct(mot)) {
      action = CORRECTIVE_ACTION_GET_SUGGESTIONS;
    }
    if (action != CORRECTIVE_ACTION_NONE)
      AErrors.push_back({static_cast<uint32_t>(m.Debut), static_cast<uint32_t>(m.Longueur), action, minuscule});
  }
  return true;
}

void TSystemeTremalinSpellChecker::IgnoreAll(const std::vector<std::string>& AWords) {
  // Kept apart from the corrector, so that ignored words survive a change of language.
  for (const std::string& mot : AWords) FIgnores.insert(MinusculesUnicode(mot));
  if (FCorrecteur)
    for (const std::string& mot : AWords) FCorrecteur->Ajouter(mot);
}

void TSystemeTremalinSpellChecker::Refresh(TSpellRefreshKind AKind) {
  switch (AKind) {
    case srkRescan:
    case srkReload:
      // A reload reads the word files again, then follows the same path as a rescan.
      if (AKind == srkReload)
        for (auto& d : FDictionnaires) (void)d->LoadDicSansEchec();
      FInstalles = DictionnairesInstalles(FOptions.DossierDictionnaires);
      Scanner(true);
      if (FCourant && !FCourant->RepertoireDicoIdentifie) {
        // Cleared first, otherwise ChoisirLangueInitiale would load the vanished language again
        // instead of looking for a default.
        FCourant = nullptr;
        ChoisirLangueInitiale();
      }
      break;
    case srkResetIgnored:
      FIgnores.clear();
      // Emptying the set is not enough, as the ignored words were also added to the corrector;
      // loading the language again opens one without them.
      if (FCourant) Charger(*FCourant);
      break;
  }
}

void TSystemeTremalinSpellChecker::SetActivationStore(const IPtr<IPersistanceEtatActivationCorrecteur>& AStore) {
  FStockage = AStore;
  // The stored state replaces the current one as soon as a store is attached; a null store leaves
  // FActif as it is.
  if (FStockage) FActif = FStockage->LireEtat();
}
