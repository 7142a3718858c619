/*
 * Sets the launcher's title on top of the common identity built by the base constructor.
 */
#include "shell/InformationApplicationLanceur.h"

TInformationApplicationLanceur::TInformationApplicationLanceur(TypeProduitTremalin AProduit, bool ALireDistribution,
                                                               TypePaysDistribution ADefaut)
    : TInformationApplicationCommuneTremalin(AProduit, GAT_Monoposte, ALireDistribution, ADefaut, SEN_Registre) {
  // Products other than PVR_SolvardKc get an empty title, and the same text serves as the product
  // name.
  const std::string titre = AProduit == PVR_SolvardKc ? LoadResString(CommunSolvard_RS_NomApplicationKc) : std::string();
  SetTitreApplication(titre);
  SetNomProduitEtAnnee(titre);
}
