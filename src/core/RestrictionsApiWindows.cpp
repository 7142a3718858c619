/*
 * Builds the record of system features the program must do without and keeps it in one
 * process-wide object. Control runs from DetecterRestrictionsApiWindows through HoteCourant, which
 * describes the host, to CalculerRestrictionsApiWindows, which derives the flags. Readers then get
 * a reference to the stored result without taking a lock, so detection has to come first.
 */
#include "core/RestrictionsApiWindows.h"

#include <mutex>

namespace {

TypeRestrictionsApiWindows& Record() {
  static TypeRestrictionsApiWindows r;
  return r;
}

}  // namespace

// Build 26100 is above every threshold tested below and the three language flags keep their
// default of true, so the computed record has only Definies set.
TypeHote HoteCourant() {
  TypeHote h;
  h.Build = BuildEquivalentPlateforme;
  // A native program: never Wine; the preferred-language functions are our own.
  return h;
}

TypeRestrictionsApiWindows CalculerRestrictionsApiWindows(const TypeHote& AHote) {
  TypeRestrictionsApiWindows r;
  r.Definies = true;
  // Wine is settled by a fixed list and returns early, so the build number plays no part there.
  if (AHote.Wine) {
    r.UrlEscapeAnsi = true;
    r.SansPreferencesLinguistiquesSysteme = true;
    r.SansPreferencesLinguistiquesUtilisateur = true;
    r.SansPreferencesLinguistiquesProcessus = true;
    r.UtiliserVersionsTLSDuSysteme = true;
    r.InformationsComplementairesUserAgent = "WINE";
    r.SansThemeZoneNCFenetres = true;
    r.SansSupportITaskBarList234 = true;
    r.SansSupportHttpApi = true;
    r.BitmapScalerNonSupporte = true;
    r.SpellCheckerFactoryNonRecense = true;
    r.SansSupportPseudoHandlesBCrypt = true;
    r.SansSupportChaCha20 = true;
    r.SansSupportCngOuverturePfx = true;
    r.SansSupportPropEtenduesOuverturePfx = true;
    r.SansSupportCertificatEcc = true;
    r.SansSupportCertificatClientHttp = true;
    r.PeutCorrigerVersionWindows = true;
    r.SansGDIPlus = true;
    r.WpPDFInhiberFiltrageEncadre = true;
    r.OuvertureFichierAvecWineBrowser = true;
    r.SansMasterkeyDPAPI = true;
    if (AHote.SystemeHoteWine == "Darwin") {
      r.SansSupportDragImageList = true;
      r.ServicesSansConsole = true;
    }
    return r;
  }
  // Each limit is the first build that has the feature: 17763 passes 9200 and 10240 but still
  // lacks TLS 1.3 in WinHTTP (18362) and ChaCha20 (20348). An unknown build, 0, gets every
  // build-based restriction.
  const uint32_t b = AHote.Build;
  r.UrlEscapeAnsi = b < 9200;
  r.SansPreferencesLinguistiquesSysteme = !AHote.AvecPreferencesLinguistiquesSysteme;
  r.SansPreferencesLinguistiquesUtilisateur = !AHote.AvecPreferencesLinguistiquesUtilisateur;
  r.SansPreferencesLinguistiquesProcessus = !AHote.AvecPreferencesLinguistiquesProcessus;
  r.WinhttpSansSupportTls1_3 = b < 18362;
  r.SansSupportSni = b < 9200;
  r.TactilePartiel = b < 9200;
  r.SansSupportPseudoHandlesBCrypt = b < 10240;
  r.SansBCryptHash = b < 10240;
  r.SansSupportChaCha20 = b < 20348;
  r.SansSupportCngOuverturePfx = b < 10240;
  return r;
}

const TypeRestrictionsApiWindows& RestrictionsApiWindows() { return Record(); }

void DetecterRestrictionsApiWindows() {
  static std::once_flag fait;
  // Concurrent first callers wait here until the record is filled.
  std::call_once(fait, [] { Record() = CalculerRestrictionsApiWindows(HoteCourant()); });
}
