#pragma once
// What every layer above the transport receives from a communication sequencer or service.

#include <cstdint>
#include <string>
#include <vector>

#include "ipc/InvocateurMultiple.h"
#include "platform/ipc/PortCompletion.h"
#include "platform/rtl/Interface.h"

using TOctets = std::vector<uint8_t>;

enum TypeGraviteErreurCommunication : int32_t {
  gecPonctuelle = 0,      // the channel may go on
  gecFatale = 1,
  gecIncompatibilite = 2  // the peer does not speak this protocol
};

class IAbonneCommunication : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneCommunication, "{1E5C8B27-94A3-4D6F-B0E2-7C3A5F9D1B46}");
  virtual void TraiterActivation() = 0;
  virtual void TraiterDesactivation() = 0;
  virtual void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) = 0;
  virtual void TraiterFermetureCanal(THandle ACanal) = 0;
  virtual void TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) = 0;
  // One whole message; a receiver that takes the bytes over leaves the variable empty.
  virtual void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) = 0;
  // ACanal is INVALID_HANDLE_VALUE for errors of the attach point itself.
  virtual void TraiterErreur(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) = 0;
  virtual void TraiterTrace(const std::string& ATrace) = 0;
};

template <>
class TDiffuseur<IAbonneCommunication> : public TDiffuseurBase<IAbonneCommunication> {
 public:
  using TDiffuseurBase::TDiffuseurBase;
  void TraiterActivation() override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterActivation(); });
  }
  void TraiterDesactivation() override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterDesactivation(); });
  }
  void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterOuvertureCanal(ACanal, ANomCanal); });
  }
  void TraiterFermetureCanal(THandle ACanal) override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterFermetureCanal(ACanal); });
  }
  void TraiterEnvoiDonnees(THandle ACanal, int32_t AIdEchange) override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterEnvoiDonnees(ACanal, AIdEchange); });
  }
  // Every subscriber sees the same variable: the first that takes the bytes over leaves the
  // later ones an empty message (one data consumer per service).
  void TraiterReceptionDonnees(THandle ACanal, TOctets& ADonnees) override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterReceptionDonnees(ACanal, ADonnees); });
  }
  void TraiterErreur(THandle ACanal, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterErreur(ACanal, AMessage, AGravite); });
  }
  void TraiterTrace(const std::string& ATrace) override {
    Diffuser([&](IAbonneCommunication& a) { a.TraiterTrace(ATrace); });
  }
};
