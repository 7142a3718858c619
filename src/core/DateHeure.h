#pragma once
// Date-times as stored files and peers hold them (a double: days since 30 December 1899, the time of day as
// the fraction) and their formatting with date-format letters.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ParametresRegionaux.h"

using TDateTime = double;

// The date-times a date can show: 1 January 0001 to 31 December 9999, 23:59:59.999.
inline constexpr TDateTime DateHeureMin = -693593.0;
inline constexpr TDateTime DateHeureMax = 2958465.99999999;
// False for NaN, the infinities and values beyond that range: they are no date (a stored file or
// a cell may hold one all the same).
[[nodiscard]] bool EstDateHeureValide(TDateTime ADate);

TDateTime EncodeDate(int AAnnee, int AMois, int AJour);
TDateTime EncodeTime(int AHeure, int AMinute, int ASeconde, int AMilli = 0);
// A value that is no date decodes as the nearest end of the range (NaN as 0: 30 December 1899,
// midnight): the parts are always a real day and time.
void DecodeDate(TDateTime ADate, int& AAnnee, int& AMois, int& AJour);
void DecodeTime(TDateTime ADate, int& AHeure, int& AMinute, int& ASeconde, int& AMilli);
// 1 Sunday .. 7 Saturday.
int DayOfWeek(TDateTime ADate);

// Letters: d dd ddd dddd (day, names), m mm mmm mmmm (month, names), yy yyyy, h hh, n nn
// (minutes), s ss; "/" is the date separator and ":" the time separator of the settings; text
// between quotes is copied. A value that is no date (EstDateHeureValide) gives an empty text.
std::string FormatDateTime(std::string_view AFormat, TDateTime ADate, const TParametresRegionaux& AParametres);
std::string FormatDateTime(std::string_view AFormat, TDateTime ADate);
