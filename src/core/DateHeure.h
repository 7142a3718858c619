#pragma once
// Date-times as stored files and peers hold them (a double: days since 30 December 1899, the time of day as
// the fraction) and their formatting with date-format letters.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ParametresRegionaux.h"

using TDateTime = double;

TDateTime EncodeDate(int AAnnee, int AMois, int AJour);
TDateTime EncodeTime(int AHeure, int AMinute, int ASeconde, int AMilli = 0);
void DecodeDate(TDateTime ADate, int& AAnnee, int& AMois, int& AJour);
void DecodeTime(TDateTime ADate, int& AHeure, int& AMinute, int& ASeconde, int& AMilli);
// 1 Sunday .. 7 Saturday.
int DayOfWeek(TDateTime ADate);

// Letters: d dd ddd dddd (day, names), m mm mmm mmmm (month, names), yy yyyy, h hh, n nn
// (minutes), s ss; "/" is the date separator and ":" the time separator of the settings; text
// between quotes is copied.
std::string FormatDateTime(std::string_view AFormat, TDateTime ADate, const TParametresRegionaux& AParametres);
std::string FormatDateTime(std::string_view AFormat, TDateTime ADate);
