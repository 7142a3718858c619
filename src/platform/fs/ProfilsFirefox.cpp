/*
 * Parses profiles.ini files into name and folder pairs, then gathers them over the places Firefox
 * may use. LireProfilsFirefox works on the text alone and does not check that folders exist;
 * ProfilsFirefox does that and drops repeats across files. A missing file simply adds nothing.
 */
#include "platform/fs/ProfilsFirefox.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

namespace {

std::string Rogner(const std::string& ATexte) {
  const size_t d = ATexte.find_first_not_of(" \t\r");
  if (d == std::string::npos) return {};
  return ATexte.substr(d, ATexte.find_last_not_of(" \t\r") - d + 1);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LireProfilsFirefox(const std::string& AFichierIni) {
  std::vector<std::pair<std::string, std::string>> profils;
  std::ifstream in(AFichierIni);
  if (!in) return profils;
  const std::string base = AFichierIni.substr(0, AFichierIni.rfind('/'));
  std::set<std::string> vus;
  std::string section, nom, chemin;
  bool relatif = true;
  // Ends the section read so far, keeping it if its name starts with "Profile" and it has a usable
  // path, then resets the fields so that nothing leaks into the next one. In
  // /h/firefox/profiles.ini, Path=ab.default gives /h/firefox/ab.default.
  auto conclure = [&] {
    // An absolute entry whose path is not absolute names no folder (Firefox passes it over): read
    // against the working folder it would send the copies wherever the program was started.
    if (section.rfind("Profile", 0) == 0 && !chemin.empty() && (relatif || chemin.front() == '/')) {
      std::string complet = relatif ? base + "/" + chemin : chemin;
      if (vus.insert(complet).second) profils.emplace_back(nom.empty() ? chemin : nom, complet);
    }
    nom.clear();
    chemin.clear();
    relatif = true;
  };
  std::string ligne;
  while (std::getline(in, ligne)) {
    ligne = Rogner(ligne);
    if (ligne.empty() || ligne[0] == ';' || ligne[0] == '#') continue;
    if (ligne.front() == '[' && ligne.back() == ']') {
      // The fields belong to the previous section, so it must be concluded before section takes
      // the new name.
      conclure();
      section = ligne.substr(1, ligne.size() - 2);
      continue;
    }
    const size_t egal = ligne.find('=');
    if (egal == std::string::npos) continue;
    const std::string cle = Rogner(ligne.substr(0, egal)), valeur = Rogner(ligne.substr(egal + 1));
    if (cle == "Name") nom = valeur;
    else if (cle == "Path") chemin = valeur;
    else if (cle == "IsRelative") relatif = valeur != "0";
  }
  // No header follows the last section, so it is concluded here.
  conclure();
  return profils;
}

std::vector<TProfilFirefox> ProfilsFirefox(const std::string& APersonnel, const std::string& AConfiguration) {
  std::vector<TProfilFirefox> profils;
  if (APersonnel.empty()) return profils;
  std::set<std::string> vus;
  const std::string configuration = AConfiguration.empty() ? APersonnel + "/.config" : AConfiguration;
  for (const std::string& dossier : {APersonnel + "/.mozilla/firefox", configuration + "/mozilla/firefox",
                                     APersonnel + "/snap/firefox/common/.mozilla/firefox",
                                     APersonnel + "/.var/app/org.mozilla.firefox/.mozilla/firefox"}) {
    for (auto& [nom, chemin] : LireProfilsFirefox(dossier + "/profiles.ini")) {
      struct stat st{};
      if (stat(chemin.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      // Repeats are found by comparing path text, so the first home listing a folder gives it its
      // name.
      if (vus.insert(chemin).second) profils.push_back({nom, chemin});
    }
  }
  return profils;
}
