#pragma once
// The system's spell checking: the hunspell dictionaries installed on the machine, one checker per
// language, and the word splitting shared by everything that checks a text. Positions are counted
// in UTF-16 code units of the UTF-8 text, as everywhere in the program.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Hunhandle;

// One installed dictionary: "fr-FR" for /usr/share/hunspell/fr_FR.aff and .dic.
struct TDictionnaireSysteme {
  std::string Langue;
  std::string FichierAff;
  std::string FichierDic;
};

// The folder the dictionaries are read from: $SOLVARD_HUNSPELL_DIR, else /usr/share/hunspell.
std::string DossierDictionnairesSysteme();
// Every dictionary of the folder that has both files, sorted by language tag.
std::vector<TDictionnaireSysteme> DictionnairesInstalles(const std::string& ADossier = DossierDictionnairesSysteme());
// The user's own spelling folder (one sub-folder per language holding default.dic):
// $SOLVARD_SPELLING_DIR, else $XDG_DATA_HOME/solvard/spelling, else ~/.local/share/solvard/spelling.
std::string DossierOrthographeUtilisateur();
// The language's name in the interface language ("français" for "fr-CA" in French); empty for a tag
// the system does not know.
std::string NomLangueLocalise(const std::string& ATag, const std::string& ALangueInterface = "fr");

// One word of a text.
struct TMotTexte {
  size_t Debut = 0;         // in UTF-16 units
  size_t Longueur = 0;      // in UTF-16 units
  size_t DebutOctet = 0;    // in bytes of the UTF-8 text
  size_t LongueurOctet = 0;
};
// Words are runs of letters and digits, joined by an apostrophe or a hyphen between two letters
// ("aujourd'hui", "peut-être"). Invalid UTF-8 bytes count as one character and separate words.
std::vector<TMotTexte> DecouperMots(std::string_view ATexte);
// Full Unicode lower-casing of a UTF-8 text.
std::string MinusculesUnicode(std::string_view ATexte);

// A loaded hunspell dictionary. Words go in and out as UTF-8.
class TCorrecteurHunspell {
 public:
  // Null when the files cannot be loaded.
  static std::unique_ptr<TCorrecteurHunspell> Ouvrir(const TDictionnaireSysteme& ADictionnaire);
  ~TCorrecteurHunspell();
  TCorrecteurHunspell(const TCorrecteurHunspell&) = delete;
  TCorrecteurHunspell& operator=(const TCorrecteurHunspell&) = delete;

  [[nodiscard]] bool Correct(std::string_view AMot) const;
  [[nodiscard]] std::vector<std::string> Suggestions(std::string_view AMot) const;
  // Accepted from now on, for this dictionary object only.
  void Ajouter(std::string_view AMot);
  const std::string& Langue() const { return FLangue; }

 private:
  TCorrecteurHunspell() = default;
  std::string VersDictionnaire(std::string_view AMot) const;
  std::string DepuisDictionnaire(const char* AMot) const;
  Hunhandle* FHandle = nullptr;
  std::string FLangue;
  std::string FEncodage;  // empty: UTF-8
};
