#pragma once
// The animated busy indicator of wait windows. A background thread draws the animation into its
// own picture, under a lock it shares with the control, and asks the main loop to present it; the
// control paints the latest picture (or one still frame when no animation runs). The thread and
// the control share the lock and the picture by shared ownership, so neither can outlive the
// other's data; stopping joins the thread.

#include <atomic>
#include <memory>
#include <thread>

#include "graphics/TypeJeuCouleur.h"
#include "platform/canvas/Image.h"
#include "platform/ui/Controles.h"

enum TProgressionAnimation : uint8_t { at3Carres, atRotate, atAlternate, atSpeedVariation, atComboPapillon, atComboAbeille, atCarreTremalin };

class TVrGaugeInfinie : public TCustomControl {
 public:
  explicit TVrGaugeInfinie(TComponent* AOwner);
  ~TVrGaugeInfinie() override;

  void Demarrer();
  void Arreter();
  bool EnCours() const { return FThread.joinable(); }
  void SetProgression(int AMin, int AMax, int APosition);
  int Position() const { return FPosition; }
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  TProgressionAnimation AnimationType = at3Carres;
  bool StartAuto = false;
  TJeuxCouleurs JeuCouleur;
  // Frames drawn by the animation thread so far (tests wait on it).
  int ImagesDessinees() const;
  void SetVisible(bool AVisible) override;

  struct TEtat;

 protected:
  void Paint() override;
  void EffacerFond(TCanvas&) override {}

 private:
  std::shared_ptr<TEtat> FEtat;
  std::thread FThread;
  int FMin = 0, FMax = 100, FPosition = 0;
};

// One frame of the animation at a draw position (the squares' x).
class TTheme;
void DessinerImageJauge(TImage& AImage, const TTheme& ATheme, TProgressionAnimation AType, int APositionDessin);
