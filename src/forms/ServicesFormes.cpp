#include "forms/ServicesFormes.h"

#include "core/I_MessageSimple.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "forms/ImplGestionMessageSimpleSkin.h"
#include "forms/VrFichePatience.h"
#include "forms/VrMessages.h"
#include "platform/canvas/Polices.h"

namespace {
const TGUID* const KServices[] = {&IPileGestionMessageSimple::IID, &IGestionSkin::IID, &IInstanciateurFabriqueMerePatience::IID};
}

void InstallerServicesFormes() {
  InitialiserPolices();
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  IPtr<IGestionMessageSimple> messages = CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true);
  d.AjouterExtension(IPileGestionMessageSimple::IID,
                     IPtr<IInterface>(static_cast<IInterface*>(Creer<TPileGestionMessageSimple>(messages))));
  d.AjouterExtension(IGestionSkin::IID, IPtr<IInterface>(static_cast<IInterface*>(Creer<TGestionSkin>())));
  d.AjouterExtension(IInstanciateurFabriqueMerePatience::IID,
                     IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurFabriqueMerePatienceSkin>())));
}

void DesinstallerServicesFormes() {
  TPileMessagesEnAttente::Liberer();
  auto& d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  for (auto it = std::rbegin(KServices); it != std::rend(KServices); ++it) d.SupprimerExtension(**it);
}
