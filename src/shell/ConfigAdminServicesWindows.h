#pragma once
// Acting on one of the maker's services from an ordinary copy of the program: the action becomes an
// administration request without pages, run elevated.
#include <string>
#include "core/I_Attente.h"
#include "platform/rtl/ResourceString.h"
#include "shell/AffichageConfigAdminWindows.h"
#include "shell/I_ParametresServiceNT.h"

RESOURCESTRING(ConfigAdminServicesWindows_RS_GestionServiceNT, "Gestion des services Windows");
RESOURCESTRING(ConfigAdminServicesWindows_RS_ExecutableNonRenseigne,
               "Chemin de l'exécutable du service Windows non renseigné");

// The request for an action on a service (no page; login and password are not carried).
// A creation without an executable raises before anything is started.
TypeParamConfigAdminWindows RequeteServiceWindows(TypeGenreActionServiceWindows AAction,
                                                  const IPtr<IParametresServicesNT>& AParametres,
                                                  const std::string& ANomApplication, bool ASilencieux,
                                                  bool ASansMessageReussite);

TIssueConfigAdmin GererServiceWindows(TypeGenreActionServiceWindows AAction, const IPtr<IParametresServicesNT>& AParametres,
                                      const std::string& ANomApplication, bool ASilencieux, bool ASansMessageReussite,
                                      const IPtr<IAttente>& AAttente = nullptr);
TIssueConfigAdmin DemarrerServiceWindows(const std::string& AIdentifiant, bool ASilencieux, bool ASansMessageReussite,
                                         const IPtr<IAttente>& AAttente = nullptr);
