#pragma once
// The skinned group box and the activation transmitter. Disabling a container disables what it
// holds: the transmitter walks the descendants and sets their enabled state; a container that
// passes the state on itself (ITransmetteurActivable) is set but not walked. The group box fills
// its background, takes back the caption line when it has no caption, can fit its height to a
// client height and passes its enabled state on.

#include <vector>

#include "forms/VrUtilitairesControles.h"
#include "platform/ui/ExtCtrls.h"

class ITransmetteurActivable {
 public:
  virtual ~ITransmetteurActivable() = default;
  virtual TEvenementControle GetSurActivation() const = 0;
  virtual void SetSurActivation(TEvenementControle AEvenement) = 0;
  virtual void MAJActivationDesDescandants(bool AValeur) = 0;
};

class TVrTransmetteurActivation {
 public:
  explicit TVrTransmetteurActivation(TControl* AControle) : FControle(AControle) {}
  ~TVrTransmetteurActivation() { FControle = nullptr; }
  TVrTransmetteurActivation(const TVrTransmetteurActivation&) = delete;
  TVrTransmetteurActivation& operator=(const TVrTransmetteurActivation&) = delete;
  // Called with the served control when it becomes enabled.
  TEvenementControle SurActivationB;
  const TEvenementControle& GetSurActivationB() const { return SurActivationB; }
  void SetSurActivationB(TEvenementControle A) { SurActivationB = std::move(A); }
  void MAJActivationDesDescandants(bool AValeur);
  static void TransmettreActivation(TControl* AControle, bool AValeur, const std::vector<TControl*>& AExclus = {});

 private:
  TControl* FControle;
};

class TVrCustomGroupBox : public TCustomGroupBox, public IClientRectAtypique, public ITransmetteurActivable {
 public:
  explicit TVrCustomGroupBox(TComponent* AOwner);
  // The enabled state goes down to the children.
  bool GestionActivation = true;
  // Paints the parent's background (nothing of its own) under the frame.
  bool ParentColor = true;
  void SetEnabled(bool AEnabled) override;
  void AdjustClientRect(TRect& ARect) override;
  TRect ClientRectTypique() override;
  // Sets the height so that the client area is AHauteurClient high (not when aligned left, right
  // or client).
  void AjusterHauteur(int AHauteurClient);
  TEvenementControle GetSurActivation() const override { return FTransmetteur.GetSurActivationB(); }
  void SetSurActivation(TEvenementControle A) override { FTransmetteur.SetSurActivationB(std::move(A)); }
  void MAJActivationDesDescandants(bool AValeur) override { FTransmetteur.MAJActivationDesDescandants(AValeur); }

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void Paint() override;

 private:
  TVrTransmetteurActivation FTransmetteur{this};
};

class TVrGroupBox : public TVrCustomGroupBox {
 public:
  explicit TVrGroupBox(TComponent* AOwner) : TVrCustomGroupBox(AOwner) {}
};
