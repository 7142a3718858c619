/*
 * Simulates a service manager with a map of services and a small state machine. Demarrer and
 * Arreter only set a target and a pending state; no clock runs, and it is the state reads that
 * bring a service to its target. Creating, deleting, starting and stopping are also logged by name
 * in FAppels, refused calls included.
 */
#include <cerrno>

#include "platform/services/GestionnaireServices.h"

int32_t TGestionnaireServicesMemoire::Creer(const TDefinitionServiceSysteme& ADefinition) {
  FAppels.push_back("Creer " + ADefinition.Nom);
  if (FServices.count(ADefinition.Nom)) return EEXIST;
  FServices[ADefinition.Nom].Definition = ADefinition;
  return 0;
}

int32_t TGestionnaireServicesMemoire::Supprimer(const std::string& ANom) {
  FAppels.push_back("Supprimer " + ANom);
  auto it = FServices.find(ANom);
  if (it == FServices.end()) return ENOENT;
  // A running service is only marked; it goes when it stops.
  if (it->second.Etat.Etat != essArrete) {
    // From here on Lire, Lister and Demarrer treat the service as gone, but Arreter still accepts
    // it, and Creer answers EEXIST until a state read finds it stopped and erases it.
    it->second.MarqueSupprime = true;
    return 0;
  }
  FServices.erase(it);
  return 0;
}

int32_t TGestionnaireServicesMemoire::Lire(const std::string& ANom, TInfosServiceSysteme& AInfos) {
  auto it = FServices.find(ANom);
  if (it == FServices.end() || it->second.MarqueSupprime) return ENOENT;
  const TDefinitionServiceSysteme& d = it->second.Definition;
  AInfos.Nom = d.Nom;
  AInfos.Titre = d.Titre;
  AInfos.Description = d.Description;
  AInfos.LigneDeCommande.clear();
  for (const std::string& a : d.Arguments) {
    if (!AInfos.LigneDeCommande.empty()) AInfos.LigneDeCommande += ' ';
    // Only arguments containing a space are quoted, which keeps their limits visible in the joined
    // line.
    AInfos.LigneDeCommande += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  AInfos.ModeDemarrage = mdsAutomatique;
  // This counts as a state read too, so it uses up one of the pending reads.
  return LireEtat(ANom, AInfos.Etat);
}

std::vector<std::string> TGestionnaireServicesMemoire::Lister() {
  std::vector<std::string> r;
  for (auto& [nom, s] : FServices)
    if (!s.MarqueSupprime) r.push_back(nom);
  return r;
}

int32_t TGestionnaireServicesMemoire::Demarrer(const std::string& ANom) {
  FAppels.push_back("Demarrer " + ANom);
  auto it = FServices.find(ANom);
  if (it == FServices.end() || it->second.MarqueSupprime) return ENOENT;
  TService& s = it->second;
  // Only a running service is refused; a start during a pending start or stop sets the target
  // again and restarts the countdown.
  if (s.Etat.Etat == essDemarre) return EALREADY;
  s.Cible = essDemarre;
  s.Etat.Etat = essDemarrage;
  s.Etat.CheckPoint = 0;
  s.Etat.WaitHint = s.WaitHint;
  s.LecturesRestantes = s.Lenteur;
  return 0;
}

int32_t TGestionnaireServicesMemoire::Arreter(const std::string& ANom) {
  FAppels.push_back("Arreter " + ANom);
  auto it = FServices.find(ANom);
  if (it == FServices.end()) return ENOENT;
  TService& s = it->second;
  if (s.Etat.Etat == essArrete) return EALREADY;
  s.Cible = essArrete;
  s.Etat.Etat = essArret;
  s.Etat.CheckPoint = 0;
  s.Etat.WaitHint = s.WaitHint;
  s.LecturesRestantes = s.Lenteur;
  return 0;
}

int32_t TGestionnaireServicesMemoire::LireEtat(const std::string& ANom, TEtatServiceSysteme& AEtat) {
  auto it = FServices.find(ANom);
  if (it == FServices.end()) return ENOENT;
  TService& s = it->second;
  if (s.Etat.Etat == essDemarrage || s.Etat.Etat == essArret) {
    // With a slowness of 2, the first two reads answer the pending state, with checkpoints 1 and 2
    // if they are raised, and the third answers the final state. With 0 the first read already
    // settles it.
    if (s.LecturesRestantes > 0) {
      --s.LecturesRestantes;
      if (s.IncrementeCheckPoint) ++s.Etat.CheckPoint;
    } else if (s.Cible == essDemarre && s.EchecDemarrage != 0) {
      // The set exit code applies to starts alone, and to each one until it is changed; a stop
      // ends normally below.
      s.Etat = {essArrete, 0, 0, s.EchecDemarrage};
    } else {
      s.Etat = {s.Cible, 0, 0, 0};
    }
  }
  // Completes a deletion put off by Supprimer; the read that sees the stop already answers ENOENT.
  if (s.MarqueSupprime && s.Etat.Etat == essArrete) {
    FServices.erase(it);
    return ENOENT;
  }
  AEtat = s.Etat;
  return 0;
}

void TGestionnaireServicesMemoire::DefinirLenteur(const std::string& ANom, int ALectures, uint32_t AWaitHint,
                                                  bool AIncrementeCheckPoint) {
  // An unknown name gets an entry here, after which Creer answers EEXIST for it.
  TService& s = FServices[ANom];
  s.Lenteur = ALectures;
  s.WaitHint = AWaitHint;
  s.IncrementeCheckPoint = AIncrementeCheckPoint;
}

void TGestionnaireServicesMemoire::DefinirEchecDemarrage(const std::string& ANom, uint32_t AExitCode) {
  FServices[ANom].EchecDemarrage = AExitCode;
}

// The pointer stays valid until the service is erased, since map entries do not move.
const TDefinitionServiceSysteme* TGestionnaireServicesMemoire::Definition(const std::string& ANom) const {
  auto it = FServices.find(ANom);
  return it == FServices.end() ? nullptr : &it->second.Definition;
}
