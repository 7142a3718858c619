#pragma once
// Text helpers of the platform: the one ASCII lower-casing used for protocol names, header names,
// schemes, keys and verbs (bytes outside A..Z, UTF-8 sequences included, are kept as they are), and
// the one splitter of separated lists.

#include <string>
#include <string_view>
#include <vector>

constexpr char MinusculeAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }
std::string MinusculesAscii(std::string_view ATexte);
bool EgauxSansCasseAscii(std::string_view A, std::string_view B);
// True when ATexte starts with APrefixe, ignoring ASCII case.
bool CommenceSansCasseAscii(std::string_view ATexte, std::string_view APrefixe);

// The pieces of ATexte between any of the bytes of ASeparateurs, empty pieces left out
// ("a;;b;" by ";" gives "a" and "b"; a registry path "A\\B\\" by "\\" gives "A" and "B").
std::vector<std::string> DecouperSansVides(std::string_view ATexte, std::string_view ASeparateurs);
