/*
 * Declares the administrator's user object and the timed action that drives its polling. The
 * object owns the action, and the action calls back into it when the delay has passed; the object
 * then either notifies its subscribers or arms the same action again. Values entered by the user,
 * such as the activation code and the new password, are placed through the setters and read later
 * when the certificate is created.
 */
#pragma once
// The server administrator's user object.

#include <memory>

#include "core/ActionDifferee.h"
#include "core/ClientHttp.h"
#include "core/I_InformationApplication.h"
#include "net/I_AdministrateurTm.h"

class TAdministrateurTm;

// One poll of the activation-code e-mail's report, 1000 ms after it is armed.
class TActionRecupererResultatEnvoiMail : public TActionDifferee {
 public:
  TActionRecupererResultatEnvoiMail(TAdministrateurTm* AUtilisateurAdministrateur, uint32_t aDelai);

 protected:
  void Lancer() override;

 private:
  // A plain pointer, not a counted one: the administrator owns this action, so a counted reference
  // back would form a cycle and keep both alive.
  TAdministrateurTm* FUtilisateurAdministrateur;
};

class TAdministrateurTm : public TUtilisateurSolvard, public IAdministrateurTm {
 public:
  TAdministrateurTm(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat, IPtr<IAttente> AAttente,
                    TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse, TSessionClientsHttp& ASessionHttp,
                    const IPtr<IInformationApplication>& AInformationApplication);
  ~TAdministrateurTm() override;

  void LancerRecuperationResultatEnvoiMail() override;
  TypeLoginOffusque GetLogin() override { return FLogin; }
  TypeMotDePasseOffusque GetMotDePasse() override { return FMotDePasse; }
  TypeMotDePasseOffusque GetNouveauMotDePasse() override { return FNouveauMotDePasse; }
  void SetNouveauMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) override { FNouveauMotDePasse = AMotDePasse; }
  TypeMotDePasseOffusque GetCodeActivation() override { return FCodeActivation; }
  void SetCodeActivation(const TypeMotDePasseOffusque& ACode) override { FCodeActivation = ACode; }
  std::string GetEmailUtilise() override { return FEmailUtilise; }
  void SetEmailUtilise(const std::string& AEmail) override { FEmailUtilise = AEmail; }
  bool GetForcerPersonnalisationMdP() override { return FForcerPersonnalisationMdP; }
  void SetForcerPersonnalisationMdP(bool AValeur) override { FForcerPersonnalisationMdP = AValeur; }
  // Returns the very object used for notifying, so a subscription made through it receives the
  // polling result. Subscribe before starting the polling in order not to miss it.
  IPtr<IInvocateurMultiple<INotifResultatEnvoiMail>> GetNotificationsResultatEnvoiMail() override {
    return FAbonnesEnvoiMail;
  }
  // Filled by DemanderGenerationMotDePasse and empty before it, so polling makes sense after that
  // step.
  const std::string& IdentifiantEnvoiMail() const { return FIdentifiantEnvoiMail; }

  // One poll of the e-mail's report.
  void RecupererResultatEnvoiMail();

 protected:
  TypeEtatLanceurSolvard DemanderGenerationMotDePasse() override;
  // An administrator has no invoice number step: his certificate creation sends the activation
  // code instead, so this returns an empty text without calling the service.
  std::string DemandeNumeroFacture() override { return {}; }
  std::string CreerCertificat() override;
  bool DemanderCertificat(TRetourTelechargementCertificat& ARetour) override;
  std::string DemanderUrlConsole() override;

 private:
  TypeLoginOffusque FLogin;
  // The password in force. CreerCertificat replaces it with the new one when that is not empty,
  // and later calls then use the replacement.
  TypeMotDePasseOffusque FMotDePasse;
  TypeMotDePasseOffusque FNouveauMotDePasse;
  TypeMotDePasseOffusque FCodeActivation;
  std::string FEmailUtilise;
  std::string FIdentifiantEnvoiMail;
  bool FForcerPersonnalisationMdP = false;
  // Created on the first arming and reused afterwards; null means that polling was not started.
  std::unique_ptr<TActionRecupererResultatEnvoiMail> FRecuperationResultatEnvoiMail;
  IPtr<IInvocateurMultiple<INotifResultatEnvoiMail>> FAbonnesEnvoiMail;
};
