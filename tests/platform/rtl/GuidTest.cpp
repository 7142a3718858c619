/*
 * Checks how GUIDs are parsed, printed, laid out in memory and drawn at random, then how text
 * passes between UTF-8 and UTF-16.
 */
#include "platform/rtl/Guid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/Utf16.h"

TEST(Guid, ParsesAndWritesTheRegistryForm) {
  constexpr TGUID g = TGUID::Litteral("{9f05f894-1d75-4419-9290-49726a62faa8}");
  EXPECT_EQ(g.ToString(), "{9F05F894-1D75-4419-9290-49726A62FAA8}");
  // Braces are optional on input, while ToString writes them, with capital digits.
  EXPECT_EQ(TGUID::TryParse("9F05F894-1D75-4419-9290-49726A62FAA8"), g);
  EXPECT_FALSE(TGUID::TryParse("{9F05F894-1D75-4419-9290-49726A62FAA}").has_value());
  EXPECT_FALSE(TGUID::TryParse("{9F05F894X1D75-4419-9290-49726A62FAA8}").has_value());
}

TEST(Guid, MemoryLayoutIsLittleEndianForTheFirstThreeFields) {
  constexpr TGUID g = TGUID::Litteral("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  auto o = g.OctetsMemoire();
  // The first three fields are stored low byte first, so 00112233 becomes 33 22 11 00; the last
  // eight bytes keep their written order.
  const uint8_t attendu[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_TRUE(std::equal(o.begin(), o.end(), attendu));
  EXPECT_EQ(TGUID::DepuisOctetsMemoire(o.data()), g);
  EXPECT_NE(TGUID::Nouveau(), TGUID::Nouveau());
}

TEST(Guid, NewGuidsAreRandomVersion4AndNotSharedWithAForkedChild) {
  // Drawn before the fork so that any state the generator keeps already exists. A child that
  // inherited and reused it would repeat the parent's next GUID.
  const TGUID avant = TGUID::Nouveau();
  // The top four bits of D3 carry the version, and the top two bits of D4[0] are 10, the standard
  // variant.
  EXPECT_EQ(avant.D3 >> 12, 4);
  EXPECT_EQ(avant.D4[0] & 0xC0, 0x80);
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    const TGUID g = TGUID::Nouveau();
    auto o = g.OctetsMemoire();
    (void)!::write(tube[1], o.data(), o.size());
    ::_exit(0);
  }
  ::close(tube[1]);
  const TGUID parent = TGUID::Nouveau();
  uint8_t o[16] = {};
  // Blocks until the child has written. The parent closed its own write end first, so a child that
  // dies early gives a read of 0 instead of a hang.
  ASSERT_EQ(::read(tube[0], o, sizeof o), 16);
  ::close(tube[0]);
  ::waitpid(enfant, nullptr, 0);
  EXPECT_NE(TGUID::DepuisOctetsMemoire(o), parent);
}

TEST(Utf16, CountsUtf16CodeUnits) {
  EXPECT_EQ(LongueurUtf16("abc"), 3u);
  EXPECT_EQ(LongueurUtf16("é"), 1u);
  EXPECT_EQ(LongueurUtf16("\xF0\x9F\x98\x80"), 2u);  // outside the BMP: a surrogate pair
  // Start and length count UTF-16 units from 0, so the two bytes of "é" count as one.
  EXPECT_EQ(CopieUtf16("aébc", 1, 2), "éb");
  EXPECT_EQ(DepuisUtf16(VersUtf16("Zoë \xF0\x9F\x98\x80")), "Zoë \xF0\x9F\x98\x80");
  // A lone lead byte becomes U+FFFD, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(DepuisUtf16(VersUtf16("\xC3")), "\xEF\xBF\xBD");
  // An ASCII text, and one that leaves ASCII after its first characters or at its last.
  EXPECT_EQ(VersUtf16("client 123456"), u"client 123456");
  EXPECT_EQ(VersUtf16(""), u"");
  EXPECT_EQ(VersUtf16("ab\xF0\x9F\x98\x80" "c"), u"ab\U0001F600c");
  EXPECT_EQ(VersUtf16("abc\xC3"), u"abc\uFFFD");
  // C3 announces a continuation byte, and "(" is not one.
  EXPECT_FALSE(EstUtf8Valide("\xC3("));
  EXPECT_TRUE(EstUtf8Valide("déjà \xEF\xBF\xBD"));
}
