#pragma once
// The global-events service: owns the process-wide manager of multicast invokers and the
// invoker of the application-closing notification.

#include <memory>

#include "core/I_GestionGlobaleEvenements.h"
#include "core/ObjetInterfacable.h"
#include "ipc/InvocateurMultiple.h"

// The application-closing event: a method without arguments, fired once at the end of the
// finish step. Subscribe with TNotifFermetureApplication::PtrMethode<C, &C::Methode>(objet).
using TNotifFermetureApplication = TObjInvocateurMultiplePtrMethode<>;

class TGestionGlobaleEvenements : public TObjetInterfacable, public virtual IGestionGlobaleEvenements {
 public:
  TGestionGlobaleEvenements();
  TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() override { return *FGestionnaire; }
  void NotifierFermetureApplication() override { FNotifFermeture(); }
  TNotifFermetureApplication& NotifFermetureApplication() { return FNotifFermeture; }

 private:
  std::unique_ptr<TGestionnaireInvocateursMultiples> FGestionnaire;
  TNotifFermetureApplication FNotifFermeture;
};

// The invoker of the closing notification held by a registered global-events service, or null.
TNotifFermetureApplication* InvocateurFermetureApplication();
// Installs the factory through which the application object creates this service. Program
// entries call it before creating their application object.
void RecenserGestionGlobaleEvenements();
