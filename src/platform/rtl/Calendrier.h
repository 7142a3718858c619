#pragma once
// Civil-calendar arithmetic (proleptic Gregorian), shared by the clock and the date helpers.

#include <cstdint>

// Days since 1970-01-01 of a civil date.
int64_t JoursDepuisCivil(int64_t AAnnee, unsigned AMois, unsigned AJour);
// The civil date of a count of days since 1970-01-01.
void CivilDepuisJours(int64_t AJours, int64_t& AAnnee, unsigned& AMois, unsigned& AJour);
bool Bissextile(int64_t AAnnee);
unsigned JoursDuMois(int64_t AAnnee, unsigned AMois);
