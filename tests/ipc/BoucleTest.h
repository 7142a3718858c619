#pragma once
// The main thread of a test: an event loop, its wait service (which runs the idle application
// services while it waits), and a wait on any predicate.

#include <gtest/gtest.h>

#include <functional>

#include "core/AttenteApplication.h"
#include "core/ServiceTremalin.h"
#include "core/VrTickCount.h"

class TServicesApplicationTestApi {
 public:
  static void Reinitialiser() {
    TServicesApplication::Finaliser();
    TServicesApplication::Etat() = {};
  }
};

class TConditionFonction : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionFonction(std::function<bool(bool)> AFonction) : TObjetInterfacable(true), FFonction(std::move(AFonction)) {}
  bool EstTerminee(bool AArret, bool ATraitementPermis) override { return AArret || FFonction(ATraitementPermis); }

 private:
  std::function<bool(bool)> FFonction;
};

class BoucleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplicationTestApi::Reinitialiser();
    DefinirBoucleEvenementsPrincipale(&FBoucle);
  }
  void TearDown() override {
    DefinirBoucleEvenementsPrincipale(nullptr);
    TServicesApplicationTestApi::Reinitialiser();
  }
  // Waits (pumping the services) until APredicat holds; false after ADelaiMs of the clock, once the
  // services have had at least one pass.
  bool AttendreQue(const std::function<bool()>& APredicat, int64_t ADelaiMs = 10000) {
    int64_t fin = TickCountMs() + ADelaiMs;
    FAttente->Attendre(CreerInterface<IConditionFinDAttente, TConditionFonction>(
                           [&](bool ATraitement) { return APredicat() || (ATraitement && TickCountMs() >= fin); }),
                       50);
    return APredicat();
  }
  IPtr<IAttente> Attente() { return IPtr<IAttente>(FAttente.get()); }

  TBoucleEvenements FBoucle;
  IPtr<TAttenteApplication> FAttente = CreerInterface<TAttenteApplication>(&FBoucle);
};
