#pragma once
// Comparisons for chaining field by field: each writes its result into AResultat and returns True
// when the values differ.

#include <cstdint>
#include <string>
#include <vector>

bool ComparerEntiers(int32_t A, int32_t B, int32_t& AResultat);
bool ComparerCardinaux(uint32_t A, uint32_t B, int32_t& AResultat);
bool DifferenceEntiers(uint8_t A, uint8_t B, int32_t& AResultat);
bool ComparerTexte(const std::string& A, const std::string& B, int32_t& AResultat);
bool ComparerChainesLocale(const std::string& A, const std::string& B, int32_t& AResultat);
bool ComparerReels(double A, double B, int32_t& AResultat);
bool ComparerReelsExacts(double A, double B, int32_t& AResultat);
bool ComparerTableauxCardinaux(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, int32_t& AResultat);
int32_t ComparerChainesSansCasseNiAccents(const void* A, const void* B);
