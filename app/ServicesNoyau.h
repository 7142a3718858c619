#pragma once
// The core and communication layers' registrations that the program relies on, made from the entry
// (a registration left to a static initialiser of a static library would be dropped by the linker).

#include "platform/rtl/Interface.h"

// Everything below; the entry calls it before anything loads a text.
void InstallerServicesNoyau();
// Every resource string through the translation dictionary, and the dictionary check among the
// initialisation routines.
void InstallerTraductions();
// The services every application object registers from its initialise step: the global events.
void RecenserServicesNoyau();

// The patience object of the calls to the update service: 3000 ms into a pending call, an
// interruptible wait window; the hourglass meanwhile.
IPtr<IInterface> CreerPatienceAppelsDistants();
