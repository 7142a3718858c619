#pragma once
// The person connecting (the hosting responsible or the server administrator), driven step by step
// by the launcher frames: which step comes next, the password rules, the creation of the client
// certificate with the wait for its delivery, its installation, and the opening of the console.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ActionDifferee.h"
#include "core/I_Attente.h"
#include "core/I_Certificat.h"
#include "core/Type_OptionsGenerationMotDePasse.h"
#include "ipc/InvocateurMultiple.h"
#include "net/AttenteAvecInterruption.h"
#include "net/AttenteCreationCertificat.h"
#include "net/InterrogationService.h"
#include "net/Type_EtatLanceurSolvard.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(UtilisateurSolvard_RS_AdresseConsoleNonSecurisee_S,
               "L'adresse de la console reçue du service n'est pas une adresse https : %0:s");

// The rules of a new password (the caller frees it).
class TParametresSaisieMotsDePasseHebergement {
 public:
  void Initialiser();
  int32_t FTailleMinMotDePasse = 12;
  TypeOptionsGenerationMotDePasse FOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                                               OGMDP_AvecMelangeMinusculeMajuscule};
};

class IUtilisateurSolvard : public virtual IInterface {
 public:
  VR_INTERFACE(IUtilisateurSolvard, "{524F996C-A0D8-4586-9D3E-7CD5D98249B5}");
  virtual TypeEtatLanceurSolvard CommencerInstallation(int64_t ATickcountAbsFinValidite) = 0;
  virtual std::unique_ptr<TParametresSaisieMotsDePasseHebergement> LireOptionsSaisieMotDePasse() = 0;
  virtual void CreerEtInstallerCertificat() = 0;
  virtual void OuvrirConsole() = 0;
  virtual int64_t GetTickcountAbsFinValidite() = 0;
  virtual std::string DemanderNumeroFacture() = 0;
  virtual void ArmerRecuperationResultatCreation() = 0;
};

class TUtilisateurSolvard;

// One creation poll, 1000 ms after it is armed.
class TActionRecupererResultatCreationCertificat : public TActionDifferee {
 public:
  TActionRecupererResultatCreationCertificat(TUtilisateurSolvard* AUtilisateur, uint32_t aDelai);

 protected:
  void Lancer() override;

 private:
  TUtilisateurSolvard* FUtilisateur;
};

// Opens the console's address (an https address) in the user's browser.
using TOuvreurConsole = std::function<void(const std::string& AAdresse)>;

class TUtilisateurSolvard : public TObjetInterfacable, public virtual IUtilisateurSolvard {
 public:
  TUtilisateurSolvard(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat, IPtr<IAttente> AAttente);
  ~TUtilisateurSolvard() override;

  TypeEtatLanceurSolvard CommencerInstallation(int64_t ATickcountAbsFinValidite) override;
  std::unique_ptr<TParametresSaisieMotsDePasseHebergement> LireOptionsSaisieMotDePasse() override;
  void CreerEtInstallerCertificat() override;
  void OuvrirConsole() override;
  int64_t GetTickcountAbsFinValidite() override { return FTickcountAbsFinValidite; }
  std::string DemanderNumeroFacture() override;
  void ArmerRecuperationResultatCreation() override;

  // One creation poll.
  void RecupererResultatCreation();

  const std::string& NumeroHebergement() const { return FNumeroHebergement; }
  const IPtr<ICertificat>& Certificat() const { return FCertificat; }
  TInterrogationService& Service() { return *FService; }

  // The opener of the console's address (the system's default browser unless replaced).
  static void DefinirOuvreurConsole(TOuvreurConsole AOuvreur);

 protected:
  virtual TypeEtatLanceurSolvard DemanderGenerationMotDePasse() = 0;
  virtual std::string DemandeNumeroFacture() = 0;
  virtual std::string CreerCertificat() = 0;
  virtual bool DemanderCertificat(TRetourTelechargementCertificat& ARetour) = 0;
  virtual std::string DemanderUrlConsole() = 0;

  // The most derived constructor creates the service over the wait service that interrupts
  // requests (AttenteService).
  void CreerService(TSessionClientsHttp& ASessionHttp, const IPtr<IInformationApplication>& AInformationApplication);
  const IPtr<IAttente>& Attente() const { return FAttente; }
  // A wait window shown for the lifetime of the result (hidden when it goes).
  std::shared_ptr<void> AfficherAttente(bool AAvecInterruption, IPtr<IProgression>* AProgression = nullptr);
  const std::string& IdentifiantCreation() const { return FIdentifiantCreation; }

 private:
  int64_t FTickcountAbsFinValidite = 0;
  IPtr<IInvocateurMultiple<INotifResultatCreationCertificat>> FAbonnesCreation;
  std::string FNumeroHebergement;
  std::unique_ptr<TInterrogationService> FService;
  IPtr<ICertificat> FCertificat;
  std::unique_ptr<TActionRecupererResultatCreationCertificat> FRecuperationResultatCreation;
  std::string FIdentifiantCreation;
  IPtr<IAttente> FAttente;
  IPtr<IAttenteAvecInterruption> FAttenteService;
};
