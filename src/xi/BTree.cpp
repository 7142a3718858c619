/*
 * Keeps an ordered set of 32-bit values in a tree whose leaves hold every value, while inner nodes
 * hold copies as separators: each is the first value of the subtree to its right. Every node knows
 * its size and each inner node its children's, which gives access by rank in both directions.
 * Changes are made at a leaf reference, then sizes, separators and fill are repaired upwards. With
 * a transaction open, changes are journalled by rank and Rollback replays their inverses. An
 * optional map leads from a value straight to its leaf and must follow every move between leaves.
 */
#include "xi/BTree.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xi {

namespace {
// Compares instead of subtracting, since an unsigned difference wraps. FindNodeRef also recognises
// this function by its address to choose its faster search.
int32_t CompareCardinals(void*, uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
constexpr int32_t Arrondi8(size_t v) { return static_cast<int32_t>((v + 7) & ~size_t(7)); }
// The nodes of an allocator's first block (the next ones grow by half). Nodes keep the
// allocator's 8-byte boundary: started on cache lines, 10^6 insertions measured slower against
// absl::btree_map (1.14-1.18x where 1.04-1.07x) and ranks no faster.
constexpr int32_t kNoeudsPremierBloc = 64;
// A leaf: the header, then the values, then their keys (sets with keys); inner nodes add the
// children and their sizes behind.
constexpr int32_t TailleFeuille(int32_t degree, bool AAvecCles) {
  return Arrondi8(sizeof(Node) + size_t(2 * degree) * 4 * (AAvecCles ? 2 : 1));
}

// The place is read from the child instead of searched for, so every shift of children must
// renumber them.
int32_t IndexEnfant(const Node* parent, const Node* enfant) {
  assert(parent->children[enfant->indexParent] == enfant && "node missing from its parent");
  (void)parent;
  return enfant->indexParent;
}

// The sum of the n numbers at AValeurs, four at a time.
int32_t Somme(const int32_t* AValeurs, int32_t n) {
  int32_t i = 0, r = 0;
#if defined(__SSE2__)
  __m128i s = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) s = _mm_add_epi32(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(AValeurs + i)));
  // Folds the four lanes: the halves are added to each other, then the two neighbours left.
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  r = _mm_cvtsi128_si32(s);
#endif
  for (; i < n; ++i) r += AValeurs[i];
  return r;
}

// The sum of the sizes before child AEnfant among the ANbEnfants of a node of ATaille elements,
// from a window of ALargeur sizes (a multiple of 4, at least half the children, within the
// slots): at the start, or ending at the last child when the child lies in the second half (then
// the node's size less the sizes from the child on). Every size of the window is read and masked,
// so that no branch waits on the node or on the place. ALargeur is a constant where the degree is
// the usual one, so that the loop unrolls.
template <int32_t ALargeurFixe = 0>
int32_t SommeAvant(const int32_t* ATailles, int32_t AEnfant, int32_t ANbEnfants, int32_t ATaille,
                   int32_t ALargeur = ALargeurFixe) {
  if constexpr (ALargeurFixe != 0) ALargeur = ALargeurFixe;
  // All ones from the end, else zero: masks rather than choices, which the compiler would make
  // branches of.
  const int32_t parLaFin = -int32_t((2 * AEnfant >= ANbEnfants) & (ANbEnfants > ALargeur));
  const int32_t debut = (ANbEnfants - ALargeur) & parLaFin;
  const int32_t* t = ATailles + debut;
  const int32_t place = AEnfant - debut;  // the child's place in the window
  int32_t somme;
#if defined(__SSE2__)
  // The sizes before the child, or from the child on: the mask of the places below the child,
  // reversed from the end.
  const __m128i enfant = _mm_set1_epi32(place), inverse = _mm_set1_epi32(parLaFin);
  __m128i rangs = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i quatre = _mm_set1_epi32(4);
  __m128i s = _mm_setzero_si128();
#pragma GCC unroll 8
  for (int32_t j = 0; j < ALargeur; j += 4) {
    const __m128i masque = _mm_xor_si128(_mm_cmpgt_epi32(enfant, rangs), inverse);
    s = _mm_add_epi32(s, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + j)), masque));
    rangs = _mm_add_epi32(rangs, quatre);
  }
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  somme = _mm_cvtsi128_si32(_mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1))));
#else
  somme = 0;
  for (int32_t j = 0; j < ALargeur; ++j) somme += t[j] & ((j < place ? -1 : 0) ^ parLaFin);
#endif
  // From the end: the node's size less the sum (-x is ~x + 1).
  return (somme ^ parLaFin) - parLaFin + (ATaille & parLaFin);
}

uint32_t PremiereCle(const Node* n) {
  while (!n->EstFeuille()) n = n->children[0];
  return n->Keys()[0];
}
}  // namespace

BTreeSet::BTreeSet(int32_t degree, NodeComparer AComparer) : BTreeSet(degree, AComparer, NodeCle{}) {}

BTreeSet::BTreeSet(int32_t degree, NodeComparer AComparer, NodeCle ACle)
    : FAllocInner(TailleFeuille(degree, ACle.Fonction != nullptr) + (2 * degree + 1) * int32_t(sizeof(PNode) + 4),
                  kNoeudsPremierBloc),
      FAllocLeaf(TailleFeuille(degree, ACle.Fonction != nullptr), kNoeudsPremierBloc),
      minkeys(degree - 1),
      maxkeys(2 * degree - 1),
      comparer(AComparer),
      FCle(ACle) {
  // Child places are stored in an int16_t, hence the upper bound on the degree.
  assert(degree >= 2 && 2 * degree + 1 <= INT16_MAX);
  // The header, values and keys take the same room in both kinds of node; in an inner node this is
  // also the offset of the children.
  FTailleRecherche = size_t(TailleFeuille(degree, ACle.Fonction != nullptr));
  // Rounded up to a multiple of 4 for the vector loop: degree 5 gives 8, degree 32 stays 32.
  FLargeurSommes = (degree + 3) & ~3;
  if (!comparer.Fonction) comparer.Fonction = CompareCardinals;
  // An empty set still has a leaf as its root, so the searches need no null test.
  root = NouvelleFeuille();
}

BTreeSet::~BTreeSet() {
  LibererArbre(root);
  // The journal was given FreeBackupTree, which hands nodes back to the allocators, so it is
  // released while they still exist.
  FJournal.reset();
}

PNode BTreeSet::NouvelleFeuille() {
  auto* n = static_cast<PNode>(FAllocLeaf.ZeroAlloc());
  if (FCle.Fonction) n->cles = n->Keys() + maxkeys + 1;
  LibererCles(n);
  return n;
}

PNode BTreeSet::NouveauNoeudInterne() {
  auto* n = static_cast<PNode>(FAllocInner.ZeroAlloc());
  const size_t cles = FCle.Fonction ? 2 : 1;
  n->children =
      reinterpret_cast<PNode*>(reinterpret_cast<char*>(n) + Arrondi8(sizeof(Node) + size_t(maxkeys + 1) * 4 * cles));
  // An inner node has maxkeys + 2 child slots, one above the usual maximum, and the sizes start
  // right behind them.
  n->counts = reinterpret_cast<int32_t*>(n->children + maxkeys + 2);
  if (FCle.Fonction) n->cles = n->Keys() + maxkeys + 1;
  LibererCles(n);
  return n;
}

// Fills the key slots from keysCount on with kCleLibre. It must follow each drop of keysCount, or
// stale keys would remain where Verifier demands free ones.
void BTreeSet::LibererCles(PNode n) const {
  if (n->cles) std::fill(n->cles + n->keysCount, n->cles + maxkeys + 1, kCleLibre);
}

// The ranges must not overlap (memcpy), so this serves between two nodes; shifts within one go
// through Deplacer.
void BTreeSet::Copier(PNode ADest, int32_t AVers, const Node* ASource, int32_t ADe, int32_t ANombre) const {
  if (ANombre <= 0) return;
  std::memcpy(ADest->Keys() + AVers, ASource->Keys() + ADe, size_t(ANombre) * 4);
  if (ADest->cles) std::memcpy(ADest->cles + AVers, ASource->cles + ADe, size_t(ANombre) * 4);
}

void BTreeSet::GarderFeuilles(uint32_t ABase) {
  FGarderFeuilles = true;
  FBaseFeuilles = ABase;
  NoterToutesFeuilles();
}

void BTreeSet::NoterToutesFeuilles() {
  if (!FGarderFeuilles) return;
  // Old entries go first: after a restore the map may name values that the tree no longer holds.
  std::fill(FFeuilles.begin(), FFeuilles.end(), 0);
  PNode n = root;
  while (!n->EstFeuille()) n = n->children[0];
  for (; n; n = n->pRight) NoterFeuille(n, 0, n->keysCount);
}

uint32_t BTreeSet::IdDeFeuille(PNode AFeuille) {
  // Zero means that the leaf has no number yet. Numbers of freed leaves are used again before the
  // table grows.
  if (AFeuille->idFeuille == 0) {
    if (FIdsLibres.empty()) {
      AFeuille->idFeuille = uint32_t(FFeuilleParId.size());
      FFeuilleParId.push_back(AFeuille);
    } else {
      AFeuille->idFeuille = FIdsLibres.back();
      FIdsLibres.pop_back();
      FFeuilleParId[AFeuille->idFeuille] = AFeuille;
    }
  }
  return AFeuille->idFeuille;
}

void BTreeSet::LibererIdFeuille(PNode AFeuille) {
  if (AFeuille->idFeuille == 0) return;
  FFeuilleParId[AFeuille->idFeuille] = nullptr;
  FIdsLibres.push_back(AFeuille->idFeuille);
  AFeuille->idFeuille = 0;
}

void BTreeSet::NoterFeuille(PNode AFeuille, int32_t ADe, int32_t ANombre) {
  if (!FGarderFeuilles) return;
  const uint32_t* valeurs = AFeuille->Keys();
  const uint32_t id = IdDeFeuille(AFeuille);
  // In locals: the compiler would otherwise read the base and the map's bounds again after each
  // write to the map.
  const uint32_t base = FBaseFeuilles;
  uint32_t* carte = FFeuilles.data();
  size_t taille = FFeuilles.size();
  for (int32_t i = ADe; i < ADe + ANombre; ++i) {
    const uint32_t v = valeurs[i];
    if (v <= base) {
      // Not a number of the articles above the base: the map stops.
      FGarderFeuilles = false;
      std::vector<uint32_t>().swap(FFeuilles);
      return;
    }
    // With a base of 100, value 101 takes entry 0.
    const size_t k = size_t(v - base - 1);
    if (k >= taille) {
      // Numbers mostly arrive one above the other: the map grows by a few cache lines at once.
      FFeuilles.resize(std::max(k + 1, taille + 64));
      carte = FFeuilles.data();
      taille = FFeuilles.size();
    }
    carte[k] = id;
  }
}

void BTreeSet::OublierFeuille(uint32_t AVal) {
  // Values at or below the base have no entry, and the subtraction that follows would wrap for
  // them.
  if (!FGarderFeuilles || AVal <= FBaseFeuilles) return;
  const size_t k = size_t(AVal - FBaseFeuilles - 1);
  if (k < FFeuilles.size()) FFeuilles[k] = 0;
}

LeafNodeRef BTreeSet::RefDeValeur(uint32_t AVal) const {
  // An empty reference comes back when there is no map or the value is not in it.
  if (!FGarderFeuilles || AVal <= FBaseFeuilles) return {};
  const size_t k = size_t(AVal - FBaseFeuilles - 1);
  if (k >= FFeuilles.size()) return {};
  const uint32_t id = FFeuilles[k];
  if (id == 0) return {};
  PNode f = FFeuilleParId[id];
  // Looks for equality rather than order, so it works under any comparer. 63 keys, that is degree
  // 32, use the version with a fixed width.
  const int32_t i = maxkeys == 63  ? PlaceDeValeur<64>(f->Keys(), f->keysCount, AVal)
                    : maxkeys < 64 ? PlaceDeValeur(f->Keys(), f->keysCount, AVal, maxkeys + 1)
                                   : int32_t(std::find(f->Keys(), f->Keys() + f->keysCount, AVal) - f->Keys());
  assert(i < f->keysCount && "value missing from its leaf");
  return {f, i, true};
}

// Rebuilds the sizes and places kept for the children, but neither their pParent nor the node's
// own size: whoever moves children sets those. On a leaf it does nothing.
void BTreeSet::Recompter(PNode n) {
  if (n->EstFeuille()) return;
  for (int32_t j = 0; j <= n->keysCount; ++j) {
    n->counts[j] = n->children[j]->size;
    n->children[j]->indexParent = int16_t(j);
  }
}

void BTreeSet::LibererNoeud(PNode n) {
  // The number is given up with the leaf, so values that moved elsewhere must already be noted
  // under their new leaf.
  if (n->EstFeuille()) {
    LibererIdFeuille(n);
    FAllocLeaf.Liberer(n);
  } else
    FAllocInner.Liberer(n);
}

void BTreeSet::LibererArbre(PNode n) {
  if (!n->EstFeuille())
    for (int32_t i = 0; i <= n->keysCount; ++i) LibererArbre(n->children[i]);
  LibererNoeud(n);
}

void BTreeSet::FreeBackupTree(void* AContexte, void* ARacine) {
  static_cast<BTreeSet*>(AContexte)->LibererArbre(static_cast<PNode>(ARacine));
}

// Binary search. When the value is missing, the answer is both its insertion place in a leaf and
// the child to descend into in an inner node.
int32_t BTreeSet::SearchInNode(const Node* n, uint32_t AVal, bool& AFound) const {
  int32_t lo = 0, hi = n->keysCount - 1;
  AFound = false;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int32_t c = comparer(n->Keys()[mid], AVal);
    if (c == 0) {
      AFound = true;
      return mid;
    }
    if (c > 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return lo;
}

LeafNodeRef BTreeSet::FindNodeRef(uint32_t ASearchVal) const {
  if (comparer.Fonction != &CompareCardinals) return FindRef([&](uint32_t k) { return comparer(k, ASearchVal); });
  // Unsigned order: the lower bound in each node.
  PNode n = root;
  for (;;) {
    const uint32_t* k = n->Keys();
    // Among separators 10 and 20, the search for 15 counts one lower value and goes to child 1.
    int32_t lo = NombreInferieursNoeud(k, n->keysCount, maxkeys + 1, ASearchVal);
    bool found = lo < n->keysCount && k[lo] == ASearchVal;
    if (n->EstFeuille()) return {n, lo, found};
    // A separator equals the first value of the subtree to its right, so the element is at index 0
    // of that subtree's leftmost leaf.
    if (found) {
      n = n->children[lo + 1];
      while (!n->EstFeuille()) n = n->children[0];
      return {n, 0, true};
    }
    n = n->children[lo];
    Precharger(n, FTailleRecherche);
  }
}

bool BTreeSet::Contains(uint32_t AVal) const {
  const Node* n = root;
  for (;;) {
    bool found;
    int32_t i = SearchInNode(n, AVal, found);
    // A match in an inner node is enough: separators are copies of values present in the leaves.
    if (found) return true;
    if (n->EstFeuille()) return false;
    n = n->children[i];
  }
}

bool BTreeSet::Add(uint32_t AVal) {
  LeafNodeRef ref = FindNodeRef(AVal);
  if (ref.found) return false;
  AddAtRef(AVal, ref);
  return true;
}

bool BTreeSet::Remove(uint32_t AVal) {
  LeafNodeRef ref = FindNodeRef(AVal);
  if (!ref.found) return false;
  RemoveAtRef(AVal, ref);
  return true;
}

void BTreeSet::AddAtRef(uint32_t AVal, const LeafNodeRef& ARef) {
  AddAtRef(AVal, FCle.Fonction ? FCle(AVal) : 0, ARef);
}

void BTreeSet::RemoveAtRef(uint32_t AVal, const LeafNodeRef& ARef) {
  assert(RefIsValid(ARef) && RefValue(ARef) == AVal);
  // The rank and key are journalled before the removal, which shifts the leaf and may merge it
  // away.
  BeforeChange();
  // The key goes with the value: it is put back as it was, whatever the record holds by then.
  if (FJournal) FJournal->AddOp(opInsert, RankOfRef(ARef), static_cast<int32_t>(AVal), CleA(ARef.node, ARef.index));
  DeleteAtRef(ARef);
  ShrinkRoot();
}

void BTreeSet::Clear() {
  BeforeChange();
  if (FJournal) {
    // When the journal answers true the old tree is freed here; otherwise it is left for a later
    // restore.
    if (FJournal->AddRestore(root->size, root)) LibererArbre(root);
  } else {
    LibererArbre(root);
  }
  root = NouvelleFeuille();
  std::fill(FFeuilles.begin(), FFeuilles.end(), 0);
}

// The reference must be the place that keeps the order; nothing here compares values. The leaf
// always has one spare slot, because an overflow is resolved before returning.
void BTreeSet::InsertAtRef(uint32_t AVal, uint32_t ACle, LeafNodeRef ARef) {
  PNode leaf = ARef.node;
  assert(leaf && leaf->EstFeuille() && ARef.index >= 0 && ARef.index <= leaf->keysCount);
  Deplacer(leaf, ARef.index, ARef.index + 1, leaf->keysCount - ARef.index);
  Poser(leaf, ARef.index, AVal, ACle);
  ++leaf->keysCount;
  NoterValeur(leaf, ARef.index);
  ++leaf->size;
  // Sizes are raised along the whole path before any split, since SplitChild works out both
  // halves' sizes from them.
  for (PNode n = leaf; n->pParent; n = n->pParent) {
    PNode p = n->pParent;
    ++p->size;
    ++p->counts[IndexEnfant(p, n)];
  }
  if (ARef.index == 0) UpdateSeparator(leaf);
  if (leaf->keysCount > maxkeys) FixOverflow(leaf);
}

void BTreeSet::UpdateSeparator(PNode leaf) {
  // A leaf emptied by a removal has no first value to give; FixUnderflow sets the separator once
  // the leaf is refilled.
  if (leaf->keysCount == 0) return;
  PNode n = leaf;
  while (n->pParent && n->pParent->children[0] == n) n = n->pParent;
  if (!n->pParent) return;
  int32_t i = IndexEnfant(n->pParent, n);
  // The separator sits in the nearest ancestor reached from a child other than the first. The
  // leftmost leaf of the tree has none.
  Poser(n->pParent, i - 1, leaf->Keys()[0], CleA(leaf, 0));
}

void BTreeSet::FixOverflow(PNode n) {
  while (n->keysCount > maxkeys) {
    // The tree grows at its root: the old root becomes the sole child of a new one, and SplitChild
    // then fills in its sizes and first separator.
    if (n == root) {
      PNode r = NouveauNoeudInterne();
      r->children[0] = n;
      r->niveau = int16_t(n->niveau + 1);
      r->size = n->size;
      n->indexParent = 0;
      n->pParent = r;
      root = r;
    }
    PNode p = n->pParent;
    SplitChild(p, IndexEnfant(p, n));
    // The parent gained a separator and may now overflow in its turn.
    n = p;
  }
}

// At degree 32 a leaf of 64 values becomes two of 32, and the right one's first value is copied
// up. An inner node of 64 keeps 32, sends one separator up and gives 31 to the new node.
void BTreeSet::SplitChild(PNode parent, int32_t i) {
  PNode child = parent->children[i];
  const int32_t t = minkeys + 1;
  PNode nn = child->EstFeuille() ? NouvelleFeuille() : NouveauNoeudInterne();
  nn->niveau = child->niveau;
  nn->pParent = parent;
  nn->pRight = child->pRight;
  // Inner nodes are chained with their neighbours as well; VerifierNoeud checks these links at
  // each level.
  if (child->pRight) child->pRight->pLeft = nn;
  child->pRight = nn;
  nn->pLeft = child;
  uint32_t separateur, cleSeparateur;
  if (child->EstFeuille()) {
    int32_t nb = child->keysCount - t;
    Copier(nn, 0, child, t, nb);
    nn->keysCount = nb;
    // The moved values must point to the new leaf in the map.
    NoterFeuille(nn, 0, nb);
    child->keysCount = t;
    LibererCles(child);
    nn->size = nb;
    child->size = t;
    separateur = nn->Keys()[0];
    cleSeparateur = CleA(nn, 0);
  } else {
    separateur = child->Keys()[t];
    // Read before LibererCles wipes this slot.
    cleSeparateur = CleA(child, t);
    int32_t nb = child->keysCount - t - 1;
    Copier(nn, 0, child, t + 1, nb);
    std::memcpy(nn->children, child->children + t + 1, size_t(nb + 1) * sizeof(PNode));
    // The sizes move with the children: the moved children are written to, never read.
    std::memcpy(nn->counts, child->counts + t + 1, size_t(nb + 1) * sizeof(int32_t));
    nn->keysCount = nb;
    child->keysCount = t;
    LibererCles(child);
    for (int32_t j = 0; j <= nb; ++j) {
      nn->children[j]->pParent = nn;
      nn->children[j]->indexParent = int16_t(j);
    }
    nn->size = Somme(nn->counts, nb + 1);
    child->size -= nn->size;
  }
  // The parent's entries behind the split shift by one; the children before it keep their places.
  const int32_t apres = parent->keysCount - i;
  Deplacer(parent, i, i + 1, apres);
  Poser(parent, i, separateur, cleSeparateur);
  std::memmove(parent->children + i + 2, parent->children + i + 1, size_t(apres) * sizeof(PNode));
  std::memmove(parent->counts + i + 2, parent->counts + i + 1, size_t(apres) * sizeof(int32_t));
  parent->children[i + 1] = nn;
  parent->counts[i] = child->size;
  parent->counts[i + 1] = nn->size;
  ++parent->keysCount;
  for (int32_t j = i + 1; j <= parent->keysCount; ++j) parent->children[j]->indexParent = int16_t(j);
}

// Leaves a root with a single child in place; both callers run ShrinkRoot afterwards.
void BTreeSet::DeleteAtRef(const LeafNodeRef& ARef) {
  PNode leaf = ARef.node;
  assert(RefIsValid(ARef));
  // Done first, while the slot still holds the value to forget.
  OublierFeuille(leaf->Keys()[ARef.index]);
  Deplacer(leaf, ARef.index + 1, ARef.index, leaf->keysCount - ARef.index - 1);
  --leaf->keysCount;
  LibererCles(leaf);
  --leaf->size;
  for (PNode n = leaf; n->pParent; n = n->pParent) {
    PNode p = n->pParent;
    --p->size;
    --p->counts[IndexEnfant(p, n)];
  }
  if (ARef.index == 0) UpdateSeparator(leaf);
  FixUnderflow(leaf);
}

// Borrows an entry from the left neighbour, else from the right, and merges only when neither can
// spare one. Borrowing leaves the parent's key count unchanged and ends the work; a merge takes a
// key from the parent, so the loop goes on there. The root may hold fewer than minkeys.
void BTreeSet::FixUnderflow(PNode n) {
  while (n != root && n->keysCount < minkeys) {
    PNode p = n->pParent;
    int32_t i = IndexEnfant(p, n);
    PNode left = i > 0 ? p->children[i - 1] : nullptr;
    PNode right = i < p->keysCount ? p->children[i + 1] : nullptr;
    if (left && left->keysCount > minkeys) {
      Deplacer(n, 0, 1, n->keysCount);
      if (n->EstFeuille()) {
        Copier(n, 0, left, left->keysCount - 1, 1);
        NoterFeuille(n, 0, 1);
        --left->size;
        ++n->size;
        Copier(p, i - 1, n, 0, 1);
      } else {
        // Inner nodes rotate through the parent: the separator comes down in front of the node's
        // old first child, and the left neighbour's last separator goes up for the child that
        // changes side.
        Copier(n, 0, p, i - 1, 1);
        Copier(p, i - 1, left, left->keysCount - 1, 1);
        PNode c = left->children[left->keysCount];
        std::memmove(n->children + 1, n->children, size_t(n->keysCount + 1) * sizeof(PNode));
        n->children[0] = c;
        // Recompter does not set the parent. The neighbour links stay right, as the order within
        // the level is the same.
        c->pParent = n;
        left->size -= c->size;
        n->size += c->size;
      }
      --left->keysCount;
      LibererCles(left);
      ++n->keysCount;
      Recompter(p);
      Recompter(n);
      Recompter(left);
      return;
    }
    if (right && right->keysCount > minkeys) {
      if (n->EstFeuille()) {
        Copier(n, n->keysCount, right, 0, 1);
        NoterFeuille(n, n->keysCount, 1);
        Deplacer(right, 1, 0, right->keysCount - 1);
        --right->size;
        ++n->size;
        ++n->keysCount;
        --right->keysCount;
        LibererCles(right);
        // After the shift, the right leaf's new first value becomes the separator.
        Copier(p, i, right, 0, 1);
        // The leaf was empty, so the borrowed value is its first and the separator to its own left
        // must follow.
        if (n->keysCount == 1) UpdateSeparator(n);
      } else {
        Copier(n, n->keysCount, p, i, 1);
        PNode c = right->children[0];
        n->children[n->keysCount + 1] = c;
        c->pParent = n;
        // Taken before the shift below overwrites it.
        Copier(p, i, right, 0, 1);
        Deplacer(right, 1, 0, right->keysCount - 1);
        std::memmove(right->children, right->children + 1, size_t(right->keysCount) * sizeof(PNode));
        right->size -= c->size;
        n->size += c->size;
        ++n->keysCount;
        --right->keysCount;
        LibererCles(right);
      }
      Recompter(p);
      Recompter(n);
      Recompter(right);
      return;
    }
    if (left) {
      // The current node is the one freed here; only its parent is used afterwards.
      MergeChildren(p, i - 1);
    } else {
      assert(right);
      MergeChildren(p, i);
      // The node was a first child and may have been empty, in which case its first value now
      // comes from its neighbour and an ancestor's separator must follow.
      if (n->EstFeuille()) UpdateSeparator(n);
    }
    n = p;
  }
}

// Pours child i + 1 into child i. The result fits because one is short by a key and the other at
// its minimum: at degree 32, 30 + 31 values for leaves, and one more separator for inner nodes.
void BTreeSet::MergeChildren(PNode parent, int32_t i) {
  PNode a = parent->children[i];
  PNode b = parent->children[i + 1];
  if (a->EstFeuille()) {
    Copier(a, a->keysCount, b, 0, b->keysCount);
    // Noted before keysCount moves, as it marks where the new values start, and before the emptied
    // leaf gives its number back.
    NoterFeuille(a, a->keysCount, b->keysCount);
    a->keysCount += b->keysCount;
  } else {
    // The separator comes down between the two halves: it is the first value of the right node's
    // first child.
    Copier(a, a->keysCount, parent, i, 1);
    Copier(a, a->keysCount + 1, b, 0, b->keysCount);
    std::memcpy(a->children + a->keysCount + 1, b->children, size_t(b->keysCount + 1) * sizeof(PNode));
    for (int32_t j = 0; j <= b->keysCount; ++j) b->children[j]->pParent = a;
    a->keysCount += b->keysCount + 1;
  }
  a->size += b->size;
  a->pRight = b->pRight;
  if (b->pRight) b->pRight->pLeft = a;
  Deplacer(parent, i + 1, i, parent->keysCount - i - 1);
  std::memmove(parent->children + i + 1, parent->children + i + 2, size_t(parent->keysCount - i - 1) * sizeof(PNode));
  --parent->keysCount;
  LibererCles(parent);
  Recompter(parent);
  Recompter(a);
  LibererNoeud(b);
}

void BTreeSet::ShrinkRoot() {
  // An inner root without separators has a single child, which takes its place.
  while (!root->EstFeuille() && root->keysCount == 0) {
    PNode c = root->children[0];
    c->pParent = nullptr;
    LibererNoeud(root);
    root = c;
  }
}

uint32_t BTreeSet::FindNThElement(int32_t N) const {
  // Ranks run from 1 to Len(); others answer 0.
  if (N < 1 || N > Len()) return 0;
  return RefValue(FindNThElementNodeRef(N));
}

LeafNodeRef BTreeSet::FindNThElementNodeRef(int32_t N) const {
  if (N <= 0) return {root, -1, false};
  if (N > Len()) {
    LeafNodeRef e = EndRef();
    // Past the end, the index keeps the distance: rank Len() + 1 gives the insertion place behind
    // the last value, on which Rollback relies to put back a removed last element.
    e.index += N - Len() - 1;
    return e;
  }
  PNode n = root;
  int32_t reste = N - 1;
  while (!n->EstFeuille()) {
    // The sizes are summed from the nearer end: half of them are read on average.
    int32_t j;
    if (reste < n->size / 2) {
      j = 0;
      while (reste >= n->counts[j]) reste -= n->counts[j++];
    } else {
      // With children of 40, 50 and 30 and rank 100, 20 elements lie behind. The last child holds
      // them all, and the place in it is 30 - 1 - 20 = 9.
      int32_t apres = n->size - 1 - reste;  // the elements behind the sought one
      j = n->keysCount;
      while (apres >= n->counts[j]) apres -= n->counts[j--];
      reste = n->counts[j] - 1 - apres;
    }
    const bool versFeuille = n->niveau == 1;
    n = n->children[j];
    // Asked for at once: the header, and of a leaf the line of the value, of an inner node the
    // sizes of its children, which lie at a fixed place behind its values and keys.
    __builtin_prefetch(n);
    if (versFeuille)
      __builtin_prefetch(n->Keys() + reste);
    else
      Precharger(reinterpret_cast<const char*>(n) + FTailleRecherche + size_t(maxkeys + 2) * sizeof(PNode),
                 size_t(maxkeys + 2) * 4);
  }
  return {n, reste, true};
}

LeafNodeRef BTreeSet::FindNthRefAfter(int32_t N) const {
  // Answers the gap before the Nth element but stays in the leaf of the one before it: with leaves
  // 10, 20 and 30, 40, N = 3 gives index 2 of the first leaf.
  if (N <= 1) {
    PNode n = root;
    while (!n->EstFeuille()) n = n->children[0];
    return {n, 0, false};
  }
  LeafNodeRef r = FindNThElementNodeRef(N - 1);
  if (RefIsValid(r)) ++r.index;
  r.found = false;
  return r;
}

LeafNodeRef BTreeSet::EndRef() const {
  PNode n = root;
  while (!n->EstFeuille()) n = n->children[n->keysCount];
  return {n, n->keysCount, false};
}

int32_t BTreeSet::RankOfRef(const LeafNodeRef& ARef) const {
  // The inverse of FindNThElementNodeRef: the place in the leaf, then at each level the sizes of
  // the children before the path.
  int32_t r = ARef.index + 1;
  for (const Node* n = ARef.node; n->pParent; n = n->pParent) {
    const Node* p = n->pParent;
    r += FLargeurSommes == 32 ? SommeAvant<32>(p->counts, n->indexParent, p->keysCount + 1, p->size)
                              : SommeAvant(p->counts, n->indexParent, p->keysCount + 1, p->size, FLargeurSommes);
  }
  return r;
}

std::vector<uint32_t> BTreeSet::GetItems() const {
  std::vector<uint32_t> r;
  r.reserve(size_t(Len()));
  const Node* n = root;
  while (!n->EstFeuille()) n = n->children[0];
  for (; n; n = n->pRight) r.insert(r.end(), n->Keys(), n->Keys() + n->keysCount);
  return r;
}

void BTreeSet::InitTrans() { TJournalRollback::Ouvrir(FJournal, &BTreeSet::FreeBackupTree, this); }

int32_t BTreeSet::NbTransactions() const { return FJournal ? FJournal->NbTrans() : 0; }

void BTreeSet::Commit() { TJournalRollback::Valider(FJournal); }

void BTreeSet::Rollback() {
  assert(FJournal);
  BeforeChange();
  // A journalled rank holds only for the tree as it stood right after the operation, so each one
  // is undone against that state.
  TJournalRollback::Annuler(FJournal, [this](const TypeOpRollback& op) {
    switch (op.Genre) {
      case opInsert:
        // The journalled key is put back instead of being computed again.
        InsertAtRef(static_cast<uint32_t>(op.B), static_cast<uint32_t>(op.C), FindNThElementNodeRef(op.A));
        break;
      case opDel:
        DeleteAtRef(FindNThElementNodeRef(op.A));
        ShrinkRoot();
        break;
      case opRestore:
        LibererArbre(root);
        root = reinterpret_cast<PNode>(static_cast<uintptr_t>(op.C));
        // The restored leaves replace all the others, so the map is rebuilt from them.
        NoterToutesFeuilles();
        break;
      default:
        assert(false);
    }
  });
}

// Answers the number of elements under the node, or -1 at the first broken rule. ANiveauFeuilles
// starts negative and takes the depth of the first leaf met, which all the other leaves must
// share.
int32_t BTreeSet::VerifierNoeud(const Node* n, int32_t ANiveau, int32_t& ANiveauFeuilles) const {
  if (n != root && (n->keysCount < minkeys || n->keysCount > maxkeys)) return -1;
  for (int32_t i = 1; i < n->keysCount; ++i)
    if (comparer(n->Keys()[i - 1], n->Keys()[i]) >= 0) return -1;
  // Each key is the one of its value, and keys follow the order.
  if (n->cles) {
    for (int32_t i = 0; i < n->keysCount; ++i)
      if (n->cles[i] != FCle(n->Keys()[i]) || (i > 0 && n->cles[i - 1] > n->cles[i])) return -1;
    for (int32_t i = n->keysCount; i <= maxkeys; ++i)
      if (n->cles[i] != kCleLibre) return -1;
  }
  if (n->EstFeuille()) {
    if (ANiveauFeuilles < 0) ANiveauFeuilles = ANiveau;
    if (ANiveauFeuilles != ANiveau || n->size != n->keysCount || n->niveau != 0) return -1;
    return n->size;
  }
  int32_t s = 0;
  for (int32_t i = 0; i <= n->keysCount; ++i) {
    const Node* c = n->children[i];
    if (c->pParent != n || n->counts[i] != c->size || c->indexParent != i || c->niveau != n->niveau - 1) return -1;
    // The size is tested first: an empty subtree has no first value to compare with the separator.
    if (i > 0 && (c->size == 0 || PremiereCle(c) != n->Keys()[i - 1])) return -1;
    if (i > 0 && c->pLeft != n->children[i - 1]) return -1;
    int32_t cs = VerifierNoeud(c, ANiveau + 1, ANiveauFeuilles);
    if (cs < 0) return -1;
    s += cs;
  }
  return s == n->size ? s : -1;
}

bool BTreeSet::Verifier() const {
  if (root->pParent) return false;
  int32_t niveau = -1;
  if (VerifierNoeud(root, 0, niveau) != root->size) return false;
  // The leaf chain holds every element in order.
  std::vector<uint32_t> items = GetItems();
  if (int32_t(items.size()) != root->size) return false;
  for (size_t i = 1; i < items.size(); ++i)
    if (comparer(items[i - 1], items[i]) >= 0) return false;
  // The map of leaves holds every element, at its leaf, and nothing else.
  if (FGarderFeuilles) {
    // Equal counts, along with each element found at its own leaf below, leave no room for a stale
    // entry.
    size_t notees = 0;
    for (uint32_t id : FFeuilles) notees += id != 0;
    if (notees != items.size()) return false;
    const Node* f = root;
    while (!f->EstFeuille()) f = f->children[0];
    for (; f; f = f->pRight)
      for (int32_t i = 0; i < f->keysCount; ++i) {
        const uint32_t v = f->Keys()[i];
        if (v <= FBaseFeuilles || size_t(v - FBaseFeuilles - 1) >= FFeuilles.size()) return false;
        const uint32_t id = FFeuilles[v - FBaseFeuilles - 1];
        if (id == 0 || id != f->idFeuille || id >= FFeuilleParId.size() || FFeuilleParId[id] != f) return false;
      }
  }
  return true;
}

}  // namespace xi
