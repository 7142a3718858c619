#pragma once
// The update-service client's tests: a private runtime folder, the stand-in service as a process,
// and a client of the launcher's identity whose settings file lives in that folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include "ProcessusServiceMaj.h"
#include "core/ImplInformationApplication.h"
#include "ipc/BoucleTest.h"
#include "services/ImplClientSvcMaj.h"

namespace {

class TAbonneClientTest : public TObjetInterfacable, public IAbonneClientSvcMaj {
 public:
  TAbonneClientTest() : TObjetInterfacable(true) {}
  void SurArretPourMaj() override { ++Arrets; }
  void SurMajProgrammee(TypeProduitTremalin, TypeGenreApplicationTremalin, const TypeVersion& AVersion, int32_t,
                        TypeNatureDelaiAvantMaj ANature) override {
    Programmees.push_back((ANature == ndmDelaiCourt ? "court " : "long ") + AVersion.EnChaine());
  }
  void SurMajAnnulee() override { ++Annulees; }
  int Arrets = 0;
  int Annulees = 0;
  std::vector<std::string> Programmees;
};

}  // namespace

class ClientSvcMajTest : public BoucleTest {
 protected:
  void SetUp() override {
    BoucleTest::SetUp();
    FDossier = FExecution.Chemin() + "/config";
  }
  void TearDown() override {
    if (FClient) FClient->Arreter();
    FClient.reset();
    FService.reset();
    BoucleTest::TearDown();
  }
  void LancerService(std::vector<std::string> AOptions = {}) {
    FService = std::make_unique<TProcessusServiceMaj>(AOptions);
    ASSERT_TRUE(FService->Lance());
    ASSERT_EQ(FService->LireLigne(), "pret");
  }
  template <class C = TClientBasNiveauSvcMaj>
  IPtr<C> CreerClient(TypeParamClientSvcMajV1 AParam = Defaut()) {
    auto info = IPtr<IInformationApplication>(
        ::Creer<TInformationApplication>("SOLVARDKC", PVR_SolvardKc, GAT_Client, TypeVersion{5, 2, 0, 0}, uint8_t(1),
                                         ITALIE, SEN_Aucune));
    FStockage = IPtr<TStockageParametresXmlFichier>(Creer<TStockageParametresXmlFichier>(FDossier + "/config.xcfg"));
    auto client = IPtr<C>(Creer<C>(info, Attente(), IPtr<IStockageParametresXml>(FStockage.get()), AParam));
    FClient = client;
    return client;
  }
  // Starts the client; with the service running, waits for it to be ready even when the machine is
  // slow (the start itself waits 3 s at most).
  void Demarrer(IClientBasNiveauSvcMaj& AClient) {
    AClient.Demarrer();
    if (FService) AttendreQue([&] { return AClient.GetPretAServir(); }, 20000);
  }
  static TypeParamClientSvcMajV1 Defaut() {
    TypeParamClientSvcMajV1 p;
    p.Options = {osmMajAutomatique, osmDerniereVersion};
    p.MajDemarrage = true;
    return p;
  }

  TDossierExecutionPrive FExecution;
  std::string FDossier;
  std::unique_ptr<TProcessusServiceMaj> FService;
  IPtr<TStockageParametresXmlFichier> FStockage;
  IPtr<TClientBasNiveauSvcMaj> FClient;
};

