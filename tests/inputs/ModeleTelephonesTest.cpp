// The phone-number editor without its window.
#include <gtest/gtest.h>

#include "inputs/ModeleTelephones.h"

namespace {

// Drives the phone editor's model, which stores bare digits and derives from them the grouped
// display and the SMS box. Setting a number strips other characters and asks for a new layout when
// the digits really change. Typed text reaches the listener exactly as typed while the store keeps
// its digits.
TEST(ModeleTelephones, LesNumerosSontGardesEnChiffresEtUneSeuleMiseEnPageParChangement) {
  TModeleTelephones t;
  t.SetNumero(TGTMobile, "+33 (0)6 12-34-56-78 90 12");
  // Sixteen digits are given; the leading 3306 is cut off.
  EXPECT_EQ(t.GetNumero(TGTMobile), "123456789012");  // the last twelve digits
  int demandes = t.DemandesDeMiseEnPage();
  t.SetNumero(TGTMobile, "06 1234 567 890");
  t.SetNumero(TGTMobile, "061234567890");
  // Both spellings reduce to the same twelve digits, so the second call asks for nothing.
  EXPECT_EQ(t.DemandesDeMiseEnPage(), demandes + 1);
  t.SetIndicatif(TGTMobile, "+33");
  EXPECT_EQ(t.GetIndicatif(TGTMobile), "33");
  EXPECT_EQ(t.IndicatifAffiche(TGTMobile), "+ 33");
}

TEST(ModeleTelephones, LesMasquesGroupentLesChiffres) {
  EXPECT_EQ(TModeleTelephones::MasqueNumeroSaisie(), "!99 99 99 99 99 99;0;\xE2\x80\x93");
  EXPECT_EQ(TModeleTelephones::MasqueIndicatifSaisie(), "!\\+\\ 999;0;\xE2\x80\x93");
  TModeleTelephones t;
  t.SetNumero(TGTFixe, "0123456789");
  EXPECT_EQ(t.NumeroAffiche(TGTFixe), "01 23 45 67 89");
}

TEST(ModeleTelephones, LaCaseSmsSuitLeNumeroMobile) {
  TModeleTelephones t;
  bool recu = false;
  t.AccepteSMSChanged = [&](bool A) { recu = A; };
  EXPECT_FALSE(t.SmsVisible());
  t.SetGestionSMS(true);
  EXPECT_TRUE(t.SmsVisible());
  EXPECT_FALSE(t.SmsActif());
  // The tick is remembered and reported at once, but its display also needs a mobile number.
  t.SmsCoche(true);
  EXPECT_TRUE(recu);
  EXPECT_FALSE(t.SmsAffiche());  // no number yet: shown unticked
  std::string tape;
  t.NumeroDuGenreChanged = [&](TypeGenreTelephone, const std::string& A) { tape = A; };
  t.NumeroSaisi(TGTMobile, "06 1");
  EXPECT_EQ(tape, "06 1");
  EXPECT_EQ(t.GetNumero(TGTMobile), "061");
  EXPECT_TRUE(t.SmsAffiche());  // the remembered state comes back
}

TEST(ModeleTelephones, LesGenresMontresChoisissentLesLignes) {
  TModeleTelephones t;
  EXPECT_TRUE(t.LigneVisible(TGTBureau));
  EXPECT_FALSE(t.LigneVisible(TGTFax));
  t.SetGenreTelephones(0);
  for (TypeGenreTelephone g : {TGTFixe, TGTMobile, TGTBureau, TGTFax}) EXPECT_FALSE(t.LigneVisible(g));
  // Managing SMS is not enough: the box stays hidden along with the phone lines.
  t.SetGestionSMS(true);
  EXPECT_FALSE(t.SmsVisible());
}

}  // namespace
