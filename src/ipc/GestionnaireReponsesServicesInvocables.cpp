/*
 * Hands out exchange identifiers and leads what comes back to the subscriber registered under
 * them. A callback leaves the subscription in place, while a response, an error or an explicit end
 * removes it and then calls Terminer. Data for an unknown identifier is dropped silently.
 */
#include "ipc/GestionnaireReponsesServicesInvocables.h"

#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

int32_t TGestionnaireReponsesServicesInvocables::Enregistrer(const IPtr<IAbonneReponseServiceInvocable>& AAbonne) {
  // After 2147483647 numbering restarts at 1, which avoids signed overflow and keeps 0 free for
  // its meaning of every exchange in TerminerEchange.
  if (FDernier == std::numeric_limits<int32_t>::max()) FDernier = 0;
  int32_t id = FDernier + 1;
  // Possible only after a restart, when an old exchange still holds the number.
  if (FAbonnes.count(id)) throw EListError(Format("Duplicates not allowed (%d)", {id}));
  FDernier = id;
  FAbonnes[id] = AAbonne;
  FRecents.push_back(id);
  return id;
}

void TGestionnaireReponsesServicesInvocables::TerminerRecents(const std::string& AMessage) {
  std::vector<int32_t> recents = std::move(FRecents);
  FRecents.clear();
  // Exchanges that ended in the meantime are still listed in FRecents; TerminerEchange ignores
  // them.
  for (int32_t id : recents) TerminerEchange(id, true, AMessage);
}

void TGestionnaireReponsesServicesInvocables::DistribuerReponse(int32_t AIdEchange, int32_t AIndiceMethode,
                                                                const IPtr<IContexteSerialisation>& AContexte,
                                                                const TOctets& ADonnees, uint32_t AOptions) {
  auto it = FAbonnes.find(AIdEchange);
  if (it == FAbonnes.end()) return;
  // This local reference keeps the subscriber usable after its map entry is erased.
  IPtr<IAbonneReponseServiceInvocable> abonne = it->second;
  if (AIndiceMethode != -1) {
    abonne->RecevoirDonnees(AIndiceMethode, AContexte, ADonnees, AOptions);
    return;
  }
  // Erased before the calls, so a subscriber that re-enters the manager finds its exchange already
  // gone and cannot be terminated twice.
  FAbonnes.erase(it);
  abonne->RecevoirDonnees(-1, AContexte, ADonnees, AOptions);
  abonne->Terminer(false, {});
}

void TGestionnaireReponsesServicesInvocables::DistribuerErreur(int32_t AIdEchange, std::exception_ptr AException) {
  auto it = FAbonnes.find(AIdEchange);
  if (it == FAbonnes.end()) return;
  IPtr<IAbonneReponseServiceInvocable> abonne = it->second;
  FAbonnes.erase(it);
  abonne->RecevoirErreur(std::move(AException));
  abonne->Terminer(false, {});
}

void TGestionnaireReponsesServicesInvocables::TerminerEchange(int32_t AIdEchange, bool AInterrompu,
                                                              const std::string& AMessage) {
  if (AIdEchange == 0) {
    // The map is moved out first, so a subscriber may register a new exchange from Terminer
    // without disturbing the loop.
    auto abonnes = std::move(FAbonnes);
    FAbonnes.clear();
    for (auto& [id, a] : abonnes) a->Terminer(AInterrompu, AMessage);
    return;
  }
  auto it = FAbonnes.find(AIdEchange);
  if (it == FAbonnes.end()) return;
  IPtr<IAbonneReponseServiceInvocable> abonne = it->second;
  FAbonnes.erase(it);
  abonne->Terminer(AInterrompu, AMessage);
}
