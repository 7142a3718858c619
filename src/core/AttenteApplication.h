#pragma once
// The main thread's wait service. Between two tests of the condition it handles one message of the
// main event loop (posted calls, timers, system events); when none is pending it runs the idle
// services, and sleeps only when they have nothing more to do. Other threads wake it with
// Reveiller (which wakes the event loop). It reports the loop's termination request to the
// conditions as "the application is stopping".
// Registered under IAttente by the application; the window-system application's main loop runs
// through ExecuterBouclePrincipale.

#include <cstdint>

#include "core/AttenteBloquante.h"
#include "platform/ws/BoucleEvenements.h"

class TAttenteApplication : public TAttenteBloquante {
 public:
  // ABoucle: the main event loop (BoucleEvenementsPrincipale() when null).
  explicit TAttenteApplication(TBoucleEvenements* ABoucle = nullptr);

  void Reveiller() override;
  TJetonFenetres DesactiverFenetres() override;
  void ReactiverFenetres(const TJetonFenetres& AJeton) override;

  // The main loop: marks the main loop active, waits on the main-loop condition until the
  // termination request, gives the main-loop services a last pass, stops the main-loop trigger and
  // clears the active mark. The caller then runs its after-loop step and stops the idle trigger.
  void ExecuterBouclePrincipale();

  TBoucleEvenements& Boucle() { return FBoucle; }

 protected:
  void PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis) override;
  void Dormir(int64_t ADelaiMs) override;
  bool ArretApplication() override { return FBoucle.TerminaisonDemandee(); }

 private:
  TBoucleEvenements& FBoucle;
};
