#pragma once
// Runs a shell command of a test (certutil, a browser) and gives back what it printed, standard
// error included.

#include <cstdio>
#include <string>

inline std::string ExecuterCommande(const std::string& ACommande, int* ACode = nullptr) {
  std::string sortie;
  FILE* f = popen((ACommande + " 2>&1").c_str(), "r");
  if (!f) return sortie;
  char tampon[512];
  while (size_t n = fread(tampon, 1, sizeof tampon, f)) sortie.append(tampon, n);
  const int code = pclose(f);
  if (ACode) *ACode = code;
  return sortie;
}
