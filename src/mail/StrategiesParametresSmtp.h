#pragma once
// Where the mail settings are kept: the registry (the launcher's form), or the ".xcfg" settings
// file. A strategy reads a whole record and writes it whole; secrets are stored scrambled only.
// When the registry holds nothing, the account of a mail client already set up is proposed.

#include <cstdint>
#include <string>

#include "core/I_ListePersistanceParametresApplicatif.h"
#include "core/ObjetInterfacable.h"
#include "mail/TypesEMail.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(StrategiesParametresSmtp_RS_EchecEcritureFichier,
               "Erreur lors de l'écriture du fichier stockant les paramètres SMTP.");
RESOURCESTRING(StrategiesParametresSmtp_RS_VerifierDroits,
               "Veuillez vérifier que vous avez les droits nécessaires sur le répertoire :");

inline constexpr const char* CLE_PARAMETRES_SMTP = "\\Software\\Tremalin\\Parametres SMTP";

TypeConfigSmtp DefautConfigSmtp();
TypeInfoExpediteurSmtp DefautInfoExpediteur();
TypeComptesExpediteur DefautComptesExpediteur();

const char* NomGenreAuthentification(TypeGenreAuthentificationSmtp AGenre);
bool TryGenreAuthentification(const std::string& ANom, TypeGenreAuthentificationSmtp& AGenre);
const char* NomScenarioOAuth(TypeScenarioOAuth AScenario);
bool TryScenarioOAuth(const std::string& ANom, TypeScenarioOAuth& AScenario);

// A time of the millisecond tick clock as ISO-8601 UTC text, and back (false when malformed).
std::string TickVersIso8601(int64_t ATick);
bool TryIso8601VersTick(const std::string& ATexte, int64_t& ATick);

class IStrategieConfigSmtp : public virtual IInterface {
 public:
  VR_INTERFACE(IStrategieConfigSmtp, "{0E6C2B8A-7D41-4F93-A5B2-9C3E1D7F4A60}");
  virtual TypeConfigSmtp Lire() = 0;
  virtual void Ecrire(const TypeConfigSmtp& AConfig) = 0;
};

class IStrategieComptesExpediteur : public virtual IInterface {
 public:
  VR_INTERFACE(IStrategieComptesExpediteur, "{7A3D9F1B-4C62-4E85-B0A7-2F8E6C1D3B94}");
  virtual TypeComptesExpediteur Lire() = 0;
  virtual void Ecrire(const TypeComptesExpediteur& AComptes) = 0;
};

// The registry form, under the current user's key; AHomeImport: where the mail client to import
// from lives ("" for $HOME).
class TStrategieConfigSmtpRegistre : public TObjetInterfacable, public IStrategieConfigSmtp {
 public:
  explicit TStrategieConfigSmtpRegistre(std::string AHomeImport = "") : TObjetInterfacable(true), FHomeImport(std::move(AHomeImport)) {}
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;

 private:
  std::string FHomeImport;
};

class TStrategieComptesExpediteurRegistre : public TObjetInterfacable, public IStrategieComptesExpediteur {
 public:
  explicit TStrategieComptesExpediteurRegistre(std::string AHomeImport = "")
      : TObjetInterfacable(true), FHomeImport(std::move(AHomeImport)) {}
  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;

 private:
  std::string FHomeImport;
};

// Where an application keeps its mail settings: true when they belong in the application's own
// settings store rather than in the shared settings file.
class IInfosPorteeStockageParametresMessagerie : public virtual IInterface {
 public:
  VR_INTERFACE(IInfosPorteeStockageParametresMessagerie, "{E4B1CB84-FD54-4F90-8F92-3829C7483A7B}");
  virtual bool StockageDansParametresApplication() = 0;
};

// Where the settings-file form keeps its elements: the application's settings store when the
// scope asks for it and the list holds one, else the shared file.
struct TEmplacementXcfg {
  std::string Fichier;
  IPtr<IInfosPorteeStockageParametresMessagerie> Portee;
  IPtr<IListePersistanceParametresApplicatif> Persistances;
  // The application's store, or nil for the shared file.
  IPtr<IPersistanceParametresApplicatif> Persistance() const;
};

// The settings-file form: elements ConfigSMTP and InfoExpediteur under the root ROOT of AFichier
// (an older file's single ParametresSMTP element is still read).
class TStrategieConfigSmtpXcfg : public TObjetInterfacable, public IStrategieConfigSmtp {
 public:
  explicit TStrategieConfigSmtpXcfg(std::string AFichier, IPtr<IInfosPorteeStockageParametresMessagerie> APortee = nullptr,
                                    IPtr<IListePersistanceParametresApplicatif> APersistances = nullptr)
      : TObjetInterfacable(true), FFichier{std::move(AFichier), std::move(APortee), std::move(APersistances)} {}
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;

 private:
  TEmplacementXcfg FFichier;
};

class TStrategieComptesExpediteurXcfg : public TObjetInterfacable, public IStrategieComptesExpediteur {
 public:
  explicit TStrategieComptesExpediteurXcfg(std::string AFichier, IPtr<IInfosPorteeStockageParametresMessagerie> APortee = nullptr,
                                           IPtr<IListePersistanceParametresApplicatif> APersistances = nullptr)
      : TObjetInterfacable(true), FFichier{std::move(AFichier), std::move(APortee), std::move(APersistances)} {}
  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;

 private:
  TEmplacementXcfg FFichier;
};
