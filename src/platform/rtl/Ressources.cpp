/*
 * Keeps one process-wide list of embedded resources behind a mutex; registration appends to it,
 * lookups scan it and answer copies of the entries. An entry holds views, so the names, types and
 * bytes filed must outlive the list and every answer taken from it.
 */
#include "platform/rtl/Ressources.h"

#include <algorithm>
#include <mutex>

namespace {
struct TTable {
  std::mutex Verrou;
  std::vector<TRessource> Ressources;
};
TTable& Table() {
  static TTable t;
  return t;
}
bool Egaux(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto m = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    return m(x) == m(y);
  });
}
}  // namespace

void RecenserRessource(std::string_view ANom, std::string_view AType, std::span<const uint8_t> AOctets) {
  auto& t = Table();
  std::lock_guard l(t.Verrou);
  t.Ressources.push_back({ANom, AType, AOctets});
}

std::optional<TRessource> TrouverRessource(std::string_view ANom, std::string_view AType) {
  auto& t = Table();
  std::lock_guard l(t.Verrou);
  // When two entries share name and type, the one filed first wins.
  for (const auto& r : t.Ressources)
    if (Egaux(r.Nom, ANom) && Egaux(r.Type, AType)) return r;
  return std::nullopt;
}

std::vector<TRessource> RessourcesDeType(std::string_view AType) {
  auto& t = Table();
  std::lock_guard l(t.Verrou);
  std::vector<TRessource> r;
  for (const auto& x : t.Ressources)
    if (Egaux(x.Type, AType)) r.push_back(x);
  return r;
}
