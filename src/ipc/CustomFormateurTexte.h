/*
 * Reduces the typed operations of the base formatter to two text primitives, EcrireTexte and
 * LireTexte. Integers of every width are widened to 64 bits for writing and range-checked before
 * being narrowed on reading, and singles go through the double versions. Both primitives are
 * virtual, so a derived formatter can change how tokens are delimited or stored without touching
 * the conversions.
 */
#pragma once
// The common text formatter: every value becomes one text token ("true", decimal digits, "1.5",
// ISO 8601, braced GUIDs, Base64), written in front of which, on a stream still empty, a header.

#include "ipc/CustomFormateur.h"

RESOURCESTRING(CustomFormateurTexte_RS_PasLeBonNombreDeCaracteres_S,
               "L'expression \"%s\" n'a pas le nombre de caractères attendu.");
RESOURCESTRING(CustomFormateurTexte_RS_PasBooleen_S, "'%s' n'est pas une valeur booléenne");
// Carries no token, unlike its neighbours. It serves both a number too long for 64 bits and one
// outside the range of the type being read.
RESOURCESTRING(CustomFormateurTexte_RS_DebordementEntier, "Débordement d'entier");
RESOURCESTRING(CustomFormateurTexte_RS_PasEntier_S, "'%s' n'est pas une valeur entière correcte");
RESOURCESTRING(CustomFormateurTexte_RS_PasFlottant_S, "'%s' n'est pas une valeur en virgule flottante correcte");
RESOURCESTRING(CustomFormateurTexte_RS_PasGuid_S, "'%s' n'est pas une valeur GUID correcte");
RESOURCESTRING(CustomFormateurTexte_RS_PasDateHeure_S, "'%s' ne correspond pas à une date et une heure correctes");

class TCustomFormateurTexte : public TCustomFormateur {
 public:
  // The stream and its ownership go to the base class; the header is kept here and written later,
  // with the first non-empty text.
  TCustomFormateurTexte(TypeEncodage AEncodage, TStream* AFlux, bool APossedeFlux, std::string AEnTete);

  virtual void EcrireTexte(const std::string& ATexte);
  // Gives an empty token unless overridden. With it LireChaine returns an empty string, while the
  // boolean, integer and floating-point readers raise EConvertError.
  virtual std::string LireTexte() { return {}; }

  void EcrireBooleen(bool AValeur) override;
  bool LireBooleen() override;
  void EcrireInt8(int8_t AValeur) override { EcrireInt64(AValeur); }
  // The cast loses nothing, since LireSigne has already refused values outside the bounds given;
  // the other narrow integer readers work the same way.
  int8_t LireInt8() override { return static_cast<int8_t>(LireSigne(INT8_MIN, INT8_MAX)); }
  void EcrireInt16(int16_t AValeur) override { EcrireInt64(AValeur); }
  int16_t LireInt16() override { return static_cast<int16_t>(LireSigne(INT16_MIN, INT16_MAX)); }
  void EcrireInt32(int32_t AValeur) override { EcrireInt64(AValeur); }
  int32_t LireInt32() override { return static_cast<int32_t>(LireSigne(INT32_MIN, INT32_MAX)); }
  void EcrireInt64(int64_t AValeur) override { EcrireTexte(std::to_string(AValeur)); }
  int64_t LireInt64() override { return LireSigne(INT64_MIN, INT64_MAX); }
  void EcrireUInt8(uint8_t AValeur) override { EcrireUInt64(AValeur); }
  uint8_t LireUInt8() override { return static_cast<uint8_t>(LireNonSigne(UINT8_MAX)); }
  void EcrireUInt16(uint16_t AValeur) override { EcrireUInt64(AValeur); }
  uint16_t LireUInt16() override { return static_cast<uint16_t>(LireNonSigne(UINT16_MAX)); }
  void EcrireUInt32(uint32_t AValeur) override { EcrireUInt64(AValeur); }
  uint32_t LireUInt32() override { return static_cast<uint32_t>(LireNonSigne(UINT32_MAX)); }
  void EcrireUInt64(uint64_t AValeur) override { EcrireTexte(std::to_string(AValeur)); }
  uint64_t LireUInt64() override { return LireNonSigne(UINT64_MAX); }
  // Widening a float is exact, and the 15 digits written are more than the nine a float needs to
  // come back unchanged.
  void EcrireSingle(float AValeur) override { EcrireDouble(AValeur); }
  float LireSingle() override { return static_cast<float>(LireDouble()); }
  void EcrireDouble(double AValeur) override;
  double LireDouble() override;
  void EcrireDateHeure(double AValeur, bool AEstUtc) override;
  double LireDateHeure(bool AEstUtc) override;
  void EcrireCaractere(char16_t AValeur) override;
  char16_t LireCaractere() override;
  // The string goes out as it stands, without quotes or escapes at this level, and an empty one
  // writes nothing.
  void EcrireChaine(const std::string& AValeur) override { EcrireTexte(AValeur); }
  std::string LireChaine() override { return LireTexte(); }
  void EcrireGuid(const TGUID& AValeur) override { EcrireTexte(AValeur.ToString()); }
  TGUID LireGuid() override;
  void EcrireOctets(const std::vector<uint8_t>& AValeur) override;
  std::vector<uint8_t> LireOctets() override;
  void EcrireTampon(const void* ATampon, int32_t ANombre) override;
  void LireTampon(void* ATampon, int32_t ANombre) override;

  // Enumerations and sets are always written by name here.
  void Write(const void* AValeur, TypeOptionsFormateur AOptions, const TInfoType* AType) override {
    TCustomFormateur::Write(AValeur, AOptions, AType);
  }

 private:
  int64_t LireSigne(int64_t AMin, int64_t AMax);
  uint64_t LireNonSigne(uint64_t AMax);
  // Kept for the formatter's whole life, because EcrireTexte consults it whenever the stream
  // stands at position 0.
  std::string FEnTete;
};
