/*
 * Converts bytes to hexadecimal text and back; DepuisHexa differs from EssayerDepuisHexa only in
 * raising on bad input.
 */
#include "core/Hexa.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Hexadecimal.h"


std::string EnHexa(const void* AOctets, size_t ATaille, bool AMajuscules) {
  return OctetsEnHexa(AOctets, ATaille, AMajuscules);
}

std::string EnHexa(const std::vector<uint8_t>& AOctets, bool AMajuscules) {
  return EnHexa(AOctets.data(), AOctets.size(), AMajuscules);
}

bool EssayerDepuisHexa(std::string_view ATexte, void* ATampon, size_t ANombre) {
  // Checked before any write, so a text of the wrong length leaves the buffer untouched.
  if (ATexte.size() != 2 * ANombre) return false;
  uint8_t* p = static_cast<uint8_t*>(ATampon);
  for (size_t i = 0; i < ANombre; ++i) {
    int h = ValeurChiffreHexa(ATexte[2 * i]), l = ValeurChiffreHexa(ATexte[2 * i + 1]);
    if (h < 0 || l < 0) return false;
    // The first digit fills the high four bits: "7f" gives 7 << 4 | 15 = 127.
    p[i] = static_cast<uint8_t>(h << 4 | l);
  }
  return true;
}

void DepuisHexa(std::string_view ATexte, void* ATampon, size_t ANombre) {
  if (!EssayerDepuisHexa(ATexte, ATampon, ANombre)) throw EConvertError(LoadResString(Hexa_RS_ValeurHexaIncorrecte));
}
