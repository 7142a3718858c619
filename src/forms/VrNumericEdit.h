#pragma once
// The toolkit's entry for numbers: whole numbers, decimal numbers, durations in hours and minutes,
// and times of day. Every change of the text is normalised at once (leading zeros, one sign, one
// separator, the digits before and after it) and what was refused is said in the information tip;
// the value is brought into the bounds when the edit is left. The arrow and page keys and the wheel
// step the value. An hours or time value holds the minutes as hundredths: 7 h 50 is 7.50.

#include <cstdint>
#include <functional>
#include <string>

#include "forms/VrComCtrls.h"

enum TypeValueType : uint8_t { vtInteger, vtFloat, vtHours, vtTime };

using TInputErrors = uint8_t;
inline constexpr TInputErrors ieBadChar = 1;
inline constexpr TInputErrors ieBadRange = 2;
inline constexpr TInputErrors ieDoublePrecision = 4;

class TVrNumericEdit;
// May rewrite the error text before it is shown.
using TInputErrorsProc = std::function<void(TVrNumericEdit* Sender, TInputErrors AErrors, std::string& AErrorsText)>;

RESOURCESTRING(VrNumericEdit_RS_IntegerCharMinus, "Seuls les chiffres et le signe - sont autorisés");
RESOURCESTRING(VrNumericEdit_RS_IntegerChar, "Seuls les chiffres sont autorisés");
RESOURCESTRING(VrNumericEdit_RS_NumbersAndChars, "Seuls les chiffres et les caractères \"%s\" sont autorisés");
RESOURCESTRING(VrNumericEdit_RS_HoursValue, "Les valeurs saisies ne doivent pas dépasser %d%s%d");
RESOURCESTRING(VrNumericEdit_RS_BadRangeValue, "Les valeurs saisies doivent être comprises entre %s et %s");
RESOURCESTRING(VrNumericEdit_RS_TimePrecision, "Le nombre de minutes est limité à 59");
RESOURCESTRING(VrNumericEdit_RS_ValuePrecision, "La partie fractionnaire est limitée à %d chiffres");

class TVrNumericEdit : public TVrCustomEdit {
 public:
  explicit TVrNumericEdit(TComponent* AOwner);

  // Empty (after an emptied text): 0 for hours and times, MinValue otherwise; with bounds, the
  // stored value brought into them.
  double Value() const;
  void SetValue(double AValeur);
  void SetValueSansNotification(double AValeur);
  // The value as typed, possibly outside the bounds; NaN when empty.
  double ValeurBrute() const { return FValeur; }
  TypeValueType ValueType() const { return FValueType; }
  void SetValueType(TypeValueType AType);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double AValeur);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValeur);
  int Decimal() const { return FDecimal; }
  void SetDecimal(int ADecimal);
  bool ShowDigits() const { return FShowDigits; }
  void SetShowDigits(bool AValeur);
  char CustomSeparator() const { return FCustomSeparator; }
  // Refused (nothing changes) for ',', '.', ';', a digit and the locale's decimal separator.
  void SetCustomSeparator(char ASeparateur);
  int Hours() const;
  void SetHours(int AHeures);
  int Minutes() const;
  void SetMinutes(int AMinutes);
  const std::string& UnitText() const { return FUnitText; }
  void SetUnitText(const std::string& ATexte);
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  // The separator in use (0 for whole numbers).
  char Separateur() const;
  // The most digits before the separator (0: no limit).
  int ChiffresEntiers() const { return FChiffresEntiers; }

  double Increment = 1.0;
  double LargeIncrement = 10.0;
  bool SupportUpDownKeys = true;
  bool SupportUpDownWheel = true;
  TInputErrorsProc OnInputErrors;
  TEvenementControle OnValueUp;
  TEvenementControle OnValueDown;

  // The text of a value, and the value of a text (nothing when it does not convert).
  std::string TexteDeValeur(double AValeur) const;
  std::optional<double> ValeurDeTexte(const std::string& ATexte) const;
  void WndProc(TMessage& AMessage) override;

 protected:
  void Change() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void KeyPress(uint32_t& AKey) override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void Paint() override;
  int ReserveDroite() override;
  // Steps the value up or down by the step the caret asks for (ADix: ten steps).
  void Pas(bool AMonter, bool ADix);
  void RapporterErreurs(TInputErrors AErreurs);

 private:
  bool BornesDefinies() const { return FMinValue != 0 || FMaxValue != 0; }
  bool NegatifsPermis() const { return !BornesDefinies() || FMinValue < 0; }
  bool EstSeparateur(char16_t AC) const;
  void Appliquer(double AValeur);
  void EcrireTexte(const std::string& ATexte);
  void RecalculerChiffres();
  void AjusterLargeur();
  bool FGarde = false;
  double FMinValue = 0, FMaxValue = 0;
  double FValeur = 0;
  TypeValueType FValueType = vtInteger;
  bool FShowDigits = false;
  int FDecimal = 2;
  int FChiffresEntiers = 10;
  std::string FUnitText;
  char FCustomSeparator = 0;
  bool FAutosize = false;
};
