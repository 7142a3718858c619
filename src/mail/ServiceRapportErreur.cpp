/*
 * Turns the description of an error into an XML document and posts it on a worker thread.
 * EnvoyerRapport builds the whole document on the calling thread, picks the address and hands both
 * to a request thread; the result handler ignores what comes back. Text values pass through
 * TexteXmlAdmis before they enter the tree. Two pieces of state are shared by the whole process:
 * the count of living services and the product options, which can redirect the report to a test
 * address.
 */
#include "mail/ServiceRapportErreur.h"

#include <atomic>
#include <ctime>

#include "core/XMLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"
#include "platform/xml/DocumentXml.h"
#include "shell/SessionsClientsHttpAppGraphique.h"

#ifndef SOLVARD_URL_RAPPORT_ERREUR
#define SOLVARD_URL_RAPPORT_ERREUR "https://www.tremalin.com/rapport-erreur.php"
#endif

namespace {
// Atomic because services may be created, released and counted on different threads without a
// lock.
std::atomic<int> GNombreEnCours{0};
}  // namespace

TypeOptionsCommunProduits& OptionsCommunProduits() {
  // Allocated once and never freed, so the options stay usable while other static objects are
  // destroyed at exit.
  static TypeOptionsCommunProduits* options = new TypeOptionsCommunProduits();
  return *options;
}

std::string UrlRapportErreurParDefaut() { return SOLVARD_URL_RAPPORT_ERREUR; }

std::string TexteXmlAdmis(std::string_view ATexte) { return TXMLUtils::TexteAdmisXml(ATexte); }

std::string DateMachineIso8601(int64_t AMsDepuisEpoque) {
  // Rounds down for dates before the epoch as well, which keeps the milliseconds between 0 and
  // 999. For -1 ms, (-1 - 999) / 1000 gives second -1 and leaves 999 ms; a plain division would
  // give second 0 and -1 ms.
  const time_t secondes = static_cast<time_t>(AMsDepuisEpoque >= 0 ? AMsDepuisEpoque / 1000 : (AMsDepuisEpoque - 999) / 1000);
  const int millis = static_cast<int>(AMsDepuisEpoque - static_cast<int64_t>(secondes) * 1000);
  struct tm t {};
  localtime_r(&secondes, &t);
  std::string r = Format("%0:.4d-%1:.2d-%2:.2dT%3:.2d:%4:.2d:%5:.2d.%6:.3d",
                         {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millis});
  // tm_gmtoff is in seconds east of UTC, so 7200 becomes 120 minutes.
  const long decalage = t.tm_gmtoff / 60;
  if (decalage == 0) return r + "Z";
  // The sign is written apart, because division and remainder would both carry it. An offset of
  // -210 minutes becomes 210, then 3 and 30, written "-03:30".
  const long absolu = decalage < 0 ? -decalage : decalage;
  return Format("%s%s%.2d:%.2d", {r, std::string(decalage < 0 ? "-" : "+"), static_cast<int>(absolu / 60),
                                   static_cast<int>(absolu % 60)});
}

namespace {

// Adds the element even when its text is empty or entirely filtered out, so the report keeps the
// same structure; only the text node is left out. The new element is returned so that the caller
// can nest others in it.
TNoeudXml Element(TNoeudXml& AParent, const char* ANom, const std::string& ATexte = {}) {
  TNoeudXml e = AParent.AjouterEnfant(AParent.CreerElement(ANom));
  const std::string texte = TexteXmlAdmis(ATexte);
  if (!texte.empty()) e.AjouterEnfant(e.CreerTexte(texte));
  return e;
}

// Unlike an element, an attribute with an empty value is left out altogether.
void Attribut(TNoeudXml& AElement, const char* ANom, const std::string& AValeur) {
  const std::string v = TexteXmlAdmis(AValeur);
  if (!v.empty()) AElement.SetAttribut(ANom, v);
}

const char* Booleen(bool A) { return A ? "True" : "False"; }

}  // namespace

TServiceRapportErreur::TServiceRapportErreur(IPtr<ISessionsClientsHttp> ASessions, std::string ANomProduit,
                                             std::string ANomComposant, std::string APaysDistrib, TypeVersion AVersion,
                                             uint8_t APlateforme, std::string AAdresseErreur)
    : FSessions(std::move(ASessions)),
      FNomProduit(std::move(ANomProduit)),
      FNomComposant(std::move(ANomComposant)),
      FPaysDistrib(std::move(APaysDistrib)),
      FVersion(std::move(AVersion)),
      FPlateforme(APlateforme),
      FAdresseErreur(std::move(AAdresseErreur)) {
  // Counted in the body, once the members are built: if one of them throws, the destructor does
  // not run and the count stays right.
  ++GNombreEnCours;
}

TServiceRapportErreur::~TServiceRapportErreur() { --GNombreEnCours; }

int TServiceRapportErreur::NombreEnCours() { return GNombreEnCours.load(); }

void TServiceRapportErreur::SurResultat(const std::vector<uint8_t>&, const std::string&,
                                        const std::vector<std::pair<std::string, std::string>>&, std::exception_ptr) {
  // Dropped: no retry, no message, nothing logged.
}

std::string TServiceRapportErreur::NettoyerCommentaire(const std::string& AComment) {
  std::string r = AComment;
  // Each of these characters becomes one space, so the length is unchanged: "a<b>" gives "a b ".
  // They are ASCII, so no multi-byte UTF-8 sequence is cut.
  for (char& c : r)
    if (c == '<' || c == '>' || c == '\'') c = ' ';
  return r;
}

std::string TServiceRapportErreur::GenererXml(const TypeContenuRapportErreur& C) const {
  TNoeudXml doc = TNoeudXml::NouveauDocument();
  TNoeudXml racine = doc.AjouterEnfant(doc.CreerElement("RapportErreur"));
  racine.SetAttribut("version", "1.0");
  TNoeudXml identification = Element(racine, "IdentificationErreur");
  TNoeudXml produit = Element(identification, "Produit");
  Attribut(produit, "NomProduit", FNomProduit);
  Attribut(produit, "NomComposant", FNomComposant);
  Attribut(produit, "PaysDistrib", FPaysDistrib);
  produit.SetAttribut("Plateforme", FPlateforme == 0 ? "32bit" : "64bit");
  // Works on a copy, because EnleverZerosALaFin changes the version in place and this method is
  // const.
  TypeVersion version = FVersion;
  version.EnleverZerosALaFin();
  TNoeudXml typeVersion = Element(produit, "TypeVersion");
  for (uint32_t n : version.Numeros) Element(typeVersion, "Numero", std::to_string(n));
  Element(produit, "AdresseErreur", FAdresseErreur);
  TNoeudXml client = Element(racine, "IdentificationClient");
  Element(client, "IdClient", C.IdClient);
  Element(client, "IdMachine", C.IdMachine);
  Element(client, "Os", C.Os);
  Element(racine, "ClassName", C.ClassName);
  Element(racine, "CauseTechnique", C.CauseTechnique);
  Element(racine, "Commentaire", NettoyerCommentaire(C.Commentaire));
  Element(racine, "FormatDecimal", std::string(1, C.SeparateurDecimal));
  Element(racine, "DateMachine", DateMachineIso8601(C.DateErreurMs));
  Element(racine, "AffichageCourant", C.AffichageCourant);
  Element(racine, "FichesOuvertes", C.FichesOuvertes);
  Element(racine, "Moniteurs", C.Moniteurs);
  Element(racine, "TQui", C.TQui);
  Element(racine, "ModeConnexion", C.ModeConnexion);
  Element(racine, "Debug", Booleen(OptionsCommunProduits().debug));
  Element(racine, "DisqueDistant", Booleen(C.DisqueDistant));
  Element(racine, "Admin", Booleen(C.Admin));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doc.Xml();
}

void TServiceRapportErreur::EnvoyerRapport(const TypeContenuRapportErreur& AContenu) {
  // The document is complete before the thread starts, so AContenu need not outlive this call.
  const std::string xml = GenererXml(AContenu);
  const auto& o = OptionsCommunProduits().RapportErreurTest;
  // The test address replaces the default one only while urlactive is set.
  const std::string url = o.urlactive ? o.url : UrlRapportErreurParDefaut();
  DemarrerTraitement(std::make_unique<TThreadRequeteHttp>(
      FSessions, url, "POST", "Content-Type: application/xml; charset=\"utf-8\"",
      std::vector<uint8_t>(xml.begin(), xml.end()), std::vector<std::string>{}, std::array<int, 4>{0, 60000, 30000, 30000}));
  Inscrire();
}
