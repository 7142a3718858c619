/*
 * Reports changes of one file to a handler from an idle service: the watch's callback only sets a
 * flag and wakes the main loop, and the next pass makes the call. A watch that fails is dropped,
 * reported and restarted after a delay.
 */
#include "shell/SurveillantModificationFichier.h"

#include "core/VrTickCount.h"
#include "platform/ws/BoucleEvenements.h"

TSurveillantModificationFichier::TSurveillantModificationFichier(std::string AFichier,
                                                                 const IPtr<ITraitementSurModificationFichier>& ATraitement)
    : FFichier(std::move(AFichier)), FTraitement(ATraitement) {
  DemarrerSurveillance();
}

TSurveillantModificationFichier::~TSurveillantModificationFichier() = default;

void TSurveillantModificationFichier::DemarrerSurveillance() {
  // The callback captures the flag's pointer instead of this object.
  auto modifie = FModifie;
  FSurveillance = std::make_unique<TSurveillanceFichier>(FFichier, [modifie] {
    modifie->store(true);
    BoucleEvenementsPrincipale().Reveiller();
  });
}

bool TSurveillantModificationFichier::ExecuterPassage() {
  if (!FTraitement) return true;
  if (!FSurveillance) {
    // Zero means no deadline yet: the first pass without a watch sets it, and a later one
    // restarts.
    if (FEcheanceRelance == 0)
      FEcheanceRelance = TickCountMs() + DelaiRelanceMs;
    else if (TickCountMs() >= FEcheanceRelance)
      DemarrerSurveillance();
    return true;
  }
  if (FSurveillance->Termine()) {
    if (auto erreur = FSurveillance->Erreur()) {
      IPtr<ITraitementSurModificationFichier> traitement = FTraitement;
      try {
        std::rethrow_exception(erreur);
      } catch (const std::exception& e) {
        FSurveillance.reset();
        FEcheanceRelance = 0;
        traitement->SurErreurSurveillance(FFichier, e);
      }
    }
    return true;
  }
  // Cleared before the call, so a change during the handler is reported next time; several changes
  // between passes give one report.
  if (FModifie->exchange(false)) {
    IPtr<ITraitementSurModificationFichier> traitement = FTraitement;
    traitement->SurModificationFichier(FFichier);
  }
  return true;
}
