/*
 * Exercises digests, symmetric ciphers, signatures of digests and of XML documents, then the small
 * hexadecimal and array helpers. Digests are compared with known values and across the text and
 * stream entry points, which must agree. Ciphers and signatures are first taken through a full
 * round trip, then one bit or word is altered to show that the change is noticed. Keys and
 * certificates for the signature tests come from a test authority created inside each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "core/Hexa.h"
#include "core/TypesUtiles.h"
#include "core/VrWinCrypt.h"
#include "testpki/TestPki.h"
#include "VerificationsTest.h"

TEST(VrWinCrypt, KnownDigestsOfBytesTextsAndStreams) {
  struct {
    uint32_t Algo;
    const char* Texte;
    const char* Hexa;
  } cas[] = {
      {crypto::AlgoMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {crypto::AlgoSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {crypto::AlgoSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {crypto::AlgoSha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(EnHexa(HacherChaine(c.Algo, c.Texte), false), c.Hexa);
    TMemoryStream flux(std::vector<uint8_t>(c.Texte, c.Texte + std::strlen(c.Texte)));
    // Leaves the stream at its end, so the digest is right only if hashing goes back to the start
    // by itself.
    flux.Seek(0, TypeOrigineFlux::soFin);
    EXPECT_EQ(EnHexa(HacherFlux(c.Algo, flux), false), c.Hexa);
    // Two hexadecimal digits stand for one byte: 16 bytes of MD5 make 32 digits.
    EXPECT_EQ(LongueurHachage(c.Algo) * 2, std::string(c.Hexa).size());
  }
  EXPECT_EQ(HacherMd5Chaine("").size(), 16u);
  EXPECT_EQ(HacherSha256({1, 2, 3}).size(), 32u);
  EXPECT_TRUE(HachesEgaux(HacherMd5Chaine("a"), HacherMd5Chaine("a")));
  EXPECT_FALSE(HachesEgaux(HacherMd5Chaine("a"), HacherMd5Chaine("b")));
}

// A stream that is not in memory is read in blocks.
class TFluxLent : public TStream {
 public:
  explicit TFluxLent(std::string ATexte) : FTexte(std::move(ATexte)) {}
  // Hands out at most 1000 bytes whatever is asked, so a reader must loop until it gets 0; the
  // 100000 bytes of the test below take at least 100 reads.
  int64_t Read(void* ATampon, int64_t ANombre) override {
    int64_t n = std::min<int64_t>({ANombre, 1000, static_cast<int64_t>(FTexte.size()) - FPosition});
    std::memcpy(ATampon, FTexte.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  // The offset counts from the start, the current position or the end; from the end, -1 lands on
  // the last byte.
  int64_t Seek(int64_t ADecalage, TypeOrigineFlux AOrigine) override {
    FPosition = AOrigine == TypeOrigineFlux::soDebut ? ADecalage
                : AOrigine == TypeOrigineFlux::soCourant ? FPosition + ADecalage
                                                          : static_cast<int64_t>(FTexte.size()) + ADecalage;
    return FPosition;
  }
  void SetSize(int64_t) override {}

 private:
  std::string FTexte;
  int64_t FPosition = 0;
};

TEST(VrWinCrypt, LargeStreamIsHashedWholeAndPositionRestored) {
  std::string gros(100000, 'x');
  TFluxLent flux(gros);
  // Starts away from 0 to check two things at once: the digest covers the bytes before position
  // 123 too, and both hashing calls put the position back.
  flux.SetPosition(123);
  EXPECT_EQ(HacherFlux(crypto::AlgoSha256, flux), HacherChaine(crypto::AlgoSha256, gros));
  EXPECT_EQ(HacherMd5Flux(flux), HacherMd5Chaine(gros));
  EXPECT_EQ(flux.Position(), 123);
}

TEST(VrWinCrypt, DigestsAreOpenedOncePerThread) {
  // The count belongs to the thread, so a new thread is needed to start from 0 whatever earlier
  // tests hashed. The second MD5 reuses the digest opened by the first.
  std::thread([] {
    EXPECT_EQ(crypto::NombreDigestsOuverts(), 0u);
    HacherMd5Chaine("a");
    HacherMd5Chaine("b");
    EXPECT_EQ(crypto::NombreDigestsOuverts(), 1u);
  }).join();
}

TEST(VrWinCrypt, UnknownPseudoHandleNamesItsValue) {
  for (uint32_t h : {0x61u, 0x999u}) {
    // The message gives the handle in hexadecimal without a prefix. The EnHexa of no bytes adds
    // nothing to the text; it only makes the expression a std::string that the literals can be
    // joined to.
    EXPECT_LEVE(Exception, "Le pseudo-handle cryptographique " + EnHexa(std::vector<uint8_t>{}, false) + (h == 0x61 ? "61" : "999") + " n'est pas géré sur ce système",
                Hacher(h, TOctets{1}));
  }
  EXPECT_EQ(TSingletonCacheHandlesBCrypt::Substituer(crypto::AlgoAesCbc), nullptr);
  EXPECT_NE(TSingletonCacheHandlesBCrypt::Substituer(crypto::AlgoSha1), nullptr);
}

TEST(VrWinCrypt, SymmetricCbcRoundTripsAndChainsTheVector) {
  struct {
    uint32_t Algo;
    size_t Cle;
  } cas[] = {{crypto::AlgoAesCbc, 16}, {crypto::AlgoAesCbc, 32}, {crypto::Algo3DesCbc, 24}};
  for (const auto& c : cas) {
    // 17 bytes never fill whole blocks, so padding comes into play: AES gives 32 bytes and 3DES,
    // with its blocks of 8, gives 24.
    TOctets cle(c.Cle, 7), clair = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    auto k = BCryptGenererCleSymetrique(c.Algo, cle);
    TOctets iv, ivD;
    TOctets chiffre = BCryptChiffrer(*k, clair.data(), clair.size(), iv, true);
    EXPECT_EQ(chiffre.size() % k->TailleBloc(), 0u);
    // Encryption leaves its last block in the vector, which lets a following call carry on the
    // same CBC chain.
    EXPECT_EQ(iv, TOctets(chiffre.end() - static_cast<ptrdiff_t>(k->TailleBloc()), chiffre.end()));
    TOctets retour;
    ASSERT_TRUE(BCryptDechiffrer(*k, chiffre.data(), chiffre.size(), ivD, true, retour));
    EXPECT_EQ(retour, clair);
    chiffre.back() ^= 1;
    // The vector is emptied again so that this decryption starts as the first one did, not from
    // what that call left in it.
    ivD.clear();
    TOctets abime;
    bool ok = BCryptDechiffrer(*k, chiffre.data(), chiffre.size(), ivD, true, abime);
    // The altered last block decrypts to noise that may by chance end in valid padding, so either
    // a refusal or a different text is accepted.
    EXPECT_TRUE(!ok || abime != clair);
  }
  EXPECT_THROW(BCryptGenererCleSymetrique(crypto::AlgoAesCbc, TOctets(5)), Exception);
  auto k = BCryptGenererCleSymetrique(crypto::AlgoAesCbc, TOctets(16));
  TOctets iv;
  // With padding off the length must be a multiple of the block, and 3 bytes are not a multiple of
  // 16.
  EXPECT_THROW(BCryptChiffrer(*k, "abc", 3, iv, false), EExceptionChiffrement);
}

TEST(VrWinCrypt, AuthenticatedCipherRejectsATamperedTag) {
  crypto::TCleSymetrique k(crypto::AlgoChacha20Poly1305, TOctets(32, 3));
  TOctets nonce(12, 1), tag, retour;
  TOctets c = k.ChiffrerAuthentifie("bonjour", 7, nonce, {9}, 16, tag);
  // Decryption needs the same nonce, the same additional data {9} and the tag that encryption
  // filled in.
  ASSERT_TRUE(k.DechiffrerAuthentifie(c.data(), c.size(), nonce, {9}, tag, retour));
  EXPECT_EQ(std::string(retour.begin(), retour.end()), "bonjour");
  tag[0] ^= 1;
  EXPECT_FALSE(k.DechiffrerAuthentifie(c.data(), c.size(), nonce, {9}, tag, retour));
}

TEST(VrWinCrypt, SignAndVerifyWithRsaAndEcKeys) {
  testpki::TAutoriteTest ca;
  for (auto type : {testpki::TypeCleTest::tcRsa2048, testpki::TypeCleTest::tcEcP256}) {
    auto id = ca.EmettreClient("Signataire", "", type);
    TOctets h = HacherSha256({1, 2, 3});
    TOctets sig = SignerHachage(id.Cle.get(), crypto::AlgoSha256, h);
    EXPECT_NO_THROW(VerifierSignatureHachage(id.Cle.get(), crypto::AlgoSha256, h, sig));
    sig[5] ^= 0x40;
    // A bad signature is reported by an exception, with the same message start for RSA and EC
    // keys; what follows the colon is left open.
    EXPECT_LEVE(EExceptionChiffrement, ::testing::StartsWith("La vérification de la signature a échoué (EVP_PKEY_verify, 0xC000A000) : "),
                VerifierSignatureHachage(id.Cle.get(), crypto::AlgoSha256, h, sig));
  }
}

TEST(VrWinCrypt, XmlSignatureVerifiesAndDetectsTampering) {
  testpki::TAutoriteTest ca;
  auto id = ca.EmettreClient("Signataire", "", testpki::TypeCleTest::tcRsa2048);
  std::string signe = SignerDocumentXml("<?xml version=\"1.0\"?><a><b>valeur</b></a>", id.Cle.get(), id.Certificat.get());
  EXPECT_NE(signe.find("<X509Certificate>"), std::string::npos);
  EXPECT_TRUE(crypto::VerifierSignatureXml(signe, id.Certificat.get()));
  std::string abime = signe;
  // The replacement has the same length and keeps the XML well formed, so only the signed content
  // differs.
  abime.replace(abime.find("valeur"), 6, "VALEUR");
  EXPECT_FALSE(crypto::VerifierSignatureXml(abime, id.Certificat.get()));
  // Another certificate of the same authority must fail: the key of the certificate passed in
  // decides, not the one embedded in the document.
  auto autre = ca.EmettreClient("Autre", "", testpki::TypeCleTest::tcRsa2048);
  EXPECT_FALSE(crypto::VerifierSignatureXml(signe, autre.Certificat.get()));
  EXPECT_THROW(SignerDocumentXml("pas du xml", id.Cle.get(), id.Certificat.get()), Exception);
}

TEST(Hexa, TextOfBytesAndBack) {
  EXPECT_EQ(EnHexa(std::vector<uint8_t>{}, true), "");
  EXPECT_EQ(EnHexa(std::vector<uint8_t>{0x0A, 0xFF}, true), "0AFF");
  EXPECT_EQ(EnHexa(std::vector<uint8_t>{0x0A, 0xFF}, false), "0aff");
  uint8_t o[2];
  DepuisHexa("aB0f", o, 2);
  EXPECT_EQ(o[0], 0xAB);
  EXPECT_EQ(o[1], 0x0F);
  // Two bytes need exactly four digits: these have one digit too many, a letter that is not
  // hexadecimal, and too few digits.
  for (const char* mauvais : {"aB0f1", "aG0f", "a"}) {
    EXPECT_LEVE(EConvertError, "Valeur héxadécimale incorrecte", DepuisHexa(mauvais, o, 2));
    EXPECT_FALSE(EssayerDepuisHexa(mauvais, o, 2));
  }
}

TEST(TypesUtiles, CopiesAndReverse) {
  EXPECT_EQ(CopierTableau({1, 2}), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(TableauDeChaines({"a", "b"}).size(), 2u);
  EXPECT_EQ(CopierTableauChaines({"x"}), std::vector<std::string>{"x"});
  std::vector<uint8_t> o = {1, 2, 3};
  EXPECT_EQ(CopierInverse(o), (std::vector<uint8_t>{3, 2, 1}));
}
