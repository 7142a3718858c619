#pragma once
// Attach points of named pipes: the client end (one channel per activation), and the server end
// that our test and development peers listen with (one channel per accepted client).

#include <string>

#include "core/ObjetInterfacable.h"
#include "ipc/I_PointDAttacheCanauxCommunication.h"

inline constexpr uint32_t GENERIC_READ = 0x80000000u;
inline constexpr uint32_t GENERIC_WRITE = 0x40000000u;

class TPointDAttacheClientTubeNomme : public TInterfacedObject, public IPointDAttacheCanauxCommunication {
 public:
  TPointDAttacheClientTubeNomme(std::string ANomTube, uint32_t AAcces, uint32_t AModeTube);

  bool EstVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  bool SignalerActivite() override { return false; }
  uint32_t Initialiser(TPortCompletion&) override;
  uint32_t Finaliser() override { return 0; }
  uint32_t OuvrirCanal(TPortCompletion& APort, TOverlapped* AOverlapped, uint8_t* ATampon, THandle& ACanal) override;
  uint32_t TerminerOuvertureCanal(TPortCompletion&, const uint8_t*, uint32_t, THandle&) override { return 0; }
  void ArreterOuvertures() override {}
  bool DecrireCanal(THandle ACanal, std::string& ADescription) override;
  uint32_t FermerCanal(THandle ACanal) override;
  bool EstModeMessage() override { return (FModeTube & 2) != 0; }
  bool EstErreurFatale(uint32_t) override { return true; }

  const std::string& NomTube() const { return FNomTube; }

 protected:
  std::string FNomTube;
  uint32_t FAcces;
  uint32_t FModeTube;
  bool FVerrouille = false;
  bool FCanalOuvert = false;
};

// The server end: listens on the pipe's socket while active and opens a channel for each client.
// With ASignalerActivite the service checks the channels' inactivity (keep-alive frames).
class TPointDAttacheServeurTubeNomme : public TPointDAttacheClientTubeNomme {
 public:
  TPointDAttacheServeurTubeNomme(std::string ANomTube, uint32_t AModeTube, bool ASignalerActivite = false);
  bool SignalerActivite() override { return FSignalerActivite; }
  uint32_t Initialiser(TPortCompletion& APort) override;
  uint32_t Finaliser() override;
  uint32_t OuvrirCanal(TPortCompletion& APort, TOverlapped* AOverlapped, uint8_t* ATampon, THandle& ACanal) override;
  uint32_t TerminerOuvertureCanal(TPortCompletion& APort, const uint8_t* ATampon, uint32_t ANbOctets,
                                  THandle& ACanal) override;
  bool DecrireCanal(THandle ACanal, std::string& ADescription) override;
  void ArreterOuvertures() override;

 private:
  bool FSignalerActivite;
  THandle FEcouteur = INVALID_HANDLE_VALUE;
};

// One end of a connected pair made in this process (in-process peers and tests): its one channel
// opens once per activation.
class TPointDAttacheExtremiteTube : public TPointDAttacheClientTubeNomme {
 public:
  TPointDAttacheExtremiteTube(THandle AExtremite, std::string ANom, bool ASignalerActivite = false);
  ~TPointDAttacheExtremiteTube() override;
  bool SignalerActivite() override { return FSignalerActivite; }
  uint32_t OuvrirCanal(TPortCompletion& APort, TOverlapped* AOverlapped, uint8_t* ATampon, THandle& ACanal) override;
  uint32_t FermerCanal(THandle ACanal) override;

 private:
  THandle FExtremite;
  bool FSignalerActivite;
};
