// The bounded look a thread takes at an event it expects soon, before it sleeps.

#include <gtest/gtest.h>

#include "platform/http/MoteurHttp.h"

namespace {

struct TCasGuet {
  const char* Nom;
  int VraiAuRegard;  // the look at which the event is there (0: never)
  bool Attendu;
  int Regards;       // looks taken
};

class GuetTest : public ::testing::TestWithParam<TCasGuet> {};

TEST_P(GuetTest, StopsAtTheEventOrAfterItsLooksAreSpent) {
  const TCasGuet& c = GetParam();
  int regards = 0;
  EXPECT_EQ(http::Guetter([&] { return ++regards == c.VraiAuRegard; }), c.Attendu);
  EXPECT_EQ(regards, c.Regards);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, GuetTest,
    ::testing::Values(TCasGuet{"AlreadyThere", 1, true, 1}, TCasGuet{"ComesWhileLooking", 17, true, 17},
                      TCasGuet{"AtTheLastLook", http::ToursGuet, true, http::ToursGuet},
                      TCasGuet{"NeverComes", 0, false, http::ToursGuet}),
    [](const ::testing::TestParamInfo<TCasGuet>& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
