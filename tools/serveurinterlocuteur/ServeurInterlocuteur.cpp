/*
 * Builds the server end of a pipe link. Either constructor makes an attachment point, from a pipe
 * name or from an end already open, and hands it to Construire, which puts a connector over that
 * point and an interlocutor over the connector. Nothing is activated here: Demarrer does that,
 * which leaves room to publish services first.
 */
#include "serveurinterlocuteur/ServeurInterlocuteur.h"

#include "platform/ipc/TubeNomme.h"

TServeurInterlocuteur::TServeurInterlocuteur(const IPtr<IAttente>& AAttente, const std::string& ANomTube,
                                             uint32_t AVersion, bool ASignalerActivite, int32_t ARoles,
                                             TypeClasseFormatSerialisation AFormat) {
  auto point = CreerInterface<TPointDAttacheServeurTubeNomme>(ANomTube, PIPE_READMODE_MESSAGE, ASignalerActivite);
  Construire(AAttente, IPtr<IPointDAttacheCanauxCommunication>(point.get()), AVersion, ARoles, AFormat);
}

TServeurInterlocuteur::TServeurInterlocuteur(const IPtr<IAttente>& AAttente, THandle AExtremite, uint32_t AVersion,
                                             bool ASignalerActivite, int32_t ARoles) {
  auto point = CreerInterface<TPointDAttacheExtremiteTube>(AExtremite, "serveur", ASignalerActivite);
  // This form takes no format from its caller, so the peer gets the default one.
  Construire(AAttente, IPtr<IPointDAttacheCanauxCommunication>(point.get()), AVersion, ARoles, nullptr);
}

void TServeurInterlocuteur::Construire(const IPtr<IAttente>& AAttente,
                                       const IPtr<IPointDAttacheCanauxCommunication>& APoint, uint32_t AVersion,
                                       int32_t ARoles, TypeClasseFormatSerialisation AFormat) {
  auto fabrique = CreerInterface<IFabriqueInvocateursInterlocuteurs, TFabriqueInvocateursInterlocuteurs>(32u, AAttente);
  FConnecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurPointDAttache>(
      AAttente, APoint, IPtr<IInterface>(static_cast<IInterface*>(fabrique.get())), AVersion);
  FInterlocuteur = TInterlocuteurServiceCommunication::Creer(ARoles, FConnecteur, nullptr, AFormat);
}

void TServeurInterlocuteur::Arreter() {
  if (FInterlocuteur) FInterlocuteur->Finaliser();
}

TServeurInterlocuteur::~TServeurInterlocuteur() {
  // An exception leaving a destructor would end the process, so one thrown while finalising is
  // dropped here.
  try {
    Arreter();
  } catch (...) {
  }
}
