/*
 * Checks a container that, whatever its name suggests, hands objects back in the order they came
 * in. Objects taken out are the caller's to delete, and the container's destructor frees those
 * left, which TElement makes visible by counting destructions.
 */
#include "core/ObjetEmpilable.h"

#include <gtest/gtest.h>

namespace {
struct TElement : TObjetEmpilable {
  explicit TElement(int AValeur, int* ADetruits = nullptr) : Valeur(AValeur), Detruits(ADetruits) {}
  ~TElement() override {
    if (Detruits) ++*Detruits;
  }
  int Valeur;
  int* Detruits;
};

TEST(PileObjetsEmpilables, IsFirstInFirstOut) {
  TPileObjetsEmpilables p;
  // These live on the stack, so both must be taken out before p ends and tries to free them.
  TElement a(1), b(2);
  p.Empiler(&a);
  p.Empiler(nullptr);
  p.Empiler(&b);
  TObjetEmpilable* o = nullptr;
  // Naming a, which is at the front, makes the call fail; a stays in place and comes out next.
  EXPECT_FALSE(p.TryDepiler(o, &a));
  EXPECT_EQ(o, nullptr);
  ASSERT_TRUE(p.TryDepiler(o));
  EXPECT_EQ(static_cast<TElement*>(o)->Valeur, 1);
  ASSERT_TRUE(p.TryDepiler(o));
  EXPECT_EQ(static_cast<TElement*>(o)->Valeur, 2);
  EXPECT_TRUE(p.EstVide());
}

TEST(PileObjetsEmpilables, TransferMovesAllAndDestructorFreesTheRest) {
  int detruits = 0;
  {
    TPileObjetsEmpilables p, q;
    q.TransfererDepuis(p);
    EXPECT_TRUE(q.EstVide());
    p.Empiler(new TElement(1, &detruits));
    p.Empiler(new TElement(2, &detruits));
    q.Empiler(new TElement(0, &detruits));
    // q keeps its own element in front and gets the other two behind it.
    q.TransfererDepuis(p);
    EXPECT_TRUE(p.EstVide());
    TObjetEmpilable* o = nullptr;
    ASSERT_TRUE(q.TryDepiler(o));
    EXPECT_EQ(static_cast<TElement*>(o)->Valeur, 0);
    delete o;
  }
  // One was deleted by hand, two by q's destructor.
  EXPECT_EQ(detruits, 3);
}
}  // namespace
