/*
 * Checks that classes filed under a genre have their static Finaliser run when that genre is
 * released. The finalisers write a letter to GTrace or raise GRecreations, which both tests read
 * afterwards. These globals and the filed lists outlive a test, so each test resets what it counts
 * on before filing anything.
 */
#include "core/ClasseFinalisable.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string GTrace;
int GRecreations = 0;

struct TPrecoceA {
  static void Finaliser() { GTrace += "A"; }
};
struct TPrecoceB {
  static void Finaliser() { GTrace += "B"; }
};
struct TTardive {
  static void Finaliser() { GTrace += "T"; }
};
struct TDuThread {
  static void Finaliser() { GTrace += "D"; }
};
struct TQuiEchoue {
  static void Finaliser() { throw 1; }
};
struct TToujoursRecree {
  static void Finaliser() {
    ++GRecreations;
    TClasseFinalisable::Recenser<TToujoursRecree>(cfFinalisationPrecoce);
  }
};

TEST(ClasseFinalisable, GenresReleaseTheirListsInReverseOrder) {
  GTrace.clear();
  // Runs whatever is already filed, then the trace is cleared again so that those letters do not
  // count.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  GTrace.clear();
  TClasseFinalisable::Recenser<TPrecoceA>(cfFinalisationPrecoce);
  TClasseFinalisable::Recenser<TQuiEchoue>(cfFinalisationPrecoce);
  TClasseFinalisable::Recenser<TPrecoceB>(cfFinalisationPrecoce);
  TClasseFinalisable::Recenser<TTardive>(cfFinalisationTardive);
  TClasseFinalisable::Recenser<TDuThread>(cfFinalisationThread);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  // Last filed runs first, the throw between B and A stops nothing, and the thread list follows
  // the early one.
  EXPECT_EQ(GTrace, "BAD");
  EXPECT_EQ(TClasseFinalisable::Nombre(cfFinalisationTardive), 1);
  GTrace.clear();
  TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
  EXPECT_EQ(GTrace, "T");
}

TEST(ClasseFinalisable, StopsAListAfterItsHundredAndFirstGrowth) {
  GRecreations = 0;
  TClasseFinalisable::Recenser<TToujoursRecree>(cfFinalisationPrecoce);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(GRecreations, 101);
  EXPECT_EQ(TClasseFinalisable::Nombre(cfFinalisationPrecoce), 1);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);  // stops again; leave it filed
}
}  // namespace
