#pragma once
// Candidate proxies, exceptions and script addresses from what the user's desktop and browsers
// are set to use: GNOME's and KDE's system proxy settings, the preferences of every Firefox profile
// (in each of Firefox's homes, as ProfilsFirefox finds them), Chromium's flags files and the environment's proxy variables. Everything is read from files or
// settings, never by running a program. Each source and each profile is read on its own: one that
// can't be read contributes nothing and the others still count. Credentials written into a proxy
// address (user:password@) are dropped, never kept.

#include <map>
#include <string>
#include <vector>

class TypeConfigClientsHttp;

struct TParametresProxyNavigateur {
  std::string Source;  // "gnome", "kde", "firefox:<profile>", "chromium", "environnement"
  std::vector<std::string> UrlsScript;
  std::vector<std::string> Proxies;
  std::vector<std::string> Exceptions;
};

struct TEnvironnementNavigateurs {
  std::string Home;                                // empty: $HOME
  std::string ConfigHome;                          // empty: $XDG_CONFIG_HOME or Home/.config
  std::map<std::string, std::string> Variables;    // empty: the process environment
  std::string FichierGSettings;                    // a GSettings key file instead of the user's settings
  std::vector<std::string> DossiersChromiumSysteme = {"/etc/chromium.d"};
  bool AvecGnome = true;
};

std::vector<TParametresProxyNavigateur> LireParametresProxyNavigateurs(const TEnvironnementNavigateurs& AEnv = {});
// Adds what was found to the record's known lists (well-formed proxies only).
void AjouterParametresNavigateurs(TypeConfigClientsHttp& AConfig, const std::vector<TParametresProxyNavigateur>& AParametres);

// One Firefox prefs.js text.
TParametresProxyNavigateur LirePrefsFirefox(const std::string& ATexte);
// "http://user:pw@host:port/" or "host:port" → "host:port" (empty when no host).
std::string AdresseDepuisUrlProxy(const std::string& AUrl);
