// The client parameters' element in the settings file, and the switches that tell how the program
// was started.
#include <gtest/gtest.h>

#include "core/LigneDeCommande.h"
#include "platform/rtl/Exception.h"
#include "services/ErreursSvcMaj.h"
#include "services/LancementADistance.h"
#include "services/ServiceNTTremalin.h"

namespace {
// The document object is a temporary, so callers rely on the returned element staying usable after
// it is gone.
TNoeudXml Racine(const std::string& AXml) { return TNoeudXml::ChargerDocument(AXml).ElementRacine(); }
}  // namespace

TEST(ParametresSvcMaj, EcritLesCinqAttributsEnBooleensNumeriques) {
  TNoeudXml doc = TNoeudXml::NouveauDocument();
  TNoeudXml racine = doc.AjouterEnfant(doc.CreerElement("CONFIG"));
  TypeParamClientSvcMajV1 p;
  p.Options = {osmMajAutomatique, osmDerniereVersion};
  p.MajDemarrage = true;
  // Written twice on purpose: the second call must replace the existing element, since the
  // expected text holds a single one with the new hour.
  EcrireParamClientSvcMaj(p, racine);
  p.HeureMaj = 545;
  EcrireParamClientSvcMaj(p, racine);
  // True is written as -1 and false as 0. MajHeureFixe is 0 because that option is missing from
  // the set, while MajDemarrage comes from its own field.
  EXPECT_EQ(racine.Xml(),
            "<CONFIG><TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"0\" MajDerniereVersion=\"-1\" "
            "HeureMaj=\"545\" MajDemarrage=\"-1\"/></CONFIG>");
  TypeParamClientSvcMajV1 relu;
  ASSERT_TRUE(LireParamClientSvcMaj(relu, racine));
  EXPECT_EQ(relu, p);
}

TEST(ParametresSvcMaj, LitLesBooleensTextuelsEtRefuseUnAttributIncorrect) {
  TypeParamClientSvcMajV1 p;
  // Reading accepts more than writing produces: 1 as well as -1 for true, and the words True and
  // false.
  ASSERT_TRUE(LireParamClientSvcMaj(
      p, Racine("<C><TypeParamClientSvcMajV1 MajAutomatique=\"1\" MajHeureFixe=\"True\" MajDerniereVersion=\"false\" "
                "HeureMaj=\"600\" MajDemarrage=\"0\"/></C>")));
  EXPECT_EQ(p.Options, (TypeOptionsSvcMaj{osmMajAutomatique, osmMajHeureFixe}));
  EXPECT_EQ(p.HeureMaj, 600);
  EXPECT_FALSE(p.MajDemarrage);
  TypeParamClientSvcMajV1 intact;
  // A missing element is a normal case reported by false; an element that is present but malformed
  // throws instead.
  EXPECT_FALSE(LireParamClientSvcMaj(intact, Racine("<C/>")));
  EXPECT_THROW(LireParamClientSvcMaj(intact, Racine("<C><TypeParamClientSvcMajV1 MajAutomatique=\"oui\" MajHeureFixe=\"0\" "
                                                    "MajDerniereVersion=\"0\" HeureMaj=\"0\" MajDemarrage=\"0\"/></C>")),
               EConvertError);
  // HeureMaj is left out here: an absent attribute is an error, not a default value.
  EXPECT_THROW(LireParamClientSvcMaj(intact, Racine("<C><TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"0\" "
                                                    "MajDerniereVersion=\"0\" MajDemarrage=\"0\"/></C>")),
               EConvertError);
  // Neither the false return nor the two exceptions may leave a half-read value in the caller's
  // structure.
  EXPECT_EQ(intact, TypeParamClientSvcMajV1{});
}

namespace {
class LigneDeCommandeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The arguments and the singleton are global to the program, so both are reset or the next
    // test would inherit this one's command line.
    TLigneDeCommande::DefinirArguments({});
    TSingletonLancementADistance::Finaliser();
  }
};
}  // namespace

TEST_F(LigneDeCommandeTest, LeCommutateurSvcAvecTiretOuBarreEnToutesCasses) {
  for (const char* a : {"-svc", "/SVC", "-Svc"}) {
    TLigneDeCommande::DefinirArguments({"solvard", a});
    EXPECT_TRUE(TSingletonServiceNTTremalin::EstLance()) << a;
  }
  // The dash or slash is required, and the name must match whole: a longer word that merely begins
  // with svc does not count.
  for (const char* a : {"svc", "--svcx", "-svcx"}) {
    TLigneDeCommande::DefinirArguments({"solvard", a});
    EXPECT_FALSE(TSingletonServiceNTTremalin::EstLance()) << a;
  }
}

TEST_F(LigneDeCommandeTest, LaCopieLocaleRetrouveLaLigneDeCommandeDuProgrammeDistant) {
  TLigneDeCommande::DefinirArguments(
      {"solvard", "-CopieLocale", "-ExeOriginal", "/mnt/partage/solvard", "-Contexte", "abc", "-env", "staging"});
  EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), "/mnt/partage/solvard");
  // The original path comes first, then the arguments without the local-copy switches:
  // -CopieLocale goes, -ExeOriginal and -Contexte go with their values, and "-env staging" stays.
  // Each part is followed by a space.
  EXPECT_EQ(TSingletonLancementADistance::LigneDeCommandeOriginale(), "/mnt/partage/solvard -env staging ");
}

TEST_F(LigneDeCommandeTest, CopieLocaleSansExeOriginal) {
  TLigneDeCommande::DefinirArguments({"solvard", "-CopieLocale", "-x"});
  EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), "");
  // With no original path the first part is empty but its separator remains, hence the leading
  // space.
  EXPECT_EQ(TSingletonLancementADistance::LigneDeCommandeOriginale(), " -x ");
}

TEST_F(LigneDeCommandeTest, DebugSimulerDistant) {
  TLigneDeCommande::DefinirArguments({"solvard", "-DebugSimulerDistant"});
  // The switch alone is enough to report a remote start, whatever disk the test runs from.
  EXPECT_TRUE(TSingletonLancementADistance::GetLancementADistance().EstLanceSurDisqueDistant());
}
