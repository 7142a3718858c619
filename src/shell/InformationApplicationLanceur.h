#pragma once
// The launcher's identity: the common identity (which reads the distribution file beside the
// program) with the launcher's own title.
#include <string>
#include "core/ImplInformationApplication.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(CommunSolvard_RS_NomApplicationKc, "Solvard Dravelle");

class TInformationApplicationLanceur : public TInformationApplicationCommuneTremalin {
 public:
  TInformationApplicationLanceur(TypeProduitTremalin AProduit, bool ALireDistribution, TypePaysDistribution ADefaut);
};
