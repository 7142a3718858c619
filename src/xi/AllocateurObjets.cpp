#include "xi/AllocateurObjets.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace xi {

namespace {
int32_t Arrondi8(int32_t ATaille) { return (ATaille + 7) & ~7; }
constexpr size_t kTailleEntete = (sizeof(TypeBlocMemoire) + 15) & ~size_t(15);
}  // namespace

TAllocateurParBloc::TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElemsInitial)
    : FTailleBloc(Arrondi8(ATailleElement < 8 ? 8 : ATailleElement)),
      FNbElementsProchaineAlloc(ANbElemsInitial < 1 ? 1 : ANbElemsInitial) {}

TAllocateurParBloc::~TAllocateurParBloc() { TAllocateurParBloc::Clear(); }

void* TAllocateurParBloc::Allouer() {
  void* e;
  if (FAddrRecyclage) {
    e = FAddrRecyclage;
    std::memcpy(&FAddrRecyclage, e, sizeof(void*));
  } else {
    if (FNbElemsAvantNouvelleAlloc == 0) {
      int32_t n = FNbElementsProchaineAlloc;
      void* bloc = std::malloc(kTailleEntete + size_t(n) * size_t(FTailleBloc));
      if (!bloc) throw std::bad_alloc();
      auto* entete = static_cast<TypeBlocMemoire*>(bloc);
      entete->Adresse = static_cast<char*>(bloc) + kTailleEntete;
      entete->NbElems = n;
      entete->BlocPrecedent = FDernierBloc;
      FDernierBloc = entete;
      FNbElemsAvantNouvelleAlloc = n;
      FAddrElementLibre = static_cast<char*>(entete->Adresse);
      FNbElementsProchaineAlloc = n + n / 2 + 1;
    }
    e = FAddrElementLibre;
    FAddrElementLibre += FTailleBloc;
    --FNbElemsAvantNouvelleAlloc;
  }
  ++FNbElemsAlloues;
  if (FOffsetOwner > 0) {
    TAllocateurParBloc* moi = this;
    std::memcpy(static_cast<char*>(e) + FOffsetOwner, &moi, sizeof(moi));
  }
  return e;
}

void* TAllocateurParBloc::AllouerZero() {
  void* e = Allouer();
  std::memset(e, 0, size_t(FOffsetOwner > 0 ? FOffsetOwner : FTailleBloc));
  return e;
}

void TAllocateurParBloc::Liberer(void* AElement) {
  assert(AElement);
  if (FOffsetOwner > 0) {
    assert(EstVivant(AElement) && "element released twice or by another allocator");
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
  assert(FDernierBloc == nullptr);
  int32_t r = FTailleBloc;
  FTailleBloc = Arrondi8(FTailleBloc + ATaille);
  return r;
}

void TAllocateurParBloc::ReserverOwner() {
  if (FOffsetOwner == 0) FOffsetOwner = ReserverEspace(sizeof(void*));
}

void TAllocateurParBloc::Clear() {
  while (FDernierBloc) {
    TypeBlocMemoire* b = FDernierBloc;
    FDernierBloc = b->BlocPrecedent;
    FNbElementsProchaineAlloc = b->NbElems;
    std::free(b);
  }
  FAddrRecyclage = nullptr;
  FAddrElementLibre = nullptr;
  FNbElemsAvantNouvelleAlloc = 0;
  FNbElemsAlloues = 0;
}

TAllocateurRawObjects::TAllocateurRawObjects(int32_t ATailleObjet, int32_t ATailleBlocInitial,
                                             TProcDetruire ADetruire, void* AContexte)
    : TAllocateurParBloc(ATailleObjet, ATailleBlocInitial), FDetruire(ADetruire), FContexte(AContexte) {
  if (FDetruire) ReserverOwner();
}

TAllocateurRawObjects::~TAllocateurRawObjects() { TAllocateurRawObjects::Clear(); }

void TAllocateurRawObjects::DetruireObjet(void* AObjet) {
  if (FDetruire) FDetruire(AObjet, FContexte);
  Liberer(AObjet);
}

void TAllocateurRawObjects::DetruireTousLesObjets() {
  PourChaqueElementVivant([this](void* e) { DetruireObjet(e); });
}

void TAllocateurRawObjects::Clear() {
  if (FNbElemsAlloues > 0 && FDetruire) DetruireTousLesObjets();
  TAllocateurParBloc::Clear();
}

}  // namespace xi
