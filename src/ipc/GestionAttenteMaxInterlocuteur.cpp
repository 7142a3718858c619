/*
 * Keeps track of service calls waiting for a peer's response and lets the user see and break off
 * the wait. The first recorded exchange activates an idle service and removing the last one
 * deactivates it; in between, each pass of that service calls Verifier. The patience class adds an
 * hourglass cursor and a progress window that appears after a delay. When the window reports an
 * interruption request, every recorded exchange is told to stop waiting, and new ones are refused
 * until the list has emptied.
 */
#include "ipc/GestionAttenteMaxInterlocuteur.h"

#include <atomic>

#include "core/VrTickCount.h"
#include "ipc/FabriqueProgression.h"
#include "platform/ui/Application.h"

namespace {

// Atomic, so CurseurEcran can read it without a lock.
std::atomic<int32_t> GCurseurEcran{0};

// The cursor over every window of the program, when it has a window layer.
void DefinirCurseurEcran(int32_t ACurseur) {
  // Stored before the window layer is consulted, so CurseurEcran gives the right value even when
  // no application object exists.
  GCurseurEcran = ACurseur;
  if (TApplication* a = ApplicationSiCreee()) a->SetCurseurGlobal(ACurseur);
}

class TInfoEchangeInterlocuteur : public TObjetInterfacable, public IInfoEchangeInterlocuteur {
 public:
  TInfoEchangeInterlocuteur(IPtr<IInterlocuteur> AInterlocuteur, const TGUID& ASource, const TGUID& ADestination,
                            int32_t AIdEchange, uint32_t AOptions)
      : TObjetInterfacable(true), FInterlocuteur(std::move(AInterlocuteur)), FSource(ASource), FDestination(ADestination),
        FIdEchange(AIdEchange), FOptions(AOptions) {}
  IPtr<IInterlocuteur> GetInterlocuteur() override { return FInterlocuteur; }
  int32_t GetIdEchange() override { return FIdEchange; }
  void Interrompre(const std::string& AMessage) override {
    // InterrompreAttente needs the complete routing of the call, which is why source, destination
    // and options are kept although RetirerEchange looks only at the peer and the identifier.
    FInterlocuteur->InterrompreAttente(FSource, FDestination, FIdEchange, FOptions, AMessage);
  }

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
  TGUID FSource, FDestination;
  int32_t FIdEchange;
  uint32_t FOptions;
};

class TServiceAttenteMaxInterlocuteur : public TServiceTremalinNonReentrant {
 public:
  explicit TServiceAttenteMaxInterlocuteur(TGestionAttenteMaxInterlocuteur& AProprietaire) : FProprietaire(&AProprietaire) {}
  // Breaks the raw back pointer; a pass that still comes afterwards finds null and does nothing.
  void Detacher() { FProprietaire = nullptr; }

 protected:
  bool ExecuterPassage() override {
    if (FProprietaire) FProprietaire->Verifier();
    return true;
  }

 private:
  TGestionAttenteMaxInterlocuteur* FProprietaire;
};

}  // namespace

// The service is created and registered once here; Demarrer and Arreter then only switch it on and
// off.
TGestionAttenteMaxInterlocuteur::TGestionAttenteMaxInterlocuteur() : TObjetInterfacable(true) {
  FService = CreerInterface<IServiceTremalin, TServiceAttenteMaxInterlocuteur>(*this);
  TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, false);
}

TGestionAttenteMaxInterlocuteur::~TGestionAttenteMaxInterlocuteur() {
  // An exception leaving a destructor would end the program, so failures of the removal are
  // swallowed. Detacher stands outside the try block and therefore runs in either case, since
  // another holder of the service could outlive this object.
  try {
    FService->Activer(false);
    TServicesApplication::Enlever(FService);
  } catch (...) {
  }
  static_cast<TServiceAttenteMaxInterlocuteur*>(FService.get())->Detacher();
}

void TGestionAttenteMaxInterlocuteur::AjouterEchange(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& ASource,
                                                     const TGUID& ADestination, int32_t AIdEchange, uint32_t AOptions) {
  if (FInterruption) throw Exception(LoadResString(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours));
  FEchanges.push_back(
      CreerInterface<IInfoEchangeInterlocuteur, TInfoEchangeInterlocuteur>(AInterlocuteur, ASource, ADestination, AIdEchange, AOptions));
  // Only the step from zero to one exchange starts the service; a second or third call joins the
  // wait already running and does not restart the display delay.
  if (FEchanges.size() == 1) Demarrer();
}

void TGestionAttenteMaxInterlocuteur::RetirerEchange(const IPtr<IInterlocuteur>& AInterlocuteur, int32_t AIdEchange) {
  for (auto it = FEchanges.begin(); it != FEchanges.end(); ++it) {
    // Both values must match, because identifiers are compared per peer and two peers may use the
    // same number. An unknown pair is ignored.
    if ((*it)->GetInterlocuteur() == AInterlocuteur && (*it)->GetIdEchange() == AIdEchange) {
      FEchanges.erase(it);
      if (FEchanges.empty()) Arreter();
      return;
    }
  }
}

void TGestionAttenteMaxInterlocuteur::InterrompreTout(const std::string& AMessage) {
  if (FInterruption) return;
  FInterruption = true;
  // Interrupting an exchange may lead back to RetirerEchange, which erases from FEchanges; looping
  // over a copy keeps the iterators valid.
  auto copie = FEchanges;
  for (auto& e : copie) e->Interrompre(AMessage);
}

void TGestionAttenteMaxInterlocuteur::Demarrer() { FService->Activer(true); }

void TGestionAttenteMaxInterlocuteur::Arreter() {
  // Lets AjouterEchange accept calls again and re-arms InterrompreTout for the next wait.
  FInterruption = false;
  FService->Activer(false);
}

TPatienceInterlocuteur::TPatienceInterlocuteur(bool AInterruptible) : FInterruptible(AInterruptible) {
  GetFabriqueMerePatience(FFabrique, true);
}

TPatienceInterlocuteur::~TPatienceInterlocuteur() = default;

int32_t TPatienceInterlocuteur::CurseurEcran() { return GCurseurEcran; }

void TPatienceInterlocuteur::Demarrer() {
  TGestionAttenteMaxInterlocuteur::Demarrer();
  // The window is due 3000 ms after the first pending call: started at tick 10000, it can appear
  // from tick 13000 on, so short calls never show it.
  FHeureAffichage = TickCountMs() + 3000;
  FProgression = FFabrique->CreerProgression(FInterruptible ? 3 : 2, "");
  DefinirCurseurEcran(crHourGlass);
}

void TPatienceInterlocuteur::Arreter() {
  TGestionAttenteMaxInterlocuteur::Arreter();
  DefinirCurseurEcran(crDefault);
  FProgression.reset();
}

void TPatienceInterlocuteur::Verifier() {
  // Empty before the first Demarrer and after Arreter, when there is nothing to show or interrupt.
  if (!FProgression) return;
  if (FProgression->InterruptionDemandee()) {
    InterrompreTout(LoadResString(PatienceInterlocuteur_RS_AppelInterrompu));
    return;
  }
  if (!FProgression->EstAffichee() && TickCountMs() >= FHeureAffichage && DoitAfficher()) FProgression->Afficher();
}
