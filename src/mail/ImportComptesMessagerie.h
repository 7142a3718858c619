#pragma once
// The account of a mail client the user already set up, proposed when the program holds no mail
// settings of its own: Thunderbird's default profile (profiles.ini, then the profile's prefs.js).
// An imported record is a proposal: it is never marked confirmed.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "mail/TypesEMail.h"

// One value of prefs.js: a text, an integer or a Boolean (kept as text: "true"/"false").
using TypePreferencesMozilla = std::map<std::string, std::string>;

// Reads the user_pref(...) lines of a prefs.js text; malformed lines are skipped.
TypePreferencesMozilla LirePreferencesMozilla(std::string_view ATexte);

// The folder of the default Thunderbird profile under AHome ("" for $HOME), or nothing.
std::optional<std::string> DossierProfilThunderbird(const std::string& AHome = "");

struct TImportThunderbird {
  std::optional<TypeInfoExpediteurSmtp> Expediteur;
  std::optional<TypeConfigSmtp> Config;
};
// The default account's identity and its SMTP server, from the preferences.
TImportThunderbird ImporterPreferencesThunderbird(const TypePreferencesMozilla& APreferences);
// The same, from the default profile of AHome; nothing when there is no profile.
TImportThunderbird ImporterThunderbird(const std::string& AHome = "");
