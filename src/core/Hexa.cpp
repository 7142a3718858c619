#include "core/Hexa.h"

#include "platform/rtl/Exception.h"

namespace {

int Chiffre(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

}  // namespace

std::string EnHexa(const void* AOctets, size_t ATaille, bool AMajuscules) {
  const char* chiffres = AMajuscules ? "0123456789ABCDEF" : "0123456789abcdef";
  const uint8_t* p = static_cast<const uint8_t*>(AOctets);
  std::string r;
  r.reserve(ATaille * 2);
  for (size_t i = 0; i < ATaille; ++i) {
    r += chiffres[p[i] >> 4];
    r += chiffres[p[i] & 15];
  }
  return r;
}

std::string EnHexa(const std::vector<uint8_t>& AOctets, bool AMajuscules) {
  return EnHexa(AOctets.data(), AOctets.size(), AMajuscules);
}

bool EssayerDepuisHexa(std::string_view ATexte, void* ATampon, size_t ANombre) {
  if (ATexte.size() != 2 * ANombre) return false;
  uint8_t* p = static_cast<uint8_t*>(ATampon);
  for (size_t i = 0; i < ANombre; ++i) {
    int h = Chiffre(ATexte[2 * i]), l = Chiffre(ATexte[2 * i + 1]);
    if (h < 0 || l < 0) return false;
    p[i] = static_cast<uint8_t>(h << 4 | l);
  }
  return true;
}

void DepuisHexa(std::string_view ATexte, void* ATampon, size_t ANombre) {
  if (!EssayerDepuisHexa(ATexte, ATampon, ANombre)) throw EConvertError(LoadResString(Hexa_RS_ValeurHexaIncorrecte));
}
