#pragma once
// A result's text with the texts of its child results, in one line or in a block, and its display
// in a simple message.
#include <cstdint>
#include <string>

#include "ipc/I_Resultat.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FormatageResultat_RS_Detail, "Détail :");

[[nodiscard]] std::string FormaterTexteResultat(IResultat& AResultat, bool AUneLigne);
// Nothing is shown for a cancellation when ASauterAnnulation (the answer is then 1).
int32_t AfficherResultat(IResultat& AResultat, const std::string& ATitre, bool ASauterAnnulation);
