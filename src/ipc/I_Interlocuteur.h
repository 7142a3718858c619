#pragma once
// Peers: the addressable end points of the program's inter-process communication, and what they
// exchange messages through (intermediaries: the channel object of a pipe connection, or another
// peer of the same process).

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/InvocateurMultiple.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Interface.h"

using TOctets = std::vector<uint8_t>;

class IRefJsonObject;
class IInvocateurService;
class IInterlocuteur;

// Message flags.
inline constexpr uint32_t OptDeclarationRoutes = 0x1;
inline constexpr uint32_t OptRetraitRoutes = 0x2;
inline constexpr uint32_t OptRequete = 0x4;
inline constexpr uint32_t OptReponse = 0x8;
inline constexpr uint32_t OptNotification = 0x10;
inline constexpr uint32_t OptDiffere = 0x20;
inline constexpr uint32_t OptRetourExpediteur = 0x40;
inline constexpr uint32_t OptChiffrementInitial = 0x100;
inline constexpr uint32_t OptCompresse = 0x400;
inline constexpr uint32_t OptRecu = 0x1000;
inline constexpr uint32_t OptNotificationCiblee = 0x2000;
inline constexpr uint32_t OptSondeRoute = 0x4000;
inline constexpr uint32_t OptSansDonneesAnnexes = 0x8000;
inline constexpr uint32_t OptSansReponse = 0x80000;
inline constexpr uint32_t OptCallback = 0x100000;
inline constexpr uint32_t OptDonneesChiffrement = 0x200000;
inline constexpr uint32_t OptFermetureCanal = 0x400000;
inline constexpr uint32_t OptNotificationSansChiffrementNegocie = 0x01000000;
inline constexpr uint32_t OptNonInterruptible = 0x40000000;

class IIntermediaire : public virtual IInterface {
 public:
  VR_INTERFACE(IIntermediaire, "{3F8A2C71-6B0D-4E95-A217-C4E9D08B5F36}");
  virtual IPtr<IRefJsonObject> GetInfoProtection() = 0;
  // Hands a message to this node, naming the node it comes from.
  virtual void TransmettreMessage(const IPtr<IIntermediaire>& AExpediteur, const TGUID& ASource,
                                  const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions,
                                  const TOctets& ADonnees) = 0;
};

class IIntermediaireCommunication : public virtual IIntermediaire {
 public:
  VR_INTERFACE(IIntermediaireCommunication, "{9D4B7E05-1A6C-4F28-B93E-5C0A2F7D6E81}");
  // Key material of the negotiated cipher (empty: none).
  virtual void DefinirDonneesChiffrement(const TOctets& ADonnees) = 0;
  virtual void FermerCanal() = 0;
};

class IFabriqueInvocateursInterlocuteurs : public virtual IInterface {
 public:
  VR_INTERFACE(IFabriqueInvocateursInterlocuteurs, "{A17C3E98-4D2B-4F60-8E15-B9D3C6A0F247}");
  // AIdEchange 0: a service invoker towards ADestination; otherwise a callback invoker within
  // that exchange.
  virtual void CreerInvocateur(IPtr<IInvocateurService>& AInvocateur, const IPtr<IInterlocuteur>& AInterlocuteur,
                               const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions) = 0;
};

class IConnecteurInterlocuteur : public virtual IInterface {
 public:
  VR_INTERFACE(IConnecteurInterlocuteur, "{62E0B4D9-8C31-4A7F-95D6-1F3A7C2E8B04}");
  virtual bool EstActif() = 0;
  virtual void Activer(bool AActif) = 0;
  virtual IPtr<IFabriqueInvocateursInterlocuteurs> GetFournisseurServices() = 0;
};

class IAbonneInterlocuteur : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneInterlocuteur, "{B5D82F37-0E4A-4C19-A6B3-72D9E1F05C68}");
  virtual void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  virtual void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // A subscriber that objects sets AException (it then owns the object until the peer raises it).
  virtual void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                                      std::exception_ptr& AException) = 0;
  virtual void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurTrace(const std::string& AMessage) = 0;
  virtual void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const std::string& AMessage, bool AFatale) = 0;
  virtual void SurEnvoiNotification(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible,
                                    uint32_t AAutorisations, bool& AAutoriserEnvoi) = 0;
  virtual void SurActivationConnecteur() = 0;
  virtual void SurDesactivationConnecteur() = 0;
};

template <>
class TDiffuseur<IAbonneInterlocuteur> : public TDiffuseurBase<IAbonneInterlocuteur> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void SurConnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurConnexion(AInterlocuteur); });
  }
  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurDeconnexion(AInterlocuteur); });
  }
  void SurVerificationContraintesApplicatives(const TGUID& AId, std::exception_ptr& AException) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurVerificationContraintesApplicatives(AId, AException); });
  }
  void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurAjoutIdentifiantImage(AIdentifiant); });
  }
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurSuppressionIdentifiantImage(AIdentifiant); });
  }
  void SurTrace(const std::string& AMessage) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurTrace(AMessage); });
  }
  void SurErreur(const IPtr<IInterlocuteur>& AInterlocuteur, const std::string& AMessage, bool AFatale) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurErreur(AInterlocuteur, AMessage, AFatale); });
  }
  void SurEnvoiNotification(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible, uint32_t AAutorisations,
                            bool& AAutoriserEnvoi) override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurEnvoiNotification(AInterlocuteur, AIdCible, AAutorisations, AAutoriserEnvoi); });
  }
  void SurActivationConnecteur() override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurActivationConnecteur(); });
  }
  void SurDesactivationConnecteur() override {
    Diffuser([&](IAbonneInterlocuteur& a) { a.SurDesactivationConnecteur(); });
  }
};
