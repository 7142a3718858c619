/*
 * Declares the hosting responsible's user object, which keeps his login values and invoice number
 * and supplies the steps that depend on the kind of user.
 */
#pragma once
// The hosting responsible's user object.

#include "net/I_ResponsableHebergement.h"

// The constructor does not create the service that the steps call. A derived class has to do it
// with CreerService, as TResponsableHebergementTm does.
class TResponsableHebergement : public TUtilisateurSolvard, public IResponsableHebergement {
 public:
  TResponsableHebergement(const std::string& ANumeroHebergement, IPtr<ICertificat> ACertificat, IPtr<IAttente> AAttente,
                          TypeLoginOffusque AAdresseEmail, TypeMotDePasseOffusque AMotDePasse);

  TypeLoginOffusque GetAdresseEmail() override { return FAdresseEmail; }
  TypeMotDePasseOffusque GetMotDePasse() override { return FMotDePasse; }
  std::string GetNumeroFacture() override { return FNumeroFacture; }
  void SetNumeroFacture(const std::string& ANumeroFacture) override { FNumeroFacture = ANumeroFacture; }

 protected:
  std::string DemandeNumeroFacture() override;
  std::string CreerCertificat() override;
  bool DemanderCertificat(TRetourTelechargementCertificat& ARetour) override;
  std::string DemanderUrlConsole() override;

  TypeLoginOffusque FAdresseEmail;
  TypeMotDePasseOffusque FMotDePasse;
  std::string FNumeroFacture;
};
