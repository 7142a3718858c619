/*
 * Checks the conversion between bytes and hexadecimal text, written in capitals by default and
 * read in either case.
 */
#include "platform/rtl/Hexadecimal.h"

#include <gtest/gtest.h>

TEST(Hexadecimal, EncodesInEitherCaseAndReadsBack) {
  const std::vector<uint8_t> octets{0x00, 0x1F, 0xA0, 0xFF};
  EXPECT_EQ(OctetsEnHexa(octets), "001FA0FF");
  EXPECT_EQ(OctetsEnHexa(octets, false), "001fa0ff");
  std::vector<uint8_t> lus;
  ASSERT_TRUE(HexaEnOctets("001fA0Ff", lus));
  EXPECT_EQ(lus, octets);
  // Empty text is valid and gives no bytes.
  EXPECT_TRUE(HexaEnOctets("", lus));
  EXPECT_TRUE(lus.empty());
}

TEST(Hexadecimal, RefusesOddLengthsAndOtherCharacters) {
  // Filled beforehand to show that a refusal empties the output.
  std::vector<uint8_t> lus{1, 2};
  EXPECT_FALSE(HexaEnOctets("ABC", lus));
  EXPECT_TRUE(lus.empty());
  EXPECT_FALSE(HexaEnOctets("0G", lus));
  EXPECT_EQ(ValeurChiffreHexa('f'), 15);
  EXPECT_EQ(ValeurChiffreHexa('x'), -1);
}
