#pragma once
// The table behind a list: in fields of its own articles it keeps a sort rank (the display order),
// a visibility flag and, for tree lists, a parent number and expansion flags; it builds the display
// index over them, expands and collapses rows, relays every change to the bound list and presents
// all of this through IInterfaceurListe.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "xi/ChampsCalcules.h"
#include "xi/I_InterfaceurListe.h"
#include "xi/XiObj.h"

namespace xi {

class TXiTableAffListe_;

// The row provider of a list table; reference-counted, it outlives the table when a list still
// holds it (then it answers as a provider without data).
class TInterfaceurListe : public TObjetInterfacable, public virtual IInterfaceurListe, public virtual IGetCustomXi {
 public:
  explicit TInterfaceurListe(TXiTableAffListe_* ATable);
  std::array<int8_t, 2> GetSensTris() override { return FSensTris; }
  void SetSensTris(std::array<int8_t, 2> ASens) override { FSensTris = ASens; }
  bool InfoCumul(uint32_t ANumero, TypeInfoCumul& AInfo) override;
  bool Deployer(uint32_t ANumero, bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) override;
  bool DeployerNumeros(const std::vector<uint32_t>& ANumeros, bool ADeploye, bool& AConserver,
                       std::vector<uint32_t>& AResultat) override;
  bool DeployerTout(bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros) override;
  bool EstToutDeploye() override;
  std::vector<uint32_t> Fils(uint32_t ANumeroPere, bool ASeulementDirects, bool ATrier) override;
  uint32_t NumeroPere(uint32_t ANumero) override;
  bool AFils(uint32_t ANumero) override;
  bool ArticleExiste(uint32_t ANumero) override;
  TIndexXi* GetIndexTri() override { return FIndexTri; }
  void SetIndexTri(TIndexXi* AIndex) override { FIndexTri = AIndex; }
  bool GetArborescence() override { return FArborescence; }
  void SetArborescence(bool AValeur) override { FArborescence = AValeur; }
  TSurModificationArticles GetSurModificationArticles() override { return FSurModificationArticles; }
  void SetSurModificationArticles(TSurModificationArticles AEvenement) override {
    FSurModificationArticles = std::move(AEvenement);
  }
  TSurDestructionTable GetSurDestructionTable() override { return FSurDestructionTable; }
  void SetSurDestructionTable(TSurDestructionTable AEvenement) override { FSurDestructionTable = std::move(AEvenement); }
  TSurChangementColonnes GetSurChangementColonnes() override { return FSurChangementColonnes; }
  void SetSurChangementColonnes(TSurChangementColonnes AEvenement) override {
    FSurChangementColonnes = std::move(AEvenement);
  }
  IPtr<IDrawControlManager> GetDrawControlManager() override { return FDrawControlManager; }
  void SetDrawControlManager(const IPtr<IDrawControlManager>& AManager) override { FDrawControlManager = AManager; }
  void DefinirSelection(const std::vector<uint32_t>& ARangs) override;
  void AjouterSelection(uint32_t ARang) override;
  void RetirerSelection(uint32_t ARang) override;
  void RestaurerSelection() override;
  IPtr<ISelectionManagerListe> GetSelectionManager() override { return FSelectionManager; }
  void SetSelectionManager(const IPtr<ISelectionManagerListe>& AManager) override { FSelectionManager = AManager; }
  bool AvecSelectionParReference() override;
  std::string NomClasseTable() override;
  TCustomXi* GetCustomXi() override;

  // The table is going: the provider answers without data from now on.
  void DetacherTable() {
    FTable = nullptr;
    FIndexTri = nullptr;
  }
  // Raises the change event when assigned.
  void Signaler(const uint32_t* ANumeros, int32_t ADernier, TypeModificationArticles AGenre) {
    if (FSurModificationArticles) FSurModificationArticles(ANumeros, ADernier, AGenre);
  }

 private:
  TXiTableAffListe_* FTable;
  std::string FNomClasse;
  TSurModificationArticles FSurModificationArticles;
  TSurDestructionTable FSurDestructionTable;
  TIndexXi* FIndexTri = nullptr;
  bool FArborescence = false;
  IPtr<IDrawControlManager> FDrawControlManager;
  IPtr<ISelectionManagerListe> FSelectionManager;
  std::array<int8_t, 2> FSensTris{1, 1};
  TSurChangementColonnes FSurChangementColonnes;
};

// Relays every change of the table to the list, after the indexes have followed it.
class THookXiModification : public THookXi {
 public:
  THookXiModification(TXiTableAffListe_* ATable, TInterfaceurListe* AInterfaceur);
  void ApresInsertion(uint32_t ANumero) override;
  void ApresModification(uint32_t ANumero) override;
  bool AutoriserSuppression(std::span<const uint32_t> ANumeros) override;
  void ApresSuppression(std::span<const uint32_t> ANumeros) override;
  void AvantToutSupprimer() override;
  void AnnulerTransaction(TEtatTransactionHook*) override;

 private:
  TXiTableAffListe_* FTableListe;
  IPtr<IInterfaceurListe> FInterfaceur;
  TInterfaceurListe* FProvider;
};

class TXiTableAffListe_ : public TCustomXi {
 public:
  explicit TXiTableAffListe_(const TInfoType* ATypeEnregistrement);
  ~TXiTableAffListe_() override;

  // Names the display fields; empty names leave a field out. The sort field is required and must be
  // a 32-bit integer (the rank is written into it); the parent field must be a Cardinal and the
  // others Booleans, else they are left out.
  void DefinirTris(const std::string& ANomPere, const std::string& ANomCumul, const std::string& ANomDeployable,
                   const std::string& ANomDeploye, const std::string& ANomValeurTri, const std::string& ANomVisible);
  void Reinitialiser();
  void Rafraichir();
  TIndexXi* Liste() { return FProvider->GetIndexTri(); }
  uint32_t RelaisListe17(int32_t ARang) { return Liste() ? Liste()->NumeroParRang(ARang) : 0; }
  int32_t RelaisListe18(uint32_t ANumero) { return Liste() ? Liste()->RangDeNumero(ANumero) : 0; }
  int32_t RelaisListe20() { return Liste() ? Liste()->Nombre() : 0; }
  IInterfaceurListe* Interfaceur() const { return FInterfaceur.get(); }
  TInterfaceurListe* Provider() const { return FProvider; }

  bool Supprimer(std::span<const uint32_t> ANumeros) override;
  using TCustomXi::Supprimer;
  virtual void ColonnesModifiees(const std::vector<std::string>&) {}
  virtual void SuppressionDemandee(std::span<const uint32_t>) {}
  virtual bool ActualiserArticle(uint32_t ANumero, const void* AEnregistrement);
  virtual bool ArticleAffichable(const void*) { return true; }
  virtual int32_t ComparerPourTri(const void*, const void*) { return 0; }
  virtual bool ValeurBooleenne(uint32_t ANumero, const void* AEnregistrement);
  virtual void ApresDeploiement(uint32_t, const void*, bool) {}
  bool InfoCumul(uint32_t ANumero, TypeInfoCumul& AInfo);
  virtual void RemplirInfoCumul(TypeInfoCumul& AInfo, uint32_t ANumero, const void*) {
    AInfo = TypeInfoCumul{};
    AInfo.NumeroArticle = ANumero;
  }
  bool Deployer(uint32_t ANumero, bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros);
  bool DeployerNumeros(const std::vector<uint32_t>& ANumeros, bool ADeploye, bool& AConserver,
                       std::vector<uint32_t>& AResultat);
  bool DeployerTout(bool ADeploye, bool& AConserver, std::vector<uint32_t>& ANumeros);
  std::vector<uint32_t> Fils(uint32_t ANumeroPere, bool ASeulementDirects, bool ATrier);
  bool AFils(uint32_t ANumero);
  int32_t NombreFils(uint32_t ANumero);
  uint32_t NumeroPere(uint32_t ANumero);
  bool EstArborescente() { return FProvider->GetArborescence(); }
  void SetArborescence(bool AValeur);
  bool EstToutDeploye();
  virtual void NumerosASelectionner(bool&, std::vector<uint32_t>& ANumeros) { ANumeros.clear(); }
  // Selection kept by reference: the values of the level fields (Cardinals) of the selected rows,
  // found again after the rows have moved. Idle while no level field is declared.
  void DefinirNiveaux(const std::vector<std::string>& ANoms);
  bool AvecSelectionParReference() const { return !FChampsNiveaux.empty(); }
  // 0: the list's own selection when known; otherwise the rows of the references, last first;
  // 2: references that resolve to no row are forgotten.
  std::vector<uint32_t> Rangs(uint8_t AMode);
  void RestaurerSelection(uint8_t AMode);
  void DefinirRangs(const std::vector<uint32_t>& ARangs);
  void AjouterRangs(const std::vector<uint32_t>& ARangs);
  void RetirerRang(uint32_t ARang);
  const std::set<std::vector<uint32_t>>& References() const { return FReferences; }

 private:
  // An article on a parent cycle is shown as a root.
  bool DansUnCycle(uint32_t ANumero);
  bool ChangerDeploye(uint32_t ANumero, void* ATampon, bool AValeur);
  void FinirDeploiement(bool& AConserver, std::vector<uint32_t>& ANumeros);
  TIndexComparaison_* IndexPeres();
  std::vector<uint32_t> Reference(uint32_t ANumero);
  uint32_t Resoudre(const std::vector<uint32_t>& AReference);
  void DeployerAncetresSelection();
  std::vector<xi::TInfoChamp*> FChampsNiveaux;
  std::set<std::vector<uint32_t>> FReferences;
  TIndexComparaison_* FIndexReferences = nullptr;
  std::vector<TIndexComparaison_*> FIndexNiveaux;

  IPtr<IInterfaceurListe> FInterfaceur;
  TInterfaceurListe* FProvider;
  THookXiModification* FHookModification;  // owned by the table, among its hooks
  IPtr<IMajChampBool> FCalculVisibilite;
  IPtr<IChampTri> FChampTri;
  IPtr<IChampTri> FChampTriAvecParente;
  xi::TInfoChamp* FChampPere = nullptr;
  xi::TInfoChamp* FChampDeployable = nullptr;
  xi::TInfoChamp* FChampDeploye = nullptr;
  xi::TInfoChamp* FChampCumul = nullptr;
  xi::TInfoChamp* FChampVisible = nullptr;
  xi::TInfoChamp* FChampValeurTri = nullptr;
  TIndexComparaison_* FIndexPeres = nullptr;
  bool FEnCalcul = false;
};

template <class T>
class TXiTableAffListe : public TXiTableAffListe_ {
 public:
  TXiTableAffListe() : TXiTableAffListe_(InfoType<T>()) {}
  [[nodiscard]] uint32_t Ajouter(const T& E) { return ArticlePasseFiltres(&E); }
  T Lire(uint32_t ANumero) { return *static_cast<const T*>(ArticleParNumero(ANumero, 1)->Enregistrement()); }
  bool Lire(uint32_t ANumero, T& E) const { return LireArticle(ANumero, &E); }
  [[nodiscard]] bool Modifier(uint32_t ANumero, const T& E) { return TCustomXi::Modifier(ANumero, &E); }
  using TCustomXi::Modifier;

  virtual int32_t Comparer(const T&, const T&) { return 0; }
  virtual bool EstAffichable(const T&) { return true; }
  virtual bool ValeurBooleenneT(uint32_t ANumero, const T& E) { return TXiTableAffListe_::ValeurBooleenne(ANumero, &E); }
  virtual void ApresDeploiementT(uint32_t, const T&, bool) {}
  virtual void RemplirInfoCumulT(TypeInfoCumul& AInfo, uint32_t ANumero, const T& E) {
    TXiTableAffListe_::RemplirInfoCumul(AInfo, ANumero, &E);
  }

  bool ArticleAffichable(const void* E) override { return EstAffichable(*static_cast<const T*>(E)); }
  int32_t ComparerPourTri(const void* A, const void* B) override {
    return Comparer(*static_cast<const T*>(A), *static_cast<const T*>(B));
  }
  bool ValeurBooleenne(uint32_t ANumero, const void* E) override {
    return ValeurBooleenneT(ANumero, *static_cast<const T*>(E));
  }
  void ApresDeploiement(uint32_t ANumero, const void* E, bool ADeploye) override {
    ApresDeploiementT(ANumero, *static_cast<const T*>(E), ADeploye);
  }
  void RemplirInfoCumul(TypeInfoCumul& AInfo, uint32_t ANumero, const void* E) override {
    RemplirInfoCumulT(AInfo, ANumero, *static_cast<const T*>(E));
  }
};

}  // namespace xi
