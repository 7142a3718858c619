#pragma once
// The waiting side of a thread: blocks until a condition says the wait is over.
// TAttenteBloquante serves threads without a message loop; the main thread's service pumps its
// event loop and runs the idle services while it waits (core/AttenteApplication.h).

#include <cstdint>

#include "core/I_ReveilThread.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ConditionFinDAttente.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(I_Attente_RS_ArretApplication, "Arrêt de l'application en cours...");

// The longest sleep between two tests while periodic re-tests are requested.
inline constexpr int64_t DelaiReveilSurInactiviteLongue = 60000;

// What DesactiverFenetres hands back for ReactiverFenetres; empty when nothing was disabled.
using TJetonFenetres = IPtr<IInterface>;

class IAttente : public virtual IReveilThread {
 public:
  VR_INTERFACE(IAttente, "{6D833844-7B19-415A-8A8E-41181CDF1B18}");
  // Blocks until ACondition is over; sleeps at most ADelaiMaxAvantVerif ms between two tests
  // (0: until woken).
  virtual void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) = 0;
  virtual bool EstEnAttente() = 0;
  // Disables the thread's windows while a modal wait runs.
  virtual TJetonFenetres DesactiverFenetres() = 0;
  virtual void ReactiverFenetres(const TJetonFenetres& AJeton) = 0;
};

// Ends after a delay (tick milliseconds of the current clock), or when the application stops; once
// ended it stays ended.
class TConditionAttenteDelai : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionAttenteDelai(int64_t ADelai);
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;

 private:
  int64_t FEcheance;
  bool FTermine = false;
};

// Waits ADelai ms through AAttente, testing at least every ADelaiMaxAvantVerif ms (ADelai when 0).
// Ends early when the wait service reports that the application is stopping.
void AttendreDelai(const IPtr<IAttente>& AAttente, int64_t ADelai, int64_t ADelaiMaxAvantVerif = 0);

// The silent exception of waits that end because the application is stopping.
EAbort ExceptionArretApplication();
