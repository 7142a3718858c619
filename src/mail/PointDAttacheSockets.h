#pragma once
// The attach point of one outgoing TCP connection: the communication sequencer opens it (the
// connection completes through the sequencer's port, like every read and write after it),
// describes it and closes it, as it does a pipe's client end.

#include <sys/socket.h>

#include <string>

#include "core/ObjetInterfacable.h"
#include "ipc/I_PointDAttacheCanauxCommunication.h"

class TPointDAttacheClientSocket : public TInterfacedObject, public IPointDAttacheCanauxCommunication {
 public:
  TPointDAttacheClientSocket(const sockaddr* AAdresse, socklen_t ALongueur);

  bool EstVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  bool SignalerActivite() override { return true; }
  uint32_t Initialiser(TPortCompletion&) override {
    FCanalOuvert = false;
    return 0;
  }
  uint32_t Finaliser() override { return 0; }
  // Opens the one connection of this attach point; a later call does nothing.
  uint32_t OuvrirCanal(TPortCompletion& APort, TOverlapped* AOverlapped, uint8_t* ATampon, THandle& ACanal) override;
  uint32_t TerminerOuvertureCanal(TPortCompletion&, const uint8_t*, uint32_t, THandle&) override { return 0; }
  void ArreterOuvertures() override {}
  // {"type":"tcp","role":"client","localaddress":...,"remoteaddress":...,"id":"CN_<n>"}
  bool DecrireCanal(THandle ACanal, std::string& ADescription) override;
  uint32_t FermerCanal(THandle ACanal) override;
  bool EstModeMessage() override { return false; }
  // An aborted or reset connection is an ordinary end.
  bool EstErreurFatale(uint32_t ACodeErreur) override;

 private:
  bool FVerrouille = false;
  sockaddr_storage FAdresse{};
  socklen_t FLongueur = 0;
  sockaddr_storage FAdresseLocale{};
  bool FCanalOuvert = false;
};
