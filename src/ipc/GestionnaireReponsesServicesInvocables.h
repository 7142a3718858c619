#pragma once
// Matches incoming responses and callbacks to the parties waiting for them: a party registers a
// subscriber and gets the exchange identifier that travels with the request and comes back.

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "ipc/I_ContexteSerialisation.h"

using TOctets = std::vector<uint8_t>;

class IAbonneReponseServiceInvocable : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneReponseServiceInvocable, "{4C1E9A37-D580-4B62-8F3A-27E6B0D95C14}");
  // A response (method number -1) or a callback with its bytes.
  virtual void RecevoirDonnees(int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte,
                               const TOctets& ADonnees, uint32_t AOptions) = 0;
  virtual void RecevoirErreur(std::exception_ptr AException) = 0;
  // The exchange is over; the message is empty unless interrupted.
  virtual void Terminer(bool AInterrompu, const std::string& AMessage) = 0;
};

class IGestionnaireReponsesServicesInvocables : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionnaireReponsesServicesInvocables, "{8E3B6D21-5F07-4C9A-B4E8-D19A2C7F0B63}");
  virtual int32_t Enregistrer(const IPtr<IAbonneReponseServiceInvocable>& AAbonne) = 0;
  virtual void OublierRecents() = 0;
  virtual void TerminerRecents(const std::string& AMessage) = 0;
  virtual void DistribuerReponse(int32_t AIdEchange, int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte,
                                 const TOctets& ADonnees, uint32_t AOptions) = 0;
  virtual void DistribuerErreur(int32_t AIdEchange, std::exception_ptr AException) = 0;
  // AIdEchange 0: every exchange.
  virtual void TerminerEchange(int32_t AIdEchange, bool AInterrompu, const std::string& AMessage) = 0;
  virtual bool EstVide() = 0;
};

class TGestionnaireReponsesServicesInvocables : public TObjetInterfacable, public IGestionnaireReponsesServicesInvocables {
 public:
  TGestionnaireReponsesServicesInvocables() : TObjetInterfacable(true) {}
  int32_t Enregistrer(const IPtr<IAbonneReponseServiceInvocable>& AAbonne) override;
  void OublierRecents() override { FRecents.clear(); }
  void TerminerRecents(const std::string& AMessage) override;
  void DistribuerReponse(int32_t AIdEchange, int32_t AIndiceMethode, const IPtr<IContexteSerialisation>& AContexte,
                         const TOctets& ADonnees, uint32_t AOptions) override;
  void DistribuerErreur(int32_t AIdEchange, std::exception_ptr AException) override;
  void TerminerEchange(int32_t AIdEchange, bool AInterrompu, const std::string& AMessage) override;
  bool EstVide() override { return FAbonnes.empty(); }

  // Tests: the last identifier given.
  void SetDernierIdentifiant(int32_t AValeur) { FDernier = AValeur; }

 private:
  std::map<int32_t, IPtr<IAbonneReponseServiceInvocable>> FAbonnes;
  int32_t FDernier = 0;
  std::vector<int32_t> FRecents;
};
