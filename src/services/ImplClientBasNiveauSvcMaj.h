#pragma once
// The program's connection to the maker's local update service: it describes the running
// application to the service, publishes the two services the service calls back, obtains the
// service's interfaces, keeps the client parameters in the settings file, reconnects every 30 s and
// drives the scheduled-update notifier. Everything runs on the main thread; the pipe is served by
// the communication thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "ipc/I_Interlocuteur.h"
#include "ipc/ConnecteurServiceCommunication.h"
#include "services/I_ClientSvcMaj.h"
#include "services/NotificateurMajProgrammee.h"
#include "services/StockageParametresXml.h"

class TAbonneSvcMaj;
class TServiceReconnexionServeurSvcMaj;

// The product identifiers the update service knows, one per product.
std::string IdentifiantProduitSvcMaj(TypeProduitTremalin AProduit);
// The texts of the application kinds and distribution countries the description carries.
std::string TexteGenreSvcMaj(TypeGenreApplicationTremalin AGenre);
std::string TextePaysSvcMaj(TypePaysDistribution APays);

class TClientBasNiveauSvcMaj : public TObjetInterfacable, public virtual IClientBasNiveauSvcMaj {
 public:
  static constexpr int64_t DelaiAttentePret = 3000;
  static constexpr int64_t IntervalleReconnexion = 30000;

  // AStockage may be nil (parameters kept in memory only). Does not connect.
  TClientBasNiveauSvcMaj(const IPtr<IInformationApplication>& AInformation, const IPtr<IAttente>& AAttente,
                         const IPtr<IStockageParametresXml>& AStockage, const TypeParamClientSvcMajV1& AParametresDefaut,
                         const IPtr<IInterface>& AFournisseurPatience = nullptr);
  ~TClientBasNiveauSvcMaj() override;

  IPtr<IInformationApplication> GetInformationApplication() override { return FInformation; }
  TypeParamClientSvcMajV1 GetParametres() override { return FParametres; }
  void SetParametres(const TypeParamClientSvcMajV1& AParametres) override;
  bool GetPretAServir() override { return FPret; }
  bool GetLanceParServiceMaj() override { return FLanceParService; }
  TypeVersion GetVersionConnue() override { return FVersionConnue; }
  void SetVersionConnue(const TypeVersion& AVersion) override;
  bool GetNotificationMajProgrammee() override { return FNotification; }
  void SetNotificationMajProgrammee(bool AValeur) override;
  bool GetArretPourMajDemande() override { return FArret; }
  void ChercherDerniereVersion(TypeVersion& AVersion, bool AForcer) override;
  bool VersionDisponible(const TypeVersion& AVersion) override;
  void TelechargerVersion(const TypeVersion& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const std::string& AChemin) override;
  std::string GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override;
  std::string LaVersionEstInstallee(const TypeVersion& AVersion) override;
  std::string InstallerVersionMajeure(const TypeVersion& AVersion) override;
  bool ArretPossible(std::string& ARaison) override { return PeutArreter(false, ARaison); }
  void Demarrer() override;
  void Arreter() override;
  void AttendrePretAServir() override;
  bool MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondes, TypeNatureDelaiAvantMaj& ANature) override;
  void Abonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FAbonnes->Abonner(AAbonne); }
  void Desabonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FAbonnes->Desabonner(AAbonne); }

  // The HTTP (proxy) configuration changed: the service takes it again when it is ready.
  void SurChangementConfigurationHttp();

  // What the service calls (through the published services).
  void SurPretAServir() { FPret = true; }
  virtual void SurNouvelleVersionDisponible(const TypeVersion& AVersion);
  virtual void SurProgressionTelechargement(int32_t, int32_t) {}
  TypeInfoMajSvcMaj GetInfoMaj();
  bool ArretPossiblePourMaj(std::string& ARaisonRefus);
  void ArretPourMaj(bool& ARelancer);

  // The peer's connection and loss (from its subscriber).
  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur);
  void SurDeconnexion();

  const TypeInfoMajSvcMaj& Description() const { return FDescription; }
  const IPtr<IInterlocuteur>& Interlocuteur() const { return FInterlocuteur; }
  TNotificateurMajProgrammee* Notificateur() const { return FNotificateur.get(); }
  // Stands for the shared internal option "SimulerMajDisponible".
  static bool& SimulerMajDisponible();

 protected:
  virtual bool PeutArreter(bool AInteractif, std::string& ARaison);

 private:
  void ExigerPret();
  bool CalculerOptionsEffectives();
  void Reprogrammer();
  void EcrireParametres();
  std::string AppelMajeur(const std::function<std::string()>& AAppel);

  TypeParamClientSvcMajV1 FParametres;
  uint32_t FIdProcessus = 0;
  bool FLanceParService = false;
  TypeInfoMajSvcMaj FDescription;
  std::vector<std::string> FIdsProduit;
  std::string FMeilleurIdProduit;
  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IConnecteurServiceCommunication> FConnecteur;
  IPtr<TAbonneSvcMaj> FAbonneInterlocuteur;
  IPtr<IServiceSvcMaj> FService;
  IPtr<IServiceSvcMajMajeure> FServiceMajeur;
  // The image of the update service whose services were imported.
  IPtr<IInterlocuteur> FImageService;
  bool FPret = false;
  bool FArret = false;
  TypeVersion FVersionConnue;
  bool FDisponible = false;
  IPtr<IInformationApplication> FInformation;
  IPtr<IAttente> FAttente;
  IPtr<IStockageParametresXml> FStockage;
  IPtr<IInvocateurMultiple<IAbonneClientSvcMaj>> FAbonnes;
  IPtr<IServiceTremalin> FReconnexion;
  std::unique_ptr<TNotificateurMajProgrammee> FNotificateur;
  bool FNotification = false;
};
