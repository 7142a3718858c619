#pragma once
// A total order of doubles that also orders infinities and NaNs, by their bit patterns:
// negative NaNs, -infinity, numbers (+0 = -0), +infinity, positive NaNs.

#include <cstdint>

int CategorieReel(double AValeur);
int ComparerReelsParBits(const double* A, const double* B);
bool ReelsEgaux(const double* A, const double* B);
uint64_t BitsReel(double AValeur);
double LireReel(const void* AAdresse);
double ReelDeBits(uint64_t ABits);
