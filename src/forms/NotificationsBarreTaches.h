#pragma once
// The taskbar entry of the program mirrors its messages and wait windows: a message waiting for an
// answer while the program is in the background asks for the user's attention (the desktop's
// urgency hint on the main window) until it is answered; a wait window's progress is kept for the
// desktops that show one. The main form may answer itself; else the registered service does.
#include <cstdint>

#include "core/ObjetInterfacable.h"

class ITaskbarNotifications : public virtual IInterface {
 public:
  VR_INTERFACE(ITaskbarNotifications, "{44A8167E-87B8-4754-BE3A-DF2F783252F7}");
  virtual void ProgressionIndeterminee() = 0;
  virtual void ProgressionNormale() = 0;
  virtual void ConfirmationAffichee() = 0;
  virtual void InformationAffichee() = 0;
  virtual void Effacer() = 0;
  virtual void SetMaximumProgression(int64_t AMaximum) = 0;
  virtual void SetValeurProgression(int64_t AValeur) = 0;
};

class TNotificationsBarreTaches : public TObjetInterfacable, public ITaskbarNotifications {
 public:
  enum class TEtat : uint8_t { ebAucun, ebIndetermine, ebNormal, ebAttention };
  TNotificationsBarreTaches() : TObjetInterfacable(true) {}
  void ProgressionIndeterminee() override { FEtat = TEtat::ebIndetermine; }
  void ProgressionNormale() override { FEtat = TEtat::ebNormal; }
  void ConfirmationAffichee() override { DemanderAttention(); }
  void InformationAffichee() override { DemanderAttention(); }
  void Effacer() override;
  void SetMaximumProgression(int64_t AMaximum) override { FMaximum = AMaximum; }
  void SetValeurProgression(int64_t AValeur) override { FValeur = AValeur; }
  TEtat Etat() const { return FEtat; }
  int64_t Maximum() const { return FMaximum; }
  int64_t Valeur() const { return FValeur; }

 private:
  void DemanderAttention();
  TEtat FEtat = TEtat::ebAucun;
  int64_t FMaximum = 0;
  int64_t FValeur = 0;
};

// The main form when it answers, else the registered service; null when neither.
IPtr<ITaskbarNotifications> NotificationsBarreTaches();
