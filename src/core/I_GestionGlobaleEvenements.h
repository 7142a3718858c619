#pragma once
// The global events: a holder of multicast events to which any unit can subscribe, registered by
// the application object from its initialise step to its finish step. Its manager of multicast
// invokers belongs to the communication layer; the core only holds the service and fires the
// application-closing notification through it, so it creates the service through a factory that
// the communication layer installs (RecenserGestionGlobaleEvenements, ipc/ImplGestionGlobaleEvenements.h).

#include "platform/rtl/Interface.h"

class TGestionnaireInvocateursMultiples;

class IGestionGlobaleEvenements : public virtual IInterface {
 public:
  VR_INTERFACE(IGestionGlobaleEvenements, "{B687BBC8-AF2D-44AE-BD9F-EB8D62C33AF0}");
  // The process-wide manager of multicast invokers.
  virtual TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() = 0;
  // Fires the application-closing notification (TNotifFermetureApplication) once: every handler
  // subscribed to it runs.
  virtual void NotifierFermetureApplication() = 0;
};

using TFabriqueGestionGlobaleEvenements = IPtr<IGestionGlobaleEvenements> (*)();
// The factory the application object creates the service with (none: no global events).
void DefinirFabriqueGestionGlobaleEvenements(TFabriqueGestionGlobaleEvenements AFabrique);
TFabriqueGestionGlobaleEvenements FabriqueGestionGlobaleEvenements();
