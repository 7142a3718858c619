/*
 * Builds channel frames of versions 17 and 3, compares them byte by byte with their expected
 * layout, and reads them back. A version 17 message is first made into a record, then wrapped in a
 * frame that can hold several; a version 3 frame is built in one call. The fixture gives builders
 * and readers the same pair of ciphers, initial and negotiated, and the options of a message
 * decide which one applies. Wrong lengths, counts or versions must end in an Exception, not in a
 * partial result.
 */
#include "ipc/TramesCanal.h"

#include <gtest/gtest.h>

#include "ipc/Chiffreur.h"
#include "ipc/I_Interlocuteur.h"
#include "VerificationsTest.h"

namespace {

class TramesCanalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreerChiffreurAes(FInitial, TOctets(32, 0x11), {});
    CreerChiffreurDepuisDonnees(FNegocie, TOctets{'k'});
    // These are raw pointers into FInitial and FNegocie, so both must be created first and must
    // live as long as FChiffreurs is used.
    FChiffreurs = {FInitial.get(), FNegocie.get()};
  }
  // Decrypts what follows the first ADebut bytes, which travel in clear: 4 for a version 17
  // record, 36 for a version 3 frame.
  TOctets Dechiffrer(IChiffreur& AChiffreur, const TOctets& ADonnees, size_t ADebut) {
    TOctets r;
    AChiffreur.Dechiffrer(r, TOctets(ADonnees.begin() + static_cast<ptrdiff_t>(ADebut), ADonnees.end()));
    return r;
  }
  IPtr<IChiffreur> FInitial, FNegocie;
  TypeChiffreursCanal FChiffreurs;
  TGUID FSource = TGUID::Litteral("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  TGUID FDestination = TGUID::Litteral("{FFEEDDCC-BBAA-9988-7766-554433221100}");
};

}  // namespace

TEST_F(TramesCanalTest, Enregistrement17OctetParOctet) {
  TypeMessageCanal m{FSource, FDestination, 5, OptRequete | OptChiffrementInitial, TOctets{0xAB, 0xCD}};
  TOctets e = ConstruireEnregistrement17(m, FChiffreurs);
  EXPECT_EQ(TOctets(e.begin(), e.begin() + 4), (TOctets{0x04, 0x01, 0, 0}));
  TOctets interne = Dechiffrer(*FInitial, e, 4);
  // The encrypted part repeats the clear options, then holds both GUIDs, the exchange number 5,
  // the data length 2 and the data: 4 + 16 + 16 + 4 + 4 + 2 = 46 bytes. The first three fields of
  // a GUID are little-endian, so 00112233 gives 33 22 11 00, while its last eight bytes keep their
  // written order.
  TOctets attendu = {0x04, 0x01, 0, 0,
                     0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
                     0xCC, 0xDD, 0xEE, 0xFF, 0xAA, 0xBB, 0x88, 0x99, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00,
                     5, 0, 0, 0, 2, 0, 0, 0, 0xAB, 0xCD};
  EXPECT_EQ(interne, attendu);
  TOctets trame = ConstruireTrame17({e});
  // Version, number of records and length of the first record, four little-endian bytes each. The
  // single cast byte is enough only because this record is shorter than 256 bytes.
  EXPECT_EQ(TOctets(trame.begin(), trame.begin() + 12),
            (TOctets{17, 0, 0, 0, 1, 0, 0, 0, static_cast<uint8_t>(e.size()), 0, 0, 0}));
  auto lus = LireTrame17(trame, FChiffreurs);
  ASSERT_EQ(lus.size(), 1u);
  EXPECT_EQ(lus[0].Source, FSource);
  EXPECT_EQ(lus[0].Destination, FDestination);
  EXPECT_EQ(lus[0].IdEchange, 5);
  EXPECT_EQ(lus[0].Donnees, (TOctets{0xAB, 0xCD}));
}

TEST_F(TramesCanalTest, CompressionEtChiffrementNegocie) {
  TOctets grosse(100000, 'a');
  // Without OptChiffrementInitial the message depends on the negotiated cipher, which is why the
  // same message fails below once that cipher is null.
  TypeMessageCanal m{FSource, FDestination, 0, OptDeclarationRoutes | OptCompresse, grosse};
  TOctets e = ConstruireEnregistrement17(m, FChiffreurs);
  EXPECT_LT(e.size(), 2000u);
  auto lus = LireTrame17(ConstruireTrame17({e}), FChiffreurs);
  EXPECT_EQ(lus[0].Donnees, grosse);
  // Without a negotiated cipher: an error, except for a notification which reads as empty.
  TypeChiffreursCanal sansNegocie{FInitial.get(), nullptr};
  EXPECT_THROW(ConstruireEnregistrement17(m, sansNegocie), Exception);
  // The options come from the argument and not from the record, so the same bytes, past their 4
  // clear ones, can be read as a notification.
  EXPECT_TRUE(DeprotegerCharge(e.data() + 4, e.size() - 4, OptNotification, sansNegocie).empty());
}

TEST_F(TramesCanalTest, UneDecompressionAuDelaDuPlafondEstRefusee) {
  // The limit is global and would outlast the test. The capture reads the old value when the
  // lambda is made, so this line must stay before the change.
  testsolvard::TGardeReglage garde([ancien = TailleMaxDecompressee()] { DefinirTailleMaxDecompressee(ancien); });
  DefinirTailleMaxDecompressee(1000);
  EXPECT_THROW(Decompresser(Compresser(TOctets(1001, 0))), Exception);
  // The limit is inclusive: 1000 bytes pass and 1001 do not.
  EXPECT_EQ(Decompresser(Compresser(TOctets(1000, 0))).size(), 1000u);
  EXPECT_THROW(Decompresser(TOctets{1, 2, 3}), Exception);
}

TEST_F(TramesCanalTest, Trame17VideValideEtLongueursIncorrectesRefusees) {
  EXPECT_TRUE(LireTrame17(TOctets{17, 0, 0, 0, 0, 0, 0, 0}, FChiffreurs).empty());
  TOctets e = ConstruireEnregistrement17({FSource, FDestination, 0, OptChiffrementInitial, {}}, FChiffreurs);
  TOctets t = ConstruireTrame17({e});
  // The first three cases alter one thing in a valid frame. The others are written by hand: a
  // count of -1, a count of 2 with only four bytes behind it, a record whose length is right but
  // too small for its fixed fields, and an incomplete header.
  struct {
    const char* Nom;
    TOctets Trame;
  } cas[] = {
      {"un octet de trop", [&] { TOctets x = t; x.push_back(0); return x; }()},
      {"un octet de moins", TOctets(t.begin(), t.end() - 1)},
      {"version", [&] { TOctets x = t; x[0] = 3; return x; }()},
      {"compte negatif", TOctets{17, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"compte trop grand", TOctets{17, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
      {"enregistrement de 4 octets", TOctets{17, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}},
      {"trop court", TOctets{17, 0, 0}},
  };
  for (auto& c : cas) EXPECT_THROW(LireTrame17(c.Trame, FChiffreurs), Exception) << c.Nom;
}

TEST_F(TramesCanalTest, Trame3RequeteOctetParOctet) {
  // The reader always takes the initial cipher: the update service's calls travel with it.
  TOctets t = ConstruireTrame3(OptRequete | OptChiffrementInitial, 9, 0, TOctets{}, FChiffreurs);
  // Five little-endian fields of four bytes: version 3, options, exchange number 9, length of the
  // encrypted part and kind 0. The 16 bytes of ValeurTrame3 follow, hence 20 + 16 = 36 bytes in
  // clear.
  EXPECT_EQ(TOctets(t.begin(), t.begin() + 20),
            (TOctets{3, 0, 0, 0, 4, 1, 0, 0, 9, 0, 0, 0, static_cast<uint8_t>(t.size() - 36), 0, 0, 0, 0, 0, 0, 0}));
  auto valeur = ValeurTrame3.OctetsMemoire();
  EXPECT_EQ(TOctets(t.begin() + 20, t.begin() + 36), TOctets(valeur.begin(), valeur.end()));
  auto requete = ValeurRequete3.OctetsMemoire();
  // An empty request still carries the bytes of ValeurRequete3, which the reader takes away again
  // to give an empty Charge.
  EXPECT_EQ(Dechiffrer(*FInitial, t, 36), TOctets(requete.begin(), requete.end()));
  TypeTrame3 lu = LireTrame3(t, FChiffreurs);
  EXPECT_EQ(lu.Genre, 0);
  EXPECT_TRUE(lu.Charge.empty());
  EXPECT_EQ(lu.Options, OptRequete | OptChiffrementInitial);
  EXPECT_EQ(lu.IdEchange, 9);
}

TEST_F(TramesCanalTest, Trame3ReponseDeCinqOctetsTourneeEtCompletee) {
  TOctets reponse{1, 0, 0, 0, 0};
  TOctets t = ConstruireTrame3(OptReponse | OptChiffrementInitial, 2, 1, reponse, FChiffreurs);
  EXPECT_EQ(t[16], 1);
  // The first four bytes, 1 0 0 0, move to the end and the five bytes grow to eight. The reader
  // undoes both and finds the five bytes again.
  EXPECT_EQ(Dechiffrer(*FInitial, t, 36), (TOctets{0, 0, 0, 0, 1, 0, 0, 0}));
  TypeTrame3 lu = LireTrame3(t, FChiffreurs);
  EXPECT_EQ(lu.Charge, reponse);
  EXPECT_EQ(lu.Options, OptReponse | OptChiffrementInitial);
  EXPECT_THROW(ConstruireTrame3(OptReponse, 2, 1, TOctets{1, 2, 3, 4}, FChiffreurs), Exception);
  TOctets longueurFausse = t;
  longueurFausse.push_back(0);
  EXPECT_THROW(LireTrame3(longueurFausse, FChiffreurs), Exception);
}
