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
#include "shell/SessionsClientsHttpAppGraphique.h"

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

// Where a worker's request is sent: the application's sessions (the worker gets a secondary set of
// its own over their configuration thread, made on the caller's thread), or a session of the
// caller's that is not theirs (duplicated, its proxy decision asked on the caller's thread).
class TSourceSessionRequete {
 public:
  TSourceSessionRequete(const IPtr<ISessionsClientsHttp>& ASessions) : FSessions(ASessions) {}
  // A session of the application's sets is given through the sets themselves.
  TSourceSessionRequete(TSessionClientsHttp& ASession) : FSession(&ASession) {}

 private:
  friend class TThreadRequeteHttp;
  IPtr<ISessionsClientsHttp> FSessions;
  TSessionClientsHttp* FSession = nullptr;
};

// One HTTP request on a worker. Everything it reads is copied at construction, the session too, so
// that the caller's hooks, configuration reloads and subscribers never run on the worker. With the
// application's sessions, the worker's secondary set reads their configuration and stored proxy
// credentials, has its proxy scripts run on the configuration thread and never asks the user.
class TThreadRequeteHttp : public TThreadSecondaire {
 public:
  TThreadRequeteHttp(const TSourceSessionRequete& ASource, std::string AUrl, std::string AVerbe, std::string AEntetes,
                     std::vector<uint8_t> ACorps, const std::vector<std::string>& AEntetesALire,
                     std::array<int, 4> ATimeOuts = {0, 60000, 30000, 30000});
  ~TThreadRequeteHttp() override;
  std::vector<uint8_t> Reponse;
  std::string TypeContenu, Cookie, CodeStatut, TexteStatut;
  std::vector<std::pair<std::string, std::string>> EntetesLus;

 protected:
  void Executer() override;

 private:
  // The worker's own set of the application's sessions (null for another session).
  IPtr<ISessionsClientsHttp> FSessionsSecondaires;
  std::unique_ptr<TSessionClientsHttp> FSessionDupliquee;
  TSessionClientsHttp* FSession;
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
