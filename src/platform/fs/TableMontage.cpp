/*
 * Reads a mount table in the mountinfo layout and classifies the drive behind a path.
 * TypeLecteurDeChemin drives the whole: it resolves the path, loads the table, picks the mount
 * covering the path and classifies that mount. Classification looks at the file system type first
 * and asks sysfs about the device only when the type does not settle it. Malformed lines are
 * skipped rather than reported.
 */
#include "platform/fs/TableMontage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

std::vector<std::string_view> Champs(std::string_view ALigne) {
  std::vector<std::string_view> r;
  size_t i = 0;
  while (i < ALigne.size()) {
    while (i < ALigne.size() && ALigne[i] == ' ') ++i;
    size_t debut = i;
    while (i < ALigne.size() && ALigne[i] != ' ') ++i;
    if (i > debut) r.push_back(ALigne.substr(debut, i - debut));
  }
  return r;
}

// Undoes the octal escapes that keep spaces and similar characters from splitting a field: \040 is
// 0*64 + 4*8 + 0 = 32, a space. A sequence that is incomplete, not octal or above 255 (\777 is
// 511) stays as written.
std::string Decoder(std::string_view A) {
  std::string r;
  r.reserve(A.size());
  for (size_t i = 0; i < A.size(); ++i) {
    if (A[i] == '\\' && i + 3 < A.size()) {
      auto octal = [](char c) { return c >= '0' && c <= '7'; };
      if (octal(A[i + 1]) && octal(A[i + 2]) && octal(A[i + 3])) {
        int v = (A[i + 1] - '0') * 64 + (A[i + 2] - '0') * 8 + (A[i + 3] - '0');
        if (v <= 255) {
          r.push_back(static_cast<char>(v));
          i += 3;
          continue;
        }
      }
    }
    r.push_back(A[i]);
  }
  return r;
}

// The whole field must be digits that fit 32 bits: "12x" is refused because parsing stops before
// the end.
bool Nombre(std::string_view A, uint32_t& AValeur) {
  if (A.empty()) return false;
  auto [p, ec] = std::from_chars(A.data(), A.data() + A.size(), AValeur);
  return ec == std::errc() && p == A.data() + A.size();
}

bool LireFichier(const std::string& AChemin, std::string& ATexte) {
  std::ifstream f(AChemin);
  if (!f) return false;
  std::getline(f, ATexte);
  return true;
}

}  // namespace

std::optional<TPointMontage> LireLigneMontage(std::string_view ALigne) {
  auto c = Champs(ALigne);
  // id parent maj:min root mountpoint options [optional...] - fstype source superoptions
  if (c.size() < 10) return std::nullopt;
  uint32_t id = 0, parent = 0;
  if (!Nombre(c[0], id) || !Nombre(c[1], parent)) return std::nullopt;
  TPointMontage m;
  size_t deuxPoints = c[2].find(':');
  if (deuxPoints == std::string_view::npos || !Nombre(c[2].substr(0, deuxPoints), m.Majeur) ||
      !Nombre(c[2].substr(deuxPoints + 1), m.Mineur))
    return std::nullopt;
  // The optional fields vary in number, so type and source are located from the "-" separator,
  // searched from index 6, just after the options. At least two fields must follow it.
  auto tiret = std::find(c.begin() + 6, c.end(), std::string_view("-"));
  if (tiret == c.end() || c.end() - tiret < 3) return std::nullopt;
  m.Racine = Decoder(c[3]);
  m.PointMontage = Decoder(c[4]);
  if (m.PointMontage.empty() || m.PointMontage[0] != '/') return std::nullopt;
  m.TypeFs = Decoder(tiret[1]);
  m.Source = Decoder(tiret[2]);
  return m;
}

std::vector<TPointMontage> LireTableMontage(const std::string& AFichier) {
  std::vector<TPointMontage> r;
  std::ifstream f(AFichier);
  std::string ligne;
  while (std::getline(f, ligne))
    if (auto m = LireLigneMontage(ligne)) r.push_back(std::move(*m));
  return r;
}

// Picks the longest mount point that is the path or one of its parents. The check for '/' after
// the prefix keeps /home from matching /homework. The result points into ATable, so it is valid
// only while the table lives unchanged; null means nothing covers the path.
const TPointMontage* MontageDeChemin(const std::vector<TPointMontage>& ATable, const std::string& AChemin) {
  const TPointMontage* meilleur = nullptr;
  for (const TPointMontage& m : ATable) {
    const std::string& p = m.PointMontage;
    bool prefixe = p == "/" || AChemin == p || (AChemin.size() > p.size() && AChemin.compare(0, p.size(), p) == 0 &&
                                                 AChemin[p.size()] == '/');
    // A later line of the same mount point covers an earlier one.
    if (prefixe && (!meilleur || p.size() >= meilleur->PointMontage.size())) meilleur = &m;
  }
  return meilleur;
}

TypeLecteur TypeLecteurDeMontage(const TPointMontage& AMontage, const std::string& ASysBlock) {
  static constexpr std::array<std::string_view, 17> Distants{
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs", "lustre",
      "fuse.sshfs", "sshfs", "fuse.davfs", "davfs", "fuse.glusterfs", "fuse.rclone"};
  const std::string& t = AMontage.TypeFs;
  if (std::find(Distants.begin(), Distants.end(), t) != Distants.end()) return TypeLecteur::tlDistant;
  if (t == "iso9660" || t == "udf") return TypeLecteur::tlCdRom;
  if (t == "tmpfs" || t == "ramfs") return TypeLecteur::tlDisqueRam;
  // Major 0 marks file systems without a block device of their own, for which there is no sysfs
  // entry to ask.
  if (AMontage.Majeur != 0) {
    std::string dev = ASysBlock + "/" + std::to_string(AMontage.Majeur) + ":" + std::to_string(AMontage.Mineur);
    std::string valeur;
    // A partition has no "removable" of its own: its disk (the parent folder) has it.
    if (LireFichier(dev + "/removable", valeur) || LireFichier(dev + "/../removable", valeur))
      if (valeur == "1") return TypeLecteur::tlAmovible;
  }
  return TypeLecteur::tlFixe;
}

TypeLecteur TypeLecteurDeChemin(const std::string& AChemin, const std::string& ATableMontage) {
  std::error_code ec;
  // With an error code given, exists() answers false instead of throwing, so a path that cannot be
  // examined also counts as tlSansRacine.
  if (AChemin.empty() || !std::filesystem::exists(AChemin, ec)) return TypeLecteur::tlSansRacine;
  // Links are resolved first because mount points are matched as text: a link in /home leading to
  // /mnt/usb must be found under /mnt/usb. If resolution fails, the path is matched as given.
  std::string absolu = std::filesystem::weakly_canonical(AChemin, ec).string();
  if (ec) absolu = AChemin;
  auto table = LireTableMontage(ATableMontage);
  const TPointMontage* m = MontageDeChemin(table, absolu);
  // tlInconnu covers a table that could not be read as well as one with no matching mount.
  return m ? TypeLecteurDeMontage(*m) : TypeLecteur::tlInconnu;
}
