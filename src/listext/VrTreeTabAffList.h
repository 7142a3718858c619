#pragma once
// TTableAffTreeList: the table model of a tree shown in a list. Nodes are the articles of an
// in-memory table; the root lives outside it. The model adds and deletes nodes, moves them,
// expands and collapses them, applies the check rules (radio groups, cascades of enabling and
// of checks) and renumbers the tree into the row order of the list: the list reads its rows from
// the index of shown nodes and never walks the tree itself.
//
// The list reaches the model through its row provider (Interface()), a counted object that
// outlives the model when a list still holds it.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "listext/I_TreeTabAffList.h"
#include "xi/XiTableAffListe.h"

class TInterfaceurTreeList;

// What a refresh does: renumber, recompute the shown nodes, re-apply the check rules.
enum TypeActualisation : uint8_t { actNumeroter = 1, actVisibilite = 2, actCoches = 4 };
using TypeActualisations = uint8_t;
inline constexpr TypeActualisations KActualiserTout = actNumeroter | actVisibilite | actCoches;

class TTableAffTreeList : public xi::TXiTableAffListe<TypeTreeNode> {
 public:
  TTableAffTreeList();
  ~TTableAffTreeList() override;

  // The row provider to bind to the list.
  [[nodiscard]] IPtr<ITreeTabAffList> Interface() const;

  // ---- Nodes ----
  uint32_t AjouterFils(uint32_t APere, TypePositionNoeud APosition, const TypeTreeNode& ANode);
  uint32_t AjouterFrere(uint32_t AFrere, TypePositionNoeud APosition, const TypeTreeNode& ANode);
  void SupprimerNoeuds(const std::vector<uint32_t>& ANumeros);
  void Vider();
  void ToutSupprimer() override;
  [[nodiscard]] bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) const;
  void EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode);
  [[nodiscard]] TypeTreeNode GetRacine() const { return FRacine; }
  void SetRacine(const TypeTreeNode& ANode) { FRacine = ANode; }

  // ---- Shape ----
  int32_t IndiceDansPere(uint32_t ANumero);
  int32_t NombreFils(uint32_t ANumero);
  int32_t Profondeur(uint32_t ANumero);
  uint32_t PremierFils(uint32_t ANumero);
  uint32_t DernierFils(uint32_t ANumero);
  uint32_t PremierNoeud();
  uint32_t DernierNoeud();
  uint32_t FrereSuivant(uint32_t ANumero);
  uint32_t FrerePrecedent(uint32_t ANumero);
  int32_t NombreNoeuds() const { return int32_t(NbArticles()); }
  std::vector<uint32_t> NumerosNoeuds() const { return NumerosArticles(); }
  uint32_t GetNumeroPere(uint32_t ANumero);
  // The children of a node (the root's for 0), in display order.
  std::vector<uint32_t> NumerosFils(uint32_t ANumero);
  // True when AAncetre is met walking up from the node's parent.
  bool EstDescendantDe(uint32_t ANumero, uint32_t AAncetre);
  int32_t NombreMaxImagesGauche() const { return FNombreMaxImagesGauche; }
  int32_t NiveauMax() const { return FNiveauMax; }
  // Nodes in the order of the rows (shown or not).
  xi::TIndexXi* IndexTous() const { return FIndexTous; }

  // ---- The bound list (set by the tree view) ----
  std::function<uint32_t(int32_t ALigne)> NumeroDeLigneListe;
  std::function<int32_t(uint32_t ANumero)> LigneDeNumeroListe;
  std::function<int32_t()> NombreLignesListeLiee;
  uint32_t NumeroDeLigne(int32_t ALigne) { return NumeroDeLigneListe ? NumeroDeLigneListe(ALigne) : 0; }
  int32_t LigneDeNumero(uint32_t ANumero) { return LigneDeNumeroListe ? LigneDeNumeroListe(ANumero) : 0; }
  int32_t NombreLignesListe() { return NombreLignesListeLiee ? NombreLignesListeLiee() : 0; }

  // ---- Expanding ----
  // Expands or collapses one node; False when it does not exist, cannot or may not change.
  bool BasculerDeploiement(uint32_t ANumero, bool ADeploye);
  bool PeutBasculer(uint32_t ANumero, const TypeTreeNode& ANode);
  void Replier(uint32_t ANumero, bool ARecursif);
  void Deployer(uint32_t ANumero, bool ARecursif);
  void RendreVisible(uint32_t ANumero);
  bool ToutBasculer(bool ADeploye);
  bool ToutDeploye();

  // ---- Checks ----
  void CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext);
  void ActiverNoeud(uint32_t ANumero, bool AActif);

  // ---- Moves ----
  // The caller makes sure the destination is not in the origin's subtree; the model refuses it too.
  bool DeplacerNoeud(uint32_t AOrigine, uint32_t ADestination, TypeDropKind AGenre);
  bool MonterDescendre(uint32_t ANumero, int32_t ASens);
  void PeutMonterDescendre(uint32_t ANumero, bool& ABas, bool& AHaut);
  void CustomSortNode(uint32_t ANumero, bool ARafraichir);

  // ---- Update lock ----
  [[nodiscard]] bool DebutMiseAJour();
  bool FinMiseAJour();
  bool EnMiseAJour() const { return FVerrou; }
  void Actualiser(TypeActualisations AFlags);

  // ---- Row provider answers ----
  bool InfoCumulNoeud(uint32_t ANumero, xi::TypeInfoCumul& AInfo);
  std::vector<uint32_t> FilsPourListe(uint32_t ANumero, bool ASeulementDirects);

  // ---- Events ----
  TProcAcceptNodeEvent OnExpanding;
  TProcAcceptNodeEvent OnCollapsing;
  TProcCheckNodeEvent OnChecked;
  TProcAcceptNodeEvent OnAutoCollapsing;
  TProcDeletingEvent OnDeleting;
  std::function<void()> OnActualise;

 private:
  // The parent's record (the root for 0) and whether it exists.
  bool LirePere(uint32_t APere, TypeTreeNode& ANode);
  void EcrirePere(uint32_t APere, const TypeTreeNode& ANode);
  void Stocker(uint32_t ANumero, const TypeTreeNode& ANode);
  void StockerAvecEvenement(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext);
  // Removes a node from its parent's list, collapsing a parent left without children when allowed.
  void Detacher(uint32_t ANumero, uint32_t APere);
  void CascadeActivation(uint32_t ANumero, bool AValeur);
  void CascadeActivation(uint32_t ANumero, bool AValeur, std::unordered_set<uint32_t>& AVus);
  void Numeroter(uint32_t ANumero, int32_t AProfondeur, int32_t& ACompteur, std::unordered_set<uint32_t>& AVus);
  void AppliquerCoches(const std::vector<uint32_t>& ANumeros, std::unordered_set<uint32_t>& AVus);
  void BasculerSousArbre(uint32_t ANumero, bool ADeploye, bool ARecursif, std::unordered_set<uint32_t>& AVus);

  TypeTreeNode FRacine;
  xi::TIndexComparaison_* FIndexTous = nullptr;
  IPtr<ITreeTabAffList> FInterface;
  TInterfaceurTreeList* FInterfaceur = nullptr;
  std::unordered_set<uint32_t> FDescenteCoches;
  bool FVerrou = false;
  int32_t FNombreMaxImagesGauche = 0;
  int32_t FNiveauMax = 1;
};
