#pragma once
// Durations and times of day typed in place: "8h30", "830", "1,5" read into days (one hour is 1/24),
// checked against a range, and refused with a message without leaving the field.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/DateHeure.h"
#include "forms/VrStdCtrls.h"
#include "inputs/SaisieEnPlace.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(SaisieHoraire_RS_FormatInvalide, "La valeur saisie n'a pas le format attendu");
RESOURCESTRING(SaisieHoraire_RS_HeureHorsLimite, "L'heure doit être comprise entre %s et %s");
RESOURCESTRING(SaisieHoraire_RS_DureeHorsLimite, "La durée doit être comprise entre %s et %s.");

enum TypeOptionSaisieDuree : uint8_t {
  SD_EnCentieme,                // decimal hours, shown as hundredths of an hour
  SD_TraitementHeure,           // a time of day, "hh:nn"
  SD_AutoriserValeurVide,       // an empty text gives 0
  SD_AutoriserValeurIndefinie,  // an empty text gives the undefined value
  SD_EnSequence                 // a decimal number of units of a given length
};
using TypeOptionsSaisieDuree = uint8_t;
constexpr TypeOptionsSaisieDuree OptionSD(TypeOptionSaisieDuree AOption) {
  return static_cast<TypeOptionsSaisieDuree>(1u << AOption);
}
constexpr bool AvecOption(TypeOptionsSaisieDuree AOptions, TypeOptionSaisieDuree AOption) {
  return (AOptions & OptionSD(AOption)) != 0;
}

// The undefined value: a quiet NaN.
inline double ValeurIndefinie() { return std::numeric_limits<double>::quiet_NaN(); }

class TSaisieHoraire {
 public:
  enum TypeErreurSaisieHoraire : uint8_t { esAucune, esFormatInvalide, esDureeHorsLimite };
  // Reads ATexte into AValeur (days); AMin included, AMax excluded, AUnite the length of one unit.
  static TypeErreurSaisieHoraire ValiderSaisie(const std::string& ATexte, TypeOptionsSaisieDuree AOptions, double AMin,
                                               double AMax, double AUnite, double& AValeur);
  // The message of an error, with the bounds written as the options show values.
  static std::string MessageErreur(TypeErreurSaisieHoraire AErreur, TypeOptionsSaisieDuree AOptions, double AMin,
                                   double AMax, double AUnite);
  // The text a value is shown as when the input starts.
  static std::string TexteInitial(double AValeur, TypeOptionsSaisieDuree AOptions, double AUnite);
};

class TChampsSaisieDuree : public TVrEdit {
 public:
  TChampsSaisieDuree(TComponent* AOwner, const TRect& ARect, double AMin, double AMax, double AUnite,
                     TypeOptionsSaisieDuree AOptions);
  ~TChampsSaisieDuree() override;
  IPtr<IControleDynamiqueSaisie> Face() const { return FFace; }
  TSaisieHoraire::TypeErreurSaisieHoraire ValiderValeur(double& AValeur) const;
  void AfficherErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const;

  const bool TraitementHeure;
  const bool VideAutorise;
  const double Max, Min, Unite;
  TypeToucheDeValidation ToucheValidation = tvAucune;
  const TypeOptionsSaisieDuree Options;
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyPress(uint32_t& AKey) override;
  void DoExit() override;
  intptr_t TouchesVoulues() const override;

 private:
  IPtr<IControleDynamiqueSaisie> FFace;
};

// How a refused value is told to the user (an information message by default; tests record it).
using TAfficheurErreurSaisie = std::function<void(const std::string& AMessage)>;
void DefinirAfficheurErreurSaisie(TAfficheurErreurSaisie AAfficheur);

// Edits AValeur (days) in place. False when cancelled or when another input was running (that one
// is ended as a validation and nothing opens); AValeur then holds the empty value.
bool SaisirDuree(TWinControl* AHote, const TRect& ARect, double AMin, double AMax, double AUnite,
                 TypeToucheDeValidation& ATouche, double& AValeur, TypeOptionsSaisieDuree AOptions);
// A time of day (0 to one day excluded); ATexte receives it as "hh:nn".
bool SaisirHeureDansRectangle(TWinControl* AHote, const TRect& ARect, TypeToucheDeValidation& ATouche, double& AValeur,
                              std::string& ATexte);
// A time of day typed over the text area of a panel edit.
bool SaisirHoraire(TVrPanelEdit* APanel, TypeToucheDeValidation& ATouche, double& AValeur, std::string& ATexte);
