/*
 * Carves fixed-size elements from growing blocks and keeps the released ones in a list threaded
 * through their own first bytes. An allocation takes from that list first, then from the uncarved
 * end of the last block, and AjouterBloc runs once both are exhausted. An optional owner slot
 * tells live elements from released ones, which is how TAllocateurRawObjects finds the objects it
 * must still destroy. Extra room and the owner slot have to be reserved before the first block
 * exists.
 */
#include "xi/AllocateurObjets.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace xi {

namespace {
// Right only for a power of two: 20 rounded to 8 gives 24.
int32_t Arrondi(int32_t ATaille, int32_t AAlignement) { return (ATaille + AAlignement - 1) & ~(AAlignement - 1); }
// The header keeps the first element on the alignment's boundary.
size_t TailleEntete(int32_t AAlignement) {
  size_t a = size_t(AAlignement < 16 ? 16 : AAlignement);
  return (sizeof(TypeBlocMemoire) + a - 1) & ~(a - 1);
}
// Every block goes back with free(). Blocks of several megabytes (large tables) are put on 2 MiB
// boundaries and offered huge pages: a random look-up in a large tree then costs no translation
// miss on top of its cache miss. malloc answers 16-byte boundaries; wider ones are asked for.
void* AllouerBloc(size_t ATaille, int32_t AAlignement) {
  constexpr size_t kGrandePage = size_t(2) << 20;
  size_t alignement = size_t(AAlignement);
  if (ATaille >= 2 * kGrandePage) alignement = kGrandePage;
  void* p;
  if (alignement <= 16) {
    p = std::malloc(ATaille);
  } else {
    // aligned_alloc wants a size that is a multiple of the alignment: 5 MiB on 2 MiB boundaries
    // becomes 6 MiB.
    ATaille = (ATaille + alignement - 1) & ~(alignement - 1);
    p = std::aligned_alloc(alignement, ATaille);
  }
  if (!p) throw std::bad_alloc();
  ProposerGrandesPages(p, ATaille);
  return p;
}
}  // namespace

void ProposerGrandesPages(void* AAdresse, size_t ATaille) {
  constexpr uintptr_t kGrandePage = uintptr_t(2) << 20;
  if (ATaille < 2 * kGrandePage) return;
  // The start is rounded up and the end down, so that no neighbouring memory is touched: 5 MiB
  // from address 3 MiB gives the range from 4 to 8 MiB.
  uintptr_t debut = (reinterpret_cast<uintptr_t>(AAdresse) + kGrandePage - 1) & ~(kGrandePage - 1);
  uintptr_t fin = (reinterpret_cast<uintptr_t>(AAdresse) + ATaille) & ~(kGrandePage - 1);
  if (fin > debut) (void)madvise(reinterpret_cast<void*>(debut), fin - debut, MADV_HUGEPAGE);
}

TAllocateurParBloc::TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElemsInitial, int32_t AAlignement)
    : FTailleBloc(0),
      FNbElementsProchaineAlloc(ANbElemsInitial < 1 ? 1 : ANbElemsInitial),
      FAlignement(AAlignement < 8 ? 8 : AAlignement) {
  assert((FAlignement & (FAlignement - 1)) == 0 && "alignment not a power of two");
  // Computed here because FAlignement is declared after FTailleBloc and so initialised later.
  // Eight bytes at least, since a released element holds the link to the next one.
  FTailleBloc = Arrondi(ATailleElement < 8 ? 8 : ATailleElement, FAlignement);
}

TAllocateurParBloc::~TAllocateurParBloc() { TAllocateurParBloc::Clear(); }

void TAllocateurParBloc::AjouterBloc() {
  // To be called only when the last block is fully carved: PourChaqueElementVivant takes every
  // older block as carved to its end. If the memory request throws, no field has changed yet.
  int32_t n = FNbElementsProchaineAlloc;
  const size_t entete0 = TailleEntete(FAlignement);
  void* bloc = AllouerBloc(entete0 + size_t(n) * size_t(FTailleBloc), FAlignement);
  auto* entete = static_cast<TypeBlocMemoire*>(bloc);
  entete->Adresse = static_cast<char*>(bloc) + entete0;
  entete->NbElems = n;
  entete->BlocPrecedent = FDernierBloc;
  FDernierBloc = entete;
  FNbElemsAvantNouvelleAlloc = n;
  FAddrElementLibre = static_cast<char*>(entete->Adresse);
  // From 64 elements the following blocks hold 97, then 146.
  FNbElementsProchaineAlloc = n + n / 2 + 1;
}

void TAllocateurParBloc::Liberer(void* AElement) {
  assert(AElement);
  if (FOffsetOwner > 0) {
    assert(EstVivant(AElement) && "element released twice or by another allocator");
    // The slot lies at offset 8 or beyond, so the link written next over the first bytes leaves it
    // null.
    std::memset(static_cast<char*>(AElement) + FOffsetOwner, 0, sizeof(void*));
  }
  std::memcpy(AElement, &FAddrRecyclage, sizeof(void*));
  FAddrRecyclage = AElement;
  --FNbElemsAlloues;
}

bool TAllocateurParBloc::EstVivant(const void* AElement) const {
  if (FOffsetOwner <= 0) return true;
  const TAllocateurParBloc* owner;
  std::memcpy(&owner, static_cast<const char*>(AElement) + FOffsetOwner, sizeof(owner));
  return owner == this;
}

int32_t TAllocateurParBloc::ReserverEspace(int32_t ATaille) {
  // Existing elements could not grow: their neighbours follow at the old size. With 24-byte
  // elements and 8 bytes asked, the answer is 24 and the new size 32.
  assert(FDernierBloc == nullptr);
  int32_t r = FTailleBloc;
  FTailleBloc = Arrondi(FTailleBloc + ATaille, FAlignement);
  return r;
}

void TAllocateurParBloc::ReserverOwner() {
  if (FOffsetOwner == 0) FOffsetOwner = ReserverEspace(sizeof(void*));
}

void TAllocateurParBloc::Clear() {
  while (FDernierBloc) {
    TypeBlocMemoire* b = FDernierBloc;
    FDernierBloc = b->BlocPrecedent;
    // The walk ends on the oldest block, so growth starts again from the first block's size.
    FNbElementsProchaineAlloc = b->NbElems;
    std::free(b);
  }
  FAddrRecyclage = nullptr;
  FAddrElementLibre = nullptr;
  FNbElemsAvantNouvelleAlloc = 0;
  FNbElemsAlloues = 0;
}

TAllocateurRawObjects::TAllocateurRawObjects(int32_t ATailleObjet, int32_t ATailleBlocInitial,
                                             TProcDetruire ADetruire, void* AContexte, int32_t AAlignement)
    : TAllocateurParBloc(ATailleObjet, ATailleBlocInitial, AAlignement), FDetruire(ADetruire), FContexte(AContexte) {
  if (FDetruire) ReserverOwner();
}

// The derived Clear must run here: once the base destructor starts, the destroyer and its context
// are gone.
TAllocateurRawObjects::~TAllocateurRawObjects() { TAllocateurRawObjects::Clear(); }

void TAllocateurRawObjects::DetruireObjet(void* AObjet) {
  // The destroyer goes first, as Liberer overwrites the start of the object.
  if (FDetruire) FDetruire(AObjet, FContexte);
  Liberer(AObjet);
}

void TAllocateurRawObjects::DetruireTousLesObjets() {
  // Releasing during the walk is allowed: Liberer changes neither the blocks nor the number of
  // carved elements.
  PourChaqueElementVivant([this](void* e) { DetruireObjet(e); });
}

void TAllocateurRawObjects::Clear() {
  // The blocks go back whole: each live object is destroyed, none is put back on the list of
  // released elements.
  if (FNbElemsAlloues > 0 && FDetruire) PourChaqueElementVivant([this](void* e) { FDetruire(e, FContexte); });
  TAllocateurParBloc::Clear();
}

}  // namespace xi
