#pragma once
// Hexadecimal text of bytes and back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(Hexa_RS_ValeurHexaIncorrecte, "Valeur héxadécimale incorrecte");

// Two digits per byte, high digit first.
std::string EnHexa(const void* AOctets, size_t ATaille, bool AMajuscules);
std::string EnHexa(const std::vector<uint8_t>& AOctets, bool AMajuscules);
// Fills ANombre bytes from exactly 2 x ANombre digits (either case); raises EConvertError
// "Valeur héxadécimale incorrecte" otherwise.
void DepuisHexa(std::string_view ATexte, void* ATampon, size_t ANombre);
// The same, answering false instead of raising (the buffer may then be partly filled).
bool EssayerDepuisHexa(std::string_view ATexte, void* ATampon, size_t ANombre);
