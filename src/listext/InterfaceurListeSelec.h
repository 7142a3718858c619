#pragma once
// The row provider a selection list gives its inner list when its contents have none of their
// own: rank r shows article r (content row r - 1), as many as the list has rows. A change of the
// row count or of the rows' texts is announced to the inner list as a change of every row.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "xi/I_InterfaceurListe.h"
#include "xi/XiObj.h"

class TIndexListeSelec : public xi::TIndexXi {
 public:
  TIndexListeSelec() : TIndexXi(nullptr) {}
  uint32_t Premier(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) override;
  uint32_t Suivant(int32_t& ARang, xi::LeafNodeRef&, uint32_t&, uint32_t& ANumero) override;
  uint32_t NumeroParRang(int32_t ARang) override;
  int32_t RangDeNumero(uint32_t ANumero) override;
  std::vector<uint32_t> Numeros() override;
  int32_t Nombre() override { return FNombre; }
  void DefinirNombre(int32_t ANombre) { FNombre = ANombre < 0 ? 0 : ANombre; }

 private:
  int32_t FNombre = 0;
};

class TInterfaceurListeSelec : public TObjetInterfacable, public virtual xi::IInterfaceurListe {
 public:
  TInterfaceurListeSelec() : TObjetInterfacable(true) {}
  // New row count; the inner list hears that every row may have changed.
  void DefinirNombre(int32_t ANombre);
  // The rows' texts changed: the inner list repaints them.
  void Signaler();

  std::array<int8_t, 2> GetSensTris() override { return FSens; }
  void SetSensTris(std::array<int8_t, 2> ASens) override { FSens = ASens; }
  bool InfoCumul(uint32_t, xi::TypeInfoCumul&) override { return false; }
  bool Deployer(uint32_t, bool, bool&, std::vector<uint32_t>&) override { return false; }
  bool DeployerNumeros(const std::vector<uint32_t>&, bool, bool&, std::vector<uint32_t>&) override { return false; }
  bool DeployerTout(bool, bool&, std::vector<uint32_t>&) override { return false; }
  bool EstToutDeploye() override { return true; }
  std::vector<uint32_t> Fils(uint32_t, bool, bool) override { return {}; }
  uint32_t NumeroPere(uint32_t) override { return 0; }
  bool AFils(uint32_t) override { return false; }
  bool ArticleExiste(uint32_t ANumero) override { return FIndex.RangDeNumero(ANumero) > 0; }
  xi::TIndexXi* GetIndexTri() override { return &FIndex; }
  void SetIndexTri(xi::TIndexXi*) override {}
  bool GetArborescence() override { return false; }
  void SetArborescence(bool) override {}
  xi::TSurModificationArticles GetSurModificationArticles() override { return FModification; }
  void SetSurModificationArticles(xi::TSurModificationArticles A) override { FModification = std::move(A); }
  xi::TSurDestructionTable GetSurDestructionTable() override { return FDestruction; }
  void SetSurDestructionTable(xi::TSurDestructionTable A) override { FDestruction = std::move(A); }
  xi::TSurChangementColonnes GetSurChangementColonnes() override { return {}; }
  void SetSurChangementColonnes(xi::TSurChangementColonnes) override {}
  IPtr<xi::IDrawControlManager> GetDrawControlManager() override { return FControles; }
  void SetDrawControlManager(const IPtr<xi::IDrawControlManager>& A) override { FControles = A; }
  void DefinirSelection(const std::vector<uint32_t>&) override {}
  void AjouterSelection(uint32_t) override {}
  void RetirerSelection(uint32_t) override {}
  void RestaurerSelection() override {}
  IPtr<xi::ISelectionManagerListe> GetSelectionManager() override { return FSelection; }
  void SetSelectionManager(const IPtr<xi::ISelectionManagerListe>& A) override { FSelection = A; }
  bool AvecSelectionParReference() override { return false; }
  std::string NomClasseTable() override { return "TInterfaceurListeSelec"; }

 private:
  TIndexListeSelec FIndex;
  std::array<int8_t, 2> FSens{1, 1};
  xi::TSurModificationArticles FModification;
  xi::TSurDestructionTable FDestruction;
  IPtr<xi::IDrawControlManager> FControles;
  IPtr<xi::ISelectionManagerListe> FSelection;
};
