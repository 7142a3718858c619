/*
 * Provides the HTTP sessions of a program with windows, secondary sets for requests on other
 * threads, and the modal configuration dialog. A secondary set is built on the main set's
 * configuration thread and holds a reference to that set. While the dialog is open, a scoped guard
 * keeps an idle service registered that checks the configuration for outside changes.
 */
#include "shell/SessionsClientsHttpAppGraphique.h"

#include <memory>

#include "core/I_InformationApplication.h"
#include "core/ServiceTremalin.h"
#include "shell/FicheConfigClientsHttp.h"

namespace {
// While the dialog is open: the changes of the configuration file made by another process.
class TServiceVerificationChangementConfig : public TServiceTremalinNonReentrant {
 public:
  // Only a reference is kept, so the service must be unregistered before the sessions go; the
  // guard does so when the dialog call ends.
  explicit TServiceVerificationChangementConfig(TSessionsClientsHttp& ASessions) : FSessions(ASessions) {}

 protected:
  bool ExecuterPassage() override {
    (void)FSessions.VerifierChangementConfig(false);
    return true;
  }

 private:
  TSessionsClientsHttp& FSessions;
};

// A secondary set: it keeps the main set (and so the configuration thread) alive, and never asks
// the user for proxy credentials: its requests run on threads that own no window, and the dialog
// belongs to the main thread.
class TSessionsClientsHttpSecondaires : public TObjetInterfacable, public TSessionsClientsHttp, public ISessionsClientsHttp {
 public:
  // The base class is initialised before the members, so ThreadConfig is read before APrincipales
  // is moved from.
  explicit TSessionsClientsHttpSecondaires(IPtr<ISessionsClientsHttp> APrincipales)
      : TObjetInterfacable(true), TSessionsClientsHttp(APrincipales->Sessions().ThreadConfig()), FPrincipales(std::move(APrincipales)) {}
  TSessionsClientsHttp& Sessions() override { return *this; }
  TSessionClientsHttp& SessionHttp() override { return GetSession(); }
  // Answers false at once and leaves the credentials parameter untouched.
  bool DemanderInfoAuthProxy(const std::string&, TypeInfoAuthHttp&) override { return false; }
  bool StockesPourProxyDecouvert() const override { return false; }

 private:
  const IPtr<ISessionsClientsHttp> FPrincipales;
};

// Ties a service's registration to a scope, so that it is also removed when an exception leaves
// the dialog.
class TGardeService {
 public:
  explicit TGardeService(IPtr<IServiceTremalin> AService) : FService(std::move(AService)) {
    (void)TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, true);
  }
  ~TGardeService() { (void)TServicesApplication::Enlever(FService); }
  // A copy would remove the same service a second time, and too early.
  TGardeService(const TGardeService&) = delete;
  TGardeService& operator=(const TGardeService&) = delete;

 private:
  IPtr<IServiceTremalin> FService;
};
}  // namespace

// The new set takes a counted reference to this object, which must therefore already be owned
// through interface pointers.
IPtr<ISessionsClientsHttp> ISessionsClientsHttp::CreerSessionsSecondaires() {
  return IPtr<ISessionsClientsHttp>(Creer<TSessionsClientsHttpSecondaires>(IPtr<ISessionsClientsHttp>(this)));
}

TSessionsClientsHttpAppGraphique::TSessionsClientsHttpAppGraphique(IInformationApplication& AInfo, const std::string& ADossier,
                                                                   bool AAvecNomMachine, TEnvironnementAutoProxy AEnvironnement)
    : TObjetInterfacable(true),
      TSessionsClientsHttp(ADossier, ConstruireUserAgent(AInfo, AAvecNomMachine), std::move(AEnvironnement)) {}

void TSessionsClientsHttpAppGraphique::AfficherConfigClientsHttp(TComponent* AProprietaire, const IPtr<IAttente>& AAttente,
                                                                 bool ARechercherMeilleureConfig) {
  LancerDetectionProxies();
  TGardeService garde(IPtr<IServiceTremalin>(Creer<TServiceVerificationChangementConfig>(*this)));
  // Declared after the guard, the dialog is destroyed first, so the service outlasts it. The form
  // is released through Liberer, not delete, even if ShowModal throws.
  std::unique_ptr<TFicheConfigClientsHttp, void (*)(TFicheConfigClientsHttp*)> fiche(
      new TFicheConfigClientsHttp(AProprietaire, *this, AAttente, ARechercherMeilleureConfig),
      [](TFicheConfigClientsHttp* F) { F->Liberer(); });
  (void)fiche->ShowModal();
}
