/*
 * Checks Base64 in both directions over the padding cases, then line folding and malformed input.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Base64.h"

TEST(Base64, Rfc4648VectorsAndLines) {
  const char* v[][2] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& c : v) {
    EXPECT_EQ(Base64Encoder(std::string_view(c[0])), c[1]);
    std::vector<uint8_t> o;
    ASSERT_TRUE(Base64Decoder(c[1], o));
    EXPECT_EQ(std::string(o.begin(), o.end()), c[0]);
  }
  std::string long_(100, 'a');
  // 100 bytes make 34 groups, or 136 characters, with a CRLF after the first 76; the decoder must
  // skip it.
  std::string e = Base64Encoder(long_, 76);
  EXPECT_EQ(e.find("\r\n"), 76u);
  std::vector<uint8_t> o;
  ASSERT_TRUE(Base64Decoder(e, o));
  EXPECT_EQ(o.size(), 100u);
  for (const char* mauvais : {"Zm9", "Zm=v", "Z!9v", "Zm9vYmFy!", "Zg==Zg==", "Zm9v===="}) {
    // Filled first, so that an empty result proves the refusal cleared it.
    o = {1};
    EXPECT_FALSE(Base64Decoder(mauvais, o)) << mauvais;
    EXPECT_TRUE(o.empty()) << mauvais;
  }
}
