#pragma once
// How a batch of HTML mails reaches a sending method: converted into SMTP mails, confirmed before
// leaving, and reported at its end.

#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "ipc/I_Resultat.h"
#include "ipc/VrPatience.h"
#include "mail/TypesEMail.h"

class TCourrierHtml;
using TListeCourriersHtml = std::vector<std::unique_ptr<TCourrierHtml>>;

class ICallbackEMail : public virtual IInterface {
 public:
  VR_INTERFACE(ICallbackEMail, "{149053CA-C0B6-4DBD-970D-5B08CA2F3704}");
  virtual void SurFinEnvoi(const IPtr<IResultat>& AResultat, const std::string& ATrace) = 0;
};

// Receives the trace lines of a sending.
class ISuiviEnvoiEMail : public virtual IInterface {
 public:
  VR_INTERFACE(ISuiviEnvoiEMail, "{5A1F0C52-8E0B-4C7D-9A43-1C2E7F6B9D31}");
  virtual void AjouterTrace(const std::string& ALigne) = 0;
};

class IMethodeEnvoiEMail : public virtual IInterface {
 public:
  VR_INTERFACE(IMethodeEnvoiEMail, "{FFE91A49-CAE6-40B0-9B7D-AE6BBDB2EC1A}");
  virtual void Envoyer(IPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>& ACallback,
                       bool AOption) = 0;
  // The sender the method imposes; empty when the settings' sender applies.
  virtual TypeNomEtAdresseEMail GetExpediteur() = 0;
  virtual bool EstDisponible() = 0;
  virtual void DemanderInterruption(const std::string& AMessage) = 0;
  virtual void SetProgression(const IPtr<IProgression>& AProgression) = 0;
  virtual void SetSuiviEnvoi(const IPtr<ISuiviEnvoiEMail>& ASuivi) = 0;
};

class IConvertisseurEMail : public virtual IInterface {
 public:
  VR_INTERFACE(IConvertisseurEMail, "{66B23102-31BF-47B3-9B2F-9743944DCC2B}");
  virtual void Convertir(TypeCourriersSmtp& ACourriers, const TListeCourriersHtml& ACourriersHtml,
                         const TypeNomEtAdresseEMail& AExpediteurImpose, bool AInhiberCopieCourrier) = 0;
};

class IProtectionEnvoi : public virtual IInterface {
 public:
  VR_INTERFACE(IProtectionEnvoi, "{4135A525-A2B4-4F97-949E-576D42896ECA}");
  [[nodiscard]] virtual bool Confirmer() = 0;
  // The mails to examine, or null.
  virtual void SetCourriers(const TListeCourriersHtml* ACourriers) = 0;
};

struct TypeParametresEmail {
  IPtr<IMethodeEnvoiEMail> MethodeEnvoiEMail;
  IPtr<IConvertisseurEMail> ConvertisseurEMail;
  IPtr<IProtectionEnvoi> ProtectionEnvoi;

  bool MethodeIndisponible() const { return !MethodeEnvoiEMail || !MethodeEnvoiEMail->EstDisponible(); }
};
