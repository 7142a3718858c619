/*
 * Passes mail files to a Python script in one shell command and parses each non-empty line it
 * prints as a JSON value, with a variant that first puts a text in a temporary file.
 */
#pragma once
// The independent reader of mail texts: Python's email package, run on files, answering JSON.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "DossierSources.h"


// Reads each file with the reader; one JSON object per file, in order.
inline std::vector<nlohmann::json> LireCourriersAvecPython(const std::vector<std::string>& AFichiers) {
  std::string commande = "/usr/bin/python3 '" + DossierSources() + "/tests/mail/lire_courrier.py'";
  for (const auto& f : AFichiers) commande += " '" + f + "'";
  std::vector<nlohmann::json> r;
  FILE* p = popen(commande.c_str(), "r");
  if (!p) return r;
  std::string sortie;
  char tampon[65536];
  size_t n;
  while ((n = fread(tampon, 1, sizeof tampon, p)) > 0) sortie.append(tampon, n);
  pclose(p);
  size_t debut = 0;
  while (debut < sortie.size()) {
    // The last line may lack its newline: for two objects "{}" with one newline between them, the
    // ends are 2, then 5 (the output's size), and the next start, 6, ends the loop.
    size_t fin = sortie.find('\n', debut);
    if (fin == std::string::npos) fin = sortie.size();
    if (fin > debut) r.push_back(nlohmann::json::parse(sortie.substr(debut, fin - debut)));
    debut = fin + 1;
  }
  return r;
}

inline nlohmann::json LireCourrierAvecPython(const std::string& ATexte) {
  auto dossier = std::filesystem::temp_directory_path() / ("courrier-" + std::to_string(getpid()) + ".eml");
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the script opens it.
  std::ofstream(dossier, std::ios::binary) << ATexte;
  auto r = LireCourriersAvecPython({dossier.string()});
  std::filesystem::remove(dossier);
  return r.empty() ? nlohmann::json() : r[0];
}
