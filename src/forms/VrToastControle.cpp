/*
 * Shows a toast over an owner control, creating it lazily through the registered factory and
 * keeping it for later showings. The toast may be freed by someone else, so an observer listens
 * for its removal and makes this object forget it. A timer, made on the first timed showing, hides
 * it again.
 */
#include "forms/VrToastControle.h"

#include "platform/ui/Controles.h"
#include "platform/ws/SystemeFenetres.h"

// Hears the toast component's removal and passes it on; it holds a reference to its
// TVrToastControle, so it must not outlive it.
class TVrToastControle::TObservateur : public TComponent {
 public:
  explicit TObservateur(TVrToastControle& AToast) : TComponent(nullptr), FToast(AToast) {}
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FToast.FComposantToast) FToast.ToastLibere();
  }

 private:
  TVrToastControle& FToast;
};

TVrToastControle::TVrToastControle(TControl& AProprietaire) : FProprietaire(AProprietaire) {}

// The toast belongs to the window it was made for: only our reference goes.
TVrToastControle::~TVrToastControle() {
  // The toast may live on, and must not notify an observer that is about to be destroyed.
  if (FComposantToast) FComposantToast->RemoveFreeNotification(FObservateur.get());
}

void TVrToastControle::ToastLibere() {
  (void)FToast.Detacher();
  // The component is already being freed, so the pointer is dropped and a pending hide cancelled.
  FComposantToast = nullptr;
  if (FTimer) FTimer->SetEnabled(false);
}

void TVrToastControle::Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin) {
  // Without a registry or factory this stays null, and the next call tries again.
  if (!FToast) {
    IPtr<IInstanciateursServicesComposants> registre = InstanciateursServicesComposants();
    if (!registre) return;
    if (IPtr<IInstanciateurToast> fabrique = registre->InstanciateurToast()) FToast = fabrique->CreerToast(&FProprietaire);
    // Only a toast that is also a component can announce its removal.
    if ((FComposantToast = dynamic_cast<TComponent*>(FToast.get()))) {
      FObservateur = std::make_unique<TObservateur>(*this);
      FComposantToast->FreeNotification(FObservateur.get());
    }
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
  // A new showing restarts the countdown with its own duration.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(ADureeMs);
  FTimer->SetEnabled(true);
}

void TVrToastControle::Masquer() {
  if (FToast && FToast->EstVisible()) FToast->Masquer();
  if (FTimer) FTimer->SetEnabled(false);
}

bool TVrToastControle::Visible() const { return FToast && FToast->EstVisible(); }

// Returned by reference so the application can assign its registry; null until then.
IPtr<IInstanciateursServicesComposants>& InstanciateursServicesComposants() {
  static IPtr<IInstanciateursServicesComposants> registre;
  return registre;
}
