#pragma once
// TOptionsWrapper: a set of program variables (the fields of an options record) as named options,
// with current values and defaults kept in two property trees, descriptions for an options screen,
// and an XML option file ("Options" root, the values tree under it).
//
// Reading an option file is all or nothing: the whole file is read and checked against the
// declared options before any variable changes; a file that cannot be used is moved aside
// ("<name>.corrompu.xml", with its error in "<name>.corrompu.xml.txt") and the variables keep
// their values.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "core/SauvegardeurProprietes.h"

RESOURCESTRING(OptionsWrapper_RS_Modification_SS, "Modification de %s (%s)");
RESOURCESTRING(OptionsWrapper_RS_QuestionLecture_S,
               "Voulez-vous lire le fichier xml (%0:s) d'options alors que le logiciel a été compilé en mode release\r\n"
               "et que le fichier xml ne contient pas forcément les options de production ?");

// What an options screen knows of an enumeration or a set's element type.
struct TInfoTypeEnum {
  std::string Nom;
  std::vector<std::string> Noms;  // from the lowest ordinal up
  int32_t MinOrdinal = 0;
};

class IOptionSaisiesDiverses : public virtual IInterface {
 public:
  VR_INTERFACE(IOptionSaisiesDiverses, "{32DF87D5-B3FE-4235-A270-3162E2EDA608}");
  virtual bool SaisirValeur(TypeValeurProp& AValeur, const std::string& ATitre, intptr_t AParametre,
                            const std::vector<std::string>& ANoms, int32_t AMinOrdinal) = 0;
};

class TOptionsWrapper {
 public:
  struct TAutreInfo {
    std::string Description;
    std::string NomType;
    std::vector<std::string> Noms;
    int32_t MinOrdinal = 0;
  };
  using TFabrique = std::function<std::unique_ptr<TOptionsWrapper>()>;

  TOptionsWrapper();
  virtual ~TOptionsWrapper();
  TOptionsWrapper(const TOptionsWrapper&) = delete;
  TOptionsWrapper& operator=(const TOptionsWrapper&) = delete;

  // The subclass binds every option with the Lier operations.
  virtual void DeclarerOptions(bool AValeursSeulement) = 0;
  virtual std::string NomClasse() const = 0;

  const std::string& Nom() const { return FNom; }
  TProprietes& Valeurs() { return FValeurs; }
  TProprietes& Defauts() { return FDefauts; }
  void SetSaisieValeur(IOptionSaisiesDiverses* AEditeur) { FEditeur = AEditeur; }

  void AssurerGroupe(const std::string& APath);
  void Vider();
  void Reinitialiser();
  void RelierValeurs();
  int NbOptions() const;
  bool TrouverOption(int N, std::string& APath, TypeValeurProp& AValeur) const;
  TypeValeurProp GetValeurOption(int N) const;
  std::string GetDescriptionOption(int N) const;
  bool EstValeurParDefaut(int N) const;
  std::string GetNomTypeOption(int N) const;
  std::string GetTexteValeurOption(int N) const;
  bool RetablirDefaut(int N);
  bool ModifierOption(int N, intptr_t AParametre);

  std::string CheminFichier() const;
  // True when the file was read and applied. A missing file, a refused question or an unusable
  // file (moved aside) give False and change nothing.
  bool LireFichier(const std::string& AChemin = {});
  void EcrireFichier();
  void EffacerFichier();

  static void RecenserClasse(TFabrique AFabrique);
  // Start-up reading: each registered wrapper reads its file once, then the list is forgotten.
  static void LireFichiersRecenses();
  // Adds that reading to the application's initialisation (once, whatever the calls); the
  // program's entry calls it at start-up.
  static void InstallerLectureAuDemarrage();
  // The question asked before reading a file when the program has no command-line parameter
  // (true: read). Without one, such a file is not read.
  static void DefinirQuestionLecture(std::function<bool(const std::string& AQuestion)> AQuestion);
  // The folder of option files (tests); empty: the per-application internal folder.
  static void DefinirDossierOptions(const std::string& ADossier);
  static std::string DossierOptions();

 protected:
  void SetNom(const std::string& ANom) { FNom = ANom; }
  void LierInteger(const std::string& APath, int32_t& AVariable, const int32_t& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierEnum(const std::string& APath, uint8_t& AVariable, const uint8_t& ADefaut, const std::string& ADescription,
                const TInfoTypeEnum* AInfo, bool AValeursSeulement);
  void LierCardinal(const std::string& APath, uint32_t& AVariable, const uint32_t& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierInt64(const std::string& APath, int64_t& AVariable, const int64_t& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierDouble(const std::string& APath, double& AVariable, const double& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierDateTime(const std::string& APath, TDateTime& AVariable, const TDateTime& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierString(const std::string& APath, std::string& AVariable, const std::string& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierBoolean(const std::string& APath, bool& AVariable, const bool& ADefaut, const std::string& ADescription, bool AValeursSeulement);
  void LierSet(const std::string& APath, void* AVariable, int32_t ATaille, const void* ADefaut, const std::string& ADescription,
               const TInfoTypeEnum* AInfo, bool AValeursSeulement);
  void LierSetSansType(const std::string& APath, void* AVariable, int32_t ATaille, const void* ADefaut,
                       const std::string& ADescription, bool AValeursSeulement);

 private:
  template <class Lien>
  void Lier(const std::string& APath, const std::string& ADescription, const TInfoTypeEnum* AInfo, bool AValeursSeulement,
            Lien ALien);
  const TAutreInfo* Info(const std::string& APath) const;
  void MettreDeCote(const std::string& AChemin, const std::string& AErreur) const;

  std::string FNom;
  TProprietes FValeurs, FDefauts;
  std::vector<std::pair<std::string, std::unique_ptr<TAutreInfo>>> FDescriptions;
  IPtr<IOptionSaisiesDiverses> FEditeur;
  // While a file is checked, binders only read the values tree (types checked, nothing written).
  bool FVerificationSeulement = false;
};
