/*
 * Gives the hint of a level button from a table built once; levels count from 1 and the table from
 * 0, so level 10 reads KHints[9], and the assertion states that range.
 */
#include "list/TextesListe.h"

#include <array>

#include "platform/rtl/Assertion.h"

const TResourceString& HintCumulNiveau(int ANiveau) {
  static const std::array<const TResourceString*, 10> KHints = {
      &TextesListe_RS_HintCumulNiveau0, &TextesListe_RS_HintCumulNiveau1, &TextesListe_RS_HintCumulNiveau2,
      &TextesListe_RS_HintCumulNiveau3, &TextesListe_RS_HintCumulNiveau4, &TextesListe_RS_HintCumulNiveau5,
      &TextesListe_RS_HintCumulNiveau6, &TextesListe_RS_HintCumulNiveau7, &TextesListe_RS_HintCumulNiveau8,
      &TextesListe_RS_HintCumulNiveau9};
  VR_ASSERT(ANiveau >= 1 && ANiveau <= 10);
  return *KHints[static_cast<size_t>(ANiveau - 1)];
}
