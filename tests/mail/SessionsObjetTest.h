#pragma once
// HTTP client sessions of their own for a test, their settings in ADossier.
#include <atomic>
#include <string>
#include <thread>

#include "net/SessionsClientsHttp.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

class TSessionsObjet : public TObjetInterfacable, public ISessionsClientsHttp {
 public:
  explicit TSessionsObjet(const std::string& ADossier) : TObjetInterfacable(true), FSessions(ADossier, "Solvard-Test/1.0") {}
  TSessionsClientsHttp& Sessions() override { return FSessions; }
  TSessionClientsHttp& SessionHttp() override { return FSessions.GetSession(); }

 private:
  TSessionsClientsHttp FSessions;
};

// A subscriber of the sessions' configuration that counts the changes it is told, and those told on
// another thread than the one that made it.
class TAbonneConfigEspion : public TObjetInterfacable, public IAbonneChangementConfigClientsHttp {
 public:
  TAbonneConfigEspion() : TObjetInterfacable(true) {}
  void SurChangementConfig() override {
    ++Appels;
    if (std::this_thread::get_id() != FPrincipal) ++AppelsAilleurs;
  }
  std::atomic<int> Appels{0};
  std::atomic<int> AppelsAilleurs{0};

 private:
  const std::thread::id FPrincipal = std::this_thread::get_id();
};

// The HTTP settings change under ASessions as when another copy writes their file: the settings
// thread holds the new record and saves it, the sessions take it at their next request or check (a
// proxy address the user knows, which changes no route).
inline void ChangerFichierConfigHttp(TSessionsClientsHttp& ASessions, int ANumero) {
  TypeConfigClientsHttp autre;
  (void)ASessions.ThreadConfig().VerifierChangementConfig(autre, false);
  (void)ASessions.ThreadConfig().AjouterProxyConnu("127.0.0.1:" + std::to_string(3000 + ANumero), autre);
}
