#pragma once
// The mount table (/proc/self/mountinfo) and the kind of drive a path lies on: what callers ask of
// a drive's root, answered from the file system that holds the path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPointMontage {
  uint32_t Majeur = 0;
  uint32_t Mineur = 0;
  std::string Racine;        // the root of the mount inside its file system
  std::string PointMontage;  // where it is mounted
  std::string TypeFs;        // "ext4", "nfs4", "fuse.sshfs", ...
  std::string Source;        // the device or share
};

// The drive kinds, with the numbers callers compare and store.
enum class TypeLecteur : uint32_t {
  tlInconnu = 0, tlSansRacine = 1, tlAmovible = 2, tlFixe = 3, tlDistant = 4, tlCdRom = 5, tlDisqueRam = 6
};

// One line of mountinfo; nothing for a line that does not have the layout (octal escapes such as
// "\040" are decoded in paths).
std::optional<TPointMontage> LireLigneMontage(std::string_view ALigne);
// Every readable line of the file; unreadable lines are skipped.
std::vector<TPointMontage> LireTableMontage(const std::string& AFichier = "/proc/self/mountinfo");
// The mount that holds an absolute path (the longest mount point that is a prefix of it), or nothing.
const TPointMontage* MontageDeChemin(const std::vector<TPointMontage>& ATable, const std::string& AChemin);
// Network file systems are remote; iso9660/udf CD; tmpfs/ramfs RAM disks; a block device that the
// kernel marks removable (ASysBlock/<maj>:<min>/removable or its parent's) is removable.
TypeLecteur TypeLecteurDeMontage(const TPointMontage& AMontage, const std::string& ASysBlock = "/sys/dev/block");
// The kind of the drive of an existing path; tlSansRacine when the path does not exist.
TypeLecteur TypeLecteurDeChemin(const std::string& AChemin, const std::string& ATableMontage = "/proc/self/mountinfo");
