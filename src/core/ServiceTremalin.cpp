/*
 * Keeps the registered services in lists by trigger and priority, and runs them on request.
 * Ajouter files a service, Invoquer makes one pass over a trigger's three lists, and Arreter
 * empties them for good. The state shared by these static methods lives in one object created on
 * first use. The wait condition at the end drives the main-loop trigger by calling Invoquer each
 * time processing is permitted.
 */
#include "core/ServiceTremalin.h"

#include <algorithm>

#include "core/I_Attente.h"
#include "platform/rtl/Exception.h"

// A refusal leaves the counter alone, so Sortir must be called only after a true answer.
bool TServiceTremalinNonReentrant::Entrer() {
  if (FEntrees != 0) return false;
  ++FEntrees;
  return true;
}

TServicesApplication::TEtat& TServicesApplication::Etat() {
  // Never destroyed: the late finalisation (Finaliser) may run after the static destructors.
  static TEtat* etat = new TEtat;
  return *etat;
}

void TServicesApplication::CreerListes() {
  TEtat& e = Etat();
  // Finaliser resets this flag, so a later use registers the class for finalisation again.
  if (e.ListesCreees) return;
  e.ListesCreees = true;
  Recenser<TServicesApplication>(cfFinalisationPrecoce);
}

TypeDeclenchementServiceTremalin TServicesApplication::Replier(TypeDeclenchementServiceTremalin ADeclenchement) {
  // The answer depends on the flag at the time of the call: a service filed under idle before the
  // main loop starts stays there until it is added again.
  if (ADeclenchement == dsiBouclePrincApp && !Etat().BouclePrincipaleActive) return dsiIdle;
  return ADeclenchement;
}

bool TServicesApplication::Ajouter(const IPtr<IServiceTremalin>& AServiceTremalin,
                                   TypeDeclenchementServiceTremalin ADeclenchement,
                                   TypePrioriteServiceTremalin APriorite, bool AActiverService) {
  if (Etat().ArretEnCours[ADeclenchement]) throw Exception(LoadResString(I_Attente_RS_ArretApplication));
  const TypeDeclenchementServiceTremalin declenchement = Replier(ADeclenchement);
  CreerListes();
  // Removing first keeps a service in a single list, whatever its former trigger or priority.
  const bool nouveau = !Enlever(AServiceTremalin);
  Etat().Listes[declenchement][APriorite].push_back(AServiceTremalin);
  if (AActiverService) AServiceTremalin->Activer(true);
  return nouveau;
}

bool TServicesApplication::Enlever(const IPtr<IServiceTremalin>& AServiceTremalin) {
  TEtat& e = Etat();
  if (!e.ListesCreees) return false;
  bool enleve = false;
  for (auto& declenchement : e.Listes) {
    for (auto& liste : declenchement) {
      auto it = std::find(liste.begin(), liste.end(), AServiceTremalin);
      if (it != liste.end()) {
        liste.erase(it);
        enleve = true;
        break;
      }
    }
  }
  return enleve;
}

bool TServicesApplication::Invoquer(TypeDeclenchementServiceTremalin ADeclenchement) {
  const TypeDeclenchementServiceTremalin declenchement = Replier(ADeclenchement);
  CreerListes();
  bool resultat = true;
  for (int priorite = psiEnPremier; priorite <= psiEnDernier; ++priorite) {
    // A copy: services added or removed during the pass do not disturb it.
    const TListe copie = Etat().Listes[declenchement][priorite];
    for (const auto& service : copie) {
      // Entrer comes last, so that it is called only for an active service and each success is
      // matched by one Sortir. A skipped service does not affect the result.
      if (!service->EstActif() || !service->Entrer()) continue;
      try {
        const bool fini = service->Executer();
        resultat = resultat && fini;
      } catch (const Exception&) {
        // A failing service stays in place; its answer does not count.
      } catch (...) {
        // The Sortir below is not reached when the exception goes on, and without this one the
        // service would refuse later passes.
        service->Sortir();
        throw;
      }
      service->Sortir();
    }
  }
  return resultat;
}

void TServicesApplication::Arreter(TypeDeclenchementServiceTremalin ADeclenchement) {
  TEtat& e = Etat();
  // Set before the services are switched off: one that tries to register again for this trigger
  // from Activer gets the exception.
  e.ArretEnCours[ADeclenchement] = true;
  if (!e.ListesCreees) return;
  for (auto& liste : e.Listes[ADeclenchement]) {
    const TListe services = std::move(liste);
    liste.clear();
    for (const auto& service : services) service->Activer(false);
  }
}

bool TServicesApplication::GetArretEnCours(TypeDeclenchementServiceTremalin ADeclenchement) {
  return Etat().ArretEnCours[ADeclenchement];
}

bool TServicesApplication::BouclePrincipaleActive() { return Etat().BouclePrincipaleActive; }

void TServicesApplication::SetBouclePrincipaleActive(bool AActive) { Etat().BouclePrincipaleActive = AActive; }

void TServicesApplication::Finaliser() {
  TEtat& e = Etat();
  // The services are released when this local goes out of scope, after the state was reset, so a
  // destructor that calls back finds empty lists.
  auto listes = std::move(e.Listes);
  e.Listes = {};
  e.ListesCreees = false;
}

IPtr<IConditionFinDAttente> TConditionAttenteBouclePrincipale::CreerCondition() {
  return CreerInterface<IConditionFinDAttente, TConditionAttenteBouclePrincipale>();
}

bool TConditionAttenteBouclePrincipale::EstTerminee(bool /*AArretApplication*/, bool ATraitementPermis) {
  if (!ATraitementPermis) return false;
  return !TServicesApplication::Invoquer(dsiBouclePrincApp);
}
