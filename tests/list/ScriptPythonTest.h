#pragma once
// The list tests' checks against Python: a script of tests/list run on a temporary file, and the
// rows Python's csv module reads in a copied text.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "DossierSources.h"


// What tests/list/AScript prints when given a temporary file holding AEntree; the file's name
// starts with APrefixe and holds the process id and ANom, so that parallel tests do not share it.
inline std::string ExecuterScriptListe(const std::string& AScript, const std::string& AEntree,
                                       const std::string& APrefixe, const std::string& ANom) {
  const auto fichier = std::filesystem::temp_directory_path() / (APrefixe + std::to_string(getpid()) + "-" + ANom);
  std::ofstream(fichier, std::ios::binary) << AEntree;
  const std::string commande =
      "/usr/bin/python3 '" + DossierSources() + "/tests/list/" + AScript + "' '" + fichier.string() + "'";
  std::string sortie;
  if (FILE* p = popen(commande.c_str(), "r")) {
    char tampon[65536];
    size_t n;
    while ((n = fread(tampon, 1, sizeof tampon, p)) > 0) sortie.append(tampon, n);
    pclose(p);
  }
  std::filesystem::remove(fichier);
  return sortie;
}

// The rows Python's csv module reads in ATexte (excel-tab dialect); none when Python failed.
inline std::vector<std::vector<std::string>> LireAvecPython(const std::string& ATexte, const std::string& APrefixe) {
  const std::string sortie = ExecuterScriptListe(
      "lire_csv.py", ATexte, APrefixe,
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
  if (sortie.empty()) return {};
  return nlohmann::json::parse(sortie).get<std::vector<std::vector<std::string>>>();
}
