#pragma once
// An ordered set of 32-bit values (article numbers) in a B+ tree whose nodes count the elements
// below them: membership, insertion and removal, the N-th element and the rank of a position, all
// in logarithmic time. The order comes from a comparison supplied by the owner (the sorted indexes
// compare two article numbers by the contents of their articles). Nested transactions are undone
// through a rollback journal.

#include <cstdint>
#include <vector>

#include "xi/AllocateurObjets.h"
#include "xi/JournalRollback.h"

namespace xi {

struct Node {
  Node** children;  // nil for a leaf
  int32_t* counts;  // inner nodes: the size of each child, so that ranks read no child node
  int32_t size;     // elements in the subtree
  int32_t keysCount;
  int32_t indexParent;  // place among the parent's children
  Node* pParent;
  Node* pLeft;
  Node* pRight;
  uint32_t* Keys() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Keys() const { return reinterpret_cast<const uint32_t*>(this + 1); }
  bool EstFeuille() const { return children == nullptr; }
};
using PNode = Node*;

// A negative number, 0 or a positive number as AVal1 sorts before, with or after AVal2.
struct NodeComparer {
  int32_t (*Fonction)(void* AContexte, uint32_t AVal1, uint32_t AVal2) = nullptr;
  void* Contexte = nullptr;
  int32_t operator()(uint32_t a, uint32_t b) const { return Fonction(Contexte, a, b); }
};

// An element (index below keysCount) or a position between elements, in a leaf.
struct LeafNodeRef {
  PNode node = nullptr;
  int32_t index = -1;
  bool found = false;
};

class TAllocNodes : public TAllocateurParBloc {
 public:
  using TAllocateurParBloc::TAllocateurParBloc;
  [[nodiscard]] void* ZeroAlloc() { return AllouerZero(); }
};

class BTreeSet {
 public:
  // degree d: d - 1 to 2d - 1 keys per node. Without a comparer, unsigned order.
  explicit BTreeSet(int32_t degree = 32, NodeComparer AComparer = {});
  BTreeSet(const BTreeSet&) = delete;
  BTreeSet& operator=(const BTreeSet&) = delete;
  virtual ~BTreeSet();

  int32_t Len() const { return root->size; }
  bool IsEmpty() const { return root->size == 0; }
  bool Contains(uint32_t AVal) const;
  bool Add(uint32_t AVal);
  bool Remove(uint32_t AVal);
  void Clear();
  // 1-based; 0 out of range.
  uint32_t FindNThElement(int32_t N) const;
  std::vector<uint32_t> GetItems() const;
  LeafNodeRef FindNodeRef(uint32_t ASearchVal) const;
  // Searches with a probe: AProbe(key) answers the key's order against the sought value.
  template <class F>
  LeafNodeRef FindRef(F&& AProbe) const;
  LeafNodeRef FindNThElementNodeRef(int32_t N) const;
  // The position right after the (N-1)-th element.
  LeafNodeRef FindNthRefAfter(int32_t N) const;
  LeafNodeRef EndRef() const;
  int32_t RankOfRef(const LeafNodeRef& ARef) const;

  void InitTrans();
  void Commit();
  void Rollback();
  bool EnTransaction() const { return FJournal != nullptr; }
  int32_t NbTransactions() const;

  void AddAtRef(uint32_t AVal, const LeafNodeRef& ARef);
  void RemoveAtRef(uint32_t AVal, const LeafNodeRef& ARef);

  // Self-check of every invariant (sizes, order, fill, links); for tests.
  bool Verifier() const;

 protected:
  virtual void BeforeChange() {}

 private:
  PNode NouvelleFeuille();
  PNode NouveauNoeudInterne();
  void LibererNoeud(PNode n);
  void LibererArbre(PNode n);
  static void FreeBackupTree(void* AContexte, void* ARacine);
  void InsertAtRef(uint32_t AVal, LeafNodeRef ARef);
  void DeleteAtRef(const LeafNodeRef& ARef);
  void UpdateSeparator(PNode leaf);
  void FixOverflow(PNode n);
  void SplitChild(PNode parent, int32_t i);
  void FixUnderflow(PNode n);
  void MergeChildren(PNode parent, int32_t i);
  void ShrinkRoot();
  static void Recompter(PNode n);
  int32_t SearchInNode(const Node* n, uint32_t AVal, bool& AFound) const;
  int32_t VerifierNoeud(const Node* n, int32_t ANiveau, int32_t& ANiveauFeuilles) const;

  PNode root = nullptr;
  TAllocNodes FAllocInner;
  TAllocNodes FAllocLeaf;
  int32_t minkeys;
  int32_t maxkeys;
  NodeComparer comparer;
  TJournalRollback* FJournal = nullptr;
};

// Position helpers.
uint32_t RefValue(const LeafNodeRef& ref);
bool NextRef(LeafNodeRef& ref);
void NormalizeRef(LeafNodeRef& ref);
inline bool RefIsValid(const LeafNodeRef& ref) {
  return ref.node && ref.index >= 0 && ref.index < ref.node->keysCount;
}
inline bool RefAtEnd(const LeafNodeRef& ref) {
  return ref.node && !ref.node->pRight && ref.index >= ref.node->keysCount;
}

template <class F>
LeafNodeRef BTreeSet::FindRef(F&& AProbe) const {
  PNode n = root;
  for (;;) {
    int32_t lo = 0, hi = n->keysCount - 1;
    bool found = false;
    while (lo <= hi) {
      int32_t mid = (lo + hi) / 2;
      int32_t c = AProbe(n->Keys()[mid]);
      if (c == 0) {
        found = true;
        lo = mid;
        break;
      }
      if (c > 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    if (n->EstFeuille()) return {n, lo, found};
    if (found) {
      n = n->children[lo + 1];
      while (!n->EstFeuille()) n = n->children[0];
      return {n, 0, true};
    }
    n = n->children[lo];
  }
}

}  // namespace xi
