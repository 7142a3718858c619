#pragma once
// The sample options shown by the "Exemple" button of the options list: a record of every kind of
// option, declared by hand through the options wrapper.

#include <array>
#include <cstdint>
#include <string>

#include "core/OptionsWrapper.h"

enum TypeEnumPourTest : uint8_t { Un, Deux, Trois, Quatre, Cinq, Six, Sept };

struct TypeTestOptionsParametrables {
  bool NotreBool = false;
  int32_t NotreInt = 3;
  struct {
    std::string MaChaine = "Yep";
    TypeEnumPourTest MonEnum = Deux;
    std::array<uint8_t, 27> MesSemaines{};  // a set of cycles (bit n: cycle n)
    uint32_t UnCardinal = 1500;
    int64_t UnInt64 = 99999999999;
    double UnDouble = 3.141592653589793;
  } MesOptions;
  struct {
    uint8_t TonSetOfType = 0;             // a set of TypeEnumPourTest
    std::array<uint8_t, 4> TonSetOfNonType{};
    double UneDate = 0;
  } TesOptions;
};

// The defaults: cycles 1 to 52, [Un, Quatre], elements 1, 2, 3, 8 and 9, 5 November 2001.
TypeTestOptionsParametrables OptionsExempleParDefaut();
TypeTestOptionsParametrables& OptionsExemple();

class TOptionsWrapperTest : public TOptionsWrapper {
 public:
  explicit TOptionsWrapperTest(TypeTestOptionsParametrables& ARecord = OptionsExemple());
  void DeclarerOptions(bool AValeursSeulement) override;
  std::string NomClasse() const override { return "TOptionsWrapperTest"; }

 private:
  TypeTestOptionsParametrables& FDonnees;
};
