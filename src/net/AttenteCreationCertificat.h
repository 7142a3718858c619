#pragma once
// The wait for the certificate the hosting service is creating: it ends with the certificate, the
// service's error, the deadline, the user's interruption or the application's end; once ended it
// stays ended.

#include <cstdint>
#include <string>
#include <vector>

#include "core/I_Attente.h"
#include "core/ObjetInterfacable.h"
#include "core/Offuscation.h"
#include "ipc/InvocateurMultiple.h"
#include "ipc/VrPatience.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(AttenteCreationCertificat_RS_Timeout, "Impossible de créer le certificat.");
RESOURCESTRING(AttenteCreationCertificat_RS_InterruptionAttente, "La demande de création de certificat a bien été annulée.");

class INotifResultatCreationCertificat : public virtual IInterface {
 public:
  VR_INTERFACE(INotifResultatCreationCertificat, "{DBF99EB6-14C1-41FE-BB50-26653E2C3460}");
  virtual void SurReception(const std::vector<uint8_t>& ACertificat, const TypeMotDePasseOffusque& AMotDePasse) = 0;
  virtual void SurErreur(const std::string& AMessage, const std::string& ATitre) = 0;
};

template <>
class TDiffuseur<INotifResultatCreationCertificat> : public TDiffuseurBase<INotifResultatCreationCertificat> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void SurReception(const std::vector<uint8_t>& ACertificat, const TypeMotDePasseOffusque& AMotDePasse) override {
    Diffuser([&](INotifResultatCreationCertificat& a) { a.SurReception(ACertificat, AMotDePasse); });
  }
  void SurErreur(const std::string& AMessage, const std::string& ATitre) override {
    Diffuser([&](INotifResultatCreationCertificat& a) { a.SurErreur(AMessage, ATitre); });
  }
};

enum TypeEtatAttenteCreation : uint8_t {
  eacDelaiDepasse,      // 0: the deadline passed
  eacRecu,              // 1: the certificate came
  eacErreur,            // 2: the service or the poll failed
  eacArretApplication,  // 3: the application is ending
  eacInterruption,      // 4: the user cancelled
};

class TAttenteCreationCertificat : public TObjetInterfacable,
                                   public INotifResultatCreationCertificat,
                                   public IConditionFinDAttente {
 public:
  // AEcheance: tick count (ms) after which the wait ends; ASourceAnnulation: the progress whose
  // interrupt button cancels (may be null).
  TAttenteCreationCertificat(int64_t AEcheance, IPtr<IProgression> ASourceAnnulation);

  void SurReception(const std::vector<uint8_t>& ACertificat, const TypeMotDePasseOffusque& AMotDePasse) override;
  void SurErreur(const std::string& AMessage, const std::string& ATitre) override;
  bool EstTerminee(bool AArretApplication, bool ATraitementPermis) override;

  bool Termine() const { return FTermine; }
  TypeEtatAttenteCreation Etat() const { return FEtat; }
  const std::string& Titre() const { return FTitre; }
  const std::string& Message() const { return FMessage; }
  const std::vector<uint8_t>& Certificat() const { return FCertificat; }
  const TypeMotDePasseOffusque& MotDePasseCertificat() const { return FMotDePasseCertificat; }

 private:
  void Terminer(TypeEtatAttenteCreation AEtat, std::string ATitre, std::string AMessage);

  int64_t FEcheance;
  IPtr<IProgression> FSourceAnnulation;
  bool FTermine = false;
  TypeEtatAttenteCreation FEtat = eacDelaiDepasse;
  std::string FTitre;
  std::string FMessage;
  std::vector<uint8_t> FCertificat;
  TypeMotDePasseOffusque FMotDePasseCertificat;
};
