/*
 * Parses language module files into memory and answers resource look-ups by module handle. The
 * shared state holds two separate tables under one mutex: the modules loaded as data, keyed by
 * handle, and the registered modules with their resource instances. Loading parses the bytes into
 * a TModule and files it under a fresh handle, which the look-ups then resolve through Trouver.
 * The program's own handle takes another path, to the embedded resources.
 */
#include "platform/rtl/ModulesRessources.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/rtl/Ressources.h"

namespace {
struct TModule {
  std::string Version;
  std::vector<TRessourceLangue> Ressources;
};
struct TEtat {
  std::mutex Verrou;
  std::map<HMODULE, std::shared_ptr<const TModule>> Charges;
  // Handles start well above HInstanceProgramme (1) and 0, the failure result, so a loaded module
  // cannot be mistaken for either.
  HMODULE Prochain = 0x1000;
  std::vector<TModuleRecense> Modules;
  TEtat() {
    char chemin[4096];
    // readlink adds no terminating zero, so the path is built from the returned length; on failure
    // the name stays empty.
    ssize_t n = ::readlink("/proc/self/exe", chemin, sizeof chemin - 1);
    Modules.push_back({HInstanceProgramme, 0, n > 0 ? std::string(chemin, static_cast<size_t>(n)) : std::string()});
  }
};
TEtat& Etat() {
  static TEtat e;
  return e;
}
bool EgauxSansCasse(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only; bytes of accented UTF-8 characters must match exactly.
    auto m = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    if (m(a[i]) != m(b[i])) return false;
  }
  return true;
}
// Reads up to the next newline and moves APosition past it. A last line without a newline counts
// as a failure and leaves APosition where it was.
bool LireLigne(const std::string& AOctets, size_t& APosition, std::string& ALigne) {
  size_t f = AOctets.find('\n', APosition);
  if (f == std::string::npos) return false;
  ALigne = AOctets.substr(APosition, f - APosition);
  APosition = f + 1;
  return true;
}
// Walks the file with p as the read position: two header lines, then blocks of a text line
// followed by raw bytes. One malformed block rejects the whole module with null, while a header
// with no blocks is a valid, empty module.
std::shared_ptr<TModule> Analyser(const std::string& AOctets) {
  auto m = std::make_shared<TModule>();
  size_t p = 0;
  std::string ligne;
  if (!LireLigne(AOctets, p, ligne) || ligne != "SOLVARD-MODULE-LANGUE 1") return nullptr;
  if (!LireLigne(AOctets, p, ligne) || ligne.rfind("VERSION ", 0) != 0) return nullptr;
  m->Version = ligne.substr(8);
  while (p < AOctets.size()) {
    if (!LireLigne(AOctets, p, ligne)) return nullptr;
    std::istringstream in(ligne);
    std::string mot;
    TRessourceLangue r;
    // Read signed: an unsigned read takes "-1" for the largest count and the position wraps.
    long long taille = 0;
    long long langue = 0;
    // The language is range-checked as a long long, because the cast to 16 bits below would turn
    // 65548 into 12.
    if (!(in >> mot >> r.Type >> r.Nom >> langue >> taille) || mot != "RESSOURCE" || langue < 0 || langue > 0xFFFF)
      return nullptr;
    // At least one byte must remain after the data for its closing newline. With 4 bytes left a
    // size of 3 passes and byte p + 3 is tested; with 3 left it fails before that index is read.
    if (taille < 0 || static_cast<unsigned long long>(taille) >= AOctets.size() - p || AOctets[p + size_t(taille)] != '\n')
      return nullptr;
    r.Langue = static_cast<uint16_t>(langue);
    r.Octets.assign(AOctets.begin() + static_cast<std::ptrdiff_t>(p),
                    AOctets.begin() + static_cast<std::ptrdiff_t>(p) + static_cast<std::ptrdiff_t>(taille));
    // The extra 1 skips the newline closing the block. The bytes are taken by count, so they may
    // contain newlines themselves.
    p += static_cast<size_t>(taille) + 1;
    m->Ressources.push_back(std::move(r));
  }
  return m;
}
// Returns shared ownership, so a caller can go on reading the module without the lock even if
// another thread releases the handle meanwhile.
std::shared_ptr<const TModule> Trouver(HMODULE AModule) {
  auto& e = Etat();
  std::lock_guard l(e.Verrou);
  auto i = e.Charges.find(AModule);
  return i == e.Charges.end() ? nullptr : i->second;
}
}  // namespace

HMODULE ChargerModuleDonnees(const std::string& AFichier) {
  std::ifstream in(AFichier, std::ios::binary);
  if (!in) return 0;
  std::string octets((std::istreambuf_iterator<char>(in)), {});
  return ChargerModuleDonneesOctets(octets);
}

HMODULE ChargerModuleDonneesOctets(const std::string& AOctets) {
  // Parsing happens before the lock is taken, so a large file does not hold up other look-ups.
  auto m = Analyser(AOctets);
  if (!m) return 0;
  auto& e = Etat();
  std::lock_guard l(e.Verrou);
  // The counter only moves forward, so releasing a module does not free its handle for the next
  // one.
  HMODULE h = e.Prochain++;
  e.Charges[h] = m;
  return h;
}

void LibererModule(HMODULE AModule) {
  auto& e = Etat();
  std::lock_guard l(e.Verrou);
  e.Charges.erase(AModule);
}

bool LanguesRessource(HMODULE AModule, std::string_view AType, std::string_view ANom, std::vector<uint16_t>& ALangues) {
  ALangues.clear();
  if (AModule == HInstanceProgramme) {
    // Embedded resources carry no language of their own here, so each match is reported as 12.
    for (const auto& r : RessourcesDeType(AType))
      if (EgauxSansCasse(r.Nom, ANom)) ALangues.push_back(12);
    return !ALangues.empty();
  }
  auto m = Trouver(AModule);
  if (!m) return false;
  for (const auto& r : m->Ressources)
    if (EgauxSansCasse(r.Type, AType) && EgauxSansCasse(r.Nom, ANom)) ALangues.push_back(r.Langue);
  return !ALangues.empty();
}

std::optional<std::vector<uint8_t>> LireRessource(HMODULE AModule, std::string_view AType, std::string_view ANom,
                                                  uint16_t ALangue) {
  if (AModule == HInstanceProgramme) {
    // ALangue is not consulted for the program's own resources; a loaded module needs an exact
    // match.
    auto r = TrouverRessource(ANom, AType);
    if (!r) return std::nullopt;
    return std::vector<uint8_t>(r->Octets.begin(), r->Octets.end());
  }
  auto m = Trouver(AModule);
  if (!m) return std::nullopt;
  for (const auto& r : m->Ressources)
    if (EgauxSansCasse(r.Type, AType) && EgauxSansCasse(r.Nom, ANom) && r.Langue == ALangue) return r.Octets;
  return std::nullopt;
}

std::string VersionModule(HMODULE AModule) {
  auto m = Trouver(AModule);
  return m ? m->Version : std::string();
}

// Writes what Analyser reads back. Type and Nom must be non-empty and free of blanks, since they
// are read as words, and AVersion must not contain a newline.
std::vector<uint8_t> ComposerModuleLangue(const std::string& AVersion, const std::vector<TRessourceLangue>& ARessources) {
  std::string r = "SOLVARD-MODULE-LANGUE 1\nVERSION " + AVersion + "\n";
  for (const auto& x : ARessources) {
    r += "RESSOURCE " + x.Type + " " + x.Nom + " " + std::to_string(x.Langue) + " " + std::to_string(x.Octets.size()) + "\n";
    r.append(x.Octets.begin(), x.Octets.end());
    r += "\n";
  }
  return {r.begin(), r.end()};
}

std::vector<TModuleRecense> ModulesRecenses() {
  auto& e = Etat();
  std::lock_guard l(e.Verrou);
  return e.Modules;
}

void DefinirInstanceRessources(HMODULE AInstance, HMODULE AInstanceRessources) {
  auto& e = Etat();
  std::lock_guard l(e.Verrou);
  // Only modules already registered are changed; an unknown AInstance has no effect.
  for (auto& m : e.Modules)
    if (m.Instance == AInstance) m.InstanceRessources = AInstanceRessources;
}
