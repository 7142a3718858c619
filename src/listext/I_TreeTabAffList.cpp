/*
 * Gives tree nodes their starting values and describes the layout of the node type to the run-time
 * type information. NouveauNoeud and the HTML variant both go through DefaultTreeNode, so a
 * default changed there reaches them all. VrInfoType stands apart: it hands out one table of field
 * names, types and offsets.
 */
#include "listext/I_TreeTabAffList.h"

#include <cstddef>

// The reset runs before ACaption is read, so ACaption must not refer to a string of this same
// node: it would be copied empty.
void TypeTreeNode::DefaultTreeNode(const std::string& ACaption, const void* AData) {
  *this = TypeTreeNode{};
  Caption = ACaption;
  DefinirDataNoeud(*this, AData);
  Enabled = true;
  NombreLignes = 1;
  // A node that is merely declared holds 0 here and in CustomSortIndex, not -1.
  GroupIndex = -1;
  CustomSortIndex = -1;
  ActionDrop = {adMovePos};
}

void TypeTreeNode::DefaultHtmlTreeNode(const std::string& AHTML, const void* AData) {
  DefaultTreeNode(std::string(), AData);
  HtmlDocument = AHTML;
}

TypeTreeNode NouveauNoeud(const std::string& ACaption, const void* AData) {
  TypeTreeNode n;
  n.DefaultTreeNode(ACaption, AData);
  return n;
}

// The member's name becomes the entry's name; Type is written by hand and not checked against the
// member's declaration.
#define CHAMP_NOEUD(Type, Nom) {#Nom, InfoType<Type>(), offsetof(TypeTreeNode, Nom)}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const TInfoType* VrInfoType(TypeTreeNode*) {
  // Built on the first call and kept until the program ends, so the returned address stays valid.
  // A member added to the struct has to be added here by hand.
  static const TInfoType info = detail_infotype::Enregistrement<TypeTreeNode>(
      "TypeTreeNode", {CHAMP_NOEUD(int32_t, ChampTri),
                       CHAMP_NOEUD(bool, Visible),
                       CHAMP_NOEUD(uint32_t, NumeroPere),
                       CHAMP_NOEUD(bool, EstDeploye),
                       CHAMP_NOEUD(int32_t, Level),
                       CHAMP_NOEUD(std::vector<uint32_t>, NumerosFils),
                       CHAMP_NOEUD(int32_t, NombreLignes),
                       CHAMP_NOEUD(uint8_t, FontStyles),
                       CHAMP_NOEUD(int32_t, FontColor),
                       CHAMP_NOEUD(std::string, IdString),
                       CHAMP_NOEUD(std::string, ClassInfo),
                       CHAMP_NOEUD(std::string, ExtendedInfo),
                       CHAMP_NOEUD(uint64_t, Data),
                       CHAMP_NOEUD(int32_t, Tag),
                       CHAMP_NOEUD(uint32_t, NumeroData),
                       CHAMP_NOEUD(std::vector<uint32_t>, Numeros),
                       CHAMP_NOEUD(int32_t, CustomIdInteger),
                       CHAMP_NOEUD(int32_t, CustomSortIndex),
                       CHAMP_NOEUD(std::string, HtmlDocument),
                       CHAMP_NOEUD(std::string, Caption),
                       CHAMP_NOEUD(bool, Checked),
                       CHAMP_NOEUD(bool, Enabled),
                       CHAMP_NOEUD(bool, LockEnableCheck),
                       CHAMP_NOEUD(TypeNodeCheck, CheckType),
                       CHAMP_NOEUD(TypeChildCheckCtrls, CheckCtrls),
                       CHAMP_NOEUD(TypeNodeCheck, AlignAsCheckType),
                       CHAMP_NOEUD(int32_t, GroupIndex),
                       CHAMP_NOEUD(std::vector<int32_t>, LeftImageIndex),
                       CHAMP_NOEUD(std::vector<int32_t>, LeftImageIndexExpanded),
                       CHAMP_NOEUD(std::vector<int32_t>, RightImageIndex),
                       CHAMP_NOEUD(bool, HasChildren),
                       CHAMP_NOEUD(TypeActionDrop, ActionDrop),
                       CHAMP_NOEUD(TypeIndexDropIn, IndexDropIn)});
  return &info;
}
#pragma GCC diagnostic pop
