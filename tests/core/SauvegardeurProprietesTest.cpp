/*
 * Tests a tree of named, typed values and its passage to and from XML. TProprietes reaches nested
 * values through dotted paths and reports wrong paths, names and types with separate exceptions.
 * TSauvegardeurXML writes the tree as one element per value, named after its type, and reads it
 * back. Real numbers get their own test, because their text must not depend on the C locale.
 */
#include "core/SauvegardeurProprietes.h"

#include <gtest/gtest.h>

#include "core/SauvegardeurXML.h"
#include "core/XMLUtils.h"
#include "LocaleCFrancaise.h"
#include "VerificationsTest.h"

TEST(Proprietes, PathsAndErrors) {
  TProprietes p;
  p.Ajouter("a", TypeValeurProp::DeInteger(1));
  // "a" holds an integer (type 0), so it cannot have children, which need a nested set of
  // properties (type 6). Writing and reading raise the same exception with texts that differ in
  // their accents, and both are compared exactly.
  EXPECT_LEVE(EExceptionProprietePathInvalide, "Path invalide : sous-propriete de type 0 et non 6 (tvProprietes)",
              p.Affecter("a.b", TypeValeurProp::DeInteger(2)));
  EXPECT_LEVE(EExceptionProprietePathInvalide, "Path invalide : sous-propriété de type 0 et non 6 (tvProprietes)",
              p.GetAvecException("a.b"));
  EXPECT_FALSE(p.ProprieteExiste("a.b"));
  EXPECT_THROW(p.Ajouter("A", TypeValeurProp::DeInteger(3)), EListError);  // names ignore case
  // Ajouter refuses a name already present, whatever its case, whereas Affecter replaces the
  // value: "a" becomes 3.
  p.Affecter("A", TypeValeurProp::DeInteger(3));
  EXPECT_EQ(p.GetAvecException("a").AsInteger(), 3);
  EXPECT_THROW(p.GetAvecException("a").AsString(), EExceptionProprieteTypeMismatch);
  EXPECT_THROW(p.GetAvecException(".x"), EExceptionProprietePathInvalide);
  EXPECT_THROW(p.GetAvecException("z"), EExceptionProprieteInexistante);
  // A trailing dot is ignored and the value is stored as "b", while a leading dot, as in ".x"
  // above, is an invalid path.
  p.Ajouter("b.", TypeValeurProp::DeBoolean(true));
  EXPECT_TRUE(p.GetAvecException("b").AsBoolean());
  std::string nom;
  TypeValeurProp v;
  // The tree holds a and b at indexes 0 and 1, so 2 is the first index out of range.
  EXPECT_THROW(p.GetPropNumero(2, nom, v), EExceptionProprieteInexistante);
}

TEST(Proprietes, EnumerationOfLeaves) {
  TProprietes p;
  // A group with nothing in it yields no leaf, so only b.c and d are listed. Adding "b.c" creates
  // the group b on the way.
  p.Ajouter("a", TypeValeurProp::DeProprietes(std::make_shared<TProprietes>()));
  p.Ajouter("b.c", TypeValeurProp::DeInteger(1));
  p.Ajouter("d", TypeValeurProp::DeInteger(2));
  auto f = p.Feuilles();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].PathProp, "b.c");
  EXPECT_EQ(f[1].PathProp, "d");
}

TEST(SauvegardeurXML, WritesInNameOrderAndReadsBack) {
  TProprietes p;
  p.Ajouter("x", TypeValeurProp::DeInteger(5));
  p.Ajouter("y", TypeValeurProp::DeString("é"));
  p.Ajouter("s.z", TypeValeurProp::DeBoolean(true));
  uint8_t set[2] = {0x0E, 0x01};
  p.AjouterSet("e", set, 2);
  p.Ajouter("d", TypeValeurProp::DeDouble(3.141592653589793));
  p.Ajouter("b", TypeValeurProp::DeBlob("\x01\xAB", 2));
  auto doc = TXMLUtils::NouveauDocumentAvecRacine("Options");
  TSauvegardeurXML::EcrireXML(doc.ElementRacine(), p);
  // Sets are written at a fixed 32 bytes: 0E01 and 60 zeros make 64 hexadecimal digits for the 2
  // bytes given. The double keeps 15 significant digits, so its final 3 is lost.
  EXPECT_EQ(doc.Xml(),
            "<Options><Blob nom=\"b\">01AB</Blob><Double nom=\"d\" val=\"3.14159265358979\"/>"
            "<Set nom=\"e\">0E01" + std::string(60, '0') + "</Set>"
            "<Proprietes nom=\"s\"><Boolean nom=\"z\" val=\"-1\"/></Proprietes>"
            "<Integer nom=\"x\" val=\"5\"/><String nom=\"y\">é</String></Options>");
  TProprietes relu;
  TSauvegardeurXML::LireXML(TNoeudXml::ChargerDocument(doc.Xml()).ElementRacine(), relu);
  auto a = p.Feuilles(), b = relu.Feuilles();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].PathProp, b[i].PathProp);
    // The double read back differs from the original by about 3E-15, so this comparison has to
    // accept a small gap between reals.
    EXPECT_TRUE(ValeursProprietesEgales(a[i].ValeurProp, b[i].ValeurProp)) << a[i].PathProp;
  }
}

TEST(SauvegardeurXML, UnknownTagAndExtended) {
  TProprietes p;
  TSauvegardeurXML::LireXML(TNoeudXml::ChargerDocument("<O><Extended nom=\"e\" val=\"1.5\"/></O>").ElementRacine(), p);
  EXPECT_EQ(p.GetAvecException("e").AsDouble(), 1.5);
  EXPECT_LEVE(EExceptionSauvegardeurXML, "Tag de type inconnu : Float",
              TSauvegardeurXML::LireXML(TNoeudXml::ChargerDocument("<O><Float nom=\"f\"/></O>").ElementRacine(), p));
}

// A settings file with real numbers, written and read once GTK has set a French C locale (decimal
// comma): "." on the way out, and "0.5" read back, never "'0.5' n'est pas une valeur ... correcte".
TEST(SauvegardeurXML, LesReelsSEcriventEtSeRelisentSousLaLocaleCFrancaise) {
  TLocaleCFrancaise fr;
  SAUTER_SANS_LOCALE_FRANCAISE(fr);
  EXPECT_EQ(ReelEnTexteXml(0.5), "0.5");
  // The exponent form has one digit before the point and a capital E: -1234.5e-20 is -1.2345E-17.
  EXPECT_EQ(ReelEnTexteXml(-1234.5e-20), "-1.2345E-17");
  EXPECT_EQ(TexteXmlEnReel("0.5"), 0.5);
  EXPECT_EQ(TexteXmlEnReel("1E-20"), 1e-20);
  EXPECT_LEVE(EConvertError, "'0,5' n'est pas une valeur en virgule flottante correcte", TexteXmlEnReel("0,5"));
  // A leading space is refused too, although C's strtod would skip it.
  EXPECT_LEVE(EConvertError, "' 1' n'est pas une valeur en virgule flottante correcte", TexteXmlEnReel(" 1"));
  TProprietes p;
  p.Ajouter("d", TypeValeurProp::DeDouble(2.75));
  auto doc = TXMLUtils::NouveauDocumentAvecRacine("Options");
  TSauvegardeurXML::EcrireXML(doc.ElementRacine(), p);
  EXPECT_EQ(doc.Xml(), "<Options><Double nom=\"d\" val=\"2.75\"/></Options>");
  TProprietes relu;
  TSauvegardeurXML::LireXML(TNoeudXml::ChargerDocument(doc.Xml()).ElementRacine(), relu);
  EXPECT_EQ(relu.GetAvecException("d").AsDouble(), 2.75);
}
