/*
 * Turns each group of three bytes into four characters of the alphabet, and back through a bit
 * accumulator that gives out a byte as soon as eight bits are there.
 */
#include "platform/rtl/Base64.h"

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Valeur(char C) {
  if (C >= 'A' && C <= 'Z') return C - 'A';
  if (C >= 'a' && C <= 'z') return C - 'a' + 26;
  if (C >= '0' && C <= '9') return C - '0' + 52;
  if (C == '+') return 62;
  if (C == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encoder(std::string_view O, size_t ALongueurLigne) {
  std::string r;
  r.reserve((O.size() + 2) / 3 * 4 + (ALongueurLigne ? O.size() / ALongueurLigne * 2 : 0));
  size_t colonne = 0;
  auto ajouter = [&](char c) {
    // The break goes in before the next character, so a text ending exactly at a line's end gets
    // no trailing CR LF.
    if (ALongueurLigne && colonne == ALongueurLigne) {
      r += "\r\n";
      colonne = 0;
    }
    r += c;
    ++colonne;
  };
  for (size_t i = 0; i < O.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(O[i]) << 16;
    if (i + 1 < O.size()) n |= static_cast<uint8_t>(O[i + 1]) << 8;
    if (i + 2 < O.size()) n |= static_cast<uint8_t>(O[i + 2]);
    // The bytes of "Ma" give n = 0x4D6100, cut into 19, 22 and 4: "TWE", then "=" for the absent
    // third byte.
    ajouter(Alphabet[n >> 18 & 63]);
    ajouter(Alphabet[n >> 12 & 63]);
    ajouter(i + 1 < O.size() ? Alphabet[n >> 6 & 63] : '=');
    ajouter(i + 2 < O.size() ? Alphabet[n & 63] : '=');
  }
  return r;
}

std::string Base64Encoder(const std::vector<uint8_t>& AOctets, size_t ALongueurLigne) {
  return Base64Encoder(std::string_view(reinterpret_cast<const char*>(AOctets.data()), AOctets.size()), ALongueurLigne);
}

bool Base64Decoder(std::string_view ATexte, std::vector<uint8_t>& AOctets) {
  AOctets.clear();
  uint32_t acc = 0;
  int bits = 0, remplissage = 0;
  size_t chiffres = 0;
  for (char c : ATexte) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++remplissage;
      ++chiffres;
      continue;
    }
    int v = Valeur(c);
    // After the first "=", only more "=" or white space may follow.
    if (v < 0 || remplissage) {
      AOctets.clear();
      return false;
    }
    ++chiffres;
    acc = acc << 6 | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // acc is never masked: the cast drops the bits already given out.
      AOctets.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  // Padding counts towards the groups of four, so "TQ=" is refused; an empty text passes with no
  // bytes.
  if (chiffres % 4 != 0 || remplissage > 2) {
    AOctets.clear();
    return false;
  }
  return true;
}
