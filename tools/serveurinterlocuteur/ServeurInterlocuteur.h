#pragma once
// A server-side peer for tests and development, built from the program's own communication
// classes: it listens on a pipe's socket (or takes one end of a socket pair made in this
// process), publishes services in its peer and answers the calls that reach them. Everything
// runs on the thread that owns it, through the given wait service (the main thread's, which runs
// the communication services while it waits).
//
//   TServeurInterlocuteur serveur(attente, "\\\\.\\pipe\\Tremalin\\ServiceMiseAJour\\v1.0", 3);
//   serveur.Publier<TMonService>();
//   serveur.Demarrer();

#include <string>

#include "core/I_Attente.h"
#include "ipc/InterlocuteurServiceCommunication.h"
#include "ipc/InvocateurInterlocuteur.h"
#include "ipc/PointDAttacheTubesNommes.h"

class TServeurInterlocuteur {
 public:
  // Listens on the pipe's socket; AVersion is the channels' frame version (3 or 17); AFormat the
  // serialisation format of its peer (TFSTout when none).
  TServeurInterlocuteur(const IPtr<IAttente>& AAttente, const std::string& ANomTube, uint32_t AVersion,
                        bool ASignalerActivite = false, int32_t ARoles = 0, TypeClasseFormatSerialisation AFormat = nullptr);
  // Serves the one channel of a socket-pair end.
  TServeurInterlocuteur(const IPtr<IAttente>& AAttente, THandle AExtremite, uint32_t AVersion,
                        bool ASignalerActivite = false, int32_t ARoles = 0);
  ~TServeurInterlocuteur();
  TServeurInterlocuteur(const TServeurInterlocuteur&) = delete;
  TServeurInterlocuteur& operator=(const TServeurInterlocuteur&) = delete;

  // Publishes a service (a TServiceInvocable descendant made with the peer's proxy list).
  template <class T, class... A>
  T* Publier(A&&... AArgs) {
    return CreerServiceInvocable<T>(&FInterlocuteur->GetListeProxies(), std::forward<A>(AArgs)...);
  }
  void Demarrer() { FInterlocuteur->ActiverConnecteur(true); }
  void Arreter();

  const IPtr<IInterlocuteur>& Interlocuteur() const { return FInterlocuteur; }
  const IPtr<IConnecteurServiceCommunication>& Connecteur() const { return FConnecteur; }

 private:
  void Construire(const IPtr<IAttente>& AAttente, const IPtr<IPointDAttacheCanauxCommunication>& APoint,
                  uint32_t AVersion, int32_t ARoles, TypeClasseFormatSerialisation AFormat = nullptr);
  IPtr<IConnecteurServiceCommunication> FConnecteur;
  IPtr<IInterlocuteur> FInterlocuteur;
};
