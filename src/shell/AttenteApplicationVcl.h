#pragma once
// The main thread's wait service once the window-system application runs: between two tests of the
// condition it handles one message of the application (Application().HandleMessage), so windows
// stay painted and answer input while the program waits. Waits nest; a wait's longest sleep
// between two tests is kept by a timer of the loop whose ticks only end the loop's sleep. While a
// party that may wake the waiter is counted, the timer ticks at least every minute.

#include <cstdint>
#include <memory>

#include "core/I_Attente.h"
#include "platform/ws/Timer.h"

class TAttenteApplicationVcl : public TInterfacedObject, public IAttente {
 public:
  TAttenteApplicationVcl();
  ~TAttenteApplicationVcl() override;

  void Reveiller() override;
  // Counts a party that may wake the waiter (and uncounts it).
  void ActiverReveilSurInactiviteLongue() override;
  void DesactiverReveilSurInactiviteLongue() override;
  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) override;
  bool EstEnAttente() override { return FProfondeurAttente > 0; }
  // Disables every visible form; the token gives them back to ReactiverFenetres.
  TJetonFenetres DesactiverFenetres() override;
  void ReactiverFenetres(const TJetonFenetres& AJeton) override;

  int32_t ProfondeurAttente() const { return FProfondeurAttente; }
  int32_t NbReveilsExternes() const { return FNbReveilsExternes; }
  int64_t DelaiCourant() const { return FDelaiCourant; }
  // The timer's interval now (0: stopped).
  uint32_t IntervalleMinuterie() const;

 private:
  void AjusterMinuterie();
  int32_t FProfondeurAttente = 0;
  int32_t FNbReveilsExternes = 0;
  int64_t FDelaiCourant = 0;
  std::unique_ptr<TTimer> FMinuterie;
};
