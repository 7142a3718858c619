#pragma once
// The two services every ordinary peer offers from its activation: the proxy-management service
// (a connecting process obtains the proxies of the services offered here) and the check of the
// application's constraints on a connection.

#include <vector>

#include "ipc/I_Interlocuteur.h"
#include "ipc/InvocateurMultipleCS.h"
#include "ipc/ProxyServiceInvocable.h"
#include "ipc/SerialisationAuto.h"

using TypeTableauProxies = std::vector<IPtr<IProxyServiceInvocable>>;

#define IServiceGestionProxies_METHODES(M)                                                             \
  M(void, RecupererProxies, (in, uint32_t, ATypeDeClient), (out, TypeTableauProxies, ATableauProxies), \
    (out, IPtr<IGestionDonneesAnnexes>, AGestion), (out, TypeTableauProxies, ATableauProxiesNotif))
VR_INTERFACE_INVOCABLE(IServiceGestionProxies, IInterface, "{0EC02013-FAA4-4916-BCD2-556B43D6F34E}",
                       IServiceGestionProxies_METHODES);

#define IServiceVerificationContraintesApplicatives_METHODES(M) M(void, VerifierContraintesApplicatives)
VR_INTERFACE_INVOCABLE(IServiceVerificationContraintesApplicatives, IInterface,
                       "{2B4A0BFE-B59B-4C21-BDD7-CF45DED5021E}", IServiceVerificationContraintesApplicatives_METHODES);

inline constexpr uint32_t AutorisationsServiceGestionProxies = 0x8100;

class TServiceGestionProxies : public TServiceInvocable, public virtual IServiceGestionProxies {
 public:
  TServiceGestionProxies(TListeProxiesServicesInvocables* AListe, TGestionnaireInvocateursMultiplesCS* AGestionnaire,
                         IInterlocuteur* AInterlocuteur, TypeClasseFormatSerialisation AFormat);
  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies, IPtr<IGestionDonneesAnnexes>& AGestion,
                        TypeTableauProxies& ATableauProxiesNotif) override;

 protected:
  void CreerProxy() override;

 private:
  TGestionnaireInvocateursMultiplesCS* FGestionnaire;
  IInterlocuteur* FInterlocuteur;
  TypeClasseFormatSerialisation FFormat;
};

// Obtains the services of a remote peer through invoker AInvocateur (its proxy-management
// service), fills the list and links the notification proxies; then asks the remote side to
// check the application's constraints when it offers that service.
void ImporterProxies(TListeProxiesServicesInvocables& AListe, const IPtr<IInvocateurService>& AInvocateur,
                     TGestionnaireInvocateursMultiplesCS* AGestionnaire, TypeClasseFormatSerialisation AFormat,
                     IPtr<IGestionDonneesAnnexes>& AGestion);

class TServiceVerificationContraintesApplicatives : public TServiceInvocable,
                                                     public virtual IServiceVerificationContraintesApplicatives {
 public:
  TServiceVerificationContraintesApplicatives(TListeProxiesServicesInvocables* AListe, IInterlocuteur* AInterlocuteur)
      : TServiceInvocable(AListe), FInterlocuteur(AInterlocuteur) {}
  void VerifierContraintesApplicatives() override { FInterlocuteur->VerifierContraintesApplicatives(); }

 protected:
  void CreerProxy() override;

 private:
  IInterlocuteur* FInterlocuteur;
};
