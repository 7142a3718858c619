#include "platform/ws/SystemeFenetres.h"

#include <cassert>

namespace {
TSystemeFenetres* GCourant = nullptr;
}  // namespace

void TFenetreSysteme::SetBornes(const TRect& ABornes) {
  FBornes = ABornes;
  const int l = std::max(1, ABornes.Width());
  const int h = std::max(1, ABornes.Height());
  if (FTampon.Width() != l || FTampon.Height() != h) FTampon = TImage(l, h, clWhite);
}

TSystemeFenetres* TSystemeFenetres::Courant() { return GCourant; }

TSystemeFenetres::TSystemeFenetres() {
  assert(!GCourant && "one window-system backend at a time");
  GCourant = this;
  DefinirBoucleEvenementsPrincipale(this);
}

TSystemeFenetres::~TSystemeFenetres() {
  if (GCourant == this) GCourant = nullptr;
  if (&BoucleEvenementsPrincipale() == this) DefinirBoucleEvenementsPrincipale(nullptr);
}

void TSystemeFenetres::Empiler(TEvenementFenetre AEvenement) { FEvenements.push_back(std::move(AEvenement)); }

bool TSystemeFenetres::TraiterEvenementSysteme() {
  if (FEvenements.empty()) PomperSysteme();
  if (FEvenements.empty()) return false;
  TEvenementFenetre e = std::move(FEvenements.front());
  FEvenements.pop_front();
  if (FRecepteur) FRecepteur(e);
  return true;
}

void TSystemeFenetres::PeindreAuRepos() {
  if (FPeinture) FPeinture();
}
