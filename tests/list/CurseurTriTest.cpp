// The sort cursors over a list of five columns (numbers 1 to 5, shown in that order but for the
// hidden ones): the column a cursor moves to and what the owner may refuse.

#include "list/CurseurTri.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// An owner that holds both cursors and answers their questions from Affichees. A cursor's move
// comes back to it through AppliquerTri, which records the column in the cursor and counts the
// sort.
class THoteTri : public IHoteCurseursTri {
 public:
  THoteTri() {
    C1.Init(1, this);
    C2.Init(2, this);
  }
  int NombreTris() override { return Tris; }
  int NombreColonnes() override { return 5; }
  // Positions start at 1; 0 means a hidden column and -1 a number that is no column. With {1, 4}
  // shown, column 4 gives 2, column 3 gives 0 and column 6 gives -1.
  int PositionColonneAffichee(int ANumero) override {
    auto it = std::find(Affichees.begin(), Affichees.end(), ANumero);
    if (it != Affichees.end()) return static_cast<int>(it - Affichees.begin()) + 1;
    return ANumero >= 1 && ANumero <= 5 ? 0 : -1;
  }
  int NumeroColonneAffichee(int APosition) override {
    return APosition >= 1 && APosition <= static_cast<int>(Affichees.size()) ? Affichees[static_cast<size_t>(APosition - 1)]
                                                                            : -1;
  }
  // Every column in display order is 1..5; the shown ones are Affichees.
  int PositionColonneOrdonnee(int ANumero) override { return ANumero >= 1 && ANumero <= 5 ? ANumero : -1; }
  int NumeroColonneOrdonnee(int APosition) override { return APosition >= 1 && APosition <= 5 ? APosition : -1; }
  bool EstColonneFixeDroite(int ANumero) override { return ANumero == FixeDroite; }
  std::string NomColonne(int ANumero) override { return ANumero >= 1 && ANumero <= 5 ? "C" + std::to_string(ANumero) : ""; }
  int NumeroColonne(const std::string& ANom) override {
    for (int i = 1; i <= 5; ++i)
      if (NomColonne(i) == ANom) return i;
    return -1;
  }
  TCurseurTri* AutreCurseur(const TCurseurTri& ACurseur) override { return &ACurseur == &C1 ? &C2 : &C1; }
  // The name is noted before the answer, so Demandes keeps refused columns too, in the order they
  // were asked.
  bool AutoriserTri(const std::string& ANom) override {
    Demandes.push_back(ANom);
    return !Refusees.count(ANom);
  }
  void AppliquerTri(TCurseurTri& ACurseur, int AColonne, int ASens) override {
    ACurseur.Enregistrer(AColonne, static_cast<int8_t>(ASens));
    ++Tris_Appliques;
  }

  int Tris = 2;
  // -1 equals no column number, so no column is fixed on the right unless a test says so.
  int FixeDroite = -1;
  std::vector<int> Affichees{1, 2, 3, 4, 5};
  std::set<std::string> Refusees;
  std::vector<std::string> Demandes;
  int Tris_Appliques = 0;
  TCurseurTri C1, C2;
};

TEST(CurseurTriTest, AShownColumnIsTakenWithoutAskingTheOwner) {
  THoteTri h;
  h.C1.SetNumeroColonne(3);
  EXPECT_EQ(h.C1.NumeroColonne(), 3);
  EXPECT_EQ(h.C1.SensTri(), 1);
  EXPECT_TRUE(h.Demandes.empty());
  EXPECT_EQ(h.C1.GetNomColonne(), "C3");
}

TEST(CurseurTriTest, KeyTwoOnKeyOnesColumnTakesTheNearestToTheLeftThenToTheRight) {
  THoteTri h;
  h.C1.SetNumeroColonne(3);
  // Column 3 belongs to key 1. Columns 2 and 4 are equally near, and the left one wins.
  h.C2.SetNumeroColonne(3);
  EXPECT_EQ(h.C2.NumeroColonne(), 2);
  h.C1.SetNumeroColonne(1);
  // C2 already stands on 2, the column expected next. Putting it on 0 first makes sure that
  // finding 2 again comes from a real move; Enregistrer does this without counting a sort.
  h.C2.Enregistrer(0, 1);
  h.C2.SetNumeroColonne(1);
  EXPECT_EQ(h.C2.NumeroColonne(), 2);
}

TEST(CurseurTriTest, WithOneKeyTheOtherCursorsColumnIsAcceptable) {
  THoteTri h;
  h.Tris = 1;
  // C2 keeps a column although a single key is in use, so its column does not block C1.
  h.C2.Enregistrer(4, 1);
  h.C1.SetNumeroColonne(4);
  EXPECT_EQ(h.C1.NumeroColonne(), 4);
}

TEST(CurseurTriTest, AHiddenColumnGivesTheNearestShownOneAndAFixedRightColumnIsAcceptable) {
  THoteTri h;
  h.Affichees = {1, 4};
  h.C1.SetNumeroColonne(4);
  // Column 4, just to the right, is shown, yet the search to the left is exhausted first.
  h.C1.SetNumeroColonne(3);  // hidden: column 2 is hidden too, so column 1
  EXPECT_EQ(h.C1.NumeroColonne(), 1);
  h.FixeDroite = 5;
  // Column 5 is not in Affichees, so its position is 0 like a hidden one; being fixed on the right
  // is what makes it acceptable.
  h.C1.SetNumeroColonne(5);
  EXPECT_EQ(h.C1.NumeroColonne(), 5);
}

TEST(CurseurTriTest, NumbersOutsideTheColumnsChangeNothing) {
  THoteTri h;
  h.C1.SetNumeroColonne(2);
  for (int c : {0, -3, 6}) h.C1.SetNumeroColonne(c);
  // NumeroColonne gives -1 for this name, which is handled like the numbers above.
  h.C1.SetNomColonne("inconnue");
  EXPECT_EQ(h.C1.NumeroColonne(), 2);
  EXPECT_EQ(h.Tris_Appliques, 1);
}

TEST(CurseurTriTest, AnOwnerRefusingEveryColumnLeavesTheCursorWhereItWas) {
  THoteTri h;
  h.C1.SetNumeroColonne(3);
  h.C2.SetNumeroColonne(4);
  // C3 is left out because key 1 holds it: it is not a candidate and the owner is not asked about
  // it.
  h.Refusees = {"C1", "C2", "C4", "C5"};
  h.C2.SetNumeroColonne(3);  // its own column counts as a candidate too
  EXPECT_EQ(h.C2.NumeroColonne(), 4);
  // From 3 the search goes left (2, 1), then right (4, 5). The two first moves left no trace here,
  // as free shown columns are taken without asking.
  EXPECT_EQ(h.Demandes, (std::vector<std::string>{"C2", "C1", "C4", "C5"}));
}

TEST(CurseurTriTest, TheColumnItIsAlreadyOnDoesNotSortAgain) {
  THoteTri h;
  h.C1.SetNomColonne("C2");
  h.C1.SetNomColonne("C2");
  EXPECT_EQ(h.Tris_Appliques, 1);
}

}  // namespace
