#pragma once
// Base64 (RFC 4648 standard alphabet, "=" padding), as the class library offers it: on one line,
// or cut into lines of ALongueurLigne characters separated by CR LF (76 for MIME, RFC 2045).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string Base64Encoder(std::string_view AOctets, size_t ALongueurLigne = 0);
std::string Base64Encoder(const std::vector<uint8_t>& AOctets, size_t ALongueurLigne = 0);
// Ignores white space and line breaks; false, with no bytes, when the text is not Base64.
bool Base64Decoder(std::string_view ATexte, std::vector<uint8_t>& AOctets);
