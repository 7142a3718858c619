/*
 * Registers the form services in the extension dictionary and notes the identifier of each one it
 * added. Removal goes by that list, so a service registered earlier by other code is neither
 * replaced nor removed. The hint manager is held apart, in a static pointer, because it is not in
 * the dictionary.
 */
#include "forms/ServicesFormes.h"

#include <memory>
#include <vector>

#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/I_GestionGlobaleEvenements.h"
#include "forms/GestionSkin.h"
#include "forms/ImplGestionCacheImages.h"
#include "forms/ImplGestionMessageSimpleSkin.h"
#include "forms/NotificationsBarreTaches.h"
#include "forms/VrFichePatience.h"
#include "forms/VrHint.h"
#include "forms/VrMessages.h"
#include "forms/VrPoliceSymboles.h"

namespace {
// What we registered, last on top: a service someone registered before us stays theirs.
std::vector<TGUID>& Inscrits() {
  static std::vector<TGUID> l;
  return l;
}

std::unique_ptr<THintManager>& GestionnaireHints() {
  static std::unique_ptr<THintManager> g;
  return g;
}

void Inscrire(const TGUID& AGuid, IInterface* AService) {
  // Holding the service from the start lets the early return for a known identifier release the
  // unused object.
  IPtr<IInterface> garde(AService);
  if (TSingletonDictionnaireExtensions::Connait(AGuid)) return;
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(AGuid, garde);
  Inscrits().push_back(AGuid);
}
}  // namespace

void InstallerServicesFormes() {
  (void)ChargerPoliceSymboles();
  InstallerCurseursNommes();
  IPtr<IGestionMessageSimple> messages = CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true);
  Inscrire(IPileGestionMessageSimple::IID, static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(messages)));
  // The window colour set changes are announced through the global events when they run.
  IPtr<IGestionGlobaleEvenements> evenements;
  // Stays null when the global events are not registered yet, and the skin manager is then created
  // without a source; they must be registered before this call to be used.
  TGestionnaireInvocateursMultiples* source = nullptr;
  if (TSingletonDictionnaireExtensions::TryGet(evenements)) source = &evenements->GetGestionnaireInvocateurs();
  Inscrire(IGestionSkin::IID, static_cast<IInterface*>(Creer<TGestionSkin>(source)));
  Inscrire(IGestionCacheImages::IID, static_cast<IInterface*>(Creer<TGestionCacheImages>()));
  Inscrire(IInstanciateurFabriqueMerePatience::IID, static_cast<IInterface*>(Creer<TInstanciateurFabriqueMerePatienceSkin>()));
  // Together with the test in Inscrire, this check keeps a second call from creating a second hint
  // manager or listing a service twice.
  if (!GestionnaireHints()) GestionnaireHints() = std::make_unique<THintManager>();
  Inscrire(ITaskbarNotifications::IID, static_cast<IInterface*>(Creer<TNotificationsBarreTaches>()));
}

// Pending messages and the hint manager go while the services are still registered. The
// identifiers are then removed last added first, and the list is emptied so that a later install
// starts afresh.
void DesinstallerServicesFormes() {
  TPileMessagesEnAttente::Liberer();
  GestionnaireHints().reset();
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  for (auto it = Inscrits().rbegin(); it != Inscrits().rend(); ++it) d.SupprimerExtension(*it);
  Inscrits().clear();
}
