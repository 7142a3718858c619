#pragma once
// What every spell-aware part of the interface shares: the spell checker service, one spelling
// error, one custom-dictionary file, and the process-wide locator of the one checker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(I_SpellTremalin_RS_ChargementEchoue, "Le chargement du correcteur pour la langue « %s » a échoué.");
RESOURCESTRING(I_SpellTremalin_RS_ModuleManquant,
               "Soit la langue a été installée sans son module de correcteur orthographique soit des mises à jour "
               "sont en attente.");
RESOURCESTRING(I_SpellTremalin_RS_Parametres,
               "Rendez-vous dans les <a href=\"%s\">Paramètres des langues</a> du système pour régler le problème.");

RESOURCESTRING(I_SpellTremalin_RS_Utf16Tronque, "Fichier de dictionnaire UTF-16 tronqué");
RESOURCESTRING(I_SpellTremalin_RS_Utf8Invalide, "Le fichier de dictionnaire n'est pas un texte UTF-8 valide");
RESOURCESTRING(I_SpellTremalin_RS_LectureImpossible_S, "Impossible de lire le fichier %s");
RESOURCESTRING(I_SpellTremalin_RS_NonRemplace_S, "Le fichier %s n'a pas pu être lu : il n'est pas remplacé");
RESOURCESTRING(I_SpellTremalin_RS_EcritureImpossible_SSS, "Impossible d'écrire le fichier %s (%s : %s)");

// Corrective actions of an error.
enum : uint32_t { CORRECTIVE_ACTION_NONE = 0, CORRECTIVE_ACTION_GET_SUGGESTIONS = 1, CORRECTIVE_ACTION_REPLACE = 2,
                  CORRECTIVE_ACTION_DELETE = 3 };

// One misspelling; positions count characters of the checked text, a line break counting as one.
struct TSpellingErrorRec {
  uint32_t Start = 0;
  uint32_t Length = 0;
  uint32_t CorrectiveAction = CORRECTIVE_ACTION_NONE;
  std::string Word;  // lower-cased
  bool operator==(const TSpellingErrorRec&) const = default;
};
using TSpellingErrors = std::vector<TSpellingErrorRec>;

enum TSpellRefreshKind : uint8_t { srkRescan, srkReload, srkResetIgnored };

// One custom dictionary: the word file of one language folder.
class TFileDicObj {
 public:
  std::string DicFileHeaderLangID;  // the first line when it holds "#LID"
  std::string DictLangName;
  std::string UIName;
  std::string FilePath;
  std::vector<std::string> FileLines;
  bool Modified = false;
  bool Default = false;
  bool RepertoireDicoIdentifie = true;
  // The file exists but could not be read: it is never replaced, so that nothing in it is lost.
  bool LectureEchouee = false;

  [[nodiscard]] bool DicIsPresent() const;
  [[nodiscard]] bool IsALang() const { return !DictLangName.empty(); }
  // A missing file keeps the words in memory. Raises EInOutError when the file cannot be read.
  void LoadDic();
  // LoadDic for the scans of the checker: a file that cannot be read leaves the words empty and
  // sets LectureEchouee instead of raising.
  bool LoadDicSansEchec() noexcept;
  // Writes the header line (once, whatever FileLines holds) then the words, in the encoding the file
  // was read with; through a temporary file renamed into place. Raises EInOutError on failure, and for
  // a file that could not be read.
  void SaveDic() const;
  // Position of a word, compared without regard to case; -1 when absent.
  [[nodiscard]] int IndexOf(const std::string& AMot) const;

  // How the file was encoded, so that it is written back the same way.
  enum class TEncodage : uint8_t { Utf8, Utf8AvecMarque, Utf16LE, Utf16BE };
  TEncodage Encodage = TEncodage::Utf8AvecMarque;
};
using TFileDicObjs = std::vector<std::unique_ptr<TFileDicObj>>;

// The word-file format on its own: lines of a byte buffer (byte-order mark recognised; UTF-8 without
// one) and back. Raises EConvertError for a buffer that is not valid text in its encoding.
struct TContenuDictionnaire {
  std::vector<std::string> Lignes;
  TFileDicObj::TEncodage Encodage = TFileDicObj::TEncodage::Utf8;
};
TContenuDictionnaire LireContenuDictionnaire(std::string_view AOctets);
std::string EcrireContenuDictionnaire(const std::vector<std::string>& ALignes, TFileDicObj::TEncodage AEncodage);

class IPersistanceEtatActivationCorrecteur : public virtual IInterface {
 public:
  VR_INTERFACE(IPersistanceEtatActivationCorrecteur, "{98FED540-5476-4A48-B1F5-825A19A35A7B}");
  virtual void EnregistrerEtat(bool AActif) = 0;
  virtual bool LireEtat() = 0;
};

class ITremalinSpellChecker : public virtual IInterface {
 public:
  VR_INTERFACE(ITremalinSpellChecker, "{2CD1C397-CB5B-4A25-9CCE-0CBAB7FCD836}");
  virtual void SetActive(bool AValue) = 0;
  virtual bool GetActive() = 0;
  virtual std::string GetLanguageName() = 0;
  virtual bool SetLanguage(const std::string& ALangTag) = 0;
  virtual std::string GetLanguage() = 0;
  virtual bool IsLoaded() = 0;
  // The checker's own list, borrowed.
  virtual bool GetCustomDics(TFileDicObjs*& ADics) = 0;
  virtual void AddWord(const std::string& AWord) = 0;
  virtual bool GetSuggestions(const std::string& AWord, std::vector<std::string>& ASuggestions) = 0;
  virtual bool CheckText(const std::string& AText, TSpellingErrors& AErrors) = 0;
  virtual void IgnoreAll(const std::vector<std::string>& AWords) = 0;
  virtual void Refresh(TSpellRefreshKind AKind) = 0;
  virtual void SetActivationStore(const IPtr<IPersistanceEtatActivationCorrecteur>& AStore) = 0;
};

// The one checker of the process.
class TSpellTremalin {
 public:
  TSpellTremalin() = delete;
  static void Init(const IPtr<ITremalinSpellChecker>& AChecker);
  static void SetNil();
  static bool TryGet(IPtr<ITremalinSpellChecker>& AChecker);
};

class TGenHTML {
 public:
  TGenHTML() = delete;
  static std::string SpellCheckerNotSupported(const std::string& ALanguageName, const std::string& ASettingsUrl);
};
