#pragma once
// The person connecting (the hosting responsible or the server administrator), driven step by step
// by the launcher frames: which step comes next, the password rules, the creation of the client
// certificate with the wait for its delivery, its installation, and the opening of the console.

#include <cstdint>
#include <exception>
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
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(UtilisateurSolvard_RS_AdresseConsoleNonSecurisee_S,
               "L'adresse de la console reçue du service n'est pas une adresse https : %0:s");
RESOURCESTRING(UtilisateurSolvard_RS_OuvertureConsoleImpossible_S, "Le navigateur n'a pas pu ouvrir la console d'hébergement : %0:s");
RESOURCESTRING(UtilisateurSolvard_RS_OuvreurIntrouvable_S,
               "le programme \"%0:s\" qui ouvre les adresses dans le navigateur est introuvable.");
RESOURCESTRING(UtilisateurSolvard_RS_OuvreurEchec_SD, "le programme \"%0:s\" a échoué (code %1:d).");
RESOURCESTRING(UtilisateurSolvard_RS_OuvreurEchecCause_SDS, "le programme \"%0:s\" a échoué : %2:s (code %1:d).");
// What the opener's exit codes that the user can act on mean.
RESOURCESTRING(UtilisateurSolvard_RS_OuvreurCode3, "aucun navigateur ni programme d'ouverture n'est installé");
RESOURCESTRING(UtilisateurSolvard_RS_OuvreurCode4, "le navigateur n'a pas pu ouvrir l'adresse");
RESOURCESTRING(UtilisateurSolvard_RS_OuvreurLancement_SS, "le programme \"%0:s\" n'a pas pu être lancé (%1:s).");

// The console's address could not be opened in the browser: the address, for the user to open it.
class EOuvertureConsoleImpossible : public Exception {
 public:
  EOuvertureConsoleImpossible(const std::string& ARaison, std::string AAdresse)
      : Exception(Format(LoadResString(UtilisateurSolvard_RS_OuvertureConsoleImpossible_S), {ARaison})), FAdresse(std::move(AAdresse)) {}
  const char* ClassName() const noexcept override { return "EOuvertureConsoleImpossible"; }
  const std::string& Adresse() const { return FAdresse; }

 private:
  std::string FAdresse;
};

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

// Opens the console's address (an https address) in the user's browser; raises when it could not.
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
  // Whether the certificate is the one this user installed (and not one found in the store).
  bool CertificatInstalleIci() const { return FCertificatInstalleIci; }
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
  bool FCertificatInstalleIci = false;
  std::unique_ptr<TActionRecupererResultatCreationCertificat> FRecuperationResultatCreation;
  // Transport failures of the polls in a row, and the last one once they ended the wait: the wait
  // ends with it, so the user reads its cause and the advice of any connection failure.
  int FEchecsTransportSuccessifs = 0;
  std::exception_ptr FEchecTransportCreation;
  std::string FIdentifiantCreation;
  IPtr<IAttente> FAttente;
  IPtr<IAttenteAvecInterruption> FAttenteService;
};
