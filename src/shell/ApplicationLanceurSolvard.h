#pragma once
// The launcher's application chain: the common levels (installation check, message boxes in windows,
// writable data folder), the services taken from the libraries above, and the launcher itself.

#include <functional>
#include <memory>
#include <string>

#include "core/I_InformationApplication.h"
#include "core/I_MessageSimple.h"
#include "core/I_PersistanceParametresApplicatif.h"
#include "platform/rtl/ResourceString.h"
#include "shell/ApplicationTremalinVcl.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/GestionEtatApplicationTm.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

RESOURCESTRING(ApplicationCommuneTremalin_RS_EchecLecturePaysDistribution, "Installation incorrecte.");
RESOURCESTRING(ApplicationCommuneGraphique_RS_DroitsInsuffisants, "Droits insuffisants");
// Refuses a start on a broken installation.
class TApplicationCommuneTremalin : public TApplicationTremalinVcl {
 public:
  using TApplicationTremalinVcl::TApplicationTremalinVcl;

 protected:
  void Initialiser() override;
  void Finaliser() override;

 private:
  bool FInterlocuteursAjoutes = false;
  bool FJournauxAjoutes = false;
};

// Adds the message boxes shown in windows and the check that the data folder is writable.
class TApplicationCommuneGraphique : public TApplicationCommuneTremalin {
 public:
  using TApplicationCommuneTremalin::TApplicationCommuneTremalin;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  // Message boxes: the program's windows unless a test gave its own.
  virtual IPtr<IGestionMessageSimple> CreerGestionMessages();

 private:
  bool FMessagesAjoutes = false;
  bool FPatienceAjoutee = false;
  bool FCorrecteurInstalle = false;
};

// What the launcher takes from the libraries built over this one: the update-service client and
// the mail-sending machinery. The program's entry installs the factory; without it the launcher
// runs without them.
class TServicesLanceur {
 public:
  virtual ~TServicesLanceur() = default;
  // After the HTTP sessions and the settings file: creates and registers the services.
  virtual void Initialiser(const IPtr<ISessionsClientsHttp>& ASessions, const IPtr<IPersistanceParametresApplicatif>& AConfig) = 0;
  // The update check at start: true when an update was started and the program must stop.
  [[nodiscard]] virtual bool ChercherMiseAJourAuDemarrage() = 0;
  // After the message loop: disconnects from the update service.
  virtual void ApresBouclePrincipale() = 0;
  // Removes the registrations, in the reverse order.
  virtual void Finaliser() = 0;

  static std::function<std::unique_ptr<TServicesLanceur>()>& Fabrique();
};

class TApplicationLanceurSolvard : public TApplicationCommuneGraphique {
 public:
  using TApplicationCommuneGraphique::TApplicationCommuneGraphique;
  TFicheLanceurSolvard* FichePrincipale = nullptr;
  TSessionClientsHttp* SessionHttp() { return FSessions ? &FSessions->SessionHttp() : nullptr; }
  IPtr<ISessionsClientsHttp> SessionsHttp() const { return FSessions; }
  IPtr<IPersistanceParametresApplicatif> Config() const { return FConfig; }
  // The settings file "config.xcfg" beside the installation record.
  static std::string CheminConfig();

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void CreerFichePrincipale() override;
  void ApresBouclePrincipale() override;
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IPersistanceParametresApplicatif> FConfig;
  std::unique_ptr<TServicesLanceur> FServices;
};

// A copy started while others of the same program run opens its window beside theirs (down and to
// the right, a step per other copy) rather than exactly over them; alone, it stays centred.
void DecalerSurLesAutresCopies(TForm& AFiche);

class TApplicationLanceurSolvardSuperieur : public TApplicationLanceurSolvard {
 public:
  TApplicationLanceurSolvardSuperieur(const IPtr<IInformationApplication>& AInfo, const IPtr<IContexteExecution>& AContexte,
                                      bool AOption, std::string ANomImageIcone, std::string ANomImageAPropos);
  std::string NomImageIcone, NomImageAPropos;
  IPtr<IGestionEtatApplication> GestionEtat() { return FGestionEtat; }

 protected:
  void CreerFichePrincipale() override;
  void ApresBouclePrincipale() override;

 private:
  IPtr<TGestionEtatApplicationTm> FGestionEtat;
};
