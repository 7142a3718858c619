/*
 * Reads proxy settings from the desktop, browser files and environment into one record per source,
 * holding its script addresses, proxies and exceptions. LireParametresProxyNavigateurs settles the
 * home and configuration folders, then runs the readers in turn through a wrapper that drops empty
 * records and swallows standard exceptions. The readers reduce proxy texts with
 * AdresseDepuisUrlProxy, except the Firefox one, which joins host and port itself.
 * AjouterParametresNavigateurs is a separate later step that hands the records to the
 * configuration, and it is there that proxies are checked for form.
 */
#include "net/ParametresProxyNavigateurs.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Texte.h"
#include "net/ConfigClientsHttp.h"
#include "net/Type_ProxiesHttp.h"
#include "platform/fs/ProfilsFirefox.h"
#include "platform/http/ScriptProxyAuto.h"

namespace fs = std::filesystem;

namespace {

// A missing, non-regular or oversized file reads as empty text, so callers parse nothing instead
// of handling an error. When the size can't be had, file_size returns the largest possible value,
// which fails the same test.
std::string LireFichier(const std::string& AChemin, size_t ATailleMax = 16 * 1024 * 1024) {
  std::error_code ec;
  if (!fs::is_regular_file(AChemin, ec) || fs::file_size(AChemin, ec) > ATailleMax) return {};
  std::ifstream f(AChemin, std::ios::binary);
  std::ostringstream o;
  if (f) o << f.rdbuf();
  return o.str();
}

std::string Variable(const TEnvironnementNavigateurs& AEnv, const std::string& ANom) {
  // A non-empty map replaces the process environment entirely: a name absent from it reads as
  // empty and does not fall back to getenv.
  if (!AEnv.Variables.empty()) {
    auto it = AEnv.Variables.find(ANom);
    return it == AEnv.Variables.end() ? std::string() : it->second;
  }
  const char* v = std::getenv(ANom.c_str());
  return v ? v : "";
}

// Each character of ASeparateurs splits on its own, and empty pieces are dropped: "a, b" cut on ",
// " gives "a", an empty piece that is skipped, then "b".
std::vector<std::string> Decouper(const std::string& ATexte, const std::string& ASeparateurs) {
  std::vector<std::string> r;
  size_t debut = 0;
  for (;;) {
    size_t fin = ATexte.find_first_of(ASeparateurs, debut);
    std::string morceau = Trim(ATexte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
    if (!morceau.empty()) r.push_back(morceau);
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  return r;
}

// Running extraction: each key is looked for after the value found before it.
std::string Extraire(const std::string& ATexte, size_t& APosition, const std::string& ADebut, const std::string& AFin) {
  size_t d = ATexte.find(ADebut, APosition);
  if (d == std::string::npos) return {};
  d += ADebut.size();
  size_t f = ATexte.find(AFin, d);
  if (f == std::string::npos) return {};
  // The position moves only once both marks are found, so an absent key leaves the next search
  // starting where this one did.
  APosition = f + AFin.size();
  return ATexte.substr(d, f - d);
}

void AjouterProxyServeur(TParametresProxyNavigateur& AResultat, const std::string& ATexte) {
  // "--proxy-server" and KDE: "host:port", "scheme://host:port" or "http=a:1;https=b:2".
  for (const auto& e : ProxiesDepuisTexte(ATexte)) {
    std::string a = AdresseDepuisUrlProxy(e.Adresse);
    if (!a.empty()) AResultat.Proxies.push_back(a);
  }
}

TParametresProxyNavigateur LireEnvironnement(const TEnvironnementNavigateurs& AEnv) {
  TParametresProxyNavigateur r{"environnement", {}, {}, {}};
  // Both spellings are read because programs differ in which one they honour; if both are set,
  // both values are kept, even when equal.
  for (const char* nom : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    std::string a = AdresseDepuisUrlProxy(Variable(AEnv, nom));
    if (!a.empty()) r.Proxies.push_back(a);
  }
  for (const char* nom : {"no_proxy", "NO_PROXY"})
    for (const auto& e : Decouper(Variable(AEnv, nom), ", ")) r.Exceptions.push_back(e);
  return r;
}

TParametresProxyNavigateur LireKde(const std::string& AConfigHome) {
  TParametresProxyNavigateur r{"kde", {}, {}, {}};
  std::istringstream in(LireFichier(AConfigHome + "/kioslaverc"));
  std::string ligne;
  bool section = false;
  while (std::getline(in, ligne)) {
    ligne = Trim(ligne);
    if (!ligne.empty() && ligne[0] == '[') {
      // Every header line resets the flag, so keys count only between "[Proxy Settings]" and the
      // next section.
      section = ligne == "[Proxy Settings]";
      continue;
    }
    size_t egal = ligne.find('=');
    if (!section || egal == std::string::npos) continue;
    std::string cle = Trim(ligne.substr(0, egal)), valeur = Trim(ligne.substr(egal + 1));
    if (cle == "httpProxy" || cle == "httpsProxy") {
      // KDE writes "http://host port" as well as "http://host:port".
      size_t espace = valeur.rfind(' ');
      if (espace != std::string::npos) valeur = valeur.substr(0, espace) + ":" + valeur.substr(espace + 1);
      std::string a = AdresseDepuisUrlProxy(valeur);
      if (!a.empty()) r.Proxies.push_back(a);
    } else if (cle == "Proxy Config Script" && !valeur.empty()) {
      r.UrlsScript.push_back(valeur);
    } else if (cle == "NoProxyFor") {
      for (const auto& e : Decouper(valeur, ", ")) r.Exceptions.push_back(e);
    }
  }
  return r;
}

void LireDrapeauxChromium(TParametresProxyNavigateur& AResultat, const std::string& ATexte) {
  std::string texte;
  for (char c : ATexte) {
    // Quotes are removed rather than treated as word limits, so
    // --proxy-server="http=a:1;https=b:2" stays one word and its value comes out bare.
    if (c == '"' || c == '\'') continue;
    texte += (c == '\n' || c == '\t') ? ' ' : c;
  }
  std::istringstream mots(texte);
  std::string mot;
  // Tests the current word, captured by reference, so it must be called inside the loop below. A
  // word shorter than the prefix simply compares unequal.
  auto valeur = [&](const std::string& ANom, std::string& AValeur) {
    std::string prefixe = "--" + ANom + "=";
    if (mot.compare(0, prefixe.size(), prefixe) != 0) return false;
    AValeur = mot.substr(prefixe.size());
    return true;
  };
  while (mots >> mot) {
    std::string v;
    if (valeur("proxy-server", v))
      AjouterProxyServeur(AResultat, v);
    else if (valeur("proxy-pac-url", v) && !v.empty())
      AResultat.UrlsScript.push_back(v);
    else if (valeur("proxy-bypass-list", v))
      for (const auto& e : Decouper(v, ";,")) AResultat.Exceptions.push_back(e);
  }
}

TParametresProxyNavigateur LireChromium(const TEnvironnementNavigateurs& AEnv, const std::string& AConfigHome) {
  TParametresProxyNavigateur r{"chromium", {}, {}, {}};
  for (const char* f : {"chromium-flags.conf", "chrome-flags.conf"}) LireDrapeauxChromium(r, LireFichier(AConfigHome + "/" + f));
  for (const auto& d : AEnv.DossiersChromiumSysteme) {
    std::error_code ec;
    // With the error code passed in, a folder that can't be opened gives an empty range instead of
    // an exception, and the flags already gathered are kept.
    for (const auto& e : fs::directory_iterator(d, ec)) LireDrapeauxChromium(r, LireFichier(e.path().string()));
  }
  LireDrapeauxChromium(r, Variable(AEnv, "CHROMIUM_FLAGS"));
  LireDrapeauxChromium(r, Variable(AEnv, "CHROMIUM_USER_FLAGS"));
  return r;
}

TParametresProxyNavigateur LireGnome(const TEnvironnementNavigateurs& AEnv) {
  TParametresProxyNavigateur r{"gnome", {}, {}, {}};
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
  // GSettings aborts the process when asked for a schema that isn't installed, which no catch
  // could stop; looking it up first turns that case into an empty record.
  if (!schema) return r;
  // A null backend makes GSettings use its default one, that is, the user's own settings.
  GSettingsBackend* backend =
      AEnv.FichierGSettings.empty() ? nullptr : g_keyfile_settings_backend_new(AEnv.FichierGSettings.c_str(), "/", nullptr);
  GSettings* s = g_settings_new_full(schema, backend, nullptr);
  // The settings object holds its own reference to the schema, so this one can be released at
  // once.
  g_settings_schema_unref(schema);
  gchar* url = g_settings_get_string(s, "autoconfig-url");
  if (url && *url) r.UrlsScript.push_back(url);
  g_free(url);
  gchar** ignores = g_settings_get_strv(s, "ignore-hosts");
  for (gchar** i = ignores; i && *i; ++i) r.Exceptions.push_back(*i);
  g_strfreev(ignores);
  for (const char* enfant : {"http", "https"}) {
    GSettings* e = g_settings_get_child(s, enfant);
    gchar* hote = g_settings_get_string(e, "host");
    int port = g_settings_get_int(e, "port");
    // A host without a positive port is ignored: host "proxy" with port 0 adds nothing, while
    // "proxy" with 3128 adds "proxy:3128".
    if (hote && *hote && port > 0) {
      std::string a = AdresseDepuisUrlProxy(std::string(hote) + ":" + std::to_string(port));
      if (!a.empty()) r.Proxies.push_back(a);
    }
    g_free(hote);
    g_object_unref(e);
  }
  g_object_unref(s);
  if (backend) g_object_unref(backend);
  return r;
}

}  // namespace

std::string AdresseDepuisUrlProxy(const std::string& AUrl) {
  std::string t = Trim(AUrl);
  size_t schema = t.find("://");
  if (schema != std::string::npos) t = t.substr(schema + 3);
  // The path is cut before looking for '@', so an '@' inside a path is not taken for the end of
  // credentials: "h:1/@x" gives "h:1".
  size_t fin = t.find_first_of("/?#");
  if (fin != std::string::npos) t.erase(fin);
  // The last '@' is used, so a password that contains one leaves no remnant: "u:p@ss@h:1" gives
  // "h:1".
  size_t arobase = t.rfind('@');
  if (arobase != std::string::npos) t.erase(0, arobase + 1);
  return t;
}

TParametresProxyNavigateur LirePrefsFirefox(const std::string& ATexte) {
  TParametresProxyNavigateur r{"firefox", {}, {}, {}};
  size_t pos = 0;
  // Both readers share pos and only search forwards, so the keys must be asked for in the order
  // the file has them; Firefox writes its preferences sorted by name, hence no_proxies_on between
  // http_port and ssl. The closing quote in the search text keeps "network.proxy.http" from
  // matching "network.proxy.http_port".
  auto texte = [&](const char* ACle) { return Extraire(ATexte, pos, std::string("user_pref(\"") + ACle + "\", \"", "\""); };
  auto nombre = [&](const char* ACle) { return Trim(Extraire(ATexte, pos, std::string("user_pref(\"") + ACle + "\", ", ")")); };
  std::string url = texte("network.proxy.autoconfig_url");
  if (!url.empty()) r.UrlsScript.push_back(url);
  std::string http = texte("network.proxy.http");
  if (!http.empty()) {
    std::string port = nombre("network.proxy.http_port");
    // Host and port are separate preferences, joined here: "p.local" and 3128 give "p.local:3128".
    // A host whose port isn't found is left out.
    if (!port.empty()) r.Proxies.push_back(http + ":" + port);
  }
  for (const auto& e : Decouper(texte("network.proxy.no_proxies_on"), ",")) r.Exceptions.push_back(e);
  std::string ssl = texte("network.proxy.ssl");
  if (!ssl.empty()) {
    std::string port = nombre("network.proxy.ssl_port");
    if (!port.empty()) r.Proxies.push_back(ssl + ":" + port);
  }
  return r;
}

std::vector<TParametresProxyNavigateur> LireParametresProxyNavigateurs(const TEnvironnementNavigateurs& AEnv) {
  std::vector<TParametresProxyNavigateur> r;
  std::string home = AEnv.Home.empty() ? Variable(AEnv, "HOME") : AEnv.Home;
  std::string config = AEnv.ConfigHome;
  if (config.empty()) config = Variable(AEnv, "XDG_CONFIG_HOME");
  // Last resort after the explicit folder and XDG_CONFIG_HOME. If home is empty too, config stays
  // empty and the KDE and Chromium readers are skipped, since their paths would otherwise start at
  // the root.
  if (config.empty() && !home.empty()) config = home + "/.config";
  auto garder = [&](auto ALecture) {
    try {
      auto p = ALecture();
      // A record with exceptions alone is still kept; one with all three lists empty is dropped,
      // so callers see no entry for a source that is not configured.
      if (!p.Proxies.empty() || !p.UrlsScript.empty() || !p.Exceptions.empty()) r.push_back(std::move(p));
    } catch (const std::exception&) {
      // One unreadable source contributes nothing.
    }
  };
  if (AEnv.AvecGnome) garder([&] { return LireGnome(AEnv); });
  if (!config.empty()) garder([&] { return LireKde(config); });
  for (const TProfilFirefox& profil : ProfilsFirefox(home, config)) {
    garder([&] {
      auto p = LirePrefsFirefox(LireFichier(profil.Dossier + "/prefs.js"));
      // Adds the profile folder's name to the label, so that records from several profiles can be
      // told apart.
      p.Source = "firefox:" + fs::path(profil.Dossier).filename().string();
      return p;
    });
  }
  if (!config.empty()) garder([&] { return LireChromium(AEnv, config); });
  garder([&] { return LireEnvironnement(AEnv); });
  return r;
}

void AjouterParametresNavigateurs(TypeConfigClientsHttp& AConfig, const std::vector<TParametresProxyNavigateur>& AParametres) {
  // Records are passed on in reading order and without removing duplicates, so an address found in
  // two sources is handed over twice. Script addresses and exceptions go through as read; a proxy
  // that fails the form check is skipped without affecting the rest of its record.
  for (const auto& p : AParametres) {
    for (const auto& u : p.UrlsScript) AConfig.AjouterUrlConfigProxiesConnue(u);
    for (const auto& a : p.Proxies)
      if (AdresseProxyValide(a)) AConfig.AjouterProxyConnu(a);
    for (const auto& e : p.Exceptions) AConfig.AjouterExceptionProxiesConnue(e);
  }
}
