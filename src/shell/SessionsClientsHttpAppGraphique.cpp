#include "shell/SessionsClientsHttpAppGraphique.h"

#include "core/I_InformationApplication.h"

TSessionsClientsHttpAppGraphique::TSessionsClientsHttpAppGraphique(IInformationApplication& AInfo, const std::string& ADossier,
                                                                   bool AAvecNomMachine)
    : TObjetInterfacable(true), TSessionsClientsHttp(ADossier, ConstruireUserAgent(AInfo, AAvecNomMachine)) {}
