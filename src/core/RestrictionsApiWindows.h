#pragma once
// What the host lacks, detected once per process and read by every part that must avoid a missing
// system feature. The record keeps its callers' Windows vocabulary (build numbers, Wine); this
// program runs natively on Linux, where our own platform layer provides every feature named here,
// so the detection reports a current host: no Wine, every function present, no restriction.

#include <cstdint>
#include <string>

struct TypeRestrictionsApiWindows {
  bool Definies = false;
  bool UrlEscapeAnsi = false;
  bool SansPreferencesLinguistiquesSysteme = false;
  bool SansPreferencesLinguistiquesUtilisateur = false;
  bool SansPreferencesLinguistiquesProcessus = false;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool WinhttpSansSupportTls1_3 = false;
  std::string InformationsComplementairesUserAgent;
  bool SansThemeZoneNCFenetres = false;
  bool SansSupportITaskBarList234 = false;
  bool SansSupportHttpApi = false;
  bool SansSupportSni = false;
  bool SansSupportDragImageList = false;
  bool ServicesSansConsole = false;
  bool TactilePartiel = false;
  bool BitmapScalerNonSupporte = false;
  bool SpellCheckerFactoryNonRecense = false;
  bool SpellCheckerFactoryErreurCOM = false;
  bool SansSupportPseudoHandlesBCrypt = false;
  bool SansBCryptHash = false;
  bool SansSupportChaCha20 = false;
  bool SansSupportCngOuverturePfx = false;
  bool SansSupportPropEtenduesOuverturePfx = false;
  bool SansSupportCertificatEcc = false;
  bool SansSupportCertificatClientHttp = false;
  bool PeutCorrigerVersionWindows = false;
  bool SansGDIPlus = false;
  bool WpPDFInhiberFiltrageEncadre = false;
  bool OuvertureFichierAvecWineBrowser = false;
  bool SansMasterkeyDPAPI = false;
};

// What the detection reads of the host.
struct TypeHote {
  uint32_t Build = 0;             // the system's build number (0 when unknown)
  bool Wine = false;              // running under Wine
  std::string SystemeHoteWine;    // Wine's host system name ("Darwin", "Linux", ...)
  bool AvecPreferencesLinguistiquesSysteme = true;
  bool AvecPreferencesLinguistiquesUtilisateur = true;
  bool AvecPreferencesLinguistiquesProcessus = true;
};

// The build number our platform layer stands for: every feature of the table is present.
inline constexpr uint32_t BuildEquivalentPlateforme = 26100;

// This host, as the detection sees it.
TypeHote HoteCourant();
// The record for a host (a pure function of it).
TypeRestrictionsApiWindows CalculerRestrictionsApiWindows(const TypeHote& AHote);

// The process-wide record; read it after DetecterRestrictionsApiWindows.
const TypeRestrictionsApiWindows& RestrictionsApiWindows();
// Fills the record once per process; later calls change nothing.
void DetecterRestrictionsApiWindows();
