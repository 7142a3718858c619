#pragma once
// The error-report service: every exception that reaches the message loop goes to it; it tells the
// user and, when asked, collects the context of the error and has one XML report posted.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/I_InformationApplication.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/Exception.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

class TForm;
class TComponent;
struct TypeInfoOS;

// The one-line description of the system a report carries: "%s (Version %s, Build OS %d.%d, %s)"
// (the distribution's name and the version it shows, the kernel's first two numbers, the edition)
// when the distribution shows a version, as Debian and most do; otherwise "%s (Version %d.%d,
// Build %d, %5:s)" with the kernel's three numbers. The edition is "Edition 64 bits" on a 64-bit
// processor, "Edition 32 bits" otherwise.
[[nodiscard]] std::string DescriptionOs(const TypeInfoOS& AInfo);

// A provider of named texts for the reports ("AffichageCourant", "FichesOuvertes", "Moniteurs").
class IFournisseurInformationsRapportErreur : public virtual IInterface {
 public:
  VR_INTERFACE(IFournisseurInformationsRapportErreur, "{D7CD4D6D-E507-472E-A3E6-D7ACBDB91C2F}");
  virtual void AjouterInformations(std::map<std::string, std::string>& AInformations, TForm* AFicheEnvoi) = 0;
};

class IGestionRapportErreur : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionRapportErreur, "{7910B3FD-17AA-4BCD-8508-0893E635466F}");
  virtual void TraiterException(TComponent* ASender, const Exception& AException) = 0;
  virtual void AjouterFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) = 0;
  virtual void EnleverFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) = 0;
};

// A class of exceptions: true when the exception is of that class or descends from it.
using TClasseException = std::function<bool(const Exception&)>;
template <class E>
TClasseException ClasseException() {
  return [](const Exception& A) { return dynamic_cast<const E*>(&A) != nullptr; };
}

class TGestionRapportErreur : public TObjetInterfacable, public IGestionRapportErreur {
 public:
  // Becomes the application's exception handler until destroyed.
  TGestionRapportErreur(IPtr<IInformationApplication> AInformationApplication, IPtr<ISessionsClientsHttp> ASessions,
                        std::vector<TClasseException> AClassesIgnorees, std::vector<TClasseException> AClassesMessageSimple);
  ~TGestionRapportErreur() override;

  void TraiterException(TComponent* ASender, const Exception& AException) override { SurException(ASender, AException); }
  void AjouterFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) override;
  void EnleverFournisseur(const IPtr<IFournisseurInformationsRapportErreur>& AFournisseur) override;

  // 1: a simple message; 2: ignored; 0: the report box.
  [[nodiscard]] int ClasserException(const Exception& AException) const;
  // Collects the context and hands it to a new sending service; swallows every failure. Dates are
  // ms since the epoch.
  void EnvoyerRapportErreur(const std::string& AClassName, const std::string& AMessage, int64_t APremiereMs,
                            int64_t ADateMs, int ANombre, const std::string& ACommentaire, TForm* AFiche);

  virtual void EnvoyerRapport(const Exception& AException, int64_t ADateMs, const std::string& ACommentaire, TForm* AFiche) = 0;
  virtual void SurException(TComponent* ASender, const Exception& AException) = 0;

 protected:
  void InstallerGestionnaire();
  IPtr<ISessionsClientsHttp> FSessions;
  IPtr<IInformationApplication> FInformationApplication;
  std::vector<IPtr<IFournisseurInformationsRapportErreur>> FFournisseurs;
  std::vector<TClasseException> FClassesIgnorees;
  std::vector<TClasseException> FClassesMessageSimple;
  // Where the error being shown was raised, read inside its handler (empty: the exception being
  // handled at the time of the report).
  std::string FAdresseErreur;
};
