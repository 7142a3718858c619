/*
 * Checks conversions between milliseconds since 1601, milliseconds since 1970 and whole time_t
 * seconds. One table of instants is run through both directions, and a virtual clock then stands
 * in for the current time.
 */
#include "platform/thread/HeureUnix.h"

#include <gtest/gtest.h>

namespace {

struct TCasEpoque {
  const char* Nom;
  int64_t Ms1601;
  int64_t MsUnix;
  std::time_t Secondes;  // the second the instant falls in
};

// 2020-01-02 03:04:05.678 UTC is 1577934245678 ms after 1970; 1601-01-01 is 11644473600 s before.
const TCasEpoque CasEpoques[] = {
    {"Debut1970", 11'644'473'600'000, 0, 0},
    {"Milliseconde2020", 11'644'473'600'000 + 1'577'934'245'678, 1'577'934'245'678, 1'577'934'245},
    {"DemiSecondeAvant1970", 11'644'473'599'500, -500, -1},
    {"Debut1601", 0, -11'644'473'600'000, -11'644'473'600},
};

class HeureUnix : public ::testing::TestWithParam<TCasEpoque> {};

TEST_P(HeureUnix, BothEpochsNameTheSameInstant) {
  const TCasEpoque& c = GetParam();
  EXPECT_EQ(Ms1601VersUnix(c.Ms1601), c.MsUnix);
  EXPECT_EQ(UnixVersMs1601(c.MsUnix), c.Ms1601);
  // Rounds down, not toward zero: -500 ms falls in second -1, where a plain division by 1000 would
  // give 0.
  EXPECT_EQ(Ms1601VersTimeT(c.Ms1601), c.Secondes);
  // Back from the second: the instant with its milliseconds dropped.
  EXPECT_EQ(TimeTVersMs1601(c.Secondes), UnixVersMs1601(static_cast<int64_t>(c.Secondes) * 1000));
  // Together with the next check, this bounds the dropped part to 0 through 999 ms.
  EXPECT_LE(TimeTVersMs1601(c.Secondes), c.Ms1601);
  EXPECT_GT(TimeTVersMs1601(c.Secondes) + 1000, c.Ms1601);
}

INSTANTIATE_TEST_SUITE_P(Instants, HeureUnix, ::testing::ValuesIn(CasEpoques),
                         [](const ::testing::TestParamInfo<TCasEpoque>& i) { return std::string(i.param.Nom); });

TEST(HeureUnixHorloge, TheCurrentClocksTimeSince1970) {
  // The first argument is the tick count, the second the system time in milliseconds since 1601.
  THorlogeVirtuelle horloge(1'000'000, 11'644'473'600'000 + 1'577'934'245'678);
  THorlogeInstallee installee(horloge);
  EXPECT_EQ(HeureUnixMs(), 1'577'934'245'678);
}

}  // namespace
