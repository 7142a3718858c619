/*
 * Turns the numeric error codes of the HTTP layer into French text for display. Each message is
 * declared once as a resource string, and one switch pairs it with its code. The engine reports
 * failures as a step and a code, without this text, so a caller looks the message up here
 * afterwards. The lookup keeps no state of its own.
 */
#include "platform/http/ErreursHttp.h"

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ErreursHttp_RS_DelaiDepasse, "Le délai d'attente de l'opération est dépassé.");
RESOURCESTRING(ErreursHttp_RS_Interne, "Une erreur interne s'est produite dans le client HTTP.");
RESOURCESTRING(ErreursHttp_RS_UrlInvalide, "L'URL n'est pas valide.");
RESOURCESTRING(ErreursHttp_RS_SchemaNonReconnu, "Le schéma de l'URL n'est pas reconnu ou n'est pas pris en charge.");
RESOURCESTRING(ErreursHttp_RS_NomNonResolu, "Le nom ou l'adresse du serveur n'a pas pu être résolu.");
RESOURCESTRING(ErreursHttp_RS_OperationAnnulee, "L'opération a été annulée.");
RESOURCESTRING(ErreursHttp_RS_ConnexionImpossible, "Impossible d'établir une connexion avec le serveur.");
RESOURCESTRING(ErreursHttp_RS_ConnexionInterrompue, "La connexion avec le serveur a été interrompue anormalement.");
RESOURCESTRING(ErreursHttp_RS_RenvoyerRequete, "La requête HTTP doit être renvoyée.");
// One text serves two cases, because CodeErreur gives the same code to an expired certificate and
// to one not yet valid.
RESOURCESTRING(ErreursHttp_RS_DateCertificat, "La date du certificat SSL du serveur est incorrecte ou a expiré.");
RESOURCESTRING(ErreursHttp_RS_NomCertificat, "Le nom du certificat SSL du serveur ne correspond pas au nom du serveur.");
RESOURCESTRING(ErreursHttp_RS_CertificatClientDemande, "Le serveur demande un certificat client.");
RESOURCESTRING(ErreursHttp_RS_AutoriteNonApprouvee,
               "Le certificat SSL du serveur a été émis par une autorité de certification non approuvée.");
RESOURCESTRING(ErreursHttp_RS_ReponseInvalide, "La réponse du serveur n'est pas valide.");
RESOURCESTRING(ErreursHttp_RS_Redirection, "La redirection a échoué.");
RESOURCESTRING(ErreursHttp_RS_CertificatInvalide, "Le certificat SSL du serveur n'est pas valide.");
RESOURCESTRING(ErreursHttp_RS_ReponseTropGrande, "La réponse du serveur dépasse la taille permise.");
RESOURCESTRING(ErreursHttp_RS_Securite, "Une erreur de sécurité s'est produite lors de la connexion au serveur.");

namespace http {

// The text is loaded at each call, inside the matching case. A new code needs both a resource
// string above and a case here, otherwise it falls to the default.
std::string TexteErreurHttp(uint32_t ACode) {
  switch (ACode) {
    case ErreurDelaiDepasse: return LoadResString(ErreursHttp_RS_DelaiDepasse);
    // Also the catch-all: CodeErreur returns 12004 for any libcurl failure it has no case for.
    case ErreurInterne: return LoadResString(ErreursHttp_RS_Interne);
    case ErreurUrlInvalide: return LoadResString(ErreursHttp_RS_UrlInvalide);
    case ErreurSchemaNonReconnu: return LoadResString(ErreursHttp_RS_SchemaNonReconnu);
    case ErreurNomNonResolu: return LoadResString(ErreursHttp_RS_NomNonResolu);
    case ErreurOperationAnnulee: return LoadResString(ErreursHttp_RS_OperationAnnulee);
    case ErreurConnexionImpossible: return LoadResString(ErreursHttp_RS_ConnexionImpossible);
    // Besides a broken connection, this covers a request other than GET or HEAD that the engine
    // refused to repeat after its connection died unanswered.
    case ErreurConnexionInterrompue: return LoadResString(ErreursHttp_RS_ConnexionInterrompue);
    case ErreurRenvoyerRequete: return LoadResString(ErreursHttp_RS_RenvoyerRequete);
    case ErreurDateCertificat: return LoadResString(ErreursHttp_RS_DateCertificat);
    case ErreurNomCertificat: return LoadResString(ErreursHttp_RS_NomCertificat);
    case ErreurCertificatClientDemande: return LoadResString(ErreursHttp_RS_CertificatClientDemande);
    case ErreurAutoriteNonApprouvee: return LoadResString(ErreursHttp_RS_AutoriteNonApprouvee);
    case ErreurReponseInvalide: return LoadResString(ErreursHttp_RS_ReponseInvalide);
    case ErreurRedirection: return LoadResString(ErreursHttp_RS_Redirection);
    case ErreurCertificatInvalide: return LoadResString(ErreursHttp_RS_CertificatInvalide);
    case ErreurSecurite: return LoadResString(ErreursHttp_RS_Securite);
    // Set by the engine's own byte counts, for the whole answer or for its header lines alone, not
    // by a libcurl result.
    case ErreurReponseTropGrande: return LoadResString(ErreursHttp_RS_ReponseTropGrande);
    // Codes without a case give an empty string: 12153, reported when a send's headers are
    // refused, ends here, so callers must be ready for no text.
    default: return {};
  }
}

}  // namespace http
