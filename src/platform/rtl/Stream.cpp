/*
 * Implements the stream operations that rest on Read, Write and Seek alone, then the in-memory
 * stream over a byte vector and a position. Size and CopyFrom work on any stream through its
 * virtual methods. The memory stream's position may lie past its end: Read then gives nothing, and
 * Write first fills the gap with zeros.
 */
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cstring>

// Measures by seeking to the end, then puts the position back where it was.
int64_t TStream::Size() {
  int64_t p = Position();
  int64_t t = Seek(0, TypeOrigineFlux::soFin);
  Seek(p, TypeOrigineFlux::soDebut);
  return t;
}

int64_t TStream::CopyFrom(TStream& ASource, int64_t ANombre, int64_t ATailleTampon) {
  if (ANombre == 0) {
    ASource.SetPosition(0);
    ANombre = ASource.Size();
  }
  // The buffer never exceeds the count to copy, and is at least one byte so that the loop
  // advances.
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(ATailleTampon, 1), ANombre)));
  int64_t total = 0;
  while (total < ANombre) {
    int64_t morceau = std::min<int64_t>(static_cast<int64_t>(tampon.size()), ANombre - total);
    int64_t lu = ASource.Read(tampon.data(), morceau);
    if (lu <= 0) break;
    int64_t ecrit = Write(tampon.data(), lu);
    total += ecrit;
    // After a short write the source already stands past bytes that were not written.
    if (ecrit != lu) break;
  }
  return total;
}

namespace {
// The sizes of single values copied inline: a call to memcpy costs more than 4 or 8 bytes.
inline void CopierOctets(uint8_t* ACible, const uint8_t* ASource, size_t ANombre) {
  switch (ANombre) {
    case 1: *ACible = *ASource; return;
    case 2: std::memcpy(ACible, ASource, 2); return;
    case 4: std::memcpy(ACible, ASource, 4); return;
    case 8: std::memcpy(ACible, ASource, 8); return;
    default: std::memcpy(ACible, ASource, ANombre);
  }
}
}  // namespace

int64_t TMemoryStream::Read(void* ATampon, int64_t ANombre) {
  const auto taille = static_cast<int64_t>(FOctets.size());
  if (ANombre <= 0 || FPosition >= taille) return 0;
  int64_t n = std::min(ANombre, taille - FPosition);
  CopierOctets(static_cast<uint8_t*>(ATampon), FOctets.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* ATampon, int64_t ANombre) {
  if (ANombre <= 0) return 0;
  const auto* octets = static_cast<const uint8_t*>(ATampon);
  const auto position = static_cast<size_t>(FPosition), n = static_cast<size_t>(ANombre);
  if (position > FOctets.size()) FOctets.resize(position);  // zeros up to a position past the end
  // The bytes over existing ones are copied there, the rest appended: copied once, never first
  // filled with zeros (many small writes, one per field, are the usual load).
  const size_t dessus = std::min(n, FOctets.size() - position);
  // With 10 bytes held and the position at 8, writing 4 bytes overwrites 2 here and appends 2
  // below.
  if (dessus > 0) CopierOctets(FOctets.data() + position, octets, dessus);
  if (dessus < n) FOctets.insert(FOctets.end(), octets + dessus, octets + n);
  FPosition += ANombre;
  return ANombre;
}

int64_t TMemoryStream::Seek(int64_t ADecalage, TypeOrigineFlux AOrigine) {
  int64_t base = AOrigine == TypeOrigineFlux::soDebut ? 0 : AOrigine == TypeOrigineFlux::soCourant ? FPosition : Size();
  // Bounded at the start only; a position past the end is kept.
  FPosition = std::max<int64_t>(0, base + ADecalage);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t ATaille) {
  FOctets.resize(static_cast<size_t>(std::max<int64_t>(0, ATaille)));
  if (FPosition > ATaille) FPosition = ATaille;
}

void TMemoryStream::AjusterCapacite(int64_t ATaille) {
  // Only capacity grows; size, contents and position stay as they are.
  if (ATaille > 0 && static_cast<size_t>(ATaille) > FOctets.capacity()) FOctets.reserve(static_cast<size_t>(ATaille));
}
