#pragma once
// Textual views of a table's fields and articles, for the table viewer and for the debugger (texts
// handed to the evaluation buffer).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "xi/XiObj.h"

namespace xi {

// "Numero @0 : tkInteger", then the field descriptions.
std::vector<std::string> DecrireChamps(TCustomXi& ATable);
// For each number: the number, then (live article) the displayable values of its fields.
std::vector<TValueAffichable> ContenuTabulaire(TCustomXi& ATable, std::span<const uint32_t> ANumeros);
// For each number: its decimal text, then its field texts ("<>" for each field when absent).
std::vector<std::string> ContenuTexte(TCustomXi& ATable, std::span<const uint32_t> ANumeros);

class TDbgXi {
 public:
  TDbgXi() = delete;
  // 0 for a nil table; otherwise the id of the field names in the evaluation buffer.
  static int32_t EvaluerChamps(TCustomXi* ATable);
  // ANombre articles of AIndexLu (nil: creation order) from rank ADebut; 0 for nil or ANombre < 1.
  static int32_t EvaluerArticles(TCustomXi* ATable, TIndexXi* AIndexLu, int32_t ADebut, int32_t ANombre);
};

}  // namespace xi
