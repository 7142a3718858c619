#pragma once
// Where Firefox keeps a user's profiles: the profiles.ini of each of its homes, the usual one
// (~/.mozilla/firefox), the one recent releases use for a new user (mozilla/firefox in the user's
// configuration folder, $XDG_CONFIG_HOME), the snap's and the flatpak's; both of the first two may
// hold profiles. The browsers' proxy settings and the copies of certificates read them here.

#include <string>
#include <utility>
#include <vector>

struct TProfilFirefox {
  std::string Nom;      // the profile's name in profiles.ini (its path when it has none)
  std::string Dossier;  // absolute
};

// The profile folders a profiles.ini lists (relative paths made absolute against its folder);
// each folder once, in file order. Nothing when the file cannot be read.
std::vector<std::pair<std::string, std::string>> LireProfilsFirefox(const std::string& AFichierIni);

// Every listed profile whose folder exists, each once: the homes in the order above, each in its
// file's order. APersonnel: the home folder (nothing when empty); AConfiguration: the configuration
// folder (APersonnel + "/.config" when empty).
std::vector<TProfilFirefox> ProfilsFirefox(const std::string& APersonnel, const std::string& AConfiguration = "");
