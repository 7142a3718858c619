/*
 * Checks the scrambling of short texts and the password and login types built on it. The scrambled
 * form is a header followed by padded blocks, and since the header changes each time, equal texts
 * give different bytes and have to be compared with MemeValeurQue. Both types can also be written
 * as hexadecimal text that ends with their comparison mode.
 */
#include <gtest/gtest.h>

#include "core/Offuscation.h"
#include "platform/rtl/Exception.h"
#include "VerificationsTest.h"

TEST(Offuscation, FormAndRoundTrip) {
  for (std::string texte : {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'), std::string("mot de passe é")}) {
    TOctets o = OffusquerChaine(texte);
    // Four bytes of header, then 16-byte blocks with at least one byte of padding: 15 characters
    // give 20 bytes, 16 give 36.
    EXPECT_EQ(o.size(), 4 + 16 * (texte.size() / 16 + 1)) << texte;
    EXPECT_EQ(DesoffusquerChaineAvecControle(o), texte);
    EXPECT_NE(OffusquerChaine(texte), o);  // a fresh header each time
  }
}

TEST(Offuscation, WrongFormsAreRefused) {
  TOctets r;
  // Valid sizes are 4 plus one or more blocks of 16, so 0 and 4 hold no block and 19 and 21 miss
  // 20 by one.
  for (size_t n : {0u, 4u, 19u, 21u}) EXPECT_FALSE(Desoffusquer(TOctets(n, 1), r)) << n;
  // A body whose last byte decodes to 0 or 17: find such bodies by scrambling and flipping.
  TOctets o = Offusquer({});
  TOctets corps = DesoffusquerAvecControle(o);
  EXPECT_TRUE(corps.empty());
  for (uint8_t dernier : {uint8_t{0}, uint8_t{17}}) {
    TOctets abime = o;
    // Flipping bits of the last scrambled byte flips the same bits once decoded: 16 ^ 17 is 1, so
    // that one bit turns 16 into 17.
    abime.back() ^= static_cast<uint8_t>(16 ^ dernier);  // padding byte 16 becomes `dernier`
    EXPECT_FALSE(Desoffusquer(abime, r));
    EXPECT_TRUE(r.empty());
  }
  EXPECT_LEVE(Exception, "Erreur de déssoffuscation.", DesoffusquerChaineAvecControle(TOctets(20, 0)));
}

TEST(Offuscation, PasswordsAndLoginsCompareAsTheyShould) {
  // Surrounding blanks and tabs are cut off, case is kept. Passwords then compare with regard to
  // case, logins without.
  TypeMotDePasseOffusque p1(" Secret\t"), p2("Secret"), p3("secret");
  EXPECT_EQ(p1.EnClair(), "Secret");
  EXPECT_NE(p1.ValeurOffusquee, p2.ValeurOffusquee);
  EXPECT_TRUE(p1.MemeValeurQue(p2));
  EXPECT_FALSE(p1.MemeValeurQue(p3));
  TypeLoginOffusque l1("Jean.Dupont "), l2("jean.dupont");
  EXPECT_EQ(l1.EnClair(), "Jean.Dupont");
  EXPECT_TRUE(l1.MemeValeurQue(l2));
  EXPECT_FALSE(l1.MemeValeurQue(TypeLoginOffusque("jeanne")));
  TypeMotDePasseOffusque vide1, vide2;
  // Two values never set count as equal, although neither can be read in clear.
  EXPECT_TRUE(vide1.MemeValeurQue(vide2));
  EXPECT_THROW(vide1.EnClair(), Exception);
  TypeMotDePasseOffusque copie = p1.Dupliquer();
  // A duplicate takes the bytes over as they are instead of scrambling again, which would change
  // them.
  EXPECT_EQ(copie.ValeurOffusquee, p1.ValeurOffusquee);
}

TEST(Offuscation, StoredTextForm) {
  TypeMotDePasseOffusque p("abc");
  TypeLoginOffusque l("Jean");
  std::string tp = p.VersTexteStocke(), tl = l.VersTexteStocke();
  // The last eight digits are the mode, low byte first: 01000000 stands for 1.
  EXPECT_EQ(tp.substr(tp.size() - 8), "00000000");
  EXPECT_EQ(tl.substr(tl.size() - 8), "01000000");
  // 20 scrambled bytes at two digits each, then the mode.
  EXPECT_EQ(tp.size(), 2 * 20 + 8u);
  TypeMotDePasseOffusque p2;
  p2.DepuisTexteStocke(tp);
  EXPECT_EQ(p2.EnClair(), "abc");
  TypeLoginOffusque l2;
  // Cleared first, so the value checked below must have come from the text.
  l2.ModeComparaison = 0;
  l2.DepuisTexteStocke(tl);
  EXPECT_EQ(l2.ModeComparaison, uint32_t{ocIgnorerCasse});
  TypeMotDePasseOffusque seul;
  // A text with a mode and no value is valid; 3 is both comparison flags together.
  seul.DepuisTexteStocke("03000000");
  EXPECT_TRUE(seul.ValeurOffusquee.empty());
  EXPECT_EQ(seul.ModeComparaison, uint32_t{ocIgnorerCasse | ocIgnorerNonEspacement});
}

TEST(Offuscation, BadStoredTextsGiveAClearError) {
  // In turn: too short for a mode, an odd number of digits, and a character that is not
  // hexadecimal in the value or in the mode.
  for (const char* t : {"", "0", "0000000", "ABC00000000", "ZZ00000000", "0000000G"}) {
    TypeMotDePasseOffusque p;
    EXPECT_LEVE(EConvertError, "Valeur héxadécimale incorrecte", p.DepuisTexteStocke(t)) << t;
  }
}
