/*
 * Declares the administrator's account data and the notification that tells how sending the e-mail
 * ended. The sending's outcome reaches subscribers as either SurReception or SurErreur, through
 * the TDiffuseur specialisation that relays each call. Subscribers register with the object
 * returned by GetNotificationsResultatEnvoiMail.
 */
#pragma once
// The server administrator: identified by a login and a password; receives an activation code by
// e-mail and may have to choose a new password first.

#include <string>

#include "core/Offuscation.h"
#include "ipc/InvocateurMultiple.h"
#include "net/UtilisateurSolvard.h"

class INotifResultatEnvoiMail : public virtual IInterface {
 public:
  VR_INTERFACE(INotifResultatEnvoiMail, "{89E40445-93CC-404C-A0F1-FBE5BD141F30}");
  virtual void SurReception() = 0;
  virtual void SurErreur(const std::string& AMessage, const std::string& ATitre) = 0;
};

// This specialisation must be declared before anything instantiates TDiffuseur for the interface.
// A pure virtual method added to INotifResultatEnvoiMail needs a relay here as well, or the class
// becomes abstract.
template <>
class TDiffuseur<INotifResultatEnvoiMail> : public TDiffuseurBase<INotifResultatEnvoiMail> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void SurReception() override {
    Diffuser([&](INotifResultatEnvoiMail& a) { a.SurReception(); });
  }
  void SurErreur(const std::string& AMessage, const std::string& ATitre) override {
    // The lambda holds both strings by reference, so it may run only while this call lasts.
    Diffuser([&](INotifResultatEnvoiMail& a) { a.SurErreur(AMessage, ATitre); });
  }
};

class IAdministrateurTm : public virtual IUtilisateurSolvard {
 public:
  VR_INTERFACE(IAdministrateurTm, "{DCE101A1-885B-4267-872C-FD3DA0D2C9D5}");
  virtual void LancerRecuperationResultatEnvoiMail() = 0;
  virtual TypeLoginOffusque GetLogin() = 0;
  virtual TypeMotDePasseOffusque GetMotDePasse() = 0;
  virtual TypeMotDePasseOffusque GetNouveauMotDePasse() = 0;
  virtual void SetNouveauMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) = 0;
  virtual TypeMotDePasseOffusque GetCodeActivation() = 0;
  virtual void SetCodeActivation(const TypeMotDePasseOffusque& ACode) = 0;
  virtual std::string GetEmailUtilise() = 0;
  virtual void SetEmailUtilise(const std::string& AEmail) = 0;
  virtual bool GetForcerPersonnalisationMdP() = 0;
  virtual void SetForcerPersonnalisationMdP(bool AValeur) = 0;
  virtual IPtr<IInvocateurMultiple<INotifResultatEnvoiMail>> GetNotificationsResultatEnvoiMail() = 0;
};
