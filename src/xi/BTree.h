#pragma once
// An ordered set of 32-bit values (article numbers) in a B+ tree whose nodes count the elements
// below them: membership, insertion and removal, the N-th element and the rank of a position, all
// in logarithmic time. The order comes from a comparison supplied by the owner (the sorted indexes
// compare two article numbers by the contents of their articles). Nested transactions are undone
// through a rollback journal.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xi/AllocateurObjets.h"
#include "xi/JournalRollback.h"

namespace xi {

struct Node {
  Node** children;  // nil for a leaf
  int32_t* counts;  // inner nodes: the size of each child, so that ranks read no child node
  // Sets with keys (NodeCle): beside each value, its key, so that a search compares numbers
  // without reading what the values designate (the places past the values hold 0xFFFFFFFF); nil
  // otherwise.
  uint32_t* cles;
  int32_t size;     // elements in the subtree
  int32_t keysCount;
  int16_t indexParent;  // place among the parent's children
  int16_t niveau;       // levels below: 0 for a leaf, 1 for a parent of leaves...
  // A leaf of a set that keeps the leaf of each value (GarderFeuilles): its number in the map of
  // leaves, 0 until it holds a value there.
  uint32_t idFeuille;
  Node* pParent;
  Node* pLeft;
  Node* pRight;
  uint32_t* Keys() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Keys() const { return reinterpret_cast<const uint32_t*>(this + 1); }
  bool EstFeuille() const { return children == nullptr; }
};
using PNode = Node*;
// The header fills one cache line.
static_assert(sizeof(void*) != 8 || sizeof(Node) == 64);

// A negative number, 0 or a positive number as AVal1 sorts before, with or after AVal2.
struct NodeComparer {
  int32_t (*Fonction)(void* AContexte, uint32_t AVal1, uint32_t AVal2) = nullptr;
  void* Contexte = nullptr;
  int32_t operator()(uint32_t a, uint32_t b) const { return Fonction(Contexte, a, b); }
};

// The key of a value: a 32-bit number in the set's order (a value of smaller key sorts first;
// equal keys leave the order to the comparer). Kept beside every value in the nodes.
struct NodeCle {
  uint32_t (*Fonction)(void* AContexte, uint32_t AVal) = nullptr;
  void* Contexte = nullptr;
  uint32_t operator()(uint32_t v) const { return Fonction(Contexte, v); }
};

// How many of the n values at AValeurs (in ascending unsigned order, in a node of ACapacite
// places) are below AVal: the lower bound, without a branch on the values. The last value of each
// whole block of eight tells how many blocks lie wholly below AVal (a run of them), then one block
// is compared (past n: not counted). The loop turns on n, which arrives with the node's header. A
// block that would pass the node's end is read one by one.
// ACapaciteFixe: a constant number of places (a multiple of 8, the usual degree's) whose places
// from n on hold 0xFFFFFFFF, with n below it: the block compared then lies within the node, and
// its places past n, never below, need no mask. (Comparing every block's last value whatever n,
// without the loop, reads lines past n that the loop does not, and measured slower.)
template <int32_t ACapaciteFixe = 0>
inline int32_t NombreInferieursNoeud(const uint32_t* AValeurs, int32_t n, int32_t ACapacite, uint32_t AVal) {
  static_assert(ACapaciteFixe % 8 == 0);
  int32_t blocs = 0;
  for (int32_t j = 7; j < n; j += 8) blocs += AValeurs[j] < AVal;
  int32_t i = 8 * blocs;
#if defined(__SSE2__)
  if (ACapaciteFixe != 0 || (i < n && i + 8 <= ACapacite)) {
    // Unsigned order through the signed comparison: both sides with their top bit flipped.
    const __m128i biais = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i v = _mm_xor_si128(_mm_set1_epi32(int32_t(AVal)), biais);
    const auto* p = reinterpret_cast<const __m128i*>(AValeurs + i);
    const __m128i a = _mm_cmplt_epi32(_mm_xor_si128(_mm_loadu_si128(p), biais), v);
    const __m128i b = _mm_cmplt_epi32(_mm_xor_si128(_mm_loadu_si128(p + 1), biais), v);
    unsigned masque = unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128())));
    if constexpr (ACapaciteFixe == 0) {
      const int32_t reste = n - i;
      masque &= (1u << (reste < 8 ? reste : 8)) - 1;
    }
    return i + __builtin_ctz(~masque);
  }
#endif
  while (i < n && AValeurs[i] < AVal) ++i;
  return i;
}

// The place of AVal among the n values at AValeurs, n when it is not there. All ANbPlaces slots
// (at least n, at most 64) are compared, whatever n and the place: no branch waits on the values,
// so a look-up whose leaf comes from memory does not hold up the work behind it.
// ANbPlacesFixe: a constant count of slots (the usual degree), so that the loops unroll.
template <int32_t ANbPlacesFixe = 0>
inline int32_t PlaceDeValeur(const uint32_t* AValeurs, int32_t n, uint32_t AVal, int32_t ANbPlaces = ANbPlacesFixe) {
  if constexpr (ANbPlacesFixe != 0) ANbPlaces = ANbPlacesFixe;
  uint64_t masque = 0;
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(int32_t(AVal));
  auto egaux = [&](int32_t j) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AValeurs + j)), v);
  };
#pragma GCC unroll 4
  for (; i + 16 <= ANbPlaces; i += 16) {
    const __m128i a = _mm_packs_epi32(egaux(i), egaux(i + 4));
    const __m128i b = _mm_packs_epi32(egaux(i + 8), egaux(i + 12));
    masque |= uint64_t(unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)))) << i;
  }
  for (; i + 4 <= ANbPlaces; i += 4) masque |= uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(egaux(i))))) << i;
#endif
  for (; i < ANbPlaces; ++i) masque |= uint64_t(AValeurs[i] == AVal) << i;
  // The slots behind the values may hold stale copies.
  masque &= n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  return masque ? __builtin_ctzll(masque) : n;
}

// Asks for the ANombre bytes from AAdresse at once: the cache lines of a node then arrive together
// instead of one after the other as a search reaches them.
inline void Precharger(const void* AAdresse, size_t ANombre) {
  const char* p = static_cast<const char*>(AAdresse);
  for (size_t i = 0; i < ANombre; i += 64) __builtin_prefetch(p + i);
}
// The same for a constant size: one instruction a line, no loop.
template <size_t ANombre>
inline void Precharger(const void* AAdresse) {
  const char* p = static_cast<const char*>(AAdresse);
#pragma GCC unroll 16
  for (size_t i = 0; i < ANombre; i += 64) __builtin_prefetch(p + i);
}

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
  // The same with each value's key kept beside it (ACle consistent with AComparer).
  BTreeSet(int32_t degree, NodeComparer AComparer, NodeCle ACle);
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
  // How many elements, from the first on, pass APred(value, rank - 1), where those that pass come
  // before all those that do not. One descent: an inner node tries the first value of each child,
  // which is the separator before it.
  template <class F>
  int32_t NombreEnTete(F&& APred) const;
  // The same for a sought value of key ACle: keys that differ decide without the probe (a set
  // without keys asks the probe each time).
  template <class F>
  LeafNodeRef FindRefCle(uint32_t ACle, F&& AProbe) const;
  // The degree of the tables' indexes, whose searches run with constant node sizes.
  static constexpr int32_t kDegreUsuel = 32;
  bool AvecCles() const { return FCle.Fonction != nullptr; }
  // Sets of article numbers may keep, for each value, the leaf that holds it (a 32-bit number of
  // the leaf per number above ABase, written again for each value a split or a merge moves): the
  // place and the rank of a value then cost no search and read nothing the values designate.
  // Values up to ABase are not kept there: the first one stops it.
  void GarderFeuilles(uint32_t ABase);
  bool GardeFeuilles() const { return FGarderFeuilles; }
  // With GardeFeuilles: the element AVal (found false when the set does not hold it).
  LeafNodeRef RefDeValeur(uint32_t AVal) const;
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
  // The same with the value's key already known (sets with keys). Inline, so that an owner holding
  // the set itself calls its BeforeChange without a virtual call.
  void AddAtRef(uint32_t AVal, uint32_t ACle, const LeafNodeRef& ARef) {
    BeforeChange();
    if (FJournal) FJournal->AddOp(opDel, RankOfRef(ARef), static_cast<int32_t>(AVal));
    InsertAtRef(AVal, ACle, ARef);
  }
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
  void InsertAtRef(uint32_t AVal, uint32_t ACle, LeafNodeRef ARef);
  // Moves of values, and of their keys with them.
  // Values (and keys) ADe..ADe+ANombre-1 of n moved to AVers. Inline: on an insertion the call
  // would cost about what the shift of a few dozen bytes does.
  void Deplacer(PNode n, int32_t ADe, int32_t AVers, int32_t ANombre) const {
    if (ANombre <= 0) return;
    std::memmove(n->Keys() + AVers, n->Keys() + ADe, size_t(ANombre) * 4);
    if (n->cles) std::memmove(n->cles + AVers, n->cles + ADe, size_t(ANombre) * 4);
  }
  void Copier(PNode ADest, int32_t AVers, const Node* ASource, int32_t ADe, int32_t ANombre) const;
  void Poser(PNode n, int32_t i, uint32_t AVal, uint32_t ACle) const {
    n->Keys()[i] = AVal;
    if (n->cles) n->cles[i] = ACle;
  }
  static uint32_t CleA(const Node* n, int32_t i) { return n->cles ? n->cles[i] : 0; }
  // The key places of n from keysCount on are free: they hold the greatest key, so that a search
  // in nodes of the usual degree counts every place without being told how many are taken.
  static constexpr uint32_t kCleLibre = 0xFFFFFFFFu;
  void LibererCles(PNode n) const;
  // The leaf of values ADe..ADe+ANombre-1 of leaf AFeuille, in the map of leaves (GarderFeuilles).
  void NoterFeuille(PNode AFeuille, int32_t ADe, int32_t ANombre);
  // The same for the value at AIndex alone (an insertion): inline where the leaf has its number
  // and the map its entry already.
  void NoterValeur(PNode AFeuille, int32_t AIndex) {
    if (!FGarderFeuilles) return;
    const uint32_t v = AFeuille->Keys()[AIndex];
    const size_t k = size_t(v - FBaseFeuilles - 1);
    if (v > FBaseFeuilles && AFeuille->idFeuille != 0 && k < FFeuilles.size())
      FFeuilles[k] = AFeuille->idFeuille;
    else
      NoterFeuille(AFeuille, AIndex, 1);
  }
  void OublierFeuille(uint32_t AVal);
  void NoterToutesFeuilles();
  uint32_t IdDeFeuille(PNode AFeuille);
  void LibererIdFeuille(PNode AFeuille);
  void DeleteAtRef(const LeafNodeRef& ARef);
  void UpdateSeparator(PNode leaf);
  void FixOverflow(PNode n);
  void SplitChild(PNode parent, int32_t i);
  void FixUnderflow(PNode n);
  void MergeChildren(PNode parent, int32_t i);
  void ShrinkRoot();
  static void Recompter(PNode n);
  int32_t SearchInNode(const Node* n, uint32_t AVal, bool& AFound) const;
  // FindRefCle in nodes of ANbPlacesFixe places (0: the set's own, read at run time).
  template <int32_t ANbPlacesFixe, class F>
  LeafNodeRef ChercherParCle(uint32_t ACle, F& AProbe) const;
  int32_t VerifierNoeud(const Node* n, int32_t ANiveau, int32_t& ANiveauFeuilles) const;

  PNode root = nullptr;
  TAllocNodes FAllocInner;
  TAllocNodes FAllocLeaf;
  int32_t minkeys;
  int32_t maxkeys;
  NodeComparer comparer;
  NodeCle FCle;
  // What a search reads of a node: its header, values and keys (the leaf's whole size).
  size_t FTailleRecherche = 0;
  // The sizes a rank sums in each node: half the children at most, rounded up to four.
  int32_t FLargeurSommes = 4;
  // GarderFeuilles: the number of the leaf of each value above FBaseFeuilles, at the value less
  // the base + 1 (0: none). Four bytes an entry, so that the map of a large set stays half as large
  // in the caches as one of pointers; the leaves by number take 8 bytes a leaf, not a value.
  bool FGarderFeuilles = false;
  uint32_t FBaseFeuilles = 0;
  std::vector<uint32_t> FFeuilles;
  std::vector<PNode> FFeuilleParId{nullptr};
  std::vector<uint32_t> FIdsLibres;
  std::unique_ptr<TJournalRollback> FJournal;  // while a transaction is open
};

// Position helpers.
inline bool RefIsValid(const LeafNodeRef& ref) {
  return ref.node && ref.index >= 0 && ref.index < ref.node->keysCount;
}
inline uint32_t RefValue(const LeafNodeRef& ref) { return RefIsValid(ref) ? ref.node->Keys()[ref.index] : 0; }
// A position past its leaf's elements moves on to the leaves to the right.
inline void NormalizeRef(LeafNodeRef& ref) {
  while (ref.node && ref.index >= ref.node->keysCount && ref.node->pRight) {
    ref.index -= ref.node->keysCount;
    ref.node = ref.node->pRight;
  }
}
// To the next element, across leaves; false (and index -1) past the last one.
inline bool NextRef(LeafNodeRef& ref) {
  if (!ref.node || ref.index < 0) return false;
  if (++ref.index < ref.node->keysCount) return true;
  NormalizeRef(ref);
  if (ref.index >= ref.node->keysCount) {
    ref.index = -1;
    return false;
  }
  return true;
}
inline bool RefAtEnd(const LeafNodeRef& ref) {
  return ref.node && !ref.node->pRight && ref.index >= ref.node->keysCount;
}

namespace detail {

// Searches keys ALo..AHi of one node with the probe: true when one is equal (its place in ALo),
// else false with ALo where the probed value would go.
template <class F>
bool ChercherDansNoeud(const Node* n, int32_t& ALo, int32_t AHi, F& AProbe) {
  while (ALo <= AHi) {
    int32_t mid = (ALo + AHi) / 2;
    int32_t c = AProbe(n->Keys()[mid]);
    if (c == 0) {
      ALo = mid;
      return true;
    }
    if (c > 0)
      AHi = mid - 1;
    else
      ALo = mid + 1;
  }
  return false;
}

// One step down from node AN after its search: the answer when it is a leaf or the value is found
// (then at the start of the leftmost leaf after the separator), else the child to search next.
inline bool DescendreApresRecherche(PNode& AN, int32_t ALo, bool AFound, LeafNodeRef& AReponse) {
  if (AN->EstFeuille()) {
    AReponse = {AN, ALo, AFound};
    return true;
  }
  if (AFound) {
    PNode f = AN->children[ALo + 1];
    while (!f->EstFeuille()) f = f->children[0];
    AReponse = {f, 0, true};
    return true;
  }
  AN = AN->children[ALo];
  return false;
}

}  // namespace detail

template <class F>
LeafNodeRef BTreeSet::FindRef(F&& AProbe) const {
  PNode n = root;
  LeafNodeRef r;
  for (;;) {
    int32_t lo = 0;
    const bool found = detail::ChercherDansNoeud(n, lo, n->keysCount - 1, AProbe);
    if (detail::DescendreApresRecherche(n, lo, found, r)) return r;
  }
}

template <class F>
int32_t BTreeSet::NombreEnTete(F&& APred) const {
  const Node* n = root;
  int32_t avant = 0;  // the elements before n
  while (!n->EstFeuille()) {
    int32_t j = 0;
    while (j < n->keysCount && APred(n->Keys()[j], avant + n->counts[j])) avant += n->counts[j++];
    n = n->children[j];
  }
  int32_t i = 0;
  while (i < n->keysCount && APred(n->Keys()[i], avant + i)) ++i;
  return avant + i;
}

template <class F>
LeafNodeRef BTreeSet::FindRefCle(uint32_t ACle, F&& AProbe) const {
  if (!FCle.Fonction) return FindRef(AProbe);
  return maxkeys == 2 * kDegreUsuel - 1 ? ChercherParCle<2 * kDegreUsuel>(ACle, AProbe) : ChercherParCle<0>(ACle, AProbe);
}

template <int32_t ANbPlacesFixe, class F>
LeafNodeRef BTreeSet::ChercherParCle(uint32_t ACle, F& AProbe) const {
  const int32_t nbPlaces = ANbPlacesFixe != 0 ? ANbPlacesFixe : maxkeys + 1;
  PNode n = root;
  LeafNodeRef r;
  for (;;) {
    // The keys below ACle, then those equal to it: only these ask the probe.
    // In nodes of the usual size the keys lie at a fixed place: their lines are asked for without
    // waiting for the header that points to them.
    const uint32_t* cles = ANbPlacesFixe != 0 ? n->Keys() + ANbPlacesFixe : n->cles;
    const int32_t nb = n->keysCount;
    int32_t lo = NombreInferieursNoeud<ANbPlacesFixe>(cles, nb, nbPlaces, ACle);
    // Most often no key is equal: the probe is not asked at all. (The place at lo lies within the
    // node's places, taken or not.)
    bool found = false;
    if (cles[lo] == ACle && lo < nb) {
      int32_t hi = lo + 1;
      while (hi < nb && cles[hi] == ACle) ++hi;
      found = detail::ChercherDansNoeud(n, lo, hi - 1, AProbe);
    }
    const bool versFeuille = n->niveau == 1;
    if (detail::DescendreApresRecherche(n, lo, found, r)) return r;
    // Its header, values and keys lie at fixed places: asked for before reading any of them. An
    // inner node's search reads its header and keys only; a leaf's values are read at the place.
    if constexpr (ANbPlacesFixe != 0) {
      constexpr size_t kTailleCles = size_t(ANbPlacesFixe) * 4;
      if (versFeuille) {
        Precharger<sizeof(Node) + 2 * kTailleCles>(n);
      } else {
        __builtin_prefetch(n);
        Precharger<kTailleCles>(n->Keys() + ANbPlacesFixe);
      }
    } else if (versFeuille) {
      Precharger(n, FTailleRecherche);
    } else {
      __builtin_prefetch(n);
      Precharger(n->Keys() + maxkeys + 1, size_t(maxkeys + 1) * 4);
    }
  }
}

}  // namespace xi
