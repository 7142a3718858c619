/*
 * Checks how SDDL text becomes a security descriptor and the security attributes that point to it.
 * A text goes through CreerDroitsWindows, and the tests then compare the parsed owner, group and
 * access lists with the byte size reported for the descriptor. Bad texts must raise an exception
 * instead of giving a partial result.
 */
#include <gtest/gtest.h>

#include "core/DroitsWindows.h"
#include "VerificationsTest.h"

TEST(DroitsWindows, NoAccessControlIsAFixedDescriptorWithANullList) {
  IPtr<IDroitsWindows> d = CreerDroitsWindows("D:NO_ACCESS_CONTROL", true);
  // 40 bytes is the 64-bit SECURITY_DESCRIPTOR structure, not the self-relative layout, whose
  // header alone takes 20.
  EXPECT_EQ(d->TailleDescripteurSecurite(), 40u);
  EXPECT_TRUE(d->DescripteurSecurite()->Dacl.Presente);
  // A null list that is present grants full access to everyone, whereas an empty list denies
  // everyone, so the two must stay distinct.
  EXPECT_TRUE(d->DescripteurSecurite()->Dacl.Nulle);
  EXPECT_TRUE(d->AttributsSecurite()->Heritable);
  EXPECT_EQ(d->AttributsSecurite()->Longueur, 24u);
  EXPECT_EQ(d->AttributsSecurite()->Descripteur, d->DescripteurSecurite());
  EXPECT_FALSE(CreerDroitsWindows("D:(A;;GA;;;SY)", false)->AttributsSecurite()->Heritable);
}

TEST(DroitsWindows, TextsAreReadEntryByEntry) {
  IPtr<IDroitsWindows> d =
      CreerDroitsWindows("O:BAG:SYD:PAI(A;OICI;GA;;;SY)(D;;GW;;;WD)(A;;0x1200a9;;;S-1-5-21-1-2-3-1001)S:(ML;;NW;;;LW)", false);
  const TypeDescripteurSecurite& s = *d->DescripteurSecurite();
  EXPECT_EQ(s.Proprietaire, "S-1-5-32-544");
  EXPECT_EQ(s.Groupe, "S-1-5-18");
  EXPECT_EQ(s.Controle, SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED);
  ASSERT_EQ(s.Dacl.Aces.size(), 3u);
  EXPECT_FALSE(s.Dacl.Nulle);
  struct {
    uint8_t Genre, Drapeaux;
    uint32_t Masque;
    const char* Sid;
  } attendus[] = {{ACCESS_ALLOWED_ACE_TYPE, 0x03, 0x10000000, "S-1-5-18"},
                  {ACCESS_DENIED_ACE_TYPE, 0, 0x40000000, "S-1-1-0"},
                  {ACCESS_ALLOWED_ACE_TYPE, 0, 0x1200A9, "S-1-5-21-1-2-3-1001"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Dacl.Aces[i].Genre, attendus[i].Genre) << i;
    EXPECT_EQ(s.Dacl.Aces[i].Drapeaux, attendus[i].Drapeaux) << i;
    EXPECT_EQ(s.Dacl.Aces[i].Masque, attendus[i].Masque) << i;
    EXPECT_EQ(s.Dacl.Aces[i].Sid, attendus[i].Sid) << i;
  }
  ASSERT_EQ(s.Sacl.Aces.size(), 1u);
  EXPECT_EQ(s.Sacl.Aces[0].Genre, SYSTEM_MANDATORY_LABEL_ACE_TYPE);
  EXPECT_EQ(s.Sacl.Aces[0].Sid, "S-1-16-4096");
  // Header 20, owner 16, group 12, DACL 8 + (8+12) + (8+12) + (8+28), SACL 8 + (8+12).
  EXPECT_EQ(d->TailleDescripteurSecurite(), 20u + 16 + 12 + 84 + 28);

  // An empty list still costs its 8-byte header, 20 + 8 = 28, while a null list costs nothing: 20
  // + 12 for the owner gives 32.
  struct {
    const char* Sddl;
    uint32_t Taille;
  } tailles[] = {{"D:", 28}, {"D:(A;;FRFW;;;OW)", 48}, {"O:SYD:NO_ACCESS_CONTROL", 32}};
  for (const auto& t : tailles) EXPECT_EQ(CreerDroitsWindows(t.Sddl, false)->TailleDescripteurSecurite(), t.Taille) << t.Sddl;
  EXPECT_EQ(CreerDroitsWindows("D:(A;;FRFW;;;OW)", false)->DescripteurSecurite()->Dacl.Aces[0].Masque, 0x120089u | 0x120116u);
}

TEST(DroitsWindows, TextsThatDoNotReadRaiseTheDescriptorMessage) {
  // Among the flaws are an unclosed entry, an unknown right, an entry with five fields, a
  // domain-relative alias, an audit entry in the DACL and a repeated section.
  for (const char* sddl : {"", "X:(A;;GA;;;SY)", "D:(A;;GA;;;SY", "D:(A;;ZZ;;;SY)", "D:(Q;;GA;;;SY)", "D:(A;;GA;;;DA)",
                           "D:(A;;GA;;)", "O:G:SY", "D:(A;;GA;;;S-2-5-18)", "D:(AU;;GA;;;SY)", "D:(A;;GA;;;SY)D:"}) {
    EXPECT_LEVE(Exception, ::testing::StartsWith("Le descripteur de sécurité n'a pas pu être créé [0x00000016] : "),
                CreerDroitsWindows(sddl, false));
  }
}
