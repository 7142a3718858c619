#pragma once
// The row provider of a flat list whose display index is its own: no tree, no totals, no
// selection kept by reference. It keeps the sort directions and the hooks the list sets on it, and
// answers every tree question as a flat list does. The index is the derived class's.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "xi/I_InterfaceurListe.h"
#include "xi/XiObj.h"

namespace xi {

class TInterfaceurListePlat : public TObjetInterfacable, public virtual IInterfaceurListe {
 public:
  // AIndex: the display index (a member of the derived class, so only its address is kept here);
  // ANomClasse: what NomClasseTable answers.
  TInterfaceurListePlat(TIndexXi& AIndex, std::string ANomClasse)
      : TObjetInterfacable(true), FIndexPlat(AIndex), FNomClasse(std::move(ANomClasse)) {}

  std::array<int8_t, 2> GetSensTris() override { return FSens; }
  void SetSensTris(std::array<int8_t, 2> ASens) override { FSens = ASens; }
  bool InfoCumul(uint32_t, TypeInfoCumul&) override { return false; }
  bool Deployer(uint32_t, bool, bool&, std::vector<uint32_t>&) override { return false; }
  bool DeployerNumeros(const std::vector<uint32_t>&, bool, bool&, std::vector<uint32_t>&) override { return false; }
  bool DeployerTout(bool, bool&, std::vector<uint32_t>&) override { return false; }
  bool EstToutDeploye() override { return true; }
  std::vector<uint32_t> Fils(uint32_t, bool, bool) override { return {}; }
  uint32_t NumeroPere(uint32_t) override { return 0; }
  bool AFils(uint32_t) override { return false; }
  bool ArticleExiste(uint32_t ANumero) override { return FIndexPlat.RangDeNumero(ANumero) > 0; }
  TIndexXi* GetIndexTri() override { return &FIndexPlat; }
  void SetIndexTri(TIndexXi*) override {}
  bool GetArborescence() override { return false; }
  void SetArborescence(bool) override {}
  TSurModificationArticles GetSurModificationArticles() override { return FModification; }
  void SetSurModificationArticles(TSurModificationArticles A) override { FModification = std::move(A); }
  TSurDestructionTable GetSurDestructionTable() override { return FDestruction; }
  void SetSurDestructionTable(TSurDestructionTable A) override { FDestruction = std::move(A); }
  TSurChangementColonnes GetSurChangementColonnes() override { return {}; }
  void SetSurChangementColonnes(TSurChangementColonnes) override {}
  IPtr<IDrawControlManager> GetDrawControlManager() override { return FControles; }
  void SetDrawControlManager(const IPtr<IDrawControlManager>& A) override { FControles = A; }
  void DefinirSelection(const std::vector<uint32_t>&) override {}
  void AjouterSelection(uint32_t) override {}
  void RetirerSelection(uint32_t) override {}
  void RestaurerSelection() override {}
  IPtr<ISelectionManagerListe> GetSelectionManager() override { return FSelection; }
  void SetSelectionManager(const IPtr<ISelectionManagerListe>& A) override { FSelection = A; }
  bool AvecSelectionParReference() override { return false; }
  std::string NomClasseTable() override { return FNomClasse; }

 protected:
  // The hook the list set for changes of the articles (empty when none).
  const TSurModificationArticles& SurModification() const { return FModification; }

 private:
  TIndexXi& FIndexPlat;
  std::string FNomClasse;
  std::array<int8_t, 2> FSens{1, 1};
  TSurModificationArticles FModification;
  TSurDestructionTable FDestruction;
  IPtr<IDrawControlManager> FControles;
  IPtr<ISelectionManagerListe> FSelection;
};

}  // namespace xi
