#pragma once
// WPAD by DHCP: the script address the network's DHCP server gave (option 252, "wpad"), as
// NetworkManager keeps it in the DHCP configuration of each active connection. Asked over the
// system bus (D-Bus); a machine without NetworkManager, or whose DHCP server gave none, answers
// nothing.

#include <cstdint>
#include <string>

// The first acceptable address among the active connections' DHCP options, or empty. Never
// raises. ADelaiMs bounds each bus call. ABus: a bus address (tests); empty: the system bus.
[[nodiscard]] std::string AdresseWpadParDhcp(int ADelaiMs = 2000, const std::string& ABus = {});

// Whether a DHCP server's answer may be used as a script address: an http or https URL of a sane
// length, without blanks or control characters (the answer comes from anyone on the network).
[[nodiscard]] bool AdresseWpadAcceptable(const std::string& AAdresse);
