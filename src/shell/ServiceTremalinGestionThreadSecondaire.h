#pragma once
// Blocking work that must not freeze the main loop: it runs on a worker thread of its own, and an
// idle service of the main loop notices its end, joins it and delivers the result on the main
// thread. One worker per service at a time; the worker touches only its own fields.
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ClientHttp.h"
#include "core/I_ReveilThread.h"
#include "core/ServiceTremalin.h"

// A worker: Run once on its own thread; an exception leaving it is kept. A thread that waits for its
// end is woken once it has ended (Termine already true).
class TThreadSecondaire {
 public:
  virtual ~TThreadSecondaire();
  // Before Demarrer.
  void ReveillerALaFin(IPtr<IReveilThread> AReveil) { FReveil = std::move(AReveil); }
  void Demarrer();
  bool Termine() const { return FTermine.load(); }
  void Attendre();
  std::exception_ptr PrendreException() { return std::exchange(FException, nullptr); }

 protected:
  virtual void Executer() = 0;

 private:
  std::thread FThread;
  std::atomic<bool> FTermine{false};
  std::exception_ptr FException;
  IPtr<IReveilThread> FReveil;
};

class TServiceTraitementLongBloquantThreadSecondaire : public TObjetInterfacable, public IServiceTremalin {
 public:
  TServiceTraitementLongBloquantThreadSecondaire() : TObjetInterfacable(true) {}
  ~TServiceTraitementLongBloquantThreadSecondaire() override;
  // Takes the worker over and starts it.
  void DemarrerTraitement(std::unique_ptr<TThreadSecondaire> AThread);
  // Registers the service among the idle services of the main loop.
  void Inscrire();

  bool EstActif() override { return FThread != nullptr; }
  // A worker exists and has ended: its result is ready to be delivered.
  bool TraitementTermine() const { return FThread && FThread->Termine(); }
  // Switching off while a worker runs waits for its end and drops it without its result.
  void Activer(bool AActif) override;
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override { --FEntrees; }

 protected:
  // The worker has ended and is still there: deliver its result.
  virtual void TraiterFin(TThreadSecondaire& AThread) = 0;
  virtual void ApresTraitement() {}

 private:
  std::unique_ptr<TThreadSecondaire> FThread;
  int32_t FEntrees = 0;
};

// One HTTP request on a worker. Everything it reads is copied at construction, the session too:
// the worker sends on a duplicate of the caller's session (its user agent, TLS versions and the
// proxy the caller's session chooses for the address, asked on the caller's thread), so that the
// caller's proxy hooks, configuration reloads and subscribers never run on the worker.
class TThreadRequeteHttp : public TThreadSecondaire {
 public:
  TThreadRequeteHttp(TSessionClientsHttp& ASession, std::string AUrl, std::string AVerbe, std::string AEntetes,
                     std::vector<uint8_t> ACorps, const std::vector<std::string>& AEntetesALire,
                     std::array<int, 4> ATimeOuts = {0, 60000, 30000, 30000});
  std::vector<uint8_t> Reponse;
  std::string TypeContenu, Cookie, CodeStatut, TexteStatut;
  std::vector<std::pair<std::string, std::string>> EntetesLus;

 protected:
  void Executer() override;

 private:
  std::unique_ptr<TSessionClientsHttp> FSession;
  std::string FUrl, FVerbe, FEntetes;
  std::vector<uint8_t> FCorps;
  std::array<int, 4> FTimeOuts;
};

class TServiceRequeteHttpThreadSecondaire : public TServiceTraitementLongBloquantThreadSecondaire {
 protected:
  void TraiterFin(TThreadSecondaire& AThread) override;
  // A status that is not 2xx becomes an exception carrying its text.
  virtual void TraiterReponse(const std::vector<uint8_t>& AReponse, const std::string& ACodeStatut,
                              const std::string& ATexteStatut, const std::string& ATypeContenu,
                              const std::vector<std::pair<std::string, std::string>>& AEntetesLus, std::exception_ptr AErreur);
  virtual void SurResultat(const std::vector<uint8_t>& AReponse, const std::string& ATypeContenu,
                           const std::vector<std::pair<std::string, std::string>>& AEntetesLus, std::exception_ptr AErreur) {}
};
