// The mount table: lines read from mountinfo, the mount that holds a path, and the drive kinds.
#include "platform/fs/TableMontage.h"

#include <gtest/gtest.h>
#include "VerificationsTest.h"

#include <filesystem>
#include <fstream>

TEST(TableMontage, LitUneLigneAvecChampsOptionnelsEtEchappements) {
  // The optional fields, here master:1 and shared:2, vary in number and end at the lone "-", so
  // the type and source are found after it. The kernel writes a space in a path as the octal
  // escape \040.
  auto m = LireLigneMontage(
      "36 35 98:0 /mnt1 /mnt/mon\\040disque rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=continue");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Majeur, 98u);
  EXPECT_EQ(m->Mineur, 0u);
  EXPECT_EQ(m->Racine, "/mnt1");
  EXPECT_EQ(m->PointMontage, "/mnt/mon disque");
  EXPECT_EQ(m->TypeFs, "ext3");
  EXPECT_EQ(m->Source, "/dev/root");
}

TEST(TableMontage, RefuseLesLignesMalFormees) {
  // In turn: an empty line, nothing after the type, an identifier that is not a number, a device
  // without its minor number, a relative mount point and no "-" separator. The last has as many
  // fields as a valid line, so counting them is not enough.
  for (const char* l : {"", "36 35 98:0 / /mnt rw - ext3", "x 35 98:0 / /mnt rw - ext3 /dev/sda rw",
                        "36 35 98 / /mnt rw - ext3 /dev/sda rw", "36 35 98:0 / mnt rw - ext3 /dev/sda rw",
                        "36 35 98:0 / /mnt rw shared:1 ext3 /dev/sda rw x"})
    EXPECT_FALSE(LireLigneMontage(l)) << l;
}

namespace {
// One mount line and the drive kind it must give; Nom becomes part of the test's name.
struct CasLecteur {
  const char* Nom;
  const char* Ligne;
  TypeLecteur Attendu;
};
class TypesLecteurTest : public ::testing::TestWithParam<CasLecteur> {};
}  // namespace

TEST_P(TypesLecteurTest, LeTypeDeFichiersDonneLeLecteur) {
  auto m = LireLigneMontage(GetParam().Ligne);
  ASSERT_TRUE(m);
  // A folder without block devices: nothing is removable.
  EXPECT_EQ(TypeLecteurDeMontage(*m, "/nonexistent"), GetParam().Attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Lecteurs, TypesLecteurTest,
    ::testing::Values(
        CasLecteur{"Nfs", "40 1 0:50 / /srv/partage rw - nfs4 serveur:/exports rw", TypeLecteur::tlDistant},
        CasLecteur{"Cifs", "41 1 0:51 / /mnt/w rw - cifs //serveur/partage rw", TypeLecteur::tlDistant},
        CasLecteur{"Sshfs", "42 1 0:52 / /mnt/s rw - fuse.sshfs moi@h:/ rw", TypeLecteur::tlDistant},
        CasLecteur{"Cd", "43 1 11:0 / /media/cd ro - iso9660 /dev/sr0 ro", TypeLecteur::tlCdRom},
        CasLecteur{"Ram", "44 1 0:53 / /tmp rw - tmpfs tmpfs rw", TypeLecteur::tlDisqueRam},
        CasLecteur{"Disque", "45 1 8:1 / / rw - ext4 /dev/sda1 rw", TypeLecteur::tlFixe}),
    testsolvard::NomDuCas());

// Builds a small imitation of the system's block device folder and mount table, so the result does
// not depend on the machine's own disks.
TEST(TableMontage, UneClefUsbEstAmovibleEtLeCheminPrendLeMontageLePlusLong) {
  auto dossier = std::filesystem::temp_directory_path() / ("montage-" + std::to_string(::getpid()));
  // Folders are named by major:minor, the same pair as in the third field of a mount line; the
  // removable file inside holds 1 or 0.
  std::filesystem::create_directories(dossier / "sys/8:16");
  std::filesystem::create_directories(dossier / "sys/8:0/8:1");
  std::ofstream(dossier / "sys/8:16/removable") << "1\n";
  std::ofstream(dossier / "sys/8:0/removable") << "0\n";
  // The mounts are nested, / then /media/cle then /media/cle/reseau, so several of them contain
  // the same path.
  std::ofstream(dossier / "mountinfo") << "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                          "2 1 8:16 / /media/cle rw - vfat /dev/sdb rw\n"
                                          "ligne illisible\n"
                                          "3 1 0:50 / /media/cle/reseau rw - nfs s:/e rw\n";
  auto table = LireTableMontage((dossier / "mountinfo").string());
  // The unreadable line is skipped without losing the one after it.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(MontageDeChemin(table, "/media/cle/doc")->PointMontage, "/media/cle");
  // A mount point matches by whole path components: /media/clef begins with the letters of
  // /media/cle but lies outside it, so / holds it.
  EXPECT_EQ(MontageDeChemin(table, "/media/clef")->PointMontage, "/");
  EXPECT_EQ(MontageDeChemin(table, "/media/cle/reseau/x")->TypeFs, "nfs");
  // The path is on device 8:16, whose removable file holds 1; /home below falls to / on 8:1 and is
  // fixed.
  EXPECT_EQ(TypeLecteurDeMontage(*MontageDeChemin(table, "/media/cle/doc"), (dossier / "sys").string()), TypeLecteur::tlAmovible);
  EXPECT_EQ(TypeLecteurDeMontage(*MontageDeChemin(table, "/home"), (dossier / "sys").string()), TypeLecteur::tlFixe);
  // A path that does not exist has a kind of its own instead of taking that of the mount above it.
  EXPECT_EQ(TypeLecteurDeChemin((dossier / "absent").string()), TypeLecteur::tlSansRacine);
  std::filesystem::remove_all(dossier);
}
