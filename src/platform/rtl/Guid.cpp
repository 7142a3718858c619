#include "platform/rtl/Guid.h"
#include "platform/rtl/PetitBoutiste.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <random>

std::string TGUID::ToString() const {
  char b[40];
  std::snprintf(b, sizeof b, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0], D4[1], D4[2],
                D4[3], D4[4], D4[5], D4[6], D4[7]);
  return b;
}

std::array<uint8_t, 16> TGUID::OctetsMemoire() const {
  std::array<uint8_t, 16> o{};
  EcrirePetitBoutiste(o.data(), D1);
  EcrirePetitBoutiste(o.data() + 4, D2);
  EcrirePetitBoutiste(o.data() + 6, D3);
  for (int i = 0; i < 8; ++i) o[8 + i] = D4[i];
  return o;
}

TGUID TGUID::DepuisOctetsMemoire(const uint8_t* o) {
  TGUID g;
  g.D1 = LirePetitBoutiste<uint32_t>(o);
  g.D2 = LirePetitBoutiste<uint16_t>(o + 4);
  g.D3 = LirePetitBoutiste<uint16_t>(o + 6);
  for (int i = 0; i < 8; ++i) g.D4[i] = o[8 + i];
  return g;
}

TGUID TGUID::Nouveau() {
  // The system's random source, as the system's GUID generator uses: no state of our own that a
  // fork would copy or that a 32-bit seed would make guessable.
  uint8_t o[16];
  size_t lus = 0;
  while (lus < sizeof o) {
    ssize_t n = ::getrandom(o + lus, sizeof o - lus, 0);
    if (n > 0) {
      lus += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      std::random_device source;
      for (; lus < sizeof o; ++lus) o[lus] = static_cast<uint8_t>(source());
    }
  }
  TGUID g = DepuisOctetsMemoire(o);
  g.D3 = uint16_t((g.D3 & 0x0FFF) | 0x4000);
  g.D4[0] = uint8_t((g.D4[0] & 0x3F) | 0x80);
  return g;
}
