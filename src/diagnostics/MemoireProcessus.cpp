/*
 * Measures the current process through the text files and descriptor listing under /proc, then
 * formats the figures as one line. LireMemoireProcessus gathers the numbers into the struct, and
 * LigneMemoireProcessus only prints what that struct holds.
 */
#include "diagnostics/MemoireProcessus.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr std::streamsize KTailleMaxFichier = 64 * 1024;

// The file's first 64 KiB; false when it cannot be opened.
bool LireDebut(const std::filesystem::path& AChemin, std::string& ATexte) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) return false;
  // Files under /proc report no useful size, so a full-size buffer is read and then cut to the
  // bytes received.
  ATexte.assign(size_t(KTailleMaxFichier), '\0');
  f.read(ATexte.data(), KTailleMaxFichier);
  ATexte.resize(size_t(f.gcount()));
  return true;
}

// The sum of the values in kB of the lines starting with one of the keys; false when none is there.
bool SommeKo(const std::string& ATexte, std::initializer_list<std::string_view> ACles, uint64_t& AOctets) {
  std::istringstream lignes(ATexte);
  std::string l;
  bool trouve = false;
  uint64_t total = 0;
  while (std::getline(lignes, l)) {
    for (std::string_view cle : ACles) {
      // The length test keeps the colon lookup in range, and the colon stops a key from matching a
      // longer name that begins with it.
      if (l.size() <= cle.size() || l.compare(0, cle.size(), cle) != 0 || l[cle.size()] != ':') continue;
      unsigned long long ko = 0;
      // Larger values are skipped so that the product and sum stay far from overflow.
      // "Private_Dirty: 12 kB" adds 12288 bytes.
      if (std::sscanf(l.c_str() + cle.size() + 1, "%llu", &ko) != 1 || ko > (uint64_t(1) << 40)) continue;
      total += ko * 1024;
      trouve = true;
    }
  }
  AOctets = total;
  return trouve;
}

}  // namespace

uint64_t MemoirePriveeProcessus(const std::filesystem::path& AProc) {
  std::string texte;
  uint64_t octets = 0;
  if (LireDebut(AProc / "smaps_rollup", texte) && SommeKo(texte, {"Private_Clean", "Private_Dirty"}, octets))
    return octets;
  if (LireDebut(AProc / "status", texte) && SommeKo(texte, {"RssAnon"}, octets)) return octets;
  throw std::system_error(errno ? errno : ENOENT, std::generic_category(),
                          "mémoire du processus illisible (" + AProc.string() + ")");
}

TypeMemoireProcessus LireMemoireProcessus() {
  TypeMemoireProcessus m;
  m.OctetsPrives = MemoirePriveeProcessus();
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), fin; !ec && it != fin; it.increment(ec))
    ++m.Descripteurs;
  if (m.Descripteurs > 0) --m.Descripteurs;  // the listing's own descriptor
  rlimit r{};
  // Only a limit below 2^31 fits the int field; otherwise the quota stays 0.
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY && r.rlim_cur < rlim_t(1) << 31)
    m.QuotaDescripteurs = int(r.rlim_cur);
  return m;
}

std::string LigneMemoireProcessus(const TypeMemoireProcessus& AMemoire) {
  char b[128];
  // For example, 104857600 bytes prints as 100Mo.
  std::snprintf(b, sizeof b, " RAM: %.fMo - Handles: %d/%d - Handles GDI: %d/%d ", double(AMemoire.OctetsPrives) / 1048576.0,
                AMemoire.Descripteurs, AMemoire.QuotaDescripteurs, 0, 0);
  return b;
}
