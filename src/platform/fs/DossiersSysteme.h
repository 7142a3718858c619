#pragma once
// The system folders the program keeps its data in, mapped onto the XDG base directories.
//
//   machine-wide application data  -> $XDG_DATA_HOME (default ~/.local/share): a desktop program
//                                     runs as its user, who must be able to write there
//   user's application data        -> $XDG_DATA_HOME
//   user's documents               -> XDG_DOCUMENTS_DIR of user-dirs.dirs (default ~/Documents)
//   user's configuration           -> $XDG_CONFIG_HOME (default ~/.config)
//   temporary folder               -> a private per-user folder (0700), never bare /tmp
//
// Results have no trailing separator. Relative XDG values are ignored, as the XDG rules say.

#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DossiersSysteme_RS_DossierTemporaireDangereux_S,
               "Le dossier temporaire %0:s n'est pas un dossier privé de l'utilisateur.");

std::string DossierPersonnel();
std::string DossierDonneesApplicationCommunes();
std::string DossierDonneesApplicationUtilisateur();
std::string DossierDocumentsUtilisateur();
std::string DossierConfigurationUtilisateur();
// $XDG_RUNTIME_DIR/solvard when the runtime folder is usable, else /tmp/solvard-<uid>; created
// 0700 when missing; a folder that is a link, belongs to another user or is open to others (and
// cannot be closed) raises.
std::string DossierTemporairePrive();
// The full path of the running program's file.
std::string CheminExecutable();
// Creates the folder and its missing parents (mode 0700 for new ones when APrive, else 0755);
// raises the system error of mkdir on failure.
void CreerDossiers(const std::string& AChemin, bool APrive = false);
