#pragma once
// The node of a tree shown in a list, its enumerations and events, and the interface of the tree
// table model. A tree is a flat table of nodes whose parent and child links are article numbers;
// 0 is never an article and stands for the root.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ipc/InfoType.h"
#include "xi/I_InterfaceurListe.h"

VR_ENUMERATION(TypeNodeCheck, uint8_t, ncNone, ncRadio, ncCheck, ncToggle);
// ccDisableCascade: the node's check state enables or disables its whole subtree;
// ccCheckedLink: the state is passed down to the children and summed up into the ancestors.
VR_ENUMERATION(TypeChildCheckCtrl, uint8_t, ccDisableCascade, ccCheckedLink);
using TypeChildCheckCtrls = TEnsemble<TypeChildCheckCtrl>;
// adDropIn: a node may be dropped into this one; adMovePos: placed before or after it.
VR_ENUMERATION(TypeElementActionDrop, uint8_t, adDropIn, adMovePos);
using TypeActionDrop = TEnsemble<TypeElementActionDrop>;
VR_ENUMERATION(TypeIndexDropIn, uint8_t, idiAppendLast, idiInsertFirst);

enum TypeDropKind : uint8_t { dkUp, dkBottom, dkInside };
enum TypeCheckContext : uint8_t { ccUserAction, ccConstraints };
enum TypePositionNoeud : uint8_t { pnAvant = 0, pnApres = 1, pnPremier = 2, pnDernier = 3 };

// One node. Value semantics: copied in and out of the table.
// Data is the caller's object, not owned (kept as its address: see DataNoeud).
// HtmlDocument is the source text of an HTML caption; when it is not empty it replaces Caption,
// and the tree view parses it when it first draws it.
struct TypeTreeNode {
  int32_t ChampTri = 0;
  bool Visible = false;
  uint32_t NumeroPere = 0;
  bool EstDeploye = false;
  int32_t Level = 0;
  std::vector<uint32_t> NumerosFils;
  int32_t NombreLignes = 0;
  uint8_t FontStyles = 0;
  int32_t FontColor = 0;
  std::string IdString;
  std::string ClassInfo;
  std::string ExtendedInfo;
  uint64_t Data = 0;
  int32_t Tag = 0;
  uint32_t NumeroData = 0;
  std::vector<uint32_t> Numeros;
  int32_t CustomIdInteger = 0;
  int32_t CustomSortIndex = 0;
  std::string HtmlDocument;
  std::string Caption;
  bool Checked = false;
  bool Enabled = false;
  bool LockEnableCheck = false;
  TypeNodeCheck CheckType = ncNone;
  TypeChildCheckCtrls CheckCtrls;
  TypeNodeCheck AlignAsCheckType = ncNone;
  int32_t GroupIndex = 0;
  std::vector<int32_t> LeftImageIndex;
  std::vector<int32_t> LeftImageIndexExpanded;
  std::vector<int32_t> RightImageIndex;
  bool HasChildren = false;
  TypeActionDrop ActionDrop;
  TypeIndexDropIn IndexDropIn = idiAppendLast;

  bool operator==(const TypeTreeNode&) const = default;

  // Everything zero, False or empty, then the caption and data, enabled, one row high, no group,
  // no sort key, movable before and after.
  void DefaultTreeNode(const std::string& ACaption, const void* AData);
  // The same with an HTML caption.
  void DefaultHtmlTreeNode(const std::string& AHTML, const void* AData);
};
const TInfoType* VrInfoType(TypeTreeNode*);

// A node made by DefaultTreeNode.
[[nodiscard]] TypeTreeNode NouveauNoeud(const std::string& ACaption, const void* AData = nullptr);
inline void* DataNoeud(const TypeTreeNode& ANode) { return reinterpret_cast<void*>(static_cast<uintptr_t>(ANode.Data)); }
inline void DefinirDataNoeud(TypeTreeNode& ANode, const void* AData) {
  ANode.Data = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(AData));
}

// Events of the model (the tree view relays them to its own).
using TProcNodeEvent = std::function<void(uint32_t ANumero, const TypeTreeNode& ANode)>;
using TProcCheckNodeEvent = std::function<void(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext)>;
using TProcAcceptNodeEvent = std::function<void(uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept)>;
using TProcAcceptEditingEvent =
    std::function<void(uint32_t ANumero, const TypeTreeNode& ANode, std::string& AText, bool& AAccept)>;
using TProcNodeStringEvent = std::function<void(uint32_t ANumero, const TypeTreeNode& ANode, std::string& AText)>;
using TProcDeletingEvent = std::function<void(const std::vector<uint32_t>& ANumeros, bool& AAccept)>;
using TProcEtatFlecheEvent =
    std::function<void(const std::vector<uint32_t>& ANumeros, bool& EtatFlecheBas, bool& EtatFlecheHaut)>;

class ITreeTabAffList : public virtual xi::IInterfaceurListe {
 public:
  VR_INTERFACE(ITreeTabAffList, "{412E288C-9A2A-40D9-8A1A-AC17A8AEA31C}");
  virtual uint32_t AjouterFils(uint32_t APere, TypePositionNoeud APosition, const TypeTreeNode& ANode) = 0;
  virtual uint32_t AjouterFrere(uint32_t AFrere, TypePositionNoeud APosition, const TypeTreeNode& ANode) = 0;
  virtual uint32_t NumeroDeLigne(int32_t ALigne) = 0;
  virtual int32_t LigneDeNumero(uint32_t ANumero) = 0;
  virtual void CustomSortNode(uint32_t ANumero, bool ARafraichir) = 0;
  virtual int32_t IndiceDansPere(uint32_t ANumero) = 0;
  virtual int32_t NombreFils(uint32_t ANumero) = 0;
  virtual int32_t Profondeur(uint32_t ANumero) = 0;
  virtual uint32_t PremierFils(uint32_t ANumero) = 0;
  virtual uint32_t DernierFils(uint32_t ANumero) = 0;
  virtual uint32_t DernierNoeud() = 0;
  virtual uint32_t FrereSuivant(uint32_t ANumero) = 0;
  virtual uint32_t FrerePrecedent(uint32_t ANumero) = 0;
  virtual int32_t NombreNoeuds() = 0;
  virtual int32_t NombreLignesListe() = 0;
  virtual uint32_t PremierNoeud() = 0;
  virtual bool EnMiseAJour() = 0;
  virtual std::vector<uint32_t> NumerosNoeuds() = 0;
  virtual uint32_t GetNumeroPere(uint32_t ANumero) = 0;
  virtual void Replier(uint32_t ANumero, bool ARecursif) = 0;
  virtual void Deployer(uint32_t ANumero, bool ARecursif) = 0;
  virtual void RendreVisible(uint32_t ANumero) = 0;
  virtual void ActiverNoeud(uint32_t ANumero, bool AActif) = 0;
  virtual void SupprimerNoeuds(const std::vector<uint32_t>& ANumeros) = 0;
  virtual bool DebutMiseAJour() = 0;
  virtual bool FinMiseAJour() = 0;
  virtual void Vider() = 0;
  virtual bool DeplacerNoeud(uint32_t AOrigine, uint32_t ADestination, TypeDropKind AGenre) = 0;
  virtual bool MonterDescendre(uint32_t ANumero, int32_t ASens) = 0;
  virtual void PeutMonterDescendre(uint32_t ANumero, bool& ABas, bool& AHaut) = 0;
  virtual bool PeutBasculer(uint32_t ANumero, const TypeTreeNode& ANode) = 0;
  virtual void CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext) = 0;
  virtual bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) = 0;
  virtual void EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode) = 0;
  virtual TypeTreeNode GetRacine() = 0;
  virtual void SetRacine(const TypeTreeNode& ANode) = 0;
  using xi::IInterfaceurListe::Deployer;
};
