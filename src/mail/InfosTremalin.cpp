/*
 * Builds the support contact record of a distribution country from values held in the code.
 * ObtenirInfosTremalin starts from an empty record, lets its switch fill what the country has,
 * then adds the web service address that UrlServiceWebRGPDParPays works out. The overload that
 * takes the application asks it for its country and follows the same path. A field that no branch
 * sets stays an empty string, so a caller must expect blanks.
 */
#include "mail/InfosTremalin.h"

#include "mail/GestionContactAssistance.h"

namespace {

constexpr const char* KHoteSav = "https://sav.tremalin.com";
constexpr const char* KMentionsLegales = "https://www.tremalin.com/mentions-legales";

// The maker's applications (Talmuro, Kestrova, Oru) and its hosting consoles.
constexpr TypeProduitTremalin KApplications[] = {PVR_Tm, PVR_Kestrova, PVR_Oru};
// Kept apart from the applications because a console gets a support address but no entry in
// AdresseMailCode, which stays empty for it.
constexpr TypeProduitTremalin KConsoles[] = {PVR_SolvardTm, PVR_SolvardOru, PVR_SolvardKc};

// Fills the support addresses only; the caller sets the AdresseMailCode entries itself.
void JeuGeneral(TypeInfosTremalin& AInfos) {
  AInfos.AdresseMailSAV[PVR_Tm] = "assistance-talmuro@tremalin.com";
  AInfos.AdresseMailSAV[PVR_Kestrova] = "assistance-kestrova@tremalin.com";
  AInfos.AdresseMailSAV[PVR_Oru] = "assistance-oru@tremalin.com";
  for (auto p : KConsoles) AInfos.AdresseMailSAV[p] = "assistance-hebergement@tremalin.com";
}

void UneAdressePourTout(TypeInfosTremalin& AInfos, const std::string& AAdresse) {
  for (auto p : KApplications) AInfos.AdresseMailSAV[p] = AInfos.AdresseMailCode[p] = AAdresse;
  for (auto p : KConsoles) AInfos.AdresseMailSAV[p] = AAdresse;
}

}  // namespace

// These six countries are also grouped in ObtenirInfosTremalin: moving a country to another group
// means changing both switches.
std::string UrlServiceWebRGPDParPays(TypePaysDistribution APays) {
  switch (APays) {
    case FRANCE: case SUISSE: case ALLEMAGNE: case ANGLETERRE: case MAROC: case USA:
      return std::string(KHoteSav) + "/FR/InterventionSAVClient.asmx";
    case ITALIE:
      return std::string(KHoteSav) + "/IT/InterventionSAVClient.asmx";
    default:
      // BELGIQUE, PAYSBAS, CANADA and values not named above end here.
      return {};
  }
}

TypeInfosTremalin ObtenirInfosTremalin(TypePaysDistribution APays) {
  TypeInfosTremalin r;
  // Set before the switch so that a branch can replace it, as ITALIE does; a country without a
  // branch still gets this page.
  r.SiteWEBML = KMentionsLegales;
  switch (APays) {
    case FRANCE: case SUISSE: case ALLEMAGNE: case ANGLETERRE: case MAROC: case USA:
      r.Nom = "Tremalin";
      r.Adresse1 = "1 rue de l'Exemple";
      r.Adresse2 = "35000 Rennes";
      r.SiteWEB = "https://www.tremalin.com";
      r.Telephone = "02 99 00 00 00";
      r.Fax = r.FaxCode = "02 99 00 00 01";
      r.UrlAssistance = UrlContactAssistanceParDefaut();
      JeuGeneral(r);
      r.AdresseMailCode[PVR_Tm] = "code-talmuro@tremalin.com";
      r.AdresseMailCode[PVR_Kestrova] = "code-kestrova@tremalin.com";
      r.AdresseMailCode[PVR_Oru] = "code-oru@tremalin.com";
      // France's further Kestrova edition has no value in the product enumeration.
      break;
    case ITALIE:
      r.Nom = "Tremalin Italia";
      r.Adresse1 = "Via dell'Esempio 1";
      r.Adresse2 = "20100 Milano";
      r.SiteWEB = "https://www.tremalin.it";
      r.Telephone = "+39 02 0000 0000";
      r.Fax = r.FaxCode = "+39 02 0000 0001";
      r.SiteWEBML = "https://www.tremalin.it/note-legali";
      r.UrlAssistance = "https://www.tremalin.it/assistance/v1/";
      UneAdressePourTout(r, "assistenza@tremalin.it");
      break;
    case BELGIQUE:
      r.Nom = "Distributeur Belgique";
      r.SiteWEB = "https://www.distributeur-be.example";
      UneAdressePourTout(r, "support@distributeur-be.example");
      break;
    case PAYSBAS:
      r.Nom = "Distributeur Pays-Bas";
      r.SiteWEB = "https://www.distributeur-nl.example";
      UneAdressePourTout(r, "support@distributeur-nl.example");
      break;
    case CANADA:
      r.Nom = "Distributeur Canada";
      r.SiteWEB = "https://www.distributeur-ca.example";
      // Only the PVR_Oru entries are filled; the other products have blank addresses for this
      // country.
      r.AdresseMailSAV[PVR_Oru] = r.AdresseMailCode[PVR_Oru] = "support@distributeur-ca.example";
      break;
  }
  r.UrlServiceWebRGPD = UrlServiceWebRGPDParPays(APays);
  return r;
}

TypeInfosTremalin ObtenirInfosTremalin(IInformationApplication& AInfo) { return ObtenirInfosTremalin(AInfo.GetPaysDistribution()); }
