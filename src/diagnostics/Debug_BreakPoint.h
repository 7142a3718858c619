#pragma once
// The breakpoint of the diagnostics: whether a debugger traces the process (the tracer named in
// /proc/self/status), the breakpoint itself, and the debug string a debugger shows.

#include <string>

// True when a debugger (any tracer) is attached to the process.
[[nodiscard]] bool DebogueurAttache();
// Stops the calling thread in the attached debugger (SIGTRAP, which a debugger catches; without
// one it would end the process, so callers test DebogueurAttache first).
void PointDArret();
// A line for the attached debugger: written on standard error, which the debugger shows.
void EnvoyerChaineDebogueur(const std::string& ATexte);

// What the diagnostics call to reach the debugger; the tests put stand-ins in place.
struct TOutilsDebogueur {
  bool (*Attache)() = &DebogueurAttache;
  void (*Arreter)() = &PointDArret;
  void (*Envoyer)(const std::string&) = &EnvoyerChaineDebogueur;
};
TOutilsDebogueur& OutilsDebogueur();
