/*
 * Exercises symmetric ciphers built from a key and an optional initial vector: output length,
 * repeatability, accepted sizes, and checking a cipher text against a clear text. A test creates
 * its cipher into an IPtr, encrypts with it, then decrypts or verifies the result. No state passes
 * between tests.
 */
#include "ipc/Chiffreur.h"

#include <gtest/gtest.h>

namespace {
TOctets Cle(size_t ATaille) {
  TOctets c(ATaille);
  for (size_t i = 0; i < ATaille; ++i) c[i] = static_cast<uint8_t>(i + 1);
  return c;
}
}  // namespace

TEST(Chiffreur, AesCbcArrondiAuBlocSuivant) {
  IPtr<IChiffreur> c;
  CreerChiffreurAes(c, Cle(16), {});
  // Padding is added even to a full block: 16 bytes give 32, 100 give 112, and empty input still
  // gives one block of 16.
  struct {
    size_t Clair, Chiffre;
  } cas[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {100, 112}};
  for (auto [clair, chiffre] : cas) {
    TOctets r;
    c->Chiffrer(r, TOctets(clair, 0x41));
    EXPECT_EQ(r.size(), chiffre) << clair;
    TOctets d;
    c->Dechiffrer(d, r);
    EXPECT_EQ(d, TOctets(clair, 0x41));
  }
}

TEST(Chiffreur, LeVecteurRepartDuMemePointAChaqueAppel) {
  IPtr<IChiffreur> c;
  CreerChiffreurAes(c, Cle(32), {});
  TOctets a, b;
  c->Chiffrer(a, TOctets(40, 7));
  c->Chiffrer(b, TOctets(40, 7));
  EXPECT_EQ(a, b);
}

TEST(Chiffreur, CleOuVecteurDeMauvaiseTailleRefuses) {
  IPtr<IChiffreur> c;
  EXPECT_NO_THROW(CreerChiffreurSymetrique(c, Algorithme3DesCbc, Cle(24), {}, 8));
  EXPECT_THROW(CreerChiffreurAes(c, Cle(16), Cle(8)), EExceptionChiffrement);
  // AES keys have 16, 24 or 32 bytes, so 20 is refused; the 8-byte vector above is half an AES
  // block.
  EXPECT_THROW(CreerChiffreurAes(c, Cle(20), {}), EExceptionChiffrement);
}

TEST(Chiffreur, EstChiffrementDeRepondFauxSansErreur) {
  IPtr<IChiffreur> c;
  CreerChiffreurAes(c, Cle(16), {});
  TOctets r;
  c->Chiffrer(r, TOctets{1, 2, 3});
  EXPECT_TRUE(c->EstChiffrementDe(TOctets{1, 2, 3}, r));
  // Cut to 15 bytes, the cipher text is no longer whole blocks: this check answers false, where
  // Dechiffrer throws on a bad length.
  EXPECT_FALSE(c->EstChiffrementDe(TOctets{1, 2, 3}, TOctets(r.begin(), r.end() - 1)));
  EXPECT_FALSE(c->EstChiffrementDe(TOctets{1, 2, 4}, r));
  EXPECT_THROW(c->VerifierChiffrementDe(TOctets{9}, r), EExceptionChiffrement);
  TOctets d;
  EXPECT_THROW(c->Dechiffrer(d, TOctets(5, 0)), EExceptionChiffrement);
}

TEST(Chiffreur, ChiffreurDepuisDonneesAes256AvecVecteur) {
  IPtr<IChiffreur> a, b, autre;
  CreerChiffreurDepuisDonnees(a, TOctets{'c', 'l', 'e'});
  CreerChiffreurDepuisDonnees(b, TOctets{'c', 'l', 'e'});
  CreerChiffreurDepuisDonnees(autre, TOctets{'c', 'l', 'f'});
  TOctets x, y;
  a->Chiffrer(x, TOctets(10, 1));
  autre->Chiffrer(y, TOctets(10, 1));
  EXPECT_NE(x, y);
  EXPECT_TRUE(b->EstChiffrementDe(TOctets(10, 1), x));
}
