#pragma once
// The service manager replaced by the in-memory one for the test, on a virtual clock.

#include <gtest/gtest.h>

#include "ipc/BoucleTest.h"
#include "platform/thread/Horloge.h"
#include "services/ServiceControlManager.h"

class GestionnaireServicesMemoireTest : public BoucleTest {
 protected:
  void SetUp() override {
    BoucleTest::SetUp();
    FMemoire = CreerInterface<TGestionnaireServicesMemoire>();
    TServiceControlManager::DefinirGestionnaire(IPtr<IGestionnaireServices>(FMemoire.get()));
  }
  void TearDown() override {
    TServiceControlManager::DefinirGestionnaire(nullptr);
    BoucleTest::TearDown();
  }
  THorlogeVirtuelle FHorloge{1'000'000, 0, true};
  THorlogeInstallee FInstallee{FHorloge};
  IPtr<TGestionnaireServicesMemoire> FMemoire;
};
