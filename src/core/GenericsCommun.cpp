#include "core/GenericsCommun.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

int ComparerChainesOrdinal(std::string_view A, std::string_view B) {
  size_t i = 0;
  size_t n = std::min(A.size(), B.size());
  while (i < n && A[i] == B[i]) ++i;
  if (i == n) return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
  // Back to the start of the differing code point; UTF-8 byte order is code point order, which
  // differs from UTF-16 order only between U+E000..U+FFFF and the supplementary planes.
  while (i > 0 && (static_cast<unsigned char>(A[i]) & 0xC0) == 0x80) --i;
  size_t ia = i, ib = i;
  char32_t a = LireCodePoint(A, ia), b = LireCodePoint(B, ib);
  auto premiere = [](char32_t c) -> uint32_t { return c < 0x10000 ? c : 0xD800 + ((c - 0x10000) >> 10); };
  uint32_t x = a, y = b;
  if ((a >= 0x10000) != (b >= 0x10000)) {
    x = premiere(a);
    y = premiere(b);
  }
  return x < y ? -1 : (x > y ? 1 : 0);
}

namespace generics_detail {
void ErreurEtendue() { throw ERangeError(LoadResString(Generics_RS_ErreurEtendue)); }
void ErreurArgument() { throw EArgumentException(LoadResString(Generics_RS_ArgumentNonValide)); }
void ErreurInitialisation() { throw EListError(LoadResString(Generics_RS_ErreurInitialisation)); }
void ErreurReaffectation() { throw ENotSupportedException(LoadResString(Generics_RS_ErreurNonReaffectable)); }
void ErreurSuppression(int32_t AQuantite, int32_t APosition, int32_t ANombre) {
  throw ERangeError(FormatRes(Generics_RS_SuppressionHorsLimites_DDD, {AQuantite, APosition, ANombre}));
}
}  // namespace generics_detail
