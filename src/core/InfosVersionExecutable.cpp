/*
 * Embeds the program's version in its executable as an ELF note and reads such notes back. The
 * version text becomes numbers at compile time and fills GNoteVersion, which VersionExecutable
 * reads straight from memory. For other files, LireInfosVersionFichier finds the note sections and
 * LireNotes searches them; VersionModule first turns an address into a file path. The written
 * layout and the parser must change together.
 */
#include "core/InfosVersionExecutable.h"

#include <elf.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/ExceptionSysteme.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/rtl/Format.h"

#ifndef SOLVARD_VERSION_PROGRAMME
#define SOLVARD_VERSION_PROGRAMME "0.0.0.0"
#endif

namespace {
constexpr uint32_t KTypeNoteVersion = 1;
// Seven letters and the final null make 8 bytes, the name size that both the note and its search
// use.
constexpr char KProprietaireNote[8] = "Solvard";
constexpr size_t KNombreNumeros = 4;

// Being consteval, it turns a throw into a compile error. "12.3" gives {12, 3, 0, 0}; a fifth
// number or any character other than a digit or a dot stops the build.
consteval std::array<uint32_t, KNombreNumeros> NumerosConstants(const char* ATexte) {
  std::array<uint32_t, KNombreNumeros> r{};
  size_t i = 0;
  for (const char* p = ATexte; *p; ++p) {
    if (*p == '.') {
      if (++i >= KNombreNumeros) throw "trop de numéros de version";
    } else if (*p >= '0' && *p <= '9') {
      r[i] = r[i] * 10 + static_cast<uint32_t>(*p - '0');
    } else {
      throw "numéro de version invalide";
    }
  }
  return r;
}

constexpr std::array<uint32_t, KNombreNumeros> KNumeros = NumerosConstants(SOLVARD_VERSION_PROGRAMME);

// Follows the ELF note layout: three 32-bit words, the name, then the data. The sizes 12, 8 and 20
// leave no padding, which the parser relies on. Donnees starts with the count of numbers.
struct TNoteVersion {
  uint32_t TailleNom;
  uint32_t TailleDonnees;
  uint32_t Type;
  char Nom[8];
  uint32_t Donnees[1 + KNombreNumeros];
};

// Lands in the executable of every program that asks for its own version.
[[gnu::used, gnu::section(".note.solvard.version"), gnu::aligned(4)]] const TNoteVersion GNoteVersion = {
    8,
    4 * (1 + KNombreNumeros),
    KTypeNoteVersion,
    {'S', 'o', 'l', 'v', 'a', 'r', 'd', '\0'},
    {KNombreNumeros, KNumeros[0], KNumeros[1], KNumeros[2], KNumeros[3]}};

[[noreturn]] void LeverLecture(const std::string& AFichier, int ACode) {
  throw Exception(FormatRes(InfosVersionExecutable_RS_LectureImpossible_SSD,
                            {AFichier, TexteErreurSysteme(static_cast<uint32_t>(ACode)), ACode}));
}

// Walks the notes one after another and fills AInfos only from the first one with the right type
// and owner. False means either none was found or the data is malformed.
bool LireNotes(const std::vector<uint8_t>& ANotes, TypeInfosVersionFichier& AInfos) {
  size_t pos = 0;
  // Name and data are padded to 4 bytes: 5 becomes 8, 8 stays 8.
  auto aligne = [](size_t n) { return (n + 3) & ~size_t(3); };
  while (pos + 12 <= ANotes.size()) {
    uint32_t tailleNom, tailleDonnees, type;
    std::memcpy(&tailleNom, &ANotes[pos], 4);
    std::memcpy(&tailleDonnees, &ANotes[pos + 4], 4);
    std::memcpy(&type, &ANotes[pos + 8], 4);
    size_t nom = pos + 12, donnees = nom + aligne(tailleNom), suivante = donnees + aligne(tailleDonnees);
    // Must precede the reads below: it ensures that name and data lie inside the buffer and that
    // the walk advances.
    if (suivante > ANotes.size() || suivante <= pos) return false;
    if (type == KTypeNoteVersion && tailleNom == sizeof KProprietaireNote &&
        std::memcmp(&ANotes[nom], KProprietaireNote, sizeof KProprietaireNote) == 0 && tailleDonnees >= 4) {
      uint32_t n;
      std::memcpy(&n, &ANotes[donnees], 4);
      // Bounds the count by the data really present before resizing: 20 bytes of data allow (20 -
      // 4) / 4 = 4 numbers.
      if (n > (tailleDonnees - 4) / 4) return false;
      AInfos.VersionFichier.Numeros.resize(n);
      std::memcpy(AInfos.VersionFichier.Numeros.data(), &ANotes[donnees + 4], 4 * size_t(n));
      return true;
    }
    pos = suivante;
  }
  return false;
}
}  // namespace

// Raises an exception when the file cannot be opened, but returns false when it is no 64-bit
// little-endian ELF file, is cut short or has no version note. Plateforme may already be set in
// that last case.
bool LireInfosVersionFichier(const std::string& AFichier, TypeInfosVersionFichier& AInfos) {
  AInfos = {};
  std::ifstream f(AFichier, std::ios::binary);
  // The stream may fail without setting errno; ENOENT then stands in.
  if (!f) LeverLecture(AFichier, errno ? errno : ENOENT);
  Elf64_Ehdr entete{};
  if (!f.read(reinterpret_cast<char*>(&entete), sizeof entete)) return false;
  if (std::memcmp(entete.e_ident, ELFMAG, SELFMAG) != 0 || entete.e_ident[EI_CLASS] != ELFCLASS64 ||
      entete.e_ident[EI_DATA] != ELFDATA2LSB || entete.e_shentsize != sizeof(Elf64_Shdr))
    return false;
  AInfos.Plateforme = 2;
  for (uint16_t i = 0; i < entete.e_shnum && i < 4096; ++i) {
    Elf64_Shdr section{};
    f.seekg(static_cast<std::streamoff>(entete.e_shoff + uint64_t(i) * sizeof section));
    if (!f.read(reinterpret_cast<char*>(&section), sizeof section)) return false;
    // The size is tested before the buffer is allocated; note sections above 1 MiB are skipped.
    if (section.sh_type != SHT_NOTE || section.sh_size == 0 || section.sh_size > (1u << 20)) continue;
    std::vector<uint8_t> notes(section.sh_size);
    f.seekg(static_cast<std::streamoff>(section.sh_offset));
    if (!f.read(reinterpret_cast<char*>(notes.data()), static_cast<std::streamsize>(notes.size()))) return false;
    if (LireNotes(notes, AInfos)) return true;
  }
  return false;
}

// A file without a readable note gives an empty version; the exception for a file that cannot be
// opened passes through.
TypeVersion VersionFichier(const std::string& AFichier) {
  TypeInfosVersionFichier infos;
  if (!LireInfosVersionFichier(AFichier, infos)) return {};
  infos.VersionFichier.EnleverZerosALaFin();
  return infos.VersionFichier;
}

TypeVersion VersionModule(const void* AAdresseDansModule) {
  if (!AAdresseDansModule) return VersionFichier(CheminExecutable());
  // The file mapped at that address, as the system lists the process's mappings.
  const auto adresse = reinterpret_cast<uintptr_t>(AAdresseDansModule);
  std::ifstream cartes("/proc/self/maps");
  for (std::string ligne; std::getline(cartes, ligne);) {
    unsigned long long debut = 0, fin = 0;
    int lus = 0;
    // The count of 2 covers both addresses, as %n is not counted; lus then marks where the path
    // starts in the line.
    if (std::sscanf(ligne.c_str(), "%llx-%llx %*s %*s %*s %*s %n", &debut, &fin, &lus) < 2 || lus == 0) continue;
    // The end address is exclusive.
    if (adresse < debut || adresse >= fin) continue;
    std::string fichier = ligne.substr(static_cast<size_t>(lus));
    // Anonymous or special mappings such as "[heap]" have no file to read.
    if (fichier.empty() || fichier[0] != '/') return {};
    return VersionFichier(fichier);
  }
  return {};
}

TypeVersion VersionExecutable() {
  // Computed on the first call and reused. The range starts at Donnees + 1 to skip the count.
  static const TypeVersion version = [] {
    TypeVersion v(std::vector<uint32_t>(GNoteVersion.Donnees + 1, GNoteVersion.Donnees + 1 + KNombreNumeros));
    v.EnleverZerosALaFin();
    return v;
  }();
  return version;
}

// Same value as the Plateforme set for an accepted ELF file; TitreComplet uses the second
// function's result as an index into the platform names.
uint8_t IndicateurExecutableA() { return 2; }
uint8_t IndicateurExecutableB() { return 2; }
