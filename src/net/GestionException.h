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

// Every text that comes from the exception (and so possibly from a server) is escaped before it is
// put into the HTML; line breaks then become "<br/>".
std::string FormaterMessageException(const std::exception& E);
