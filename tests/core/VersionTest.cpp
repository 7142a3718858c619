#include "core/Version.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <string>
#include "VerificationsTest.h"

namespace {

TEST(TypeVersion, ByteFormRoundTripsShortAndLongForms) {
  struct Cas {
    TypeVersion Version;
    std::vector<uint8_t> Octets;
  };
  const Cas cas[] = {
      {TypeVersion{}, {}},
      {TypeVersion{1, 2, 3}, {1, 2, 3}},
      {TypeVersion{1, 300}, {0xFF, 0, 0, 0, 1, 0, 0, 1, 0x2C}},
      {TypeVersion{255, 0}, {0xFF, 0, 0, 0, 255, 0, 0, 0, 0}},
      {TypeVersion{254, 255}, {254, 255}},
      {TypeVersion{0xFFFFFFFFu}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.Version.EnOctets(), c.Octets) << c.Version.EnChaine();
    EXPECT_EQ(TypeVersion::DepuisOctets(c.Octets).Numeros, c.Version.Numeros) << c.Version.EnChaine();
  }
  EXPECT_TRUE(TypeVersion::DepuisOctets({0xFF}).EstVide());
}

TEST(TypeVersion, BadLongFormRaises) {
  for (const std::vector<uint8_t>& octets : {std::vector<uint8_t>{0xFF, 0, 0, 0}, std::vector<uint8_t>{0xFF, 1}}) {
    EXPECT_LEVE(Exception, "Numéros de version invalides.", TypeVersion::DepuisOctets(octets));
  }
}

TEST(TypeVersion, ComparisonIsNumberByNumberAndPrefixIsSmaller) {
  EXPECT_EQ(TypeVersion::Comparer({1, 2}, {1, 2, 0}), -1);
  EXPECT_EQ(TypeVersion::Comparer({1, 10}, {1, 9}), 1);
  EXPECT_EQ(TypeVersion::Comparer({0x80000000u}, {1}), 1);  // unsigned
  EXPECT_EQ(TypeVersion::Comparer({}, {}), 0);
  EXPECT_TRUE((TypeVersion{2024, 1} == TypeVersion{2024, 1}));
  EXPECT_TRUE((TypeVersion{2024, 1} != TypeVersion{2024, 1, 0}));
  EXPECT_TRUE((TypeVersion{2025} > TypeVersion{2024, 9}));
  TypeVersion a{1, 10}, b{1, 9};
  EXPECT_EQ(TComparerVersion::GetComparateur()->Comparer(&a, &b), 1);
  EXPECT_EQ(TComparerVersion::GetComparateur()->Comparer(&b, &a), -1);
}

TEST(TypeVersion, TextNumbersAndTrailingZeros) {
  TypeVersion v{5, 2, 1};
  EXPECT_EQ(v.EnChaine(".", 1), "2.1");
  EXPECT_EQ(v.EnChaine("-"), "5-2-1");
  EXPECT_EQ(v.EnChaine(".", 3), "");
  EXPECT_EQ(v.GetNumeroOuZero(7), 0u);
  EXPECT_EQ(v.VersionMajeure(), 5u);
  TypeVersion z{5, 2, 0, 0};
  z.EnleverZerosALaFin();
  EXPECT_EQ(z.EnChaine(), "5.2");
  TypeVersion zz{0, 0};
  zz.EnleverZerosALaFin();
  EXPECT_TRUE(zz.EstVide());
  EXPECT_EQ(TypeVersion(TypeVersion{1, 2, 3}, 2, false).EnChaine(), "1.2");
  EXPECT_EQ(TypeVersion(TypeVersion{1}, 3, false).EnChaine(), "1");
  EXPECT_EQ(TypeVersion(TypeVersion{1}, 3, true).EnChaine(), "1.0.0");
  EXPECT_TRUE(EstVersionSpeciale({1, 2, 3, 128}));
  EXPECT_FALSE(EstVersionSpeciale({1, 2, 3, 127}));
  EXPECT_FALSE(EstVersionSpeciale({1, 2, 128}));
  EXPECT_EQ(VersionMajeureMineure({7, 0x0305, 9}).Numeros, (std::vector<uint32_t>{7, 3}));
}

TEST(TypeVersion, XmlFormReplacesThePreviousElement) {
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  xmlNodePtr racine = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("RapportErreur"), nullptr);
  xmlDocSetRootElement(doc, racine);
  TypeVersion{1, 2}.SerialiserDansXml(racine);
  xmlNodePtr e = TypeVersion{2024, 3, 0, 17}.SerialiserDansXml(racine);
  xmlBufferPtr tampon = xmlBufferCreate();
  xmlNodeDump(tampon, doc, racine, 0, 0);
  std::string texte(reinterpret_cast<const char*>(xmlBufferContent(tampon)));
  xmlBufferFree(tampon);
  EXPECT_EQ(texte,
            "<RapportErreur><TypeVersion><Numero>2024</Numero><Numero>3</Numero><Numero>0</Numero>"
            "<Numero>17</Numero></TypeVersion></RapportErreur>");
  EXPECT_EQ(TypeVersion::DepuisXml(e).EnChaine(), "2024.3.0.17");
  xmlFreeDoc(doc);
}

}  // namespace
