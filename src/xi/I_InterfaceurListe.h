#pragma once
// The contract between a list and the table that feeds it: which article each row shows (the
// display index), tree and group questions, expansion, the change events and the selection kept
// by reference.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Interface.h"

namespace xi {

class TIndexXi;
class TCustomXi;

// How a grouping row is drawn, which cell of a level it is, and what the expand arrow of a group
// without children does.
enum TypeDessinCumul : uint8_t { dcLigne, dcLigneCustom, dcTitre, dcCellule, dcCustom };
enum TypeCelluleCumul : uint8_t { ccNonDefinie, ccPremiereCelluleDeNiveau, ccRepetition };
enum TypeGestionFlecheSansFils : uint8_t { gfssInvisible, gfssGrisee, gfssACalculer };
// Options of a grouping row: a set of 1 << TypeOptionCumul.
enum TypeOptionCumul : uint8_t { ocSelectionnable, ocEditable, ocDeployable, ocDraggable };
using TypeOptionsCumul = uint8_t;
enum TypeBoutonCumul : uint8_t { bcPlus };

// Grouping state of a row shown with levels.
struct TypeInfoCumul {
  bool FEstDeploye = false;
  int32_t FLevel = 0;
  int32_t FLevelMax = 0;
  TypeCelluleCumul FCelluleCumul = ccNonDefinie;
  std::string Texte;
  TypeDessinCumul DessinCumul = dcLigne;
  TypeOptionsCumul OptionsCumul = 0;
  int32_t CustomColIndex = 0;
  int32_t CustomIndentNegatif = 0;
  int32_t CustomLastLevelOrRepetitionIndent = 0;
  TypeGestionFlecheSansFils GestionFlecheSansFils = gfssInvisible;
  bool Initialized = false;
  std::vector<TypeBoutonCumul> BoutonsCumul;
  bool AvecCouleurs = false;
  uint32_t NumeroArticle = 0;

  // Every field cleared, then the level: a level 0 with levels below becomes level 1 of at least 2.
  static TypeInfoCumul CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax, TypeDessinCumul ADessinCumul) {
    TypeInfoCumul r;
    r.DessinCumul = ADessinCumul;
    r.OptionsCumul = 1u << ocDeployable;
    r.FEstDeploye = AEstDeploye;
    r.FLevel = ALevel;
    r.FLevelMax = ALevelMax;
    r.CustomColIndex = -1;
    r.AvecCouleurs = true;
    if (r.FLevel == 0 && r.FLevelMax >= 1) {
      r.FLevel = 1;
      if (r.FLevelMax < 2) r.FLevelMax = 2;
    }
    return r;
  }
  static TypeInfoCumul CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul) {
    return CreateLevel(AEstDeploye, 1, 2, ADessinCumul);
  }
  void DeclarerTypeCellule(TypeCelluleCumul A) { FCelluleCumul = A; }
  bool AOption(TypeOptionCumul A) const { return (OptionsCumul & (1u << A)) != 0; }
  bool EstDeployable() const { return AOption(ocDeployable) && DessinCumul != dcTitre && FLevel < FLevelMax; }
};

// Kinds of change reported to the list.
enum TypeModificationArticles : uint8_t {
  maInsertion = 0,
  maModification = 1,
  maSuppression = 2,
  maToutSupprime = 3,  // no numbers
  maAnnulation = 4,    // a transaction was rolled back: any row may have changed; no numbers
};
using TSurModificationArticles =
    std::function<void(const uint32_t* ANumeros, int32_t ADernier, TypeModificationArticles AGenre)>;
using TSurDestructionTable = std::function<void(TCustomXi* ATable)>;
using TSurChangementColonnes = std::function<void(const std::vector<std::string>& AColonnes)>;

class IDrawControlManager : public virtual IInterface {
 public:
  VR_INTERFACE(IDrawControlManager, "{0B7BB2B6-53C4-4F0B-9A41-2D7F3A21C5D1}");
};

class ISelectionManagerListe : public virtual IInterface {
 public:
  VR_INTERFACE(ISelectionManagerListe, "{05BF2379-A0B4-408B-8652-9782DBBFEEA4}");
  virtual void DefinirLignesSelectionnees(const std::vector<uint32_t>& ARangs) = 0;
  virtual std::vector<uint32_t> LignesSelectionnees() = 0;
};

class IInterfaceurListe : public virtual IInterface {
 public:
  VR_INTERFACE(IInterfaceurListe, "{8BD3F39C-2CE9-4328-ACB5-D2FEF0A30E02}");
  virtual std::array<int8_t, 2> GetSensTris() = 0;
  virtual void SetSensTris(std::array<int8_t, 2> ASens) = 0;
  virtual bool InfoCumul(uint32_t ANumero, TypeInfoCumul& AInfo) = 0;
  virtual bool Deployer(uint32_t ANumero, bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) = 0;
  virtual bool DeployerNumeros(const std::vector<uint32_t>& ANumeros, bool ADeploye, bool& AConserver,
                               std::vector<uint32_t>& AResultat) = 0;
  virtual bool DeployerTout(bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) = 0;
  virtual bool EstToutDeploye() = 0;
  virtual std::vector<uint32_t> Fils(uint32_t ANumeroPere, bool ASeulementDirects, bool ATrier) = 0;
  virtual uint32_t NumeroPere(uint32_t ANumero) = 0;
  virtual bool AFils(uint32_t ANumero) = 0;
  virtual bool ArticleExiste(uint32_t ANumero) = 0;
  virtual TIndexXi* GetIndexTri() = 0;
  virtual void SetIndexTri(TIndexXi* AIndex) = 0;
  virtual bool GetArborescence() = 0;
  virtual void SetArborescence(bool AValeur) = 0;
  virtual TSurModificationArticles GetSurModificationArticles() = 0;
  virtual void SetSurModificationArticles(TSurModificationArticles AEvenement) = 0;
  virtual TSurDestructionTable GetSurDestructionTable() = 0;
  virtual void SetSurDestructionTable(TSurDestructionTable AEvenement) = 0;
  virtual TSurChangementColonnes GetSurChangementColonnes() = 0;
  virtual void SetSurChangementColonnes(TSurChangementColonnes AEvenement) = 0;
  virtual IPtr<IDrawControlManager> GetDrawControlManager() = 0;
  virtual void SetDrawControlManager(const IPtr<IDrawControlManager>& AManager) = 0;
  virtual void DefinirSelection(const std::vector<uint32_t>& ARangs) = 0;
  virtual void AjouterSelection(uint32_t ARang) = 0;
  virtual void RetirerSelection(uint32_t ARang) = 0;
  virtual void RestaurerSelection() = 0;
  virtual IPtr<ISelectionManagerListe> GetSelectionManager() = 0;
  virtual void SetSelectionManager(const IPtr<ISelectionManagerListe>& AManager) = 0;
  virtual bool AvecSelectionParReference() = 0;
  virtual std::string NomClasseTable() = 0;
};

class IGetCustomXi : public virtual IInterface {
 public:
  VR_INTERFACE(IGetCustomXi, "{2DF82A22-A2F4-48CC-B970-E753C431CCCA}");
  virtual TCustomXi* GetCustomXi() = 0;
};

}  // namespace xi
