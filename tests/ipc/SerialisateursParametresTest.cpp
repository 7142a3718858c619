/*
 * Checks how parameter values, and the descriptions of the serialisers themselves, become bytes
 * and come back. SerialisateurPourType chooses a serialiser from type information; the serialiser
 * creates a container, moves the value between it and a formatter, and must also free it.
 * Descriptions travel as objects with a class name, nested when an array describes its elements.
 * Several tests feed in counts or objects that do not fit and expect an exception before such data
 * is used.
 */
#include "ipc/SerialisateursParametres.h"

#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"
#include "ipc/Erreur.h"
#include "ipc/SerialisateurParametreCallback.h"
#include "VerificationsTest.h"

namespace {

// Keeps a formatter and the stream it writes to together; Octets can be called again, as it
// returns a copy and leaves the stream alone.
struct TEcriture {
  TBinaryFormatter F;
  std::vector<uint8_t> Octets() { return static_cast<TMemoryStream*>(F.GetFlux())->Octets(); }
};

// Writes the value held in a container made by the serialiser, then reads it into a fresh one.
template <class T>
T AllerRetour(ISerialisateurParametre* S, const T& AValeur, std::vector<uint8_t>* AOctets = nullptr) {
  TEcriture e;
  TConteneurParametre* c = S->CreerConteneur("P");
  // The source comes first and the destination second, the reverse of memcpy.
  S->CopierValeur(&AValeur, c->FAdresseValeur, false);
  S->EcrireValeur(c, &e.F, TFSTout::Format(), false);
  S->LibererConteneur(c, false);
  if (AOctets) *AOctets = e.Octets();
  TMemoryStream flux(e.Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  // A second container is used so that the value returned can come from the bytes alone.
  TConteneurParametre* r = S->CreerConteneur("P");
  S->LireValeur(r, &l, TFSTout::Format(), false);
  T v{};
  // The value has to be copied out before the container that holds it is freed.
  S->CopierValeur(r->FAdresseValeur, &v, false);
  S->LibererConteneur(r, true);
  return v;
}

TEST(SerialisateursParametres, TaillesDansLesTrames) {
  struct TCas {
    const TInfoType* Type;
    int32_t Taille, Alignement;
    bool Flottant, Gere;
  };
  // Size and alignment are those of the value's place in a call frame, not of its serialised form.
  // Strings and dynamic arrays take 8 bytes whatever their length and are managed; a fixed array
  // lies there whole, so three int16_t take 6 bytes and keep the alignment of 2 of their element.
  const TCas cas[] = {
      {InfoType<uint8_t>(), 1, 1, false, false},     {InfoType<int16_t>(), 2, 2, false, false},
      {InfoType<int32_t>(), 4, 4, false, false},     {InfoType<int64_t>(), 8, 8, false, false},
      {InfoType<float>(), 4, 4, true, false},        {InfoType<double>(), 8, 8, true, false},
      {InfoType<std::string>(), 8, 8, false, true},
      {InfoType<std::vector<int32_t>>(), 8, 8, false, true},
      {InfoType<std::array<int16_t, 3>>(), 6, 2, false, false},
      {InfoType<TGUID>(), 16, 4, false, false},
  };
  for (const auto& c : cas) {
    auto s = SerialisateurPourType(c.Type);
    ASSERT_TRUE(s) << c.Type->Nom;
    EXPECT_EQ(s->Taille(), c.Taille) << c.Type->Nom;
    EXPECT_EQ(s->Alignement(), c.Alignement) << c.Type->Nom;
    EXPECT_EQ(s->EstFlottant(), c.Flottant) << c.Type->Nom;
    EXPECT_EQ(s->EstTypeGere(), c.Gere) << c.Type->Nom;
  }
  // Raw sizes are rounded up to a multiple of 4: 3 becomes 4, 5 becomes 8, and 12 stays as it is.
  EXPECT_EQ(TailleTrameBrute(3), 4);
  EXPECT_EQ(TailleTrameBrute(5), 8);
  EXPECT_EQ(TailleTrameBrute(12), 12);
}

TEST(SerialisateursParametres, ValeurBruteDeTroisOctets) {
  auto s = CreerInterface<ISerialisateurParametre, TSerialisateurParametreRaw>(3, -1, nullptr);
  EXPECT_EQ(s->Taille(), 4);
  // The stream holds the three real bytes without padding, so a read of the full frame size would
  // run past its end.
  TMemoryStream flux(std::vector<uint8_t>{1, 2, 3});
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  TConteneurParametre* c = s->CreerConteneur("P");
  // Fills the place with ones so that the final 0 expected below must have been written by
  // LireValeur.
  std::memset(c->FAdresseValeur, 0xFF, 4);
  s->LireValeur(c, &l, TFSTout::Format(), false);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(c->FAdresseValeur), static_cast<uint8_t*>(c->FAdresseValeur) + 4),
            (std::vector<uint8_t>{1, 2, 3, 0}));
  s->LibererConteneur(c, false);
}

TEST(SerialisateursParametres, AllersRetours) {
  auto chaines = SerialisateurPourType(InfoType<std::vector<std::string>>());
  std::vector<uint8_t> octets;
  EXPECT_EQ(AllerRetour(chaines.get(), std::vector<std::string>{"a", "bc"}, &octets),
            (std::vector<std::string>{"a", "bc"}));
  // The element count, then a length and the characters for each string: 4 + 5 + 6 = 15 bytes.
  EXPECT_EQ(octets, (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 'b', 'c'}));
  EXPECT_TRUE(AllerRetour(chaines.get(), std::vector<std::string>{}, &octets).empty());
  // An empty array is its count and nothing else.
  EXPECT_EQ(octets, (std::vector<uint8_t>{0, 0, 0, 0}));
  auto guid = SerialisateurPourType(InfoType<TGUID>());
  const TGUID g = TGUID::Litteral("{01020304-0506-0708-090A-0B0C0D0E0F10}");
  EXPECT_EQ(AllerRetour(guid.get(), g, &octets), g);
  // The first three fields of the GUID are stored low byte first, so 01020304 gives 4, 3, 2, 1 and
  // 0506 gives 6, 5. The last eight bytes keep their written order.
  EXPECT_EQ(octets, (std::vector<uint8_t>{4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}));
  auto simple = SerialisateurPourType(InfoType<float>());
  EXPECT_EQ(AllerRetour(simple.get(), 1.5f, &octets), 1.5f);
  EXPECT_EQ(octets.size(), 4u);
}

TEST(SerialisateursParametres, CompteDeTableauTropGrandRefuse) {
  auto s = SerialisateurPourType(InfoType<std::vector<int64_t>>());
  std::vector<uint8_t> message(100, 0);
  // The count is 0x0F4240, low byte first. At 8 bytes an element it would need 8,000,000 bytes
  // while 96 remain, so it must be refused before memory is reserved for it.
  message[0] = 0x40;  // 1,000,000 elements
  message[1] = 0x42;
  message[2] = 0x0F;
  TMemoryStream flux(message);
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  TConteneurParametre* c = s->CreerConteneur("P");
  EXPECT_LEVE(Exception, "Erreur de lecture du flux", s->LireValeur(c, &l, TFSTout::Format(), false));
  // The container outlives the failed read and still has to be freed by its owner.
  s->LibererConteneur(c, false);
}

TEST(SerialisateursParametres, TableauOuvertVide) {
  auto s = Creer<TSerialisateurParametreTableauOuvert>();
  // Holds the reference, while s stays a plain pointer for the setter, which is called on the
  // concrete class.
  IPtr<ISerialisateurParametre> r(static_cast<ISerialisateurParametre*>(s));
  s->SetSerialisateurElements(SerialisateurPourType(InfoType<int32_t>()));
  EXPECT_EQ(r->Taille(), 16);
  EXPECT_EQ(r->NombreEmplacements(), 2);
  TEcriture e;
  TConteneurParametre* c = r->CreerConteneur("P");
  r->EcrireValeur(c, &e.F, TFSTout::Format(), false);
  // An open array is written with its size minus one, so an empty one gives -1 on 32 bits, unlike
  // the count of 0 of a dynamic array.
  EXPECT_EQ(e.Octets(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  TMemoryStream flux(e.Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  r->LireValeur(c, &l, TFSTout::Format(), false);
  EXPECT_EQ(static_cast<TypeTableauOuvert*>(c->FAdresseValeur)->TailleMoinsUn, -1);
  r->LibererConteneur(c, false);
}

TEST(SerialisateursParametres, InterfaceNilEtInterfaceNonOfferte) {
  auto s = SerialisateurPourType(InfoType<IPtr<IErreur>>());
  EXPECT_FALSE(AllerRetour(s.get(), IPtr<IErreur>()));
  // A result that is not an error is stored as nil.
  TEcriture e;
  IPtr<IResultat> resultat = CreerInterface<IResultat, TResultat>(true);
  e.F.EcrireInterfaceMetaInfo(resultat.get(), TFSTout::Format());
  TMemoryStream flux(e.Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  TConteneurParametre* c = s->CreerConteneur("P");
  // The object is read in full and then dropped, as it does not offer IErreur; the read itself
  // does not raise.
  s->LireValeur(c, &l, TFSTout::Format(), false);
  EXPECT_FALSE(*static_cast<IPtr<IErreur>*>(c->FAdresseValeur));
  s->LibererConteneur(c, true);
  // Compatible only with a serialiser of the same GUID.
  auto autre = SerialisateurPourType(InfoType<IPtr<IResultat>>());
  EXPECT_FALSE(s->EstCompatibleAvec(autre.get()));
  EXPECT_TRUE(s->EstCompatibleAvec(SerialisateurPourType(InfoType<IPtr<IErreur>>()).get()));
}

TEST(SerialisateursParametres, DescriptionDUnSerialisateurRelue) {
  // Two levels of arrays, so the description of the outer one contains that of the inner one,
  // which contains that of int16_t.
  auto s = SerialisateurPourType(InfoType<std::vector<std::array<int16_t, 3>>>());
  TEcriture e;
  e.F.EcrireInterfaceMetaInfo(s.get(), TFSTout::Format());
  TMemoryStream flux(e.Octets());
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  IPtr<ISerialisateurParametre> relu;
  ASSERT_TRUE(Supports<ISerialisateurParametre>(l.LireInterfaceMetaInfo(TFSTout::Format()), relu));
  auto* t = dynamic_cast<TSerialisateurParametreTableauDynamique*>(relu.get());
  ASSERT_TRUE(t);
  auto* e2 = dynamic_cast<TSerialisateurParametreTableauTailleFixe*>(t->SousParametreElements()->Serialisateur.get());
  ASSERT_TRUE(e2);
  EXPECT_EQ(e2->NombreElements(), 3);
  EXPECT_EQ(e2->Taille(), 6);
  // Nested descriptions carry no total size, so each reader must consume exactly what was written
  // for the next field to be found.
  EXPECT_EQ(flux.Position(), flux.Size());
  // Written again, the description read gives the same bytes.
  TEcriture e3;
  e3.F.EcrireInterfaceMetaInfo(relu.get(), TFSTout::Format());
  EXPECT_EQ(e3.Octets(), e.Octets());
  std::string hexa;
  // High half first: the byte 0x27 gives 2 and then 7. The comma keeps both additions in the body
  // of the loop.
  for (uint8_t o : e.Octets()) hexa += "0123456789abcdef"[o >> 4], hexa += "0123456789abcdef"[o & 15];
  // The array's serialiser writes its element description as an object of the format.
  EXPECT_EQ(hexa,
            "270000005453455249414c49534154455552504152414d455452455441424c45415544594e414d495155450800000045"
            "6c656d656e747300280000005453455249414c49534154455552504152414d455452455441424c4541555441494c4c45"
            "4649584508000000456c656d656e7473001a0000005453455249414c49534154455552504152414d4554524552415702"
            "000000020000000001030000000001");
}

TEST(SerialisateursParametres, NombreDElementsLuDemesureRefuse) {
  auto s = SerialisateurPourType(InfoType<std::array<int64_t, 2>>());
  TEcriture e;
  e.F.EcrireInterfaceMetaInfo(s.get(), TFSTout::Format());
  // The largest positive 32-bit value, then one that is -1 when signed, then a modest count that
  // still means 1,600,000 bytes of int64_t.
  for (uint32_t n : {0x7FFFFFFFu, 0xFFFFFFFFu, 200000u}) {
    auto o = e.Octets();
    // The element count is the last field of the description, so its four bytes are replaced in
    // place, low byte first: 200000 becomes 40 0D 03 00.
    for (size_t i = 0; i < 4; ++i) o[o.size() - 4 + i] = static_cast<uint8_t>(n >> (8 * i));
    TMemoryStream flux(o);
    TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
    EXPECT_LEVE(Exception, "Erreur de lecture du flux", l.LireInterfaceMetaInfo(TFSTout::Format()));
  }
}

TEST(SerialisateursParametres, ObjetLuAuLieuDUnSerialisateurRefuse) {
  // A parameter description whose serialiser is an error, or none: the interface cast fails.
  IPtr<IErreur> erreur = TErreur::CreerAvecMessage("x");
  // The null case matters as much as the wrong class: a parameter without a serialiser is refused
  // with the same exception.
  for (IInterface* serialisateur : {static_cast<IInterface*>(erreur.get()), static_cast<IInterface*>(nullptr)}) {
    TEcriture e;
    // Writes the fields of a parameter description by hand in the order the reader expects: name,
    // passing mode, serialiser, then two flags.
    e.F.EcrireChaine("P");
    e.F.EcrireUInt8(mpEntrant);
    e.F.EcrireInterfaceMetaInfo(serialisateur, TFSTout::Format());
    e.F.EcrireBooleen(false);
    e.F.EcrireBooleen(false);
    TMemoryStream flux(e.Octets());
    TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
    auto* p = Creer<TInfoParametreServiceInvocable>();
    EXPECT_LEVE(EIntfCastError, "Interface non supportée",
                TFSTout::Format()->Deserialiser(static_cast<IInterface*>(p), &l));
    // No IPtr holds p, so the test releases it itself after the failed read.
    p->Liberer();
  }
}

}  // namespace

// A relative tick count's description: after the raw fields, its kind as one byte and its precision
// as a little-endian 64-bit integer; read back into a fresh one, it writes the same bytes again.
TEST(SerialisateursParametres, DescriptionDUnTickCountRelatifRelue) {
  // The eight bytes of the precision all differ, so a wrong byte order would show in the
  // comparison.
  IPtr<TSerialisateurParametreTickCountRel> s(Creer<TSerialisateurParametreTickCountRel>(gctRelatifAMaintenant, int64_t{0x0102030405060708}));
  TEcriture e;
  s->Serialiser(&e.F, TFSTout::Format());
  const std::vector<uint8_t> octets = e.Octets();
  // Must stop the test here if it fails, as going back 9 bytes from the end of a shorter vector is
  // undefined.
  ASSERT_GE(octets.size(), 9u);
  EXPECT_EQ(std::vector<uint8_t>(octets.end() - 9, octets.end()),
            (std::vector<uint8_t>{1, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
  TMemoryStream flux(octets);
  TBinaryFormatter l(TypeEncodage::UTF8, &flux, false);
  // Built without arguments, so the kind and precision written again below have to come from the
  // stream.
  IPtr<TSerialisateurParametreTickCountRel> relu(Creer<TSerialisateurParametreTickCountRel>());
  relu->Deserialiser(&l, TFSTout::Format());
  EXPECT_EQ(flux.Position(), flux.Size());
  TEcriture e2;
  relu->Serialiser(&e2.F, TFSTout::Format());
  EXPECT_EQ(e2.Octets(), octets);
}
