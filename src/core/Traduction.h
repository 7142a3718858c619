#pragma once
// Run-time translation of resource strings. The dictionary holds, for every resource string, one
// text per language of the language resource module (its "CHAINES" resources) and the French text
// of the program's string table (its "DRC" resource), and answers each load in the language the
// user prefers.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"
#include "platform/rtl/ModulesRessources.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Traduction_RS_InstallationIncorrecte, "Installation incorrecte : impossible de charger le module de ressources.");
RESOURCESTRING(Traduction_RS_CleEnDoublon_S, "La clé de traduction %s est en doublon.");

inline constexpr uint16_t LangueDeveloppement = 12;

class IPersonnalisationTraductions : public virtual IInterface {
 public:
  VR_INTERFACE(IPersonnalisationTraductions, "{A35DF146-8576-4B6C-9356-0EA39E5B0831}");
  virtual void PersonnaliserTraduction(std::string& ATexte, uint16_t ALangue) = 0;
};

class IDictionnaireTraductions : public virtual IInterface {
 public:
  VR_INTERFACE(IDictionnaireTraductions, "{78D992CA-0BA9-4117-9B85-4B7B3A511AAF}");
  virtual std::vector<uint16_t> Langues() = 0;
  virtual std::vector<uint16_t> LanguesEvaluees() = 0;
  virtual std::string Traduction(const std::string& ACle) = 0;
  virtual std::string TraductionRessource(HMODULE AModule, int32_t AIdRessource) = 0;
  virtual void PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, uint16_t ALangue) = 0;
  virtual bool EstCharge() = 0;
  // The text of a resource string: its translation when the program's string table declares its
  // key, else the text it was declared with.
  virtual std::string TraductionChaine(const TResourceString& AChaine) = 0;
};

class TChaineMultilingue {
 public:
  explicit TChaineMultilingue(const std::vector<uint16_t>& ALangues);
  bool GetTraductionDeLangue(size_t APosition, std::string& ATexte) const;
  void SetTraductionDeLangue(size_t APosition, const std::string& ATexte);
  std::string GetTraduction(const std::vector<uint16_t>& ALangues, size_t ADefaut, bool AAvecPrefixe) const;
  static std::vector<uint16_t> LanguesEvaluees(const std::vector<uint16_t>& ALangues, size_t ADefaut);
  bool Referencer();
  bool DejaReferencee() const { return FDejaReferencee; }
  void PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, size_t APosition, uint16_t ALangue);
  const std::string& Prefixe() const { return FPrefixe; }
  void SetPrefixe(const std::string& APrefixe) { FPrefixe = APrefixe; }

 private:
  std::vector<std::string> FTraductions, FTraductionsInit;
  std::vector<bool> FDefinies, FPersonnalisees;
  std::string FPrefixe;
  bool FDejaReferencee = false;
};

struct TypeModuleEtIdRessource {
  HMODULE Module = 0;
  int32_t IdRessource = 0;
  auto operator<=>(const TypeModuleEtIdRessource&) const = default;
};

// Where a dictionary takes its texts from.
struct TSourcesTraductions {
  HMODULE ModuleRessources = 0;  // the language resource module
  std::vector<HMODULE> Modules;  // the modules whose "DRC" resources are read
  bool AjouterPrefixe = false;   // "-NumerosClesTraduction"
  // The sources of the running program (loads and attaches the language module).
  static TSourcesTraductions DuProgramme();
};

class TDictionnaireTraductions : public TInterfacedObject, public virtual IDictionnaireTraductions {
 public:
  explicit TDictionnaireTraductions(const TSourcesTraductions& ASources);
  ~TDictionnaireTraductions() override;
  std::vector<uint16_t> Langues() override;
  std::vector<uint16_t> LanguesEvaluees() override;
  std::string Traduction(const std::string& ACle) override;
  std::string TraductionRessource(HMODULE AModule, int32_t AIdRessource) override;
  void PersonnaliserTraductions(IPersonnalisationTraductions* APersonnalisation, uint16_t ALangue) override;
  bool EstCharge() override;
  std::string TraductionChaine(const TResourceString& AChaine) override;
  bool LangueDevAjoutee() const { return FLangueDevAjoutee; }

 private:
  void LireChaines(HMODULE AModule, size_t APosition, const std::string& ATexte);
  void AnalyserDrc(HMODULE AModule, const std::string& ATexte);
  TChaineMultilingue& ChaineDeCle(const std::string& ACle);

  std::mutex FSectionCritique;
  std::vector<uint16_t> FLangues;
  bool FLangueDevAjoutee = false;
  size_t FIndiceLangueParDefaut = 0;
  std::map<std::string, std::unique_ptr<TChaineMultilingue>> FDictParCle;
  std::map<TypeModuleEtIdRessource, TChaineMultilingue*> FDictParModuleEtIdRessource;
  bool FAjouterPrefixe = false;
};

class TSingletonDictionnaireTraductions {
 public:
  // The process's dictionary, created at the first call on the main thread; nil on another thread
  // before that, during the creation, and for ever after a failed creation.
  static IPtr<IDictionnaireTraductions> GetDictionnaire();
  static void Finaliser();
  // Tests: installs a dictionary of their own (nil: forget it and allow a new creation).
  static void DefinirDictionnaire(const IPtr<IDictionnaireTraductions>& ADictionnaire);
};

// The resource-string loader of the whole program: the dictionary's text, or the declared French
// text when there is no dictionary.
std::string TraduireChaineRessource(const TResourceString& AChaine);
