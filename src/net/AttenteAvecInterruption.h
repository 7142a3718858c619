#pragma once
// A wait service that passes every wait to another one, and while a cancel source (the progress of
// a wait window with an interrupt button) reports that the user pressed its button, runs the
// interruption action of the operation in flight: the HTTP request being waited for is dropped at
// once rather than when it ends.

#include <cstdint>
#include <functional>

#include "core/I_Attente.h"
#include "core/ObjetInterfacable.h"
#include "ipc/VrPatience.h"

class IAttenteAvecInterruption : public virtual IAttente {
 public:
  VR_INTERFACE(IAttenteAvecInterruption, "{0B7F3E52-6A1D-4C8E-9F25-3D4A8B6C1E07}");
  // The cancel source (null: none).
  virtual void SetSourceInterruption(const IPtr<IProgression>& ASource) = 0;
  virtual IPtr<IProgression> GetSourceInterruption() = 0;
  // The action that interrupts the operation in flight (empty: none); run at most once per setting.
  virtual void SetActionInterruption(std::function<void()> AAction) = 0;
};

class TAttenteAvecInterruption : public TObjetInterfacable, public IAttenteAvecInterruption {
 public:
  explicit TAttenteAvecInterruption(IPtr<IAttente> AAttente);

  void Attendre(const IPtr<IConditionFinDAttente>& ACondition, int64_t ADelaiMaxAvantVerif) override;
  bool EstEnAttente() override { return FAttente->EstEnAttente(); }
  TJetonFenetres DesactiverFenetres() override { return FAttente->DesactiverFenetres(); }
  void ReactiverFenetres(const TJetonFenetres& AJeton) override { FAttente->ReactiverFenetres(AJeton); }
  void Reveiller() override { FAttente->Reveiller(); }
  void ActiverReveilSurInactiviteLongue() override { FAttente->ActiverReveilSurInactiviteLongue(); }
  void DesactiverReveilSurInactiviteLongue() override { FAttente->DesactiverReveilSurInactiviteLongue(); }

  void SetSourceInterruption(const IPtr<IProgression>& ASource) override { FSource = ASource; }
  IPtr<IProgression> GetSourceInterruption() override { return FSource; }
  void SetActionInterruption(std::function<void()> AAction) override { FAction = std::move(AAction); }

  // Runs the interruption action when the source asks for it; the conditions of the waits call it.
  void VerifierInterruption();

 private:
  IPtr<IAttente> FAttente;
  IPtr<IProgression> FSource;
  std::function<void()> FAction;
};

// Sets the interruption action for the lifetime of this object, when the wait service takes one.
class TGardeActionInterruption {
 public:
  TGardeActionInterruption(const IPtr<IAttente>& AAttente, std::function<void()> AAction);
  ~TGardeActionInterruption();
  TGardeActionInterruption(const TGardeActionInterruption&) = delete;
  TGardeActionInterruption& operator=(const TGardeActionInterruption&) = delete;

 private:
  IPtr<IAttenteAvecInterruption> FAttente;
};
