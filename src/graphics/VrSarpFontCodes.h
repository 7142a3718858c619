#pragma once
// The codes of the symbol font "Sarp-Font" and the table of its glyph names. Drawing code uses the
// codes directly; the names serve the image-trace report of the lists. The build reads the rows
// below (the table in VrSarpFontCodes.cpp) to generate the font itself, so font and table agree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One UTF-16 code unit of the symbol font (private-use area).
using TypeCodeChar = char16_t;

// The shield of a command that needs the administrator's rights ("C_icon_bouclier_rgpd").
inline constexpr TypeCodeChar KCodeBouclierElevation = 0xEA20;

struct TLigneNomGlyphe {
  std::string Nom;
  TypeCodeChar Code;
};

// The glyph names in their fixed insertion order; the caller owns the list.
std::vector<TLigneNomGlyphe> CreerTableNomsGlyphes();
// The name of the row holding a code, when one does.
std::optional<std::string> NomGlyphe(const std::vector<TLigneNomGlyphe>& ATable, TypeCodeChar ACode);
// The one-character UTF-8 text of a glyph code.
std::string TexteCodeChar(TypeCodeChar ACode);
