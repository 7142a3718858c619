/*
 * Turns an exception into text for the user, either HTML for a message box or one plain line. Both
 * forms describe a transport failure through DetailsEchecTransport, which words its code with
 * CauseEchecTransport. The HTML form picks its layout by class name, escapes each text as it
 * builds the blocks and converts line breaks last. One shared flag selects the advice given.
 */
#include "net/GestionException.h"

#include <atomic>
#include <cstring>

#include "core/FragmentSgml.h"
#include "core/ExceptionWinhttp.h"
#include "net/ExceptionAvecTitre.h"
#include "platform/http/ErreursHttp.h"
#include "net/ExceptionSoapWinhttp.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {

std::string Bloc(const std::string& ATitre, const std::string& ATexte) {
  return Format("<b>%0:s</b><div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">%1:s</div>",
                {EchapperEntitesXml(ATitre), EchapperEntitesXml(ATexte)});
}

// Atomic, so one thread may set it while another formats a message.
std::atomic<bool> GCommandeConfigurationHttp{false};

// The technical part of a transport failure, in a smaller grey text under the rest.
std::string BlocDetails(const std::string& ATexte) {
  return Format("<div style=\"color: #808080; font-size: 8pt\"><b>%0:s</b> : %1:s</div>",
                {EchapperEntitesXml(LoadResString(GestionException_RS_Details)), EchapperEntitesXml(ATexte)});
}

// The cause of a transport failure in a few words, for its code.
std::string CauseEchecTransport(uint32_t ACode) {
  // The four certificate codes share one wording. A code without a case falls back to the HTTP
  // layer's text, which may be empty; DetailsEchecTransport then puts a generic text in its place.
  switch (ACode) {
    case http::ErreurConnexionImpossible: return LoadResString(GestionException_RS_CauseConnexionRefusee);
    case http::ErreurNomNonResolu: return LoadResString(GestionException_RS_CauseNomIntrouvable);
    case http::ErreurDelaiDepasse: return LoadResString(GestionException_RS_CauseDelaiDepasse);
    case http::ErreurDateCertificat:
    case http::ErreurNomCertificat:
    case http::ErreurAutoriteNonApprouvee:
    case http::ErreurCertificatInvalide: return LoadResString(GestionException_RS_CauseCertificatRefuse);
    case http::ErreurSecurite: return LoadResString(GestionException_RS_CauseConnexionSecurisee);
    case http::ErreurConnexionInterrompue: return LoadResString(GestionException_RS_CauseConnexionInterrompue);
    case http::ErreurReponseInvalide: return LoadResString(GestionException_RS_CauseReponseInvalide);
    default: return http::TexteErreurHttp(ACode);
  }
}

// "<cause> (<what the transport met>)": the cause in a few words, then libcurl's own text; the
// Windows code and call the failure is numbered by name nothing a user acts on here. The technical
// line as it is for a failure without code.
std::string DetailsEchecTransport(uint32_t ACode, const std::string& ATechnique, const std::string& ARencontre) {
  // Code 0 means there is no cause to look up, so the technical line is returned unchanged and
  // ARencontre is ignored.
  if (ACode == 0) return ATechnique;
  std::string cause = CauseEchecTransport(ACode);
  if (cause.empty()) cause = LoadResString(ExceptionWinhttp_RS_ErreurNonPrecisee);
  return ARencontre.empty() ? cause : cause + " (" + ARencontre + ")";
}

// An exception without a message shows its class name, so the box is not left blank.
std::string MessageOuClasse(const std::exception& E) {
  std::string m = E.what();
  return m.empty() ? std::string(NomClasseException(E)) : m;
}

}  // namespace

// The class name must match exactly, so a derived class does not get its parent's layout:
// EAnnulationUtilisateur falls to the last branch and shows its message without a title. A class
// returning one of these names must also derive from that type, or the reference dynamic_cast
// throws std::bad_cast.
std::string FormaterMessageException(const std::exception& E) {
  const char* classe = NomClasseException(E);
  std::string r;
  if (std::strcmp(classe, "EExceptionSoapWinhttp") == 0) {
    const auto& s = dynamic_cast<const EExceptionSoapWinhttp&>(E);
    r = Bloc(LoadResString(GestionException_RS_TitreConnexionImpossible),
             FormatRes(GestionException_RS_ExceptionSOAP_D, {s.CodeHttp()}) + "\r\n" + s.what());
  } else if (std::strcmp(classe, "EExceptionWinhttp") == 0) {
    // "Échec de la requête http (CALL - 0x...)" then, on the next line, the text of the code.
    const std::string message = E.what();
    // Splits the message at its first line break: "A (B)\r\nC" gives technique "A (B)" and texte
    // "C". With no second line, texte is technique cut before " (", here "A".
    const size_t coupure = message.find('\n');
    std::string technique = message.substr(0, coupure);
    if (!technique.empty() && technique.back() == '\r') technique.pop_back();
    std::string texte = coupure == std::string::npos ? std::string() : message.substr(coupure + 1);
    if (texte.empty()) texte = technique.substr(0, technique.find(" ("));
    const bool commande = GCommandeConfigurationHttp.load();
    r = Bloc(LoadResString(GestionException_RS_TitreConnexionImpossible), texte) +
        Bloc(LoadResString(GestionException_RS_CorrectionPossible),
             LoadResString(commande ? GestionException_RS_VerifierInternet : GestionException_RS_VerifierInternetSansConfiguration)) +
        BlocDetails(DetailsEchecTransport(dynamic_cast<const EExceptionWinhttp&>(E).Code(), technique,
                                          dynamic_cast<const EExceptionWinhttp&>(E).Cause()));
  } else if (std::strcmp(classe, "TExceptionAvecTitre") == 0) {
    const auto& t = dynamic_cast<const TExceptionAvecTitre&>(E);
    r = Bloc(t.FTitre, MessageOuClasse(E));
  } else {
    r = EchapperEntitesXml(MessageOuClasse(E));
  }
  // The pair "\r\n" has to be replaced first; otherwise each half would become its own "<br/>" and
  // lines would be double spaced. Doing this after the escaping keeps the tags from being escaped.
  r = RemplacerTout(r, "\r\n", "<br/>");
  r = RemplacerTout(r, "\r", "<br/>");
  r = RemplacerTout(r, "\n", "<br/>");
  return r;
}

// Unlike FormaterMessageException, this tests by dynamic_cast, so classes derived from
// EExceptionWinhttp are included. Code 0 leaves the message as it is.
std::string TexteEchecRequete(const std::exception& E) {
  const auto* w = dynamic_cast<const EExceptionWinhttp*>(&E);
  if (!w || w->Code() == 0) return E.what();
  std::string technique = E.what();
  technique = technique.substr(0, technique.find('\r'));
  return LoadResString(ExceptionWinhttp_RS_EchecRequete) + " : " + DetailsEchecTransport(w->Code(), technique, w->Cause());
}

void DefinirCommandeConfigurationHttpDisponible(bool ADisponible) { GCommandeConfigurationHttp.store(ADisponible); }
