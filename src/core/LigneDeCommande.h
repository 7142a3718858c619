#pragma once
// Switches and their values on the command line. A switch is "-name" or "/name" (case counts);
// its value is the next argument. A lone "--" ends what this class sees.

#include <string>
#include <vector>

#include "core/ClasseNonInstanciable.h"

class TLigneDeCommande : public TClasseNonInstanciable {
 public:
  // Usable parameters: those after the program's path up to, not including, the first "--".
  static int ParamCount();
  // 0 is the program's path; empty above ParamCount.
  static std::string ParamStr(int AIndice);
  static bool IemeParametreEst(int AIndice, const std::string& ANom);
  static bool ParametrePresent(const std::string& ANom);
  // The value of the first matching switch: the next argument (empty when none); false when that
  // value is itself a switch, or when no switch matches (AValeur then left unchanged).
  static bool ValeurParam(const std::string& ANom, std::string& AValeur);
  static bool ParametreEstUneOption(const std::string& ATexte);

  // The process's arguments, program path first (read from the system once).
  static const std::vector<std::string>& Arguments();
  // Replaces the arguments (program entry of tests, and tests); resets the cached count.
  static void DefinirArguments(std::vector<std::string> AArguments);
};

// Splits a parameter text as Windows command lines are split: blanks separate, double quotes
// group and are removed. No other character has a meaning (nothing is expanded).
std::vector<std::string> DecouperParametres(const std::string& ATexte);
