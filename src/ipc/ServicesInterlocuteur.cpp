/*
 * Lets a connecting process discover what a peer offers and link itself to it. One side registers
 * a proxy describing the management service and answers with its proxy lists; the other builds an
 * identical proxy by hand, binds it to its invoker and makes that first call. The proxies received
 * are then bound and added to the local list, which is what makes the final constraint check
 * possible.
 */
#include "ipc/ServicesInterlocuteur.h"

#include "ipc/FSTout.h"

TServiceGestionProxies::TServiceGestionProxies(TListeProxiesServicesInvocables* AListe,
                                               TGestionnaireInvocateursMultiplesCS* AGestionnaire,
                                               IInterlocuteur* AInterlocuteur, TypeClasseFormatSerialisation AFormat)
    : TServiceInvocable(AListe), FGestionnaire(AGestionnaire), FInterlocuteur(AInterlocuteur), FFormat(AFormat) {}

void TServiceGestionProxies::CreerProxy() {
  RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<IServiceGestionProxies>(AutorisationsServiceGestionProxies), 0x80000000u, false,
      FFormat));
}

// Both the ordinary and the notification lists are requested for the caller's client type. A
// missing peer gives a null AGestion and a missing manager an empty notification list, so neither
// is an error.
void TServiceGestionProxies::RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                              IPtr<IGestionDonneesAnnexes>& AGestion,
                                              TypeTableauProxies& ATableauProxiesNotif) {
  ATableauProxies = FListe->TableauProxies(ATypeDeClient);
  AGestion = FInterlocuteur ? FInterlocuteur->GetGestionDonneesAnnexes() : nullptr;
  ATableauProxiesNotif = FGestionnaire ? FGestionnaire->TableauProxies(ATypeDeClient) : TypeTableauProxies{};
}

void ImporterProxies(TListeProxiesServicesInvocables& AListe, const IPtr<IInvocateurService>& AInvocateur,
                     TGestionnaireInvocateursMultiplesCS* AGestionnaire, TypeClasseFormatSerialisation AFormat,
                     IPtr<IGestionDonneesAnnexes>& AGestion) {
  // Cleared first, so the caller doesn't keep an earlier value if a later step throws.
  AGestion.reset();
  // Built locally because no proxy has been received yet. Interface, authorisations and the
  // 0x80000000 mask repeat those in CreerProxy, so change both places together.
  auto proxy = CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(
      TInfoServiceInvocableAuto::Creer<IServiceGestionProxies>(AutorisationsServiceGestionProxies), 0x80000000u, false,
      AFormat);
  proxy->SetInvocateur(AInvocateur);
  IPtr<IServiceGestionProxies> gestion;
  Supports<IServiceGestionProxies>(proxy, gestion);
  TypeTableauProxies proxies, notifications;
  gestion->RecupererProxies(AInvocateur->GetCodeClient(), proxies, AGestion, notifications);
  for (auto& p : proxies) {
    // Null entries are skipped here and in the notification list.
    if (!p) continue;
    p->SetInvocateur(AInvocateur);
    AListe.AjouterProxy(p);
  }
  if (AGestionnaire)
    for (auto& p : notifications)
      if (p) AGestionnaire->AjouterProxy(p, apiProxyDelencheInvocateur);
  // Must come after the list is filled, since the service is looked up among the proxies just
  // added; if it isn't found, the check is skipped.
  IPtr<IServiceVerificationContraintesApplicatives> verification;
  if (AListe.TryGetService(verification)) verification->VerifierContraintesApplicatives();
}

void TServiceVerificationContraintesApplicatives::CreerProxy() {
  auto info = TInfoServiceInvocableAuto::Creer<IServiceVerificationContraintesApplicatives>(0);
  if (auto* m = info->GetMethodeParNom("VerifierContraintesApplicatives")) m->AutorisationsSpeciales = 0x100;
  RecenserProxy(CreerInterface<IProxyServiceInvocable, TProxyGeneriqueServiceInvocable>(info, 0xFFFFFFFFu, false));
}
