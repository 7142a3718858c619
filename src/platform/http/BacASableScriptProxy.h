#pragma once
// The sandbox's side of proxy auto-configuration scripts: what the helper program
// "solvard-scriptproxy" runs. The program starts it with posix_spawn, so it inherits nothing of
// the program's threads, locks or memory: it holds one socket to the program (descriptor 3), the
// script it is sent and a duktape heap whose allocations are capped; its processor time is capped
// by its own limit. It compiles the script once and then answers calls, one after the other, until
// the socket closes.
//
// Messages to the sandbox: one kind byte, a 32-bit little-endian length, the bytes.
//   'C' load:    local address NUL resolver ('1': ask the program, '0': the system's) NUL script
//   'A' call:    URL NUL host NUL instant (ms since 1970 UTC, decimal) NUL the processor the
//                program's thread runs on (decimal; empty: unknown), which the sandbox keeps to
//   'R' address: the program's answer to a name resolution asked during a call (empty: none)
// Frames from the sandbox: one status byte, a 32-bit little-endian length, the text; one frame
// ends each load and each call, after any number of resolution requests.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bacasablepac {

inline constexpr char MessageChargement = 'C';
inline constexpr char MessageAppel = 'A';
inline constexpr char MessageAdresse = 'R';

inline constexpr uint8_t StatutReponse = 0;        // the script's answer, a text
inline constexpr uint8_t StatutErreur = 1;         // the script failed (its error text)
inline constexpr uint8_t StatutPasUnTexte = 2;     // the script answered something else (its type)
inline constexpr uint8_t StatutResolution = 3;     // a name to resolve (the program answers 'R')

// The descriptor of the socket in the sandbox.
inline constexpr int DescripteurCanal = 3;
// A message larger than this ends the sandbox.
inline constexpr uint32_t TailleMaxMessage = 4u * 1024 * 1024;

struct TLimites {
  size_t MemoireMax = 32u * 1024 * 1024;  // bytes the script's heap may hold
  size_t LongueurReponseMax = 64 * 1024;  // a longer answer is an error
  unsigned SecondesProcesseur = 300;      // processor time of the whole sandbox
};

// Host name → its first IPv4 address as text (the system's resolver), or empty.
std::string ResoudreIpv4(const std::string& AHote);

// Serves the socket AFd until it closes; never returns.
[[noreturn]] void Servir(int AFd, const TLimites& ALimites);

// The helper program's entry: "--memoire N --reponse N --processeur N"; 2 on bad arguments.
int Principal(int AArgc, char** AArgv);

}  // namespace bacasablepac
