/*
 * Detects a tracer through Linux's process status file, and provides a trap, messages on stderr
 * and one shared TOutilsDebogueur.
 */
#include "diagnostics/Debug_BreakPoint.h"

#include <csignal>
#include <cstdio>
#include <fstream>

bool DebogueurAttache() {
  std::ifstream f("/proc/self/status");
  std::string ligne;
  // A few dozen short lines: the tracer comes in the first ten.
  for (int i = 0; i < 64 && std::getline(f, ligne); ++i) {
    if (ligne.rfind("TracerPid:", 0) != 0) continue;
    // 10 is the length of "TracerPid:"; a value starting with 0 means no tracer.
    const size_t p = ligne.find_first_not_of(" \t", 10);
    return p != std::string::npos && ligne[p] != '0';
  }
  return false;
}

void PointDArret() { std::raise(SIGTRAP); }

void EnvoyerChaineDebogueur(const std::string& ATexte) {
  std::fprintf(stderr, "%s\n", ATexte.c_str());
  std::fflush(stderr);
}

TOutilsDebogueur& OutilsDebogueur() {
  static TOutilsDebogueur outils;
  return outils;
}
