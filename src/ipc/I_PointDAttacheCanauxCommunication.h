#pragma once
// What a communication sequencer opens channels on. Codes are those of platform/ipc (0 = success).

#include <cstdint>
#include <string>

#include "platform/ipc/PortCompletion.h"
#include "platform/rtl/Interface.h"

inline constexpr uint32_t TailleTamponOuvertureCanal = 16384;

class IPointDAttacheCanauxCommunication : public virtual IInterface {
 public:
  VR_INTERFACE(IPointDAttacheCanauxCommunication, "{5B9E2D41-0C7A-4E83-A6F1-3D8B2C4E7A95}");
  // A sequencer already holds this attach point.
  virtual bool EstVerrouille() = 0;
  virtual void SetVerrouille(bool AValeur) = 0;
  // Whether the communication service tells the wait service when communication starts and
  // ends, and checks inactivity.
  virtual bool SignalerActivite() = 0;
  virtual uint32_t Initialiser(TPortCompletion& APort) = 0;
  virtual uint32_t Finaliser() = 0;
  // Opens a channel; ACanal stays INVALID_HANDLE_VALUE when there is none to open. AOverlapped
  // and ATampon (TailleTamponOuvertureCanal bytes) serve openings that complete later.
  virtual uint32_t OuvrirCanal(TPortCompletion& APort, TOverlapped* AOverlapped, uint8_t* ATampon, THandle& ACanal) = 0;
  // Called when an opening's packet comes: an opening that completed later gives its channel
  // here (ACanal holds the handle known at the start, INVALID_HANDLE_VALUE when none).
  virtual uint32_t TerminerOuvertureCanal(TPortCompletion& APort, const uint8_t* ATampon, uint32_t ANbOctets,
                                          THandle& ACanal) = 0;
  // The communication stops: openings still waiting (a server's accepts) are given up; their
  // operations are already marked cancelled.
  virtual void ArreterOuvertures() = 0;
  // False refuses the channel.
  virtual bool DecrireCanal(THandle ACanal, std::string& ADescription) = 0;
  virtual uint32_t FermerCanal(THandle ACanal) = 0;
  // The channel keeps message boundaries (no stream header needed).
  virtual bool EstModeMessage() = 0;
  virtual bool EstErreurFatale(uint32_t ACodeErreur) = 0;
};
