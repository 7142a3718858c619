#pragma once
// The process's explicit identity: the string by which the desktop groups the program's windows
// and launchers (our counterpart of the taskbar's application identifier).

#include <string>

#include "platform/rtl/Interface.h"

inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// The longest identity the desktop accepts, in UTF-16 code units.
inline constexpr size_t LongueurMaxIdentiteProcessus = 128;

// The identity set for the process; empty when none was set.
std::string IdentiteProcessus();
// Sets it; E_INVALIDARG (and nothing set) for an empty text or one longer than the limit.
HRESULT DefinirIdentiteProcessus(const std::string& AIdentite);

// An identity too long for the desktop, cut to its first 63 and last 64 UTF-16 code units.
std::string RaccourcirIdentiteProcessus(const std::string& AIdentite);
// The identity as the desktop keeps it once given: cut until it fits.
std::string IdentiteProcessusAcceptee(std::string AIdentite);

// Lets tests start again from a process without identity.
class TIdentiteProcessusTestApi {
 public:
  static void Oublier();
};
