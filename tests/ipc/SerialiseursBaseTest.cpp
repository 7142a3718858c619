/*
 * Checks the basic serialisers and the compact form of domains by writing to a memory stream and
 * reading it back. The same function serves both directions: its first argument is false or 0 to
 * write and true or 1 to read, so reads must follow the order of the writes.
 */
#include "ipc/SerialiseursBase.h"

#include <gtest/gtest.h>

#include "ipc/BinaryFormatter.h"

TEST(SerialiseursBase, BasicTypesRoundTrip) {
  TBinaryFormatter fe;
  IFormatter* e = &fe;
  bool b = true;
  int32_t i = -7;
  std::string s = "été";
  double d = 37200.5;
  TBaseSerialiseur::SerialiserBool(false, &b, e);
  TBaseSerialiseur::SerialiserInteger(false, &i, e);
  TBaseSerialiseur::SerialiserString(false, &s, e);
  TBaseSerialiseur::SerialiserTDateTime(false, &d, e);
  auto octets = static_cast<TMemoryStream*>(e->GetFlux())->Octets();
  TMemoryStream flux(octets);
  TBinaryFormatter fl(TypeEncodage::UTF8, &flux, false);
  IFormatter* l = &fl;
  bool b2 = false;
  int32_t i2 = 0;
  std::string s2;
  double d2 = 0;
  TBaseSerialiseur::SerialiserBool(true, &b2, l);
  TBaseSerialiseur::SerialiserInteger(true, &i2, l);
  TBaseSerialiseur::SerialiserString(true, &s2, l);
  TBaseSerialiseur::SerialiserTDateTime(true, &d2, l);
  EXPECT_TRUE(b2);
  EXPECT_EQ(i2, -7);
  EXPECT_EQ(s2, "été");
  EXPECT_EQ(d2, 37200.5);
}

TEST(SerialiseursBase, DomainsWriteOneWordUnlessExtended) {
  TypeDomaine simple;
  simple.Inclure(5);
  TBinaryFormatter fe;
  IFormatter* e = &fe;
  SerialiserDomaine(0, simple, e);
  // One 8-byte word is enough while the extended form is not requested.
  EXPECT_EQ(static_cast<TMemoryStream*>(e->GetFlux())->Octets().size(), 8u);
  TypeDomaine etendu;
  // Setting the first word to 1 asks for the extended form; ToString below does not list it as a
  // member.
  etendu.Valeur[0] = 1;
  etendu.Inclure(200);
  SerialiserDomaine(0, etendu, e);
  auto octets = static_cast<TMemoryStream*>(e->GetFlux())->Octets();
  // 8 bytes from the first domain plus four words of 8 bytes: 8 + 32 = 40.
  EXPECT_EQ(octets.size(), 40u);
  TMemoryStream flux(octets);
  TBinaryFormatter fl(TypeEncodage::UTF8, &flux, false);
  IFormatter* l = &fl;
  TypeDomaine a, b;
  a.Valeur = {0, 9, 9, 9};  // a plain first word clears the others
  SerialiserDomaine(1, a, l);
  SerialiserDomaine(1, b, l);
  EXPECT_EQ(a, simple);
  EXPECT_EQ(b, etendu);
  EXPECT_EQ(b.ToString(), "[200]");
}
