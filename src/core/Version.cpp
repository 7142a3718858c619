/*
 * Holds a version as a list of unsigned numbers and converts it to and from bytes and XML, and to
 * text. EnOctets and DepuisOctets are a pair: the first byte tells the short form from the long
 * one, so a change to one must be matched in the other. SerialiserDansXml and DepuisXml are a
 * second pair, built around the Numero elements. The operators and the comparer given out by
 * TComparerVersion go through Comparer, so they agree on the order.
 */
#include "core/Version.h"

#include <libxml/tree.h>

#include "core/Comparaisons_TypesCommuns.h"

#include <algorithm>
#include <charconv>
#include <cstring>

// Asking for 3 numbers of 5.2 gives 5.2, or 5.2.0 with AAgrandirSiNecessaire; a count of zero or
// less gives an empty version.
TypeVersion::TypeVersion(const TypeVersion& AVersion, int ANombreNumeros, bool AAgrandirSiNecessaire) {
  if (ANombreNumeros <= 0) return;
  size_t n = static_cast<size_t>(ANombreNumeros);
  Numeros.assign(AVersion.Numeros.begin(), AVersion.Numeros.begin() + std::min(n, AVersion.Numeros.size()));
  if (AAgrandirSiNecessaire) Numeros.resize(n, 0);
}

TypeVersion TypeVersion::DepuisOctets(const std::vector<uint8_t>& AOctets) {
  TypeVersion r;
  if (AOctets.empty()) return r;
  if (AOctets[0] != 0xFF) {
    r.Numeros.assign(AOctets.begin(), AOctets.end());
    return r;
  }
  // Checked before the loop, which reads four bytes at a time without testing for the end. The
  // byte 255 alone passes and gives an empty version.
  if ((AOctets.size() - 1) % 4 != 0) throw Exception(LoadResString(Version_RS_NumerosVersionInvalides));
  for (size_t i = 1; i < AOctets.size(); i += 4) {
    r.Numeros.push_back((uint32_t(AOctets[i]) << 24) | (uint32_t(AOctets[i + 1]) << 16) |
                        (uint32_t(AOctets[i + 2]) << 8) | uint32_t(AOctets[i + 3]));
  }
  return r;
}

std::vector<uint8_t> TypeVersion::EnOctets() const {
  std::vector<uint8_t> r;
  if (Numeros.empty()) return r;
  bool court = Numeros[0] < 255;
  for (size_t i = 1; court && i < Numeros.size(); ++i) court = Numeros[i] < 256;
  if (court) {
    for (uint32_t n : Numeros) r.push_back(static_cast<uint8_t>(n));
    return r;
  }
  r.reserve(1 + 4 * Numeros.size());
  r.push_back(0xFF);
  for (uint32_t n : Numeros) {
    r.push_back(static_cast<uint8_t>(n >> 24));
    r.push_back(static_cast<uint8_t>(n >> 16));
    r.push_back(static_cast<uint8_t>(n >> 8));
    r.push_back(static_cast<uint8_t>(n));
  }
  return r;
}

std::string TypeVersion::EnChaine(const std::string& ASeparateur, int ACommencerA) const {
  std::string r;
  if (ACommencerA < 0) ACommencerA = 0;
  for (size_t i = static_cast<size_t>(ACommencerA); i < Numeros.size(); ++i) {
    if (i > static_cast<size_t>(ACommencerA)) r += ASeparateur;
    r += std::to_string(Numeros[i]);
  }
  return r;
}

int TypeVersion::Comparer(const TypeVersion& AGauche, const TypeVersion& ADroite) {
  int32_t r = 0;
  ComparerTableauxCardinaux(AGauche.Numeros, ADroite.Numeros, r);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

uint32_t TypeVersion::GetNumeroOuZero(int AIndice) const {
  if (AIndice < 0 || static_cast<size_t>(AIndice) >= Numeros.size()) return 0;
  return Numeros[static_cast<size_t>(AIndice)];
}

// Comparer puts 1.2 before 1.2.0, so both sides need this trimming when such versions are to count
// as equal. 0.0 becomes empty.
void TypeVersion::EnleverZerosALaFin() {
  while (!Numeros.empty() && Numeros.back() == 0) Numeros.pop_back();
}

namespace {
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
}  // namespace

_xmlNode* TypeVersion::SerialiserDansXml(_xmlNode* ANoeud) const {
  for (xmlNodePtr n = ANoeud->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, X("TypeVersion")) == 0) {
      // Unlinking comes before freeing, so that the parent's list keeps no pointer to the freed
      // node. The loop must then stop, because n->next can no longer be read.
      xmlUnlinkNode(n);
      xmlFreeNode(n);
      break;
    }
  }
  xmlNodePtr element = xmlNewDocNode(ANoeud->doc, nullptr, X("TypeVersion"), nullptr);
  // From here the element belongs to the tree and is freed with it, so a caller must not free the
  // returned pointer on its own.
  xmlAddChild(ANoeud, element);
  for (uint32_t numero : Numeros) {
    std::string t = std::to_string(numero);
    xmlNodePtr fils = xmlNewDocNode(ANoeud->doc, nullptr, X("Numero"), nullptr);
    xmlAddChild(fils, xmlNewDocText(ANoeud->doc, X(t.c_str())));
    xmlAddChild(element, fils);
  }
  return element;
}

TypeVersion TypeVersion::DepuisXml(_xmlNode* AElement) {
  TypeVersion r;
  for (xmlNodePtr n = AElement ? AElement->children : nullptr; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, X("Numero")) != 0) continue;
    xmlChar* contenu = xmlNodeGetContent(n);
    std::string t = contenu ? reinterpret_cast<const char*>(contenu) : "";
    // The text is already copied into t, so the libxml2 buffer is released before the check below
    // can raise.
    xmlFree(contenu);
    uint32_t v = 0;
    auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first foreign character, so fin must also have reached the end.
    // "12a", " 12", "-1" and 4294967296 are all refused.
    if (t.empty() || ec != std::errc() || fin != t.data() + t.size())
      throw Exception(LoadResString(Version_RS_NumerosVersionInvalides));
    r.Numeros.push_back(v);
  }
  return r;
}

bool EstVersionSpeciale(const TypeVersion& AVersion) {
  return AVersion.Numeros.size() == 4 && AVersion.Numeros[3] >= 128;
}

TypeVersion VersionMajeureMineure(const TypeVersion& AVersion) {
  // 5.770 gives 5.3, since 770 = 3 × 256 + 2; a missing number counts as 0.
  return TypeVersion{AVersion.GetNumeroOuZero(0), AVersion.GetNumeroOuZero(1) >> 8};
}

// Both addresses must be those of TypeVersion objects, as the untyped signature lets the compiler
// check nothing.
int32_t TComparerVersion::ComparerVersion(const void* A, const void* B) {
  return TypeVersion::Comparer(*static_cast<const TypeVersion*>(A), *static_cast<const TypeVersion*>(B));
}

IPtr<IComparateurNonType> TComparerVersion::GetComparateur() {
  return CreerInterface<IComparateurNonType, TComparateurNonTypeFoncComparaison>(&TComparerVersion::ComparerVersion);
}
