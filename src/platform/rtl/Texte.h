#pragma once
// ASCII case helpers: the one lower-casing used for protocol names, header names, schemes, keys
// and verbs. Bytes outside A..Z (UTF-8 sequences included) are kept as they are.

#include <string>
#include <string_view>

constexpr char MinusculeAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }
std::string MinusculesAscii(std::string_view ATexte);
bool EgauxSansCasseAscii(std::string_view A, std::string_view B);
// True when ATexte starts with APrefixe, ignoring ASCII case.
bool CommenceSansCasseAscii(std::string_view ATexte, std::string_view APrefixe);
