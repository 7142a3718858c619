#pragma once
// The one service through which every sender of mail reaches the mail settings: read and written
// through a pair of strategies (registry or settings file), with a version of the server
// configuration; it hands out the method, converter and protection of a batch sending and asks the
// OAuth 2 refresh service for fresh tokens.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ObjetInterfacable.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/StrategiesParametresSmtp.h"
#include "platform/rtl/ResourceString.h"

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
  virtual uint8_t GetOptions() = 0;
  virtual IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() = 0;
  virtual void SetGestionnaireMethodeEnvoiEMail(const IPtr<IGestionnaireMethodeEnvoiEMail>& AGestionnaire) = 0;
  // With AAttendre, returns only once a refresh under way has ended.
  virtual TypeEtatJetonsOAuthSmtp ActualiserJetonsOAuth(bool AAttendre) = 0;
};

// Storage kinds and options.
inline constexpr uint8_t STOCKAGE_XCFG = 0;
inline constexpr uint8_t STOCKAGE_REGISTRE = 1;
inline constexpr uint8_t OPTION_STOCKAGE_EDITEUR = 2;
inline constexpr uint8_t OPTION_STOCKAGE_ENVOI_LOCAL = 4;  // accounts never send through the server

class TStockageParametresInternet : public TObjetInterfacable, public IStockageParametresInternet {
 public:
  // AFichierXcfg: the settings file of kind 0; AHomeImport: where a mail client to import from lives.
  TStockageParametresInternet(uint8_t AGenre, uint8_t AOptions, std::string AFichierXcfg = "", std::string AHomeImport = "");
  ~TStockageParametresInternet() override;

  TypeParametresEmail ObtenirParametresEmail() override;
  TypeParametresSmtp LireParametres() override;
  void EcrireParametres(const TypeParametresSmtp& AParametres) override;
  TypeInfoExpediteurSmtp ExpediteurUtilise() override { return FStrategieComptes->Lire().ExpediteurUtilise(); }
  TypeComptesExpediteur LireComptesExpediteur() override;
  void EcrireComptesExpediteur(const TypeComptesExpediteur& AComptes) override { FStrategieComptes->Ecrire(AComptes); }
  TypeConfigSmtp LireConfigSmtp() override;
  void EcrireConfigSmtp(const TypeConfigSmtp& AConfig) override;
  uint32_t GetVersionConfigSmtp() override { return FVersion; }
  TypeEtatJetonsOAuthSmtp GetEtatActualisationJetons() override { return FEtatJetons; }
  uint8_t GetOptions() override { return FOptions; }
  IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() override { return FGestionnaire; }
  void SetGestionnaireMethodeEnvoiEMail(const IPtr<IGestionnaireMethodeEnvoiEMail>& AGestionnaire) override {
    FGestionnaire = AGestionnaire;
  }
  TypeEtatJetonsOAuthSmtp ActualiserJetonsOAuth(bool AAttendre) override;

  IPtr<IStrategieConfigSmtp> GetStrategieConfigSmtp() const { return FStrategieConfig; }
  IPtr<IStrategieComptesExpediteur> GetStrategieComptesExpediteur() const { return FStrategieComptes; }
  TActualisationJetonsOAuthSmtp& Actualisation() { return *FActualisation; }

 private:
  void MettreAJourVersion(const TypeConfigSmtp& AConfig);

  uint32_t FVersion = 0;
  TypeConfigSmtp FDerniereConfig;
  TypeEtatJetonsOAuthSmtp FEtatJetons = ejoSansObjet;
  uint8_t FOptions;
  IPtr<IStrategieComptesExpediteur> FStrategieComptes;
  IPtr<IStrategieConfigSmtp> FStrategieConfig;
  IPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaire;
  std::unique_ptr<TActualisationJetonsOAuthSmtp> FActualisation;
};

// Everything the launcher needs to send mail: the storage in the registry, with the standard
// converter and the SMTP method on its thread.
IPtr<IStockageParametresInternet> CreerStockageParametresInternetLanceur();
