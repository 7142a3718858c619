/*
 * Provides what parameter serialisers share: sizing, building and destroying a value, and a
 * container that stores one. With a type description the work goes to that type's functions;
 * without one, a value is plain zeroed bytes of the wire size.
 */
#include "ipc/SerialisateurParametre.h"

#include <cstring>

TSerialisateurParametre* ObjetSerialisateur(ISerialisateurParametre* ASerialisateur) {
  return dynamic_cast<TSerialisateurParametre*>(ASerialisateur);
}

void TSerialisateurParametre::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  if (!AConteneur) return;
  LibererValeur(AConteneur->FAdresseValeur, ALiberer);
  delete AConteneur;
}

// Compares wire size and alignment, not the kind of value; null is incompatible.
bool TSerialisateurParametre::EstCompatibleAvec(ISerialisateurParametre* AAutre) {
  return AAutre && AAutre->Taille() == Taille() && AAutre->Alignement() == Alignement();
}

void TSerialisateurParametre::SerialiserPourTrace(IFormatter* F, TypeClasseFormatSerialisation) {
  F->DebutEcritureElement("Classe");
  F->EcrireChaine(ClasseDe()->Nom);
  F->FinEcritureElement();
}

size_t TSerialisateurParametre::TailleMemoire() {
  return FType ? FType->TailleCpp : static_cast<size_t>(std::max(Taille(), 0));
}

void TSerialisateurParametre::ConstruireValeur(void* AValeur) {
  if (FType)
    FType->Construire(AValeur);
  else
    std::memset(AValeur, 0, TailleMemoire());
}

void TSerialisateurParametre::DetruireValeur(void* AValeur) {
  if (FType) FType->Detruire(AValeur);
}

TConteneurParametre* TSerialisateurParametre::CreerConteneurStockage(const std::string& ANom) {
  return new TConteneurParametreStockage(ANom, this);
}

TConteneurParametreStockage::TConteneurParametreStockage(std::string ANom, TSerialisateurParametre* ASerialisateur)
    : TConteneurParametre(std::move(ANom), nullptr),
      FSerialisateur(static_cast<ISerialisateurParametre*>(ASerialisateur)),
      FType(ASerialisateur) {
  // Storage is allocated in max_align_t units to suit the value's alignment, with at least one
  // unit. If a unit is 16 bytes, a 20-byte value takes two.
  size_t octets = std::max<size_t>(FType->TailleMemoire(), 1);
  size_t blocs = (octets + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  FStockage.reset(new std::max_align_t[blocs]);
  std::memset(FStockage.get(), 0, blocs * sizeof(std::max_align_t));
  FAdresseValeur = FStockage.get();
  FType->ConstruireValeur(FAdresseValeur);
}

TConteneurParametreStockage::~TConteneurParametreStockage() {
  // Sub-containers go before the value is destroyed. The storage outlives this body, and
  // FSerialisateur keeps the object behind FType alive for the call.
  for (auto* s : FSousConteneurs) delete s;
  FType->DetruireValeur(FAdresseValeur);
}
