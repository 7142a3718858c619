/*
 * Keeps one deadline on the tick clock and compares it with the thresholds at each idle pass.
 * SetProchaineMaj turns a time of day into FEcheance, Executer announces each nature of delay
 * once, and AnnulerMaj only records a cancellation that the next pass sends. FHeure at -1 means
 * that nothing is scheduled, while FNotifie and FAnnulationEnAttente remember what the subscribers
 * have been or must still be told.
 */
#include "services/NotificateurMajProgrammee.h"

#include <cmath>

#include "core/VrTickCount.h"

namespace {

// Links the idle loop to the notifier through a plain pointer that it does not own; Oublier cuts
// the link before the notifier disappears.
class TServiceTremalinNotificateurMajProgrammee : public TServiceTremalinNonReentrant {
 public:
  explicit TServiceTremalinNotificateurMajProgrammee(TNotificateurMajProgrammee* ANotificateur)
      : FNotificateur(ANotificateur) {}
  void Oublier() { FNotificateur = nullptr; }

 protected:
  bool ExecuterPassage() override {
    if (FNotificateur) FNotificateur->Executer();
    return true;
  }

 private:
  TNotificateurMajProgrammee* FNotificateur;
};

}  // namespace

TNotificateurMajProgrammee::TNotificateurMajProgrammee(const IPtr<IAbonneClientSvcMaj>& AAbonnes) : FAbonnes(AAbonnes) {
  FService = CreerInterface<IServiceTremalin, TServiceTremalinNotificateurMajProgrammee>(this);
  TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, true);
}

TNotificateurMajProgrammee::~TNotificateurMajProgrammee() {
  // The order matters: the service is switched off and its pointer cleared before removal, so if
  // Enlever throws and the service stays listed, a later pass finds a null pointer and does
  // nothing.
  FService->Activer(false);
  dynamic_cast<TServiceTremalinNotificateurMajProgrammee&>(*FService).Oublier();
  try {
    TServicesApplication::Enlever(FService);
  } catch (...) {
  }
}

bool TNotificateurMajProgrammee::NatureDelai(int64_t AReste, TypeNatureDelaiAvantMaj& ANature) {
  // The short delay is tested first because such a remainder also satisfies the long one: 240000
  // gives ndmDelaiCourt, 3600000 gives ndmDelaiLong and 8000000 gives false. A negative remainder
  // counts as short.
  if (AReste <= SeuilDelaiCourt) {
    ANature = ndmDelaiCourt;
    return true;
  }
  if (AReste <= SeuilDelaiLong) {
    ANature = ndmDelaiLong;
    return true;
  }
  return false;
}

void TNotificateurMajProgrammee::SetProchaineMaj(TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenreApp,
                                                 const TypeVersion& AVersion, int32_t AHeure) {
  // The version is refreshed even when the hour is unchanged; the deadline and the announcements
  // already made are then kept.
  FVersion = AVersion;
  if (AHeure == FHeure) return;
  AnnulerMaj();
  FProduit = AProduit;
  FGenre = AGenreApp;
  FHeure = AHeure;
  TDateTime maintenant = MillisecondesVersDateHeure(HeureSystemeMs(), false);
  // Dates count in days, hence the division by 1440 minutes: 90 gives 0.0625, that is 01:30 today.
  // If that time has been reached, the deadline moves to tomorrow.
  TDateTime cible = std::floor(maintenant) + static_cast<double>(AHeure) / 1440.0;
  if (maintenant >= cible) cible += 1.0;
  FEcheance = DateHeureVersTickCount(cible, false);
}

void TNotificateurMajProgrammee::AnnulerMaj() {
  FHeure = -1;
  for (bool& n : FNotifie)
    if (n) {
      // Only a deadline that was announced calls for a cancellation message; one that nobody heard
      // of disappears silently.
      n = false;
      FAnnulationEnAttente = true;
    }
}

bool TNotificateurMajProgrammee::MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp,
                                               TypeVersion& AVersion, int32_t& ANbSecondes,
                                               TypeNatureDelaiAvantMaj& ANature) const {
  AVersion = TypeVersion();
  if (FHeure == -1) return false;
  int64_t reste = FEcheance - TickCountMs();
  // A deadline missed by 179999 ms is still reported, one missed by 180000 is not. ANbSecondes can
  // thus be negative: a remainder of -5000 gives -5.
  if (reste < -(RetardMaximal - 1) || !NatureDelai(reste, ANature)) return false;
  AProduit = FProduit;
  AGenreApp = FGenre;
  AVersion = FVersion;
  ANbSecondes = static_cast<int32_t>(reste / 1000);
  return true;
}

void TNotificateurMajProgrammee::Executer() {
  if (FHeure != -1) {
    int64_t reste = FEcheance - TickCountMs();
    TypeNatureDelaiAvantMaj nature{};
    if (reste >= -(RetardMaximal - 1)) {
      if (NatureDelai(reste, nature) && !FNotifie[nature]) {
        // Marked before the call, so a subscriber that throws does not cause the same announcement
        // at each pass.
        FNotifie[nature] = true;
        // The new announcement replaces a cancellation still waiting, as when the update is moved
        // to another hour between two passes.
        FAnnulationEnAttente = false;
        FAbonnes->SurMajProgrammee(FProduit, FGenre, FVersion, static_cast<int32_t>(reste / 1000), nature);
      }
    } else {
      AnnulerMaj();
    }
  }
  // Tested after the deadline, so an overdue update that was announced is dropped and its
  // cancellation sent in the same pass.
  if (FAnnulationEnAttente) {
    FAnnulationEnAttente = false;
    FAbonnes->SurMajAnnulee();
  }
}
