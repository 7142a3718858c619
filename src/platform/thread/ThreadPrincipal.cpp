#include "platform/thread/ThreadPrincipal.h"

namespace {
// Static initialisation runs on the thread that starts the process.
const std::thread::id GThreadPrincipal = std::this_thread::get_id();
}  // namespace

std::thread::id IdThreadPrincipal() { return GThreadPrincipal; }

bool EstThreadPrincipal() { return std::this_thread::get_id() == GThreadPrincipal; }
