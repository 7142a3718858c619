#include "mail/CourrierAssistance.h"

#include <fstream>
#include <sstream>

#include "core/Version.h"
#include "mail/CourrierHtml.h"
#include "mail/EnvoiCourriersHtml.h"
#include "mail/FormatageResultat.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {

std::string Rogner(const std::string& A) {
  size_t d = 0, f = A.size();
  while (d < f && static_cast<unsigned char>(A[d]) <= ' ') ++d;
  while (f > d && static_cast<unsigned char>(A[f - 1]) <= ' ') --f;
  return A.substr(d, f - d);
}

std::string Echapper(const std::string& A) {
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
  for (size_t i = 0; i < A.size();) {
    const char32_t c = LireCodePoint(A, i);
    if (c < 128) r += static_cast<char>(c);
    else if ((c >= 0xA0 && c <= 0xFF) || c == 0x152 || c == 0x153 || c == 0x20AC || c == 0x2019)
      r += std::string("&") + NomEntiteHtml(static_cast<uint32_t>(c)) + ";";
    else r += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
  }
  return r;
}

std::string Ligne(const std::string& ALibelle, const std::string& AValeur) {
  return "   <tr>\r\n      <td>" + ALibelle + "</td>\r\n      <td><b>" + Echapper(AValeur) + "</b></td>\r\n   </tr>\r\n";
}

std::string Meta(const std::string& ANom, const std::string& AValeur) {
  return Format("<meta name=\"%0:s\" content=\"%1:s\"/>", {ANom, AValeur}) + "\r\n";
}

std::string TexteTelephone(const std::string& APrefixe, const std::string& ANumero) {
  return !Rogner(APrefixe).empty() && !Rogner(ANumero).empty() ? Rogner(APrefixe) + " " + Rogner(ANumero) : Rogner(ANumero);
}

const char* Booleen(bool A) { return A ? "True" : "False"; }

std::string LireFichierEntier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) throw EPieceJointeAssistance(Format(LoadResString(MailAssistance_RS_FichierIllisible_S), {AChemin}));
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

}  // namespace

std::string LimiterLongueurLignes(const std::string& ATexte, size_t AMax) {
  if (ATexte.size() <= AMax || AMax == 0) return ATexte;
  const size_t saut = ATexte.find("\r\n");
  if (saut != std::string::npos)
    return LimiterLongueurLignes(ATexte.substr(0, saut), AMax) + "\r\n" + LimiterLongueurLignes(ATexte.substr(saut + 2), AMax);
  const size_t lf = ATexte.find('\n');
  if (lf != std::string::npos)
    return LimiterLongueurLignes(ATexte.substr(0, lf), AMax) + "\n" + LimiterLongueurLignes(ATexte.substr(lf + 1), AMax);
  const size_t espace = ATexte.rfind(' ', AMax - 1);
  const size_t coupe = espace == std::string::npos ? AMax : espace + 1;
  return ATexte.substr(0, coupe) + "\r\n" + LimiterLongueurLignes(ATexte.substr(coupe), AMax);
}

TCourrierAssistance::TCourrierAssistance(IPtr<IInformationApplication> AInfo, IPtr<ISessionsClientsHttp> ASessions,
                                         IPtr<IAttente> AAttente)
    : FInfo(std::move(AInfo)), FSessions(std::move(ASessions)), FAttente(std::move(AAttente)) {}

std::string TCourrierAssistance::Sujet(bool AModeRapide) const {
  std::string s = FInfo->GetNomProduit() + " - ";
  s += TypeDeVersion.empty() ? LoadResString(CourrierAssistance_RS_Client) + " : " + NumeroClient : TypeDeVersion;
  s += " - " + LoadResString(CourrierAssistance_RS_Sav);
  if (!Rogner(ObjetDemande).empty()) s += " - " + ObjetDemande;
  if (AModeRapide) s += " - " + LoadResString(CourrierAssistance_RS_EnvoiCbcDirect);
  return s;
}

std::string TCourrierAssistance::MetaChamps(bool AModeRapide, const std::string& AIdentifiantSaviste) const {
  std::string m = Meta("ref_client", NumeroClient) + Meta("cbcdirect", Booleen(AModeRapide));
  if (!AIdentifiantSaviste.empty()) m += Meta("identifiant_saviste", AIdentifiantSaviste);
  if (!Rogner(RneEtablissement).empty()) m += Meta("rne", RneEtablissement);
  if (!Rogner(NomEtablissement).empty()) m += Meta("etablissement", NomEtablissement);
  m += Meta("heberge", Booleen(VersionHebergee));
  m += Meta("logiciel_version", Rogner(FInfo->GetVersion().EnChaine()));
  m += Meta("plateforme", FInfo->GetArchitecture() == 0 ? "32bit" : "64bit");
  m += Meta("gamme", VersCode(FInfo->GetProduit()));
  m += Meta("pays_distribution", CodePays(FInfo->GetPaysDistribution()));
  m += Meta("langue_logiciel", LoadResString(CourrierAssistance_RS_LangueLogiciel));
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
  if (AvecVersionBase && !NomFichierZip.empty()) h += Ligne(LoadResString(CourrierAssistance_RS_VersionBase), TexteVersionBase);
  h += Ligne(LoadResString(CourrierAssistance_RS_VersionLogiciel), TexteVersionLogiciel);
  if (CodeFonctionDemande > 0) h += Ligne(LoadResString(CourrierAssistance_RS_Fonction), LibelleFonctionDemande);
  h += "</table>\r\n<br><br>\r\n";
  if (!AModeRapide) {
    h += "<p>" + LoadResString(CourrierAssistance_RS_DescriptionProbleme) + "</p>\r\n";
    std::string d = Entites(Echapper(Description));
    std::string avecSauts;
    for (size_t i = 0; i < d.size(); ++i) {
      if (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') {
        avecSauts += "<br>\r\n";
        ++i;
      } else {
        avecSauts += d[i];
      }
    }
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
  const bool api = MethodeEnvoi == me_Http;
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
  TEnvoiCourriersHtml lot(FInfo->GetNomProduit(), FInfo->GetVersion().EnChaine(), false);
  TCourrierHtml& c = lot.NouveauCourrier();
  for (const auto& e : EntetesPersonnalises()) c.AjouterEntetePersonnalise(e);
  c.AjouterDestinatairesDeGenre(TCourrierHtml::ConstruireNomsEtAdressesEMail("", "", EmailContact), gdeDirect);
  c.FObjet = sujet;
  c.SetCorpsHtml(html);
  if (!NomFichierZip.empty()) {
    if (api) mail->AjouterFichier(NomFichierZip);
    const size_t barre = NomFichierZip.find_last_of('/');
    c.AjouterPieceJointe(LireFichierEntier(NomFichierZip), barre == std::string::npos ? NomFichierZip : NomFichierZip.substr(barre + 1));
  }
  for (const auto& p : PiecesJointes) {
    if (!p || !p->EstActive() || !p->EstJointe()) continue;
    std::string flux;
    if (!p->EcrireDansFlux(flux)) continue;
    c.AjouterPieceJointe(flux, p->NomFichierJoint());
    if (api) mail->AjouterFlux(p->NomFichierJoint(), flux);
  }
  IPtr<IResultat> resultat;
  if (api) {
    if (!FContact) FContact = std::make_unique<TGestionContactAssistance>(FSessions, FAttente, UrlContactAssistance, CleApi);
    resultat = FContact->EnvoyerAttente(*mail);
  } else {
    const TypeParametresEmail p = ParametresEnvoi ? ParametresEnvoi() : TypeParametresEmail{};
    resultat = lot.EnvoyerTout(p, false, nullptr, false, nullptr);
  }
  DernierResultat = resultat;
  if (!resultat) return !api;
  (void)AfficherResultat(*resultat, {}, false);
  return !resultat->EstErreur();
}
