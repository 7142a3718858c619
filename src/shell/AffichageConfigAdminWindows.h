#pragma once
// Running an administration request: when this process is not an administrator (root), a second copy of the program is
// started elevated through pkexec with "CONFIG_ADMIN_WINDOWS" and the request as two separate
// arguments, and waited for; as one the request is done in this process. Its outcome is told to
// the user here, unless the request is silent.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "core/I_Attente.h"
#include "shell/Type_ParamConfigAdminWindows.h"

// How a request ended.
enum class TIssueConfigAdmin : uint8_t {
  Reussie,      // the work was done
  Echouee,      // the work failed, or the request was refused
  NonLancee,    // the elevated copy could not be started (no pkexec, or prompt refused)
};

// The administration dialog shown in this process (given by the layer that knows the screen):
// applies the request, an administrator's process acting on it and any other only reading, shows
// the dialog modally while a page remains; answers whether the request's work was done. Without
// it, an administrator's process does the work alone and shows its messages.
using TFicheConfigAdminDansLeProcessus =
    std::function<bool(const TypeParamConfigAdminWindows&, const IPtr<IAttente>&, bool AEstAdministrateur)>;
TFicheConfigAdminDansLeProcessus& FicheConfigAdminDansLeProcessus();

// The argument vector of the elevated copy for a request (ACheminProgramme: this program's file).
std::vector<std::string> ArgumentsConfigAdminWindows(const std::string& ACheminProgramme,
                                                     const TypeParamConfigAdminWindows& AParam);

// Runs the request (see above) and waits for it, through AAttente when given; then shows
// "Veuillez renouveler l'opération plus tard." on failure unless the request is silent. When the
// rights could not be asked for (pkexec could not start, the prompt refused: 126, not authorised
// or no authentication agent: 127), one error box says so and why, and the pages the request asks
// for open read-only in this process; nothing else is said.
// The copy's pages are asked for with AToutesLesPages, or while exactly Ctrl and Shift are held.
TIssueConfigAdmin AfficherConfigAdminWindows(const TypeParamConfigAdminWindows& AParam, const IPtr<IAttente>& AAttente,
                                             bool AToutesLesPages = false);
