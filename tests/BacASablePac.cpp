// The test and benchmark programs run proxy scripts in the sandbox program of the build tree.
#include "platform/http/ScriptProxyAuto.h"

namespace {
const bool GBacASableDefini = (DefinirCheminBacASableScriptProxy(SOLVARD_BACASABLE_PAC_CONSTRUCTION), true);
}  // namespace
