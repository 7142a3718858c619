/*
 * Fixes the exact bytes that TBinaryFormatter writes and what it accepts when reading them. The
 * round-trip tests write through TEcriture, compare its memory stream with bytes spelled out by
 * Octets, Texte and Concat, and give those bytes to a TLecture. Simple values carry no type tag,
 * so reads must follow the order of the writes. The refusal tests feed a malformed stream and
 * expect an exception or, with ofTolerant, a corrected value. Reading moves the stream forward, so
 * a second attempt on the same bytes takes a new TLecture.
 */
#include "ipc/BinaryFormatter.h"

#include <gtest/gtest.h>

#include "ipc/Erreur.h"
#include "ipc/ExceptionSerialisable.h"
#include "VerificationsTest.h"

namespace {

// The ordinals run from 0 to 2: ctBleu is written as 2, the 7 and 9 used below are out of range,
// and a set uses bits 0 to 2 of a single byte.
VR_ENUMERATION(TypeCouleurTest, uint8_t, ctRouge, ctVert, ctBleu);
// An enumeration whose set starts beyond 8 values: 10..20 of a 21-value enumeration.
VR_ENUMERATION(TypeVingtEtUn, uint8_t, v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16,
               v17, v18, v19, v20);

// Takes int and keeps the low 8 bits, so that numbers and character literals can be mixed in one
// list.
std::vector<uint8_t> Octets(std::initializer_list<int> AListe) {
  std::vector<uint8_t> r;
  for (int o : AListe) r.push_back(static_cast<uint8_t>(o));
  return r;
}

// Gives the characters alone, without a count; a test that expects a counted string puts the four
// count bytes in front with Octets.
std::vector<uint8_t> Texte(std::string_view ATexte) { return {ATexte.begin(), ATexte.end()}; }

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> AParties) {
  std::vector<uint8_t> r;
  for (const auto& p : AParties) r.insert(r.end(), p.begin(), p.end());
  return r;
}

struct TEcriture {
  TBinaryFormatter F;
  // The cast is unchecked: it relies on a formatter built without a stream writing to a
  // TMemoryStream.
  const std::vector<uint8_t>& Resultat() { return static_cast<TMemoryStream*>(F.GetFlux())->Octets(); }
};

struct TLecture {
  // Flux must stay declared before F: members are built in declaration order, and F receives the
  // address of a stream that must already exist and that must outlive it.
  explicit TLecture(std::vector<uint8_t> AOctets) : Flux(std::move(AOctets)), F(TypeEncodage::UTF8, &Flux, false) {}
  TMemoryStream Flux;
  TBinaryFormatter F;
};

TEST(BinaryFormatter, ValeursSimplesEnPetitBoutiste) {
  TEcriture e;
  e.F.EcrireBooleen(true);
  e.F.EcrireInt8(-2);
  e.F.EcrireInt16(0x1234);
  e.F.EcrireInt32(-1);
  e.F.EcrireUInt32(0x01020304);
  e.F.EcrireInt64(0x0102030405060708LL);
  e.F.EcrireDouble(1.0);
  e.F.EcrireSingle(1.0f);
  e.F.EcrireCaractere(u'é');
  // Each value takes its own width with no padding, 34 bytes in all. The low byte comes first:
  // 0x1234 gives 34 12, the double 1.0 ends with F0 3F, and the character é is one 16-bit unit, E9
  // 00.
  EXPECT_EQ(e.Resultat(), Octets({1, 0xFE, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0,
                                  0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0x80, 0x3F, 0xE9, 0}));
  TLecture l(e.Resultat());
  EXPECT_TRUE(l.F.LireBooleen());
  EXPECT_EQ(l.F.LireInt8(), -2);
  EXPECT_EQ(l.F.LireInt16(), 0x1234);
  EXPECT_EQ(l.F.LireInt32(), -1);
  EXPECT_EQ(l.F.LireUInt32(), 0x01020304u);
  EXPECT_EQ(l.F.LireInt64(), 0x0102030405060708LL);
  EXPECT_EQ(l.F.LireDouble(), 1.0);
  EXPECT_EQ(l.F.LireSingle(), 1.0f);
  EXPECT_EQ(l.F.LireCaractere(), u'é');
}

TEST(BinaryFormatter, BooleenLuVraiPourToutOctetNonNul) {
  TLecture l(Octets({7}));
  EXPECT_TRUE(l.F.LireBooleen());
}

TEST(BinaryFormatter, ChainesEnUtf8AvecUnCompte) {
  struct TCas {
    std::string Chaine;
    std::vector<uint8_t> Attendu;
  };
  // The count takes four bytes and counts bytes, not characters: "é" is one character but has a
  // count of 2, for C3 A9.
  const TCas cas[] = {
      {"", Octets({0, 0, 0, 0})},
      {"abc", Octets({3, 0, 0, 0, 0x61, 0x62, 0x63})},
      {"é", Octets({2, 0, 0, 0, 0xC3, 0xA9})},
  };
  for (const auto& c : cas) {
    TEcriture e;
    e.F.EcrireChaine(c.Chaine);
    EXPECT_EQ(e.Resultat(), c.Attendu) << c.Chaine;
    TLecture l(c.Attendu);
    EXPECT_EQ(l.F.LireChaine(), c.Chaine);
  }
}

TEST(BinaryFormatter, OctetsQuiNeSontPasDeLUtf8LusCommeUFFFD) {
  // Two different faults: FF can never occur in UTF-8, and C3 announces a second byte that the
  // following 'b' is not. Each becomes one U+FFFD, and the 'b' is kept, not swallowed with the C3.
  TLecture l(Concat({Octets({4, 0, 0, 0}), Octets({'a', 0xFF, 0xC3, 'b'})}));
  // The literal is split because 'b' is a hexadecimal digit and would otherwise be taken into the
  // last escape.
  EXPECT_EQ(l.F.LireChaine(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(BinaryFormatter, GuidDansSaDispositionMemoire) {
  TEcriture e;
  e.F.EcrireGuid(TGUID::Litteral("{01020304-0506-0708-090A-0B0C0D0E0F10}"));
  // The first three fields are integers stored low byte first, so 01020304 becomes 4 3 2 1; the
  // last eight bytes keep their written order.
  EXPECT_EQ(e.Resultat(), Octets({4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}));
  TLecture l(e.Resultat());
  EXPECT_EQ(l.F.LireGuid().ToString(), "{01020304-0506-0708-090A-0B0C0D0E0F10}");
}

TEST(BinaryFormatter, CompteSuperieurAuxOctetsRestantsRefuseAvantAllocation) {
  // Strings, byte arrays, integer arrays and generic arrays: a count of 2^31-1 with 3 bytes left.
  const auto flux = Octets({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
  {
    TLecture l(flux);
    EXPECT_LEVE(Exception, "Erreur de lecture du flux", l.F.LireChaine());
  }
  {
    TLecture l(flux);
    EXPECT_THROW(l.F.LireOctets(), Exception);
  }
  {
    TLecture l(flux);
    EXPECT_THROW(l.F.LireTableauEntiers(), Exception);
  }
  {
    TLecture l(flux);
    // The count is in elements of four bytes here, so the three bytes left do not hold even one.
    std::vector<int32_t> v;
    EXPECT_THROW(l.F.GetMethodesParametrees()->Lire(v), Exception);
  }
  {
    // Reads as -2 in a signed 32-bit count. It must be refused as such, because converted to an
    // unsigned size it would be enormous.
    TLecture l(Octets({0xFE, 0xFF, 0xFF, 0xFF}));  // negative
    EXPECT_THROW(l.F.LireChaine(), Exception);
  }
}

TEST(BinaryFormatter, LectureCourteEchoue) {
  TLecture l(Octets({1, 2}));
  EXPECT_LEVE(Exception, "Erreur de lecture du flux", l.F.LireInt32());
}

TEST(BinaryFormatter, EnumerationsEnOrdinalOuParNom) {
  TEcriture e;
  TypeCouleurTest c = ctBleu;
  e.F.GetMethodesParametrees()->Ecrire(c);
  e.F.GetMethodesParametrees()->Ecrire(c, ofParNom);
  // The ordinal takes four bytes although the enumeration is declared on uint8_t. By name, the
  // same value is a counted string of 6 bytes.
  EXPECT_EQ(e.Resultat(), Concat({Octets({2, 0, 0, 0, 6, 0, 0, 0}), Texte("ctBleu")}));

  TLecture l(e.Resultat());
  // Both start at a value other than the expected one, so a read that left them untouched would
  // fail the test.
  TypeCouleurTest a = ctRouge, b = ctRouge;
  l.F.GetMethodesParametrees()->Lire(a);
  l.F.GetMethodesParametrees()->Lire(b, ofParNom);
  EXPECT_EQ(a, ctBleu);
  EXPECT_EQ(b, ctBleu);
}

TEST(BinaryFormatter, OrdinalHorsIntervalleRefuseOuToleré) {
  TypeCouleurTest c = ctVert;
  {
    TLecture l(Octets({7, 0, 0, 0}));
    EXPECT_THROW(l.F.GetMethodesParametrees()->Lire(c), ERangeError);
  }
  TLecture l(Octets({7, 0, 0, 0}));
  l.F.GetMethodesParametrees()->Lire(c, ofTolerant);
  // The variable held ctVert, so this shows that a tolerant read replaces an out-of-range ordinal
  // by the lowest value and does not keep the old one.
  EXPECT_EQ(c, ctRouge);
  // Writing an out-of-range ordinal is refused.
  TEcriture e;
  c = static_cast<TypeCouleurTest>(9);
  EXPECT_THROW(e.F.GetMethodesParametrees()->Ecrire(c), ERangeError);
}

TEST(BinaryFormatter, LecturesParNomToleranteOuNon) {
  // Names are found without regard to case; an unknown name is refused, or gives the lowest value.
  TEcriture e;
  // A bool is handled like an enumeration whose names are those of false and true; the third name
  // matches neither.
  for (const char* nom : {"FALSE", "true", "Peut-etre"}) e.F.EcrireChaine(nom);
  bool b = true;
  {
    TLecture l(e.Resultat());
    l.F.GetMethodesParametrees()->Lire(b, ofParNom);
    EXPECT_FALSE(b);
    l.F.GetMethodesParametrees()->Lire(b, ofParNom);
    EXPECT_TRUE(b);
    EXPECT_THROW(l.F.GetMethodesParametrees()->Lire(b, ofParNom), ERangeError);
  }
  {
    TLecture l(e.Resultat());
    l.F.GetMethodesParametrees()->Lire(b, ofParNom | ofTolerant);
    l.F.GetMethodesParametrees()->Lire(b, ofParNom | ofTolerant);
    l.F.GetMethodesParametrees()->Lire(b, ofParNom | ofTolerant);
    // The second read had set b to true, so false can only come from the unknown third name,
    // replaced by the lowest value.
    EXPECT_FALSE(b);
  }
  // A set by name: an unknown member is refused, or skipped.
  TEcriture n;
  // A set by name is a count followed by that many names. The count includes the unknown name,
  // which a tolerant read must still consume.
  n.F.EcrireEntier(2);
  n.F.EcrireChaine("CTBLEU");
  n.F.EcrireChaine("ctJaune");
  TEnsemble<TypeCouleurTest> s{ctRouge};
  {
    TLecture l(n.Resultat());
    EXPECT_THROW(l.F.GetMethodesParametrees()->Lire(s, ofParNom), ERangeError);
  }
  TLecture l(n.Resultat());
  l.F.GetMethodesParametrees()->Lire(s, ofParNom | ofTolerant);
  // The initial ctRouge is gone: reading replaces the content of the set and does not add to it.
  EXPECT_EQ(s, TEnsemble<TypeCouleurTest>{ctBleu});
}

TEST(BinaryFormatter, CaracteresRefusesParLEcritureGenerique) {
  char16_t c = u'x';
  TEcriture e;
  EXPECT_LEVE(Exception, "TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkWChar",
              e.F.GetMethodesParametrees()->Ecrire(c));
  // The refusal comes before any byte is written, so the stream is not left with half a value.
  // Characters go through EcrireCaractere and LireCaractere instead.
  EXPECT_TRUE(e.Resultat().empty());
  TLecture l(Octets({'y', 0}));
  EXPECT_LEVE(Exception, "TBinaryFormatter.Read () ne sait pas lire une donnée de type tkWChar",
              l.F.GetMethodesParametrees()->Lire(c));
}

TEST(BinaryFormatter, EnsemblesEnOctets) {
  // The range of a set whose element enumeration runs from 10 to 20.
  constexpr auto r = TypeIntervalleEnsemble::De(10, 20);
  // Storage starts at a multiple of 8, so 10 gives a base of 8, and bits 8 to 23 fill two bytes.
  // The masks mark the bits that belong to no element: 8 and 9 in the first byte give 0x03, 21 to
  // 23 in the second give 0xE0. With 0 to 255 the 32 bytes are full and nothing is left over at
  // the top.
  static_assert(r.Base == 8 && r.Octets == 2 && r.TailleStockage == 2 && r.MasqueBas == 0x03 && r.MasqueHaut == 0xE0);
  static_assert(TypeIntervalleEnsemble::De(0, 255).Octets == 32 && TypeIntervalleEnsemble::De(0, 255).MasqueHaut == 0);
  const uint8_t bas[2] = {0x02, 0x00};  // the bit of 9, below the lowest element
  EXPECT_TRUE(r.BitsParasites(bas));

  TEnsemble<TypeCouleurTest> petit{ctRouge, ctBleu};
  TEcriture e;
  e.F.GetMethodesParametrees()->Ecrire(petit);
  // Bits 0 and 2 give 1 + 4 = 5, in one byte and without a count, since the type fixes the size.
  EXPECT_EQ(e.Resultat(), Octets({5}));

  TEnsemble<TypeVingtEtUn> grand{v10, v20};
  static_assert(TEnsemble<TypeVingtEtUn>::Intervalle.Octets == 3);
  TEcriture g;
  g.F.GetMethodesParametrees()->Ecrire(grand);
  // Value 10 is bit 2 of the second byte, so 4; value 20 is bit 4 of the third, so 16.
  EXPECT_EQ(g.Resultat(), Octets({0, 4, 16}));
  TLecture l(g.Resultat());
  TEnsemble<TypeVingtEtUn> relu;
  l.F.GetMethodesParametrees()->Lire(relu);
  EXPECT_EQ(relu, grand);

  // Stray bits (beyond the last value) are refused, or cleared when tolerant.
  TEnsemble<TypeCouleurTest> s;
  // 0x0D has bits 0, 2 and 3 set. Bit 3 lies beyond ctBleu; once it is cleared, 0x05 remains,
  // which is ctRouge and ctBleu.
  TLecture p(Octets({0x0D}));
  EXPECT_THROW(p.F.GetMethodesParametrees()->Lire(s), ERangeError);
  TLecture t(Octets({0x0D}));
  t.F.GetMethodesParametrees()->Lire(s, ofTolerant);
  EXPECT_EQ(s, (TEnsemble<TypeCouleurTest>{ctRouge, ctBleu}));
}

TEST(BinaryFormatter, TableauxDynamiquesAvecLeurCompte) {
  std::vector<int16_t> v{1, -1};
  TEcriture e;
  e.F.GetMethodesParametrees()->Ecrire(v);
  // The count is in elements, not bytes: two elements, then two bytes for each, with -1 as FF FF.
  EXPECT_EQ(e.Resultat(), Octets({2, 0, 0, 0, 1, 0, 0xFF, 0xFF}));
  std::vector<std::string> s{"a", ""};
  TEcriture f;
  f.F.GetMethodesParametrees()->Ecrire(s);
  TLecture l(f.Resultat());
  std::vector<std::string> relu;
  l.F.GetMethodesParametrees()->Lire(relu);
  EXPECT_EQ(relu, s);
}

TEST(BinaryFormatter, FluxAvecTailleNonSignee) {
  TMemoryStream source(Octets({9, 8, 7}));
  source.SetPosition(2);  // written from its beginning whatever its position
  TEcriture e;
  e.F.EcrireFlux(source);
  TMemoryStream vide;
  e.F.EcrireFlux(vide);
  EXPECT_EQ(e.Resultat(), Octets({3, 0, 0, 0, 9, 8, 7, 0, 0, 0, 0}));
  TLecture l(e.Resultat());
  TMemoryStream cible;
  l.F.LireFlux(cible);
  // This second read meets the empty stream, whose count is 0, and the check below shows that it
  // does not erase what the target already holds.
  l.F.LireFlux(cible);
  EXPECT_EQ(cible.Octets(), Octets({9, 8, 7}));
}

TEST(BinaryFormatter, LecturesAttenduesNeConsommentQueSiEgales) {
  TEcriture e;
  e.F.EcrireChaine("abc");
  e.F.EcrireCardinal(42);
  TLecture l(e.Resultat());
  EXPECT_FALSE(l.F.LireChaineAttendue("abd"));
  EXPECT_EQ(l.F.GetFlux()->Position(), 0);
  // The stream is still at the string's count, which is 3, so 4 does not match. The position must
  // go back once more, or the next read of "abc" would start in the wrong place.
  EXPECT_FALSE(l.F.LireCardinalAttendu(4));
  EXPECT_TRUE(l.F.LireChaineAttendue("abc"));
  EXPECT_FALSE(l.F.LireCardinalAttendu(41));
  EXPECT_TRUE(l.F.LireCardinalAttendu(42));
}

TEST(BinaryFormatter, EnveloppeDUneErreur) {
  IPtr<IErreur> erreur = TErreur::CreerAvecMessage("x");
  TEcriture e;
  e.F.EcrireObjet(erreur.get(), TFSTout::Format());
  // The class name comes first, in capitals and with its count, so that a reader can tell what to
  // create. The message ends the body as a counted string: 1 0 0 0, then 0x78 for "x".
  EXPECT_EQ(e.Resultat(), Concat({Octets({7, 0, 0, 0}), Texte("TERREUR"), Octets({0, 0, 0, 0, 1, 0, 0, 0, 0x78})}));

  TLecture l(e.Resultat());
  // The caller names no class: the object is created from the name in the stream, and Supports
  // then checks that it offers the interface wanted.
  IPtr<IInterface> relu = l.F.LireInterfaceMetaInfo(TFSTout::Format());
  IPtr<IErreur> r;
  ASSERT_TRUE(Supports<IErreur>(relu, r));
  EXPECT_EQ(r->GetMessage(), "x");
  EXPECT_TRUE(r->EstErreur());
}

TEST(BinaryFormatter, ClassesParLeNomDeLeursMetaInformations) {
  TEcriture e;
  e.F.EcrireClasse(TErreur::Classe());
  TClasse vide = nullptr;
  e.F.GetMethodesParametrees()->Ecrire(vide);
  // A class is written as its counted name alone, and a null class as the name NIL, which reads
  // back as null.
  EXPECT_EQ(e.Resultat(), Concat({Octets({7, 0, 0, 0}), Texte("TERREUR"), Octets({3, 0, 0, 0}), Texte("NIL")}));
  TLecture l(Concat({e.Resultat(), Octets({7, 0, 0, 0}), Texte("ifstout")}));
  TClasse c = nullptr;
  l.F.GetMethodesParametrees()->Lire(c);
  EXPECT_EQ(c, TErreur::Classe());
  EXPECT_EQ(l.F.LireClasse(), nullptr);
  // An interface's meta-information is not a class.
  EXPECT_LEVE(Exception, "Le type IFSTout n'est pas une classe", l.F.LireClasse());
}

TEST(BinaryFormatter, EnveloppeVideEtNomsSansCasse) {
  TEcriture e;
  e.F.EcrireInterfaceMetaInfo(nullptr, TFSTout::Format());
  // A null object is the marker NIL with no body after it, so the reader must stop there and
  // return null.
  EXPECT_EQ(e.Resultat(), Concat({Octets({3, 0, 0, 0}), Texte("NIL")}));
  TLecture l(e.Resultat());
  EXPECT_FALSE(l.F.LireInterfaceMetaInfo(TFSTout::Format()));

  // A name in another case finds the class.
  TLecture m(Concat({Octets({7, 0, 0, 0}), Texte("terreur"), Octets({0, 0, 0, 0, 0, 0, 0, 0})}));
  IPtr<IResultat> r;
  EXPECT_TRUE(Supports<IResultat>(m.F.LireInterfaceMetaInfo(TFSTout::Format()), r));

  // "nil" in lower case is looked up as a name, and fails.
  TLecture n(Concat({Octets({3, 0, 0, 0}), Texte("nil")}));
  EXPECT_LEVE(Exception, "Les méta-informations de nom \"nil\" sont incomplètes ou manquantes.",
              n.F.LireInterfaceMetaInfo(TFSTout::Format()));
}

}  // namespace
