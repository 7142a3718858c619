/*
 * Turns a state number from 1 to 5 into what the launcher window shows. ChangerEtat takes the user
 * from the frame on display, builds the next frame around that user, then hands frame, picture,
 * texts and button caption to the window. The state number is stored before the window
 * re-evaluates its button. Two static helpers supply wording: a product name, and a text that
 * depends on whether an expiry moment is known.
 */
#include "shell/GestionEtatApplicationTm.h"

#include <ctime>

#include "shell/FicheLanceurSolvard.h"
#include "shell/OutilsLanceur.h"
#include "platform/thread/HeureUnix.h"

namespace {

// The long date of a moment given in milliseconds since 1601, in French.
std::string DateLongue(int64_t AMs1601) {
  // Both tables follow the numbering of std::tm, which counts months from January = 0 and weekdays
  // from Sunday = 0. With tm_wday 1, tm_mday 5, tm_mon 0 and tm_year 126 the result is "lundi 5
  // janvier 2026".
  static const char* const Mois[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                     "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  static const char* const Jours[] = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  const std::time_t t = Ms1601VersTimeT(AMs1601);
  std::tm tm{};
  localtime_r(&t, &tm);
  return std::string(Jours[tm.tm_wday]) + " " + std::to_string(tm.tm_mday) + " " + Mois[tm.tm_mon] + " " +
         std::to_string(tm.tm_year + 1900);
}

}  // namespace

// ---- State manager ----

TGestionEtatApplicationTm::TGestionEtatApplicationTm(TFicheLanceurSolvard* AFiche, TSessionClientsHttp& ASession,
                                                     IPtr<IAttente> AAttente, IPtr<IInformationApplication> AInfo)
    : TObjetInterfacable(true), FFiche(AFiche), FSession(ASession), FAttente(std::move(AAttente)), FInfo(std::move(AInfo)) {}

std::string TGestionEtatApplicationTm::NomProduit(const IPtr<IInformationApplication>& AInfo) {
  // This program shows the edition its customers know.
  return AInfo && AInfo->GetProduit() == PVR_SolvardKc ? NomAffiche(PVR_Tm) : std::string();
}

std::string TGestionEtatApplicationTm::TexteEtatCertificat(int64_t AExpiration, const std::string& AFinValidite,
                                                          const std::string& AIndication) {
  // An expiry of 0 means that no earlier certificate is known, so the first-time wording is
  // returned alone.
  if (AExpiration == 0) return AIndication;
  return Format(LoadResString(GestionEtatApplicationTm_RS_FinValiditeCertificat_S), {DateLongue(AExpiration)}) + "\r\n" +
         AFinValidite;
}

void TGestionEtatApplicationTm::ChangerEtat(int AEtat) {
  // Numbers outside 1 to 5 leave the window as it is. This is how a frame whose Valider returns 0
  // stays on display.
  if (AEtat < 1 || AEtat > 5) return;
  // The user is read from the current frame, so this must come before DefinirFrame replaces that
  // frame.
  IPtr<IUtilisateurSolvard> utilisateur = FFiche->UtilisateurCourant();
  const int64_t expiration = utilisateur ? utilisateur->GetTickcountAbsFinValidite() : 0;
  TFrameLanceur* frame = nullptr;
  // These defaults serve the certificate states: the picture for 2, 3 and 4, the caption for 3 and
  // 4. The other cases overwrite them.
  std::string image = "HebergementCertificatNo", texte, bouton = LoadResString(GestionEtatApplicationTm_RS_InstallerCertificat);
  switch (AEtat) {
    case 1:
      frame = new TFrameConfigurationConnexionTm(FFiche, FSession, FAttente, FInfo);
      image = "HebergementConnexionConsole";
      texte = LoadResString(GestionEtatApplicationTm_RS_IndicationIdentifiants);
      bouton = LoadResString(GestionEtatApplicationTm_RS_SeConnecter);
      break;
    case 2:
      frame = new TFrameModificationMotDePasse(FFiche, utilisateur);
      texte = LoadResString(GestionEtatApplicationTm_RS_IndicationMotDePasse);
      bouton = LoadResString(GestionEtatApplicationTm_RS_Valider);
      break;
    case 3:
      frame = new TFrameInformationsInstallationCertificat(FFiche, utilisateur);
      texte = TexteEtatCertificat(expiration, LoadResString(GestionEtatApplicationTm_RS_FinValiditeActivation),
                                  LoadResString(GestionEtatApplicationTm_RS_IndicationActivation));
      break;
    case 4:
      frame = new TFrameNumeroFactureTm(FFiche, utilisateur);
      texte = TexteEtatCertificat(expiration, LoadResString(GestionEtatApplicationTm_RS_FinValiditeFacture),
                                  LoadResString(GestionEtatApplicationTm_RS_IndicationFacture));
      break;
    case 5:
      frame = new TFrameProchainesConnexionsTm(FFiche, utilisateur, NomProduit(FInfo));
      image = "HebergementCertificatOk";
      texte = LoadResString(GestionEtatApplicationTm_RS_IndicationConnexion);
      bouton = LoadResString(GestionEtatApplicationTm_RS_SeConnecter);
      break;
  }
  FFiche->DefinirFrame(frame);
  FFiche->DefinirImage(image);
  FFiche->DefinirTextes(RemplacerPremier(texte, "\r\n", "\n"), bouton);
  // Stored after the frame was built and placed: when a frame's constructor throws, the former
  // state number is kept.
  FEtat = AEtat;
  FFiche->MettreAJourAction();
}
