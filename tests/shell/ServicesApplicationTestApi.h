#pragma once
#include "core/ServiceTremalin.h"

// Gives the application services a fresh start in each test (their triggers stop for good at the
// end of a run).
class TServicesApplicationTestApi {
 public:
  static void Reinitialiser() {
    TServicesApplication::Finaliser();
    TServicesApplication::Etat() = {};
  }
};
