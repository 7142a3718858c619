/*
 * Converts between UTF-8 and UTF-16 and counts or cuts UTF-8 text in UTF-16 units. LireCodePoint
 * is the single decoder and AjouterCodePoint the single encoder; the other functions loop over
 * them. Bad input is never refused there but replaced by U+FFFD, and decoding moves on by at least
 * one byte, so the loops end.
 */
#include "platform/rtl/Utf16.h"

#include <cstdint>
#include <cstring>

// The caller must make sure that i is below s.size(): the first byte is read unchecked.
char32_t LireCodePoint(std::string_view s, size_t& i) {
  const auto c0 = static_cast<unsigned char>(s[i]);
  if (c0 < 0x80) {
    ++i;
    return c0;
  }
  int n;
  char32_t cp;
  if ((c0 & 0xE0) == 0xC0) {
    n = 1;
    cp = c0 & 0x1F;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 2;
    cp = c0 & 0x0F;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 3;
    cp = c0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text consumes only its first byte.
  if (i + n >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Stops on the offending byte without consuming it, as it may begin a valid character: E2 41
      // gives U+FFFD, then "A".
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += n + 1;
  // Smallest value allowed for each count of continuation bytes; it rejects overlong forms, such
  // as C0 80, which decodes to 0 where at least 0x80 is required.
  static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
  if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AjouterCodePoint(std::string& s, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool EstUtf8Valide(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // Runs of ASCII, most texts whole, are passed over eight bytes at a time.
    uint64_t huit;
    // No byte has its top bit set, so all eight are ASCII; memcpy allows the read at any
    // alignment.
    if (i + 8 <= s.size() && (std::memcpy(&huit, s.data() + i, 8), (huit & 0x8080808080808080ULL) == 0)) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t avant = i;
    char32_t cp = LireCodePoint(s, i);
    if (cp == 0xFFFD) {
      // U+FFFD itself is valid when written out in full.
      if (!(i - avant == 3 && static_cast<unsigned char>(s[avant]) == 0xEF &&
            static_cast<unsigned char>(s[avant + 1]) == 0xBF && static_cast<unsigned char>(s[avant + 2]) == 0xBD))
        return false;
    }
  }
  return true;
}

std::u16string VersUtf16(std::string_view s) {
  // The ASCII head (most texts whole) is widened at once; the rest is decoded.
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  std::u16string r(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i));
  if (i == s.size()) return r;
  // Enough for the whole result, since no UTF-8 sequence yields more UTF-16 units than it has
  // bytes.
  r.reserve(s.size());
  while (i < s.size()) {
    char32_t cp = LireCodePoint(s, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D DE00.
      r += static_cast<char16_t>(0xD800 + (cp >> 10));
      r += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      r += static_cast<char16_t>(cp);
    }
  }
  return r;
}

std::string DepuisUtf16(std::u16string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A surrogate without its partner skips this branch and becomes U+FFFD in AjouterCodePoint.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    AjouterCodePoint(r, c);
  }
  return r;
}

size_t LongueurUtf16(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) n += LireCodePoint(s, i) >= 0x10000 ? 2 : 1;
  return n;
}

std::string CopieUtf16(std::string_view s, size_t ADebut, size_t ANombre) {
  std::u16string u = VersUtf16(s);
  // A start past the end gives an empty text; substr would throw beyond it. A cut inside a
  // surrogate pair leaves a half that turns into U+FFFD.
  if (ADebut >= u.size()) return {};
  return DepuisUtf16(std::u16string_view(u).substr(ADebut, ANombre));
}
