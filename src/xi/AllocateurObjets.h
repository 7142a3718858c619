#pragma once
// Block allocators: many small fixed-size elements carved out of large blocks instead of one heap
// request each. Released elements are recycled last-in first-out; memory only goes back to the
// heap when the allocator is cleared or destroyed.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xi {

// Offers huge pages for the 2 MiB pages lying wholly inside [AAdresse, AAdresse + ATaille), when
// the range spans 4 MiB or more: random look-ups in large tables then add no address-translation
// miss to their cache miss. A hint: nothing changes when the system refuses it.
void ProposerGrandesPages(void* AAdresse, size_t ATaille);

struct TypeBlocMemoire {
  void* Adresse;  // first element, right behind the header
  int32_t NbElems;
  TypeBlocMemoire* BlocPrecedent;
};

class TAllocateurParBloc {
 public:
  TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElemsInitial) : TAllocateurParBloc(ATailleElement, ANbElemsInitial, 8) {}
  // AAlignement (a power of two, 8 at least): every element starts on such a boundary, and the
  // element size is a multiple of it.
  TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElemsInitial, int32_t AAlignement);
  TAllocateurParBloc(const TAllocateurParBloc&) = delete;
  TAllocateurParBloc& operator=(const TAllocateurParBloc&) = delete;
  virtual ~TAllocateurParBloc();

  [[nodiscard]] void* Allouer() {
    void* e;
    if (FAddrRecyclage) {
      e = FAddrRecyclage;
      std::memcpy(&FAddrRecyclage, e, sizeof(void*));
    } else {
      if (FNbElemsAvantNouvelleAlloc == 0) AjouterBloc();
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
  // The element, filled with zeros.
  [[nodiscard]] void* AllouerZero() {
    void* e = Allouer();
    Effacer(static_cast<char*>(e), size_t(FOffsetOwner > 0 ? FOffsetOwner : FTailleBloc));
    return e;
  }
  void Liberer(void* AElement);
  // Grows the element by ATaille bytes and answers where the added room starts. Only before the
  // first element is handed out.
  int32_t ReserverEspace(int32_t ATaille);
  // A pointer-sized slot in every element that holds the allocator while the element is handed
  // out, and nil once it is released.
  void ReserverOwner();
  virtual void Clear();

  int32_t TailleElement() const { return FTailleBloc; }
  int32_t Alignement() const { return FAlignement; }
  int32_t OffsetOwner() const { return FOffsetOwner; }
  int32_t NbElemsAlloues() const { return FNbElemsAlloues; }
  int32_t NbElementsProchaineAlloc() const { return FNbElementsProchaineAlloc; }
  const TypeBlocMemoire* DernierBloc() const { return FDernierBloc; }
  // Whether a handed-out element's owner slot designates this allocator.
  bool EstVivant(const void* AElement) const;

 protected:
  // Calls AVisiteur on every carved element whose owner slot is set (live elements).
  template <class F>
  void PourChaqueElementVivant(F&& AVisiteur);

  // A new block to carve, the next one half as large again.
  void AjouterBloc();
  // Clears ATaille bytes (8 at least): up to 64 by two stores of a fixed size, overlapping where
  // they must, without a call.
  static void Effacer(char* p, size_t ATaille) {
    if (ATaille <= 16) {
      std::memset(p, 0, 8);
      std::memset(p + ATaille - 8, 0, 8);
    } else if (ATaille <= 32) {
      std::memset(p, 0, 16);
      std::memset(p + ATaille - 16, 0, 16);
    } else if (ATaille <= 64) {
      std::memset(p, 0, 32);
      std::memset(p + ATaille - 32, 0, 32);
    } else {
      std::memset(p, 0, ATaille);
    }
  }

  TypeBlocMemoire* FDernierBloc = nullptr;
  int32_t FNbElemsAlloues = 0;
  int32_t FTailleBloc;
  int32_t FOffsetOwner = 0;
  int32_t FNbElementsProchaineAlloc;
  int32_t FNbElemsAvantNouvelleAlloc = 0;
  void* FAddrRecyclage = nullptr;
  char* FAddrElementLibre = nullptr;
  int32_t FAlignement = 8;
};

// Places whole objects in the blocks: ADetruire runs on each live object when it is destroyed
// (one by one or all at once). Without a destroyer no owner slot is reserved and Clear frees the
// blocks without visiting any object.
class TAllocateurRawObjects : public TAllocateurParBloc {
 public:
  using TProcDetruire = void (*)(void* AObjet, void* AContexte);
  TAllocateurRawObjects(int32_t ATailleObjet, int32_t ATailleBlocInitial, TProcDetruire ADetruire,
                        void* AContexte, int32_t AAlignement = 8);
  ~TAllocateurRawObjects() override;
  [[nodiscard]] void* AllouerObjet() { return AllouerZero(); }
  void DetruireObjet(void* AObjet);
  void DetruireTousLesObjets();
  void Clear() override;

 private:
  TProcDetruire FDetruire;
  void* FContexte;
};

template <class F>
void TAllocateurParBloc::PourChaqueElementVivant(F&& AVisiteur) {
  if (FOffsetOwner <= 0) return;
  for (TypeBlocMemoire* b = FDernierBloc; b; b = b->BlocPrecedent) {
    int32_t n = b->NbElems - (b == FDernierBloc ? FNbElemsAvantNouvelleAlloc : 0);
    char* e = static_cast<char*>(b->Adresse);
    for (int32_t i = 0; i < n; ++i, e += FTailleBloc)
      if (EstVivant(e)) AVisiteur(static_cast<void*>(e));
  }
}

}  // namespace xi
