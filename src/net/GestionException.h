#pragma once
// The HTML text of a message box for a failure of the hosting-service road.

#include <exception>
#include <string>

#include "platform/rtl/ResourceString.h"

RESOURCESTRING(GestionException_RS_TitreConnexionImpossible, "Connexion impossible");
RESOURCESTRING(GestionException_RS_ExceptionSOAP_D, "Une exception SOAP a été déclenchée - Code Statut : %d");
RESOURCESTRING(GestionException_RS_CorrectionPossible, "Solution proposée");
RESOURCESTRING(GestionException_RS_VerifierInternet,
               "Vérifiez votre connexion internet grâce au menu \"Configuration > Configuration HTTP...\" du logiciel.");
RESOURCESTRING(GestionException_RS_VerifierInternetSansConfiguration,
               "Vérifiez votre connexion internet et que le service d'hébergement est joignable, puis réessayez.");
RESOURCESTRING(GestionException_RS_Details, "Détails");
RESOURCESTRING(GestionException_RS_CauseConnexionRefusee, "connexion refusée ou serveur injoignable");
RESOURCESTRING(GestionException_RS_CauseNomIntrouvable, "nom du serveur introuvable");
RESOURCESTRING(GestionException_RS_CauseDelaiDepasse, "délai d'attente dépassé");
RESOURCESTRING(GestionException_RS_CauseCertificatRefuse, "certificat du serveur refusé");
RESOURCESTRING(GestionException_RS_CauseConnexionSecurisee, "échec de la connexion sécurisée");
RESOURCESTRING(GestionException_RS_CauseConnexionInterrompue, "connexion interrompue");
RESOURCESTRING(GestionException_RS_CauseReponseInvalide, "réponse du serveur invalide");

// Every text that comes from the exception (and so possibly from a server) is escaped before it is
// put into the HTML; line breaks then become "<br/>".
// A transport failure shows the text of its code; its cause in a few words, then what the transport
// met in its own words (libcurl's text), go to a "Détails" block at the end, and the advice names the HTTP configuration command only when the program
// shows it.
std::string FormaterMessageException(const std::exception& E);

// A failure as one line of plain text (a cell of the configuration tests' results): a transport
// failure reads "Échec de la requête http : <cause> (<what the transport met>)", without the
// Windows stage and code it is numbered by; any other failure, its message.
std::string TexteEchecRequete(const std::exception& E);

// Whether the advice of a transport failure may point to "Configuration > Configuration HTTP..."
// (false until the program says its menu has the command).
void DefinirCommandeConfigurationHttpDisponible(bool ADisponible);
