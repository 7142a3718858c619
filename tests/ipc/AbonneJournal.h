#pragma once
// A communication subscriber for tests: records every event, callable from any thread, and lets
// the test wait (really, with a bound) until an expected event arrived.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/I_ReveilThread.h"
#include "ipc/I_AbonneCommunication.h"

class TAbonneJournal : public TInterfacedObject, public IAbonneCommunication {
 public:
  void TraiterActivation() override { Noter("activation"); }
  void TraiterDesactivation() override { Noter("desactivation"); }
  void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) override {
    {
      std::lock_guard l(FVerrou);
      Canal = ACanal;
      NomCanal = ANomCanal;
    }
    Noter("ouverture");
  }
  void TraiterFermetureCanal(THandle) override { Noter("fermeture"); }
  void TraiterEnvoiDonnees(THandle, int32_t AIdEchange) override { Noter("envoi:" + std::to_string(AIdEchange)); }
  void TraiterReceptionDonnees(THandle, TOctets& ADonnees) override {
    {
      std::lock_guard l(FVerrou);
      Messages.push_back(std::move(ADonnees));
    }
    ADonnees.clear();
    Noter("reception");
    if (SurReception) SurReception();
  }
  void TraiterErreur(THandle, const std::string& AMessage, TypeGraviteErreurCommunication AGravite) override {
    Noter("erreur:" + std::to_string(AGravite) + ":" + AMessage);
  }
  void TraiterTrace(const std::string& ATrace) override { Noter("trace:" + ATrace); }

  bool Attendre(const std::string& AEvenement, int ASecondes = 10) {
    std::unique_lock l(FVerrou);
    return FCondition.wait_for(l, std::chrono::seconds(ASecondes), [&] {
      for (auto& e : Evenements)
        if (e == AEvenement) return true;
      return false;
    });
  }
  std::vector<std::string> Copie() {
    std::lock_guard l(FVerrou);
    return Evenements;
  }
  std::vector<TOctets> CopieMessages() {
    std::lock_guard l(FVerrou);
    return Messages;
  }

  THandle Canal = INVALID_HANDLE_VALUE;
  std::string NomCanal;
  // Woken at each event (a main thread waiting on what this subscriber records).
  IReveilThread* Reveil = nullptr;
  // Runs on the communication thread after each message.
  std::function<void()> SurReception;

 private:
  void Noter(const std::string& AEvenement) {
    {
      std::lock_guard l(FVerrou);
      Evenements.push_back(AEvenement);
    }
    FCondition.notify_all();
    if (Reveil) Reveil->Reveiller();
  }
  std::mutex FVerrou;
  std::condition_variable FCondition;
  std::vector<std::string> Evenements;
  std::vector<TOctets> Messages;
};
