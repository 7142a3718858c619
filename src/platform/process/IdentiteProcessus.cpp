#include "platform/process/IdentiteProcessus.h"

#include <mutex>

#include "platform/rtl/Utf16.h"

namespace {
std::mutex GVerrou;
std::string GIdentite;
}  // namespace

std::string IdentiteProcessus() {
  std::lock_guard<std::mutex> v(GVerrou);
  return GIdentite;
}

HRESULT DefinirIdentiteProcessus(const std::string& AIdentite) {
  const size_t longueur = LongueurUtf16(AIdentite);
  if (longueur == 0 || longueur > LongueurMaxIdentiteProcessus) return E_INVALIDARG;
  std::lock_guard<std::mutex> v(GVerrou);
  GIdentite = AIdentite;
  return S_OK;
}

void TIdentiteProcessusTestApi::Oublier() {
  std::lock_guard<std::mutex> v(GVerrou);
  GIdentite.clear();
}
