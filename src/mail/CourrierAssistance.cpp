/*
 * Gathers what a support request needs, builds its subject, HTML document, headers and
 * attachments, and sends it through the HTTP contact service or as an SMTP mail. The constructor
 * settles the sending strategy and the registry key; Init, a separate call, then reloads the
 * remembered details and resets what belongs to one request. Setters for remembered details update
 * the field and write it under that key, so the next Init finds it. VerificationConformiteInfos
 * and VerifierConnectionInternet let a caller check the details and the connection beforehand.
 * EnvoyerMailAssistance does not repeat those checks, and asks MethodeEnvoiEffective which of the
 * two routes to take.
 */
#include "mail/CourrierAssistance.h"

#include <fstream>
#include <sstream>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <stdlib.h>

#include "core/ExceptionSysteme.h"
#include "core/ImplInformationApplication.h"
#include "core/I_MessageSimple.h"
#include "core/OutilsAdresseMail.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/Type_PaysDistribution.h"
#include "core/Type_Telephone.h"
#include "core/Version.h"
#include "ipc/FabriqueProgression.h"
#include "mail/DemandeParametresInternet.h"
#include "mail/DialogueTestAccesInternet.h"
#include "mail/InfosTremalin.h"
#include "mail/OptionsCommunProduits.h"
#include "mail/StockageParametresInternet.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/Texte.h"
#include "mail/CourrierHtml.h"
#include "mail/EnvoiCourriersHtml.h"
#include "mail/FormatageResultat.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {

std::string Rogner(const std::string& A) {
  // Control characters count as blanks along with the space. The unsigned cast matters: as signed
  // char, the bytes of accented UTF-8 letters would be negative and be trimmed too. A text of
  // blanks alone gives an empty string.
  size_t d = 0, f = A.size();
  while (d < f && static_cast<unsigned char>(A[d]) <= ' ') ++d;
  while (f > d && static_cast<unsigned char>(A[f - 1]) <= ' ') --f;
  return A.substr(d, f - d);
}

std::string Echapper(const std::string& A) {
  // Each source character is looked at once, so the ampersand of an entity just written is not
  // escaped again.
  std::string r;
  for (char c : A) {
    if (c == '&') r += "&amp;";
    else if (c == '<') r += "&lt;";
    else if (c == '>') r += "&gt;";
    else r += c;
  }
  return r;
}


// Characters outside US-ASCII as their named entity when HTML has one, else as a numeric one.
std::string Entites(const std::string& A) {
  std::string r;
  // LireCodePoint moves i past the bytes it reads, hence no increment here. U+00E9 takes the named
  // branch, while U+2026 is written in numeric form as 8230.
  for (size_t i = 0; i < A.size();) {
    const char32_t c = LireCodePoint(A, i);
    if (c < 128) r += static_cast<char>(c);
    else if ((c >= 0xA0 && c <= 0xFF) || c == 0x152 || c == 0x153 || c == 0x20AC || c == 0x2019)
      r += std::string("&") + NomEntiteHtml(static_cast<uint32_t>(c)) + ";";
    else r += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
  }
  return r;
}

// The value is escaped but the label goes in as it stands, so a label must already be valid HTML.
std::string Ligne(const std::string& ALibelle, const std::string& AValeur) {
  return "   <tr>\r\n      <td>" + ALibelle + "</td>\r\n      <td><b>" + Echapper(AValeur) + "</b></td>\r\n   </tr>\r\n";
}

std::string Meta(const std::string& ANom, const std::string& AValeur) {
  return Format("<meta name=\"%0:s\" content=\"%1:s\"/>", {ANom, AValeur}) + "\r\n";
}

// The number as the support reads it: "(+ 33) 02 99 00 00 00", the prefix only beside a number.
std::string TexteTelephone(const std::string& APrefixe, const std::string& ANumero) {
  TypeTelephone t;
  t.SetIndicatif(APrefixe);
  t.SetNumero(ANumero);
  if (!Rogner(APrefixe).empty() && !Rogner(ANumero).empty()) return t.IndicatifFormate() + " " + t.NumeroFormate();
  return t.NumeroFormate();
}

const char* Booleen(bool A) { return A ? "True" : "False"; }

std::string LireFichierEntier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) throw EPieceJointeAssistance(Format(LoadResString(MailAssistance_RS_FichierIllisible_S), {AChemin}));
  // An empty file makes the stream insertion below set the fail bit of o, yet str() still returns
  // an empty string, so such a file is read as empty content and raises nothing.
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

}  // namespace

// Works by recursion: existing CRLF breaks split the text first, then lone LF breaks, and only a
// piece without any break is cut. Text that already fits is returned unchanged, and a maximum of 0
// turns the limit off.
std::string LimiterLongueurLignes(const std::string& ATexte, size_t AMax) {
  if (ATexte.size() <= AMax || AMax == 0) return ATexte;
  const size_t saut = ATexte.find("\r\n");
  if (saut != std::string::npos)
    return LimiterLongueurLignes(ATexte.substr(0, saut), AMax) + "\r\n" + LimiterLongueurLignes(ATexte.substr(saut + 2), AMax);
  const size_t lf = ATexte.find('\n');
  if (lf != std::string::npos)
    return LimiterLongueurLignes(ATexte.substr(0, lf), AMax) + "\n" + LimiterLongueurLignes(ATexte.substr(lf + 1), AMax);
  // Searching from AMax - 1 keeps the space itself within the limit, at the end of the first part.
  // With a maximum of 10, "hello big world" has spaces at 5 and 9, so the cut is at 10 and gives
  // "hello big " and "world". Without a space the cut falls at AMax. It is always at least 1, so
  // the recursion advances.
  const size_t espace = ATexte.rfind(' ', AMax - 1);
  const size_t coupe = espace == std::string::npos ? AMax : espace + 1;
  return ATexte.substr(0, coupe) + "\r\n" + LimiterLongueurLignes(ATexte.substr(coupe), AMax);
}

namespace {
IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>& CalculateurStrategie() {
  // A local static is built on first use, so a calculator can be registered during start-up
  // whatever the order in which other static objects are initialised.
  static IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> c;
  return c;
}
// Init compares the stored setting with these same words, so changing one here would make it
// forget the user's choice.
const char* NomMethode(TypeMethodeEnvoi A) { return A == me_Smtp ? "me_Smtp" : "me_Http"; }
}  // namespace

// The constructor consults the calculator once, so one registered later has no effect on requests
// that already exist.
void DefinirStrategieMethodeEnvoiCA(const IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>& ACalculateur) {
  CalculateurStrategie() = ACalculateur;
}

TCourrierAssistance::~TCourrierAssistance() {
  if (FRepertoireTemp.empty()) return;
  // The overload taking an error code is used so that a folder that cannot be removed does not
  // throw out of the destructor.
  std::error_code e;
  std::filesystem::remove_all(FRepertoireTemp, e);
}

const std::string& TCourrierAssistance::RepertoireTempAssistance() {
  if (!FRepertoireTemp.empty()) return FRepertoireTemp;
  // One folder per request, so that two requests (or two programs) never share or delete it.
  std::string modele = DossierTemporairePrive() + "/SAV-XXXXXX";
  // mkdtemp replaces the six X in place, so modele holds the real path afterwards. The member is
  // set only on success: after a failure it stays empty, the next call tries again and the
  // destructor has nothing to delete.
  if (!::mkdtemp(modele.data())) throw CreerExceptionSysteme(ExceptionSysteme_RS_ErreurInterne_DSS, "mkdtemp");
  FRepertoireTemp = modele;
  return FRepertoireTemp;
}

TCourrierAssistance::TCourrierAssistance(IPtr<IInformationApplication> AInfo, IPtr<ISessionsClientsHttp> ASessions,
                                         IPtr<IAttente> AAttente, TypeStrategieMethodeEnvoiCA AStrategie)
    : FStrategie(AStrategie), FInfo(std::move(AInfo)), FSessions(std::move(ASessions)), FAttente(std::move(AAttente)) {
  // SME_Applicative means that the application decides. Without a registered calculator the
  // request goes by HTTP.
  if (FStrategie == SME_Applicative)
    FStrategie = CalculateurStrategie() ? CalculateurStrategie()->Strategie() : SME_ForcerEnvoiHttp;
  // A calculator may itself answer SME_Applicative, which would leave the question open, so that
  // answer becomes HTTP as well.
  if (FStrategie == SME_Applicative) FStrategie = SME_ForcerEnvoiHttp;
  // The name, the distribution country and the version label are all part of the key, so details
  // remembered under one combination are not seen by another.
  FClefRegistre = std::string(CleRegistre) + "\\" + FInfo->GetNom() + "\\" + CodePays(FInfo->GetPaysDistribution()) + "\\" +
                  FInfo->GetLibelleVersion();
  UrlContactAssistance = ObtenirInfosTremalin(*FInfo).UrlAssistance;
}

std::string TCourrierAssistance::Rogne(const std::string& A) { return Rogner(A); }

void TCourrierAssistance::Ecrire(const char* ANom, const std::string& AValeur) {
  try {
    TRegistre r;
    // When the key cannot be opened the value is dropped without notice, and the field in memory
    // keeps what the setter gave it.
    if (r.OuvrirCle(FClefRegistre, true)) r.EcrireChaine(ANom, AValeur);
  } catch (const ERegistre&) {
    // Details that cannot be kept are typed again next time; the request itself goes on.
  }
}

void TCourrierAssistance::Init() {
  std::map<std::string, std::string> lu;
  try {
    TRegistre r;
    if (r.OuvrirCleLectureSeule(FClefRegistre))
      for (const std::string& n : r.NomsValeurs()) {
        std::string v;
        // Names are folded to lower case here and again in the lookup below, so a value is found
        // whatever the ASCII case it was stored with.
        if (r.TryLireChaine(n, v)) lu[MinusculesAscii(n)] = v;
      }
  } catch (const ERegistre&) {
    lu.clear();  // an unreadable settings file reads as a first run
  }
  // A missing value reads as an empty string, so the comparisons below also decide the defaults
  // for a first run.
  auto valeur = [&](const char* ANom) {
    auto i = lu.find(MinusculesAscii(ANom));
    return i == lu.end() ? std::string() : i->second;
  };
  const std::string methode = valeur("MethodeEnvoiCourrier");
  // Anything other than the exact word for SMTP, including nothing at all, selects HTTP.
  MethodeEnvoi = methode == "me_Smtp" ? me_Smtp : me_Http;
  NumeroClient = valeur("NumeroClient");
  TypeDeVersion = valeur("TypeDeVersion");
  VersionHebergee = valeur("VersionHebergee") == "1";
  // From here to NomFichierZip the fields describe one request and its database, so they are reset
  // and not read from the registry.
  VersionLogiciel = {};
  VersionBase = {};
  AvecVersionBase = false;
  AvecBase = true;
  NomBase.clear();
  NomFichierZip.clear();
  NomEtablissement = valeur("NomEtablissement");
  RneEtablissement = valeur("RneEtablissement");
  NomExpediteur = valeur("NomExpediteur");
  // Stored numbers go through TypeTelephone and are read back from it, so the fields hold its form
  // of the number and not the raw registry text.
  TypeTelephone t;
  t.SetNumero(valeur("Telephone"));
  t.SetIndicatif(valeur("TelephoneIndicatif"));
  Telephone = t.GetNumero();
  PrefixeTelephone = t.GetIndicatif();
  TypeTelephone m;
  m.SetNumero(valeur("Portable"));
  m.SetIndicatif(valeur("PortableIndicatif"));
  Portable = m.GetNumero();
  PrefixePortable = m.GetIndicatif();
  // Compared with "0" so that a missing value means a direct line, whereas VersionHebergee is
  // compared with "1" and is false when missing.
  TelephoneDirect = valeur("TelephoneDirect") != "0";
  NumTicket.clear();
  ObjetDemande.clear();
  const TypeInfosTremalin infos = ObtenirInfosTremalin(*FInfo);
  const size_t produit = static_cast<size_t>(FInfo->GetProduit());
  // A product beyond the end of the address table gets an empty address, which
  // VerificationConformiteInfos later reports as TECIEmail.
  EmailContact = produit < infos.AdresseMailSAV.size() ? infos.AdresseMailSAV[produit] : std::string();
  FNomSocieteVr = infos.Nom;
  // In debug mode the configured recipient replaces the product's address, and the default address
  // saved further down takes that replacement too.
  if (OptionsCommunProduits().debug) EmailContact = OptionsCommunProduits().CourrierAssistance.emaildestinataire;
  IPtr<IStockageParametresInternet> stockage;
  // Without a registered settings store the sender's address keeps whatever value it had.
  if (TSingletonDictionnaireExtensions::TryGet(stockage)) AdresseExpediteur = stockage->LireParametres().ExpediteurUtilise().NomEtAdresse.Adresse;
  ExtensionBase.clear();
  EmplacementBaseParDefaut.clear();
  FiltreRecherche.clear();
  Description.clear();
  FEmailParDefaut = EmailContact;
  FFonctionsDemandes = ConstruireFonctionsDemandes(FInfo.get());
  TexteVersionLogiciel = Rogner(FInfo->TitreVersion(4, 17));
  TexteProduit = FInfo->GetNomProduit();
  TexteServeurConnecte.clear();
}

std::string TCourrierAssistance::TexteVersionBase() const {
  return VersionBase.EstVide() ? std::string() : Rogner(FInfo->TitreVersionDonnee(VersionBase, 4, OTV_SansTitre));
}

// The assignment inside the argument runs before the call, so the field is updated first and the
// registry receives the same trimmed text. The four setters below work alike.
void TCourrierAssistance::SetNumeroClient(const std::string& A) { Ecrire("NumeroClient", NumeroClient = Rogner(A)); }
void TCourrierAssistance::SetTypeDeVersion(const std::string& A) { Ecrire("TypeDeVersion", TypeDeVersion = Rogner(A)); }
void TCourrierAssistance::SetNomEtablissement(const std::string& A) { Ecrire("NomEtablissement", NomEtablissement = Rogner(A)); }
void TCourrierAssistance::SetRneEtablissement(const std::string& A) { Ecrire("RneEtablissement", RneEtablissement = Rogner(A)); }
void TCourrierAssistance::SetNomExpediteur(const std::string& A) { Ecrire("NomExpediteur", NomExpediteur = Rogner(A)); }
void TCourrierAssistance::SetVersionHebergee(bool A) {
  // Setting the current value again does not touch the registry.
  if (A == VersionHebergee) return;
  VersionHebergee = A;
  Ecrire("VersionHebergee", A ? "1" : "0");
}
void TCourrierAssistance::SetTelephoneDirect(bool A) {
  if (A == TelephoneDirect) return;
  TelephoneDirect = A;
  Ecrire("TelephoneDirect", A ? "1" : "0");
}
void TCourrierAssistance::SetTelephone(const std::string& A) {
  // The reduced text goes both to the field and to the registry, so Init reloads what was in use.
  // The three setters below follow the same rule.
  Telephone = TypeTelephone::ChiffresSeuls(Rogner(A));
  Ecrire("Telephone", Telephone);
}
void TCourrierAssistance::SetTelephoneInd(const std::string& A) {
  PrefixeTelephone = TypeTelephone::ChiffresSeuls(Rogner(A));
  Ecrire("TelephoneIndicatif", PrefixeTelephone);
}
void TCourrierAssistance::SetPortable(const std::string& A) {
  Portable = TypeTelephone::ChiffresSeuls(Rogner(A));
  Ecrire("Portable", Portable);
}
void TCourrierAssistance::SetPortableInd(const std::string& A) {
  PrefixePortable = TypeTelephone::ChiffresSeuls(Rogner(A));
  Ecrire("PortableIndicatif", PrefixePortable);
}

// The code and its label change together, from the first entry that matches. An unknown code
// leaves the previous choice in place.
void TCourrierAssistance::SetCodeFonctionDemande(int32_t ACode) {
  for (const TypeFonctionDemandeWDI& f : FFonctionsDemandes)
    if (f.CodeWDI == ACode) {
      CodeFonctionDemande = f.CodeWDI;
      LibelleFonctionDemande = f.Libelle;
      return;
    }
}

// The user's choice counts only under SME_PermettreChoix; any other strategy gives HTTP. A choice
// of HTTP still falls back to SMTP when no address is known for the service. MethodeEnvoi itself
// is left unchanged, so the preference survives the fallback.
TypeMethodeEnvoi TCourrierAssistance::MethodeEnvoiEffective() const {
  if (FStrategie != SME_PermettreChoix) return me_Http;
  if (MethodeEnvoi == me_Http) {
    std::string url = UrlContactAssistance.empty() ? UrlContactAssistanceParDefaut() : UrlContactAssistance;
    const auto& o = OptionsCommunProduits().CourrierAssistance;
    // The test address, when active, wins over both the request's own address and the default one,
    // even if it is empty.
    if (o.urltestactive) url = o.urltest;
    if (url.empty()) return me_Smtp;
  }
  return MethodeEnvoi;
}

void TCourrierAssistance::SetMethodeEnvoi(TypeMethodeEnvoi A) {
  MethodeEnvoi = A;
  Ecrire("MethodeEnvoiCourrier", NomMethode(A));
}

bool TCourrierAssistance::VerificationExistenceBase(const std::string& ANomBase) {
  std::error_code e;
  // With the error code overload a path that cannot be examined counts as absent instead of
  // throwing. A folder is refused too.
  return !ANomBase.empty() && std::filesystem::is_regular_file(ANomBase, e);
}

// Returns the first problem found, so the order of the tests decides which one the user is told
// about.
TypeErreurConformiteInfos TCourrierAssistance::VerificationConformiteInfos() const {
  // The file is looked for only when a database is to go along, has a name and is not sent from
  // memory.
  if (!EnvoiBaseMemoire && AvecBase && !NomBase.empty() && !VerificationExistenceBase(NomBase)) return TECIBase;
  if (Rogner(Description).empty()) return TECIDescription;
  if (NomExpediteur.empty()) return TECINomExpediteur;
  // Either number is enough: the request is refused only when both are missing.
  if (Telephone.empty() && Portable.empty()) return TECITelephone;
  if (EmailContact.empty() || AdresseExpediteur.empty() || !TOutilsAdresseMail::SontCorrectementFormees(EmailContact) ||
      !TOutilsAdresseMail::SontCorrectementFormees(AdresseExpediteur))
    return TECIEmail;
  // A function has to be chosen only if the product offers a list of them; a code above 0 marks a
  // choice.
  if (FFonctionsDemandes.empty() || CodeFonctionDemande > 0) return TECIAucun;
  return TECIFonctionDemande;
}

// Over HTTP a single access test decides. Over SMTP the settings are tested, edited and tested
// again until they work or the user gives up the editing.
bool TCourrierAssistance::VerifierConnectionInternet() {
  if (MethodeEnvoiEffective() == me_Http) return TesterAccesInternet(*FSessions, FAttente, 0);
  IPtr<IStockageParametresInternet> stockage;
  if (!TSingletonDictionnaireExtensions::TryGet(stockage)) {
    (void)AfficherInformationSimple(LoadResString(CourrierAssistance_RS_ParametresIncomplets), "");
    return false;
  }
  TGardeAttenteAffichee garde(LoadResString(DemandeParametresInternet_RS_VerificationServeurMessagerie));
  IProgression* attente = garde.Attente();
  try {
    TypeParametresEmail p = DemanderParametresEmail(*stockage, nullptr);
    while (!TestConnectionInternet(p, attente)) {
      if (!EditerParametres(*stockage, nullptr, true, 0)) return false;
      // TestConnectionInternet hides the waiting window before it shows a failure, so it is
      // brought back for the next attempt.
      if (attente && !attente->EstAffichee()) attente->Afficher();
      // Read again from the store so that the next test uses the settings as edited, not the copy
      // that has just failed.
      p = stockage->ObtenirParametresEmail();
    }
  } catch (const EAbort&) {
    return false;  // the settings stay incomplete: the user was told why
  }
  return true;
}

bool TCourrierAssistance::TestConnectionInternet(const TypeParametresEmail& AParametres, IProgression* APatience) {
  std::string echec;
  if (AParametres.MethodeIndisponible()) {
    echec = LoadResString(CourrierAssistance_RS_ParametresIncomplets);
  } else {
    TEnvoiCourriersHtml lot("TCourrierAssistance", "", false);
    // The batch contains no mail, so this run delivers nothing to the support. The second argument
    // is true here and false for the real sending in EnvoyerMailAssistance.
    IPtr<IResultat> r = lot.EnvoyerTout(AParametres, true, nullptr, false, nullptr);
    bool enfantEnErreur = false;
    // A failure may sit in a nested result while the top one is not an error, so the sub-results
    // are examined as well. No result at all counts as success.
    if (r)
      for (const auto& e : r->GetTousLesSousResultats()) enfantEnErreur = enfantEnErreur || (e && e->EstErreur());
    if (r && (r->EstErreur() || enfantEnErreur)) echec = FormatRes(CourrierAssistance_RS_EchecSmtp_S, {FormaterTexteResultat(*r, false)});
  }
  if (echec.empty()) return true;
  // Hidden first so that the window does not cover the message; showing it again is left to the
  // caller.
  if (APatience && APatience->EstAffichee()) APatience->Masquer();
  (void)AfficherInformationSimple(echec, "");
  return false;
}

std::string TCourrierAssistance::Sujet(bool AModeRapide) const {
  std::string s = FInfo->GetNomProduit() + " - ";
  // A version type, when there is one, takes the place of the client number. With no type and
  // number 123, this part reads as the client label, " : " and 123. DocumentHtml makes the same
  // choice for its reference row.
  s += TypeDeVersion.empty() ? LoadResString(CourrierAssistance_RS_Client) + " : " + NumeroClient : TypeDeVersion;
  s += " - " + LoadResString(CourrierAssistance_RS_Sav);
  if (!Rogner(ObjetDemande).empty()) s += " - " + ObjetDemande;
  if (AModeRapide) s += " - " + LoadResString(CourrierAssistance_RS_EnvoiCbcDirect);
  return s;
}

// Writes the request's details as meta elements for the document head. The client number is
// present even when empty, while the technician, the establishment fields, the function and the
// ticket are left out when they have no value.
std::string TCourrierAssistance::MetaChamps(bool AModeRapide, const std::string& AIdentifiantSaviste) const {
  std::string m = Meta("ref_client", NumeroClient) + Meta("cbcdirect", Booleen(AModeRapide));
  if (!AIdentifiantSaviste.empty()) m += Meta("identifiant_saviste", AIdentifiantSaviste);
  if (!Rogner(RneEtablissement).empty()) m += Meta("rne", RneEtablissement);
  if (!Rogner(NomEtablissement).empty()) m += Meta("etablissement", NomEtablissement);
  m += Meta("heberge", Booleen(VersionHebergee));
  m += Meta("logiciel_version", Rogner(FInfo->TitreVersion(4, 1)));
  m += Meta("plateforme", FInfo->GetArchitecture() == 0 ? "32bit" : "64bit");
  m += Meta("gamme", VersCode(FInfo->GetProduit()));
  m += Meta("pays_distribution", CodePays(FInfo->GetPaysDistribution()));
  m += Meta("langue_logiciel", LoadResString(CourrierAssistance_RS_LangueLogiciel));
  // Code and label share one value separated by a bar: code 7 with label "Notes" gives "7|Notes".
  // The X-Fonction header uses the same form.
  if (CodeFonctionDemande > 0) m += Meta("fonction", Format("%d|%s", {CodeFonctionDemande, LibelleFonctionDemande}));
  if (!Rogner(NumTicket).empty()) m += Meta("ref_ticket", NumTicket);
  return m;
}

std::string TCourrierAssistance::DocumentHtml(bool AModeRapide, const std::string& AIdentifiantSaviste) const {
  std::string h =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n  <head>\r\n"
      "    <meta http-equiv=\"Content-Type\"\r\n          content=\"text/html; charset=us-ascii\">\r\n";
  h += MetaChamps(AModeRapide, AIdentifiantSaviste);
  h += "    <title>" + Sujet(AModeRapide) + "</title>\r\n  </head>\r\n  <body>\r\n";
  if (!NumTicket.empty())
    h += "<table>\r\n" + Ligne(LoadResString(CourrierAssistance_RS_NumeroTicket), NumTicket) + "</table>\r\n<br>\r\n";
  h += "<table>\r\n";
  std::string reference = TypeDeVersion.empty() ? NumeroClient : TypeDeVersion;
  if (VersionHebergee) reference += " (" + LoadResString(CourrierAssistance_RS_Heberge) + ")";
  h += Ligne(LoadResString(CourrierAssistance_RS_ReferenceClient), reference);
  if (!Rogner(RneEtablissement).empty()) h += Ligne(LoadResString(CourrierAssistance_RS_Rne), RneEtablissement);
  if (!Rogner(NomEtablissement).empty()) h += Ligne(LoadResString(CourrierAssistance_RS_Etablissement), NomEtablissement);
  h += Ligne(LoadResString(CourrierAssistance_RS_Expediteur), NomExpediteur);
  h += Ligne(LoadResString(CourrierAssistance_RS_Ligne) + " " +
                 LoadResString(TelephoneDirect ? CourrierAssistance_RS_Directe : CourrierAssistance_RS_Standard) + " :",
             TexteTelephone(PrefixeTelephone, Telephone));
  h += Ligne(LoadResString(CourrierAssistance_RS_Portable), TexteTelephone(PrefixePortable, Portable));
  if (!AIdentifiantSaviste.empty()) h += Ligne(LoadResString(CourrierAssistance_RS_IdTechnicien), AIdentifiantSaviste);
  h += "</table>\r\n<br><br>\r\n";
  std::string produit = TexteProduit;
  if (!Rogner(TexteServeurConnecte).empty())
    produit += " ( " + LoadResString(CourrierAssistance_RS_ConnecteServeur) + " " + TexteServeurConnecte + " )";
  h += "<p><b>" + Echapper(produit) + "</b></p>\r\n<table>\r\n";
  // The database version is given only when a zip file goes with the request, since otherwise
  // there is no database for it to describe.
  if (AvecVersionBase && !NomFichierZip.empty()) h += Ligne(LoadResString(CourrierAssistance_RS_VersionBase), TexteVersionBase());
  h += Ligne(LoadResString(CourrierAssistance_RS_VersionLogiciel), TexteVersionLogiciel);
  if (CodeFonctionDemande > 0) h += Ligne(LoadResString(CourrierAssistance_RS_Fonction), LibelleFonctionDemande);
  h += "</table>\r\n<br><br>\r\n";
  // The quick mode does not send the user's description; a fixed sentence stands in its place.
  if (!AModeRapide) {
    h += "<p>" + LoadResString(CourrierAssistance_RS_DescriptionProbleme) + "</p>\r\n";
    // Escaping must come first: in the other order the ampersands of the entities would be escaped
    // and show up as text. After both steps the description is pure ASCII, as the declared charset
    // requires.
    std::string d = Entites(Echapper(Description));
    std::string avecSauts;
    for (size_t i = 0; i < d.size(); ++i) {
      // Only a CR followed by LF becomes a visible line break, and both characters are consumed
      // together. A lone CR or LF is copied as it is, which HTML displays as a space.
      if (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') {
        avecSauts += "<br>\r\n";
        ++i;
      } else {
        avecSauts += d[i];
      }
    }
    // 998 is the longest line, without its CRLF, that the Internet message format allows. The
    // breaks added at spaces do not change the display, and the limiter treats each line of the
    // description separately, since the loop above kept their CRLF.
    h += LimiterLongueurLignes("<p><b>" + avecSauts + "</b></p>", 998) + "\r\n";
  } else {
    h += "<p><b>" + LoadResString(CourrierAssistance_RS_EnvoiCbcDirect) + "</b></p>\r\n";
  }
  return h + TCourrierHtml::FinHTML();
}

std::vector<std::string> TCourrierAssistance::EntetesPersonnalises() const {
  return {"X-NClient: " + NumeroClient,
          "X-Gamme: " + VersCode(FInfo->GetProduit()),
          Format("X-Fonction: %d|%s", {CodeFonctionDemande, CodeFonctionDemande > 0 ? LibelleFonctionDemande : std::string()}),
          "X-PaysDistribution: " + CodePays(FInfo->GetPaysDistribution()),
          "X-LangueLogiciel: " + LoadResString(CourrierAssistance_RS_LangueLogiciel),
          // A field name ends at its colon: "X-NTicket :" would end the header block there.
          "X-NTicket: " + NumTicket};
}

bool TCourrierAssistance::EnvoyerMailAssistance(bool AModeRapide, const std::string& AIdentifiantSaviste) {
  const bool api = MethodeEnvoiEffective() == me_Http;
  // A mail needs the settings the user keeps, completed by the user first when incomplete; asked
  // before the sending's window shows, so that no dialog opens under it.
  TypeParametresEmail parametres;
  if (!api) {
    // A caller that supplies ParametresEnvoi provides the settings itself, and neither the store
    // nor its dialog is used.
    if (ParametresEnvoi) {
      parametres = ParametresEnvoi();
    } else {
      IPtr<IStockageParametresInternet> stockage;
      if (!TSingletonDictionnaireExtensions::TryGet(stockage)) {
        (void)AfficherInformationSimple(LoadResString(CourrierAssistance_RS_ParametresIncomplets), "");
        return false;
      }
      try {
        parametres = DemanderParametresEmail(*stockage, nullptr);
      } catch (const EAbort&) {
        return false;  // the settings stay incomplete: the user was told why
      }
    }
  }
  // Stays null on the SMTP route, so each later use is under a test of api.
  std::unique_ptr<TMailAssistance> mail;
  const std::string sujet = Sujet(AModeRapide);
  const std::string html = DocumentHtml(AModeRapide, AIdentifiantSaviste);
  if (api) {
    mail = std::make_unique<TMailAssistance>();
    mail->ClientId = NumeroClient;
    mail->Produit = VersCode(FInfo->GetProduit());
    mail->Destinataire = EmailContact;
    mail->Expediteur = AdresseExpediteur;
    mail->Sujet = sujet;
    mail->Description = html;
  }
  TEnvoiCourriersHtml lot(FInfo->GetNomProduit(), FInfo->TitreVersion(4, 0), false);
  // Shown from here to the result, which it never covers.
  struct TGardeProgression {
    // A borrowed pointer that may be null; FProgression keeps the window alive while the guard
    // exists.
    IProgression* P;
    ~TGardeProgression() {
      try {
        if (P && P->EstAffichee()) P->Masquer();
      } catch (const std::exception&) {
        // Hiding the window never hides what the sending raised.
      }
    }
  } garde{FProgression.get()};
  // Shown only once the guard exists, so that an exception from any later step, such as an
  // unreadable attachment, still hides the window.
  if (FProgression) FProgression->Afficher();
  TCourrierHtml& c = lot.NouveauCourrier();
  for (const auto& e : EntetesPersonnalises()) c.AjouterEntetePersonnalise(e);
  c.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail("", "", EmailContact), gdeDirect);
  c.FObjet = sujet;
  c.SetCorpsHtml(html);
  if (!NomFichierZip.empty()) {
    // From here on each attachment goes both to the mail c and, over HTTP, to the service's
    // request, because each route sends its own object. A new kind of attachment has to be added
    // to both.
    if (api) mail->AjouterFichier(NomFichierZip);
    // The recipient sees only the last part of the path: "/tmp/x/base.zip" is attached as
    // "base.zip".
    const size_t barre = NomFichierZip.find_last_of('/');
    c.AjouterPieceJointe(LireFichierEntier(NomFichierZip), barre == std::string::npos ? NomFichierZip : NomFichierZip.substr(barre + 1));
  }
  std::set<std::string> noms;
  for (const auto& p : PiecesJointes) {
    if (!p || !p->EstActive() || !p->EstJointe()) continue;
    std::string flux;
    // A piece that cannot produce its content is skipped without stopping the request, and its
    // name remains free for a file the user added.
    if (!p->EcrireDansFlux(flux)) continue;
    noms.insert(p->NomFichierJoint());
    c.AjouterPieceJointe(flux, p->NomFichierJoint());
    if (api) mail->AjouterFlux(p->NomFichierJoint(), flux);
  }
  // The files the user added, each under its own name; a name already attached is not sent twice.
  for (const auto& p : PiecesJointes) {
    IPtr<IPieceJointeFichiersLibres> libres;
    // This pass concerns only the pieces that hold the user's own files, and does not ask
    // EstJointe as the first one does.
    if (!p || !p->EstActive() || !Supports(p, libres)) continue;
    const std::vector<std::string> fichiers = libres->Fichiers();
    for (size_t i = 0; i < fichiers.size(); ++i) {
      const size_t barre = fichiers[i].find_last_of('/');
      const std::string nom = barre == std::string::npos ? fichiers[i] : fichiers[i].substr(barre + 1);
      std::string contenu;
      // The name is tested first, so a duplicate is not even read. With "/a/log.txt" and
      // "/b/log.txt", only the first is attached.
      if (!noms.insert(nom).second || !libres->LireFichier(i, contenu)) continue;
      c.AjouterPieceJointe(contenu, nom);
      // The content is moved away here, so this has to come after c has received it.
      if (api) mail->AjouterFlux(nom, std::move(contenu));
    }
  }
  IPtr<IResultat> resultat;
  if (api) {
    // Created at the first HTTP sending and then reused, so the address and key it was given at
    // that moment serve for later sendings too.
    if (!FContact) FContact = std::make_unique<TGestionContactAssistance>(FSessions, FAttente, UrlContactAssistance, CleApi);
    FContact->SetProgression(FProgression);
    resultat = FContact->EnvoyerAttente(*mail);
  } else {
    lot.FProgression = FProgression;
    resultat = lot.EnvoyerTout(parametres, false, nullptr, false, nullptr);
  }
  if (FProgression && FProgression->EstAffichee()) FProgression->Masquer();  // before the result shows
  DernierResultat = resultat;
  // The absence of a result counts as success for a mail but as failure over HTTP. DernierResultat
  // is set beforehand, so it does not keep the result of an earlier sending.
  if (!resultat) return !api;
  (void)AfficherResultat(*resultat, {}, false);
  return !resultat->EstErreur();
}
