#pragma once
// Positional formatting in the notation of our message texts: "%" [index ":"] ["-"] [width] ["." precision] type,
// with the types d u x e f g n m p s, "*" for a width or precision taken from the arguments and "%%".
// Arguments are checked against their specifier at run time: a mismatch raises EConvertError.
// Widths and precisions of %s count UTF-16 code units.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/ResourceString.h"

class TVarRec {
 public:
  enum class TypeVarRec { vrEntier, vrFlottant, vrChaine, vrPointeur };

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  TVarRec(T AValeur)  // NOLINT: implicit by design, as an argument list entry
      : FType(TypeVarRec::vrEntier),
        FEntier(static_cast<int64_t>(AValeur)),
        FBits(sizeof(T) <= 4 ? 32 : 64),
        FNonSigne(std::is_unsigned_v<T>) {}
  TVarRec(double AValeur) : FType(TypeVarRec::vrFlottant), FFlottant(AValeur) {}
  TVarRec(float AValeur) : FType(TypeVarRec::vrFlottant), FFlottant(AValeur) {}
  TVarRec(char AValeur) : FType(TypeVarRec::vrChaine), FChaine(1, AValeur) {}
  TVarRec(const char* AValeur) : FType(TypeVarRec::vrChaine), FChaine(AValeur ? AValeur : "") {}
  TVarRec(std::string_view AValeur) : FType(TypeVarRec::vrChaine), FChaine(AValeur) {}
  TVarRec(const std::string& AValeur) : FType(TypeVarRec::vrChaine), FChaine(AValeur) {}
  TVarRec(const void* AValeur) : FType(TypeVarRec::vrPointeur), FPointeur(AValeur) {}
  TVarRec(bool) = delete;

  TypeVarRec Type() const { return FType; }
  int64_t Entier() const { return FEntier; }
  int Bits() const { return FBits; }
  bool NonSigne() const { return FNonSigne; }
  double Flottant() const { return FFlottant; }
  const std::string& Chaine() const { return FChaine; }
  const void* Pointeur() const { return FPointeur; }

 private:
  TypeVarRec FType;
  int64_t FEntier = 0;
  int FBits = 64;
  bool FNonSigne = false;
  double FFlottant = 0;
  std::string FChaine;
  const void* FPointeur = nullptr;
};

// Separators used by the numeric types (e f g n m). The thousands separator is UTF-8 text (the French
// one, U+202F, takes three bytes).
struct TFormatSettings {
  char DecimalSeparator = '.';
  std::string ThousandSeparator = ",";
};
// The separators of the number formats: at first use those the initialiser gives (the user's regional
// settings, set by the core library), else the ones above.
TFormatSettings& FormatSettings();
using TInitialiseurFormatSettings = TFormatSettings (*)();
void DefinirInitialiseurFormatSettings(TInitialiseurFormatSettings AInitialiseur);

std::string Format(std::string_view AFormat, std::span<const TVarRec> AArguments);
inline std::string Format(std::string_view AFormat, std::initializer_list<TVarRec> AArguments) {
  return Format(AFormat, std::span<const TVarRec>(AArguments.begin(), AArguments.size()));
}
// Loads the resource string, then formats it.
inline std::string FormatRes(const TResourceString& AFormat, std::initializer_list<TVarRec> AArguments) {
  return Format(LoadResString(AFormat), AArguments);
}
