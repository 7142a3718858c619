/*
 * Builds the global-events service through an installed factory and looks up its closing
 * notification in the singleton dictionary; before the service is registered the look-up gives
 * null.
 */
#include "ipc/ImplGestionGlobaleEvenements.h"

#include "core/SingletonDictionnaireExtensions.h"

TGestionGlobaleEvenements::TGestionGlobaleEvenements()
    : TObjetInterfacable(true),
      FGestionnaire(std::make_unique<TGestionnaireInvocateursMultiples>(geiAbandonner)),
      FNotifFermeture(geiAbandonner) {}

TNotifFermetureApplication* InvocateurFermetureApplication() {
  IPtr<IGestionGlobaleEvenements> service;
  if (!TSingletonDictionnaireExtensions::TryGet<IGestionGlobaleEvenements>(service)) return nullptr;
  // Only this class exposes the invoker; another implementation of the interface gives null.
  auto* objet = dynamic_cast<TGestionGlobaleEvenements*>(service.get());
  return objet ? &objet->NotifFermetureApplication() : nullptr;
}

void RecenserGestionGlobaleEvenements() {
  DefinirFabriqueGestionGlobaleEvenements(
      [] { return CreerInterface<IGestionGlobaleEvenements, TGestionGlobaleEvenements>(); });
}
