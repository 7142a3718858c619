/*
 * Checks how a host description (Wine or not, build number, system under Wine) is turned into a
 * set of flags for Windows API features to avoid. CalculerRestrictionsApiWindows is called with
 * made-up hosts, so each rule can be tested on any machine. DetecterRestrictionsApiWindows
 * examines the real host and stores the result that RestrictionsApiWindows then returns.
 */
#include "core/RestrictionsApiWindows.h"

#include <gtest/gtest.h>

TEST(RestrictionsApiWindows, SousWineToutCeQuiDependDeWineEstPose) {
  // Under Wine the build number carries no weight: a build of 0, an old one and a very high one
  // must give the same flags.
  for (uint32_t build : {0u, 9200u, 30000u}) {
    TypeHote h;
    h.Wine = true;
    h.Build = build;
    h.SystemeHoteWine = "Linux";
    const TypeRestrictionsApiWindows r = CalculerRestrictionsApiWindows(h);
    EXPECT_TRUE(r.Definies && r.UrlEscapeAnsi && r.SansPreferencesLinguistiquesSysteme &&
                r.SansPreferencesLinguistiquesUtilisateur && r.SansPreferencesLinguistiquesProcessus &&
                r.UtiliserVersionsTLSDuSysteme && r.SansThemeZoneNCFenetres && r.SansSupportITaskBarList234 &&
                r.SansSupportHttpApi && r.BitmapScalerNonSupporte && r.SpellCheckerFactoryNonRecense &&
                r.SansSupportPseudoHandlesBCrypt && r.SansSupportChaCha20 && r.SansSupportCngOuverturePfx &&
                r.SansSupportPropEtenduesOuverturePfx && r.SansSupportCertificatEcc &&
                r.SansSupportCertificatClientHttp && r.PeutCorrigerVersionWindows && r.SansGDIPlus &&
                r.WpPDFInhiberFiltrageEncadre && r.OuvertureFichierAvecWineBrowser && r.SansMasterkeyDPAPI);
    EXPECT_EQ(r.InformationsComplementairesUserAgent, "WINE");
    // Outside Wine a build of 0 turns on SansSupportSni, TactilePartiel and SansBCryptHash, as the
    // next test shows; under Wine they stay off even then.
    EXPECT_FALSE(r.WinhttpSansSupportTls1_3 || r.SansSupportSni || r.TactilePartiel || r.SansBCryptHash);
    EXPECT_FALSE(r.SansSupportDragImageList || r.ServicesSansConsole || r.SpellCheckerFactoryErreurCOM);
    // A Darwin host adds two restrictions that the Linux host did not have.
    h.SystemeHoteWine = "Darwin";
    const TypeRestrictionsApiWindows d = CalculerRestrictionsApiWindows(h);
    EXPECT_TRUE(d.SansSupportDragImageList && d.ServicesSansConsole);
  }
}

TEST(RestrictionsApiWindows, HorsWineSelonLeBuild) {
  TypeHote h;
  // This build lies between thresholds: recent enough for the BCrypt features, too old for
  // ChaCha20 and for TLS 1.3 in WinHTTP.
  h.Build = 10240;
  const TypeRestrictionsApiWindows r = CalculerRestrictionsApiWindows(h);
  EXPECT_FALSE(r.SansSupportPseudoHandlesBCrypt || r.SansBCryptHash || r.SansSupportCngOuverturePfx);
  EXPECT_TRUE(r.SansSupportChaCha20 && r.WinhttpSansSupportTls1_3);
  EXPECT_FALSE(r.UrlEscapeAnsi || r.SansSupportSni || r.TactilePartiel || r.SansGDIPlus);
  EXPECT_EQ(r.InformationsComplementairesUserAgent, "");
  // Zero falls below the thresholds checked here, so the restrictions of the oldest systems
  // appear. The user language flag follows its own field and leaves the system one alone.
  h.Build = 0;
  h.AvecPreferencesLinguistiquesUtilisateur = false;
  const TypeRestrictionsApiWindows z = CalculerRestrictionsApiWindows(h);
  EXPECT_TRUE(z.UrlEscapeAnsi && z.SansSupportSni && z.TactilePartiel && z.SansBCryptHash);
  EXPECT_TRUE(z.SansPreferencesLinguistiquesUtilisateur);
  EXPECT_FALSE(z.SansPreferencesLinguistiquesSysteme);
}

TEST(RestrictionsApiWindows, CetHoteNEstJamaisWineEtNaAucuneRestriction) {
  DetecterRestrictionsApiWindows();
  const TypeRestrictionsApiWindows& r = RestrictionsApiWindows();
  EXPECT_TRUE(r.Definies);
  EXPECT_EQ(r.InformationsComplementairesUserAgent, "");
  EXPECT_FALSE(r.SansSupportChaCha20 || r.WinhttpSansSupportTls1_3 || r.SansSupportHttpApi ||
               r.SpellCheckerFactoryNonRecense || r.SansPreferencesLinguistiquesProcessus);
  // Detecting again must leave the stored result defined.
  DetecterRestrictionsApiWindows();
  EXPECT_TRUE(RestrictionsApiWindows().Definies);
}
