#pragma once
// Real numbers as text without the C library's locale: settings files, CSS, protocols and the
// number formats of the user interface all write "." and read "." whatever LC_NUMERIC says (GTK
// sets the whole locale from the environment when it starts, and a French one has a decimal comma).
// The texts are those of printf in the "C" locale.

#include <cstddef>
#include <string>
#include <string_view>

// AValeur as printf writes it with "%.*<AType>" and APrecision in the "C" locale; AType is one of
// f e E g G. Infinities and NaN are "inf" and "nan" ("INF", "NAN" for E and G), signed as printf does.
std::string ReelEnTexte(double AValeur, char AType, int APrecision);

// The number at the start of ATexte: an optional sign, digits with "." before the decimals, an
// optional exponent, or "inf", "infinity", "nan" in any case. Answers how many characters it read,
// 0 when no number starts there or when it is out of the range of a double.
[[nodiscard]] size_t LireReel(std::string_view ATexte, double& AValeur);

// The whole of ATexte as such a number (no blank at either end).
[[nodiscard]] bool TexteEnReel(std::string_view ATexte, double& AValeur);
