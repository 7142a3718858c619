#pragma once
// Texts prepared for a debugger (field names, article contents), stored under a number that a
// debugger expression can use to fetch the text. Any thread may add and read.

#include <cstdint>
#include <string>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(TamponEvaluations_RS_DejaDetruit, "Le tampon d'évaluations a déjà été détruit.");

namespace xi {

class TTamponEvaluationsDebogueur {
 public:
  TTamponEvaluationsDebogueur() = delete;
  // Ids 1, 2, 3, ...; an empty text is not stored and gives 0.
  static int32_t AjouterEvaluation(const std::string& AEvaluation);
  // '' for 0; an id never given raises.
  static std::string GetEvaluation(int32_t AIndice);
  // Length of the text once quoted (single quotes, inner quotes doubled).
  static int32_t TailleEvaluation(int32_t AIndice);
  static void Finaliser();
};

// "_dupl" before the last ".", or at the end without one.
void AjouterSuffixeDoublon(std::string& ATexte);

}  // namespace xi
