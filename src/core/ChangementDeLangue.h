#pragma once
// The interface language: the user's preferred interface languages (emulated per process and per
// thread), the language resource module named by the configuration file beside the program
// ("<program>.lng"), its version check and update, and the language chosen per installed copy in
// the registry key "\Software\Tremalin\Locales".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/ModulesRessources.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ChangementDeLangue_RS_ModuleIntrouvable, "Module de ressource introuvable");

inline constexpr const char* CleRegistreLocales = "\\Software\\Tremalin\\Locales";

// Locale information types.
inline constexpr uint32_t LOCALE_SLOCALIZEDDISPLAYNAME = 2;
inline constexpr uint32_t LOCALE_SNATIVELANGUAGENAME = 4;
inline constexpr uint32_t LOCALE_SLOCALIZEDLANGUAGENAME = 111;
inline constexpr uint32_t LOCALE_SNATIVEDISPLAYNAME = 0x73;

// The preferred interface languages: those set for the process (each followed by its primary
// language), then the calling thread's own list when one was set, else the environment's
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), each followed by its primary language.
std::vector<uint16_t> LanguesPreferees();
std::vector<std::string> LanguesPrefereesThread();
void DefinirLanguesPreferees(const std::vector<uint16_t>& ALangues);
void DefinirLanguesPrefereesThread(const std::vector<uint16_t>& ALangues);
// A language's name as the system gives it (first letter upper-cased).
std::string NomLocale(uint32_t ALcid, uint32_t AType);

struct TypeDefinitionLangue {
  uint16_t IdLangue = 0;
  uint16_t IdLangueNeutre = 0;
  bool SeuleLangueDeCetteLangueNeutre = false;
  std::string Description;
  bool Actif = false;
};
using TypeDefinitionsLangues = std::vector<TypeDefinitionLangue>;

// Fetches a URL: the status and the body. The language-module update goes through it.
struct TReponseTelechargement {
  int Statut = 0;
  std::vector<uint8_t> Corps;
};
using TTelechargeur = std::function<TReponseTelechargement(const std::string& AUrl)>;

// The transport of the program: a GET through the HTTP client (user agent
// "MiseAJourModuleDeRessources", the default proxy, Basic authorisation from the URL's user).
TTelechargeur TelechargeurHttp();

class TModuleDeRessources {
 public:
  explicit TModuleDeRessources(std::string ANomFichier);
  ~TModuleDeRessources();
  TModuleDeRessources(const TModuleDeRessources&) = delete;
  TModuleDeRessources& operator=(const TModuleDeRessources&) = delete;
  HMODULE Handle(bool APrendrePossession);
  void AttacherATousLesModules();
  // Brings the file up to date from ABase: the ".md5" check first, then the module itself, written
  // to a temporary file that replaces the module only once it has been read as a module.
  bool MettreAJour(const std::string& ABase, const TTelechargeur& ATelechargeur);

 private:
  std::string FNomFichier;
  HMODULE FDernierHandle = 0;
};

class TChangementDeLangue {
 public:
  // AProgramme: the program's path (the running executable by default).
  explicit TChangementDeLangue(const std::string& AProgramme = {});
  bool ChargerModuleDeRessources();
  const std::string& NomFichierDll() const { return FNomFichierDll; }
  const std::string& CheminMiseAJour() const { return FCheminMiseAJour; }
  const TypeDefinitionsLangues& DefinitionsLangues() const { return FDefinitionsLangues; }
  uint16_t LangueDemarrage() const { return FLangueDemarrage; }

  // The transport of module updates (TelechargeurHttp unless another is given).
  static void DefinirTelechargeur(TTelechargeur ATelechargeur);

 private:
  std::string FProgramme;
  std::string FNomFichierDll;
  std::string FCheminMiseAJour;
  TypeDefinitionsLangues FDefinitionsLangues;
  uint16_t FLangueDemarrage = 0;
};

// The process's language-change object, created on first call (a failed creation is tried again).
TChangementDeLangue& ObjetChangementDeLangue();
void LibererObjetChangementDeLangue();
TypeDefinitionsLangues DefinitionsLangues();

void EnregistrerLangue(bool AMachine, const std::string& AProgramme, uint16_t ALangue);
bool LireLangue(bool AMachine, const std::string& AProgramme, uint16_t& ALangue);
void EffacerLangue(bool AMachine, const std::string& AProgramme);
void NettoyerLangues(bool AMachine);
