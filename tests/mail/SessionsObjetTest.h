#pragma once
// HTTP client sessions of their own for a test, their settings in ADossier.
#include <string>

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
