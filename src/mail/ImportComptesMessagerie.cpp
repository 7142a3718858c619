/*
 * Proposes a sender and an SMTP configuration taken from the mail program already set up in the
 * user's home. Thunderbird is tried first: its profile folder is located, its preferences are
 * parsed into a flat map, and the map is followed from account to identity to server. Evolution
 * comes next: its source files become section and key maps, indexed by identifier, and an identity
 * leads to its transport. Both paths separate reading files from interpreting maps, so the
 * interpretation works on data alone. Sender and configuration are independent, and either may be
 * absent from the result.
 */
#include "mail/ImportComptesMessagerie.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "mail/StrategiesParametresSmtp.h"
#include "platform/rtl/Utf16.h"

namespace {

void SauterBlancs(std::string_view S, size_t& I) {
  while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
}

// Reads a text of "[section]" and "key=value" lines, in the file's order: ASection(name) at each
// section, AValeur(key, raw value) for each key of a section (blanks around "=" dropped). Lines
// may end in CR LF; blank lines, "#" comments, keys before any section and a "[" never closed are
// passed over (a "[" never closed also ends the section: its keys would belong to nothing).
template <class FSection, class FValeur>
void LireSectionsCles(std::string_view ATexte, FSection ASection, FValeur AValeur) {
  bool dansSection = false;
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find('\n', debut);
    if (fin == std::string_view::npos) fin = ATexte.size();
    std::string_view l = ATexte.substr(debut, fin - debut);
    // On a last line without a line break this becomes size + 1, which also ends the loop.
    debut = fin + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    size_t i = 0;
    SauterBlancs(l, i);
    if (i >= l.size() || l[i] == '#') continue;
    if (l[i] == '[') {
      const size_t ferme = l.find(']', i);
      dansSection = ferme != std::string_view::npos;
      // An unclosed "[" is still announced, with an empty name, so that the receiver closes the
      // section before it.
      ASection(dansSection ? l.substr(i + 1, ferme - i - 1) : std::string_view());
      continue;
    }
    const size_t egal = l.find('=', i);
    if (!dansSection || egal == std::string_view::npos) continue;
    std::string_view cle = l.substr(i, egal - i);
    while (!cle.empty() && (cle.back() == ' ' || cle.back() == '\t')) cle.remove_suffix(1);
    if (cle.empty()) continue;
    size_t j = egal + 1;
    SauterBlancs(l, j);
    AValeur(cle, l.substr(j));
  }
}

bool LireChaineJs(std::string_view S, size_t& I, std::string& AValeur) {
  if (I >= S.size() || (S[I] != '"' && S[I] != '\'')) return false;
  char fin = S[I++];
  AValeur.clear();
  while (I < S.size() && S[I] != fin) {
    char c = S[I++];
    if (c != '\\') {
      AValeur += c;
      continue;
    }
    if (I >= S.size()) return false;
    char e = S[I++];
    switch (e) {
      case 'n': AValeur += '\n'; break;
      case 't': AValeur += '\t'; break;
      case 'r': AValeur += '\r'; break;
      case 'u': {
        if (I + 4 > S.size()) return false;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
          char h = S[I++];
          // Each digit shifts the total by 16: "00e9" gives 14 * 16 + 9 = 233. A character that is
          // not a hexadecimal digit counts as 0.
          v = v * 16 + static_cast<unsigned>(h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : 0);
        }
        AjouterCodePoint(AValeur, v);
        break;
      }
      // Any other escaped character stands for itself, which covers the quotes and the backslash.
      default: AValeur += e; break;
    }
  }
  if (I >= S.size()) return false;
  ++I;
  return true;
}

// A missing preference and an empty one look the same to callers, and the lookup adds nothing to
// the map.
std::string Texte(const TypePreferencesMozilla& P, const std::string& ANom) {
  auto v = P.find(ANom);
  return v == P.end() ? std::string() : v->second;
}

int64_t Entier(const TypePreferencesMozilla& P, const std::string& ANom, int64_t ADefaut) {
  std::string t = Texte(P, ANom);
  if (t.empty()) return ADefaut;
  char* fin = nullptr;
  long long v = std::strtoll(t.c_str(), &fin, 10);
  // The whole text must be a number: "587" is accepted, while "587x" gives the default.
  return fin && *fin == 0 ? v : ADefaut;
}

std::string Premier(const std::string& AListe) {
  // Without a comma p is npos and substr keeps the whole list; "id1,id2" gives "id1".
  size_t p = AListe.find(',');
  std::string r = AListe.substr(0, p);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// A file that cannot be opened gives an empty text rather than an error, so callers see a file
// without any key.
std::string LireFichier(const std::filesystem::path& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// Works line by line: a line that does not parse completely is skipped without affecting the
// others, and a repeated name keeps its last value.
TypePreferencesMozilla LirePreferencesMozilla(std::string_view ATexte) {
  TypePreferencesMozilla r;
  size_t debut = 0;
  while (debut < ATexte.size()) {
    size_t fin = ATexte.find('\n', debut);
    if (fin == std::string_view::npos) fin = ATexte.size();
    std::string_view l = ATexte.substr(debut, fin - debut);
    debut = fin + 1;
    size_t i = 0;
    SauterBlancs(l, i);
    // 10 is the length of "user_pref(", which is also what the next line steps over.
    if (l.substr(i, 10) != "user_pref(") continue;
    i += 10;
    SauterBlancs(l, i);
    std::string nom, valeur;
    if (!LireChaineJs(l, i, nom)) continue;
    SauterBlancs(l, i);
    if (i >= l.size() || l[i] != ',') continue;
    ++i;
    SauterBlancs(l, i);
    if (i < l.size() && (l[i] == '"' || l[i] == '\'')) {
      if (!LireChaineJs(l, i, valeur)) continue;
    } else {
      // Unquoted values, numbers or booleans, are kept as text up to the parenthesis or a space:
      // "465);" gives "465".
      size_t j = i;
      while (j < l.size() && l[j] != ')' && l[j] != ' ') ++j;
      valeur = std::string(l.substr(i, j - i));
      if (valeur.empty()) continue;
      i = j;
    }
    SauterBlancs(l, i);
    // Without the closing parenthesis the line may be cut short, so its value is not stored.
    if (i >= l.size() || l[i] != ')') continue;
    r[nom] = valeur;
  }
  return r;
}

// Returns a folder that exists, or nothing. An empty AHome means the HOME variable; a given one
// replaces it entirely.
std::optional<std::string> DossierProfilThunderbird(const std::string& AHome) {
  std::string home = AHome;
  if (home.empty()) {
    const char* h = std::getenv("HOME");
    if (!h) return std::nullopt;
    home = h;
  }
  // The order is a preference: a later location is tried only when the earlier ones have no
  // profiles.ini or name no existing folder.
  for (const char* base : {"/.thunderbird", "/snap/thunderbird/common/.thunderbird", "/.mozilla-thunderbird"}) {
    std::filesystem::path dossier = home + base;
    std::error_code e;
    if (!std::filesystem::is_regular_file(dossier / "profiles.ini", e)) continue;
    std::string section, chemin, cheminInstall, premier, parDefaut;
    bool relatif = true, defaut = false;
    // Judges the section that has just ended, once its keys are all known, because Path,
    // IsRelative and Default may come in any order. It then restores the defaults so that nothing
    // leaks into the next section.
    auto finSection = [&] {
      if (section.rfind("Profile", 0) == 0 && !chemin.empty()) {
        std::string complet = relatif ? (dossier / chemin).string() : chemin;
        if (premier.empty()) premier = complet;
        if (defaut && parDefaut.empty()) parDefaut = complet;
      }
      chemin.clear();
      relatif = true;
      defaut = false;
    };
    LireSectionsCles(
        LireFichier(dossier / "profiles.ini"),
        [&](std::string_view ASection) {
          // Must run before section takes the new name, since finSection tests the name of the
          // section being closed.
          finSection();
          section = std::string(ASection);
        },
        [&](std::string_view ACle, std::string_view AValeur) {
          const std::string valeur(AValeur);
          // "Default" has two meanings: in an "Install" section it holds a profile's path, in a
          // "Profile" section it is a flag equal to "1".
          if (section.rfind("Install", 0) == 0 && ACle == "Default" && cheminInstall.empty())
            cheminInstall = (dossier / valeur).string();
          if (ACle == "Path") chemin = valeur;
          if (ACle == "IsRelative") relatif = valeur != "0";
          if (ACle == "Default") defaut = valeur == "1";
        });
    // No section header follows the last section, so it has to be closed here.
    finSection();
    // The installation's own default comes first, then the profile flagged as default, then the
    // first one listed; a folder that no longer exists gives way to the next candidate.
    for (const std::string& c : {cheminInstall, parDefaut, premier})
      if (!c.empty() && std::filesystem::is_directory(c, e)) return c;
  }
  return std::nullopt;
}

// Follows names from one key to the next: account "account1" leads to
// "mail.account.account1.identities", its first identity "id1" to "mail.identity.id1.smtpServer",
// and that server's name to its "hostname". A missing link leaves the matching part of the result
// unset.
TImportThunderbird ImporterPreferencesThunderbird(const TypePreferencesMozilla& P) {
  TImportThunderbird r;
  std::string compte = Texte(P, "mail.accountmanager.defaultaccount");
  if (compte.empty()) compte = Premier(Texte(P, "mail.accountmanager.accounts"));
  std::string identite = compte.empty() ? std::string() : Premier(Texte(P, "mail.account." + compte + ".identities"));
  std::string serveur;
  if (!identite.empty()) {
    std::string prefixe = "mail.identity." + identite + ".";
    std::string adresse = Texte(P, prefixe + "useremail");
    if (!adresse.empty()) {
      TypeInfoExpediteurSmtp e = DefautInfoExpediteur();
      e.NomEtAdresse = TypeNomEtAdresseEMail::Create(Texte(P, prefixe + "fullName"), adresse);
      e.AdresseReponse = Texte(P, prefixe + "reply_to");
      r.Expediteur = e;
    }
    serveur = Texte(P, prefixe + "smtpServer");
  }
  // Reached when the identity names no server, or when there is no identity; a configuration can
  // therefore be proposed without a sender.
  if (serveur.empty()) serveur = Texte(P, "mail.smtp.defaultserver");
  if (serveur.empty()) serveur = Premier(Texte(P, "mail.smtpservers"));
  std::string prefixe = "mail.smtpserver." + serveur + ".";
  std::string hote = serveur.empty() ? std::string() : Texte(P, prefixe + "hostname");
  if (!hote.empty()) {
    TypeConfigSmtp c = DefautConfigSmtp();
    c.NomServeur = hote;
    int64_t securite = Entier(P, prefixe + "try_ssl", 0);
    c.TLSImplicite = securite == 3;
    int64_t port = Entier(P, prefixe + "port", 0);
    // The range is tested before the cast, which would turn 70000 into 4464. A missing or unusable
    // port becomes 465 with implicit TLS and 587 otherwise.
    c.PortTcpServeur = port > 0 && port < 65536 ? static_cast<uint16_t>(port) : (c.TLSImplicite ? 465 : 587);
    std::string login = Texte(P, prefixe + "username");
    int64_t methode = Entier(P, prefixe + "authMethod", 3);
    // Authentication needs a user name and a method other than 1. A method that is not given
    // counts as 3, hence as a password; 10 selects OAuth.
    if (!login.empty() && methode != 1) {
      c.AvecAuthentification = true;
      c.GenreAuthentification = methode == 10 ? gasOAuth : gasIdentifiantMotDePasse;
      c.Identifiant.Affecter(login);
      c.Identifiant.ModeComparaison = 0;
    }
    c.Initialiser();
    r.Config = c;
  }
  return r;
}

TImportThunderbird ImporterThunderbird(const std::string& AHome) {
  try {
    std::optional<std::string> profil = DossierProfilThunderbird(AHome);
    if (!profil) return {};
    return ImporterPreferencesThunderbird(LirePreferencesMozilla(LireFichier(std::filesystem::path(*profil) / "prefs.js")));
  } catch (const std::exception&) {
    return {};  // an unreadable profile proposes nothing
  }
}

// Undoes the backslash escapes of each value, so "a\sb" becomes "a b". Sections of the same name
// are merged, a repeated key keeps its last value, and a section without keys gets no entry.
TypeFichierCles LireFichierCles(std::string_view ATexte) {
  TypeFichierCles r;
  std::string section;
  LireSectionsCles(
      ATexte, [&](std::string_view ASection) { section = std::string(ASection); },
      [&](std::string_view ACle, std::string_view AValeur) {
        std::string valeur;
        for (size_t j = 0; j < AValeur.size(); ++j) {
          // A backslash that ends the value has nothing to escape and is kept as it is.
          if (AValeur[j] != '\\' || j + 1 >= AValeur.size()) {
            valeur += AValeur[j];
            continue;
          }
          switch (AValeur[++j]) {
            case 's': valeur += ' '; break;
            case 'n': valeur += '\n'; break;
            case 't': valeur += '\t'; break;
            case 'r': valeur += '\r'; break;
            default: valeur += AValeur[j]; break;
          }
        }
        r[section][std::string(ACle)] = valeur;
      });
  return r;
}

namespace {

std::string Valeur(const TypeFichierCles& F, const std::string& ASection, const std::string& ACle) {
  const auto s = F.find(ASection);
  if (s == F.end()) return {};
  const auto v = s->second.find(ACle);
  return v == s->second.end() ? std::string() : v->second;
}

// A source is active unless it says exactly "false"; one without the key counts as active.
bool Active(const TypeFichierCles& F) { return Valeur(F, "Data Source", "Enabled") != "false"; }

// Changes only A to Z, so neither the locale nor the bytes of UTF-8 characters play a part.
std::string MinusculesAscii(std::string A) {
  for (char& c : A)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return A;
}

}  // namespace

// ASources is indexed by source identifier, which is what TransportUid refers to. Identities are
// visited in the map's order, and the first active one with an address settles the result.
TImportCompteMessagerie ImporterSourcesEvolution(const std::map<std::string, TypeFichierCles>& ASources) {
  TImportCompteMessagerie r;
  for (const auto& [uid, source] : ASources) {
    const std::string adresse = Valeur(source, "Mail Identity", "Address");
    if (adresse.empty() || !Active(source)) continue;
    TypeInfoExpediteurSmtp e = DefautInfoExpediteur();
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create(Valeur(source, "Mail Identity", "Name"), adresse);
    e.AdresseReponse = Valeur(source, "Mail Identity", "ReplyTo");
    r.Expediteur = e;
    const auto transport = ASources.find(Valeur(source, "Mail Submission", "TransportUid"));
    // Leaves the loop rather than trying the next identity: the sender already found is kept
    // alone, and a server is never paired with another identity's address.
    if (transport == ASources.end() || !Active(transport->second)) break;
    const TypeFichierCles& t = transport->second;
    if (MinusculesAscii(Valeur(t, "Mail Transport", "BackendName")) != "smtp") break;
    const std::string hote = Valeur(t, "Authentication", "Host");
    if (hote.empty()) break;
    TypeConfigSmtp c = DefautConfigSmtp();
    c.NomServeur = hote;
    c.TLSImplicite = Valeur(t, "Security", "Method") == "ssl-on-alternate-port";
    char* fin = nullptr;
    const std::string textePort = Valeur(t, "Authentication", "Port");
    const long long port = std::strtoll(textePort.c_str(), &fin, 10);
    // As for Thunderbird, text that is not entirely a number from 1 to 65535 falls back to the
    // usual port for the chosen security.
    c.PortTcpServeur = !textePort.empty() && fin && *fin == 0 && port > 0 && port < 65536 ? static_cast<uint16_t>(port)
                                                                                            : (c.TLSImplicite ? 465 : 587);
    const std::string login = Valeur(t, "Authentication", "User");
    const std::string methode = MinusculesAscii(Valeur(t, "Authentication", "Method"));
    if (!login.empty() && methode != "none") {
      c.AvecAuthentification = true;
      // These names are compared in lower case; "oauth2" is a prefix test, so longer names that
      // start with it match too.
      const bool oauth = methode == "xoauth2" || methode == "oauthbearer" || methode == "google" || methode == "outlook" ||
                         methode == "yahoo" || methode.rfind("oauth2", 0) == 0;
      c.GenreAuthentification = oauth ? gasOAuth : gasIdentifiantMotDePasse;
      c.Identifiant.Affecter(login);
      c.Identifiant.ModeComparaison = 0;
    }
    c.Initialiser();
    r.Config = c;
    break;
  }
  return r;
}

TImportCompteMessagerie ImporterEvolution(const std::string& AHome) {
  constexpr size_t KNombreMaxSources = 256;
  constexpr std::uintmax_t KTailleMaxSource = 64 * 1024;
  try {
    std::string config;
    // A given AHome takes precedence over the environment. XDG_CONFIG_HOME counts only when it is
    // an absolute path; otherwise HOME is used.
    if (!AHome.empty()) {
      config = AHome + "/.config";
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
      config = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
      config = std::string(h) + "/.config";
    } else {
      return {};
    }
    const std::filesystem::path dossier = std::filesystem::path(config) / "evolution" / "sources";
    std::error_code e;
    if (!std::filesystem::is_directory(dossier, e)) return {};
    std::vector<std::filesystem::path> fichiers;
    // The error_code forms keep one bad entry from throwing. A successful increment clears e, so a
    // failure on one file does not end the walk, whereas a failure to advance does.
    for (auto it = std::filesystem::directory_iterator(dossier, e); !e && it != std::filesystem::directory_iterator();
         it.increment(e)) {
      const std::filesystem::path& p = it->path();
      if (p.extension() != ".source" || !it->is_regular_file(e)) continue;
      if (it->file_size(e) > KTailleMaxSource || e) continue;
      fichiers.push_back(p);
    }
    // Directory order is unspecified; sorting makes the files kept by the limit the same from one
    // run to the next.
    std::sort(fichiers.begin(), fichiers.end());
    if (fichiers.size() > KNombreMaxSources) fichiers.resize(KNombreMaxSources);
    std::map<std::string, TypeFichierCles> sources;
    // The file name without ".source" is the identifier: "abc.source" is found again by a
    // TransportUid of "abc".
    for (const auto& p : fichiers) sources[p.stem().string()] = LireFichierCles(LireFichier(p));
    return ImporterSourcesEvolution(sources);
  } catch (const std::exception&) {
    return {};  // unreadable sources propose nothing
  }
}

TImportCompteMessagerie ImporterComptesMessagerie(const std::string& AHome) {
  TImportCompteMessagerie r = ImporterThunderbird(AHome);
  // Either part is enough to stop here, so a Thunderbird sender without a server is never
  // completed with Evolution's configuration.
  if (r.Config || r.Expediteur) return r;
  return ImporterEvolution(AHome);
}
