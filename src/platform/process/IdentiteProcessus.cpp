/*
 * Keeps one identity text for the whole process behind a mutex; setting refuses a text over the
 * limit, while the separate shortening functions cut it and store nothing.
 */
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

std::string RaccourcirIdentiteProcessus(const std::string& AIdentite) {
  const size_t longueur = LongueurUtf16(AIdentite);
  // Needs at least 64 units. Of 200 units it keeps 0 to 62 and 136 to 199: 127 in all, within the
  // limit of 128.
  return CopieUtf16(AIdentite, 0, 63) + CopieUtf16(AIdentite, longueur - 64, 64);
}

std::string IdentiteProcessusAcceptee(std::string AIdentite) {
  while (LongueurUtf16(AIdentite) > LongueurMaxIdentiteProcessus) AIdentite = RaccourcirIdentiteProcessus(AIdentite);
  return AIdentite;
}

void TIdentiteProcessusTestApi::Oublier() {
  std::lock_guard<std::mutex> v(GVerrou);
  GIdentite.clear();
}
