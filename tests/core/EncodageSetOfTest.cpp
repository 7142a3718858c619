/*
 * Converts 256-member byte sets to bracketed text and back, checking that runs collapse into
 * ranges, that spaces are tolerated around members, and that malformed or out-of-range text is
 * refused.
 */
#include "core/EncodageSetOf.h"

#include <gtest/gtest.h>

TEST(EncodageSetOf, BothWays) {
  TypeByteSet s{};
  for (int v : {1, 2, 3, 5, 8, 9, 10}) s[static_cast<size_t>(v / 8)] |= static_cast<uint8_t>(1u << (v % 8));
  std::string t;
  TEncodageSetOf::EncoderSetOfEnCHaine(s, t);
  EXPECT_EQ(t, "[1..3,5,8..10]");
  TypeByteSet r;
  ASSERT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(t, r));
  EXPECT_EQ(r, s);
  ASSERT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(" [ 1 , 3..4 ] ", r));
  TypeByteSet attendu{};
  // Members 1, 3 and 4 set bits 2 + 8 + 16 = 0x1A in the first byte.
  attendu[0] = 0x1A;
  EXPECT_EQ(r, attendu);
  TypeByteSet plein;
  plein.fill(0xFF);
  TEncodageSetOf::EncoderSetOfEnCHaine(plein, t);
  EXPECT_EQ(t, "[0..255]");
  ASSERT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(t, r));
  EXPECT_EQ(r, plein);
  EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf("[]", r));
  TEncodageSetOf::EncoderSetOfEnCHaine(r, t);
  EXPECT_EQ(t, "[]");
}

TEST(EncodageSetOf, RefusesBadTextsAndOutOfRangeMembers) {
  TypeByteSet r;
  // A space before the dots is refused, although spaces around members and commas are accepted.
  for (const char* t : {"[1 ..3]", "1,2", "[1..2..3]", "[x]", "[256]", "[-1]", "[0..2147483647]", "[5..300]"})
    EXPECT_FALSE(TEncodageSetOf::DecoderChaineEnSetOf(t, r)) << t;
  EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf("[5..3]", r));  // an empty range adds nothing
}
