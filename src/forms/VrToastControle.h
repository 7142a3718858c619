#pragma once
// The toast of a skinned form or panel: asked of the application's toast factory on first use
// (nothing is shown while the application has set none), shown over the control, and hidden by
// the control's timer when shown for a time.
#include <cstdint>
#include <memory>
#include <string>

#include "forms/I_Toast.h"
#include "platform/ws/Timer.h"

class TComponent;
class TControl;

class TVrToastControle {
 public:
  explicit TVrToastControle(TControl& AProprietaire);
  TVrToastControle(const TVrToastControle&) = delete;
  TVrToastControle& operator=(const TVrToastControle&) = delete;
  ~TVrToastControle();

  // AGenre 0 success, 1 information, 2 notice, 3 warning; ADansLeCoin: in the bottom-right corner
  // of the control rather than over its centre.
  void Afficher(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin);
  // The same, hidden after ADureeMs (of the process clock).
  void AfficherTemporaire(uint8_t AGenre, const std::string& ATexte, bool ADansLeCoin, uint32_t ADureeMs);
  void Masquer();
  bool Visible() const;
  // Null until the first showing, and when the application has no toast factory.
  IToast* Toast() const { return FToast.get(); }

 private:
  class TObservateur;
  // A toast that is a window belongs to its form, which may free it first: it is then forgotten.
  void ToastLibere();
  TControl& FProprietaire;
  IPtr<IToast> FToast;
  TComponent* FComposantToast = nullptr;
  std::unique_ptr<TObservateur> FObservateur;
  std::unique_ptr<TTimer> FTimer;
};
