/*
 * Checks how a scroll bar command becomes a new first item and a new thumb position. Each case
 * gives item sizes, a command, the first item shown and a thumb position to CalculerDefilement,
 * which changes the position in place and moves the list through PositionnerSur. The fake table
 * supplies the sizes and remembers the item it was moved to, so a case can also require that
 * nothing moved.
 */
#include "list/DefilementListe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VerificationsTest.h"

namespace {

// A fixed item of 20 pixels, then eight of 50; lines of 1 pixel; 200 pixels shown (179 for the
// scrollable ones). The range is 407 pixels, the page 179, so "the end" is 407 - 179 + 1 = 229.
class TElementsTable : public TElementsDefiles {
 public:
  explicit TElementsTable(std::vector<int> ATailles) : Tailles(std::move(ATailles)) {}
  // A rank outside the table gives 0, the same size as a hidden item.
  int TailleElement(int ARang) override {
    return ARang >= 0 && ARang < static_cast<int>(Tailles.size()) ? Tailles[static_cast<size_t>(ARang)] : 0;
  }
  // Leaves out the fixed item at rank 0 and puts a line between items but none after the last: 8 *
  // 50 + 7 = 407 for KHuit.
  int TailleTotale() override {
    int t = 0;
    for (size_t i = 1; i < Tailles.size(); ++i) t += Tailles[i] + (i + 1 < Tailles.size() ? 1 : 0);
    return t;
  }
  // The fixed item and ranks past the end are ignored, so Positionne stays at -1, which the cases
  // read as no move.
  void PositionnerSur(int ARang) override {
    if (ARang >= 1 && ARang < static_cast<int>(Tailles.size())) Positionne = ARang;
  }
  std::vector<int> Tailles;
  int Positionne = -1;
};

struct TCasDefilement {
  std::string Nom;
  std::vector<int> Tailles;
  TScrollCode Code;
  int Premier;
  int Position;           // thumb position given (scTrack / scPosition)
  int PositionAttendue;
  int PositionneAttendu;  // -1: nothing moved
};

const std::vector<int> KHuit = {20, 50, 50, 50, 50, 50, 50, 50, 50};
const std::vector<int> KMasque = {20, 50, 0, 50, 50, 50, 50, 50, 50};
const std::vector<int> KPeu = {20, 50, 50};

class DefilementListeTest : public ::testing::TestWithParam<TCasDefilement> {};

TEST_P(DefilementListeTest, PremierElementEtPosition) {
  const TCasDefilement& c = GetParam();
  TElementsTable e(c.Tailles);
  // The range and page are those of KHuit in every case, not computed from the case's sizes. The
  // page is 200 less the fixed item and its line: 200 - 20 - 1 = 179.
  TEtatDefilement etat{1, c.Premier, static_cast<int>(c.Tailles.size()), 200, 1, 407, 179};
  int pos = c.Position;
  e.CalculerDefilement(c.Code, pos, etat);
  EXPECT_EQ(pos, c.PositionAttendue);
  EXPECT_EQ(e.Positionne, c.PositionneAttendu);
}

using enum TScrollCode;
// An item of 50 and its line take 51 pixels, so item 2 starts at 51 and item 3 at 102; a thumb at
// 130 falls inside item 3 and goes back to 102. At the end the first item is 6, since items 6 to 8
// take 152 pixels and a fourth would need 203, over 179. In KMasque the hidden item 2 adds neither
// pixels nor line: item 3 starts at 51 and item 4 at 102. KPeu's two items take 101 pixels and
// fit, so nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cas, DefilementListeTest,
    ::testing::Values(
        TCasDefilement{"LigneSuivante", KHuit, scLineDown, 1, 0, 51, 2},
        TCasDefilement{"LignePrecedente", KHuit, scLineUp, 3, 0, 51, 2},
        TCasDefilement{"LignePrecedenteAuDebut", KHuit, scLineUp, 1, 77, 0, 1},
        TCasDefilement{"PageSuivante", KHuit, scPageDown, 1, 0, 204, 4},
        TCasDefilement{"PageSuivanteQuandLeResteTientVaALaFin", KHuit, scPageDown, 3, 0, 229, 6},
        TCasDefilement{"PagePrecedente", KHuit, scPageUp, 6, 0, 102, 3},
        TCasDefilement{"PagePrecedenteVersLeDebut", KHuit, scPageUp, 3, 0, 0, 1},
        TCasDefilement{"PouceAuMilieuDUnElementSeCaleSurSonDebut", KHuit, scTrack, 1, 130, 102, 3},
        TCasDefilement{"PouceDansLaDernierePageMontreLesDerniers", KHuit, scTrack, 1, 240, 229, 6},
        TCasDefilement{"PouceSurLePremier", KHuit, scPosition, 4, 10, 0, 1},
        TCasDefilement{"PouceAuDelaDeTout", KHuit, scTrack, 1, 5000, 5000, -1},
        TCasDefilement{"Haut", KHuit, scTop, 5, 0, 0, 1},
        TCasDefilement{"Bas", KHuit, scBottom, 1, 0, 229, 6},
        TCasDefilement{"FinDeDefilementNeBougeRien", KHuit, scEndScroll, 4, 33, 33, -1},
        TCasDefilement{"LignePrecedenteSauteLesMasques", KMasque, scLineUp, 3, 0, 0, 1},
        TCasDefilement{"LigneSuivanteDepuisUnMasque", KMasque, scLineDown, 2, 0, 102, 4},
        TCasDefilement{"ToutTientRienNeBouge", KPeu, scLineDown, 1, 0, 229, -1}),
    testsolvard::NomDuCas());

}  // namespace
