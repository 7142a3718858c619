/*
 * Formats a fresh TGUID::Nouveau on each call and keeps no state.
 */
#include "ipc/VrFactoryGUID.h"

#include "platform/rtl/Guid.h"

void TVrFactoryGUID::CreateGUID(std::string& AGuid) { AGuid = TGUID::Nouveau().ToString(); }

std::string TVrFactoryGUID::CreateGUID() { return TGUID::Nouveau().ToString(); }
