#include "mail/DemandeParametresInternet.h"

#include <filesystem>

#include "ipc/FabriqueProgression.h"
#include "platform/rtl/Format.h"

namespace {

// A refresh under way is awaited under a wait window, hidden whatever happens.
TypeEtatJetonsOAuthSmtp ActualiserJetonsSousAttente(IStockageParametresInternet& AStockage) {
  TypeEtatJetonsOAuthSmtp etat = AStockage.ActualiserJetonsOAuth(false);
  if (etat != ejoActualisationEnCours) return etat;
  IPtr<IFabriqueProgression> fabrique;
  GetFabriqueMerePatience(fabrique, false);
  IPtr<IProgression> attente =
      fabrique->CreerProgression(VrPOInfinie, LoadResString(DemandeParametresInternet_RS_VerificationServeurMessagerie));
  attente->Afficher();
  struct TMasquer {
    IPtr<IProgression>& P;
    ~TMasquer() {
      try {
        if (P->EstAffichee()) P->Masquer();
      } catch (const std::exception&) {
        // Hiding the wait window never hides what is being reported.
      }
    }
  } masquer{attente};
  return AStockage.ActualiserJetonsOAuth(true);
}

}  // namespace

bool EditerParametres(IStockageParametresInternet& AStockage, const IPtr<IEditeurParametresEMails>& AEditeur, bool AForcer,
                      intptr_t AArgument) {
  IPtr<IEditeurParametresEMails> editeur = AEditeur ? AEditeur : AStockage.GetEditeur();
  if (!editeur) return false;
  TypeParametresSmtp p = AStockage.LireParametres();
  uint8_t flags = static_cast<uint8_t>((AForcer ? 2 : 0) | ((AStockage.GetOptions() & OPTION_STOCKAGE_EDITEUR) ? 1 : 0));
  if (!editeur->Editer(p, AStockage.GetGestionnaireMethodeEnvoiEMail(), flags, AArgument, AStockage.GetInfoCreationComptePartage()))
    return false;
  AStockage.EcrireParametres(p);
  return true;
}

TypeParametresEmail DemanderParametresEmail(IStockageParametresInternet& AStockage, const IPtr<IEditeurParametresEMails>& AEditeur,
                                            const std::function<void(const std::string&)>& AInformer) {
  TypeParametresSmtp p = AStockage.LireParametres();
  std::string raison;
  if (p.EstIncomplet()) {
    raison = LoadResString(TypesEMail_RS_ParametresIncomplets);
  } else if (ActualiserJetonsSousAttente(AStockage) == ejoEchecActualisation) {
    raison = LoadResString(DemandeParametresInternet_RS_EchecActualisation);
    if (AInformer) AInformer(raison);
  }
  if (!raison.empty() && !EditerParametres(AStockage, AEditeur, false, 0)) throw EAbort(raison);
  return AStockage.ObtenirParametresEmail();
}

std::string TexteProblemeInternet(const std::string& ANomApplication, const std::string& AFichierProgramme) {
  return FormatRes(DemandeParametresInternet_RS_Probleme_SS,
                   {ANomApplication, std::filesystem::path(AFichierProgramme).filename().string()});
}
