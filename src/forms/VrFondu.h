#pragma once
// The fading of a form: shown or hidden in 200 ms of the process clock, its window's opacity
// moving in ten steps. Hiding ends with the form hidden and its window opaque again.
#include <cstdint>
#include <memory>

#include "platform/ws/Timer.h"

class TForm;

class TVrFondu {
 public:
  static constexpr uint32_t KDureeMs = 200;
  static constexpr int KPas = 10;
  explicit TVrFondu(TForm& AForme) : FForme(AForme) {}
  // A hidden form fades in; a visible one fades out. Nothing when already so.
  void Afficher();
  void Masquer();
  bool EnCours() const { return FTimer && FTimer->GetEnabled(); }

 private:
  void Demarrer(bool AApparition);
  void Etape();
  TForm& FForme;
  std::unique_ptr<TTimer> FTimer;
  bool FApparition = true;
  int FPas = 0;
};
