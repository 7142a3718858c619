#pragma once
// The wait service of threads without a message loop: sleeps on one auto-reset event between two
// tests of the condition. Its count is thread-safe: other threads hold it to wake the waiter.

#include <cstdint>

#include "core/I_Attente.h"
#include "platform/rtl/Interface.h"
#include "platform/rtl/ResourceString.h"
#include "platform/thread/Evenement.h"

RESOURCESTRING(AttenteBloquante_RS_EchecCreateEvent_DS,
               "Échec de la création d'un événement de synchronisation (CreateEvent, 0x%0:.8x) : %1:s");

class TAttenteBloquante : public TInterfacedObject, public IAttente {
 public:
  TAttenteBloquante() = default;

  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) override;
  bool EstEnAttente() override { return FCompteurAttentesEnCours > 0; }
  TJetonFenetres DesactiverFenetres() override { return {}; }
  void ReactiverFenetres(const TJetonFenetres&) override {}

  void Reveiller() override { FEvenement.Signaler(); }
  void ActiverReveilSurInactiviteLongue() override { ++FCompteurActivationsReveilSurInactiviteLongue; }
  void DesactiverReveilSurInactiviteLongue() override { --FCompteurActivationsReveilSurInactiviteLongue; }

 protected:
  // Whether the loop may sleep now, and whether the condition may do work of its own.
  virtual void PreparerAttente(bool& APeutAttendre, bool& ATraitementPermis);
  // Sleeps until woken or ADelaiMs passed (< 0: until woken).
  virtual void Dormir(int64_t ADelaiMs);
  // Whether the application is stopping, as far as this service knows (never, here).
  virtual bool ArretApplication() { return false; }

 private:
  int32_t FCompteurAttentesEnCours = 0;
  int32_t FCompteurActivationsReveilSurInactiviteLongue = 0;
  int64_t FDelaiMaxAvantVerif = 0;
  TEvenement FEvenement;
};
