/*
 * Builds error results and writes or reads them as the inherited result part followed by the
 * message. An error can also be attached under a parent error, which is created on demand.
 */
#include "ipc/Erreur.h"

#include "ipc/VisiteursChamps.h"

VR_DECLARER_SERIALISABLE(TErreur);
VR_DECLARER_SERIALISABLE(TErreurAnnulation);

void TErreur_::AjouterAErreur(IPtr<IErreur>& AErreurParent, const std::string& AMessage) {
  // AMessage serves just to create a missing parent; an existing parent keeps its own message.
  if (!AErreurParent) AErreurParent = TErreur::CreerAvecMessage(AMessage);
  AErreurParent->AjouterSousResultat(IPtr<IResultat>(static_cast<IResultat*>(this)));
}

IPtr<IErreur> TErreur::CreerAvecMessage(const std::string& AMessage) {
  TErreur* e = Creer<TErreur>(true);
  e->SetMessage(AMessage);
  return IPtr<IErreur>(static_cast<IErreur*>(e));
}

template <class TVisiteur>
void TErreur::VisiterChamps(const TVisiteur& AVisiteur) {
  AVisiteur.Chaine(FMessage);
}

void TErreur::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Serialiser(AFormateur, AFormat);
  VisiterChamps(TEcrivainChamps{AFormateur, AFormat});
}

void TErreur::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TResultat::Deserialiser(AFormateur, AFormat);
  VisiterChamps(TLecteurChamps{AFormateur, AFormat});
}

IPtr<IErreur> TErreurAnnulation::CreerAvecMessage(const std::string& AMessage) {
  // Repeats the parent's factory because a static method cannot dispatch on the class: TErreur's
  // version would create a plain TErreur.
  TErreurAnnulation* e = Creer<TErreurAnnulation>(true);
  e->SetMessage(AMessage);
  return IPtr<IErreur>(static_cast<IErreur*>(e));
}
