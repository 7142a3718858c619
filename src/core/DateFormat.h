#pragma once
// Dates as text in the regional order of day, month and year: edit masks, display formats, the
// reading of a typed date, and the texts of dates, durations and intervals.

#include <cstdint>
#include <string>

#include "core/DateHeure.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DateFormat_RS_ALHeure, "à");
RESOURCESTRING(DateFormat_RS_DuAu, "du %s au %s");
RESOURCESTRING(DateFormat_RS_EntreLesHeures, "%s de %s à %s");

enum TypeOptionDateTimeFormat : uint8_t {
  dfPrefixeNomJour = 1, dfPrefixeNomJourLong = 2, dfAnnee2Digits = 4, dfAnnee4Digits = 8, dfAvecHeures = 16, dfAvecSecondes = 32
};
using TypeDateTimeFormat = uint8_t;  // a set of TypeOptionDateTimeFormat

bool ChaineVersMot(const std::string& ATexte, uint16_t& AValeur);
bool ChaineVersDate(const std::string& ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour);
void CalculerMasquesDate(std::string& AFormatAffichage, std::string& AMasqueSaisie, std::string& ATexteVide);
// The display format of CalculerMasquesDate with "/" (read as the regional date separator) in place
// of its "%s": "dd/mm/yyyy", "mm/dd/yyyy" or "yyyy/mm/dd".
std::string FormatAffichageDateRegional();
// Empty for NaN, an infinity or more days than the range of dates spans.
std::string DureeEnChaine(TDateTime ADuree, TypeDateTimeFormat AOptions);
std::string FormaterHeure(TDateTime ADate, TypeDateTimeFormat AOptions);
// Empty for a value that is no date (EstDateHeureValide).
std::string FormaterDateHeure(TDateTime ADate, TypeDateTimeFormat AOptions);
std::string FormaterIntervalleDates(TDateTime ADebut, TDateTime AFin, TypeDateTimeFormat AOptions);
