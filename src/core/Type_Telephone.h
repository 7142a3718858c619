#pragma once
// Telephone numbers: a country code and a national number, both kept as digits only.

#include <cstdint>
#include <string>

enum TypeGenreTelephone : uint8_t { TGTFixe, TGTMobile, TGTBureau, TGTFax };
using TypeGenresTelephones = uint8_t;  // a set of TypeGenreTelephone

// Six optional two-digit groups separated by blanks; an en dash as the blank character.
inline constexpr const char* MasqueTelephone = "!99 99 99 99 99 99;0;\xE2\x80\x93";
inline constexpr const char* MasqueIndicatif = "!\\+\\ 999;0;\xE2\x80\x93";

class TypeTelephone {
 public:
  void SetNumero(const std::string& ATexte);
  void SetIndicatif(const std::string& ATexte);
  const std::string& GetNumero() const { return FNumero; }
  const std::string& GetIndicatif() const { return FIndicatif; }
  std::string NumeroFormate() const;
  std::string IndicatifFormate() const;
  static std::string ChiffresSeuls(const std::string& ATexte);
  static std::string MasqueSaisieTelephone() { return MasqueTelephone; }

 private:
  std::string FIndicatif;
  std::string FNumero;
};

struct TypeInfoTelephone {
  std::string Numero;
  std::string Indicatif;
  TypeGenreTelephone Genre = TGTFixe;
};

// The class library's edit-mask formatting of a text of digits: "9" places (optional digits),
// "0" places, "\x" literals; with "!" the digits fill the last places; unfilled places are dropped.
std::string FormaterMasque(const std::string& AMasque, const std::string& AChiffres);
