/*
 * Turns bytes into hexadecimal digits and back, two digits for a byte with the high half first.
 */
#include "platform/rtl/Hexadecimal.h"

std::string OctetsEnHexa(const void* AOctets, size_t ATaille, bool AMajuscules) {
  const char* chiffres = AMajuscules ? "0123456789ABCDEF" : "0123456789abcdef";
  const auto* p = static_cast<const uint8_t*>(AOctets);
  std::string r;
  r.reserve(ATaille * 2);
  for (size_t i = 0; i < ATaille; ++i) {
    r += chiffres[p[i] >> 4];
    r += chiffres[p[i] & 15];
  }
  return r;
}

int ValeurChiffreHexa(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

bool HexaEnOctets(std::string_view ATexte, std::vector<uint8_t>& AOctets) {
  AOctets.clear();
  // An odd length is refused up front, so the loop can read ATexte[i + 1] without a bounds check.
  if (ATexte.size() % 2) return false;
  AOctets.reserve(ATexte.size() / 2);
  for (size_t i = 0; i < ATexte.size(); i += 2) {
    int h = ValeurChiffreHexa(ATexte[i]), l = ValeurChiffreHexa(ATexte[i + 1]);
    if (h < 0 || l < 0) {
      AOctets.clear();
      return false;
    }
    // "4F" gives h = 4 and l = 15, hence 4 << 4 | 15 = 79.
    AOctets.push_back(static_cast<uint8_t>(h << 4 | l));
  }
  return true;
}
