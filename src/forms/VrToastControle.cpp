#include "forms/VrToastControle.h"

#include "platform/ws/SystemeFenetres.h"

// The toast belongs to the window it was made for: only our reference goes.
TVrToastControle::~TVrToastControle() = default;

void TVrToastControle::Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) {
  if (!FToast) {
    IPtr<IInstanciateursServicesComposants> registre = InstanciateursServicesComposants();
    if (!registre) return;
    if (IPtr<IInstanciateurToast> fabrique = registre->InstanciateurToast()) FToast = fabrique->CreerToast(&FProprietaire);
  }
  if (FToast) FToast->Afficher(AGenre, ATexte, ADansLeCoin);
}

void TVrToastControle::AfficherTemporaire(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin, uint32_t ADureeMs) {
  Afficher(AGenre, ATexte, ADansLeCoin);
  if (!FToast || !TSystemeFenetres::Courant()) return;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] { Masquer(); };
  }
  FTimer->SetEnabled(false);
  FTimer->SetInterval(ADureeMs);
  FTimer->SetEnabled(true);
}

void TVrToastControle::Masquer() {
  if (FToast && FToast->EstVisible()) FToast->Masquer();
  if (FTimer) FTimer->SetEnabled(false);
}

bool TVrToastControle::Visible() const { return FToast && FToast->EstVisible(); }

IPtr<IInstanciateursServicesComposants>& InstanciateursServicesComposants() {
  static IPtr<IInstanciateursServicesComposants> registre;
  return registre;
}
