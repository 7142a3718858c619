/*
 * Sends an assistance request by uploading its attachments one after another and then posting the
 * mail's JSON. EnvoyerAttente creates FResultat and runs Envoyer inside a try; the steps below
 * either add to that result or raise, and the handlers turn what was raised into the error
 * message. The uploads must come first, because ReponseFinaleTeleversement writes the server's
 * names and identifiers into the attachments before the JSON is built. An attachment the server
 * refuses is only recorded and the sending goes on, whereas an exception ends it. The cookie and
 * the HTTP client are shared by the successive exchanges.
 */
#include "mail/GestionContactAssistance.h"

#include "core/UrlDecomposee.h"
#include "mail/OptionsCommunProduits.h"
#include "platform/rtl/Format.h"

#ifndef SOLVARD_URL_CONTACT_ASSISTANCE
// Applies only when the build does not define the macro. A replacement needs the final slash too,
// since "Upload" and "Mail" are appended directly.
#define SOLVARD_URL_CONTACT_ASSISTANCE "https://www.tremalin.com/assistance/v1/"
#endif
#ifndef SOLVARD_CLE_API_ASSISTANCE
#define SOLVARD_CLE_API_ASSISTANCE \
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
#endif

std::string UrlContactAssistanceParDefaut() { return SOLVARD_URL_CONTACT_ASSISTANCE; }
std::string CleApiContactAssistanceParDefaut() { return SOLVARD_CLE_API_ASSISTANCE; }

std::string TResultatContactAssistance::GetMessage() {
  std::string r = Message;
  // Refused attachments are named only when the request itself went through; after an error the
  // message stands alone.
  if (Erreur || PiecesEnEchec.empty()) return r;
  if (PiecesEnEchec.size() == 1) {
    r += "\r\n" + LoadResString(GestionContactAssistance_RS_UnePieceNonEnvoyee) + "\r\n" + *PiecesEnEchec.begin();
  } else {
    r += "\r\n" + LoadResString(GestionContactAssistance_RS_PiecesNonEnvoyees);
    // The lines come out in the set's sorted order, and each already starts with the tab put there
    // by ReponseFinaleTeleversement.
    for (const auto& l : PiecesEnEchec) r += "\r\n" + l;
  }
  return r;
}

TGestionContactAssistance::TGestionContactAssistance(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente,
                                                     const std::string& AUrl, std::string ACleApi)
    : FUrl(AUrl.empty() ? UrlContactAssistanceParDefaut() : AUrl),
      FSessionsHttp(std::move(ASessionsHttp)),
      FAttente(std::move(AAttente)),
      FCleApi(std::move(ACleApi)) {
  const auto& o = OptionsCommunProduits().CourrierAssistance;
  if (o.urltestactive) FUrl = o.urltest;
}

TGestionContactAssistance::~TGestionContactAssistance() = default;

namespace {
// A bar counts in 32 bits: larger sizes are shown at a coarser scale, value and maximum alike.
int DecalagePourBarre(int64_t AMaximum) {
  // Finds the smallest right shift that brings the maximum within INT32_MAX. For 4294967296, a
  // shift of 1 gives 2147483648, still one too many, and a shift of 2 gives 1073741824, so the
  // answer is 2. Sizes up to 2147483647 need no shift.
  int d = 0;
  while ((AMaximum >> d) > INT32_MAX) ++d;
  return d;
}
}  // namespace

IPtr<IResultat> TGestionContactAssistance::EnvoyerAttente(TMailAssistance& AMail) {
  if (FProgression && AMail.TailleTotale() >= 1) {
    FProgression->SetOptions(FProgression->GetOptions() & ~VrPOInfinie);
    FProgression->SetValeurMin(0);
    // Value and maximum must use the same shift, or the bar would show a wrong proportion.
    // Televerser later replaces this maximum with the size of the attachment being sent.
    FProgression->SetValeurMax(static_cast<int32_t>(AMail.TailleTotale() >> DecalagePourBarre(AMail.TailleTotale())));
    FProgression->SetTitre(LoadResString(GestionContactAssistance_RS_EnvoiEnCours));
  }
  // A new result for each call keeps the refused attachments of an earlier sending out of this
  // one. It has to exist before Envoyer, which reaches it through the member.
  FResultat = IPtr<TResultatContactAssistance>(Creer<TResultatContactAssistance>());
  try {
    Envoyer(AMail);
    // Reached as soon as Envoyer returns, even if some attachments were refused; GetMessage adds
    // those to this text.
    FResultat->Message = LoadResString(GestionContactAssistance_RS_Succes);
    FResultat->Erreur = false;
  } catch (const std::exception& e) {
    FResultat->Message = LoadResString(GestionContactAssistance_RS_Echec) + "\r\n" + e.what();
    FResultat->Erreur = true;
  } catch (...) {
    FResultat->Message = LoadResString(GestionContactAssistance_RS_Echec);
    FResultat->Erreur = true;
  }
  return IPtr<IResultat>(FResultat.get());
}

void TGestionContactAssistance::Envoyer(TMailAssistance& AMail) {
  for (auto& [nom, piece] : AMail.ListePJ()) {
    Televerser(*piece);
    piece->LibererFlux();
  }
  Poster(AMail.JSONValue());
}

void TGestionContactAssistance::Televerser(TPieceJointeAssistance& APiece) {
  std::istream& flux = APiece.FluxFichier();
  const std::string nom = APiece.NomFichier();
  const int64_t taille = APiece.Taille();
  int64_t position = 0;
  std::vector<uint8_t> tampon;
  const int decalage = DecalagePourBarre(taille);
  while (position < taille) {
    if (FProgression) {
      FProgression->SetTexteInfo(nom);
      FProgression->SetValeurMax(static_cast<int32_t>(taille >> decalage));
      FProgression->SetValeur(static_cast<int32_t>(position >> decalage));
    }
    // The last range is whatever remains: a file of 600000 bytes goes out as 262144, 262144 and
    // 75712 bytes.
    tampon.resize(static_cast<size_t>(std::min<int64_t>(TaillePlage, taille - position)));
    flux.read(reinterpret_cast<char*>(tampon.data()), static_cast<std::streamsize>(tampon.size()));
    // gcount gives the bytes really read, and the buffer, the header and the position all follow
    // it rather than the size asked for.
    const int64_t lus = flux.gcount();
    if (lus <= 0) break;  // the file became shorter
    tampon.resize(static_cast<size_t>(lus));
    // The name is the user's file's: what a header cannot carry (a CR, an LF, a control) is encoded.
    std::string entetes = "Content-Type: application/octet-stream\r\nApi-Key: " + FCleApi +
                          "\r\nX-Upload-Content-Name: " + http::ValeurEnteteSure(nom) + "\r\n";
    // A file that fits in one range is sent without Content-Range. Otherwise the end is inclusive,
    // hence the -1: the second range of a 600000-byte file is "bytes 262144-524287/600000".
    if (lus != taille)
      entetes += Format("Content-Range: bytes %0:d-%1:d/%2:d\r\n", {position, position + lus - 1, taille});
    if (!FCookie.empty()) entetes += Format("Cookie: %0:s\r\n", {FCookie});
    const TReponse r = Echanger("PUT", FUrl + "Upload", tampon, entetes);
    position += lus;
    // A 206 means that the server expects more; its cookie is stored before the next range so that
    // the next request can carry it.
    if (r.Statut == "206") {
      RetenirCookie(r.SetCookie);
      continue;
    }
    // Any other answer is this attachment's last: the rest of it is not sent.
    ReponseFinaleTeleversement(APiece, r.Corps);
    return;
  }
}

void TGestionContactAssistance::ReponseFinaleTeleversement(TPieceJointeAssistance& APiece, const std::string& ACorps) {
  std::string detail;
  // Failure is the starting assumption, and only a Statut of 0 together with an UploadStatus of 0
  // lifts it, so an unreadable answer counts as a refusal.
  bool echec = true;
  auto json = TJSONUtilitaire::Parse(ACorps);
  int32_t statut = 0;
  if (json && TJSONUtilitaire::GetInteger(&*json, "Statut", statut) && statut == 0) {
    int32_t etat = 0;
    (void)TJSONUtilitaire::GetInteger(&*json, "UploadStatus", etat);
    if (etat == 0) {
      echec = false;
      std::string nomRendu, identifiant;
      (void)TJSONUtilitaire::GetString(&*json, "NomFichier", nomRendu, -1);
      (void)TJSONUtilitaire::GetString(&*json, "IdentifiantFichier", identifiant, -1);
      // The two values are taken together or not at all: if either is empty, the attachment keeps
      // the name and identifier it had.
      if (!nomRendu.empty() && !identifiant.empty()) {
        APiece.SetNomFichier(nomRendu);
        APiece.SetIdentifiant(identifiant);
      }
    } else if (etat == 1) {
      (void)TJSONUtilitaire::GetString(&*json, "NomInfection", detail, -1);
    }
  }
  // The detail is read only for an UploadStatus of 1; for other refusals it stays empty and the
  // line ends after the colon, as in "photo.png : ".
  if (echec) FResultat->PiecesEnEchec.insert(Format("%0:s%1:s : %2:s", {std::string("\t"), APiece.NomFichier(), detail}));
}

void TGestionContactAssistance::Poster(const TJSONValeur& AJSON) {
  std::string entetes = "Content-Type: application/json; charset=utf-8\r\nApi-Key: " + FCleApi + "\r\n";
  if (!FCookie.empty()) entetes += Format("Cookie: %0:s\r\n", {FCookie});
  const std::string texte = TJSONUtilitaire::ToStr(&AJSON);
  // The HTTP status of this answer is not examined; the JSON body decides.
  const TReponse r = Echanger("POST", FUrl + "Mail", std::vector<uint8_t>(texte.begin(), texte.end()), entetes);
  auto json = TJSONUtilitaire::Parse(r.Corps);
  // An answer that is not a JSON object says nothing of the request: it was not taken.
  if (!json) throw EContactAssistance(LoadResString(GestionContactAssistance_RS_ReponseIllisible));
  int32_t statut = 0;
  (void)TJSONUtilitaire::GetInteger(&*json, "Statut", statut);
  std::string texteErreur;
  // What is raised here is caught in EnvoyerAttente, which puts the text under its general failure
  // sentence. Statuses 3, 4 and 5 share one message, completed with the address the server
  // returned.
  switch (statut) {
    case 1:
      (void)TJSONUtilitaire::GetString(&*json, "Exception", texteErreur, -1);
      throw EContactAssistance(texteErreur);
    case 2:
      throw EContactAssistance(LoadResString(GestionContactAssistance_RS_BaseInaccessible));
    case 3:
    case 4:
    case 5:
      (void)TJSONUtilitaire::GetString(&*json, "Adresse", texteErreur, -1);
      throw EContactAssistance(Format(LoadResString(GestionContactAssistance_RS_AdresseRefusee_S), {texteErreur}));
    default:
      return;
  }
}

void TGestionContactAssistance::RetenirCookie(const std::string& ASetCookie) {
  // Only "name=value" goes back: the attributes (Path, Secure, Expires...) are the client's business.
  std::string c = ASetCookie.substr(0, ASetCookie.find(';'));
  while (!c.empty() && (c.back() == ' ' || c.back() == '\t')) c.pop_back();
  while (!c.empty() && (c.front() == ' ' || c.front() == '\t')) c.erase(0, 1);
  for (char ch : c)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) c.clear();
  // For " id=7 ; Path=/" the cut at the semicolon and the trimming leave "id=7". Text without "=",
  // including an empty header, empties FCookie, and the next request then has no Cookie line.
  FCookie = c.find('=') == std::string::npos ? std::string() : c;
}

TGestionContactAssistance::TReponse TGestionContactAssistance::Echanger(const std::string& AMethode, const std::string& AUrl,
                                                                        const std::vector<uint8_t>& ACorps, const std::string& AEntetes) {
  // One client serves the whole sending, because the URLs passed in all start with FUrl and so
  // share its server and port.
  if (!FClientHttp) {
    const TypeUrlDecomposee base = TypeUrlDecomposee::Create(FUrl);
    FClientHttp = std::make_unique<TClientHttp>(FSessionsHttp->SessionHttp(), base.NomServeur, base.PortTcp);
  }
  const TypeUrlDecomposee u = TypeUrlDecomposee::Create(AUrl);
  TRequeteHttp requete(*FClientHttp, FAttente, AMethode, u.ParamUrl + u.ExtraInfo, u.Https, false, "HTTP/1.1");
  requete.AffecterTimeOuts(0, 60000, 30000, 30000);
  // No answer of the API is longer than the JSON text it reads.
  requete.LimiterTailleReponse(TJSONUtilitaire::TailleMaxTexte);
  // The cookie goes back by hand, as name=value only.
  requete.DesactiverCookies();
  requete.Executer(ACorps, AEntetes, true);
  return {requete.ReponseTexte(), requete.TypeMimeReponse(), requete.StatutReponse(), requete.SetCookie()};
}
