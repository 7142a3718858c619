#pragma once
// The HTTP client sessions of a program with windows: the proxy sessions of the network layer,
// registered for the whole program, whose proxy-password questions go to the login dialog that
// the window-system application registers.
#include <string>

#include "core/I_Attente.h"
#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Formes.h"
#include "net/SessionsClientsHttp.h"

class ISessionsClientsHttp : public virtual IInterface {
 public:
  VR_INTERFACE(ISessionsClientsHttp, "{3E8B5C21-7A4F-4D0E-9C61-5F2A8B7D3E90}");
  virtual TSessionsClientsHttp& Sessions() = 0;
  // The session every request of the launcher uses.
  virtual TSessionClientsHttp& SessionHttp() = 0;
  // A secondary set over the same configuration thread, for the requests of another thread (which
  // then never share a request count or a copy with the main thread's). It keeps this set alive and
  // never asks the user for proxy credentials: only the stored ones are given.
  virtual IPtr<ISessionsClientsHttp> CreerSessionsSecondaires();
};

RESOURCESTRING(I_SessionsClientsHttpAppGraphique_RS_MenuConfigClientsHttp, "Configuration HTTP...");

class TComponent;

// The window side of the sessions: the HTTP configuration dialog, shown modally. Callers ask for
// it with Supports (sessions made without windows do not offer it).
class ISessionsClientsHttpAppGraphique : public virtual IInterface {
 public:
  VR_INTERFACE(ISessionsClientsHttpAppGraphique, "{112C7F90-F6DB-4A5B-B7B4-E38926F86DEF}");
  virtual void AfficherConfigClientsHttp(TComponent* AProprietaire, const IPtr<IAttente>& AAttente,
                                         bool ARechercherMeilleureConfig) = 0;
};

class TSessionsClientsHttpAppGraphique : public TObjetInterfacable,
                                         public TSessionsClientsHttp,
                                         public ISessionsClientsHttp,
                                         public ISessionsClientsHttpAppGraphique {
 public:
  // ADossier: where the HTTP client configuration is kept; AAvecNomMachine: the maker's own
  // workstations add the machine's name to the user agent.
  // AEnvironnement: where the automatic proxy detection looks (by default the machine's own network).
  TSessionsClientsHttpAppGraphique(IInformationApplication& AInfo, const std::string& ADossier, bool AAvecNomMachine,
                                   TEnvironnementAutoProxy AEnvironnement = {});
  TSessionsClientsHttp& Sessions() override { return *this; }
  TSessionClientsHttp& SessionHttp() override { return GetSession(); }
  // Starts the detections of the browsers' settings and of the network's script, follows the
  // changes other processes make while the dialog is open, and shows the dialog.
  void AfficherConfigClientsHttp(TComponent* AProprietaire, const IPtr<IAttente>& AAttente,
                                 bool ARechercherMeilleureConfig) override;
};
