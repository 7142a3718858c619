#pragma once
// The account of a mail client the user already set up, proposed when the program holds no mail
// settings of its own: Thunderbird's default profile (profiles.ini, then the profile's prefs.js),
// else Evolution's account sources (~/.config/evolution/sources/*.source). No password or token is
// ever read. An imported record is a proposal: it is never marked confirmed.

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

// What a mail client proposes.
using TImportCompteMessagerie = TImportThunderbird;

// A GLib key file ("[Section]", "Key=Value", "#" comments, "\s \n \t \r \\" escapes): section ->
// key -> value. Lines that are none of these are skipped; localised keys ("Key[fr]") are kept as
// written.
using TypeFichierCles = std::map<std::string, std::map<std::string, std::string>>;
TypeFichierCles LireFichierCles(std::string_view ATexte);

// Evolution's sources by their uid (the file name without ".source"): the first enabled mail
// identity with an address (in uid order) and the SMTP transport it submits through.
TImportCompteMessagerie ImporterSourcesEvolution(const std::map<std::string, TypeFichierCles>& ASources);
// The same from the sources folder of AHome ($XDG_CONFIG_HOME's for ""): at most 256 sources of
// 64 KiB each are read; nothing when there are none.
TImportCompteMessagerie ImporterEvolution(const std::string& AHome = "");
// What the user's mail clients propose: Thunderbird's account, else Evolution's.
TImportCompteMessagerie ImporterComptesMessagerie(const std::string& AHome = "");
