#include "core/EncodageSetOf.h"

#include <vector>

#include "core/Texte.h"
#include "core/XMLUtils.h"

bool TEncodageSetOf::EncoderSetOfEnCHaine(const TypeByteSet& ASet, std::string& ATexte) {
  std::string r;
  auto contient = [&](int v) { return (ASet[static_cast<size_t>(v / 8)] >> (v % 8)) & 1; };
  for (int v = 0; v < 256;) {
    if (!contient(v)) {
      ++v;
      continue;
    }
    int debut = v;
    while (v + 1 < 256 && contient(v + 1)) ++v;
    if (!r.empty()) r += ',';
    r += debut == v ? std::to_string(v) : std::to_string(debut) + ".." + std::to_string(v);
    ++v;
  }
  ATexte = "[" + r + "]";
  return true;
}

bool TEncodageSetOf::DecoderChaineEnSetOf(const std::string& ATexte, TypeByteSet& ASet) {
  ASet.fill(0);
  std::string t = Trim(ATexte);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  std::string interieur = t.substr(1, t.size() - 2);
  if (interieur.empty()) return true;
  auto membre = [](const std::string& s, int32_t& v) { return TryStrToInt(s, v) && v >= 0 && v <= 255; };
  size_t debut = 0;
  while (true) {
    size_t virgule = interieur.find(',', debut);
    std::string element = Trim(interieur.substr(debut, virgule == std::string::npos ? std::string::npos : virgule - debut));
    std::vector<std::string> parties;
    size_t p = 0;
    while (true) {
      size_t q = element.find("..", p);
      parties.push_back(TrimLeft(element.substr(p, q == std::string::npos ? std::string::npos : q - p)));
      if (q == std::string::npos) break;
      p = q + 2;
    }
    int32_t a, b;
    if (parties.size() == 1) {
      if (!membre(parties[0], a)) return false;
      b = a;
    } else if (parties.size() == 2) {
      if (!membre(parties[0], a) || !membre(parties[1], b)) return false;
    } else {
      return false;
    }
    for (int32_t v = a; v <= b; ++v) ASet[static_cast<size_t>(v / 8)] |= static_cast<uint8_t>(1u << (v % 8));
    if (virgule == std::string::npos) break;
    debut = virgule + 1;
  }
  return true;
}
