#pragma once
// Small text helpers shared by the text units: trimming of characters up to 32 and line breaks.

#include <string>
#include <string_view>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Texte_RS_LargeurCoupureInvalide_D, "La largeur de coupure des lignes doit valoir au moins 1 (%0:d).");

// Leading and trailing characters of code 32 and below removed.
std::string Trim(std::string_view ATexte);
std::string TrimLeft(std::string_view ATexte);
std::string TrimRight(std::string_view ATexte);

enum class TypeStyleFinDeLigne { tlbsCRLF, tlbsLF };

// Every CR LF, lone CR, lone LF and LF CR becomes the style's line break.
std::string NormaliserFinsDeLigne(std::string_view ATexte, TypeStyleFinDeLigne AStyle = TypeStyleFinDeLigne::tlbsCRLF);
// Cuts the text into lines of at most ALargeur characters (UTF-16 units) at the last blank, inside a
// word when it has none; existing line breaks are kept. A width below 1 raises EArgumentException.
std::string CouperLignes(std::string_view ATexte, int ALargeur, TypeStyleFinDeLigne AStyle = TypeStyleFinDeLigne::tlbsCRLF);
std::string CouperLignes(std::string_view ATexte, int ALargeur, std::string_view AFinDeLigne);
