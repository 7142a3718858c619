#pragma once
// Text is held as UTF-8 in std::string everywhere. Where the program counts characters
// (lengths, cuts, positions, widths), it counts UTF-16 code units, as stored files and peers do: these helpers count the same way.

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 -> UTF-16; an invalid byte sequence becomes U+FFFD.
std::u16string VersUtf16(std::string_view ATexte);
// UTF-16 -> UTF-8; a lone surrogate becomes U+FFFD.
std::string DepuisUtf16(std::u16string_view ATexte);
// Appends one code point to a UTF-8 text (invalid code points become U+FFFD).
void AjouterCodePoint(std::string& ATexte, char32_t ACodePoint);
// Decodes the code point at APosition (a byte index) and advances it; U+FFFD for a bad sequence.
char32_t LireCodePoint(std::string_view ATexte, size_t& APosition);
// True when the text is well-formed UTF-8.
bool EstUtf8Valide(std::string_view ATexte);

// Length in UTF-16 code units.
size_t LongueurUtf16(std::string_view ATexte);
// The part of the text from the UTF-16 position ADebut (counted from 0) of at most ANombre units.
std::string CopieUtf16(std::string_view ATexte, size_t ADebut, size_t ANombre = std::u16string::npos);
