#pragma once
// The one service through which every sender of mail reaches the mail settings: read and written
// through a pair of strategies (registry or settings file), with a version of the server
// configuration; it hands out the method, converter and protection of a batch sending and asks the
// OAuth 2 refresh service for fresh tokens.

#include <cstdint>
#include <memory>
#include <string>

#include "core/I_Attente.h"
#include "core/ObjetInterfacable.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/StrategiesParametresSmtp.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(StockageParametresInternet_RS_SansParametresMessagerie,
               "Ce stockage ne conserve pas les paramètres de messagerie.");
RESOURCESTRING(StockageParametresInternet_RS_JetonsAActualiser,
               "Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.");

enum TypeEtatJetonsOAuthSmtp : uint8_t {
  ejoSansObjet,
  ejoParametresIncomplets,
  ejoSansOAuth,
  ejoJetonValide,
  ejoActualisationEnCours,
  ejoEchecActualisation
};

class TActualisationJetonsOAuthSmtp;
class TSessionClientsHttp;

// The HTTP session of the mail's own requests (token refresh, access test): no proxy of its own.
std::unique_ptr<TSessionClientsHttp> CreerSessionHttpEMail();

// Told when the sender accounts have been written, so that what shows them can follow.
class INotifieurChangementPU : public virtual IInterface {
 public:
  VR_INTERFACE(INotifieurChangementPU, "{7D9DA685-B7E7-4229-93C6-EBD0060780C5}");
  virtual void ChangementEffectue() = 0;
};

// What an application that shares one mail account among its users gives the settings editor to
// create that account; the storage only keeps it and passes it on.
class IInfoCreationComptePartage : public virtual IInterface {
 public:
  VR_INTERFACE(IInfoCreationComptePartage, "{5CF5FA46-82C1-406E-BD69-F08ED2C5C664}");
};

// The settings editor: changes the settings in place and answers whether the user validated.
class IEditeurParametresEMails : public virtual IInterface {
 public:
  VR_INTERFACE(IEditeurParametresEMails, "{2C9F6E1A-5B3D-4A70-8E14-D7B2F90C6A35}");
  virtual bool Editer(TypeParametresSmtp& AParametres, const IPtr<IGestionnaireMethodeEnvoiEMail>& AGestionnaire, uint8_t AFlags,
                      intptr_t AArgument, const IPtr<IInfoCreationComptePartage>& AInfoComptePartage) = 0;
};

class IStockageParametresInternet : public virtual IInterface {
 public:
  VR_INTERFACE(IStockageParametresInternet, "{4A80024A-ABBA-407A-A938-2A403943EBA9}");
  virtual TypeParametresEmail ObtenirParametresEmail() = 0;
  virtual TypeParametresSmtp LireParametres() = 0;
  virtual void EcrireParametres(const TypeParametresSmtp& AParametres) = 0;
  virtual TypeInfoExpediteurSmtp ExpediteurUtilise() = 0;
  virtual TypeComptesExpediteur LireComptesExpediteur() = 0;
  virtual void EcrireComptesExpediteur(const TypeComptesExpediteur& AComptes) = 0;
  virtual TypeConfigSmtp LireConfigSmtp() = 0;
  virtual void EcrireConfigSmtp(const TypeConfigSmtp& AConfig) = 0;
  virtual uint32_t GetVersionConfigSmtp() = 0;
  virtual TypeEtatJetonsOAuthSmtp GetEtatActualisationJetons() = 0;
  // Nil when the storage kind has none.
  virtual IPtr<IStrategieComptesExpediteur> GetStrategieComptesExpediteur() = 0;
  virtual IPtr<IStrategieConfigSmtp> GetStrategieConfigSmtp() = 0;
  virtual uint8_t GetOptions() = 0;
  virtual void SetNotifieurChangement(const IPtr<INotifieurChangementPU>& ANotifieur) = 0;
  virtual IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() = 0;
  virtual void SetGestionnaireMethodeEnvoiEMail(const IPtr<IGestionnaireMethodeEnvoiEMail>& AGestionnaire) = 0;
  virtual IPtr<IEditeurParametresEMails> GetEditeur() = 0;
  virtual void SetEditeur(const IPtr<IEditeurParametresEMails>& AEditeur) = 0;
  virtual IPtr<IInfoCreationComptePartage> GetInfoCreationComptePartage() = 0;
  virtual void SetInfoCreationComptePartage(const IPtr<IInfoCreationComptePartage>& AInfo) = 0;
  // With AAttendre, returns only once a refresh under way has ended: the wait goes through the
  // storage's wait service.
  virtual TypeEtatJetonsOAuthSmtp ActualiserJetonsOAuth(bool AAttendre) = 0;
};

// Storage kinds and options.
inline constexpr uint8_t STOCKAGE_XCFG = 0;
inline constexpr uint8_t STOCKAGE_REGISTRE = 1;
inline constexpr uint8_t OPTION_STOCKAGE_EDITEUR = 2;
inline constexpr uint8_t OPTION_STOCKAGE_ENVOI_LOCAL = 4;  // accounts never send through the server

class TStockageParametresInternet : public TObjetInterfacable, public IStockageParametresInternet {
 public:
  // AFichierXcfg: the settings file of kind 0; AHomeImport: where a mail client to import from lives;
  // APortee and APersistances may send kind 0 to the application's own settings store; AAttente:
  // the wait service of the thread that uses the storage (the main thread's keeps the windows
  // alive while a token refresh is awaited; a plain blocking wait when nil).
  TStockageParametresInternet(uint8_t AGenre, uint8_t AOptions, std::string AFichierXcfg = "", std::string AHomeImport = "",
                              IPtr<IInfosPorteeStockageParametresMessagerie> APortee = nullptr,
                              IPtr<IListePersistanceParametresApplicatif> APersistances = nullptr,
                              IPtr<IAttente> AAttente = nullptr);
  ~TStockageParametresInternet() override;

  TypeParametresEmail ObtenirParametresEmail() override;
  TypeParametresSmtp LireParametres() override;
  void EcrireParametres(const TypeParametresSmtp& AParametres) override;
  TypeInfoExpediteurSmtp ExpediteurUtilise() override { return FStrategieComptes->Lire().ExpediteurUtilise(); }
  TypeComptesExpediteur LireComptesExpediteur() override;
  void EcrireComptesExpediteur(const TypeComptesExpediteur& AComptes) override;
  TypeConfigSmtp LireConfigSmtp() override;
  void EcrireConfigSmtp(const TypeConfigSmtp& AConfig) override;
  uint32_t GetVersionConfigSmtp() override { return FVersion; }
  TypeEtatJetonsOAuthSmtp GetEtatActualisationJetons() override { return FEtatJetons; }
  IPtr<IStrategieComptesExpediteur> GetStrategieComptesExpediteur() override { return FStrategieComptes; }
  IPtr<IStrategieConfigSmtp> GetStrategieConfigSmtp() override { return FStrategieConfig; }
  uint8_t GetOptions() override { return FOptions; }
  void SetNotifieurChangement(const IPtr<INotifieurChangementPU>& ANotifieur) override { FNotifieur = ANotifieur; }
  IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() override { return FGestionnaire; }
  void SetGestionnaireMethodeEnvoiEMail(const IPtr<IGestionnaireMethodeEnvoiEMail>& AGestionnaire) override {
    FGestionnaire = AGestionnaire;
  }
  IPtr<IEditeurParametresEMails> GetEditeur() override { return FEditeur; }
  void SetEditeur(const IPtr<IEditeurParametresEMails>& AEditeur) override { FEditeur = AEditeur; }
  IPtr<IInfoCreationComptePartage> GetInfoCreationComptePartage() override { return FInfoComptePartage; }
  void SetInfoCreationComptePartage(const IPtr<IInfoCreationComptePartage>& AInfo) override { FInfoComptePartage = AInfo; }
  TypeEtatJetonsOAuthSmtp ActualiserJetonsOAuth(bool AAttendre) override;

  TActualisationJetonsOAuthSmtp& Actualisation() { return *FActualisation; }

 private:
  void MettreAJourVersion(const TypeConfigSmtp& AConfig);

  uint32_t FVersion = 0;
  TypeConfigSmtp FDerniereConfig;
  TypeEtatJetonsOAuthSmtp FEtatJetons = ejoSansObjet;
  uint8_t FOptions;
  // The strategies of the storage's kind; a kind without them refuses reads and writes clearly.
  IStrategieComptesExpediteur& StrategieComptes() const;
  IStrategieConfigSmtp& StrategieConfig() const;
  IPtr<IStrategieComptesExpediteur> FStrategieComptes;
  IPtr<IStrategieConfigSmtp> FStrategieConfig;
  IPtr<INotifieurChangementPU> FNotifieur;
  IPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaire;
  IPtr<IEditeurParametresEMails> FEditeur;
  IPtr<IInfoCreationComptePartage> FInfoComptePartage;
  IPtr<TActualisationJetonsOAuthSmtp> FActualisation;  // the idle services hold it too while a request runs
};

// Everything the launcher needs to send mail: the storage in the registry, with the standard
// converter and the SMTP method on its thread.
IPtr<IStockageParametresInternet> CreerStockageParametresInternetLanceur(IPtr<IAttente> AAttente = nullptr);
