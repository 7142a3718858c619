#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cstring>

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
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(ATailleTampon, 1), ANombre)));
  int64_t total = 0;
  while (total < ANombre) {
    int64_t morceau = std::min<int64_t>(static_cast<int64_t>(tampon.size()), ANombre - total);
    int64_t lu = ASource.Read(tampon.data(), morceau);
    if (lu <= 0) break;
    int64_t ecrit = Write(tampon.data(), lu);
    total += ecrit;
    if (ecrit != lu) break;
  }
  return total;
}

int64_t TMemoryStream::Read(void* ATampon, int64_t ANombre) {
  if (ANombre <= 0 || FPosition >= Size()) return 0;
  int64_t n = std::min(ANombre, Size() - FPosition);
  std::memcpy(ATampon, FOctets.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* ATampon, int64_t ANombre) {
  if (ANombre <= 0) return 0;
  int64_t fin = FPosition + ANombre;
  if (fin > Size()) {
    if (static_cast<size_t>(fin) > FOctets.capacity())
      FOctets.reserve(std::max<size_t>(static_cast<size_t>(fin), FOctets.capacity() + FOctets.capacity() / 2));
    FOctets.resize(static_cast<size_t>(fin));
  }
  std::memcpy(FOctets.data() + FPosition, ATampon, static_cast<size_t>(ANombre));
  FPosition = fin;
  return ANombre;
}

int64_t TMemoryStream::Seek(int64_t ADecalage, TypeOrigineFlux AOrigine) {
  int64_t base = AOrigine == TypeOrigineFlux::soDebut ? 0 : AOrigine == TypeOrigineFlux::soCourant ? FPosition : Size();
  FPosition = std::max<int64_t>(0, base + ADecalage);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t ATaille) {
  FOctets.resize(static_cast<size_t>(std::max<int64_t>(0, ATaille)));
  if (FPosition > ATaille) FPosition = ATaille;
}

void TMemoryStream::AjusterCapacite(int64_t ATaille) {
  if (ATaille > 0 && static_cast<size_t>(ATaille) > FOctets.capacity()) FOctets.reserve(static_cast<size_t>(ATaille));
}
