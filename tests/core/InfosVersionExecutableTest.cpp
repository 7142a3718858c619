/*
 * Checks the version number carried inside executables: the program's own constant must equal the
 * one read from its file, and an address must lead to the version of the module that holds it. A
 * readable file or an address without such a version gives the empty version, whereas an
 * unreadable file raises.
 */
#include "core/InfosVersionExecutable.h"

#include <gtest/gtest.h>

#include <gnu/libc-version.h>

#include <fstream>
#include "VerificationsTest.h"

namespace {

TEST(InfosVersionExecutable, OwnVersionIsTheBuildConstantAndIsEmbedded) {
  TypeVersion v = VersionExecutable();
  ASSERT_FALSE(v.EstVide());
  EXPECT_GE(v.VersionMajeure(), 2001u);
  // /proc/self/exe is the running test binary, so the compiled constant is compared with what was
  // embedded in the file.
  EXPECT_EQ(VersionFichier("/proc/self/exe"), v);
  TypeInfosVersionFichier infos;
  ASSERT_TRUE(LireInfosVersionFichier("/proc/self/exe", infos));
  EXPECT_EQ(infos.VersionFichier.Nombre(), 4);
  EXPECT_STREQ(NomsPlateformesExecutables[IndicateurExecutableB()], "64bit");
}

TEST(InfosVersionExecutable, ModuleVersionIsThatOfTheFileHoldingTheAddress) {
  // Static storage puts this variable inside the executable's image; surLaPile below has a stack
  // address, which belongs to no module.
  static const int uneDonnee = 0;
  EXPECT_EQ(VersionModule(nullptr), VersionExecutable());
  EXPECT_EQ(VersionModule(&uneDonnee), VersionExecutable());
  EXPECT_EQ(VersionModule(reinterpret_cast<const void*>(&VersionExecutable)), VersionExecutable());
  // The C library carries no version note of ours (a function no sanitizer replaces in the program).
  EXPECT_TRUE(VersionModule(reinterpret_cast<const void*>(&gnu_get_libc_version)).EstVide());
  int surLaPile = 0;
  EXPECT_TRUE(VersionModule(&surLaPile).EstVide());
}

TEST(InfosVersionExecutable, FilesWithoutANoteGiveTheEmptyVersion) {
  EXPECT_TRUE(VersionFichier("/bin/sh").EstVide());
  std::string texte = testing::TempDir() + "version-texte.txt";
  std::ofstream(texte) << "pas un exécutable";
  EXPECT_TRUE(VersionFichier(texte).EstVide());
  std::remove(texte.c_str());
}

TEST(InfosVersionExecutable, UnreadableFileRaises) {
  EXPECT_TRUE(testsolvard::LeveEt<Exception>([&] { VersionFichier("/nonexistent/programme"); }, [&](const Exception& e) {
    // rfind from position 0 tests for a prefix only, leaving the system's own wording free.
    EXPECT_EQ(e.Message().rfind("Impossible de lire les informations de version du fichier /nonexistent/programme\r\n", 0), 0u)
        << e.Message();
    // 2 is ENOENT, the Linux error number for a missing file.
    EXPECT_NE(e.Message().find("(2)"), std::string::npos);
  }));
}

}  // namespace
