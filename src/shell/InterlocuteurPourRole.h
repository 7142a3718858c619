#pragma once
// The communication peer published for a role, found through the peer manager the application
// registered; directly, or through another published peer that is connected to it.
#include <cstdint>

#include "ipc/I_Interlocuteur.h"

// The first published peer whose roles share a bit with ARoles; none when no manager is registered
// or no peer matches.
IPtr<IInterlocuteur> InterlocuteurPourRole(int32_t ARoles);

// The peer for ARoles; failing that, the first peer connected to the one published for ARolesVia
// whose roles share a bit with ARoles.
IPtr<IInterlocuteur> InterlocuteurPourRoleOuVia(int32_t ARoles, int32_t ARolesVia);
