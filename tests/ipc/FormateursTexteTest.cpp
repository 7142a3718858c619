/*
 * Pins the exact bytes written by the text and XML formatters, and the values XML gives back on
 * reading. Writing goes to a TMemoryStream; to read, the stream is rewound and a second formatter
 * is opened on it. Reading calls must follow the order and nesting of the writing calls. Dumps of
 * an error object are checked in both forms.
 */
#include <gtest/gtest.h>

#include "ipc/Erreur.h"
#include "ipc/FormateurTexte.h"
#include "ipc/FormateurXml.h"
#include "VerificationsTest.h"

namespace {

VR_ENUMERATION(TypeOnzeVingt, uint8_t, o0, o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, o12, o13, o14, o15, o16, o17,
               o18, o19, o20);

std::string Contenu(TMemoryStream& AFlux) { return std::string(AFlux.Octets().begin(), AFlux.Octets().end()); }

TEST(FormateurTexte, JetonsDesValeurs) {
  TMemoryStream flux;
  TFormateurTexte f(TypeEncodage::UTF8, &flux, false, "", "  ");
  f.EcrireBooleen(true);
  f.EcrireInt8(-5);
  f.EcrireUInt64(18446744073709551615ULL);
  f.EcrireDouble(1.5);
  f.EcrireDateHeure(0, true);
  f.EcrireGuid(TGUID::Litteral("{01020304-0506-0708-090A-0B0C0D0E0F10}"));
  // Bytes come out in Base64: 1, 2, 3 gives AQID.
  f.EcrireOctets({1, 2, 3});
  f.DebutEcritureElement("E");
  // Inside an element each line is indented, so an empty string still produces a line holding just
  // the two spaces. The end of the element writes nothing.
  f.EcrireChaine("");
  f.FinEcritureElement();
  EXPECT_EQ(Contenu(flux),
            "true\r\n-5\r\n18446744073709551615\r\n1.5\r\n0\r\n{01020304-0506-0708-090A-0B0C0D0E0F10}\r\nAQID\r\nE\r\n  \r\n");
}

TEST(FormateurTexte, BooleenGeneriqueParNomEtEnsembleParNoms) {
  TMemoryStream flux;
  TFormateurTexte f(TypeEncodage::UTF8, &flux, false, "", "");
  bool b = false;
  f.GetMethodesParametrees()->Ecrire(b);  // an enumeration: its name, unlike EcrireBooleen
  TEnsemble<TypeOnzeVingt> e{o10, o20};
  static_assert(TEnsemble<TypeOnzeVingt>::Intervalle.Base == 0);
  // A set is written as its element count, then one name per line: 2, o10, o20.
  f.GetMethodesParametrees()->Ecrire(e);
  EXPECT_EQ(Contenu(flux), "False\r\n2\r\no10\r\no20\r\n");
}

TEST(FormateurTexte, DumpDUneErreur) {
  IPtr<IErreur> e = TErreur::CreerAvecMessage("x");
  EXPECT_EQ(TexteTraceInterface(e.get()), "Objet\r\n  NomMetaInfo\r\n    TERREUR\r\n  0\r\n  x\r\n");
}

TEST(FormateurXml, EnTeteEchappementEtRelecture) {
  TMemoryStream flux;
  {
    TFormateurXml f(&flux, false);
    f.DebutEcritureElement("R");
    // In element text < and & are escaped, while double quotes can stay as they are.
    f.EcrireChaine("a<b & \"c\"");
    f.EcrireChaine("");
    f.EcrireDouble(-2.25);
    f.EcrireCaractere(u'é');
    // Day 45000 counted from 30 December 1899 is 15 March 2023, and the half day is noon.
    f.EcrireDateHeure(45000.5, true);
    f.FinEcritureElement();
    // R is already closed, so one more end has no element to match and throws.
    EXPECT_THROW(f.FinEcritureElement(), Exception);
  }
  EXPECT_EQ(Contenu(flux), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>a&lt;b &amp; \"c\"-2.25é2023-03-15T12:00:00.000Z</R>");
  {
    // A stream that already holds data gets no header.
    TFormateurXml suite(&flux, false);
    suite.DebutEcritureElement("S");
    suite.FinEcritureElement();
  }
  // "</R><S></S>" is 4 + 3 + 4 = 11 characters; a second header would appear between </R> and <S>.
  EXPECT_EQ(Contenu(flux).substr(Contenu(flux).size() - 11), "</R><S></S>");
  // Texts that follow each other merge in XML: read back a document written with elements.
  TMemoryStream doc;
  {
    TFormateurXml f(&doc, false);
    f.DebutEcritureElement("R");
    f.DebutEcritureElement("A");
    f.EcrireChaine("a<b");
    f.FinEcritureElement();
    f.DebutEcritureElement("B");
    f.EcrireChaine("");
    f.FinEcritureElement();
    f.DebutEcritureElement("C");
    f.EcrireDateHeure(45000.5, true);
    f.FinEcritureElement();
    f.FinEcritureElement();
  }
  // Writing left the position at the end of the stream; without this the reader would find
  // nothing.
  doc.SetPosition(0);
  TFormateurXml l(&doc, false);
  l.DebutLectureElement("R");
  l.DebutLectureElement("A");
  EXPECT_EQ(l.LireChaine(), "a<b");
  l.FinLectureElement();
  l.DebutLectureElement("B");
  EXPECT_EQ(l.LireChaine(), "");
  l.FinLectureElement();
  l.DebutLectureElement("C");
  EXPECT_DOUBLE_EQ(l.LireDateHeure(true), 45000.5);
  EXPECT_THROW(l.DebutLectureElement("D"), Exception);
}

TEST(FormateurXml, ErreursDeLecture) {
  TMemoryStream flux(std::vector<uint8_t>{'<', 'a', '>'});
  TFormateurXml f(&flux, false);
  // The unclosed element is reported by the first read, not by the constructor.
  EXPECT_LEVE(Exception, "XML mal formé", f.LireChaine());
  TMemoryStream c(std::vector<uint8_t>{'<', 'a', '>', 'a', 'b', '<', '/', 'a', '>'});
  TFormateurXml g(&c, false);
  g.DebutLectureElement("a");
  // A character must be exactly one long; "ab" is a conversion error rather than being cut to "a".
  EXPECT_LEVE(EConvertError, "L'expression \"ab\" n'a pas le nombre de caractères attendu.", g.LireCaractere());
}

TEST(FormateurXml, DumpDUneErreur) {
  IPtr<IErreur> e = TErreur::CreerAvecMessage("x");
  // "0x" is two values side by side, 0 and the message x, which the text dump puts on separate
  // lines.
  EXPECT_EQ(XmlTraceObjet(e.get()), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Objet><NomMetaInfo>TERREUR</NomMetaInfo>0x</Objet>");
}

}  // namespace

namespace {

TEST(FormateurTexte, DatesHeuresEnIso8601) {
  struct TCas {
    double Valeur;
    bool Utc;
  };
  for (const auto& c : {TCas{0, true}, TCas{45000.5, true}, TCas{45000.25, false}, TCas{-1.75, false}}) {
    TMemoryStream doc;
    {
      TFormateurXml f(&doc, false);
      f.DebutEcritureElement("D");
      f.EcrireDateHeure(c.Valeur, c.Utc);
      f.FinEcritureElement();
    }
    doc.SetPosition(0);
    TFormateurXml l(&doc, false);
    l.DebutLectureElement("D");
    // 1e-8 of a day is about 0.86 ms, so a text form precise to the millisecond passes.
    EXPECT_NEAR(l.LireDateHeure(c.Utc), c.Valeur, 1e-8) << c.Valeur;
  }
}

}  // namespace
