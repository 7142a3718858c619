/*
 * Turns calls made on the proxy into queued actions, and replays each one on the sequencer when
 * Executer runs. The action bodies sit here because they need the full sequencer class, which the
 * header only declares.
 */
#include "ipc/PileActionsSequenceurCommunication.h"

#include "ipc/SequenceurCommunication.h"

void TActionDemanderEnvoiDonnees::Executer(TSequenceurCommunication& ASequenceur) {
  ASequenceur.DemanderEnvoiDonnees(Canal, Donnees, IdEchange);
}

// A send with a non-zero identifier is reported as an error on its channel when it is cancelled;
// one with identifier 0 is dropped silently.
void TActionDemanderEnvoiDonnees::Annuler(IAbonneCommunication& AAbonne) {
  if (IdEchange != 0)
    AAbonne.TraiterErreur(Canal, LoadResString(PileActionsSequenceurCommunication_RS_CommunicationInterrompue),
                          gecPonctuelle);
}

void TActionDemanderFermetureCanal::Executer(TSequenceurCommunication& ASequenceur) {
  ASequenceur.DemanderFermetureCanal(Canal, Message, Gravite);
}

void TActionDemanderArret::Executer(TSequenceurCommunication& ASequenceur) { ASequenceur.DemanderArret(Forcer); }

void TProxySequenceurCommunication::DemanderEnvoiDonnees(THandle ACanal, TOctets ADonnees, int32_t AIdEchange) {
  // ADonnees is already this call's own copy, so it is moved on into the action.
  FPile.EmpilerAction(new TActionDemanderEnvoiDonnees(ACanal, std::move(ADonnees), AIdEchange));
}

void TProxySequenceurCommunication::DemanderFermetureCanal(THandle ACanal, const std::string& AMessage,
                                                           TypeGraviteErreurCommunication AGravite) {
  FPile.EmpilerAction(new TActionDemanderFermetureCanal(ACanal, AMessage, AGravite));
}

void TProxySequenceurCommunication::DemanderArret(bool AForcer) { FPile.EmpilerAction(new TActionDemanderArret(AForcer)); }
